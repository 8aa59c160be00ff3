// What the enemy-held weapons share, and the held charge's throw at a target.
#include "game/pawn/weapon/uWpEnemyHeld.h"

#include <algorithm>
#include <cmath>

#include "game/pawn/item/uItem.h"

namespace wp_enemy {

u8 stateOf(const uItem& unit) { return u8(unit.mRno >> 16); }
void setStateOf(uItem& unit, u8 state) { unit.mRno = (unit.mRno & 0xFF00FFFFu) | u32(state) << 16; }

sNoxEffect::EffectKey effectKeyOf(u32 list, u32 variant) {
  sNoxEffect::EffectKey key;
  key.mWord[0] = 5;
  key.mWord[2] = list;
  key.mWord[3] = variant;
  return key;
}

f32 throwAngleOf(f32 power) {
  const f32 w = std::min(power * 0.00033333333f, 1.5f);
  return 3.14159265f / (12.5f - 3.0f * w);
}

ZeVector3 throwAimOf(const ZeVector3& from, const ZeVector3& target, u32 r, s32 stage) {
  ZeVector3 aim = target;
  const f32 dx0 = target.x - from.x, dy0 = target.y - from.y, dz0 = target.z - from.z;
  if (std::sqrt(dx0 * dx0 + dy0 * dy0 + dz0 * dz0) >= kThrowScatterFrom) {
    aim.x += f32(r % 11) * kThrowScatterStep;
    aim.z += f32((r >> 3) % 11) * kThrowScatterStep;
  }
  const f32 dx = aim.x - from.x, dy = aim.y - from.y, dz = aim.z - from.z;
  const f32 length = std::sqrt(dx * dx + dy * dy + dz * dz);
  // A target at the weapon itself gives no line to throw along: it stays.
  if (length > 1e-6f) {
    const f32 reach = std::clamp(length, kThrowDistMin, stage == kStageWideThrow ? kThrowDistMaxWide : kThrowDistMax);
    const f32 k = reach / length;
    aim = ZeVector3(from.x + dx * k, from.y + dy * k, from.z + dz * k);
  }
  aim.y += kThrowRaise;
  return aim;
}

}  // namespace wp_enemy
