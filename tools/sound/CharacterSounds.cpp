// The generated characters' sound tables.
#include "tools/sound/CharacterSounds.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "game/flow/script/resource/rSoundMotionSe.h"
#include "resource/sResource.h"
#include "sound/rSoundRequest.h"
#include "tools/gameformats/GameFormatWriters.h"
#include "tools/sound/DemoSounds.h"

namespace characterSounds {

std::vector<u8> attributeFile() {
  // The records' request reference is a property of the resource type, which
  // exists once a resource manager has been made; a tool makes none.
  sResource::registerResourcePropertyType();
  auto* kit = new rSoundRequest;
  kit->setPath(demoSounds::kKitSet);
  rSoundAttributeSe table;
  const u32 steps[kFloorNum] = {demoSounds::kStepPaving, demoSounds::kStepWood, demoSounds::kStepMetal};
  for (u32 step : steps) {
    auto* record = new rSoundAttributeSe::cSoundAttributeSeData;
    // Every column the same: both feet's records read column 0, and a
    // motion naming another column still steps on this floor.
    for (u32& column : record->SeReqID) column = step;
    record->setReqResource(kit);
    table.addData(record);
  }
  kit->release();
  return gameformats::document(table, rSoundAttributeSe::kTag);
}

std::vector<u8> motionFile(s32 leftJoint, s32 rightJoint) {
  rSoundMotionSe table;
  const struct {
    s16 mEvent;
    s32 mJoint;
  } feet[] = {{kLeftFootEvent, leftJoint}, {kRightFootEvent, rightJoint}};
  for (const auto& foot : feet) {
    auto* record = new rSoundMotionSe::cSoundMotionSeData;
    record->UniqueID = foot.mEvent;
    record->SeReqID = 0;
    record->SeJointID = foot.mJoint;
    record->Attribute = 0x2;  // the floor's row of the attribute table
    record->UpOfsetY = kProbeUp;
    record->DownOfsetY = kProbeDown;
    table.addData(record);
  }
  return gameformats::document(table, rSoundMotionSe::kTag);
}

std::vector<u8> fileOf(const ZeDTI* type) {
  if (type == &rSoundAttributeSe::DTI) return attributeFile();
  if (type == &rSoundMotionSe::DTI) return motionFile();
  return {};
}

std::vector<u8> enemyFile(const EnemyTable& table) {
  return std::strcmp(table.mpExtension, "mse") == 0 ? motionFile(table.mJoint[0], table.mJoint[1]) : attributeFile();
}

bool writeEnemyFiles(const std::string& root) {
  for (const EnemyTable& table : kEnemyTables) {
    std::string path = table.mpPath;
    for (char& c : path)
      if (c == '\\') c = '/';
    const std::filesystem::path file = std::filesystem::path(root) / "nativePC" / (path + "." + table.mpExtension);
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    const std::vector<u8> bytes = enemyFile(table);
    std::FILE* out = error ? nullptr : std::fopen(file.c_str(), "wb");
    const bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (!out || std::fclose(out) != 0 || !written) return false;
  }
  return true;
}

}  // namespace characterSounds
