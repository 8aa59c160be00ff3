// Stage 500, the dock: the stage hands the crane (set 110 of room 2, 0) its
// two containers (sets 140 and 141) once all three are placed and, at
// progress 10250, asks the crane still waiting for them for its set-up move
// 4.5 s after it has them. The rest of the stage's script is not built yet.
#pragma once

#include "game/flow/stage/aStageRows.h"

class aS500 : public aStageShell {
  ZE_DTI_DECLARE(aS500)
public:
  static constexpr s32 kRoomA = 2, kRoomB = 0;
  static constexpr s32 kCraneSet = 110, kContainerSet[2] = {140, 141};
  static constexpr u32 kSetUpProgress = 10250;
  static constexpr f32 kSetUpSeconds = 4.5f;

  aS500() : aStageShell(500) {}
  void update() override;
  // One step of the crane's part, `dt` seconds on.
  void updateCrane(f32 dt);

  f32 mCraneSeconds = 0.0f;
  u8 mbSetUpAsked = 0;
};
