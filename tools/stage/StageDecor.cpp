// Stage 100's decor: its placement records and their files.
#include "tools/stage/StageDecor.h"

#include <filesystem>
#include <iterator>
#include <optional>
#include <utility>

#include "effect/particle/rEffectList.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/scenario/cSetInfo.h"
#include "game/object/uOmDisp.h"
#include "game/object/uOmJoke.h"
#include "game/object/uOmPlCopy.h"
#include "game/object/uOmMotion.h"
#include "render/resource/rTexture.h"
#include "resource/rMotionList.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/art/EffectSprites.h"
#include "tools/effect/DemoLists.h"
#include "tools/formats/MotionWriter.h"
#include "tools/model/HumanoidMotions.h"
#include "tools/model/HeldModels.h"
#include "tools/model/MotionBuilder.h"
#include "tools/physics/PhysFixtures.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageWeaponEffects.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

namespace {

// Joint `joint` turned through the key angles about `axis`, evenly over the frames.
motionWriter::Motion swingClip(u8 joint, u32 axis, u32 frames, bool loop, const std::vector<f32>& angles,
                               std::vector<std::pair<u32, u32>> events = {}) {
  motionBuild::Clip clip;
  clip.frames = frames;
  clip.loop = loop;
  clip.events = std::move(events);
  clip.hipsJoint = 255;
  for (size_t n = 0; n < angles.size(); ++n) {
    motionBuild::JointTurn turn{joint};
    (axis == 0 ? turn.x : axis == 1 ? turn.y : turn.z) = angles[n];
    clip.poses.push_back({f32(frames - 1) * f32(n) / f32(angles.size() - 1), {turn}});
  }
  return motionBuild::build(clip);
}

// The joke prop's model, its rows' files (none of its own motions: its
// motion row is empty) and the players' two lists.
bool writeJokeFiles(const std::string& root) {
  const modelWriter::Model model = heldModels::jokeProp();
  if (!writeUnitFiles(root, &uOm091e::DTI, &model)) return false;
  uOm091e joke;
  uOmdd10_Pl1_1 pose;
  const std::vector<u8> players = jokePlayerMotionList();
  // The joke's two players' lists, then the pause pose's (the pose's models
  // are the player's and the lot weapons').
  const std::pair<const char*, const std::vector<u8>*> lists[] = {
      {unitRowPath(joke, rMotionList::DTI, 0), &players},
      {unitRowPath(joke, rMotionList::DTI, 1), &players},
  };
  const std::vector<u8> poseList = pausePoseMotionList();
  for (const auto& [path, bytes] : {lists[0], lists[1], std::pair{unitRowPath(pose, rMotionList::DTI, 0), &poseList}}) {
    if (!writeResourceFile(root, rMotionList::DTI, path, *bytes)) return false;
  }
  return true;
}

}  // namespace

std::vector<u8> decorFlagMotionList() {
  return motionWriter::buildLmt({swingClip(heldModels::kFlagClothJoint, 1, 90, true, {-0.35f, 0.35f, -0.35f})});
}

std::vector<u8> decorLampMotionList() {
  return motionWriter::buildLmt({swingClip(heldModels::kDecorLampJoint, 0, 120, true, {-0.05f, 0.05f, -0.05f})});
}

std::vector<u8> shopSignMotionList() {
  // The board's far end gives: it swings down about its hinge and hangs,
  // its spring sounding as it goes.
  return motionWriter::buildLmt({withMotionSound(
      swingClip(heldModels::kShopSignBoardJoint, 0, 24, false, {0.0f, 1.2f, 1.45f}, motionSoundAtStart()), 1)});
}

std::vector<u8> jokePlayerMotionList() {
  // A deep bow, held at its low point past the caption's frame.
  const motionWriter::Motion bow = motionBuild::build(humanoidMotions::action(humanoidMotions::kPickUpLow, 270));
  std::vector<std::optional<motionWriter::Motion>> list(8);
  for (u32 n : {1u, 2u, 5u, 6u, 7u}) list[n] = bow;
  return motionWriter::buildLmt(list);
}

std::vector<u8> pausePoseMotionList() {
  const motionWriter::Motion stand = motionBuild::build(humanoidMotions::idle(60));
  std::vector<std::optional<motionWriter::Motion>> list(0x11);
  list[0] = stand;
  list[0x10] = stand;
  return motionWriter::buildLmt(list);
}

void addDecor(rLayout* list) {
  for (const SetPieceRow& row : kDecorRows) {
    auto* record = new cSetInfoCoord;
    record->setName(row.mName);
    record->setPosition(ZeVector3(row.mRow.mPos[0], row.mRow.mPos[1], row.mRow.mPos[2]));
    record->setAngle(ZeVector3(0.0f, row.mRow.mYaw, 0.0f));
    addAtSetNo(list, row.mSetNo, row.mRow.mClass, record);
  }
}

effectkit::BurstList lampGlow() {
  effectkit::BurstList s;
  s.texture = "effect\\tex\\om\\om0938_glow";
  s.joint = heldModels::kDecorLampJoint;
  // Before the lantern's yellow glass, below the lamp's joint and out from
  // the wall, so that the glass does not hide the glow's middle.
  s.at[1] = -22.0f, s.at[2] = -12.0f;
  // A glow a step that lives twelve, a dozen overlapping: a steady light,
  // each a little of the warm colour so that they add up to it.
  s.count = 1, s.steps = 60, s.capacity = 16;
  s.repeats = true;
  s.size = 1.1f;
  s.colour = 0x30FFA040u;
  s.additive = true;
  s.fadeIn = 4, s.hold = 4, s.fadeOut = 4;
  return s;
}

effectkit::BurstList rotorDust() {
  effectkit::BurstList s;
  s.texture = "effect\\tex\\om\\om1316_dust";
  // A couple of puffs a step round the rotor's foot, blown outward along
  // the roof and spreading as they thin.
  s.count = 2, s.steps = 60, s.capacity = 120;
  s.repeats = true;
  s.shape = 8;
  s.radius = 80.0f;
  s.directionMode = 1;
  s.speed = 1.2f, s.speedRange = 0.8f;
  s.gravity = -0.004f;
  s.size = 0.7f, s.sizeRange = 0.3f, s.growth = 0.015f;
  s.colour = 0x90FFFFFFu;
  s.fadeIn = 6, s.hold = 12, s.holdRange = 10, s.fadeOut = 24;
  return s;
}

bool writeDecorFiles(const std::string& root) {
  for (const SetPieceRow& row : kDecorRows)
    if (!writeEmptyArchive(root, row.mRow.mClass)) return false;
  uOm1316 rotor;
  uOm0818 flag;
  uOm0938_Light lamp;
  uOm1315_Break sign;
  const modelWriter::Model flagModel = heldModels::decorFlag();
  const modelWriter::Model lampModel = heldModels::decorLamp();
  const modelWriter::Model signModel = heldModels::shopSign();
  const modelWriter::Model planterModel = heldModels::planter();
  uOm1330 planter;
  const modelWriter::Model bollardModel = heldModels::bollard();
  uOm08e8 bollard;
  const UnitFileBuilders bollardFiles{{}, [] { return physfixtures::bollard().write(); }};
  return writeRowFiles(root, rotor) &&
         // The rotor's common effects name its dust (written over the row
         // files' empty document), the lamp's its glow.
         writeResourceFile(root, rEffectList::DTI, kDecorRotorDustList, effectkit::burstList(rotorDust())) &&
         writeResourceFile(root, rTexture::DTI, rotorDust().texture, art::effectSpriteTexture(art::kSpriteDust)) &&
         writeResourceFile(root, rCommonEffect::DTI, unitRowPath(rotor, rCommonEffect::DTI),
                           commonEffects({{rCommonEffect::kLiveParam, kDecorRotorDustList}})) &&
         writeUnitFiles(root, &uOm0818::DTI, &flagModel) &&
         writeRowFiles(root, flag, {[](u32) { return decorFlagMotionList(); }, {}}) &&
         writeUnitFiles(root, &uOm0938_Light::DTI, &lampModel) &&
         writeRowFiles(root, lamp, {[](u32) { return decorLampMotionList(); }, {}}) &&
         writeResourceFile(root, rEffectList::DTI, kDecorLampGlowList, effectkit::burstList(lampGlow())) &&
         writeResourceFile(root, rTexture::DTI, lampGlow().texture, art::effectSpriteTexture(art::kSpriteGlow)) &&
         writeResourceFile(root, rCommonEffect::DTI, unitRowPath(lamp, rCommonEffect::DTI),
                           commonEffects({{rCommonEffect::kLiveParam, kDecorLampGlowList}})) &&
         writeUnitFiles(root, &uOm1315_Break::DTI, &signModel) &&
         writeRowFiles(root, sign, {[](u32) { return shopSignMotionList(); }, {}}) &&
         writeUnitFiles(root, &uOm1330::DTI, &planterModel) && writeRowFiles(root, planter) &&
         writeUnitFiles(root, &uOm08e8::DTI, &bollardModel) && writeRowFiles(root, bollard, bollardFiles) &&
         writeJokeFiles(root);
}

}  // namespace stagetool
