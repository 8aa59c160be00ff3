// The crouch spot's request for a player.
#include "game/object/uOmCrouch.h"

#include "game/pawn/player/uPlayer.h"

ZE_DTI_DEFINE(uOmCrouch, uObjModel, 0, uOmCrouch::kKindId)

bool uOmCrouch::requestCoverAction(uPlayer* player) {
  if (!player) return false;
  uPlayer::ActionTarget& target = player->mActionTarget;
  target.mPos = mPos;
  target.mYaw = getAngle().y;
  target.mWord = 0;
  target.mpObject = this;
  if (!player->requestAction(kActCrouchOn, uPawn::kNetFlagLocal, nullptr, -1)) return false;
  mpUser = player;
  return true;
}

void uOmCrouch::move() {
  uObjModel::move();
  mCover.renewDistances(mPos);
}
