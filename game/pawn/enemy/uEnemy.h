// The enemy base: what the enemy manager reads and writes of every enemy (its
// spawn serial, death report, level-of-detail state, splash state, grab link),
// what the kill record reads of it, and the two hooks the manager calls (host
// spawn, first found dead). The blast source kind of an enemy's landings and
// falls is told by this class.
#pragma once

#include "core/math/ZeVector.h"
#include "game/pawn/work/uPawn.h"

class uEnemy : public uPawn {
  ZE_DTI_DECLARE(uEnemy)
public:
  static constexpr u32 kViewNum = 4;
  // Per-view level bytes: near, middle, far, and not evaluated.
  enum LodLevel : u8 { kLodNear = 1, kLodMiddle = 2, kLodFar = 4, kLodNone = 0xff };

  uEnemy() = default;

  // Called on an enemy that the co-op host has just spawned for both machines.
  virtual void onHostSpawn() { ++mHostSpawnCalls; }
  // Called once, the first frame the manager finds the enemy dead.
  virtual void onFoundDead() { ++mFoundDeadCalls; }

  // Set by an enemy kind whose action requests go to the co-op peer; the
  // enemy base leaves it clear, so enemy requests stay local.
  u8 mbActionSync = 0;
  u32 mSpawnSerial = 0;   // 1-255, handed out by the enemy manager at creation
  u8 mbDeadReported = 0;  // the manager has called onFoundDead
  u8 mbLodEnable = 1;     // 0: the level-of-detail pass leaves the enemy unevaluated
  u8 mbInView = 0;        // seen by at least one view at the last pass
  u32 mViewMask = 0;      // bit v: seen by view v at the last pass
  u8 mViewLod[kViewNum] = {kLodNone, kLodNone, kLodNone, kLodNone};
  u8 mbFallEffect = 0;          // a falling enemy: its water splash is the heavy one
  ZeVector3 mPrevPos{0, 0, 0};  // position at the end of the last move
  u32 mGrabLink = 0;            // non-zero while linked to a grab
  // What the kill record reads: the special-kill mark (a kill that raises the
  // killer's special-kill count), the enemy's state flags (bit 0: a weak spot
  // is open, which makes a critical kill) and its part flags (bit 0: the weak
  // spot's part is broken).
  u8 mbSpecialKill = 0;
  u32 mStateFlag = 0;
  u32 mPartFlag = 0;

  u32 mHostSpawnCalls = 0;
  u32 mFoundDeadCalls = 0;
};
