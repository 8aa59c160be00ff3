// What the melee attacks ask of the player: the hit sound chosen by view.
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"

void uPlayer::playSeByView(s32 a, s32 b, s32 c, cUnit* source, s32 joint, u32 option) {
  const s32 entries[3] = {a, b, c};
  const uModel* model = source ? source->castTo<uModel>() : nullptr;
  // A source without the joint (or none) plays at this player.
  if (!model || joint < 0 || u32(joint) >= model->mJointNum) {
    source = this;
    joint = -1;
  }
  mSeByViewLast = uWeapon::getSeByView(this, entries);
  mSeByViewOption = option;
  sNoxSound* sound = sNoxSound::get();
  if (!sound) return;
  if (joint < 0)
    sound->playSeOnJointEx(mSoundResource.get(), mSeByViewLast, source, source);
  else
    sound->playSeOnJoint(mSoundResource.get(), mSeByViewLast, source, source, joint);
}
