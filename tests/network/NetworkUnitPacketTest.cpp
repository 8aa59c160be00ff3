// Packets and pools: the checksum against a hand-checked value, sealing for
// both key parities, the split of a datagram, and the sequence rules of the
// reliable and unreliable pools across the wrap.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "network/core/NetworkBuffer.h"
#include "network/transport/NetworkUnitPacket.h"

namespace {

using namespace netunit;

// The length 9 leaves out the string's terminating zero. 0x29B1 is the published check value of
// CRC-16/CCITT-FALSE for these nine digits, so a wrong polynomial, start value or bit order shows
// up here.
TEST(NetworkUnitPacket, Crc16IsCcittFalse) {
  const char check[] = "123456789";
  EXPECT_EQ(netbytes::crc16(reinterpret_cast<const u8*>(check), 9), 0x29B1);
}

// Returns an unsealed packet: a header written from the arguments, followed by the body. Callers
// that need a valid checksum must seal it themselves, and may alter bytes before or after doing
// so. The copy is skipped for an empty body, whose data pointer may be null.
std::vector<u8> makePacket(const std::vector<u8>& body, u16 top, u16 low, u8 flags) {
  std::vector<u8> p(kHeaderBytes + body.size());
  Header h;
  h.mBodyLength = u16(body.size());
  h.mSqnTop = top;
  h.mSqnLow = low;
  h.mSource = 0x11223344;
  h.mDestination = 0x55667788;
  h.mFlags = flags;
  writeHeader(p.data(), h);
  if (!body.empty()) std::memcpy(p.data() + kHeaderBytes, body.data(), body.size());
  return p;
}

// Pins the byte layout: multi-byte fields go out high byte first, so the body length 4 becomes 00
// 04 and the top sequence 0x1234 becomes 12 34. The flags sit at byte 17, and bytes 18 to 21 stay
// zero until the packet is sealed.
TEST(NetworkUnitPacket, HeaderBytesAsWritten) {
  const std::vector<u8> p = makePacket({0, 1, 0x80, 0x42}, 0x1234, 0xABCD, 0x21);
  const u8 expect[22] = {0x01, 0x01, 0x00, 0x04, 0x12, 0x34, 0xAB, 0xCD, 0x11, 0x22, 0x33,
                         0x44, 0x55, 0x66, 0x77, 0x88, 0x05, 0x21, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(p.data(), expect, 22), 0);
}

TEST(NetworkUnitPacket, SealAndOpenForOddAndEvenKeys) {
  // One odd and one even key, because the two trailer bytes are filled differently. For 0x37 byte
  // 21 holds the complement 0xC8 and the low bit of byte 20 is clear; for 0x42 byte 20 holds the
  // complement 0xBD, whose low bit is set.
  for (u8 key : {u8(0x37), u8(0x42)}) {
    SCOPED_TRACE(int(key));
    const std::vector<u8> plain = makePacket({0, 2, 0x80, 9, 8}, 7, 9, kFlagChannel0);
    std::vector<u8> p = plain;
    sealWithKey(p.data(), key, 0xFF);
    EXPECT_EQ(p[22], u8(0 ^ key));  // first byte XOR k, then each XOR the previous plain byte
    EXPECT_EQ(p[23], u8(2 ^ 0));
    EXPECT_EQ(p[24], u8(0x80 ^ 2));
    if (key & 1) {
      EXPECT_EQ(p[20] & 1, 0);
      EXPECT_EQ(p[21], u8(~key));
    } else {
      EXPECT_EQ(p[20], u8(~key));
    }
    ASSERT_TRUE(open(p.data(), u32(p.size())));
    // Only the body from byte 22 is compared, since sealing has also changed header bytes that the
    // plain copy still holds as zero.
    EXPECT_EQ(std::memcmp(p.data() + 22, plain.data() + 22, plain.size() - 22), 0);
  }
  std::vector<u8> empty = makePacket({}, 0, 0, kFlagChannel1);
  seal(empty.data());
  EXPECT_TRUE(open(empty.data(), 22));
}

TEST(NetworkUnitPacket, BadCrcOrVersionDropsOnlyThatPacket) {
  std::vector<u8> good = makePacket({0, 1, 0x80, 1}, 0, 0, kFlagChannel0);
  std::vector<u8> badCrc = good, badVersion = makePacket({0, 1, 0x80, 2}, 0, 0, kFlagChannel0);
  // Changed before sealing, so the seal is computed over the altered packet and the version is
  // what fails. The checksum case is damaged after sealing instead.
  badVersion[1] = 0x02;
  seal(good.data());
  seal(badCrc.data());
  badCrc[19] ^= 0x10;
  seal(badVersion.data());
  std::vector<u8> datagram;
  for (auto* p : {&badCrc, &good, &badVersion, &good}) datagram.insert(datagram.end(), p->begin(), p->end());
  std::vector<bool> opened;
  u32 at = 0;
  // The offset advances by the packet size whether or not the packet opened, so a rejected packet
  // costs only itself and the loop ends when the size comes back as 0.
  while (u32 size = nextPacket(datagram.data() + at, u32(datagram.size()) - at)) {
    opened.push_back(open(datagram.data() + at, size));
    at += size;
  }
  EXPECT_EQ(opened, (std::vector<bool>{false, true, false, true}));
}

TEST(NetworkUnitPacket, SplitEndsOnShortRemainderOrOverlongPacket) {
  // Header plus three body bytes make 25: 21 bytes cannot hold a header, and 24 cut the packet one
  // byte short, so neither yields a partial packet.
  std::vector<u8> p = makePacket({0, 0, 0x80}, 0, 0, kFlagChannel0);
  EXPECT_EQ(nextPacket(p.data(), 21), 0u);
  EXPECT_EQ(nextPacket(p.data(), 25), 25u);
  EXPECT_EQ(nextPacket(p.data(), 24), 0u);
}

TEST(NetworkUnitPacket, SequenceDistanceWrapsOnlyAboveHalf) {
  // Across the wrap 0x0040 lies 0x140 after 0xFF00, although it is the smaller number.
  EXPECT_GT(distance(0x0040, 0xFF00), 0);
  EXPECT_LT(distance(0xFF00, 0x0040), 0);
  EXPECT_GT(distance(0x8000, 0x0000), 0);  // exactly half: the larger is later
  EXPECT_EQ(distance(5, 5), 0);
}

struct Pools {
  u8 sendBytes[1024], recvBytes[1024];
  NetworkUnitPacketPool send, recv;
  Pools(u16 start) {
    send.attach(sendBytes, sizeof sendBytes, true, start);
    recv.attach(recvBytes, sizeof recvBytes, false, start);
  }
};

std::vector<u8> units(std::initializer_list<u8> values) {
  std::vector<u8> body;
  // A unit is a two-byte length, the byte 0x80 and the payload, and the length counts the payload
  // alone. Each value therefore takes four bytes and moves the sequence by four.
  for (u8 v : values) body.insert(body.end(), {0, 1, 0x80, v});
  return body;
}

TEST(NetworkUnitPacketPool, SetPoolTopKeepsOnlyNewUnits) {
  Pools p(0xFFF8);  // across the wrap
  const std::vector<u8> b = units({1, 2, 3});
  // The units sit at 0xFFF8, 0xFFFC and 0x0000, so after these eight bytes the next expected
  // sequence is 0.
  EXPECT_EQ(p.recv.setPoolTop(b.data(), 8, 0xFFF8), 3);  // the first two units
  const struct {
    std::vector<u8> body;
    u16 e;
    s32 result;
    // Bytes held after the case has run. The cases share one pool and depend on their order: the
    // second brings unit 3 and moves the expected sequence to 4, so the third, at 0x0010, leaves a
    // gap and is refused.
    u32 used;
  } cases[] = {
      {units({1, 2}), 0xFFF8, 0, 8},      // an exact duplicate
      {units({2, 3}), 0xFFFC, 3, 12},     // overlaps: only unit 3 is new
      {units({9}), 0x0010, 2, 12},        // beyond a gap
  };
  for (const auto& c : cases) {
    EXPECT_EQ(p.recv.setPoolTop(c.body.data(), u32(c.body.size()), c.e), c.result);
    EXPECT_EQ(p.recv.getUsed(), c.used);
  }
  EXPECT_EQ(p.recv.getSequence(), 0x0004);
  std::vector<u8> got;
  p.recv.read([&](const NetworkUnitPacketPool::Unit& u) {
    got.push_back(u.mpPayload[0]);
    return true;
  });
  EXPECT_EQ(got, (std::vector<u8>{1, 2, 3}));
}

TEST(NetworkUnitPacketPool, SetPoolLowDropsOverlapWholeAndAcceptsAJump) {
  Pools p(100);
  const std::vector<u8> two = units({1, 2});
  EXPECT_EQ(p.recv.setPoolLow(two.data(), 8, 100), 1);
  // Bytes 100 to 107 are already held. The second unit, at 108, would be new, yet it is not
  // salvaged as setPoolTop would do.
  EXPECT_EQ(p.recv.setPoolLow(two.data(), 8, 104), 0);  // overlapping: dropped whole
  EXPECT_EQ(p.recv.getUsed(), 8u);
  EXPECT_EQ(p.recv.setPoolLow(two.data(), 8, 200), 1);  // a jump: the gap is lost
  EXPECT_EQ(p.recv.getSequence(), 208);
}

TEST(NetworkUnitPacketPool, OverflowAndGoBackN) {
  Pools p(0);
  std::vector<u8> big(1000, 0);
  big[0] = 0x03, big[1] = 0xE5;  // one unit of 997 bytes
  EXPECT_EQ(p.recv.setPoolAll(big.data(), 1000), 1);
  // After the first 1000 bytes only 24 of the pool's 1024 are free.
  EXPECT_EQ(p.recv.setPoolAll(big.data(), 1000), kErrorPoolOver);

  u8 one = 1, two = 2;
  p.send.put(true, &one, 1);
  p.send.put(true, &two, 1);
  u8 body[64];
  u16 top;
  u32 n;
  // Two units of four bytes each go out at time 1.0 with a resend interval of 0.5, so 1.2 is too
  // early and 1.6 is late enough.
  EXPECT_EQ(p.send.build(body, sizeof body, 1.0f, 0.5f, &top, &n, nullptr), 8u);
  EXPECT_EQ(p.send.build(body, sizeof body, 1.2f, 0.5f, &top, &n, nullptr), 0u);  // not due yet
  EXPECT_FALSE(p.send.ackValid(9));   // beyond what was sent
  EXPECT_TRUE(p.send.ackValid(4));
  p.send.ack(4);
  // Acknowledging sequence 4 released the first unit, so the resend starts at 4 and carries only
  // the second.
  EXPECT_EQ(p.send.build(body, sizeof body, 1.6f, 0.5f, &top, &n, nullptr), 4u);
  EXPECT_EQ(top, 4);
  EXPECT_EQ(body[3], 2);
}

TEST(NetworkBuffer, EqualsAndCopiesCheckLengths) {
  u8 a[8] = {1, 2, 3}, b[8] = {1, 2, 3};
  NetworkBuffer x, y;
  x.assign(a, 3);
  y.assign(b, 2);
  EXPECT_FALSE(x.equals(&y));
  y.assign(b, 3);
  EXPECT_TRUE(x.equals(&y));
  x.assign(a, 0);
  y.assign(b, 0);
  // Two empty buffers do not count as equal, even though their lengths match.
  EXPECT_FALSE(x.equals(&y));
  NetworkBuffer small;
  u8 c[2];
  small.attach(c, 2);
  x.assign(a, 3);
  // A source longer than the destination's capacity is refused with -1 rather than cut short.
  EXPECT_EQ(small.duplicate(&x), -1);
  EXPECT_EQ(small.deserialize(a, 3), -1);
  u8 out[2];
  EXPECT_EQ(x.serialize(out, 2), -1);
}

TEST(NetworkUniqueId, ImportLimitsAndEquality) {
  u8 value[61];
  for (u32 i = 0; i < 61; ++i) value[i] = u8(i + 1);
  NetworkUniqueId id;
  EXPECT_FALSE(id.importFrom(2, value, 61));
  // The bytes 1 to 61 are all nonzero, so this would reveal a partial copy left by the refused
  // import. Sixty bytes is the longest value accepted.
  for (u8 b : std::vector<u8>(id.bytes(), id.bytes() + 64)) EXPECT_EQ(b, 0);
  EXPECT_TRUE(id.importFrom(2, value, 60));
  NetworkUniqueId same;
  same.importFrom(2, value, 60);
  EXPECT_TRUE(id.equals(&same));
  for (u8 kind : {u8(0), u8(5)}) {
    NetworkUniqueId p, q;
    p.importFrom(kind, value, 8);
    q.importFrom(kind, value, 8);
    // Identifiers of kinds 0 and 5 never match here, even with identical bytes.
    EXPECT_FALSE(p.equals(&q));
  }
  NetworkUniqueId blank;
  EXPECT_FALSE(id.equals(&blank));
}

}  // namespace
