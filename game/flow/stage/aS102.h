// Stage 102: game flag 2 goes up once the co-op door (2, 0) #2 is being opened.
#pragma once

#include "game/flow/stage/aStageRows.h"

class aS102 : public aStageShell {
  ZE_DTI_DECLARE(aS102)
public:
  static constexpr s32 kDoorSet = 2;
  static constexpr u32 kDoorKind = 0x1010;  // the co-op door's object group
  static constexpr s32 kDoorOpening = 1;    // the door's action while opening
  static constexpr u32 kDoorFlag = 2;

  aS102() : aStageShell(102) {}
  void update() override;
};
