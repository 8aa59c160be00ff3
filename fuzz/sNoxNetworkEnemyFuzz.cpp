// Fuzz target: the enemy channel (6): sync records, hand-overs, hits and weapon
// use of the peer's enemies. The messages go in through the whole receive path,
// each set to that channel; the seeds are the receive seeds on it
// (fuzz/FuzzCoopReceive.h).
#include "fuzz/FuzzCoopReceive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameWorld::get();
  fuzz::writeSeedsOnce([] { return fuzzcoop::channelSeeds(cNetRecord::kChannelEnemy); });
  return fuzzcoop::receiveInput(data, size, cNetRecord::kChannelEnemy);
}
