// Fuzz target: stage music maps ("bgm"); an accepted map answers lookups that
// agree with the plain table scan.
#include "fuzz/FuzzResource.h"
#include "game/flow/script/resource/rNoxBgmMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rNoxBgmMap map;
  if (!fuzz::loadInput(map, data, size)) return 0;
  for (s32 scenario : {-3, -1, 0, 1, 10, 20, 100, 0x7FFFFFFF})
    for (bool battle : {false, true}) {
      // Starting at -2 lets an entry with sce_no -1 win but none lower, so scenario -3 must find
      // nothing.
      s32 best = -2;
      const rNoxBgmMap::BGM_ENTRY* expected = nullptr;
      for (u32 n = 0; n < map.getEntryNum(); ++n) {
        const rNoxBgmMap::BGM_ENTRY* e = map.getEntry(n);
        // A once entry counts only for its exact scenario; others also serve later ones.
        if (!e || e->battle != battle || (e->once && e->sce_no != scenario)) continue;
        // The strict comparison keeps the first of equal entries: with sce_no 0, 10, 10 and
        // scenario 20, the second entry wins.
        if (best < e->sce_no && e->sce_no <= scenario) best = e->sce_no, expected = e;
      }
      rNoxBgmMap::Result result;
      const bool found = map.findEntry(scenario, battle, &result);
      if (found != (expected != nullptr) || (found && result.mReqNo != expected->req_no)) __builtin_trap();
    }
  return 0;
}
