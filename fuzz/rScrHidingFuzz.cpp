// Fuzz target: stage screen-hiding lists ("smh"); an accepted list answers
// every area's shape test and list number and every hide list's entries,
// saves, and loads again with as many areas and lists.
#include "fuzz/FuzzDocument.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/resource/rScrHiding.h"
#include "tools/stage/StageScenario.h"

namespace {
void touchScrHidingLists(const rScrHiding& hiding) {
  for (u32 n = 0; n <= hiding.getAreaNum(); ++n)
    if (const ScrHideArea* area = hiding.getArea(n)) {
      if (const AreaHitShape* shape = area->getArea()) (void)shape->isInside(ZeVector3(1, 2, 3));
      (void)hiding.getList(u32(area->HideListNo));
    }
  for (u32 n = 0; n <= hiding.getListNum(); ++n)
    if (const ScrHideList* list = hiding.getList(n))
      for (u32 e = 0; e <= list->getHideNum(); ++e)
        if (const ScrHideNo* entry = list->getEntry(e)) (void)entry->mName.getText();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeSeedsOnce([] { return fuzz::Seeds{{"courtyard.smh", stagetool::courtyardScreenHiding()}}; });
  fuzz::documentRoundTrip<rScrHiding>(data, size, false, [](rScrHiding& a, rScrHiding& b) {
    if (a.getAreaNum() != b.getAreaNum() || a.getListNum() != b.getListNum()) __builtin_trap();
    touchScrHidingLists(a);
  });
  return 0;
}
