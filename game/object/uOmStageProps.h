// Placed objects that the stage scripts drive, with only what the scripts
// read and write of them: the glass wall and the joke prop. Their own
// behaviour comes with the object kinds.
#pragma once

#include "game/object/uObjModel.h"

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
