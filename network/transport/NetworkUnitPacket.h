// The units, packets and pools of both reliable protocols: a 22-byte packet
// header, CRC-16 over header and plain body, a chained-XOR scrambled body of
// whole units, and the pools with their 16-bit byte-counting sequences.
#pragma once

#include "network/core/NetworkBuffer.h"

namespace netunit {
constexpr u32 kHeaderBytes = 22;
constexpr u16 kVersion = 0x0101;
constexpr u32 kUnitHeader = 3;       // u16 length, u8 flags
constexpr u32 kSendUnitHeader = 7;   // + u32 time in the send pool
constexpr u8 kUnitData = 0x80;
constexpr u8 kUnitTimed = 0x40;
constexpr u32 kFirstPartMax = 1024;
constexpr u32 kDefaultPacket = 512;
constexpr s32 kErrorPoolOver = s32(0x80030032u);
enum Flag : u8 {
  kFlagChannel0 = 0x01,
  kFlagChannel1 = 0x02,
  kFlagMtuProbe = 0x04,
  kFlagSync = 0x08,
  kFlagConnection = 0x10,
  kFlagSession = 0x20,
};
struct Header {
  u16 mVersion = kVersion;
  u16 mBodyLength = 0;
  u16 mSqnTop = 0;
  u16 mSqnLow = 0;
  u32 mSource = 0;
  u32 mDestination = 0;
  u8 mFlags = 0;
};
void writeHeader(u8* packet, const Header& h);
Header readHeader(const u8* packet);
// Seals a packet of header + body in place: CRC, then scrambling with a
// fresh key byte and the two key bytes.
void seal(u8* packet);
// Opens a packet in place (the header tells the body length, which must be
// within `available`); false, with the log line, for a bad CRC or version.
bool open(u8* packet, u32 available);
// Seals with a given key byte and padding draw (tests, fuzz seeds).
void sealWithKey(u8* packet, u8 key, u8 pad);
// Wrap-corrected comparison: a - b as a signed distance.
s32 distance(u16 a, u16 b);
inline bool isAfter(u16 a, u16 b) { return distance(a, b) > 0; }
// Whether body bytes are whole units back to back.
bool wholeUnits(const u8* body, u32 size);
// A value no peer may guess (nonces, initial sequences): from the system's
// generator. The engine's shared generator still gives its one draw for it,
// so every later draw keeps its place in that sequence.
u32 secretDraw();
// The next packet of a datagram's first part: its size, or 0 when the split ends.
u32 nextPacket(const u8* part, u32 remaining);
}  // namespace netunit

class NetworkUnitPacketPool {
public:
  struct Unit {
    bool mbData;
    const u8* mpPayload;
    u32 mLength;
  };
  void attach(u8* buffer, u32 capacity, bool sendForm, u16 sequence);
  void clear() { mUsed = 0; }
  u16 getSequence() const { return mSequence; }
  void setSequence(u16 s) { mSequence = s; }
  u32 getUsed() const { return mUsed; }
  u32 getCapacity() const { return mCapacity; }
  // Sequence bytes held (3 + payload per unit).
  u32 getSequenceBytes() const;

  // Send pool: queues a unit due at once; 0, or kErrorPoolOver when it does
  // not fit.
  s32 put(bool data, const u8* payload, u32 size);
  s32 putControl(u8 code, const u8* rest, u32 size);
  // Transmit order: from the first due unit on, whole units into `body`
  // while they fit `room`; stamps them; *sqntop the sequence at the first
  // copied. Returns the body bytes; *units the count copied.
  u32 build(u8* body, u32 room, f32 now, f32 resend, u16* sqntop, u32* units, u32* firstIndex);
  // Channel 1: removes the first `units` units and advances the sequence.
  void dropFront(u32 units);
  // Whether acknowledgement a lies within what the pool holds (not beyond
  // what was sent).
  bool ackValid(u16 a) const;
  void ack(u16 a);
  // The largest unit (sequence size) at the front; 0 when empty.
  u32 frontSequenceSize() const;

  // Receive pools.
  s32 setPoolTop(const u8* body, u32 size, u16 e);
  s32 setPoolLow(const u8* body, u32 size, u16 e);
  s32 setPoolAll(const u8* body, u32 size);

  // Reading: calls `visit` for each unit in order; a true answer removes it.
  template <class Visit>
  void read(Visit&& visit) {
    u32 at = 0;
    while (at + netunit::kUnitHeader <= mUsed) {
      const u32 len = u32(mpBuf[at] << 8 | mpBuf[at + 1]);
      const u32 size = netunit::kUnitHeader + len;
      if (at + size > mUsed) break;
      Unit u{(mpBuf[at + 2] & netunit::kUnitData) != 0, mpBuf + at + netunit::kUnitHeader, len};
      if (visit(u)) {
        removeAt(at, size);
      } else {
        at += size;
      }
    }
  }

private:
  s32 append(const u8* body, u32 size, const char* who);
  void removeAt(u32 at, u32 size);
  u8* mpBuf = nullptr;
  u32 mCapacity = 0;
  u32 mUsed = 0;
  u16 mSequence = 0;
  bool mbSendForm = false;
};
