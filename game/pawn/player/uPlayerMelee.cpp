// What the melee attacks ask of the player: the movement controller's
// placement and turn toward a point, and the hit sound chosen by view.
#include "game/flow/system/sNoxSound.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWeapon.h"

// Both moves end exactly on their goal: the controller's last step would
// otherwise carry the player one step past it.
namespace player_melee {
constexpr u32 kSoundFlag = 1;
}  // namespace player_melee

void uPlayer::getPlacePosFacing(const ZeVector3& pos, const ZeVector3& facePoint, f32 time) {
  if (!mpPosHokan) return;
  const ZeVector3 start = mPos, angle = getAngle();
  const ZeVector3 goal(pos.x, mPos.y, pos.z);
  const ZeVector3 facing(angle.x, cSub::yawTo(goal, facePoint), angle.z);
  mpPosHokan->setup(&start, &angle, &goal, &facing, time, true);
}

void uPlayer::aimControllerAt(const ZeVector3& point, f32 time) {
  if (!mpPosHokan) return;
  const ZeVector3 start = mPos, angle = getAngle();
  const ZeVector3 facing(angle.x, cSub::yawTo(mPos, point), angle.z);
  mpPosHokan->setup(&start, &angle, &start, &facing, time, true);
}

void uPlayer::playSeByView(s32 a, s32 b, s32 c, cUnit* source, s32 joint) {
  sNoxSound* sound = sNoxSound::get();
  if (!sound) return;
  const s32 entries[3] = {a, b, c};
  const uModel* model = source ? source->castTo<uModel>() : nullptr;
  // A source without the joint (or none) plays at this player.
  if (!model || joint < 0 || u32(joint) >= model->mJointNum) {
    source = this;
    joint = -1;
  }
  sound->playSeOnJointEx(uWeapon::getSeByView(this, entries), source, joint, player_melee::kSoundFlag);
}
