// The mounted-gun kind's record and its user binding.
#include "game/pawn/weapon/uWpGunEmp.h"

#include "game/pawn/player/uPlayer.h"

ZE_DTI_DEFINE_NOINSTANCE(uWpGunEmp, uWeapon, ZeDTI::kAbstract, 0)

uPlayer* uWpGunEmp::getUser() const {
  cUnit* user = mpUser.get();
  return user ? user->castTo<uPlayer>() : nullptr;
}

void uWpGunEmp::attachUser(uPlayer* player) {
  if (!player) return;
  mpUser = player;
  player->mState |= kUserState;
  ++mAttachCount;
}

void uWpGunEmp::detachUser() {
  if (uPlayer* user = getUser()) user->mState &= ~kUserState;
  mpUser = nullptr;
  ++mDetachCount;
}

void uWpGunEmp::detachUserAtExit(s32 atExit) {
  mLastExitMode = atExit;
  ++mDetachAtExitCount;
  detachUser();
}
