// Stage 104's truck: its motions, zones, ride camera, effects, sounds and files.
#include "tools/stage/StageTruck104.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/ZeString.h"
#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "effect/particle/rEffectList.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/resource/rScenario.h"
#include "game/flow/script/resource/rStartPos.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/scenario/cScenarioArgKinds.h"
#include "game/flow/script/scenario/cScenarioParam.h"
#include "game/object/truck/uOm1303_Truck.h"
#include "game/object/uOmHitCheck.h"
#include "game/view/effect/sNoxEffect.h"
#include "tools/effect/DemoLists.h"
#include "tools/formats/LcmWriter.h"
#include "tools/formats/MotionWriter.h"
#include "tools/model/EnemyFigures.h"
#include "tools/model/FigureBuilder.h"
#include "tools/model/HeldModels.h"
#include "tools/model/HumanoidMotions.h"
#include "tools/model/MotionBuilder.h"
#include "tools/sound/DemoSounds.h"
#include "tools/sound/Synth.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageDataFiles.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

namespace {

// The crash's rest: where the windscreen's fixed crash place has the truck
// (on its side, turned a little toward the east kerb).
constexpr f32 kTruckCrashRest[3] = {kTruckX + 17.8f, heldModels::kTruckHalfWidth, -7030.0f};
// About 13 degrees of yaw and 88 degrees of roll, just short of lying flat on the side.
constexpr f32 kTruckCrashYaw = 0.22689281f, kTruckCrashRoll = -1.5358897f;
constexpr u32 kTruckKeyStep = 10;

// Smooth start and stop: 0.25 gives 0.15625 and 0.5 gives 0.5. The clamp matters, since the crash
// passes values below 0 before the roll begins and above 1 once it is over.
f32 truckEase(f32 t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

ZeQuaternion truckTurn(f32 yaw, f32 roll) {
  // The roll about the truck's own length (z), then the yaw about y.
  const ZeQuaternion y{0.0f, std::sin(yaw * 0.5f), 0.0f, std::cos(yaw * 0.5f)};
  const ZeQuaternion z{0.0f, 0.0f, std::sin(roll * 0.5f), std::cos(roll * 0.5f)};
  // The quaternion product y * z written out. Swapping the factors would yaw first and then roll
  // about the world's z, not the truck's length.
  return {y.w * z.x + y.x * z.w + y.y * z.z - y.z * z.y, y.w * z.y - y.x * z.z + y.y * z.w + y.z * z.x,
          y.w * z.z + y.x * z.y - y.y * z.x + y.z * z.w, y.w * z.w - y.x * z.x - y.y * z.y - y.z * z.z};
}

// The lengths here must cover the motions truckPoseAt knows, as both the keys and the poses divide
// by them. The ram, 0x05, is the default, and so is a number not listed.
u32 truckMotionFrames(u32 motion) {
  switch (motion) {
    case 0x00: return kTruckDriveFrames;
    case 0x01: return kTruckDrive2Frames;
    case 0x04: return kTruckCrashFrames;
    default: return kTruckRamFrames;
  }
}

// Joint 0 carried through the motion's poses, keyed every kTruckKeyStep frames
// and at the last.
motionWriter::Motion truckMotion(u32 motion) {
  // Places, turns and lengths grow together, one entry per key; a length is the number of frames
  // to the next key. For 60 frames the keys fall at 0, 10, 20, 30, 40, 50 and 59, the last span
  // being 9.
  const u32 frames = truckMotionFrames(motion);
  std::vector<ZeVector3> places;
  std::vector<ZeQuaternion> turns;
  std::vector<u32> lengths;
  for (u32 f = 0; f < frames; f += kTruckKeyStep) {
    const u32 next = std::min(f + kTruckKeyStep, frames - 1);
    const TruckPose p = truckPoseAt(motion, f32(f));
    places.push_back({p.mAt[0], p.mAt[1], p.mAt[2]});
    turns.push_back(truckTurn(p.mYaw, p.mRoll));
    lengths.push_back(next - f);
    // The closing key sits on the last frame with length 0. The break keeps a motion whose last
    // frame is a multiple of the step from getting that key twice.
    if (next == frames - 1) {
      const TruckPose last = truckPoseAt(motion, f32(next));
      places.push_back({last.mAt[0], last.mAt[1], last.mAt[2]});
      turns.push_back(truckTurn(last.mYaw, last.mRoll));
      lengths.push_back(0);
      break;
    }
  }
  motionWriter::Motion m;
  m.frameNum = frames;
  motionWriter::Track move;
  move.format = 9;
  move.kind = 1;
  move.jointNo = 0;
  move.keys = motionWriter::encodeLinear(places, lengths);
  // Both tracks take their first key as the reference, so the reference agrees with the pose at
  // frame 0.
  move.reference[0] = places.front().x, move.reference[1] = places.front().y, move.reference[2] = places.front().z;
  motionWriter::Track turn;
  turn.format = 6;
  turn.kind = 0;
  turn.jointNo = 0;
  turn.keys = motionWriter::encodeQuatPacked(turns, lengths);
  const ZeQuaternion& q = turns.front();
  turn.reference[0] = q.x, turn.reference[1] = q.y, turn.reference[2] = q.z, turn.reference[3] = q.w;
  m.tracks = {std::move(move), std::move(turn)};
  // Each pair is the event bits and the frames they hold, with 0 for the gaps. The runs add up to
  // the crash's 90 frames, raising 0x03 at frame 10, 0x08 at 20, 0x04 at 40 and 0x10 at 60; if
  // kTruckCrashFrames changes, these lengths must change with it.
  if (motion == 0x04) {
    // The crash's events, one run after another: the weak points' smoke
    // goes out (0x01 B's, 0x02 A's), the windscreen bursts (0x08), the
    // exhaust stops (0x04) and the wreck's collision parts are placed (0x10).
    m.sequence[0].pairs = {{0, 10}, {0x03, 2}, {0, 8}, {0x08, 2}, {0, 18}, {0x04, 2}, {0, 18}, {0x10, 2}, {0, 28}};
  }
  return m;
}

// The action is built for the player figure's joint numbers; an enemy figure numbers its head
// differently, so its motion has the head's track renumbered.
motionWriter::Motion truckFigureMotion(humanoidMotions::Action action, u32 frames, bool enemy) {
  motionWriter::Motion m = motionBuild::build(humanoidMotions::action(action, frames));
  return enemy ? motionBuild::renumbered(std::move(m), figureBuild::kHeadNumber, figureBuild::kEnemyHeadNumber) : m;
}

cScenarioData* truckZoneRecord(f32 x0, f32 x1, f32 z0, f32 z1, f32 y, f32 height, u32 flagNo) {
  auto* box = new AHShapeBoxRotate;
  // The corners are offsets from the box's centre, and mCtr alone places it. An x range of -50 to
  // 50 gives hx = 50 and a centre x of 0.
  const f32 hx = 0.5f * (x1 - x0), hz = 0.5f * (z1 - z0);
  const ZeVector3 corners[4] = {{-hx, 0, hz}, {hx, 0, hz}, {hx, 0, -hz}, {-hx, 0, -hz}};
  for (u32 i = 0; i < 4; ++i) box->setCorner(corners[i], i);
  box->mCtr = ZeVector3(0.5f * (x0 + x1), y, 0.5f * (z0 + z1));
  box->mHeight = height;
  box->setAngle(ZeVector3(0, 0, 0));
  box->Name = "truckZone";
  // Flag, parameters and shape are allocated anew on each call, so no two records share one.
  auto* flag = new cScenarioArg_Flag;
  flag->mFlagNo = flagNo;
  auto* record = new cScenarioData;
  record->mpParam = new cScenarioParam;
  record->mpParam->mTaskType = 4;
  record->mpParam->mBootType = 3;
  record->mpShape = box;
  record->mpArg = flag;
  return record;
}

bool writeTruckEffect(const std::string& root, u32 idLow, u32 no, const effectkit::BurstList& burst) {
  return writeLooseFile(resourceFile(root, rEffectList::DTI, truckEffectPath(idLow, no).c_str()),
                        effectkit::burstList(burst));
}

bool writeTruckEffects(const std::string& root) {
  const f32 l = heldModels::kTruckHalfLength, w = heldModels::kTruckHalfWidth;
  // The low half of the effect id is the object number's last two digits read as hex: 0x03 for
  // om1303 and 0x17 for om1317. truckEffectPath supplies the 0x13 before them.
  constexpr u32 kTruck = 0x03, kGlass = 0x17;
  // Grey exhaust puffing from the two stacks behind the cab for as long as
  // it drives, left behind where it rose.
  effectkit::BurstList exhaust = effectkit::muzzleSmoke();
  exhaust.joint = 0;
  exhaust.at[0] = -w + 20.0f, exhaust.at[1] = heldModels::kTruckRoof + 20.0f, exhaust.at[2] = l - 210.0f;
  exhaust.repeats = true;
  exhaust.rides = false;
  exhaust.wisp = false;
  exhaust.capacity = 30;
  exhaust.size = 1.0f, exhaust.growth = 0.08f;
  exhaust.colour = 0xB0808080u;
  // The second stack copies the finished first one and changes only x, so settings for both belong
  // above this line.
  effectkit::BurstList exhaust2 = exhaust;
  exhaust2.at[0] = w - 20.0f;
  // The drive's dust off the rear wheels.
  effectkit::BurstList dust = effectkit::laserDust();
  dust.joint = 0;
  // The nose points toward +z, so the rear wheels are at negative z, 120 in from the tail.
  dust.at[0] = 0.0f, dust.at[1] = 10.0f, dust.at[2] = -l + 120.0f;
  // The wreck's fire over the cab and the engine, burning on.
  effectkit::BurstList fire = effectkit::blastFire();
  fire.joint = 0;
  fire.at[0] = 0.0f, fire.at[1] = 160.0f, fire.at[2] = l - 110.0f;
  fire.repeats = true;
  fire.count = 10, fire.steps = 2;
  fire.radius = 120.0f;
  fire.speed = 0.8f, fire.speedRange = 0.6f;
  fire.size = 3.4f, fire.sizeRange = 0.8f;
  fire.capacity = 140;
  // The ram's sparks off the nose.
  effectkit::BurstList sparks = effectkit::shotSparks();
  sparks.joint = 0;
  sparks.at[2] = l + 10.0f, sparks.at[1] = 80.0f;
  sparks.count = 24;
  // A hit tank's thick black smoke, rising from the tank's joint.
  effectkit::BurstList smoke = effectkit::blastSmoke();
  smoke.repeats = true;
  smoke.count = 1, smoke.steps = 30;
  smoke.radius = 20.0f;
  smoke.gravity = -0.08f;
  smoke.size = 1.4f, smoke.growth = 0.05f;
  smoke.colour = 0xE0141414u;
  smoke.hold = 30, smoke.holdRange = 10, smoke.fadeOut = 30;
  smoke.capacity = 70;
  // The two tanks' smoke differs only in the joint it rises from.
  effectkit::BurstList smokeA = smoke, smokeB = smoke;
  smokeA.joint = uOm1303_Truck::kJointA;
  smokeB.joint = uOm1303_Truck::kJointB;
  // The windscreen's shards, from the pane (the glass unit's joint 0 is the
  // cab's floor).
  effectkit::BurstList shards = effectkit::windowShards(24, 90.0f);
  shards.joint = 0;
  shards.at[0] = -heldModels::kTruckCab[0], shards.at[1] = 125.0f;
  shards.at[2] = heldModels::kTruckHalfLength - heldModels::kTruckCab[2];
  effectkit::BurstList crashShards = effectkit::windowShards(40, 120.0f);
  crashShards.joint = -1;
  // The chain stops at the first file that fails, leaving the later ones unwritten. The glass's
  // first two effects share one shard list; its crash has a bigger one.
  return writeTruckEffect(root, kTruck, uOm1303_Truck::kFxExhaust, exhaust) &&
         writeTruckEffect(root, kTruck, uOm1303_Truck::kFxExhaust2, exhaust2) &&
         writeTruckEffect(root, kTruck, uOm1303_Truck::kFxDrive, dust) && writeTruckEffect(root, kTruck, uOm1303_Truck::kFxCrash, fire) &&
         writeTruckEffect(root, kTruck, uOm1303_Truck::kFxRam, sparks) &&
         writeTruckEffect(root, kTruck, uOm1303_Truck::kFxSmokeA, smokeA) &&
         writeTruckEffect(root, kTruck, uOm1303_Truck::kFxSmokeB, smokeB) &&
         writeTruckEffect(root, kGlass, uOm1317_Glass::kFxShards, shards) &&
         writeTruckEffect(root, kGlass, uOm1317_Glass::kFxShards2, shards) &&
         writeTruckEffect(root, kGlass, uOm1317_Glass::kFxCrash, crashShards);
}

}  // namespace

TruckPose truckPoseAt(u32 motion, f32 frame) {
  // Dividing by the length less one makes the last frame land exactly on the end pose: frame 59 of
  // 60 gives t = 1. Frames outside the motion hold its first or last pose.
  const f32 t = std::clamp(frame / f32(truckMotionFrames(motion) - 1), 0.0f, 1.0f);
  const auto along = [](f32 z0, f32 z1, f32 s) { return TruckPose{{kTruckX, 0.0f, z0 + (z1 - z0) * s}, 0.0f, 0.0f}; };
  switch (motion) {
    // Each motion starts at the z where the one before it ends, and both the ram and the crash
    // start at kTruckDriveEnd, so the truck doesn't jump when motions change.
    case 0x00: return along(kTruckDriveFrom, kTruckDriveMid, t);
    case 0x01: return along(kTruckDriveMid, kTruckDriveEnd, t);
    // The slide and yaw use s, which is full at t = 2/3, about frame 59 of the crash. The roll
    // uses r, which starts at t = 0.3, about frame 27, and is full at t = 0.8, about frame 71.
    case 0x04: {
      // On toward the rest, swerving; the roll comes in its second half.
      const f32 s = truckEase(std::min(1.0f, t * 1.5f)), r = truckEase(t * 2.0f - 0.6f);
      // The height follows the roll, not the slide: joint 0 rises to half the truck's width as the
      // truck tips, which keeps the side it lands on from sinking into the road.
      return {{kTruckX + (kTruckCrashRest[0] - kTruckX) * s, kTruckCrashRest[1] * r, kTruckDriveEnd + (kTruckCrashRest[2] - kTruckDriveEnd) * s},
              kTruckCrashYaw * s,
              kTruckCrashRoll * r};
    }
    default: return along(kTruckDriveEnd, kTruckRamEnd, t);
  }
}

std::vector<u8> truckStageMotionList() {
  // A slot's index is the low byte of its motion number, so 0x0F15 needs 0x16 slots. Slots not
  // filled below stay empty, but they keep the others in place.
  std::vector<std::optional<motionWriter::Motion>> motions(0x16);
  for (const u32 n : {0x00u, 0x01u, 0x04u, 0x05u}) motions[n] = truckMotion(n);
  using humanoidMotions::Action;
  motions[0x0C] = motionBuild::renumbered(motionBuild::build(humanoidMotions::idle(60)), figureBuild::kHeadNumber,
                                          figureBuild::kEnemyHeadNumber);
  motions[0x0D] = truckFigureMotion(humanoidMotions::kDown, 40, true);
  motions[0x0E] = truckFigureMotion(humanoidMotions::kDie, 40, true);
  // The players' two motions keep the head number they were built with, unlike the driver's.
  motions[0x14] = truckFigureMotion(humanoidMotions::kDie, 40, false);
  motions[0x15] = truckFigureMotion(humanoidMotions::kDown, 40, false);
  return motionWriter::buildLmt(motions);
}

std::vector<u8> truckScenarioList() {
  rScenario list;
  // A zone's number is its place in the list, so the order of these calls must not change. Each
  // zone's flag is kTruckZoneFlag plus that number.
  list.addRecord(truckZoneRecord(courtyard::kRoadX0, courtyard::kRoadX1, kTruckZoneZ0, kTruckZoneZ1, 0.0f, 400.0f,
                            kTruckZoneFlag));
  // The fillers take up the places from 1 to just before kZoneRunA, so that the next record added
  // lands on that number.
  for (u32 n = 1; n < uOm1303_Truck::kZoneRunA; ++n)
    list.addRecord(truckZoneRecord(-50.0f, 50.0f, -50.0f, 50.0f, -20000.0f, 10.0f, kTruckZoneFlag + n));
  const f32 w = heldModels::kTruckHalfWidth + 130.0f, l = heldModels::kTruckHalfLength;
  // The nose zone starts 100 behind the nose and reaches 400 past it. The body zone ends where
  // this one starts, so there is no gap between them, and both are 130 wider than the truck on
  // either side.
  list.addRecord(truckZoneRecord(-w, w, l - 100.0f, l + 400.0f, 0.0f, 300.0f, kTruckZoneFlag + 8));
  list.addRecord(truckZoneRecord(-w, w, -l, l - 100.0f, 0.0f, 300.0f, kTruckZoneFlag + 9));
  ZeMemoryStream stream;
  if (!list.save(&stream)) return {};
  return writtenBytes(stream);
}

std::vector<u8> truckCameraList() {
  LcmWriter w;
  LcmWriter::Track ride;
  for (u32 f = 0; f < kTruckRideFrames; ++f) {
    // The target rides a little ahead of the drive's joint 0.
    const f32 frame = f32(f) * 0.8f;
    // The ride plays the drive at 0.8 speed. At f = 74 the frame is 59.2, which truckPoseAt holds
    // at the first part's end; at f = 75 it is 60, which is frame 0 of the second part at the same
    // place. The ride's last frame, 99, is 19.2 frames into that part.
    const TruckPose p = frame < f32(kTruckDriveFrames) ? truckPoseAt(0x00, frame)
                                                       : truckPoseAt(0x01, frame - f32(kTruckDriveFrames));
    // The eye is the same on each frame, so the panning comes from the targets alone.
    for (const f32 v : kTruckRideEye) ride.positions.push_back(v);
    ride.targets.insert(ride.targets.end(), {p.mAt[0], 150.0f, p.mAt[2] + 200.0f});
    ride.rotations.insert(ride.rotations.end(), {0.0f, 0.0f, 0.0f, 1.0f});
    ride.fovs.push_back(40.0f);
  }
  // Only the first slot is marked present; the second is given a track so that both lists have two
  // entries.
  w.present = {true, false};
  w.slots = {ride, LcmWriter::sampleTrack(0, 0.0f)};
  return w.build();
}

std::string truckEffectPath(u32 idLow, u32 no) {
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = 4;
  key.mWord[sNoxEffect::EffectKey::kIdHigh] = 0x13;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = idLow;
  key.mWord[sNoxEffect::EffectKey::kNo] = no;
  ZeString path;
  sNoxEffect::makeEffectPath(path, key);
  // The text is copied into the returned string before the local path is destroyed.
  return path.getText();
}

bool writeTruckFiles(const std::string& root) {
  // Stops at the first failure and returns false, with the files written so far left behind. The
  // motion, scenario and camera lists aren't written here: their functions only return bytes for a
  // caller to store.
  for (const char* name : {"uOm1303_Truck", "uOmS104_Driver", "uOm1317_Glass", "uOmHitCheck"})
    if (!writeEmptyArchive(root, name)) return false;
  const modelWriter::Model truck = heldModels::truck104(), glass = heldModels::truckGlass(),
                           driver = enemyFigures::model(enemyFigures::kEm10);
  // The hit check unit has no model of its own, so it passes null.
  if (!writeUnitFiles(root, &uOm1303_Truck::DTI, &truck) || !writeUnitFiles(root, &uOm1317_Glass::DTI, &glass) ||
      !writeUnitFiles(root, &uOmS104_Driver::DTI, &driver) || !writeUnitFiles(root, &uOmHitCheck::DTI, nullptr))
    return false;
  if (!writeTruckEffects(root)) return false;
  // The request numbers pair with the sounds by position: 1 is the motor and 2 the metal impact.
  // The package and the table come from this one call and are written as a pair.
  const demoSounds::SetFiles sounds =
      demoSounds::setFiles(kTruckSoundSet, std::vector<u16>{1, 2},
                           {{synth::motor(14.0f), true, 0, demoSounds::kWorldCurve, true},
                            {synth::impact(synth::kImpactMetal, 1303), false, 0, demoSounds::kWorldCurve, false}});
  if (!writeLooseFile(nativeFile(root, kTruckSoundSet, "spc"), sounds.package) ||
      !writeLooseFile(nativeFile(root, kTruckSoundSet, "srq"), sounds.table))
    return false;
  // The players on the road's north end, the partner beside player 0.
  constexpr f32 kPartner[3] = {400.0f, 0.0f, 0.0f};
  return writeLooseFile(resourceFile(root, rStartPos::DTI, stageDataPath(kTruckStage).c_str()),
                        startPositionFile(courtyard::kRoadStart, kPartner));
}

}  // namespace stagetool
