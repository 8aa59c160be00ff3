// A test enemy kind whose co-op sync record is the 32-byte base alone: its
// write is the base, its read applies nothing but the received action,
// requested without being sent back.
#pragma once

#include "game/net/cNetEnemy.h"
#include "game/net/cNetRecord.h"
#include "game/pawn/enemy/uEnemy.h"

namespace net_enemy_test {

inline u32 writeBaseRecord(const uEnemy& enemy, u8* out, u32 size) {
  cNetRecord::Writer w(out, size);
  cNetEnemy::writeBase(w, cNetEnemy::makeBase(enemy));
  return w.isOverflow() ? 0 : u32(w.getSize());
}

inline bool readBaseRecord(uEnemy& enemy, const u8* data, u32 size) {
  cNetRecord::Reader r(data, size);
  cNetEnemy::Base base;
  if (size != cNetEnemy::kBaseBytes || cNetEnemy::readBase(r, enemy, &base)) return false;
  enemy.requestAction(base.mAction, uPawn::kNetFlagLocal, nullptr, -1, 0);
  return true;
}

}  // namespace net_enemy_test
