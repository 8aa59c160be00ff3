// Stage 508's breakable: its motions and the stage effects it shows.
#include "tools/stage/StageS508.h"

#include <filesystem>
#include <optional>

#include "core/ZeString.h"
#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "effect/particle/rEffectList.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/object/s508/uOm095d_Stampede.h"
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

std::vector<u8> s508StampedeZoneFile() {
  rAreaHitShape set;
  auto* zone = static_cast<AHShapeBoxRotate*>(AreaHitShape::createByType(AreaHitShape::kBoxRotate));
  zone->Name = "stampede";
  const f32 x = kS508BreakX, z = kS508StampedeZ - 100.0f;
  zone->setCorner(ZeVector3(x - 200, 0, z), 0);
  zone->setCorner(ZeVector3(x + 200, 0, z), 1);
  zone->setCorner(ZeVector3(x + 200, 0, z - 400), 2);
  zone->setCorner(ZeVector3(x - 200, 0, z - 400), 3);
  zone->mHeight = 200.0f;
  set.addShape(zone);
  ZeMemoryStream stream;
  if (!set.save(&stream)) return {};
  return writtenBytes(stream);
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
  // The barrier: the same block, motions and rubble, and its danger zone.
  uOm095d_Stampede barrier;
  if (!writeUnitFiles(root, &uOm095d_Stampede::DTI, &block) || !writeRowFiles(root, barrier, files)) return false;
  const std::vector<u8> zone = s508StampedeZoneFile();
  const std::string zoneFile =
      resourceFile(root, rAreaHitShape::DTI, unitRowPath(barrier, rAreaHitShape::DTI));
  std::error_code made;
  std::filesystem::create_directories(std::filesystem::path(zoneFile).parent_path(), made);
  if (made || zone.empty() || !ArcWriter::writeFile(zoneFile, zone)) return false;
  // The rubble of the break and of the barrier's fall, and the dust of the
  // stage unit the break sets moving (the dust sprite is the laser corner's).
  for (u32 number : {2u, 3u, u32(uOm095c_Break::kStageUnitEffect)}) {
    const std::string file = resourceFile(root, rEffectList::DTI, s508EffectPath(number).c_str());
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    if (error || !ArcWriter::writeFile(file, effectkit::burstList(effectkit::laserDust()))) return false;
  }
  return true;
}

}  // namespace stagetool
