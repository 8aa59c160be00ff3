// The ladders' events on the character (owner the character, partner the
// ladder): standing the ladder up, kicking it down, climbing it and the
// vertical ladder's rung-by-rung climb. The enemy sync record names the two
// climbs by class (an enemy that runs one is placed at once on every
// received record).
#pragma once

#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/work/cEventAct.h"

class uCharacter;
class uOmLadder;

class cOmLadderEvent : public cEventAct {
  ZE_DTI_DECLARE(cOmLadderEvent)
public:
  void start() override;
  void end() override;
  uCharacter* getCharacter() const;
  uOmLadder* getLadder() const;
  // Sets the approach from the character's place to the point and yaw.
  void approach(const ZeVector3& point, f32 yaw, f32 seconds);
  // One step of the approach, applied inside +-1e8; false once it is over.
  bool stepApproach();
  // Motion 0xf00 + index of the ladder's list on the character.
  void play(u32 index, f32 blend, u32 attr);
  bool isMotionOver() const;
  u8 mSub = 0;
  u8 mbRelease = 0;
  s32 mBody = 0;
  cPosHokan mHokan;
  u8 mbStarted = 0;
  u8 mbUsable = 0;
};
class cOmLadderEvent_stand : public cOmLadderEvent {
  ZE_DTI_DECLARE(cOmLadderEvent_stand)
public:
  void start() override;
  s32 eventMove() override;
};
class cOmLadderEvent_kick : public cOmLadderEvent {
  ZE_DTI_DECLARE(cOmLadderEvent_kick)
public:
  void start() override;
  s32 eventMove() override;
};
class cOmLadderEvent_climb : public cOmLadderEvent {
  ZE_DTI_DECLARE(cOmLadderEvent_climb)
public:
  void start() override;
  void end() override;
  s32 eventMove() override;
  s32 mCycle = 0;
  f32 mReleaseTimer = 0.0f;
};
class cOmLadderEventV_climb : public cOmLadderEvent {
  ZE_DTI_DECLARE(cOmLadderEventV_climb)
public:
  void start() override;
  void end() override;
  s32 eventMove() override;
  s32 mCycle = 0;
  f32 mReleaseTimer = 0.0f;
  ZeVector3 mStart{0, 0, 0};
};
