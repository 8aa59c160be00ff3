// Fuzz target: the session channel (1): joins, slot and member settings, the
// start and the end of co-op play. The messages go in through the whole receive
// path, each set to that channel; the seeds are the receive seeds on it
// (fuzz/FuzzCoopReceive.h).
#include "fuzz/FuzzCoopReceive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameWorld::get();
  fuzz::writeSeedsOnce([] { return fuzzcoop::channelSeeds(cNetRecord::kChannelSession); });
  return fuzzcoop::receiveInput(data, size, cNetRecord::kChannelSession);
}
