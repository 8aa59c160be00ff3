// What the two melee kinds share: the attack value word, the guard test of
// enemy 80, the per-weapon effect key, the contact of the hitting node and
// the sweep of loose physics objects.
#pragma once

#include "game/pawn/weapon/uWeapon.h"
#include "game/view/effect/sNoxEffect.h"

class cAtkParam;

namespace wp_melee {

constexpr s32 kVibration = 8, kVibrationOn = 1;
// The holder's group nibble in 0xFFFF09F0 (the word unchanged without a holder).
u32 attackValueOf(const uPawn* holder);
// Enemy 80 on guard: its state word has bit 4, or bit 16 without bit 11.
bool isGuarding(cUnit* unit);
// (5, 0, w, number), w the low byte of the weapon's id.
sNoxEffect::EffectKey weaponKey(const uWeapon* weapon, u32 number);
// The contact record of the set's hitting node when it is an attack or sensor node.
cAtkParam* contactOf(const cHit& set);
// A physics sphere query of 0.8 physics units at the point, run next physics frame.
void sweep(uWeapon* weapon, const ZeVector3& at);
// The holder's off-hand flag and character variant (0 for a holder that is no character).
bool holdsOffHand(const uPawn* holder);
bool isSecondVariant(const uPawn* holder);

}  // namespace wp_melee
