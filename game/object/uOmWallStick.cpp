// The wall spot's request for a player.
#include "game/object/uOmWallStick.h"

#include "game/pawn/player/uPlayer.h"

ZE_DTI_DEFINE(uOmWallStick, uObjModel, 0, uOmWallStick::kKindId)

bool uOmWallStick::requestCoverAction(uPlayer* player) {
  if (!player) return false;
  uPlayer::ActionTarget& target = player->mActionTarget;
  target.mPos = mPos;
  target.mYaw = getAngle().y;
  target.mWord = getCoverKind();
  target.mpObject = this;
  return player->requestAction(kActStickOn, uPawn::kNetFlagLocal, this, -1);
}

void uOmWallStick::move() {
  uObjModel::move();
  mCover.renewDistances(mPos);
}
