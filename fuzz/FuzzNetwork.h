// Shared parts of the network fuzz targets: a library object whose clock the
// target moves, and the packet writer the seeds come from.
#pragma once

#include <cstring>
#include <vector>

#include "network/core/sNetworkLibrary.h"
#include "network/transport/NetworkUnitPacket.h"

namespace fuzznet {

struct Library final : sNetworkLibrary {
  f32 mTime = 100.0f;
  s32 start(s32) override { return 1; }
  f32 getUptime() const override { return mTime; }
  u64 getCurrentTime() const override { return 0; }
  net::Layer* getLayer() const override { return nullptr; }
};

// A sealed packet with the given header fields around `body`.
inline std::vector<u8> packet(const u8* body, u32 size, u16 top, u16 low, u32 source, u32 destination, u8 flags) {
  std::vector<u8> p(netunit::kHeaderBytes + size);
  netunit::Header h;
  h.mBodyLength = u16(size);
  h.mSqnTop = top;
  h.mSqnLow = low;
  h.mSource = source;
  h.mDestination = destination;
  h.mFlags = flags;
  netunit::writeHeader(p.data(), h);
  if (size) std::memcpy(p.data() + netunit::kHeaderBytes, body, size);
  netunit::seal(p.data());
  return p;
}

}  // namespace fuzznet
