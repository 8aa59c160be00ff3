// Fuzz target: stage link-unit lists ("lku"); an accepted list answers every
// record's texts and lookups, is copied as the stage copies it and applied
// (with no managers, every target resolves to nothing), saves, and loads
// again with as many records.
#include <vector>

#include "core/io/ZeMemoryStreamBytes.h"
#include "fuzz/FuzzResource.h"
#include "game/flow/script/resource/rLinkUnit.h"
#include "game/flow/script/scenario/cLinkUnit.h"
#include "tools/stage/StageScenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeSeedsOnce([] { return fuzz::Seeds{{"courtyard.lku", stagetool::courtyardLinkList()}}; });
  rLinkUnit list;
  if (!fuzz::loadInput(list, data, size)) return 0;
  for (u32 n = 0; n < list.getRecordNum(); ++n) {
    cLinkUnit* link = list.getLinkUnit(n);
    if (!link) continue;
    if (!link->getListText() || !link->getDataText()) __builtin_trap();
    if (link->applyToUnit(nullptr) != -1 || link->findTargetIndexOfUnit(nullptr) != -1) __builtin_trap();
    for (u32 t = 0; t <= link->getTargetCount(); ++t) (void)link->getLinkedUnit(t);
    ZeObject* made = link->getDTI()->newInstance();
    cLinkUnit* copy = made ? made->castTo<cLinkUnit>() : nullptr;
    if (copy) {
      copy->clearTargets();
      copy->copyFrom(link);
      copy->applyAll();
    }
    delete made;
  }
  if (list.getLinkUnit(list.getRecordNum()) != nullptr) __builtin_trap();
  ZeMemoryStream written;
  if (!list.save(&written)) __builtin_trap();
  std::vector<u8> bytes = writtenBytes(written);
  ZeMemoryStream again(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rLinkUnit copy;
  if (!copy.load(&again) || copy.getRecordNum() != list.getRecordNum()) __builtin_trap();
  return 0;
}
