// Packets and pools of the reliable protocols.
#include "network/transport/NetworkUnitPacket.h"

#include <cstring>

#include "core/math/ZeRandom.h"
#include "network/core/sNetworkLibrary.h"
#include "platform/online/net/Net.h"

namespace netunit {

// Builds, seals and checks the packets of the reliable protocols and keeps their units in byte
// pools. A sender queues units with put() or putControl(), copies the due ones into a packet body
// with build(), and then writes the header and seals the packet. A receiver opens the packet,
// checks that the body is whole units and hands it to one of the setPool methods. The sequence
// numbers count bytes, 3 plus the payload for each unit, and wrap at 65,536. A send pool's
// sequence belongs to its first held unit, a receive pool's to the byte after the last one
// accepted.
void writeHeader(u8* p, const Header& h) {
  netbytes::put16(p, h.mVersion);
  netbytes::put16(p + 2, h.mBodyLength);
  netbytes::put16(p + 4, h.mSqnTop);
  netbytes::put16(p + 6, h.mSqnLow);
  netbytes::put32(p + 8, h.mSource);
  netbytes::put32(p + 12, h.mDestination);
  p[16] = 5;
  p[17] = h.mFlags;
  std::memset(p + 18, 0, 4);
}

// Reads 22 bytes without a length check, so the caller must have made sure of them; open() does.
Header readHeader(const u8* p) {
  Header h;
  h.mVersion = netbytes::get16(p);
  h.mBodyLength = netbytes::get16(p + 2);
  h.mSqnTop = netbytes::get16(p + 4);
  h.mSqnLow = netbytes::get16(p + 6);
  h.mSource = netbytes::get32(p + 8);
  h.mDestination = netbytes::get32(p + 12);
  h.mFlags = p[17];
  return h;
}

// The body length is taken from the header, so writeHeader() must come first. The checksum covers
// the header with bytes 18 to 21 zero and the plain body, hence the order: clear, compute, store,
// scramble.
void sealWithKey(u8* packet, u8 k, u8 pad) {
  const u32 body = netbytes::get16(packet + 2);
  std::memset(packet + 18, 0, 4);
  const u16 crc = netbytes::crc16(packet, kHeaderBytes + body);
  netbytes::put16(packet + 18, crc);
  netbytes::scramble(packet + kHeaderBytes, body, k);
  // The lowest bit of byte 20 tells where the inverted key is. Key 0x34 gives 0xCB, which is odd
  // and goes in byte 20. Key 0x35 gives 0xCA, which goes in byte 21, and the padding in byte 20
  // has its low bit cleared so that it reads as even.
  if (k & 1) {
    packet[20] = u8(pad & 0xFE);
    packet[21] = u8(~k);
  } else {
    packet[20] = u8(~k);
    packet[21] = pad;
  }
}

void seal(u8* packet) {
  const u8 k = u8(ZeRandom::next());
  const u8 pad = u8(ZeRandom::next());
  sealWithKey(packet, k, pad);
}

// Works in place and leaves the body plain and bytes 18 to 21 zero, even when the checksum fails,
// so a packet can be opened only once.
bool open(u8* packet, u32 available) {
  if (available < kHeaderBytes) return false;
  const u32 body = netbytes::get16(packet + 2);
  // Checked before the body is touched; the subtraction cannot wrap because `available` is at
  // least the header size here.
  if (body > available - kHeaderBytes) return false;
  const u8 a = packet[20];
  const u8 k = (a & 1) ? u8(~a) : u8(~packet[21]);
  netbytes::descramble(packet + kHeaderBytes, body, k);
  const u16 received = netbytes::get16(packet + 18);
  std::memset(packet + 18, 0, 4);
  const u16 computed = netbytes::crc16(packet, kHeaderBytes + body);
  if (received != computed) {
    NETLOG(kNetLogNote, "NetworkUnitPacket::test: CRC error %04x:%04x\n", received, computed);
    return false;
  }
  if (netbytes::get16(packet) != kVersion) {
    NETLOG(kNetLogNote, "NetworkUnitPacket::test: Invalid version %04x:%04x\n", netbytes::get16(packet), kVersion);
    return false;
  }
  return true;
}

// A gap of more than 32,768 is taken as a wrap. For a = 2 and b = 65534, a counts as 65538 and the
// result is 4, so a is the later one.
s32 distance(u16 a, u16 b) {
  s32 x = a, y = b;
  if (x - y > 32768) y += 65536;
  else if (y - x > 32768) x += 65536;
  return x - y;
}

bool wholeUnits(const u8* body, u32 size) {
  u32 at = 0;
  while (at < size) {
    if (size - at < kUnitHeader) return false;
    const u32 len = netbytes::get16(body + at);
    // Compared with what is left rather than added to `at`, so a length that runs past the end is
    // caught. An empty body passes as whole.
    if (len > size - at - kUnitHeader) return false;
    at += kUnitHeader + len;
  }
  return true;
}

u32 secretDraw() {
  (void)ZeRandom::next();
  u32 v = 0;
  net::randomBytes(&v, sizeof v);
  return v;
}

u32 nextPacket(const u8* part, u32 remaining) {
  if (remaining <= 21) return 0;
  const u32 size = kHeaderBytes + netbytes::get16(part + 2);
  return size <= remaining ? size : 0;
}

}  // namespace netunit

using namespace netunit;

void NetworkUnitPacketPool::attach(u8* buffer, u32 capacity, bool sendForm, u16 sequence) {
  mpBuf = buffer;
  mCapacity = capacity;
  mUsed = 0;
  mSequence = sequence;
  mbSendForm = sendForm;
}

// Counts sequence bytes, not buffer bytes: a 10-byte payload takes 17 bytes in a send pool but
// counts as 13.
u32 NetworkUnitPacketPool::getSequenceBytes() const {
  const u32 header = mbSendForm ? kSendUnitHeader : kUnitHeader;
  u32 at = 0, total = 0;
  while (at + header <= mUsed) {
    const u32 len = u32(mpBuf[at] << 8 | mpBuf[at + 1]);
    total += kUnitHeader + len;
    at += header + len;
  }
  return total;
}

s32 NetworkUnitPacketPool::put(bool data, const u8* payload, u32 size) {
  if (size > 0xFFFF || mUsed + kSendUnitHeader + size > mCapacity) return kErrorPoolOver;
  u8* p = mpBuf + mUsed;
  p[0] = u8(size >> 8);
  p[1] = u8(size);
  p[2] = u8((data ? kUnitData : 0) | kUnitTimed);
  // A zero time means never sent, which makes the unit due at the next build().
  std::memset(p + 3, 0, 4);
  if (size) std::memcpy(p + kSendUnitHeader, payload, size);
  mUsed += kSendUnitHeader + size;
  return 0;
}

// The code is the first payload byte and is included in the length; the data bit stays clear,
// which is how a reader tells control units apart.
s32 NetworkUnitPacketPool::putControl(u8 code, const u8* rest, u32 size) {
  if (size + 1 > 0xFFFF || mUsed + kSendUnitHeader + 1 + size > mCapacity) return kErrorPoolOver;
  u8* p = mpBuf + mUsed;
  const u32 len = size + 1;
  p[0] = u8(len >> 8);
  p[1] = u8(len);
  p[2] = kUnitTimed;
  std::memset(p + 3, 0, 4);
  p[kSendUnitHeader] = code;
  if (size) std::memcpy(p + kSendUnitHeader + 1, rest, size);
  mUsed += kSendUnitHeader + len;
  return 0;
}

u32 NetworkUnitPacketPool::build(u8* body, u32 room, f32 now, f32 resend, u16* sqntop, u32* units, u32* firstIndex) {
  u32 at = 0, index = 0;
  u16 sequence = mSequence;
  const u32 nowMs = u32(now * 1000.0f);
  // The first due unit: never sent, or sent a resend interval ago.
  while (at + kSendUnitHeader <= mUsed) {
    const u32 len = u32(mpBuf[at] << 8 | mpBuf[at + 1]);
    const u32 stamp = u32(mpBuf[at + 3]) << 24 | u32(mpBuf[at + 4]) << 16 | u32(mpBuf[at + 5]) << 8 | mpBuf[at + 6];
    // With a resend interval of 0.5 s and now at 10.0 s, a unit stamped 9,400 ms is due (9.9), but
    // one stamped 9,600 ms is not (10.1).
    if (stamp == 0 || now >= f32(stamp) * 0.001f + resend) break;
    sequence = u16(sequence + kUnitHeader + len);
    at += kSendUnitHeader + len;
    ++index;
  }
  *sqntop = sequence;
  *units = 0;
  if (firstIndex) *firstIndex = index;
  u32 written = 0;
  // Everything after the first due unit is copied too, due or not, because the packet carries one
  // sequence number and its units must follow on without a gap.
  while (at + kSendUnitHeader <= mUsed) {
    const u32 len = u32(mpBuf[at] << 8 | mpBuf[at + 1]);
    if (written + kUnitHeader + len > room) break;
    body[written] = mpBuf[at];
    body[written + 1] = mpBuf[at + 1];
    // The timed bit and the time belong to the send pool only and do not go into the packet.
    body[written + 2] = u8(mpBuf[at + 2] & kUnitData);
    std::memcpy(body + written + kUnitHeader, mpBuf + at + kSendUnitHeader, len);
    written += kUnitHeader + len;
    mpBuf[at + 3] = u8(nowMs >> 24);
    mpBuf[at + 4] = u8(nowMs >> 16);
    mpBuf[at + 5] = u8(nowMs >> 8);
    mpBuf[at + 6] = u8(nowMs);
    at += kSendUnitHeader + len;
    ++*units;
  }
  return written;
}

u32 NetworkUnitPacketPool::frontSequenceSize() const {
  if (mUsed < kSendUnitHeader) return 0;
  return kUnitHeader + u32(mpBuf[0] << 8 | mpBuf[1]);
}

void NetworkUnitPacketPool::dropFront(u32 units) {
  const u32 header = mbSendForm ? kSendUnitHeader : kUnitHeader;
  u32 at = 0;
  u16 sequence = mSequence;
  for (u32 i = 0; i < units && at + header <= mUsed; ++i) {
    const u32 len = u32(mpBuf[at] << 8 | mpBuf[at + 1]);
    sequence = u16(sequence + kUnitHeader + len);
    at += header + len;
  }
  removeAt(0, at);
  mSequence = sequence;
}

// An old or repeated acknowledgement counts as valid, and ack() then does nothing with it.
bool NetworkUnitPacketPool::ackValid(u16 a) const {
  const s32 d = distance(a, mSequence);
  return d <= 0 || u32(d) <= getSequenceBytes();
}

// Removes units from the front until the acknowledged bytes are covered. With the sequence at 100
// and a 10-byte payload in front, ack(113) covers 13 sequence bytes and frees 17 buffer bytes.
void NetworkUnitPacketPool::ack(u16 a) {
  const s32 d = distance(a, mSequence);
  if (d <= 0) return;
  u32 covered = 0, at = 0;
  while (covered < u32(d) && at + kSendUnitHeader <= mUsed) {
    const u32 len = u32(mpBuf[at] << 8 | mpBuf[at + 1]);
    covered += kUnitHeader + len;
    at += kSendUnitHeader + len;
  }
  removeAt(0, at);
  mSequence = a;
}

void NetworkUnitPacketPool::removeAt(u32 at, u32 size) {
  if (size == 0 || at + size > mUsed) return;
  std::memmove(mpBuf + at, mpBuf + at + size, mUsed - at - size);
  mUsed -= size;
}

// The body must be whole units, since the loop below steps from one length to the next. If it does
// not fit, nothing is copied.
s32 NetworkUnitPacketPool::append(const u8* body, u32 size, const char* who) {
  if (mUsed + size > mCapacity) {
    NETLOG(kNetLogNote, "%s: recv buf over\n", who);
    return kErrorPoolOver;
  }
  std::memcpy(mpBuf + mUsed, body, size);
  // Flags bits 0-6 are 0 on the wire; what a peer set there is not kept.
  for (u32 at = mUsed; at + kUnitHeader <= mUsed + size;) {
    mpBuf[at + 2] &= kUnitData;
    at += kUnitHeader + u32(mpBuf[at] << 8 | mpBuf[at + 1]);
  }
  mUsed += size;
  return 0;
}

// Takes units strictly in order; `e` is the sequence of the first body byte and `g` the body size.
// With 120 held, e = 100 and g = 50, the first 20 bytes are skipped if a unit ends there, 30 are
// appended and the sequence becomes 150. The sequence moves only after append() succeeds, so a
// full pool can take the same body later.
s32 NetworkUnitPacketPool::setPoolTop(const u8* body, u32 g, u16 e) {
  const u16 end = u16(e + g);
  if (!isAfter(end, mSequence)) return 0;  // old
  if (isAfter(e, mSequence)) return 2;     // a gap
  // Only whole units: skip exactly the bytes already held.
  const u32 skip = u32(distance(mSequence, e));
  u32 at = 0;
  while (at < skip) at += kUnitHeader + u32(body[at] << 8 | body[at + 1]);
  if (at != skip) return 0;  // the sender's units do not line up with ours
  if (const s32 r = append(body + skip, g - skip, "NetworkUnitPacketPool::setPoolTop"); r != 0) return r;
  mSequence = end;
  return 3;
}

// Unlike setPoolTop() this accepts a gap: the sequence jumps to the end of the body, and units
// that were skipped count as old if they arrive later.
s32 NetworkUnitPacketPool::setPoolLow(const u8* body, u32 g, u16 e) {
  const u16 end = u16(e + g);
  if (!isAfter(end, mSequence)) return 0;
  if (isAfter(mSequence, e)) return 0;  // overlapping: dropped whole
  if (const s32 r = append(body, g, "NetworkUnitPacketPool::setPoolLow"); r != 0) return r;
  mSequence = end;
  return 1;
}

// Neither checks nor moves the sequence, so repeated bodies are appended again.
s32 NetworkUnitPacketPool::setPoolAll(const u8* body, u32 g) {
  if (const s32 r = append(body, g, "NetworkUnitPacketPool::setPoolAll"); r != 0) return r;
  return 1;
}
