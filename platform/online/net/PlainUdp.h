// Two plain UDP sockets on 127.0.0.1: the reference the secure layer's
// datagrams are measured against in the benchmarks.
#pragma once

#include "platform/os/OsTypes.h"

namespace net {

class PlainUdpPair {
public:
  PlainUdpPair() = default;
  ~PlainUdpPair();
  PlainUdpPair(const PlainUdpPair&) = delete;
  PlainUdpPair& operator=(const PlainUdpPair&) = delete;
  bool open();
  // From the first socket to the second; bytes or -1.
  os::s32 send(const os::u8* data, os::u32 size);
  // One datagram waiting at the second socket: bytes, 0 none, -1 error.
  os::s32 receive(os::u8* buffer, os::u32 size);

private:
  int mFrom = -1, mTo = -1;
  os::u16 mToPort = 0;
};

}  // namespace net
