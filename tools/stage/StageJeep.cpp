// Stage 109's jeep: its model, its path model and the route motions.
#include "tools/stage/StageJeep.h"

#include <cmath>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/resource/rScenario.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/scenario/cScenarioArgKinds.h"
#include "game/flow/script/scenario/cScenarioParam.h"
#include "game/object/uOmJeep.h"
#include "game/pawn/weapon/uWp.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/flow/script/resource/rLinkUnit.h"
#include "game/flow/script/scenario/cLinkUnit.h"
#include "core/ZeString.h"
#include "effect/particle/rEffectList.h"
#include "game/view/effect/sNoxEffect.h"
#include "tools/ai/FsmWriter.h"
#include "tools/effect/DemoLists.h"
#include "tools/formats/MotionWriter.h"
#include "tools/model/EnemyFigures.h"
#include "tools/model/HeldModels.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

namespace {
// The yard's loop: a rectangle round the open middle, corners in order.
constexpr f32 kLoop[4][2] = {{-600.0f, -1200.0f}, {1100.0f, -1200.0f}, {1100.0f, -200.0f}, {-600.0f, -200.0f}};
f32 legLength(u32 n) {
  const f32* a = kLoop[n];
  const f32* b = kLoop[(n + 1) % 4];
  return std::fabs(b[0] - a[0]) + std::fabs(b[1] - a[1]);
}
}  // namespace

void jeepLoopPoint(f32 frame, f32* x, f32* z) {
  f32 perimeter = 0.0f;
  for (u32 n = 0; n < 4; ++n) perimeter += legLength(n);
  f32 d = std::fmod(frame * kJeepRouteSpeed, perimeter);
  for (u32 n = 0; n < 4; ++n) {
    const f32 leg = legLength(n);
    if (d <= leg) {
      const f32* a = kLoop[n];
      const f32* b = kLoop[(n + 1) % 4];
      const f32 t = leg > 0.0f ? d / leg : 0.0f;
      *x = a[0] + (b[0] - a[0]) * t;
      *z = a[1] + (b[1] - a[1]) * t;
      return;
    }
    d -= leg;
  }
  *x = kLoop[0][0];
  *z = kLoop[0][1];
}

f32 jeepLoopYaw(f32 frame) {
  // Toward the point a few frames on: the turn at a corner spreads over them.
  constexpr f32 kAhead = 15.0f;
  f32 x0 = 0.0f, z0 = 0.0f, x1 = 0.0f, z1 = 0.0f;
  jeepLoopPoint(frame, &x0, &z0);
  jeepLoopPoint(frame + kAhead, &x1, &z1);
  // A yaw t turns +x to (cos t, 0, -sin t).
  return std::atan2(-(z1 - z0), x1 - x0);
}

JeepLoopPlan jeepLoopPlan() {
  JeepLoopPlan plan{};
  const JeepRouteRow* first = jeepRouteRow(0);
  plan.mSegmentStart[0] = first ? first->mFrame : 0.0f;
  for (u32 n = 0; n < 2; ++n) {
    f32 f = plan.mSegmentStart[n];
    for (u32 i = 0; i < kJeepRouteFrames; ++i, f += 1.0f) {
      f32 x = 0.0f, z = 0.0f;
      jeepLoopPoint(f, &x, &z);
      if (std::fabs(x - kJeepZones[n][0]) < kJeepZoneHalf && std::fabs(z - kJeepZones[n][1]) < kJeepZoneHalf) break;
    }
    plan.mZoneEntry[n] = f;
    plan.mSegmentStart[n + 1] = f + f32(kJeepPromptFrames + kJeepResultFrames);
  }
  return plan;
}

namespace {
ZeQuaternion yawQuat(f32 yaw) { return {0.0f, std::sin(yaw * 0.5f), 0.0f, std::cos(yaw * 0.5f)}; }

// A path model's motion that carries joint 2 along the loop from loop frame
// `from` for `frames` frames, the path model standing at `at` turned by
// `railYaw`: the keys are the yard's points and yaws in its frame.
motionWriter::Motion loopMotion(f32 from, u32 frames, const ZeVector3& at, f32 railYaw) {
  constexpr u32 kStep = 10;
  const f32 c = std::cos(-railYaw), s = std::sin(-railYaw);
  std::vector<ZeVector3> places;
  std::vector<ZeQuaternion> turns;
  std::vector<u32> lengths;
  for (u32 f = 0; f <= frames; f += kStep) {
    f32 x = 0.0f, z = 0.0f;
    jeepLoopPoint(from + f32(f), &x, &z);
    const f32 dx = x - at.x, dz = z - at.z;
    // The inverse of the path model's turn (a yaw t: x' = x c + z s, z' = -x s + z c).
    places.push_back({dx * c + dz * s, 0.0f, -dx * s + dz * c});
    turns.push_back(yawQuat(jeepLoopYaw(from + f32(f)) - railYaw));
    lengths.push_back(f + kStep <= frames ? kStep : 0);
  }
  motionWriter::Motion m;
  m.frameNum = frames;
  motionWriter::Track move;
  move.format = 9;
  move.kind = 1;
  move.jointNo = 2;
  move.keys = motionWriter::encodeLinear(places, lengths);
  move.reference[0] = places.front().x, move.reference[1] = places.front().y, move.reference[2] = places.front().z;
  motionWriter::Track turn;
  turn.format = 6;
  turn.kind = 0;
  turn.jointNo = 2;
  turn.keys = motionWriter::encodeQuatPacked(turns, lengths);
  const ZeQuaternion& q = turns.front();
  turn.reference[0] = q.x, turn.reference[1] = q.y, turn.reference[2] = q.z, turn.reference[3] = q.w;
  m.tracks = {std::move(move), std::move(turn)};
  return m;
}

// A still scene of the jeep's own: joint 0 at rest for its length.
motionWriter::Motion stillMotion(u32 frames) {
  motionWriter::Motion m;
  m.frameNum = frames;
  motionWriter::Track rest;
  rest.format = 6;
  rest.kind = 0;
  rest.jointNo = 0;
  rest.keys = motionWriter::encodeQuatPacked({ZeQuaternion{}, ZeQuaternion{}}, {frames > 255 ? 255 : frames, 0});
  rest.reference[3] = 1.0f;
  m.tracks.push_back(std::move(rest));
  return m;
}
}  // namespace

std::vector<u8> jeepRouteMotionList() {
  const JeepLoopPlan plan = jeepLoopPlan();
  std::vector<std::optional<motionWriter::Motion>> motions;
  for (s32 k = 0; k < 5; ++k) {
    const JeepRouteRow* route = jeepRouteRow(k);
    // Segments 1 and 2 go on from their zone's scenes; the rest from the
    // loop's start (segment 0 is played from its route frame).
    const f32 from = k == 1 || k == 2 ? plan.mSegmentStart[k] : 0.0f;
    motions.push_back(loopMotion(from, kJeepRouteFrames, route->mPos, 0.0f));
  }
  return motionWriter::buildLmt(motions);
}

std::vector<u8> jeepStageMotionList() {
  std::vector<std::optional<motionWriter::Motion>> motions = stageMotions();
  motions.resize(150);
  const JeepLoopPlan plan = jeepLoopPlan();
  // The path models play their scene from frame 2.0, the jeep's from 0.
  constexpr f32 kRailFrom = 2.0f;
  constexpr u32 kMargin = 20;
  for (u32 n = 0; n < 2; ++n) {
    const JeepPromptRow* prompt = jeepPromptRow(s32(6 + n));
    const JeepResultRow* passed = jeepResultRow(s32(14 + 2 * n));
    const JeepResultRow* missed = jeepResultRow(s32(15 + 2 * n));
    if (!prompt || !passed || !missed) continue;
    const f32 entry = plan.mZoneEntry[n];
    motions[prompt->mRail] = loopMotion(entry - kRailFrom, kJeepPromptFrames + kMargin, prompt->mPos, kJeepPromptRailYaw);
    const motionWriter::Motion after = loopMotion(entry + f32(kJeepPromptFrames) - kRailFrom,
                                                  kJeepResultFrames + kMargin, prompt->mPos, kJeepPromptRailYaw);
    motions[passed->mRail] = after;
    motions[missed->mRail] = after;
    motions[prompt->mJeep] = stillMotion(kJeepPromptFrames);
    motions[passed->mJeep] = stillMotion(kJeepResultFrames);
    motions[missed->mJeep] = stillMotion(kJeepResultFrames);
  }
  return motionWriter::buildLmt(motions);
}

std::vector<u8> jeepMachineFile() {
  constexpr u32 kGreater = 7;
  FsmDesc d;
  d.name = kJeepMachine;
  d.initial = "Intro";
  d.world.name = "_World";
  FsmDesc::State intro{"Intro", {{"EventAct", "intro"}}, {}, true, 0, nullptr};
  intro.transitions.push_back({"introOver",
                               "Drive",
                               {{"introOver", kGreater, FsmWriter::property("mCntState"),
                                 FsmWriter::constF32(kJeepIntroSeconds)}}});
  d.states = {intro, {"Drive", {{"EventAct", "drive"}}, {}, true, 0, nullptr}};
  d.params.push_back({"cFSMOrderPawn::FuncParamEventAct", "intro", {{"u32", "mEvActNo", "0"}}});
  d.params.push_back({"cFSMOrderPawn::FuncParamEventAct", "drive", {{"u32", "mEvActNo", "1"}}});
  return FsmWriter::writeBinary(d);
}

std::vector<u8> jeepLinkList() {
  rLinkUnit list;
  auto* jeep = new cLinkUnitFSM;
  jeep->addTarget(cLinkUnit::kObject, kJeepGroup, kJeepSetNo);
  jeep->MainFSM.mFSMName = kJeepMachine;
  list.addRecord(jeep);
  ZeMemoryStream stream;
  if (!list.save(&stream)) return {};
  return writtenBytes(stream);
}

std::vector<u8> jeepScenarioList() {
  rScenario list;
  for (u32 n = 0; n < 3; ++n) {
    auto* box = new AHShapeBoxRotate;
    const f32 h = kJeepZoneHalf;
    const ZeVector3 corners[4] = {{-h, 0, h}, {h, 0, h}, {h, 0, -h}, {-h, 0, -h}};
    for (u32 i = 0; i < 4; ++i) box->setCorner(corners[i], i);
    box->mCtr = ZeVector3(kJeepZones[n][0], 0.0f, kJeepZones[n][1]);
    box->mHeight = 300.0f;
    box->setAngle(ZeVector3(0, 0, 0));
    box->Name = "jeepButton";
    auto* flag = new cScenarioArg_Flag;
    flag->mFlagNo = kJeepZoneFlag + n;
    auto* record = new cScenarioData;
    record->mpParam = new cScenarioParam;
    record->mpParam->mTaskType = 4;
    record->mpParam->mBootType = 3;
    record->mpShape = box;
    record->mpArg = flag;
    list.addRecord(record);
  }
  ZeMemoryStream stream;
  if (!list.save(&stream)) return {};
  return writtenBytes(stream);
}

std::string jeepEffectPath(u32 no) {
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = 4;
  key.mWord[sNoxEffect::EffectKey::kIdHigh] = 19;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = 4;
  key.mWord[sNoxEffect::EffectKey::kNo] = no;
  ZeString path;
  sNoxEffect::makeEffectPath(path, key);
  return path.getText();
}

bool writeJeepEffectFiles(const std::string& root) {
  const f32 l = heldModels::kJeepHalfLength, w = heldModels::kJeepHalfWidth;
  // A grey puff from the tailpipe (rear right, low) every few frames for as
  // long as the scene holds it, rising and spreading behind.
  effectkit::BurstList exhaust = effectkit::muzzleSmoke();
  exhaust.joint = -1;
  exhaust.at[0] = -l - 6.0f, exhaust.at[1] = 30.0f, exhaust.at[2] = w - 20.0f;
  exhaust.repeats = true;
  exhaust.rides = false;
  exhaust.wisp = false;
  exhaust.capacity = 24;
  exhaust.size = 0.5f, exhaust.growth = 0.06f;
  exhaust.colour = 0xA0707070u;
  // Flames licking up off the hood, for as long as it burns.
  effectkit::BurstList fire = effectkit::blastFire();
  fire.at[0] = l - 55.0f, fire.at[1] = 110.0f;
  fire.repeats = true;
  fire.count = 3, fire.steps = 2;
  fire.radius = 30.0f;
  fire.speed = 0.5f, fire.speedRange = 0.5f;
  fire.size = 1.0f, fire.sizeRange = 0.4f;
  fire.capacity = 40;
  effectkit::BurstList sparks = effectkit::shotSparks();
  sparks.count = 20;
  const auto write = [&](u32 no, const effectkit::BurstList& burst) {
    return writeLooseFile(resourceFile(root, rEffectList::DTI, jeepEffectPath(no).c_str()), effectkit::burstList(burst));
  };
  for (const u32 no : kJeepExhaustEffects)
    if (!write(no, exhaust)) return false;
  for (const u32 no : kJeepSparkEffects)
    if (!write(no, sparks)) return false;
  return write(kJeepFireEffect, fire);
}

bool writeJeepFiles(const std::string& root) {
  // Every class the jeep makes loads its archive first.
  for (const char* name : {"uOm1304", "uOm001f", "uOm131b", "uOm131c", "uOm131d", "uOmJeepDriver"})
    if (!writeEmptyArchive(root, name)) return false;
  const modelWriter::Model jeep = heldModels::jeep();
  const modelWriter::Model rail = heldModels::jeepRail();
  if (!writeUnitFiles(root, &uOm1304::DTI, &jeep) || !writeUnitFiles(root, &uOm001f::DTI, &rail)) return false;
  // Its parts and its two guns; the driver is the plain humanoid's figure.
  const modelWriter::Model roof = heldModels::jeepRoof(), shield = heldModels::jeepGunShield(),
                           antenna = heldModels::jeepAntenna(), gun = heldModels::jeepGun(),
                           driver = enemyFigures::model(enemyFigures::kEm10);
  if (!writeUnitFiles(root, &uOm131b::DTI, &roof) || !writeUnitFiles(root, &uOm131c::DTI, &shield) ||
      !writeUnitFiles(root, &uOm131d::DTI, &antenna) || !writeUnitFiles(root, &uOmJeepDriver::DTI, &driver) ||
      !writeUnitFiles(root, &uWp2d::DTI, &gun) || !writeUnitFiles(root, &uWp2e::DTI, &gun))
    return false;
  if (!writeJeepEffectFiles(root)) return false;
  uOm001f railUnit;
  const UnitFileBuilders railFiles{[](u32) { return jeepRouteMotionList(); }, {}};
  return writeRowFiles(root, railUnit, railFiles);
}

}  // namespace stagetool
