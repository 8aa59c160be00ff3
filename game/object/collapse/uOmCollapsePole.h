// The poles along the collapse escape of stage 301: placed scenery that
// follows the escape director's action. A pole stands, falls at a random
// moment once the director's pole zone reaches it in a run leg, lies fallen,
// plays a scripted motion in the cuts, or is hidden; its placement number
// picks its row in the steps' motion tables and its fall direction.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/object/uObjModel.h"

class uOma004_Collapse;

class uOmCollapsePole : public uObjModel {
  ZE_DTI_DECLARE(uOmCollapsePole)
public:
  // States: 0 the legs and idle, 1-8 a step's scripted motion, 9 hidden,
  // 10 standing.
  static constexpr u8 kStateFree = 0, kStateHidden = 9, kStateStanding = 10;
  static constexpr u32 kMotionStand = 0;

  uOmCollapsePole();
  void init() override;
  // The unit move: the director found (at 79/0) and followed, the state's
  // handler, then the state the director's action gives.
  void move() override;

  // The state of a pole of placement number `no` in director action a, and
  // the motion of its row (-1 without one).
  static u8 stateFor(s32 action, s32 no, s32* motion);
  // The pole lies fallen from the start of leg action a.
  static bool isFallenAt(s32 action, s32 no);
  // The stage-301 effect of a pole's fall (odd placement numbers fall one way).
  s32 fallEffect(bool odd) const;

  cUnitRef<uOma004_Collapse> mDirector;
  u8 mState = 0;
  u8 mStep = 0;
  u8 mDelay = 0;  // frames before the fall
  u8 mSpare = 0;
  u8 mbDown = 0;
  s32 mRowMotion = -1;
  u8 mLastAction = 0;
  u8 mbReady = 0;  // set when a cut event's motions have ended

private:
  void runState(uOma004_Collapse& d);
  void startMotion(u32 m) { setMotionLayer0(m, 0.0f, 0.0f, 1.0f, 4); }
};

class uOm08e6 : public uOmCollapsePole {
  ZE_DTI_DECLARE(uOm08e6)
public:
  static constexpr u32 kKindId = 0x0608e600u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 5; }
};

class uOm08e7 : public uOmCollapsePole {
  ZE_DTI_DECLARE(uOm08e7)
public:
  static constexpr u32 kKindId = 0x0608e601u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 5; }
};
