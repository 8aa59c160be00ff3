// Stage 601: the stage area's class record and its update.
#include "game/flow/stage/aS601.h"

#include "game/flow/system/cNoxMainState.h"

ZE_DTI_DEFINE(aS601, aStageBase, 0, 0)

void aS601::update() {
  const cNoxMainState* main = cNoxMainState::get();
  if (main && (main->mSystemFlag & kSaveDataBusy)) return;
  aStageBase::update();
}
