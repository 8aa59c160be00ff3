// The running form of a use-item point's event: a note (its message,
// camera and player stop) with the event's sound, the player's motion and
// stand point, and the point that plays it.
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "game/flow/script/scenario/cScenarioArgKinds.h"

class cScenarioArg_UseItem : public cScenarioArg_Note {
  ZE_DTI_DECLARE(cScenarioArg_UseItem)
public:
  u8 mNoteOption = 1;
  u8 mSeEntry = 0;
  u8 mSeCallType = 0;
  u8 mMode = 0;
  f32 mSeDelay = 0.0f;
  s32 mSeJoint = -1;
  ZeVector3 mSePoint{0, 0, 0};
  u32 mSeBank = 0;
  s32 mMotionPM = -1;
  s32 mMotionPF = -1;
  ZeVector3 mStandPos{0, 0, 0};
  ZeVector3 mStandAngle{0, 0, 0};
  u8 mbSePlayed = 0;
  // The point, held weakly: one deleted while its event runs is never read.
  cUnitHandle mpObject;
};
