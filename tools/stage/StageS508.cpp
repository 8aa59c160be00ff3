// Stage 508's pieces: their motions, zones and points, and the stage effects
// they show.
#include "tools/stage/StageS508.h"

#include <filesystem>
#include <optional>

#include "core/ZeString.h"
#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "effect/particle/rEffectList.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rPos.h"
#include "game/object/s508/uOm095a_Jump.h"
#include "game/object/s508/uOm095b_Cliff.h"
#include "game/object/s508/uOm095d_Stampede.h"
#include "game/object/s508/uOm095e_Kick.h"
#include "game/object/s508/uOmS508_Break.h"
#include "game/view/effect/sNoxEffect.h"
#include "resource/rMotionList.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/effect/DemoLists.h"
#include "tools/formats/MotionWriter.h"
#include "tools/gameformats/StageFormatWriters.h"
#include "tools/model/HeldModels.h"
#include "tools/model/HumanoidMotions.h"
#include "tools/model/MotionBuilder.h"
#include "tools/model/PlayerSetBuilder.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageRuinTrap.h"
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

std::vector<u8> s508KickMotionList() {
  constexpr f32 kQuarter = 1.5707964f, kRock = 0.12f;
  const u8 pivot = heldModels::kLaserBlockPivotFirst;
  const auto clip = [&](u32 frames, std::vector<motionBuild::KeyPose> poses) {
    motionBuild::Clip c;
    c.frames = frames;
    c.loop = false;
    c.hipsJoint = 255;
    c.poses = std::move(poses);
    return motionBuild::build(c);
  };
  const f32 last = f32(kS508KickFrames - 1);
  const motionWriter::Motion stand = clip(2, {{0, {{pivot, 0, 0, 0}}}});
  const motionWriter::Motion topple = clip(kS508KickFrames, {{0, {{pivot, 0, 0, 0}}}, {last, {{pivot, kQuarter, 0, 0}}}});
  const motionWriter::Motion rock =
      clip(12, {{0, {{pivot, 0, 0, 0}}}, {4, {{pivot, kRock, 0, 0}}}, {11, {{pivot, 0, 0, 0}}}});
  return motionWriter::buildLmt({stand, topple, stand, rock, topple});
}

namespace {

// A zone file of one box from (x0, z0) to (x1, z1), 200 high.
std::vector<u8> boxZoneFile(const char* name, f32 x0, f32 z0, f32 x1, f32 z1) {
  rAreaHitShape set;
  auto* zone = static_cast<AHShapeBoxRotate*>(AreaHitShape::createByType(AreaHitShape::kBoxRotate));
  zone->Name = name;
  zone->setCorner(ZeVector3(x0, 0, z0), 0);
  zone->setCorner(ZeVector3(x1, 0, z0), 1);
  zone->setCorner(ZeVector3(x1, 0, z1), 2);
  zone->setCorner(ZeVector3(x0, 0, z1), 3);
  zone->mHeight = 200.0f;
  set.addShape(zone);
  ZeMemoryStream stream;
  if (!set.save(&stream)) return {};
  return writtenBytes(stream);
}

}  // namespace

std::vector<u8> s508KickZoneFile() {
  const f32 x = kS508KickX, z = kS508KickZ - heldModels::kLaserBlockHalf;
  return boxZoneFile("kick", x - 150, z, x + 150, z - 250);
}

std::vector<u8> s508CliffZoneFile() {
  const f32 x = kS508CliffX, z = kS508CliffZ, h = heldModels::kTrapFloorHalf;
  return boxZoneFile("cliff", x - h, z + h, x + h, z - h);
}

std::vector<u8> s508CliffPointsFile() {
  constexpr f32 kSouth = 3.1415927f;
  const f32 x = kS508CliffX, z = kS508CliffZ - kS508CliffEdge;
  return gameformats::positions({{ZeVector3(x, 0, z), ZeVector3(0, kSouth, 0)},
                                 {ZeVector3(x, 0, z - 30.0f), ZeVector3(0, 0, 0)}});
}

std::vector<u8> s508JumpZoneFile() {
  const f32 x = kS508JumpX + heldModels::kLaserBlockHalf, z = kS508JumpZ;
  return boxZoneFile("jump", x, z + 100, x + 200, z - 100);
}

std::vector<u8> s508JumpPointsFile() {
  constexpr f32 kWest = -1.5707964f;
  const f32 x = kS508JumpX + heldModels::kLaserBlockHalf + 60.0f, z = kS508JumpZ;
  return gameformats::positions({{ZeVector3(x, 0, z), ZeVector3(0, kWest, 0)},
                                 {ZeVector3(x + 150.0f, 0, z), ZeVector3(0, -kWest, 0)}});
}

std::vector<u8> s508TrampledPlayerMotionList() {
  const motionWriter::Motion down = motionBuild::build(humanoidMotions::action(humanoidMotions::kDown, kS508TrampledFrames));
  std::vector<std::optional<motionWriter::Motion>> list(0x15);
  list[uOm095d_Stampede::kPlTrampled & 0xFF] = down;
  list[uOm095d_Stampede::kPlTrampledBody1 & 0xFF] = down;
  return motionWriter::buildLmt(list);
}

std::vector<u8> s508JumpPlayerMotionList() {
  const motionWriter::Motion stand = playerBuild::footStand();
  std::vector<std::optional<motionWriter::Motion>> list(0x17);
  for (u32 n : {0x02u, 0x16u}) list[n] = stand;
  return motionWriter::buildLmt(list);
}

std::vector<u8> s508KickPointsFile() {
  const ZeVector3 before(kS508KickX, 0.0f, kS508KickZ - kS508KickStandOff), facing(0, 0, 0);
  return gameformats::positions({{before, facing}, {before, facing}});
}

std::vector<u8> s508KickPlayerMotionList() {
  // Indices as the sequences name them: 0, 1 the push, 2-5 the punches, 6
  // the finish, 7 the failure, 8 the upper.
  const std::vector<std::optional<motionWriter::Motion>> blows = playerBuild::actionMotionList();
  const motionWriter::Motion stand = playerBuild::footStand();
  const auto blow = [&](u32 n) { return n < blows.size() && blows[n] ? *blows[n] : stand; };
  return motionWriter::buildLmt(
      {stand, stand, blow(0x0a), blow(0x0b), blow(0x0c), blow(0x0d), blow(0x0e), stand, blow(0x0f)});
}

std::vector<u8> s508StageMotionList() {
  std::vector<std::optional<motionWriter::Motion>> motions = stageMotions();
  const u32 swing = uOm095c_Break::kStageUnitMotion & 0xFF;
  if (motions.size() <= swing) motions.resize(swing + 1);
  // Both leaves open away from the breakable, as the co-op gate's own
  // opening from side 1 turns them.
  constexpr f32 kOpen = 1.4f;
  const auto pose = [](f32 frame, f32 left) {
    return motionBuild::KeyPose{frame, {{heldModels::kCoopGateLeftJoint, 0, left, 0},
                                        {heldModels::kCoopGateRightJoint, 0, -left, 0}}};
  };
  motionBuild::Clip open;
  open.frames = kS508GateSwingFrames;
  open.loop = false;
  open.poses = {pose(0.0f, 0.0f), pose(f32(kS508GateSwingFrames - 1), kOpen)};
  motions[swing] = motionBuild::build(open);
  return motionWriter::buildLmt(motions);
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
  const UnitFileBuilders barrierFiles{
      [](u32 listNo) { return listNo == 0 ? s508BreakMotionList() : s508TrampledPlayerMotionList(); }, {}};
  if (!writeUnitFiles(root, &uOm095d_Stampede::DTI, &block) || !writeRowFiles(root, barrier, barrierFiles))
    return false;
  if (!writeResourceFile(root, rAreaHitShape::DTI, unitRowPath(barrier, rAreaHitShape::DTI), s508StampedeZoneFile()))
    return false;
  // The kick: its block off its place, its motions, the player's, its zone
  // and its points.
  uOm095e_Kick kick;
  const modelWriter::Model kickBlock = heldModels::laserBlock(kS508KickX, kS508KickZ);
  if (!writeUnitFiles(root, &uOm095e_Kick::DTI, &kickBlock) ||
      !writeResourceFile(root, rMotionList::DTI, unitRowPath(kick, rMotionList::DTI, 0), s508KickMotionList()) ||
      !writeResourceFile(root, rMotionList::DTI, unitRowPath(kick, rMotionList::DTI, 1), s508KickPlayerMotionList()) ||
      !writeResourceFile(root, rAreaHitShape::DTI, unitRowPath(kick, rAreaHitShape::DTI), s508KickZoneFile()) ||
      !writeResourceFile(root, rPos::DTI, unitRowPath(kick, rPos::DTI), s508KickPointsFile()))
    return false;
  // The cliff: the ruin trap's floor and its collapse, its players'
  // motions (0xF02's event bit 1 is the hang's), its zone and points.
  uOm095b_Cliff cliff;
  const modelWriter::Model ground = heldModels::trapFloor();
  if (!writeUnitFiles(root, &uOm095b_Cliff::DTI, &ground) ||
      !writeResourceFile(root, rMotionList::DTI, unitRowPath(cliff, rMotionList::DTI, 0), ruinTrapMotionList()) ||
      !writeResourceFile(root, rMotionList::DTI, unitRowPath(cliff, rMotionList::DTI, 1), ruinTrapPlayerMotionList()) ||
      !writeResourceFile(root, rAreaHitShape::DTI, unitRowPath(cliff, rAreaHitShape::DTI), s508CliffZoneFile()) ||
      !writeResourceFile(root, rPos::DTI, unitRowPath(cliff, rPos::DTI), s508CliffPointsFile()))
    return false;
  // The jump's ledge: the block and its break.
  uOm095a_Jump jump;
  if (!writeUnitFiles(root, &uOm095a_Jump::DTI, &block) ||
      !writeResourceFile(root, rMotionList::DTI, unitRowPath(jump, rMotionList::DTI, 0), s508BreakMotionList()) ||
      !writeResourceFile(root, rMotionList::DTI, unitRowPath(jump, rMotionList::DTI, 1), s508JumpPlayerMotionList()) ||
      !writeResourceFile(root, rAreaHitShape::DTI, unitRowPath(jump, rAreaHitShape::DTI), s508JumpZoneFile()) ||
      !writeResourceFile(root, rPos::DTI, unitRowPath(jump, rPos::DTI), s508JumpPointsFile()))
    return false;
  // The crumbling of the jump's ledge (0) and of the cliff's edge (1), the
  // rubble of the break and of the barrier's fall, the burst of the kick's
  // finish and the dust of the stage unit the break sets moving (the dust
  // sprite is the laser corner's).
  for (u32 number : {0u, 1u, 2u, 3u, u32(uOm095e_Kick::kFinishEffect), u32(uOm095c_Break::kStageUnitEffect)}) {
    const std::string file = resourceFile(root, rEffectList::DTI, s508EffectPath(number).c_str());
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    if (error || !ArcWriter::writeFile(file, effectkit::burstList(effectkit::laserDust()))) return false;
  }
  return true;
}

}  // namespace stagetool
