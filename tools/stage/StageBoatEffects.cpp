// The boat's effect lists, at the paths its effect keys name.
#include "tools/stage/StageBoatEffects.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/ZeString.h"
#include "effect/rEffectList.h"
#include "game/object/cVehicle.h"
#include "game/object/uOmBoatAir.h"
#include "game/view/effect/sNoxEffect.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/stage/StageViewEffects.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

std::vector<u32> boatEffectNumbers() {
  std::vector<u32> numbers = {uOmBoatAir::kEffectSplash, uOmBoatAir::kEffectCrashSplash};
  for (s32 state = cVehicle::kStateIdle; state <= cVehicle::kStateReverse; ++state)
    if (const s32 n = uOmBoatAir::wakeEntryOf(state); n >= 0) numbers.push_back(u32(n));
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

std::string boatEffectPath(u32 n) {
  ZeString path;
  sNoxEffect::makeEffectPath(path, uOmBoatAir::effectKeyOf(n));
  return path.getText();
}

bool writeBoatEffectFiles(const std::string& root) {
  for (const u32 n : boatEffectNumbers()) {
    const std::string path = boatEffectPath(n);
    const std::string file = resourceFile(root, rEffectList::DTI, path.c_str());
    std::error_code error;
    if (file.empty()) return false;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    if (error || !ArcWriter::writeFile(file, viewEffectList())) return false;
  }
  return true;
}

}  // namespace stagetool
