// Fuzz target: a secure datagram as a peer sends it, read by the secure
// link's checked parse; what it reads is laid out again and reads the same.
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzNetwork.h"
#include "network/transport/NetworkPeer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > NetworkMultipleUdpLive::kDatagramMax) return 0;
  NetworkPeerLive::Parsed parsed;
  if (!NetworkPeerLive::parse(data, u32(size), &parsed)) return 0;
  if (parsed.mpFirst + parsed.mFirstSize > data + size) __builtin_trap();
  if (parsed.mpSecond + parsed.mSecondSize > data + size) __builtin_trap();
  if (parsed.mFirstSize > NetworkPeerLive::kFirstMax) return 0;
  u8 again[NetworkMultipleUdpLive::kDatagramMax];
  const u32 n = NetworkPeerLive::layOut(parsed.mpFirst, parsed.mFirstSize, parsed.mpSecond, parsed.mSecondSize,
                                        parsed.mType, again);
  NetworkPeerLive::Parsed second;
  if (!NetworkPeerLive::parse(again, n, &second) || second.mFirstSize != parsed.mFirstSize ||
      std::memcmp(second.mpFirst, parsed.mpFirst, parsed.mFirstSize) != 0)
    __builtin_trap();
  return 0;
}
