// The stage-free rules of the enemy-held weapons: how a held charge is
// thrown at a target (uWp62::throwAt applies them).
#pragma once

#include "core/ZeTypes.h"
#include "core/math/ZeVector.h"

namespace wp_enemy {

// ---- Throws of a held charge (uWp62).
// The throw angle of a throw of `power`: pi / (12.5 - 3 w), w = min(power / 3000, 1.5).
f32 throwAngleOf(f32 power);
// A target this far or farther is scattered.
static constexpr f32 kThrowScatterFrom = 700.0f;
static constexpr f32 kThrowScatterStep = 18.0f;
static constexpr f32 kThrowDistMin = 500.0f, kThrowDistMax = 5000.0f, kThrowDistMaxWide = 10000.0f;
static constexpr f32 kThrowRaise = 140.0f;
static constexpr s32 kStageWideThrow = 200;
// The aim point of a throw from `from` at `target` with the holder's random
// word `r`, in `stage`: scattered when far, its distance clamped, raised.
ZeVector3 throwAimOf(const ZeVector3& from, const ZeVector3& target, u32 r, s32 stage);

}  // namespace wp_enemy
