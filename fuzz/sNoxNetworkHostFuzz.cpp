// Fuzz target: the host-request channel (3): this machine the host when byte 0
// leaves the peer a guest. The messages go in through the whole receive path,
// each set to that channel; the seeds are the receive seeds on it
// (fuzz/FuzzCoopReceive.h).
#include "fuzz/FuzzCoopReceive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameWorld::get();
  fuzz::writeSeedsOnce([] { return fuzzcoop::channelSeeds(cNetRecord::kChannelUnitId); });
  return fuzzcoop::receiveInput(data, size, cNetRecord::kChannelUnitId);
}
