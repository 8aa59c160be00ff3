// Co-op record of the stage area: the battle state (game-flow channel,
// type 28) that the host sends when its battle check changes. `validate`
// parses and checks every byte before it fills a field; a refused record
// leaves the object as it was and gives one diagnostic.
#pragma once

#include <cstddef>

#include "game/net/cNetRecord.h"

// No payload: the battle state, 0 or 1, rides in the header's target. Only
// the session's host sends it.
struct cNetRecordStage28 {
  static constexpr u8 kChannel = cNetRecord::kChannelGameFlow;
  static constexpr u8 kType = 28;
  static constexpr u32 kPayloadBytes = 0;

  u8 mMember = 0;
  s32 mBattle = 0;

  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size);
};
