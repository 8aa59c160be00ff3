// Stage 500's dock: the crane's pose table, the crane's, containers',
// hoists' and battery's motions and their files.
#include "tools/stage/StageDock.h"

#include <algorithm>
#include <optional>

#include "core/ZeString.h"
#include "effect/particle/rEffectList.h"
#include "game/object/uOm0924_Container.h"
#include "game/object/uOm0926_Container.h"
#include "game/object/uOm0927_Crane.h"
#include "game/object/uOm092f.h"
#include "game/object/uOmLadderV.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/effect/sNoxEffect.h"
#include "tools/effect/DemoLists.h"
#include "tools/formats/MotionWriter.h"
#include "tools/model/HeldModels.h"
#include "tools/physics/PhysFixtures.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageLadder.h"
#include "tools/stage/StageRides.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

namespace {

constexpr f32 kS6 = kDockStation6X, kS3 = kDockStation3X, kA = kDockSpotAZ, kB = kDockSpotBZ;
constexpr f32 kUp = kDockHookUp, kDown = kDockHookDown;
constexpr u32 kStillFrames = 30;
// Keys every kKeyStep frames and at the last frame.
constexpr u32 kKeyStep = 10;

CraneMotionPlan still(f32 x, f32 z, f32 hook = kUp) { return {kStillFrames, {{0, x, z, hook}}, 0, 0}; }

// A carrying move at one station from a pose over the middle: over the
// departure, down (the grab, held until the lift-off), up, over the
// arrival, down by the set-down, up and back over the middle. `far` is
// the station the arrival's over (the move A to C crosses to station 3).
CraneMotionPlan carry(u32 frames, f32 station, f32 from, f32 far, f32 to, f32 liftOff, f32 setDown) {
  return {frames,
          {{0, station, 0, kUp},
           {liftOff - 180, station, from, kUp},
           {liftOff - 80, station, from, kDown},
           {liftOff, station, from, kDown},
           {liftOff + 100, station, from, kUp},
           {setDown - 250, far, to, kUp},
           {setDown, far, to, kDown},
           {setDown + 90, far, to, kUp},
           {f32(frames - 1), far, 0, kUp}},
          liftOff,
          setDown};
}

CranePose poseAt(const CraneMotionPlan& plan, f32 frame) {
  const std::vector<CranePose>& p = plan.mPoses;
  if (p.empty()) return {frame, 0, 0, kUp};
  if (frame <= p.front().mFrame) return p.front();
  for (size_t i = 1; i < p.size(); ++i)
    if (frame <= p[i].mFrame) {
      const CranePose& a = p[i - 1];
      const CranePose& b = p[i];
      const f32 t = b.mFrame > a.mFrame ? (frame - a.mFrame) / (b.mFrame - a.mFrame) : 1.0f;
      return {frame, a.mGantryX + (b.mGantryX - a.mGantryX) * t, a.mTrolleyZ + (b.mTrolleyZ - a.mTrolleyZ) * t,
              a.mHook + (b.mHook - a.mHook) * t};
    }
  return p.back();
}

// The key frames of a motion of `frames`: every kKeyStep and the last.
std::vector<f32> keyFrames(u32 frames) {
  std::vector<f32> out;
  for (u32 f = 0; f + 1 < frames; f += kKeyStep) out.push_back(f32(f));
  out.push_back(f32(frames ? frames - 1 : 0));
  return out;
}

motionWriter::Track linearTrack(u8 joint, const std::vector<ZeVector3>& places, const std::vector<f32>& frames) {
  std::vector<u32> lengths;
  for (size_t i = 0; i + 1 < frames.size(); ++i) lengths.push_back(u32(frames[i + 1] - frames[i]));
  lengths.push_back(0);
  motionWriter::Track t;
  t.format = 9;
  t.kind = 1;
  t.jointNo = joint;
  t.keys = motionWriter::encodeLinear(places, lengths);
  t.reference[0] = places.front().x, t.reference[1] = places.front().y, t.reference[2] = places.front().z;
  return t;
}

// A motion that holds joint 0 at rest for its length and nothing else: a
// model's other joints keep the pose they have.
motionWriter::Motion restMotion(u32 frames) {
  motionWriter::Motion m;
  m.frameNum = frames;
  motionWriter::Track rest;
  rest.format = 6;
  rest.kind = 0;
  rest.jointNo = 0;
  rest.keys = motionWriter::encodeQuatPacked({ZeQuaternion{}, ZeQuaternion{}}, {std::min<u32>(frames, 255), 0});
  rest.reference[3] = 1.0f;
  m.tracks.push_back(std::move(rest));
  return m;
}

// Joint `joint` carried through `places` at `frames` (a motion of `length`).
motionWriter::Motion carriedMotion(u32 length, u8 joint, const std::vector<ZeVector3>& places,
                                   const std::vector<f32>& frames) {
  motionWriter::Motion m;
  m.frameNum = length;
  m.tracks.push_back(linearTrack(joint, places, frames));
  return m;
}

}  // namespace

CraneMotionPlan craneMotionPlan(u32 n) {
  switch (n) {
    // Before the set-up: at station 3, container 1 hung over the middle.
    case 0:
    case 8: return still(kS3, 0);
    // The set-up: across to station 6 with container 1, which it sets on A
    // by frame 85 (the crane writes spot A at 100), then up and back.
    case 9: return {110, {{0, kS3, 0, kUp}, {45, kS6, kA, kUp}, {85, kS6, kA, kDown}, {100, kS6, kA, kUp},
                          {109, kS6, 0, kUp}}, 0, 85};
    case 3: return {kStillFrames, {}, 0, 0};
    case 11: return carry(1000, kS6, kA, kS6, kB, 280, 810);
    case 12: return carry(1000, kS6, kB, kS6, kA, 290, 830);
    case 13: return {300, {{0, kS6, 0, kUp}, {299, kS3, 0, kUp}}, 0, 0};
    case 14: return {300, {{0, kS3, 0, kUp}, {299, kS6, 0, kUp}}, 0, 0};
    case 15: return still(kS3, 0);
    case 16: return carry(950, kS3, kA, kS3, kB, 200, 750);
    case 17: return carry(1000, kS3, kB, kS3, kA, 280, 830);
    // The last move carries container 1 from A across to C and stays.
    case 18: return carry(1300, kS6, kA, kS3, kA, 280, 830);
    // 1, 2 (the switch's throw and hold), 10 (the wait at station 6) and
    // the unused numbers.
    default: return still(kS6, 0);
  }
}

void craneHookAt(const CraneMotionPlan& plan, f32 frame, f32 out[3]) {
  const CranePose p = poseAt(plan, frame);
  out[0] = p.mGantryX;
  out[1] = heldModels::kCraneBridgeTop + p.mHook;
  out[2] = p.mTrolleyZ;
}

void dockContainerAt(const CraneMotionPlan& plan, f32 frame, f32 out[3]) {
  craneHookAt(plan, std::clamp(frame, plan.mLiftOff, plan.mSetDown), out);
  out[1] -= heldModels::kDockContainerHeight;
}

s32 craneMotionOfContainer(u32 containerMotion) {
  switch (containerMotion) {
    case 0: return 0;
    case 1: return 9;
    case 3: return 11;
    case 4: return 12;
    case 8: return 16;
    case 9: return 17;
    case 10: return 18;
    default: return -1;
  }
}

std::vector<u8> craneMotionList() {
  std::vector<std::optional<motionWriter::Motion>> list;
  for (u32 n = 0; n <= 18; ++n) {
    const CraneMotionPlan plan = craneMotionPlan(n);
    if (plan.mPoses.empty()) {
      list.push_back(restMotion(plan.mFrames));
      continue;
    }
    const std::vector<f32> frames = keyFrames(plan.mFrames);
    std::vector<ZeVector3> gantry, trolley, hook;
    for (const f32 f : frames) {
      const CranePose p = poseAt(plan, f);
      gantry.push_back({p.mGantryX, 0, 0});
      trolley.push_back({0, heldModels::kCraneBridgeTop, p.mTrolleyZ});
      hook.push_back({0, p.mHook, 0});
    }
    motionWriter::Motion m;
    m.frameNum = plan.mFrames;
    m.tracks = {linearTrack(heldModels::kCraneGantryJoint, gantry, frames),
                linearTrack(heldModels::kCraneTrolleyJoint, trolley, frames),
                linearTrack(heldModels::kCraneHookJoint, hook, frames)};
    list.push_back(std::move(m));
  }
  return motionWriter::buildLmt(list);
}

std::vector<u8> dockContainerMotionList() {
  std::vector<std::optional<motionWriter::Motion>> list;
  for (u32 n = 0; n <= 10; ++n) {
    const s32 crane = craneMotionOfContainer(n);
    if (crane < 0) {
      // At A on the paving (the skip of the set-up leaves it there).
      list.push_back(carriedMotion(kStillFrames, 1, {{kS6, 0, kA}, {kS6, 0, kA}}, {0, kStillFrames - 1}));
      continue;
    }
    CraneMotionPlan plan = craneMotionPlan(u32(crane));
    // The hung container of the wait before the set-up rides all along.
    if (n == 0) plan.mSetDown = f32(plan.mFrames);
    const std::vector<f32> frames = keyFrames(plan.mFrames);
    std::vector<ZeVector3> places;
    for (const f32 f : frames) {
      f32 at[3];
      dockContainerAt(plan, f, at);
      places.push_back({at[0], at[1], at[2]});
    }
    list.push_back(carriedMotion(plan.mFrames, 1, places, frames));
  }
  return motionWriter::buildLmt(list);
}

std::vector<u8> hoistMotionList() {
  constexpr f32 kLast = f32(kHoistMotionFrames - 1);
  const f32 rise = heldModels::kHoistRise;
  const auto lift = [&](f32 from, f32 to, f32 start, f32 end) {
    return carriedMotion(kHoistMotionFrames, 1, {{0, from, 0}, {0, from, 0}, {0, to, 0}, {0, to, 0}},
                         {0, start, end, kLast});
  };
  return motionWriter::buildLmt({lift(0, rise, 20, 160), lift(rise, 0, 30, 150)});
}

std::vector<u8> batteryMotionList() {
  // The volley's kick: the rack jolts back and settles.
  const motionWriter::Motion kick = carriedMotion(20, 1, {{0, 0, 0}, {0, 2, -14}, {0, 0, 0}}, {0, 3, 19});
  return motionWriter::buildLmt({restMotion(kStillFrames), kick});
}

f32 dockDustX(u32 effect) { return effect == 14 || effect == 17 || effect == 20 ? kS3 : kS6; }

std::string dockEffectPath(u32 number) { return stageEffectPath(s32(uOm0927_Crane::kEffectStage), number); }

bool writeDockFiles(const std::string& root) {
  for (const u32 number : kDockDustEffects) {
    effectkit::BurstList dust = effectkit::laserDust();
    dust.joint = -1;
    dust.at[0] = dockDustX(number), dust.at[1] = 10.0f, dust.at[2] = -heldModels::kCraneRailZ;
    if (!writeResourceFile(root, rEffectList::DTI, dockEffectPath(number), effectkit::burstList(dust))) return false;
  }
  effectkit::BurstList smoke = effectkit::muzzleSmoke();
  smoke.joint = heldModels::kCraneGantryJoint;
  smoke.at[0] = -heldModels::kCraneLegHalfX - 70.0f, smoke.at[1] = heldModels::kCraneBridgeTop - 100.0f;
  smoke.at[2] = -heldModels::kCraneRailZ + 60.0f;
  smoke.repeats = true;
  smoke.rides = false;
  smoke.wisp = false;
  smoke.capacity = 24;
  smoke.size = 1.2f, smoke.growth = 0.06f;
  smoke.colour = 0xD0484848u;
  for (const u32 number : kDockLoopEffects)
    if (!writeResourceFile(root, rEffectList::DTI, dockEffectPath(number), effectkit::burstList(smoke))) return false;
  for (const SetPieceRow& row : kDockRows)
    if (!writeEmptyArchive(root, row.mRow.mClass)) return false;
  if (!writeEmptyArchive(root, "uOmf201")) return false;
  // The crane, its motions and its riders' (still stands of the players'
  // lists, which nothing here plays yet).
  const modelWriter::Model crane = heldModels::dockCrane();
  uOm0927_Crane craneUnit;
  const UnitFileBuilders craneFiles{[](u32 listNo) {
                                      if (listNo == 0) return craneMotionList();
                                      return motionWriter::buildLmt({restMotion(kStillFrames)});
                                    },
                                    {}};
  if (!writeUnitFiles(root, &uOm0927_Crane::DTI, &crane) || !writeRowFiles(root, craneUnit, craneFiles)) return false;
  const modelWriter::Model container = heldModels::dockContainer();
  uOm0926_Container containerUnit;
  if (!writeUnitFiles(root, &uOm0926_Container::DTI, &container) ||
      !writeRowFiles(root, containerUnit,
                     {[](u32) { return dockContainerMotionList(); }, [] { return physfixtures::dockContainer().write(); }}))
    return false;
  const modelWriter::Model hoist = heldModels::hoistContainer();
  uOm0924_Container hoistUnit;
  if (!writeUnitFiles(root, &uOm0924_Container::DTI, &hoist) ||
      !writeRowFiles(root, hoistUnit,
                     {[](u32) { return hoistMotionList(); }, [] { return physfixtures::hoistContainer().write(); }}))
    return false;
  const modelWriter::Model battery = heldModels::shellBattery();
  uOm092f batteryUnit;
  if (!writeUnitFiles(root, &uOm092f::DTI, &battery) ||
      !writeRowFiles(root, batteryUnit, {[](u32) { return batteryMotionList(); }, {}}))
    return false;
  // The battery's shells (item 331).
  const modelWriter::Model shell = heldModels::dockShell();
  if (!writeEmptyArchive(root, "uWp4b") || !writeUnitFiles(root, &uWp4b::DTI, &shell)) return false;
  // The ladders the crane makes climb as the yard's vertical ladder.
  uOmf201 ladder;
  return writeRowFiles(root, ladder, {[](u32) { return ladderClimberMotionList(); }, {}});
}

}  // namespace stagetool
