// Stage 203's rides: the flag lift's row, motions and files.
#include "tools/stage/StageRides.h"

#include <cmath>
#include <optional>

#include "core/ZeString.h"
#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "effect/particle/rEffectList.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rScenario.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/script/resource/rStartPos.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/object/elevator/uOm0892_Elev.h"
#include "game/object/elevator/uOm08b3_S203Elev.h"
#include "game/object/uOm0892_Lift.h"
#include "game/object/uOm08b8_Limited.h"
#include "game/object/uOm08ed_FirePump.h"
#include "game/object/uOm0912_s119Tram.h"
#include "game/object/uOm0944.h"
#include "game/object/uOmS201_Rope.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rTexture.h"
#include "resource/rMotionList.h"
#include "tools/art/EffectSprites.h"
#include "tools/effect/DemoLists.h"
#include "tools/formats/MotionWriter.h"
#include "tools/model/HeldModels.h"
#include "tools/model/MotionBuilder.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageControlCorner.h"
#include "tools/stage/StageDataFiles.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageLadder.h"
#include "tools/stage/StageScenario.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

namespace {
// The flag lift's platform raised from `rise0` to `rise1` over the frames.
std::optional<motionWriter::Motion> platformMove(u32 frames, f32 rise0, f32 rise1) {
  motionBuild::Clip clip;
  clip.frames = frames;
  clip.loop = false;
  clip.hipsJoint = heldModels::kFlagLiftPlatformJoint;
  clip.hipsRest = 0.0f;
  clip.placeHips = true;
  clip.poses = {{0, {}, -rise0}, {f32(frames - 1), {}, -rise1}};
  return motionBuild::build(clip);
}
}  // namespace

std::vector<u8> flagLiftMotionList() {
  std::vector<std::optional<motionWriter::Motion>> list = {platformMove(kFlagLiftMoveFrames, 0, heldModels::kFlagLiftRise)};
  return motionWriter::buildLmt(list);
}

std::vector<u8> elevMotionList() {
  const f32 rise = heldModels::kFlagLiftRise;
  const auto ride = platformMove(kElevRideFrames, 0, rise), back = platformMove(kElevRideFrames, rise, 0);
  std::vector<std::optional<motionWriter::Motion>> list = {platformMove(2, 0, 0), platformMove(kElevShutFrames, 0, 0),
                                                           ride, ride, back, back};
  return motionWriter::buildLmt(list);
}

std::vector<u8> elevZoneFile() {
  const f32 w = heldModels::kFlagLiftHalf;
  return zoneBoxFile({{"call", -w, w, w, w + 130, 200},
                      {"board", -w, w, -w, w, 200},
                      {"cage", -w, w, -w, w, 250},
                      {"mines", -w, w, -w, w, 60}});
}

std::string stageEffectPath(s32 stage, u32 number) {
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindStage;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = u32(stage);
  key.mWord[sNoxEffect::EffectKey::kNo] = number;
  ZeString path;
  sNoxEffect::makeEffectPath(path, key);
  return path.getText();
}
bool writeEffect(const std::string& root, const std::string& path, const effectkit::BurstList& list,
                 art::EffectSprite sprite) {
  return writeResourceFile(root, rEffectList::DTI, path, effectkit::burstList(list)) &&
         writeResourceFile(root, rTexture::DTI, list.texture, art::effectSpriteTexture(sprite));
}
namespace {
std::string unitEffectPath(const cUnit& unit, u32 number) {
  sNoxEffect::EffectKey key;
  key.set(&unit, s32(number));
  ZeString path;
  sNoxEffect::makeEffectPath(path, key);
  return path.getText();
}
}  // namespace

bool writeRideEffectFiles(const std::string& root) {
  // The lever lift's (stage list 311): dust off its platform as it rides up
  // and down, and the lamp's glow on the platform while nobody works it.
  effectkit::BurstList rest = effectkit::switchLamp();
  rest.colour = 0x40FFC020u;
  const std::pair<u32, effectkit::BurstList> lever[] = {{uOm0944::kEffectUp, effectkit::laserDust()},
                                                       {uOm0944::kEffectDown, effectkit::laserDust()},
                                                       {uOm0944::kEffectRest, rest}};
  // Each list's sheet is the one its source list draws (the shot's dust, the
  // switch lamp's glow): the sheets are shared by path, and another sprite
  // written there would change every effect that draws it.
  for (const auto& [number, list] : lever)
    if (!writeEffect(root, stageEffectPath(uOm0944::kEffectList, number), list,
                     number == uOm0944::kEffectRest ? art::kSpriteFlash : art::kSpriteDust))
      return false;
  // The cage's own: a white flash on its door as it shuts (1) and opens (0).
  uOm08b8_Limited cage;
  effectkit::BurstList flash = effectkit::switchLamp();
  flash.colour = 0x60FFFFFFu;
  flash.size = 1.5f;
  for (u32 number : {0u, 1u})
    if (!writeEffect(root, unitEffectPath(cage, number), flash, art::kSpriteFlash)) return false;
  return true;
}

std::vector<u8> cageMotionList() {
  const f32 open = kLiftGateOpen, b = kCageRise;
  const u32 g = kLiftGateFrames, ride = kCageRideFrames;
  // The hoist hums through the rides; the door clanks as it shuts and opens.
  const auto hum = [&](f32 from, f32 to) {
    return withMotionSound(liftClip(ride, 0, 0, from, to, liftHumEvents(ride)), kLiftHumRecord);
  };
  const auto door = [&](f32 from, f32 to, f32 at) {
    return withMotionSound(liftClip(g, from, to, at, at, motionSoundAtEnd(g)), kLiftClankRecord);
  };
  return motionWriter::buildLmt(
      {hum(0, b), hum(b, 0), door(open, 0, 0), door(open, 0, b), door(0, open, 0), door(0, open, b)});
}

std::vector<u8> cageZoneFile() {
  const f32 w = heldModels::kLiftHalfWidth;
  return zoneBoxFile({{"door", -w, w, w, w + 130, kCageRise + 200.0f}});
}

std::vector<u8> cageFloorList() {
  rScenario list;
  for (u32 n = 0; n < uOm08b8_Limited::kFloorEntry; ++n) list.addRecord(scenarioRecord(0, 0, nullptr, nullptr));
  const f32 c = heldModels::kLiftCage * 0.5f;
  AHShapeBox* shaft = scenarioBox(kCageAt[0] - c, kCageAt[2] - c, kCageAt[0] + c, kCageAt[2] + c, "cageFloor");
  shaft->mPosY = kCageAt[1] - 20.0f;
  shaft->mHeight = kCageRise + heldModels::kLiftCageHeight;
  list.addRecord(scenarioRecord(0, 0, shaft, nullptr));
  ZeMemoryStream stream;
  if (!list.save(&stream)) return {};
  return writtenBytes(stream);
}

bool writeRidesFiles(const std::string& root) {
  for (const SetPieceRow& row : kRidesRows)
    if (!writeEmptyArchive(root, row.mRow.mClass)) return false;
  const modelWriter::Model lift = heldModels::flagLift();
  uOm0892_Lift unit;
  const UnitFileBuilders files{[](u32) { return flagLiftMotionList(); }, {}};
  const modelWriter::Model rope = heldModels::rope(kRopeTexture), s203 = heldModels::goodsLift();
  uOm08b3_S203Elev s203Unit;
  // The elevator's model is the flag lift's (one path); its motions and
  // zones are its own.
  uOm0892_Elev elev;
  uOm08b8_Limited cage;
  const UnitFileBuilders cageFiles{[](u32) { return cageMotionList(); }, {},
                                   [&cage] { return liftMotionSeFile(cage, uOm08b8_Limited::kCageJoint); }};
  return writeUnitFiles(root, &uOm08b8_Limited::DTI, &s203) && writeRowFiles(root, cage, cageFiles) &&
         writeResourceFile(root, rAreaHitShape::DTI, unitRowPath(cage, rAreaHitShape::DTI), cageZoneFile()) &&
         writeUnitFiles(root, &uOm0892_Lift::DTI, &lift) && writeRowFiles(root, unit, files) &&
         writeResourceFile(root, rMotionList::DTI, unitRowPath(elev, rMotionList::DTI), elevMotionList()) &&
         writeResourceFile(root, rAreaHitShape::DTI, unitRowPath(elev, rAreaHitShape::DTI), elevZoneFile()) &&
         writeUnitFiles(root, &uOm08cb::DTI, &rope) &&
         writeResourceFile(root, rTexture::DTI, kRopeTexture, heldModels::ropeTexture()) &&
         writeUnitFiles(root, &uOm08b3_S203Elev::DTI, &s203) &&
         writeResourceFile(root, rMotionList::DTI, unitRowPath(s203Unit, rMotionList::DTI),
                           s203LiftMotionList()) &&
         writeResourceFile(root, rAreaHitShape::DTI, unitRowPath(s203Unit, rAreaHitShape::DTI),
                           liftZoneFile()) &&
         writeResourceFile(root, rSoundMotionSe::DTI, unitRowPath(s203Unit, rSoundMotionSe::DTI),
                           liftMotionSeFile(s203Unit, heldModels::kLiftCageJoint)) &&
         writeRideEffectFiles(root);
}

std::vector<u8> s203LiftMotionList() {
  const f32 open = kLiftGateOpen, rise = courtyard::kS203Top - courtyard::kS203Low;
  const u32 g = kLiftGateFrames;
  // Its gate clanks at the end of each swing, its hoist hums through the rise.
  const auto gate = [&](f32 from, f32 to, f32 at) {
    return withMotionSound(liftClip(g, from, to, at, at, motionSoundAtEnd(g)), kLiftClankRecord);
  };
  const motionWriter::Motion up = withMotionSound(
      liftClip(kS203RideFrames, 0, 0, 0, rise, liftHumEvents(kS203RideFrames)), kLiftHumRecord);
  return motionWriter::buildLmt({gate(0, open, 0), gate(open, 0, 0), up, gate(0, open, rise)});
}

namespace {
// A joint's translation from `from` to `to` over `frames` (the last key on
// the last frame), as a motion of that length.
motionWriter::Motion jointMove(u32 joint, const ZeVector3& from, const ZeVector3& to, u32 frames) {
  motionWriter::Motion m;
  m.frameNum = frames;
  m.loopFrame = -1;
  motionWriter::Track t;
  t.format = 9;
  t.kind = 1;
  t.jointNo = joint;
  t.keys = motionWriter::encodeLinear({from, to}, {frames - 1, 0});
  // Inside the last frame the track blends toward its reference: the end.
  t.reference[0] = to.x, t.reference[1] = to.y, t.reference[2] = to.z;
  m.tracks.push_back(std::move(t));
  return m;
}
// The same with its clank as it ends (a lever's stroke) or its hum through
// it (a ride).
motionWriter::Motion clankingMove(u32 joint, const ZeVector3& from, const ZeVector3& to, u32 frames) {
  motionWriter::Motion m = jointMove(joint, from, to, frames);
  m.sequence[0].pairs = motionSoundAtEnd(frames);
  return withMotionSound(std::move(m), kLiftClankRecord);
}
motionWriter::Motion hummingMove(u32 joint, const ZeVector3& from, const ZeVector3& to, u32 frames) {
  motionWriter::Motion m = jointMove(joint, from, to, frames);
  m.sequence[0].pairs = liftHumEvents(frames);
  return withMotionSound(std::move(m), kLiftHumRecord);
}
}  // namespace

std::vector<u8> leverLiftMotionList() {
  using Lever = uOm0944;
  const f32* h = heldModels::kLeverHandleAt;
  const ZeVector3 rest(h[0], h[1], h[2]), pulled(h[0], h[1] - heldModels::kLeverPull, h[2]);
  const ZeVector3 bottom(0, 0, 0), top(0, heldModels::kLeverLiftRise, 0);
  std::vector<std::optional<motionWriter::Motion>> list(Lever::kMotionDown + 1);
  list[Lever::kMotionLeverRest] = jointMove(heldModels::kLeverHandleJoint, rest, rest, 2);
  list[Lever::kMotionPull] = clankingMove(heldModels::kLeverHandleJoint, rest, pulled, kLeverPullFrames);
  list[Lever::kMotionRelease] = clankingMove(heldModels::kLeverHandleJoint, pulled, rest, kLeverReleaseFrames);
  list[Lever::kMotionNoRelease] = clankingMove(heldModels::kLeverHandleJoint, pulled, rest, kLeverReleaseFrames);
  list[Lever::kMotionUp] = hummingMove(heldModels::kLeverPlatformJoint, bottom, top, kLeverRideFrames);
  list[Lever::kMotionDown] = hummingMove(heldModels::kLeverPlatformJoint, top, bottom, kLeverRideFrames);
  return motionWriter::buildLmt(list);
}

std::vector<u8> firePumpMotionList() {
  const ZeVector3 low(0, heldModels::kPumpPistonAt, 0),
      high(0, heldModels::kPumpPistonAt + heldModels::kPumpStroke, 0);
  motionWriter::Motion m;
  m.frameNum = kPumpStrokeFrames;
  m.loopFrame = 0;
  motionWriter::Track t;
  t.format = 9;
  t.kind = 1;
  t.jointNo = heldModels::kPumpPistonJoint;
  const u32 half = kPumpStrokeFrames / 2;
  t.keys = motionWriter::encodeLinear({low, high, low}, {half, kPumpStrokeFrames - 1 - half, 0});
  // A loop blends toward its first pose.
  t.reference[0] = low.x, t.reference[1] = low.y, t.reference[2] = low.z;
  m.tracks.push_back(std::move(t));
  // A clank as each stroke begins.
  m.sequence[0].pairs = motionSoundAtStart();
  m.sequence[0].pairs.push_back({0, kPumpStrokeFrames - 2});
  std::vector<std::optional<motionWriter::Motion>> list = {withMotionSound(std::move(m), kLiftClankRecord)};
  return motionWriter::buildLmt(list);
}

bool writeLeverLiftFiles(const std::string& root) {
  for (const SetPieceRow& row : kLeverLiftRows)
    if (!writeEmptyArchive(root, row.mRow.mClass)) return false;
  const modelWriter::Model lift = heldModels::leverLift(), pump = heldModels::firePump();
  uOm0944 lever;
  uOm08ed_FirePump pumpUnit;
  // The lever's own list and the players' (the switch box's press and pull).
  const UnitFileBuilders leverFiles{
      [](u32 listNo) { return listNo == 0 ? leverLiftMotionList() : switchPlayerMotionList(); }, {},
      [&lever] { return liftMotionSeFile(lever, heldModels::kLeverPlatformJoint); }};
  const UnitFileBuilders pumpFiles{[](u32) { return firePumpMotionList(); }, {},
                                   [&pumpUnit] { return liftMotionSeFile(pumpUnit, heldModels::kPumpPistonJoint); }};
  return writeUnitFiles(root, &uOm0944::DTI, &lift) && writeRowFiles(root, lever, leverFiles) &&
         writeUnitFiles(root, &uOm08ed_FirePump::DTI, &pump) && writeRowFiles(root, pumpUnit, pumpFiles);
}

void tramCarRest(f32 (&out)[3]) {
  // The head less the end, turned into the unit's frame (its yaw takes +z
  // down the track): straight back along z, and up.
  const f32* a = courtyard::kTramTrackStart;
  const f32* b = courtyard::kTramTrackEnd;
  out[0] = 0.0f;
  out[1] = a[1] - b[1];
  out[2] = -std::hypot(b[0] - a[0], b[2] - a[2]);
}

std::vector<u8> tramMotionList() {
  // The ride: joint 0 from its rest at the head, evenly, to the unit's place.
  f32 rest[3];
  tramCarRest(rest);
  motionWriter::Motion m;
  m.frameNum = kTramRideFrames;
  m.loopFrame = -1;
  motionWriter::Track t;
  t.format = 9;
  t.kind = 1;
  t.jointNo = 0;
  // The last key on the last frame, the one the motion ends on.
  t.keys = motionWriter::encodeLinear({ZeVector3(rest[0], rest[1], rest[2]), ZeVector3(0, 0, 0)},
                                      {kTramRideFrames - 1, 0});
  // Inside the last frame the track blends toward its reference: the end.
  m.tracks.push_back(std::move(t));
  // Its wheels hum down the track.
  m.sequence[0].pairs = liftHumEvents(kTramRideFrames);
  std::vector<std::optional<motionWriter::Motion>> list = {withMotionSound(std::move(m), kLiftHumRecord)};
  return motionWriter::buildLmt(list);
}

std::vector<u8> tramZoneFile() {
  // In the stage's frame (the zones follow nothing): shape 0 the platform's
  // edge above the tram's head, shape 1 round the docked tram's roof.
  rAreaHitShape set;
  const auto box = [&](const char* name, f32 x, f32 y, f32 z, f32 half, f32 height) {
    auto* zone = static_cast<AHShapeBoxRotate*>(AreaHitShape::createByType(AreaHitShape::kBoxRotate));
    zone->Name = name;
    const ZeVector3 corners[4] = {{-half, 0, half}, {half, 0, half}, {half, 0, -half}, {-half, 0, -half}};
    for (u32 i = 0; i < 4; ++i) zone->setCorner(corners[i], i);
    zone->mCtr = ZeVector3(x, y, z);
    zone->mHeight = height;
    set.addShape(zone);
  };
  box("tramBoard", courtyard::kTramPlatformX1 - 100.0f, courtyard::kTramPlatformTop, -8000.0f, 150.0f, 200.0f);
  const f32* end = courtyard::kTramTrackEnd;
  box("tramJump", end[0], end[1] + 20.0f, end[2], 200.0f, 200.0f);
  ZeMemoryStream stream;
  if (!set.save(&stream)) return {};
  return writtenBytes(stream);
}

namespace {
// The wheels' sparks: the padlock's, a few a frame off the car's underside
// for as long as it runs.
effectkit::BurstList tramSparks() {
  effectkit::BurstList s = effectkit::padlockSparks();
  s.count = 2, s.steps = 60, s.capacity = 48, s.repeats = true;
  s.baseFps = 30.0f;
  s.at[0] = 0.0f, s.at[1] = 4.0f, s.at[2] = 0.0f;
  return s;
}
}  // namespace

bool writeTramFiles(const std::string& root) {
  // The lift is the goods lift (its files are its own set piece's).
  if (!writeEmptyArchive(root, kTramRows[0].mRow.mClass)) return false;
  f32 rest[3];
  tramCarRest(rest);
  const modelWriter::Model car = heldModels::tram(rest);
  uOm0912_s119Tram tram;
  const UnitFileBuilders files{[](u32) { return tramMotionList(); }, {},
                               [&tram] { return liftMotionSeFile(tram, 0); }};
  if (!writeUnitFiles(root, &uOm0912_s119Tram::DTI, &car) ||
      !writeResourceFile(root, rAreaHitShape::DTI, unitRowPath(tram, rAreaHitShape::DTI), tramZoneFile()) ||
      !writeRowFiles(root, tram, files))
    return false;
  return writeEffect(root, stageEffectPath(uOm0912_s119Tram::kStage, u32(uOm0912_s119Tram::kEffectList)), tramSparks(),
                     art::kSpriteSpark) &&
         writeResourceFile(root, rStartPos::DTI, stageDataPath(courtyard::kTramStage), startPositionFile(kTramStart));
}

}  // namespace stagetool
