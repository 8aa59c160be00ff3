// Fuzz target: stage scenario lists ("sce"); an accepted list answers every
// record's parameter block, argument and shape test, becomes triggers that
// are updated a few frames (with no other system about), saves, and loads
// again with as many records.
#include <vector>

#include "core/io/ZeMemoryStreamBytes.h"
#include "fuzz/FuzzResource.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/resource/rScenario.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/script/scenario/cScenario.h"
#include "tools/stage/StageScenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeSeedsOnce([] { return fuzz::Seeds{{"courtyard.sce", stagetool::courtyardScenarioList()}}; });
  rScenario list;
  if (!fuzz::loadInput(list, data, size)) return 0;
  // Wraps: the values are the file's own.
  u32 sum = 0;
  for (u32 n = 0; n < list.getRecordNum(); ++n) {
    const cScenarioData* record = list.getData(n);
    if (!record) continue;
    if (record->mpParam)
      sum += record->mpParam->mTaskType + record->mpParam->mHitMemIndex + record->mpParam->mActBtnScePrio;
    if (record->mpArg) sum += record->mpArg->mStep;
    if (record->mpShape) sum += record->mpShape->isInside(ZeVector3(1, 2, 3)) ? 1u : 0u;
  }
  (void)sum;
  {
    sScenario scenario;
    for (u32 n = 0; n < list.getRecordNum(); ++n)
      if (cScenario* trigger = scenario.createTriggerFromRecord(list.getData(n))) {
        if (trigger->getAreaHit()) trigger->getAreaHit()->mResult = 0x11;
      }
    for (int frame = 0; frame < 3; ++frame) scenario.move();
  }
  if (list.getRecord(list.getRecordNum()) != nullptr) __builtin_trap();
  ZeMemoryStream written;
  if (!list.save(&written)) __builtin_trap();
  std::vector<u8> bytes = writtenBytes(written);
  ZeMemoryStream again(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rScenario copy;
  if (!copy.load(&again) || copy.getRecordNum() != list.getRecordNum()) __builtin_trap();
  return 0;
}
