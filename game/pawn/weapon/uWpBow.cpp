// The bow kind's record and its creak.
#include "game/pawn/weapon/uWpBow.h"

#include "game/flow/system/sNoxSound.h"
#include "game/pawn/player/uPlayer.h"

ZE_DTI_DEFINE_NOINSTANCE(uWpBow, uWeapon, ZeDTI::kAbstract, 0)

void uWpBow::moveActive() {
  uWeapon::moveActive();
  uPlayer* player = getHolderPlayer();
  if (!player) return;
  const u32 motion = player->mMotion[0].mMotionNo;
  if (motion == mHolderMotion || motion == kMotionDrawHeld) return;
  if (sNoxSound* sound = sNoxSound::get()) sound->playSe(kSeCreak, player);
  mHolderMotion = motion;
}
