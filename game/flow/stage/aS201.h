// Stage 201's area: beside the bare stage it keeps the positions where the
// common enemies crossed the stage's event surfaces, for the stage's script.
#pragma once

#include "core/math/ZeVector.h"
#include "game/flow/stage/aStageRows.h"

class aS201 : public aStageShell {
  ZE_DTI_DECLARE(aS201)
public:
  aS201() : aStageShell(201) {}
  // The event recorder: takes the position where an enemy crossed.
  void recordCrossing(const ZeVector3& pos) {
    mLastCrossing = pos;
    ++mCrossingNum;
  }
  ZeVector3 mLastCrossing{0, 0, 0};
  u32 mCrossingNum = 0;
};
