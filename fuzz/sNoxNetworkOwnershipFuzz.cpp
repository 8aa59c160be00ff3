// Fuzz target: the ownership channel (4): owner changes, claim answers and hit
// reports. The messages go in through the whole receive path, each set to that
// channel; the seeds are the receive seeds on it (fuzz/FuzzCoopReceive.h).
#include "fuzz/FuzzCoopReceive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameWorld::get();
  fuzz::writeSeedsOnce([] { return fuzzcoop::channelSeeds(cNetRecord::kChannelWork); });
  return fuzzcoop::receiveInput(data, size, cNetRecord::kChannelWork);
}
