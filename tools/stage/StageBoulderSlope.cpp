// Stage 300's boulder course: the boulder's motions, effect lists and sound
// set, and the stage's start on the field by the slope's foot.
#include "tools/stage/StageBoulderSlope.h"

#include <filesystem>

#include "core/ZeString.h"
#include "effect/particle/rEffectList.h"
#include "game/flow/script/resource/rStartPos.h"
#include "game/object/uOm0026.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rTexture.h"
#include "resource/rMotionList.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/art/EffectSprites.h"
#include "tools/effect/DemoLists.h"
#include "tools/formats/MotionWriter.h"
#include "tools/model/HeldModels.h"
#include "tools/model/MotionBuilder.h"
#include "tools/sound/DemoSounds.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageDataFiles.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

namespace {

std::string boulderEffectPath(u32 number) {
  ZeString path;
  sNoxEffect::makeEffectPath(path, sNoxEffect::EffectKey::fromClass(&uOm0026::DTI, number));
  return path.getText();
}

constexpr const char* kRubbleTexture = "effect\\tex\\om\\om0026_rubble";
constexpr const char* kGritTexture = "effect\\tex\\om\\om0026_grit";

// A puff of grey stone dust: a ring of it round the ball's foot on a loud
// enough bounce, and at a wall's contact.
effectkit::BurstList boulderDust(u16 count, f32 radius) {
  effectkit::BurstList s;
  s.texture = kGritTexture;
  s.count = count;
  s.shape = 8;
  s.radius = radius;
  s.directionMode = 1;
  s.speed = 1.2f, s.speedRange = 0.8f;
  s.gravity = -0.01f;
  s.size = 1.6f, s.sizeRange = 0.6f, s.growth = 0.02f;
  s.colour = 0xC0A09A90u;
  s.fadeIn = 2, s.hold = 14, s.holdRange = 8, s.fadeOut = 20;
  return s;
}
// The grit thrown up as it rolls: a few grains a step round the ball for
// as long as it rolls, left behind where they rose.
effectkit::BurstList boulderGrit() {
  effectkit::BurstList s = boulderDust(1, heldModels::kBoulderRadius);
  s.steps = 60, s.capacity = 48, s.repeats = true;
  s.baseFps = 20.0f;
  s.size = 0.8f, s.sizeRange = 0.3f;
  s.colour = 0xA0908A80u;
  return s;
}
// The burst: a cloud of grey rubble the size of the ball and more, thrown
// out and falling, with its dust hanging after.
effectkit::BurstList boulderRubble() {
  effectkit::BurstList s;
  s.texture = kRubbleTexture;
  s.count = 30, s.steps = 4;
  s.shape = 7;
  s.radius = heldModels::kBoulderRadius;
  s.directionMode = 1;
  s.speed = 3.0f, s.speedRange = 2.5f;
  s.gravity = 0.06f;
  s.size = 2.4f, s.sizeRange = 1.0f, s.growth = 0.02f;
  s.colour = 0xF0909090u;
  s.fadeIn = 1, s.hold = 40, s.holdRange = 15, s.fadeOut = 30;
  return s;
}

}  // namespace

void boulderReleaseAt(u32 frame, f32 out[3]) {
  const u32 last = kBoulderReleaseFrames - 1;
  const f32 t = f32(frame < last ? frame : last) / f32(last);
  // Speeding up from rest: the distance goes with the square of the time.
  const f32 z = kBoulderDeckZ + (courtyard::kChuteMouthZ - kBoulderDeckZ) * t * t;
  out[0] = 0.5f * (courtyard::kChuteRailX0 + courtyard::kChuteRailX1);
  out[1] = courtyard::slopeGroundAt(z) + heldModels::kBoulderRadius;
  out[2] = z;
}

std::vector<u8> boulderMotionList() {
  // The ball's one joint stays at rest: the path is the root track's, which
  // the release plays from the unit's zero place (its root from zero).
  motionBuild::Clip clip;
  clip.frames = kBoulderReleaseFrames;
  clip.loop = false;
  clip.hipsJoint = 255;
  clip.poses = {{0, {{0, 0, 0, 0}}}};
  motionWriter::Motion release = motionBuild::build(clip);
  std::vector<ZeVector3> path;
  for (u32 f = 0; f < kBoulderReleaseFrames; ++f) {
    f32 at[3];
    boulderReleaseAt(f, at);
    path.push_back(ZeVector3(at[0], at[1], at[2]));
  }
  for (motionWriter::Track& track : release.tracks)
    if (track.kind == 4) track.keys = motionWriter::encodeVectors(path);
  for (u32 a = 0; a < 3; ++a) release.baseTranslation[a] = 0.0f;
  return motionWriter::buildLmt({release, release, release, release});
}

bool writeBoulderSlopeFiles(const std::string& root) {
  const modelWriter::Model model = heldModels::boulder();
  if (!writeEmptyArchive(root, "uOm0026") || !writeUnitFiles(root, &uOm0026::DTI, &model)) return false;
  uOm0026 boulder;
  if (!writeLooseFile(resourceFile(root, rMotionList::DTI, unitRowPath(boulder, rMotionList::DTI)), boulderMotionList()))
    return false;
  const std::pair<u32, effectkit::BurstList> lists[] = {{uOm0026::kEffDust, boulderDust(18, 60.0f)},
                                                        {uOm0026::kEffRoll, boulderGrit()},
                                                        {uOm0026::kEffBreak, boulderRubble()},
                                                        {uOm0026::kEffWall, boulderDust(10, 30.0f)}};
  for (const auto& [number, burst] : lists)
    if (!writeLooseFile(resourceFile(root, rEffectList::DTI, boulderEffectPath(number).c_str()), effectkit::burstList(burst)))
      return false;
  if (!writeLooseFile(resourceFile(root, rTexture::DTI, kRubbleTexture), art::effectSpriteTexture(art::kSpriteSmoke)) ||
      !writeLooseFile(resourceFile(root, rTexture::DTI, kGritTexture), art::effectSpriteTexture(art::kSpriteSmoke)))
    return false;
  const demoSounds::SetFiles sounds = demoSounds::boulderSetFiles();
  if (!writeLooseFile(nativeFile(root, demoSounds::kBoulderSet, "spc"), sounds.package) ||
      !writeLooseFile(nativeFile(root, demoSounds::kBoulderSet, "srq"), sounds.table))
    return false;
  return writeLooseFile(resourceFile(root, rStartPos::DTI, stageDataPath(kBoulderStage).c_str()),
                 startPositionFile(courtyard::kSlopeStart));
}

}  // namespace stagetool
