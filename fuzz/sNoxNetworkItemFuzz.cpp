// Fuzz target: the item channel (8): the peer's items' poses, states and guns.
// The messages go in through the whole receive path, each set to that channel;
// the seeds are the receive seeds on it (fuzz/FuzzCoopReceive.h).
#include "fuzz/FuzzCoopReceive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameWorld::get();
  fuzz::writeSeedsOnce([] { return fuzzcoop::channelSeeds(cNetRecord::kChannelItemEvent); });
  return fuzzcoop::receiveInput(data, size, cNetRecord::kChannelItemEvent);
}
