// Stage 601: the stage area's class record and its update.
#include "game/flow/stage/aS601.h"

#include "game/flow/area/aGame.h"
#include "game/flow/system/cNoxMainState.h"

ZE_DTI_DEFINE(aS601, aStageBase, 0, 0)

void aS601::update() {
  const cNoxMainState* main = cNoxMainState::get();
  if (main && (main->mSystemFlag & kSaveDataBusy)) return;
  aStageBase::update();
  aGame* game = aGame::get();
  if (mbPlayersReleased || !game || !game->isPlaying()) return;
  for (s32 slot = 0; slot < aGame::kSlotNum; ++slot) game->setPlayerStop(slot, false, false);
  mbPlayersReleased = true;
}
