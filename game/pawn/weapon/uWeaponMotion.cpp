// The weapon's motions: every motion number is first turned to the variant
// the weapon model has (empty magazine, the second player character), then
// started, mirrored on a symmetric weapon.
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"

namespace weapon_motion {

// Indexes from here on are used as they are; below it a variant may replace them.
constexpr u32 kVariantIndexEnd = 20;
// The second player character's variant is 20 indexes further.
constexpr u32 kSexVariantOffset = 20;

}  // namespace weapon_motion

bool uWeapon::playMotion(u32 motionNo, f32 blend, f32 frame, f32 speed, u32 attr) {
  return playLayerMotion(0, motionNo, blend, frame, speed, attr);
}

bool uWeapon::playLayerMotion(u32 layer, u32 motionNo, f32 blend, f32 frame, f32 speed, u32 attr) {
  if (mbSymmetry) attr |= kMotionMirror;
  return setMotion(layer, resolveMotionNo(motionNo), blend, frame, speed, u16(attr));
}

u32 uWeapon::resolveMotionNo(u32 motionNo) const {
  using namespace weapon_motion;
  if (motionNo == kNoMotion) return motionNo;
  const u32 list = motionNo & 0xF00u;
  u32 index = motionNo & 0xFFu;
  if (index >= kVariantIndexEnd) return list | index;
  const auto has = [&](u32 i) { return findMotion(list | i) != nullptr; };
  if (!has(index)) index = 0;
  if (mbBulletEmpty && has(index + 1)) index += 1;
  const uPlayer* player = getHolderPlayer();
  if (player && getPlayerSex(player) == 1 && has(index + kSexVariantOffset)) index += kSexVariantOffset;
  if (!has(index)) index = 0;
  return list | index;
}
