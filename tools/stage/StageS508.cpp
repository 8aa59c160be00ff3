// Stage 508's breakable: its motions and the stage effects it shows.
#include "tools/stage/StageS508.h"

#include <filesystem>
#include <optional>

#include "core/ZeString.h"
#include "effect/particle/rEffectList.h"
#include "game/object/s508/uOmS508_Break.h"
#include "game/view/effect/sNoxEffect.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/effect/DemoLists.h"
#include "tools/formats/MotionWriter.h"
#include "tools/model/HeldModels.h"
#include "tools/model/MotionBuilder.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

std::vector<u8> s508BreakMotionList() {
  constexpr f32 kQuarter = 1.5707964f;
  const u8 pivot = heldModels::kLaserBlockPivotFirst;
  motionBuild::Clip stand;
  stand.frames = 2;
  stand.loop = false;
  stand.hipsJoint = 255;
  stand.poses = {{0, {{pivot, 0, 0, 0}}}};
  motionBuild::Clip fall;
  fall.frames = kS508BreakFrames;
  fall.loop = false;
  fall.hipsJoint = 255;
  fall.poses = {{0, {{pivot, 0, 0, 0}}}, {f32(kS508BreakFrames - 1), {{pivot, kQuarter, 0, 0}}}};
  return motionWriter::buildLmt({motionBuild::build(stand), motionBuild::build(fall)});
}

std::string s508EffectPath(u32 number) {
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindStage;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = uOmS508_Break::kEffectGroup;
  key.mWord[sNoxEffect::EffectKey::kNo] = number;
  ZeString path;
  sNoxEffect::makeEffectPath(path, key);
  return path.getText();
}

bool writeS508Files(const std::string& root) {
  for (const SetPieceRow& row : kS508Rows)
    if (!writeEmptyArchive(root, row.mRow.mClass)) return false;
  const modelWriter::Model block = heldModels::laserBlock();
  uOm095c_Break unit;
  const UnitFileBuilders files{[](u32) { return s508BreakMotionList(); }, {}};
  if (!writeUnitFiles(root, &uOm095c_Break::DTI, &block) || !writeRowFiles(root, unit, files)) return false;
  // The rubble of the break and the dust of the stage unit it sets moving
  // (the dust sprite is the laser corner's).
  for (u32 number : {2u, u32(uOm095c_Break::kStageUnitEffect)}) {
    const std::string file = resourceFile(root, rEffectList::DTI, s508EffectPath(number).c_str());
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    if (error || !ArcWriter::writeFile(file, effectkit::burstList(effectkit::laserDust()))) return false;
  }
  return true;
}

}  // namespace stagetool
