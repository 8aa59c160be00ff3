// The generated characters' sound tables.
#include "tools/sound/CharacterSounds.h"

#include "game/flow/script/resource/rSoundMotionSe.h"
#include "tools/gameformats/GameFormatWriters.h"
#include "tools/sound/DemoSounds.h"

namespace characterSounds {

std::vector<u8> attributeFile() {
  rSoundAttributeSe table;
  auto* record = new rSoundAttributeSe::cSoundAttributeSeData;
  for (u32 kind = 0; kind < rSoundAttributeSe::kKindNum; ++kind) record->SeReqID[kind] = demoSounds::kStepPaving;
  record->SeReqID[kFloorWood] = demoSounds::kStepWood;
  record->SeReqID[kFloorMetal] = demoSounds::kStepMetal;
  table.addData(record);
  return gameformats::document(table, rSoundAttributeSe::kTag);
}

std::vector<u8> motionFile() {
  return gameformats::motionSe({{kLeftFootEvent, demoSounds::kStepPaving, kLeftAnkle},
                                {kRightFootEvent, demoSounds::kStepPaving, kRightAnkle}});
}

std::vector<u8> fileOf(const ZeDTI* type) {
  if (type == &rSoundAttributeSe::DTI) return attributeFile();
  if (type == &rSoundMotionSe::DTI) return motionFile();
  return {};
}

}  // namespace characterSounds
