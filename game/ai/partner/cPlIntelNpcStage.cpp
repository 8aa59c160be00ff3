// The partner stage record's class record and set-up.
#include "game/ai/partner/cPlIntelNpcStage.h"

#include "game/pawn/player/uPlayer.h"

ZE_DTI_DEFINE(cPlIntelNpcStage, ZeObject, 0, 0)

void cPlIntelNpcStage::setup(uPlayer* player, uPlIntel*) {
  mpPlayer = player;
  ++mSetupCount;
}
