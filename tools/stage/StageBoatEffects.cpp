// The boat's effect lists, at the paths its effect keys name.
#include "tools/stage/StageBoatEffects.h"

#include <algorithm>

#include "core/ZeString.h"
#include "game/object/cVehicle.h"
#include "game/object/uOmBoatAir.h"
#include "game/view/effect/sNoxEffect.h"
#include "tools/stage/StageViewEffects.h"

namespace stagetool {

// Collects the two splashes and each drive state's wake, where a negative entry means that the
// state has none.
std::vector<u32> boatEffectNumbers() {
  std::vector<u32> numbers = {uOmBoatAir::kEffectSplash, uOmBoatAir::kEffectCrashSplash};
  for (s32 state = cVehicle::kStateIdle; state <= cVehicle::kStateReverse; ++state)
    if (const s32 n = uOmBoatAir::wakeEntryOf(state); n >= 0) numbers.push_back(u32(n));
  std::sort(numbers.begin(), numbers.end());
  // Unique drops only neighbouring repeats, hence the sort before it: 5, 3, 5 becomes 3, 5, 5 and
  // then 3, 5.
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

// The text is copied into the returned string before the local path object goes away.
std::string boatEffectPath(u32 n) {
  ZeString path;
  sNoxEffect::makeEffectPath(path, uOmBoatAir::effectKeyOf(n));
  return path.getText();
}

bool writeBoatEffectFiles(const std::string& root) {
  std::vector<std::string> paths;
  for (const u32 n : boatEffectNumbers()) paths.push_back(boatEffectPath(n));
  // Writing from the same number list keeps files and numbers in step.
  return writeBareEffectLists(root, paths);
}

}  // namespace stagetool
