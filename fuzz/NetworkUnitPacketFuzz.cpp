// Fuzz target: a datagram's first part as a peer sends it, split into
// packets, opened and put into the pools of both channels, then read back.
#include <cstdint>
#include <vector>

#include "fuzz/FuzzNetwork.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > netunit::kFirstPartMax) return 0;
  fuzznet::Library library;
  std::vector<u8> part(data, data + size);
  u8 bytes[3][1024];
  NetworkUnitPacketPool top, low, all;
  top.attach(bytes[0], sizeof bytes[0], false, 0x1000);
  low.attach(bytes[1], sizeof bytes[1], false, 0x1000);
  all.attach(bytes[2], sizeof bytes[2], false, 0);
  u32 at = 0;
  while (u32 n = netunit::nextPacket(part.data() + at, u32(part.size()) - at)) {
    u8* p = part.data() + at;
    at += n;
    if (!netunit::open(p, n)) continue;
    const netunit::Header h = netunit::readHeader(p);
    const u8* body = p + netunit::kHeaderBytes;
    if (!netunit::wholeUnits(body, h.mBodyLength)) continue;
    top.setPoolTop(body, h.mBodyLength, h.mSqnTop);
    low.setPoolLow(body, h.mBodyLength, h.mSqnTop);
    all.setPoolAll(body, h.mBodyLength);
  }
  u32 total = 0;
  for (NetworkUnitPacketPool* pool : {&top, &low, &all}) {
    if (pool->getUsed() > pool->getCapacity()) __builtin_trap();
    pool->read([&](const NetworkUnitPacketPool::Unit& u) {
      total += u.mLength;
      return true;
    });
    if (pool->getUsed() != 0) __builtin_trap();
  }
  return total == 0xFFFFFFFFu;
}
