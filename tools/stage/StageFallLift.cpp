// Stage 303's falling elevators: their files.
#include "tools/stage/StageFallLift.h"

#include <filesystem>

#include "core/ZeString.h"
#include "effect/particle/rEffectList.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rPos.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/object/elevator/uOm08e9_S303Elev.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rTexture.h"
#include "resource/rMotionList.h"
#include "tools/art/EffectSprites.h"
#include "tools/effect/DemoLists.h"
#include "tools/gameformats/GameFormatWriters.h"
#include "tools/gameformats/StageFormatWriters.h"
#include "tools/sound/DemoSounds.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageLadder.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

namespace {

using Elev = uOm08e9_S303Elev;
// Both values must change together or the build stops here. The rows hang the cages at height 300,
// so a drop of 300 brings their floors to 0.
static_assert(heldModels::kHangCageDrop == kFallLiftDrop, "the gantry stands on the yard the cage falls to");

// The motions' sound bits: the clang as the fall starts, the crash as it
// ends, each its own record of the cage's motion sound file.
constexpr u32 kClangBit = kMotionSoundBit + 1, kCrashBit = kMotionSoundBit;
// These ids pair each sound bit of the motion with its record in the motion sound file, so both
// places use the constants.
constexpr u32 kClangRecord = 1, kCrashRecord = 2;

// Fills three words of the key and leaves the rest as its constructor set them. The text is copied
// into a std::string because the ZeString ends with this call.
std::string fallLiftEffectPath(u32 number) {
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindStage;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = Elev::kEffectStage;
  key.mWord[sNoxEffect::EffectKey::kNo] = number;
  ZeString path;
  sNoxEffect::makeEffectPath(path, key);
  return path.getText();
}

// Starts from the padlock's sparks, so fields not set here, the texture among them, follow any
// change to that list.
effectkit::BurstList fallSparks() {
  // Sparks showering off the cage's back as it scrapes down the gantry's
  // posts, for as long as it falls.
  effectkit::BurstList s = effectkit::padlockSparks();
  s.count = 3, s.steps = 60, s.capacity = 90, s.repeats = true;
  s.shape = 7, s.radius = heldModels::kHangCageHalf;
  // The source sits at 60 percent of the cage's height, on its negative z side.
  s.at[1] = heldModels::kHangCageHeight * 0.6f, s.at[2] = -heldModels::kHangCageHalf;
  return s;
}

effectkit::BurstList landingDust() {
  // A ring of dust thrown up round the cage's floor where it lands.
  effectkit::BurstList s = effectkit::shotDust();
  s.count = 24, s.steps = 2;
  // The radius reaches 20 units past the cage's half width, so the ring shows outside the floor's
  // edge.
  s.shape = 8, s.radius = heldModels::kHangCageHalf + 20.0f;
  s.speed = 0.8f, s.speedRange = 0.6f;
  s.size = 1.6f, s.sizeRange = 0.6f, s.growth = 0.02f;
  s.colour = 0xC0B0A890u;
  s.hold = 20, s.holdRange = 20, s.fadeOut = 40;
  return s;
}

}  // namespace

// Builds the model, records, sounds and motion in memory first, then writes them, then the effects
// and their sprites. It returns false at the first write that fails, and files already written
// stay. The lift object serves only to give unitRowPath its resource paths.
bool writeFallLiftFiles(const std::string& root) {
  const modelWriter::Model model = heldModels::hangingCage();
  Elev lift;
  // Records 0-5: the two riders of each variant on the cage's floor.
  std::vector<gameformats::PosRecord> records;
  // Even records stand at x -45 and odd ones at 45, so 0, 2 and 4 share one place and 1, 3 and 5
  // the other.
  for (u32 n = 0; n < 6; ++n) records.push_back({ZeVector3(n % 2 ? 45.0f : -45.0f, 0, -20.0f), ZeVector3(0, 0, 0)});
  // Each pair is a bit mask and the frames it holds: 2 of clang, 85 silent and 3 of crash, which
  // add up to the 90 of kFallLiftFrames. The middle span is unsigned, so the fall must not be
  // shorter than 5 frames.
  const std::vector<std::pair<u32, u32>> sounds = {
      {1u << kClangBit, 2}, {0, kFallLiftFrames - 5}, {1u << kCrashBit, 3}};
  const motionWriter::Motion fall = withMotionSound(
      withMotionSound(liftCageDrop(kFallLiftFrames, kFallLiftDrop, sounds), kClangRecord, kClangBit), kCrashRecord,
      kCrashBit);
  const s32 cage = heldModels::kLiftCageJoint;
  // The first record names no sound, which puts the clang and crash at positions 1 and 2, equal to
  // their ids.
  const std::vector<u8> motionSe = gameformats::motionSe({{0, 0, cage, nullptr},
                                                          {s16(kClangRecord), demoSounds::kFallCageClang, cage, demoSounds::kFallCageSet},
                                                          {s16(kCrashRecord), demoSounds::kFallCageCrash, cage, demoSounds::kFallCageSet}});
  const f32 c = heldModels::kHangCageHalf;
  // One archive serves both rows, since they name the same class. The motion list holds the same
  // fall twice, so motions 0 and 1 are identical.
  if (!writeEmptyArchive(root, kFallLiftRows[0].mRow.mClass) ||
      !writeResourceFile(root, rMotionList::DTI, unitRowPath(lift, rMotionList::DTI), motionWriter::buildLmt({fall, fall})) ||
      !writeResourceFile(root, rAreaHitShape::DTI, unitRowPath(lift, rAreaHitShape::DTI),
                         liftZoneFile(c + 16.0f, c, heldModels::kHangCageHeight)) ||
      !writeResourceFile(root, rPos::DTI, unitRowPath(lift, rPos::DTI), gameformats::positions(records)) ||
      !writeResourceFile(root, rSoundMotionSe::DTI, unitRowPath(lift, rSoundMotionSe::DTI), motionSe) ||
      !writeUnitFiles(root, &Elev::DTI, &model))
    return false;
  // The stage's effects of the fall, and the sprites they draw.
  const std::pair<u32, effectkit::BurstList> lists[] = {{Elev::kEffectSparks, fallSparks()},
                                                        {Elev::kEffectDust, landingDust()}};
  for (const auto& [number, burst] : lists) {
    if (!writeResourceFile(root, rEffectList::DTI, fallLiftEffectPath(number).c_str(), effectkit::burstList(burst)))
      return false;
  }
  // The lists are built again just to read their texture paths. The pointers outlive those
  // temporary lists, so texture must point at storage that lasts beyond them.
  const std::pair<const char*, art::EffectSprite> sprites[] = {{fallSparks().texture, art::kSpriteSpark},
                                                              {landingDust().texture, art::kSpriteDust}};
  for (const auto& [path, sprite] : sprites) {
    const std::string file = resourceFile(root, rTexture::DTI, path);
    // A sprite already on disk is kept as it is, so a change to its art shows only once the old
    // file is deleted.
    if (!std::filesystem::exists(file) && !writeLooseFile(file, art::effectSpriteTexture(sprite))) return false;
  }
  return true;
}

}  // namespace stagetool
