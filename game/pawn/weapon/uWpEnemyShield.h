// The rules of the enemy shields that do not need a stage: how a shield
// turns a hit into damage, which of its nine parts fall, and the break
// effect variant of a damage kind. uWp60 and uWp63 apply them.
#pragma once

#include "core/ZeTypes.h"

namespace wp_enemy {

// ---- Shields.
static constexpr u32 kShieldPartNum = 9;
static constexpr u32 kShieldPartMask = (1u << kShieldPartNum) - 1;
// A shield falls at its sixth break even with life left.
static constexpr u32 kShieldBreakFall = 6;
static constexpr s32 kShieldCrushDamage = 10000;
// Flags of the record's second word that change the damage.
static constexpr u32 kHitPierce = 0x1000, kHitClose = 0x2000, kHitBlast = 0x800, kHitCrushA = 0x4,
                     kHitCrushB = 0x80000;

// The damage a shield takes from a hit of `points`: the first of the
// flags 0x1000, 0x2000 and 0x800 that the word has decides; `distance` is
// from the attacker to the shield. Flag 4 or 0x80000 crushes it whatever
// came before.
s32 shieldDamage(s32 points, u32 flags, f32 distance, bool attackerIsPlayer);

// The break effect variant of a damage kind (the attacker's class parameter).
u32 shieldBreakVariant(u32 damageKind);

// The nine parts of a shield: their hit points and which still stand.
struct ShieldParts {
  // One part to remove: its number (1-9) and the part number its break
  // effect is told (parts 8 and 9 removed with 5-7 tell the struck part).
  struct Removal {
    u8 mPart;
    u8 mEffectPart;
  };
  static constexpr u32 kRemovalMax = kShieldPartNum;

  explicit ShieldParts(s32 points) {
    for (s32& p : mPoints) p = points;
  }
  bool stands(u32 part) const { return part >= 1 && part <= kShieldPartNum && (mMask >> (part - 1)) & 1; }
  // Part `part` (1-9) loses `damage`. Answers how many parts fell (their
  // numbers in `out`, the struck part first); 0 while the part still holds,
  // for a part outside 1-9 or one already gone.
  u32 hit(u32 part, s32 damage, Removal (&out)[kRemovalMax]);
  // Removes a standing part (a broken part of the set-up record); false
  // when it is gone already or out of range.
  bool remove(u32 part);

  s32 mPoints[kShieldPartNum];
  u32 mMask = kShieldPartMask;
  u32 mBreakCount = 0;
  u32 mLastBroken = 0;

private:
  void take(u32 part, u8 effectPart, Removal (&out)[kRemovalMax], u32& num);
};

}  // namespace wp_enemy
