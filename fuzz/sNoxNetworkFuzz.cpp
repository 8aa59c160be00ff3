// Fuzz target: the co-op receive path whole, every channel's messages as
// the peer sends them (fuzz/FuzzCoopReceive.h).
#include "fuzz/FuzzCoopReceive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameWorld::get();
  fuzz::writeSeedsOnce(fuzzcoop::receiveSeeds);
  return fuzzcoop::receiveInput(data, size, 0);
}
