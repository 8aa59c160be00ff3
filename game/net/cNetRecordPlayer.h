// Co-op records of the player manager: the put-item message (player channel,
// type 17) that a player sends when it puts an item down, naming the
// inventory slot that the item left. `validate` parses and checks every byte
// before it fills a field; a refused record leaves the object as it was and
// gives one diagnostic.
#pragma once

#include <cstddef>

#include "game/net/cNetRecord.h"

// Payload: u32 player slot, s32 inventory slot number, s32 value (-1 as the
// player code sends it). The slot must be one the peer drives, the inventory
// slot one of the 24 entries.
struct cNetRecordPlayer17 {
  static constexpr u8 kChannel = cNetRecord::kChannelPlayer;
  static constexpr u8 kType = 17;
  static constexpr u32 kPayloadBytes = 12;
  static constexpr s32 kInventorySlotNum = 24;

  u8 mMember = 0;
  s32 mSlot = 0;
  s32 mInventorySlot = 0;
  s32 mValue = -1;

  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size);
};
