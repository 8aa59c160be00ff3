// Co-op records of the enemy manager: the game-flow message the host sends
// when it spawns a scripted enemy (type 12, the enemy's work id).
//
// `validate` parses and checks every byte before it fills a field: a refused
// record leaves the object as it was and gives one diagnostic.
#pragma once

#include <cstddef>

#include "game/net/cNetRecord.h"

class sWork;

// Game-flow record, type 12. Payload: s32 argument, the enemy's work id. Only
// the co-op host spawns scripted enemies, so only the host may send it; the
// id must name an entry of the enemy manager's table other than the reserved
// entry 0.
struct cNetRecordEnemySpawn {
  static constexpr u8 kChannel = cNetRecord::kChannelGameFlow;
  static constexpr u8 kType = 12;
  static constexpr u32 kPayloadBytes = 4;

  u8 mMember = 0;
  u32 mWorkId = 0;

  // Header and payload into `out`; the byte count, 0 when it does not fit.
  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size, const sWork& manager);
};
