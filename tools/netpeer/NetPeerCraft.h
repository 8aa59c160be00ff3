// Crafted co-op records a guest floods a host with: every one of them must
// be refused and change nothing there. Kind n % kCraftKinds:
//   0 a header naming another member than the sender
//   1 a channel nobody speaks (0, 9-31)
//   2 a type beyond its channel's table
//   3 a known type a few bytes off its length
//   4 the sender's own player's sync record with a position that is no number
//   5 records about the host's player, whom the sender does not drive
//   6 enemy records only their owner sends, or a hit whose floats are no numbers
//   7 object and item records only their owner sends (not the object break,
//     which any member may send)
#pragma once

#include <random>

#include "core/ZeTypes.h"

inline constexpr u32 kCraftKinds = 8;
inline constexpr u32 kCraftBytesMax = 419;  // the session's longest co-op message

// Record `n` into `out` (kCraftBytesMax bytes at least), drawn from `random`:
// its length. `own` is the sender's member index, `ownSlot` the player slot
// it drives, `hostSlot` the host's.
u32 craftCoopRecord(std::mt19937& random, u8 own, u8 ownSlot, u8 hostSlot, u32 n, u8* out);
