// Fuzz target: datagrams arriving at the secure layer's carrier from another
// instance, before or after the two are associated. The first byte: bit 0
// associate first, bit 1 send them as broadcasts; then datagrams of a u16
// (big-endian) size and that many bytes. Nothing reaches the secure socket
// (only a well-formed envelope of our title version reaches the plain one),
// and the association stays up.
#include <cstdint>

#include "fuzz/FuzzNetwork.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 16 * 1400) return 0;
  fuzznet::SecurePair pair;
  const u8 mode = data[0];
  const u32 handle = (mode & 1) ? pair.associate() : 0;
  const bool wasConnected = handle && pair.mpLayer[1]->getConnectStatus(handle) == net::kStatusConnected;
  for (size_t at = 1; at + 2 <= size;) {
    const u32 n = u32(data[at] << 8 | data[at + 1]);
    at += 2;
    if (n > size - at) break;
    pair.inject(data + at, n, mode & 2);
    at += n;
  }
  for (int i = 0; i < 3; ++i) pair.step();
  net::Layer& l = *pair.mpLayer[0];
  u8 got[net::kMaxDatagram];
  u32 from = 0;
  u16 port = 0;
  // Nothing made up can be opened, and envelopes are plain: the secure
  // socket hears nothing.
  if (l.receiveFrom(pair.mSecure[0], got, sizeof got, &from, &port) >= 0) __builtin_trap();
  while (l.receiveFrom(pair.mPlain[0], got, sizeof got, &from, &port) >= 0) {
  }
  if (wasConnected && pair.mpLayer[1]->getConnectStatus(handle) != net::kStatusConnected) __builtin_trap();
  return 0;
}
