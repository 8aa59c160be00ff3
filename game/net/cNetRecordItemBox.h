// The item box's co-op record: what one panel did, sent at once so that the
// partner's screen mirrors it (game-flow channel, type 18). `validate`
// parses and checks every byte before it fills a field; a refused record
// leaves the object as it was and gives one diagnostic.
#pragma once

#include <cstddef>

#include "game/net/cNetRecord.h"

// Payload, 28 bytes:
//   +0 u8 the sender's panel index (its player slot, 0 or 1)
//   +1 u8 action 0-10
//   +2 u8 slot A, +3 u8 slot B (0-8, 255 none)
//   +4 s16 item 0 id, +6 s16 item 1 id, +8 s16 item 0 count, +10 s16 item 1 count
//   +12 8 x u8 item 0 levels, +20 8 x u8 item 1 levels
// Taken only for the panel of the slot the sending member drives; ids known
// to the item tables (0 empty, 0xffff the one-off id), counts 0 up to the
// item's capacity in a slot or the hand, or the stock's cap for a stock
// entry (buy, sell and upgrade with slot A none), levels up to the shop's
// level top. Item 1 of buy, sell and upgrade is checked for its id alone.
struct cItemBoxRecord {
  static constexpr u8 kChannel = cNetRecord::kChannelGameFlow;
  static constexpr u8 kType = 18;
  static constexpr u32 kPayloadBytes = 28;
  static constexpr u8 kNoSlot = 255;
  static constexpr u8 kSlotNum = 9;
  static constexpr u32 kLevelNum = 8;
  enum Action : u8 {
    kActivity,  // slot A = the activity
    kSlot,      // slot A, item 0 = the slot's record
    kHand,      // item 0 = the hand buffer
    kSwap,      // slot B / item 1 the source, slot A / item 0 the destination
    kCombine,   // as kSwap
    kBuy,       // slot A 255, item 1 id = the bought id
    kSell,      // slot A = the slot or 255, item 0 = the slot, item 1 id = the sold id
    kUpgrade,   // slot A = the slot or 255, item 0 = the slot, item 1 id = the upgraded id
    kFinish,
    kWithdraw,
    kDone,
    kActionNum
  };
  struct Item {
    s16 mId = 0;
    s16 mCount = 0;
    u8 mLevel[kLevelNum] = {};
  };

  u8 mMember = 0;  // the header's sender
  u8 mPanel = 0;
  u8 mAction = kActivity;
  u8 mSlotA = kNoSlot;
  u8 mSlotB = kNoSlot;
  Item mItem[2];

  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size);
};

static_assert(cNetRecord::messageLength(cItemBoxRecord::kChannel, cItemBoxRecord::kType) ==
              cNetRecord::kHeaderBytes + cItemBoxRecord::kPayloadBytes);
