// A test world's frame limit that frames spent waiting on the loader thread
// do not use up: how many of those pass depends on the machine's load alone,
// and a loaded machine outran every fixed count. Past kUncountedMax such
// frames they count again, so a loader that never ends fails the test instead
// of hanging it.
#pragma once

#include "game/flow/system/sLoadMan.h"

namespace loaderwait {

inline constexpr u32 kUncountedMax = 10000000;

class LoaderWait {
public:
  // After a frame: true when the loader was still busy, so the frame does not
  // count towards the limit.
  bool uncounted(bool busy) { return busy && ++mWaits < kUncountedMax; }
  bool uncounted() { return uncounted(sLoadMan::get()->isLoading()); }

private:
  u32 mWaits = 0;
};

}  // namespace loaderwait
