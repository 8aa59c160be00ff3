// What a cover spot (a crouch spot or a wall spot) keeps of the enemies that
// use it: the kinds of user it gives cover to and whether an enemy holds it.
#pragma once

#include "core/ZeTypes.h"

struct cCoverSpot {
  // Kind bit 2: the spot gives cover to enemies.
  static constexpr u32 kKindEnemy = 1u << 2;
  // The cover value for the kind bits: non-zero when the spot serves them.
  u32 getCoverValue(u32 kindBits) const { return mCoverMask & kindBits; }
  // An enemy may take the spot while no other enemy holds it.
  bool accepts() const { return mbEnemyUsed == 0; }
  void markUsed(bool used) { mbEnemyUsed = used ? 1 : 0; }
  u32 mCoverMask = 0xffu;
  u8 mbEnemyUsed = 0;
};
