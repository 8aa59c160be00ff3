// Fuzz target: the object-model channel (7): the peer's physics object and
// boat. The messages go in through the whole receive path, each set to that
// channel; the seeds are the receive seeds on it (fuzz/FuzzCoopReceive.h).
#include "fuzz/FuzzCoopReceive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameWorld::get();
  fuzz::writeSeedsOnce([] { return fuzzcoop::channelSeeds(cNetRecord::kChannelObject); });
  return fuzzcoop::receiveInput(data, size, cNetRecord::kChannelObject);
}
