// What a cover spot (a crouch spot or a wall spot) keeps of the enemies that
// use it: the kinds of user it gives cover to, whether an enemy holds it, and
// its squared distance to each player, renewed every frame.
#pragma once

#include "core/ZeTypes.h"

struct ZeVector3;

struct cCoverSpot {
  // Kind bit 2: the spot gives cover to enemies.
  static constexpr u32 kKindEnemy = 1u << 2;
  // The cover value for the kind bits: non-zero when the spot serves them.
  u32 getCoverValue(u32 kindBits) const { return mCoverMask & kindBits; }
  // An enemy may take the spot while no other enemy holds it.
  bool accepts() const { return mbEnemyUsed == 0; }
  void markUsed(bool used) { mbEnemyUsed = used ? 1 : 0; }
  // The squared distance from the spot to each player slot 0-3 (-1 for an
  // empty slot), as the spot's move last measured it.
  static constexpr s32 kSlotNum = 4;
  void renewDistances(const ZeVector3& spot);
  f32 getPlayerDistSq(s32 slot) const { return slot >= 0 && slot < kSlotNum ? mPlDistSq[slot] : -1.0f; }
  u32 mCoverMask = 0xffu;
  u8 mbEnemyUsed = 0;
  f32 mPlDistSq[kSlotNum] = {-1.0f, -1.0f, -1.0f, -1.0f};
};
