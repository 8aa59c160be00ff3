// Stage 204's river ride: the boat's route and motions, the helmsman's list,
// the wake and spark effects, the water and the files.
#include "tools/stage/StageRiver.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "game/flow/script/resource/rStartPos.h"
#include "game/object/uOm1307_Boat.h"
#include "game/object/uOmS204CrouchPoint.h"
#include "game/view/effect/sNoxEffect.h"
#include "core/ZeString.h"
#include "resource/rMotionList.h"
#include "tools/formats/MotionWriter.h"
#include "tools/model/HeldModels.h"
#include "tools/model/HumanoidMotions.h"
#include "tools/model/MotionBuilder.h"
#include "tools/stage/StageDataFiles.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageRides.h"
#include "tools/stage/StageUnits.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

namespace {

constexpr u32 kRouteKeyStep = 10, kRouteWaitFrames = 60;

// The root joint carried through the z of `zAt` at every kRouteKeyStep frames
// and the last (x `x`), over a motion of `frames`.
template <class F> motionWriter::Motion routeRootPath(u32 frames, f32 x, F zAt) {
  std::vector<ZeVector3> keys;
  std::vector<u32> lengths;
  for (u32 f = 0;; f = std::min(f + kRouteKeyStep, frames - 1)) {
    keys.push_back({x, kRiverRootY - uOm1307_Boat::kBaseY, zAt(f32(f))});
    if (f == frames - 1) break;
    lengths.push_back(std::min(kRouteKeyStep, frames - 1 - f));
  }
  lengths.push_back(0);
  motionWriter::Motion m;
  m.frameNum = frames;
  motionWriter::Track t;
  t.format = 9;
  t.kind = 1;
  t.jointNo = heldModels::kMotorBoatRootJoint;
  t.keys = motionWriter::encodeLinear(keys, lengths);
  // Inside the last frame the track blends toward its reference: the end.
  t.reference[0] = keys.back().x, t.reference[1] = keys.back().y, t.reference[2] = keys.back().z;
  m.tracks.push_back(std::move(t));
  return m;
}

// The pennant swung about its mast (y) through +-`angle` and back over
// `frames`, a loop; nothing else (the second layer leaves the root alone).
motionWriter::Motion motorBoatPennantSway(u32 frames, f32 angle) {
  const u32 quarter = frames / 4;
  motionWriter::Motion m;
  m.frameNum = frames;
  m.loopFrame = 0;
  motionWriter::Track t;
  t.format = 6;
  t.kind = 0;
  t.jointNo = heldModels::kMotorBoatPennantJoint;
  const ZeQuaternion rest{}, left = motionBuild::axisAngle(1, angle), right = motionBuild::axisAngle(1, -angle);
  t.keys = motionWriter::encodeQuatPacked({rest, left, rest, right, rest},
                                          {quarter, quarter, quarter, frames - 1 - 3 * quarter, 0});
  t.reference[3] = 1.0f;
  m.tracks.push_back(std::move(t));
  return m;
}

std::string motorBoatEffectPath(u32 n) {
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindObject;
  key.mWord[sNoxEffect::EffectKey::kIdHigh] = 0x13;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = 0x07;
  key.mWord[sNoxEffect::EffectKey::kNo] = n;
  ZeString path;
  sNoxEffect::makeEffectPath(path, key);
  return path.getText();
}

// The wake of variant n (uOm1307_Boat::Wake): white foam thrown out either
// side of the stern on the water, left behind where it fell (it does not
// ride the hull) to spread and fade. The faster, the more and the longer.
effectkit::BurstList motorBoatWake(u32 n) {
  effectkit::BurstList s;
  s.texture = "effect\\tex\\om\\om1307_foam";
  s.joint = heldModels::kMotorBoatRootJoint;
  s.at[1] = courtyard::kRiverWater + 4.0f - kRiverRootY;
  s.at[2] = heldModels::kMotorBoatStern - 30.0f;
  s.repeats = true;
  s.shape = 8;
  s.radius = heldModels::kMotorBoatHalfWidth * 0.7f;
  s.directionMode = 1;
  s.gravity = 0.0f;
  s.size = 1.2f, s.sizeRange = 0.4f;
  s.colour = 0xF0FFFFFFu;
  const bool fast = n == uOm1307_Boat::kWakeFast || n == uOm1307_Boat::kWakeEnemy;
  if (n == uOm1307_Boat::kWakeWait) {
    // At a stop only a faint ring of ripples round the idling outboard.
    s.radius = 40.0f;
    s.size = 0.6f, s.sizeRange = 0.2f;
    s.colour = 0x70FFFFFFu;
  }
  s.count = n == uOm1307_Boat::kWakeWait ? 1 : fast ? 4 : 2;
  s.steps = 30;
  s.speed = n == uOm1307_Boat::kWakeWait ? 0.2f : 1.0f, s.speedRange = 0.6f;
  s.growth = fast ? 0.03f : 0.02f;
  s.fadeIn = 2, s.hold = fast ? 40 : 20, s.holdRange = 10, s.fadeOut = 30;
  s.capacity = fast ? 320 : 160;
  return s;
}

// The sparks of a crouch point's strike (stage effect 8).
effectkit::BurstList riverBeamSparks() {
  effectkit::BurstList s = effectkit::shotSparks();
  s.texture = "effect\\tex\\st\\s204_spark";
  s.soundSet = nullptr;
  s.count = 16;
  return s;
}

}  // namespace

f32 riverLegZ(const RiverLeg& leg, f32 frame) {
  // A speed rising evenly over the first share, steady, falling evenly over
  // the last: the distance is its integral, scaled to the leg's length.
  const f32 n = f32(leg.mFrames - 1), a = leg.mSpeedUp * n, d = leg.mSlowDown * n;
  const f32 peak = 1.0f / (n - 0.5f * (a + d));
  const f32 t = std::clamp(frame, 0.0f, n);
  f32 s = 0.0f;
  if (t <= a) {
    s = 0.5f * peak * t * t / a;
  } else if (t <= n - d) {
    s = 0.5f * peak * a + peak * (t - a);
  } else {
    const f32 left = n - t;
    s = 1.0f - 0.5f * peak * left * left / d;
  }
  return leg.mFrom + (leg.mTo - leg.mFrom) * s;
}

std::vector<u8> riverBoatMotionList() {
  std::vector<std::optional<motionWriter::Motion>> list(9);
  const u32 legMotions[3] = {0, 4, 6};
  for (u32 i = 0; i < 3; ++i) {
    const RiverLeg& leg = kRiverLegs[i];
    list[legMotions[i]] = routeRootPath(leg.mFrames, 0.0f, [&](f32 f) { return riverLegZ(leg, f); });
  }
  for (const auto& [n, z] : {std::pair{2u, kRiverCZ}, std::pair{5u, kRiverEZ}}) {
    motionWriter::Motion wait = routeRootPath(kRouteWaitFrames, 0.0f, [z = z](f32) { return z; });
    wait.loopFrame = 0;
    list[n] = std::move(wait);
  }
  list[1] = motorBoatPennantSway(30, 0.5f);
  list[3] = motorBoatPennantSway(90, 0.2f);
  // The enemy boats run up either side of the channel from behind Start.
  const RiverLeg enemy = {kRiverStartZ - 500.0f, kRiverCZ, 160, 0.3f, 0.2f};
  for (const auto& [n, x] : {std::pair{7u, -250.0f}, std::pair{8u, 250.0f}})
    list[n] = routeRootPath(enemy.mFrames, x, [&](f32 f) { return riverLegZ(enemy, f); });
  return motionWriter::buildLmt(list);
}

std::vector<u8> riverHelmMotionList() {
  const motionWriter::Motion stand = motionBuild::build(humanoidMotions::idle(60));
  return motionWriter::buildLmt({stand, stand, stand});
}

void addRiverWaterUnit(SdlWriter& w) {
  using namespace courtyard;
  addStageUnit(w, kScrModelLine, "river", "uFlatWater",
               {vectorValue("mPos", ZeVector4(-kRiverHalfX, kRiverWater, kRiverZ0, 0)),
                floatValue("mSize_X", 2 * kRiverHalfX), floatValue("mSize_Z", kRiverZ1 - kRiverZ0),
                floatValue("mTideAmp", 0.0f), floatValue("mWaveAmp", 0.4f), floatValue("mFresnelBias", 0.1f),
                floatValue("mFresnelFactor", 0.6f), floatValue("mTextureScale_X", 4),
                floatValue("mTextureScale_Z", 40)});
}

bool writeRiverFiles(const std::string& root) {
  for (const SetPieceRow& row : kRiverRows)
    if (!writeEmptyArchive(root, row.mRow.mClass)) return false;
  const modelWriter::Model boat = heldModels::motorBoat();
  // The model, its two lists, and an empty file for each row no other
  // writer has made (the sound set and its engine table are tools/sound's).
  if (!writeUnitFiles(root, &uOm1307_Boat::DTI, &boat)) return false;
  uOm1307_Boat boatUnit;
  const char* own = unitRowPath(boatUnit, rMotionList::DTI, 0);
  const char* helm = unitRowPath(boatUnit, rMotionList::DTI, 1);
  if (!own || !helm || !writeResourceFile(root, rMotionList::DTI, own, riverBoatMotionList()) ||
      !writeResourceFile(root, rMotionList::DTI, helm, riverHelmMotionList()))
    return false;
  for (u32 n = uOm1307_Boat::kWakeWait; n <= uOm1307_Boat::kWakeEnemy; ++n)
    if (!writeEffect(root, motorBoatEffectPath(n), motorBoatWake(n), art::kSpriteFoam)) return false;
  const f32 partner[3] = {-80.0f, 0.0f, 100.0f};
  return writeEffect(root, stageEffectPath(kRiverStage, uOmS204CrouchPoint::kSparkNo), riverBeamSparks(),
                     art::kSpriteSpark) &&
         writeResourceFile(root, rStartPos::DTI, stageDataPath(kRiverStage), startPositionFile(kRiverStart, partner));
}

}  // namespace stagetool
