// netpeer's crafted co-op records (NetPeerCraft.h).
#include "tools/netpeer/NetPeerCraft.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "game/net/cNetRecord.h"

namespace {

using H = cNetRecord::Header;
constexpr u8 kSession = cNetRecord::kChannelSession, kGameFlow = cNetRecord::kChannelGameFlow,
             kHostRequest = cNetRecord::kChannelUnitId, kPlayer = cNetRecord::kChannelPlayer,
             kEnemy = cNetRecord::kChannelEnemy, kObject = cNetRecord::kChannelObject,
             kItem = cNetRecord::kChannelItemEvent;
constexpr u8 kPlayerSync = 1;
constexpr u32 kPlayerSyncBytes = 28;
// Most records are short: a flood of them is many messages, not many bytes.
constexpr u32 kShortMax = 32;

void putF32(u8* p, f32 v) {
  u32 w;
  std::memcpy(&w, &v, 4);
  p[0] = u8(w), p[1] = u8(w >> 8), p[2] = u8(w >> 16), p[3] = u8(w >> 24);
}

u32 below(std::mt19937& random, u32 n) { return n ? u32(random() % n) : 0; }

void fill(std::mt19937& random, u8* p, u32 n) {
  for (u32 i = 0; i < n; ++i) p[i] = u8(random());
}

// A player sync record of action 0 at (x, 0, 0) for `slot`.
u32 playerSync(u8* out, u8 member, u8 slot, f32 x) {
  std::memset(out, 0, cNetRecord::kHeaderBytes + kPlayerSyncBytes);
  H{kPlayer, kPlayerSync, member, 0, slot, 0}.write(out);
  putF32(out + cNetRecord::kHeaderBytes + 8, x);
  return cNetRecord::kHeaderBytes + kPlayerSyncBytes;
}

// The types whose records only the unit's owner (the host here) or the host
// sends: refused from a guest whatever their fields say. Requests any member
// may send are left out (they would be taken), and so is the object break
// (7): any member may have broken a physics object, and a stage's crates
// broke under it.
constexpr u8 kEnemyOwnerTypes[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 13, 15, 16};
constexpr u8 kObjectOwnerTypes[] = {1, 2, 4, 5, 6, 8, 9, 10};
constexpr u8 kItemOwnerTypes[] = {1, 2, 4, 5};
// Channels whose every type is held to the length table.
constexpr u8 kLengthChannels[] = {kSession, kGameFlow, kHostRequest, cNetRecord::kChannelWork, kItem};

// A unit's work id: half of them among the first 16, where a stage's
// first units are.
u16 workId(std::mt19937& random) {
  const bool first = below(random, 2) == 0;
  return u16(1 + below(random, first ? 16 : 255));
}

}  // namespace

u32 craftCoopRecord(std::mt19937& random, u8 own, u8 ownSlot, u8 hostSlot, u32 n, u8* out) {
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  switch (n % kCraftKinds) {
    case 0: {
      // A sender the session did not name: another member's index.
      const u8 channel = u8(1 + below(random, 8));
      const u8 type = u8(1 + below(random, 16));
      const u8 other = u8((own + 1 + below(random, 7)) & 7);
      const u32 table = cNetRecord::messageLength(channel, type);
      const u32 size = table && table <= kShortMax ? table : cNetRecord::kHeaderBytes + 4 * below(random, 8);
      fill(random, out, size);
      H{channel, type, other, 0, u16(below(random, 0x1000)), 0}.write(out);
      return size;
    }
    case 1: {
      // A channel nobody speaks: 0, or 9-31.
      const u32 pick = below(random, 24);
      const u8 channel = u8(pick == 0 ? 0 : pick + 8);
      const u8 type = u8(below(random, 256));
      const u32 size = cNetRecord::kHeaderBytes + below(random, kShortMax - cNetRecord::kHeaderBytes + 1);
      fill(random, out, size);
      H{channel, type, own, 0, u16(below(random, 0x1000)), 0}.write(out);
      return size;
    }
    case 2: {
      // A type beyond every channel's table.
      const u8 channel = u8(1 + below(random, 8));
      const u8 type = u8(40 + below(random, 216));
      const u32 size = cNetRecord::kHeaderBytes + below(random, kShortMax - cNetRecord::kHeaderBytes + 1);
      fill(random, out, size);
      H{channel, type, own, 0, u16(below(random, 0x1000)), 0}.write(out);
      return size;
    }
    case 3: {
      // A known type a few bytes off its length.
      const u8 channel = kLengthChannels[below(random, sizeof kLengthChannels)];
      u8 type = 0;
      const auto fits = [&] {
        const u32 length = cNetRecord::messageLength(channel, type);
        return length != 0 && length <= kShortMax;
      };
      for (u32 tries = 0; tries < 64 && !fits(); ++tries) type = u8(1 + below(random, 40));
      const u32 table = cNetRecord::messageLength(channel, type);
      const u32 offBy = 1 + below(random, 8);
      const bool longer = below(random, 2) == 0 || table < cNetRecord::kHeaderBytes + offBy;
      const u32 length = table ? (longer ? table + offBy : table - offBy) : cNetRecord::kHeaderBytes + offBy;
      const u32 size = length > kCraftBytesMax ? kCraftBytesMax : length;
      fill(random, out, size);
      H{channel, type, own, 0, u16(below(random, 0x1000)), 0}.write(out);
      return size;
    }
    case 4: {
      // Our own player's sync record with a position that is no number.
      const f32 x = below(random, 2) ? nan : std::numeric_limits<f32>::infinity();
      return playerSync(out, own, ownSlot, x);
    }
    case 5: {
      // The host's player, whom we do not drive: a sound sync record, or
      // one of the state records at its length.
      if (below(random, 2)) return playerSync(out, own, hostSlot, f32(below(random, 1000)));
      const u8 type = u8(3 + below(random, 5));
      const u32 size = cNetRecord::messageLength(kPlayer, type);
      fill(random, out, size);
      H{kPlayer, type, own, 0, hostSlot, 0}.write(out);
      return size;
    }
    case 6: {
      // Enemy records the owner sends, for work ids of the host's enemies,
      // or a hit (which a non-owner may send) whose floats are no numbers.
      const bool hit = below(random, 4) == 0;
      const u8 type = hit ? u8(12) : kEnemyOwnerTypes[below(random, sizeof kEnemyOwnerTypes)];
      const u16 id = workId(random);
      const u32 size = cNetRecord::messageLength(kEnemy, type);
      fill(random, out, size);
      if (hit)
        for (u32 at = cNetRecord::kHeaderBytes; at + 4 <= size; at += 4) putF32(out + at, nan);
      H{kEnemy, type, own, 0, id, 0}.write(out);
      return size;
    }
    default: {
      // Object and item records the owner sends.
      const bool object = below(random, 2) == 0;
      const u8 type = object ? kObjectOwnerTypes[below(random, sizeof kObjectOwnerTypes)]
                             : kItemOwnerTypes[below(random, sizeof kItemOwnerTypes)];
      const u8 channel = object ? kObject : kItem;
      const u16 id = workId(random);
      const u32 size = cNetRecord::messageLength(channel, type);
      fill(random, out, size);
      H{channel, type, own, 0, id, 0}.write(out);
      return size;
    }
  }
}
