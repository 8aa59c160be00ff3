// The two-player jump object's hold on its two players.
#include "game/object/uOmCoopJumpBroad.h"

#include "game/pawn/player/uPlayer.h"

ZE_DTI_DEFINE(uOmCoopJumpBroad, uObjModel, 0, 0)

namespace {
bool isJumpAction(const uPlayer* player) {
  return player && player->mActionNo >= uOmCoopJumpBroad::kActFirst && player->mActionNo <= uOmCoopJumpBroad::kActLast;
}
bool isReadyAction(s32 no) { return no == uOmCoopJumpBroad::kActBroadReady || no == uOmCoopJumpBroad::kActUpReady; }
}  // namespace

bool uOmCoopJumpBroad::cancelReady(uPlayer* player) {
  if (!isJumpAction(player) || !isReadyAction(player->mActionNo)) return false;
  player->mStatus |= kStatusCancel;
  return true;
}

bool uOmCoopJumpBroad::releasePlayer(uPlayer* player) {
  if (!isJumpAction(player) || isReadyAction(player->mActionNo)) return false;
  player->mStatus |= uPlayer::kStatusDone;
  return true;
}
