// The common humanoid's motion variation tables: which motion each motion
// key plays. A key is a row of the table, the weapon type its column, the
// motion variation number the item of the row's list. Every row of the
// humanoid's table plays motion list kBaseList, index = key, which no
// action plays by number, so the kit's writer (tools/stage) knows what to
// write where from this one table.
#pragma once

#include "game/pawn/adjust/cMotVarManager.h"

namespace em10_motion {

// The list the keys play, and the rows (every key and table entry the
// actions name, the highest 185).
constexpr s32 kBaseList = 6;
// The two neck kinds (the crate carrier and its twin) load no list 6: their
// one motion list is g07, list 7, and their keys play from it. A key whose
// list a unit lacks plays nothing and its action finishes in the frame it
// starts, so the idle carrier's search wait was asked again every frame.
constexpr s32 kNeckKindList = 7;
constexpr u32 kRowNum = 192;
// Blend of a key motion into the last, in frames.
constexpr f32 kBaseBlend = 20.0f;

// The keys the kit gives a motion of its own; every other key stands.
enum Key : s32 {
  kWait = 0,
  kWalk = 1,
  kRun = 3,
  kBack = 4,
  kTurn = 5,
  kJumpDown = 8,
  kClimb = 9,
  kLanding = 10,
  kThrow = 25,
  kCatch = 30,
  kDashCatch = 31,
  kRiseFaceUp = 47,
  kRiseFaceDown = 48,
  kDeadNormal = 51,
  kDeadFaceDown = 52,
  kDeadFaceUp = 53,
  kAim = 61,
  kShot = 63,
};
// The search wait's key: the kit's stand plays at it, as a cycle.
constexpr s32 kWaitSearch = 58;

// The packed motion number key `key` plays (list << 8 | index).
constexpr s32 motionOfKey(s32 key, s32 list = kBaseList) { return list << 8 | key; }

// The cycles (waiting, walking, running, backing, climbing, aiming) play
// on the whole body and loop, each cycle's end seen by the action that
// walks on; every other key plays once on layer 0 and holds at its end,
// where its action finishes. The search wait is a cycle too: an idle
// enemy's think asks for it again each time it finishes, and its start
// keeps a motion already playing, so a search wait held at its end would
// finish again in every frame (and each request goes to the co-op peers).
constexpr bool keyLoops(s32 key) {
  return key == kWait || key == kWaitSearch || key == kWalk || key == kRun || key == kBack || key == kClimb ||
         key == kAim;
}

// The numbers the actions play themselves, outside the keys' list, that the
// kit draws with a motion of their own. List 5 holds the damage reactions:
// the deaths, the lying poses, the falls (every other number of it is a
// hurt); list 0 the bare-handed strikes.
constexpr s32 kDamageList = 5;
enum DamageMotion : s32 {
  kDmgHeadBlown = 59,
  kDmgLieFaceUp = 60,
  kDmgLieFaceDown = 61,
  kDmgKnockBack = 62,
  kDmgFall = 65,
  kDmgFallSecond = 67,
  kDmgFallThird = 68,
  kDmgDeadNormal = 80,
  kDmgDeadNormal2 = 81,
};
constexpr s32 kDamageDeaths[] = {kDmgHeadBlown, kDmgLieFaceUp, kDmgLieFaceDown, kDmgDeadNormal,
                                 kDmgDeadNormal2};
constexpr s32 kDamageFalls[] = {kDmgKnockBack, kDmgFall, kDmgFallSecond, kDmgFallThird};
constexpr s32 kStrikeList = 0;
enum StrikeMotion : s32 {
  kStrikeBody = 60,
  kStrikeKickFirst = 61,
  kStrikeKickSecond = 62,
  kStrikeSwing = 160,
  kStrikeLunge = 200,
  kStrikeHeavySwing = 201,
  kStrikeHeavySwingFirst = 202,
};
constexpr s32 kStrikes[] = {kStrikeBody,  kStrikeKickFirst,  kStrikeKickSecond,     kStrikeSwing,
                            kStrikeLunge, kStrikeHeavySwing, kStrikeHeavySwingFirst};

// The record table and the entry area of the keys played from `list`
// (kBaseList or kNeckKindList). One table serves both grips: the kit's
// motions hold no rows of the alternate grip's own.
const cMotVarManager::RecordTable* recordTable(s32 list = kBaseList);
const cMotVarManager::EntryArea* entryArea(s32 list = kBaseList);

}  // namespace em10_motion
