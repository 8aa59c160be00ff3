// The partner think object's class record and set-up.
#include "game/ai/cPlIntelNpcThink.h"

#include "game/pawn/player/uPlayer.h"

ZE_DTI_DEFINE(cPlIntelNpcThink, ZeObject, 0, 0)

void cPlIntelNpcThink::setup(uPlayer* player, uPlIntel*, cPadEx* pad) {
  mpPlayer = player;
  mpPad = pad;
  mFlag = 0;
  resetMoveState();
  ++mSetupCount;
}
