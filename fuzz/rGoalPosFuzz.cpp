// Fuzz target: goal lists ("glp"); an accepted list answers every record,
// saves, and loads again with as many records.
#include "core/io/ZeMemoryStreamBytes.h"
#include <vector>

#include "fuzz/FuzzResource.h"
#include "game/flow/script/resource/rGoalPos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rGoalPos list;
  if (!fuzz::loadInput(list, data, size)) return 0;
  u32 active = 0;
  for (u32 n = 0; n < list.getGoalNum(); ++n)
    if (const cGoalPos* goal = list.getGoal(n)) active += goal->isActive(goal->mSceNoFrom);
  (void)active;
  if (list.getGoal(list.getGoalNum()) != nullptr) __builtin_trap();
  ZeMemoryStream written;
  if (!list.save(&written)) __builtin_trap();
  std::vector<u8> bytes = writtenBytes(written);
  ZeMemoryStream again(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rGoalPos copy;
  if (!copy.load(&again) || copy.getGoalNum() != list.getGoalNum()) __builtin_trap();
  return 0;
}
