// The placed co-op objects' effect lists, at the paths their effect keys name.
#include "tools/stage/StageObjectEffects.h"

#include <algorithm>

#include "core/ZeString.h"
#include "game/object/uOmCoopDoor.h"
#include "game/object/uOmCoopSwitch.h"
#include "game/object/uOmCoopTreasure.h"
#include "game/view/effect/sNoxEffect.h"
#include "tools/stage/StageViewEffects.h"

namespace stagetool {

namespace {

// Names effect lists by filling effect keys and letting makeEffectPath turn them into paths, then
// hands the names to the shared list writer. A key comes either from a class record and a number
// or from stage 301's id and a number, and both kinds pass through objectListPath, so no path is
// spelled by hand.
std::string objectListPath(const sNoxEffect::EffectKey& key) {
  ZeString path;
  sNoxEffect::makeEffectPath(path, key);
  return path.getText();
}

}  // namespace

std::string stage301ListPath(u32 number) {
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindStage;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = uOmCoopSwitch_S301::kEffectStage;
  key.mWord[sNoxEffect::EffectKey::kNo] = number;
  return objectListPath(key);
}

std::vector<std::string> objectEffectPaths() {
  std::vector<std::string> paths;
  const ZeDTI* const records[] = {&uOm1010::DTI, &uOm08e2::DTI};
  for (const ZeDTI* record : records)
    for (u32 n = 0; n < 2; ++n) paths.push_back(objectListPath(sNoxEffect::EffectKey::fromClass(record, n)));
  paths.push_back(stage301ListPath(uOmCoopSwitch_S301::kEffectPull));
  paths.push_back(stage301ListPath(uOmCoopSwitch_S301::kEffectOpen));
  // std::unique drops only neighbouring equals, so the sort must come first. Two classes with two
  // numbers each and two switch lists give six paths at most.
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  return paths;
}

bool writeObjectEffectFiles(const std::string& root) { return writeBareEffectLists(root, objectEffectPaths()); }

}  // namespace stagetool
