// What the enemy-held weapons share: their state byte and effect blocks, and
// the stage-free rule of how a held charge is thrown at a target.
#pragma once

#include "core/ZeTypes.h"
#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "game/view/effect/sNoxEffect.h"

class uItem;

namespace wp_enemy {

// ---- Shared by the enemy-held weapons' steps.
// Their state is the unit's third routine byte.
u8 stateOf(const uItem& unit);
void setStateOf(uItem& unit, u8 state);
// A weapon effect block (5, 0, list, variant).
sNoxEffect::EffectKey effectKeyOf(u32 list, u32 variant);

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
// The flight angles a held charge leaves with, from its world matrix's pitch
// and yaw and the holder's random word: pitch 0.01 (r mod 10) less the
// matrix pitch, yaw the matrix yaw + pi/2 + 0.01 ((r >> 3) mod 10).
ZeVector3 throwAnglesOf(f32 pitch, f32 yaw, u32 r);
// A bolt's angles: the pitch jitters by 0.01 times (r mod 3) - 1 less the
// matrix pitch, the yaw by 0.01 times ((r >> 3) mod 3) - 1.
ZeVector3 boltAnglesOf(f32 pitch, f32 yaw, u32 r);
// Pitch and yaw of a world matrix's forward (Z) axis; 0 for a degenerate axis.
void pitchYawOf(const ZeMatrix& m, f32* pitch, f32* yaw);

}  // namespace wp_enemy
