// Attacks of the parasite that has come out of a common humanoid enemy's
// destroyed head: the random lash, the opening of the bite from behind and
// the bite that takes a player's head. The parasite is a unit of its own
// ("mpSkarnUnit") that plays its list-0 motions in step with the enemy.
// Moves in cEm10ActAtkSkarn.cpp.
#pragma once

#include "core/math/ZeVector.h"
#include "game/enemy/em10/cEm10Action.h"

class cEm10ActAtkSkarnRand : public cEm10Action {
  GW_EM10_ACTION_BODY(98, cEm10ActAtkSkarnRand)
  void start() override;
  // The body only turns; the lash is the parasite's own motion, played twice.
  void move() override;
  static constexpr f32 kTurnRate = 25;
  static constexpr s32 kTurnJitter = 10;
};

// The bite itself: the player runs its bite event action while the enemy
// stands face to face with it and kills it at frame 100.
class cEm10ActAtkSkarnEat : public cEm10Action {
  GW_EM10_ACTION_BODY(100, cEm10ActAtkSkarnEat)
  void start() override;
  void move() override;
  static constexpr f32 kAhead = 70, kKillFrame = 100;
  static constexpr s32 kKillDamage = 10000;
  static constexpr s32 kVibrationLastPoint = 33, kVibration = 31;
};

// The opening of the bite from behind: attack node 19 is the bite's reach
// (what its hit leads to is the hit handler's); a kind-2 parasite can be
// struck through its node 10 up to frame 100.
class cEm10ActAtkSkarnEatBackStart : public cEm10Action {
  GW_EM10_ACTION_BODY(102, cEm10ActAtkSkarnEatBackStart)
  void start() override;
  void move() override;
  static constexpr u32 kBiteNode = 19;
  static constexpr s32 kBiteHitParam = 0x10003;
  static constexpr f32 kParasiteOpenFrame = 100;
  static constexpr s32 kRankEvent = 6;
  // The effect its start spawns on the parasite is the family's action
  // effect, which the row's end stops.
};

// ---- Starts and moves in cEm10ActAtkSkarnStart.cpp.

// The vertical and horizontal lashes: the parasite's motion only, no node.
class cEm10ActAtkSkarnV : public cEm10Action {
  GW_EM10_ACTION_BODY(96, cEm10ActAtkSkarnV)
  void start() override;
  void move() override;
};
class cEm10ActAtkSkarnH : public cEm10Action {
  GW_EM10_ACTION_BODY(97, cEm10ActAtkSkarnH)
  void start() override;
  void move() override;
};

// The smash: the parasite's tip is traced against the stage every frame.
class cEm10ActAtkSkarnSmash : public cEm10Action {
  GW_EM10_ACTION_BODY(99, cEm10ActAtkSkarnSmash)
  void start() override;
  void move() override;
  ZeVector3 mTipPos{0, 0, 0};  // the tip's position of the previous frame
  u8 mbSplashDone = 0;         // the surface splash was spawned
  // The last trace's result word and contact.
  u32 mTraceResult = 0;
  ZeVector3 mTracePos{0, 0, 0};
  u32 mTraceAttr = 0;

private:
  void traceTip(uEnemy* parasite);
};

// The opening of the eating grab from the front (the bite is cEm10ActAtkSkarnEat).
class cEm10ActAtkSkarnEatStart : public cEm10Action {
  GW_EM10_ACTION_BODY(101, cEm10ActAtkSkarnEatStart)
  void start() override;
  void move() override;
};

// The head bites: the parasite's nodes 0-4 in the window.
class cEm10ActAtkSkarnHead : public cEm10Action {
  GW_EM10_ACTION_BODY(103, cEm10ActAtkSkarnHead)
  void start() override;
  void move() override;
};
class cEm10ActAtkSkarnHeadBack : public cEm10Action {
  GW_EM10_ACTION_BODY(104, cEm10ActAtkSkarnHeadBack)
  void start() override;
  void move() override;
};
class cEm10ActAtkSkarnHeadDash : public cEm10Action {
  GW_EM10_ACTION_BODY(105, cEm10ActAtkSkarnHeadDash)
  void start() override;
  void move() override;
};
