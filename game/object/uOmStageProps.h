// Placed objects that the stage scripts drive, with only what the scripts
// read and write of them: the bomb that explodes (0x0933), the follower
// that sums its inputs (a gauge needle is one too), the glass wall and the
// joke prop. Their own behaviour comes with
// the object kinds.
#pragma once

#include "game/object/uObjModel.h"

class uOm0933 : public uObjModel {
  ZE_DTI_DECLARE(uOm0933)
public:
  static constexpr u8 kExploded = 1;
  u8 mExplodeState = 0;
};

class uOmFollow : public uObjModel {
  ZE_DTI_DECLARE(uOmFollow)
public:
  void registerProperties(ZePropertyList* list) override;
  // The follower's output: its two inputs' sum times its scale.
  f32 getScaledValue() const { return (mVol + mVol2) * mScale; }
  // Its value slot 101, the one the value watch compares.
  f32 getValue() const { return mValue; }
  f32 mVol = 0.0f;   // "mVol": the first input (a needle shows it)
  f32 mVol2 = 0.0f;  // the second input
  f32 mScale = 1.0f;
  f32 mMax = 0.0f;   // "mMax": the needle's full turn
  f32 mValue = 0.0f;
  s32 mFollowState = 0;  // "mState"
};

class uOmGlass : public uObjModel {
  ZE_DTI_DECLARE(uOmGlass)
public:
  // The owner's break for the other machines (object type 8): the physics
  // state word and the low bytes of parameter words 0 and 1.
  void sendBreak();
  // Another member's break (object type 8): taken by a pane that is whole,
  // which breaks here and so ignores every later one; answers whether it
  // broke.
  bool takeBreak(u32 physicsState, u8 word0, u8 word1);
  u32 mPhysicsState = 0;
  u8 mbBroken = 0;  // set once the glass broke; a later break message is ignored
};

class uOmJoke : public uObjModel {
  ZE_DTI_DECLARE(uOmJoke)
public:
  void reset() { ++mResetCount; }
  u32 mResetCount = 0;
};
