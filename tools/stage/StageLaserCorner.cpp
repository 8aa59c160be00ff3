// Stage 100's laser corner: the players' motions at the mirror, its grab
// zone, the pieces' models and the stage effects they show.
#include "tools/stage/StageLaserCorner.h"

#include <filesystem>
#include <optional>

#include "core/ZeString.h"
#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "effect/particle/rEffectList.h"
#include "effect/resource/rEffectAnim.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/object/laser/cLaser.h"
#include "game/object/laser/uOm092e_LaserBlock.h"
#include "game/object/laser/uOmLaserIllume.h"
#include "game/object/laser/uOmLaserMirror.h"
#include "game/object/laser/uOmLaserSub.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rTexture.h"
#include "resource/rMotionList.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/art/EffectSprites.h"
#include "tools/effect/DemoLists.h"
#include "tools/formats/MotionWriter.h"
#include "tools/model/HeldModels.h"
#include "tools/model/HumanoidMotions.h"
#include "tools/model/MotionBuilder.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

namespace {

// The idle clip's own loop setting is overwritten either way, so a motion from here plays once
// unless the caller passes true.
motionWriter::Motion standClip(u32 frames, bool loop = false) {
  motionBuild::Clip clip = humanoidMotions::idle(frames);
  clip.loop = loop;
  return motionBuild::build(clip);
}

}  // namespace

// A motion's place in this list is its number (0xf00 is the first), so reordering or inserting an
// entry changes what plays at each step of the push. Only the second, the hold, loops, since it
// lasts as long as the player stays at the mirror.
std::vector<u8> laserMirrorPlayerMotionList() {
  return motionWriter::buildLmt({standClip(20), standClip(30, true), standClip(12), standClip(kLaserPushFrames),
                                 standClip(12), standClip(20)});
}

// The falls and the kicks share one list. The falls take slots 0 to 3 by side, the gap after them
// stays empty, and the kicks start at the slot named by the low byte of kKickMotion[0].
std::vector<u8> laserBlockMotionList() {
  using Motions = std::vector<std::optional<motionWriter::Motion>>;
  constexpr f32 kQuarter = 1.5707964f;
  // Side n turns pivot 1 + n: about x for the +z and -z edges, about z for
  // the +x and -x ones, the top going the fall's way.
  const struct {
    // Indexed by side, so the order must match the pivots' order in the model. A positive quarter
    // about x carries the top from +y to +z (side 0), and a negative quarter about z carries it to
    // +x (side 2).
    f32 x, z;
  } turns[uOm092e_LaserBlock::kSideNum] = {{kQuarter, 0}, {-kQuarter, 0}, {0, -kQuarter}, {0, kQuarter}};
  Motions list;
  for (u8 side = 0; side < uOm092e_LaserBlock::kSideNum; ++side) {
    motionBuild::Clip clip;
    clip.frames = kLaserBlockFallFrames;
    clip.loop = false;
    clip.hipsJoint = 255;
    const u8 pivot = u8(heldModels::kLaserBlockPivotFirst + side);
    // Two keys, upright at frame 0 and flat at the last frame. Frames count from 0, so with 24
    // frames the second key sits at 23.
    clip.poses = {{0, {{pivot, 0, 0, 0}}}, {f32(kLaserBlockFallFrames - 1), {{pivot, turns[side].x, 0, turns[side].z}}}};
    list.push_back(motionBuild::build(clip));
  }
  // Pads with empty entries up to the first kick's slot: four falls grown to 8 leave 4 to 7
  // without a motion. This has to come after the falls and before the kicks, as the kicks are
  // simply appended.
  list.resize(uOm092e_LaserBlock::kKickMotion[0] & 0xFF);
  // Both body types get the same kick, in consecutive slots.
  for (u32 body = 0; body < 2; ++body) {
    motionBuild::Clip kick = humanoidMotions::action(humanoidMotions::kMelee, 30);
    kick.loop = false;
    // Event spans run one after another: 12 frames with no bits, then the kick bit for the
    // remaining 18. The two must add up to the clip's 30 frames.
    kick.events = {{0, kLaserKickFrames}, {uOm092e_LaserBlock::kKickEventBit, 30 - kLaserKickFrames}};
    list.push_back(motionBuild::build(kick));
  }
  return motionWriter::buildLmt(list);
}

std::vector<u8> laserBlockZoneFile() {
  rAreaHitShape set;
  // The zones follow the block once, from its place: each is the square
  // round it, told apart by the way the player faces (the kicker of side n
  // faces the way the block falls, a quarter turn either side of it).
  const f32 reach = heldModels::kLaserBlockHalf + 140.0f;
  // Shapes are added in side order, because a shape's index tells which side is kicked.
  for (s32 side = 0; side < uOm092e_LaserBlock::kSideNum; ++side) {
    auto* zone = static_cast<AHShapeBoxRotate*>(AreaHitShape::createByType(AreaHitShape::kBoxRotate));
    zone->Name = "kick";
    // The corners go round the square in order, starting at -x, +z.
    zone->setCorner(ZeVector3(-reach, 0, reach), 0);
    zone->setCorner(ZeVector3(reach, 0, reach), 1);
    zone->setCorner(ZeVector3(reach, 0, -reach), 2);
    zone->setCorner(ZeVector3(-reach, 0, -reach), 3);
    zone->mHeight = 200.0f;
    zone->AngleFlag = true;
    zone->CheckAngle = uOm092e_LaserBlock::fallYaw(side);
    zone->CheckRange = 1.5707964f;
    set.addShape(zone);
  }
  ZeMemoryStream stream;
  // A failed save gives empty bytes, which writeResourceFile turns into a false result.
  if (!set.save(&stream)) return {};
  return writtenBytes(stream);
}

std::vector<u8> laserMirrorZoneFile() {
  rAreaHitShape set;
  auto* zone = static_cast<AHShapeBoxRotate*>(AreaHitShape::createByType(AreaHitShape::kBoxRotate));
  zone->Name = "grab";
  // The near edge lies on the mirror's origin (z 0), so the box covers only the +z side. Unlike
  // the kick zones, it sets no facing angle.
  zone->setCorner(ZeVector3(-80, 0, 260), 0);
  zone->setCorner(ZeVector3(80, 0, 260), 1);
  zone->setCorner(ZeVector3(80, 0, 0), 2);
  zone->setCorner(ZeVector3(-80, 0, 0), 3);
  zone->mHeight = 200.0f;
  set.addShape(zone);
  ZeMemoryStream stream;
  if (!set.save(&stream)) return {};
  return writtenBytes(stream);
}

// Only the number varies; the kind and the stage are fixed. The path comes from sNoxEffect's own
// builder, so the files are named the way that code names them.
std::string laserEffectPath(u32 number) {
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindStage;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = cLaser::kEffectStage;
  key.mWord[sNoxEffect::EffectKey::kNo] = number;
  ZeString path;
  sNoxEffect::makeEffectPath(path, key);
  return path.getText();
}

// Stops at the first failure and returns false, leaving the files written so far in place.
bool writeLaserCornerFiles(const std::string& root) {
  // Stage 303's rows use the same five classes, so these archives serve both placements.
  for (const SetPieceRow& row : kLaserCornerRows)
    if (!writeEmptyArchive(root, row.mRow.mClass)) return false;
  const modelWriter::Model emitter = heldModels::laserEmitter();
  const modelWriter::Model mirror = heldModels::laserMirror();
  // One model is written for both target classes.
  const modelWriter::Model target = heldModels::laserTarget();
  if (!writeUnitFiles(root, &uOm0946::DTI, &emitter) || !writeUnitFiles(root, &uOm092d::DTI, &mirror) ||
      !writeUnitFiles(root, &uOm0945::DTI, &target) || !writeUnitFiles(root, &uOm0947::DTI, &target))
    return false;
  // The block's rows: its motions (the players' kicks among them) and its
  // kick zones.
  const modelWriter::Model block = heldModels::laserBlock();
  // Built only so that its resource rows can be read for the file paths.
  uOm092e_LaserBlock blockUnit;
  const UnitFileBuilders blockFiles{[](u32) { return laserBlockMotionList(); }, {}};
  if (!writeUnitFiles(root, &uOm092e_LaserBlock::DTI, &block) || !writeRowFiles(root, blockUnit, blockFiles) ||
      !writeResourceFile(root, rAreaHitShape::DTI, unitRowPath(blockUnit, rAreaHitShape::DTI), laserBlockZoneFile()))
    return false;
  // The mirror's rows: its players' lists (1 and 2, by body) and its
  // common effects; its zone.
  uOm092d mirrorUnit;
  // List 0 gets no bytes here; the other lists share the same motions for both bodies.
  const UnitFileBuilders mirrorFiles{[](u32 listNo) { return listNo == 0 ? std::vector<u8>() : laserMirrorPlayerMotionList(); }, {}};
  if (!writeRowFiles(root, mirrorUnit, mirrorFiles)) return false;
  const uWork::ResourceRow* rows = mirrorUnit.getResourceTable();
  // Every zone row with a path gets the grab zone; rows with a null path are skipped.
  for (u32 n = 0; n < mirrorUnit.getResourceCount(); ++n)
    if (rows[n].mpClass == &rAreaHitShape::DTI && rows[n].mpPath &&
        !writeResourceFile(root, rAreaHitShape::DTI, rows[n].mpPath, laserMirrorZoneFile()))
      return false;
  // The stage effects, and the sprites they draw.
  std::vector<std::pair<u32, effectkit::BurstList>> lists = {{cLaser::kEffectBeam, effectkit::laserBeam()},
                                                             {cLaser::kEffectMark, effectkit::laserMark()},
                                                             {uOmLaserMirror::kEffectGlow, effectkit::laserGlow()},
                                                             {uOmLaserMirror::kEffectTurn, effectkit::laserDust()}};
  // Each flash number needs its own list file, though the burst is the same.
  for (u32 number : kLaserFlashNumbers) lists.push_back({number, effectkit::laserFlash()});
  // One number per side, counted from the first: side 2 uses the first number plus 2, which is 21.
  for (u32 side = 0; side < uOm092e_LaserBlock::kSideNum; ++side)
    lists.push_back({uOm092e_LaserBlock::kEffectFallFirst + side, effectkit::laserDust()});
  for (const auto& [number, burst] : lists)
    if (!writeResourceFile(root, rEffectList::DTI, laserEffectPath(number).c_str(), effectkit::burstList(burst)))
      return false;
  const std::string cell = resourceFile(root, rEffectAnim::DTI, effectkit::kDemoCellAnim);
  // The texture paths are taken from the bursts themselves, so the sprites land where the lists
  // look for them.
  const struct {
    const char* mPath;
    art::EffectSprite mSprite;
  } sprites[] = {{effectkit::laserBeam().texture, art::kSpriteSpark},
                 {effectkit::laserFlash().texture, art::kSpriteFlash},
                 {effectkit::laserDust().texture, art::kSpriteDust}};
  for (const auto& sprite : sprites) {
    const std::string file = resourceFile(root, rTexture::DTI, sprite.mPath);
    // A sprite already on disk is kept, so a change to the sprite art shows only after the old
    // file is deleted. The effect lists above are written on every run.
    if (!std::filesystem::exists(file) && !writeLooseFile(file, art::effectSpriteTexture(sprite.mSprite))) return false;
  }
  // The cell animation follows the same rule as the sprites: an existing file counts as success.
  return std::filesystem::exists(cell) || writeLooseFile(cell, effectkit::cellAnim());
}

}  // namespace stagetool
