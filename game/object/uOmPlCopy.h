// The object that plays a player character's motions (the pose copies of
// the players): what the scripted "Motion" start reaches of it, its mode
// byte, the character word its motion codes are mapped with, and its motion
// start on a layer. The copying of a player's model, lists and weapons
// comes with the object kinds.
#pragma once

#include "game/object/uObjModel.h"

class uOmPlCopy : public uObjModel {
  ZE_DTI_DECLARE(uOmPlCopy)
public:
  uOmPlCopy() = default;
  // The motion start of the copy (arguments as setMotion).
  virtual bool startCopyMotion(u32 layer, u32 motionNo, f32 interFrame, f32 frame, f32 speed, u16 attr);
  // 1: the copy plays the weapon bank's motions held (attribute 0x100).
  u8 mMode = 0;
  // The item id its coded motions are mapped with (cSub::mapKindCode).
  u32 mCharacterWord = 0;
};
