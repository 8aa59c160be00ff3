// What the player's view and weapon-aim steps share: the weapon id range,
// the degree factor of the aim tables and the aiming status bits.
#pragma once

#include "core/ZeTypes.h"

namespace plaim {
inline constexpr f32 kDegToRad = 0.017453292f;
inline constexpr u32 kStatusAimA = 0x4, kStatusAimB = 0x8;
inline bool isWeaponId(u32 id) { return id >= 0x100 && id <= 0x1ff; }
}  // namespace plaim
