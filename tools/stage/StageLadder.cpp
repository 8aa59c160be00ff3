// Stage 100's vertical ladder and dive spot: the climber's motion lists and
// the ladder's zone, the diver's motions.
#include "tools/stage/StageLadder.h"

#include <cmath>
#include <filesystem>
#include <optional>

#include "core/ZeString.h"
#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "effect/particle/rEffectList.h"
#include "game/flow/script/resource/rPos.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/object/uOmDive.h"
#include "game/object/uOmElevator.h"
#include "game/object/uOmHourGlass.h"
#include "game/object/uOmLadder.h"
#include "game/object/uOmLadderV.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rTexture.h"
#include "sound/rSoundRequest.h"
#include "resource/rMotionList.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/art/EffectSprites.h"
#include "tools/effect/DemoLists.h"
#include "tools/formats/MotionWriter.h"
#include "tools/gameformats/GameFormatWriters.h"
#include "tools/gameformats/StageFormatWriters.h"
#include "tools/model/HeldModels.h"
#include "tools/model/HumanoidMotions.h"
#include "tools/model/MotionBuilder.h"
#include "tools/sound/DemoSounds.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageWeaponEffects.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

namespace {

// Takes the humanoid's idle clip and replaces only its travel, so the body holds the idle pose
// while its root moves. A rise of 0 with no step keeps the climber in place, as in the grabs, and
// a negative rise carries him down, as in the dive.
motionWriter::Motion climbClip(u32 frames, f32 rise, f32 ahead) {
  motionBuild::Clip clip = humanoidMotions::idle(frames);
  clip.loop = false;
  clip.travel[1] = rise;
  clip.travel[2] = ahead;
  return motionBuild::build(clip);
}

// An exit over an edge: the climber first rises `rise` (over the first two
// thirds), then steps `step` ahead onto the top and settles on it. An even
// rise and step together would run his body into the edge's face below
// the top.
motionWriter::Motion stepOffClip(u32 frames, f32 rise, f32 step) {
  // Builds the even clip first for its pose tracks, then overwrites the root's path with one key
  // per frame.
  motionWriter::Motion m = climbClip(frames, rise, step);
  // Integer arithmetic: 30 frames give up = 20. Frame 10 is then at half the rise with no step,
  // frame 20 at the full rise and a tenth of the step, and frame 29 at the full step. The + 1 in
  // the step's fraction is what lets the last frame arrive exactly.
  const u32 up = frames * 2 / 3;
  std::vector<ZeVector3> root;
  for (u32 f = 0; f < frames; ++f) {
    const f32 up01 = f < up ? f32(f) / f32(up) : 1.0f;
    const f32 ahead = f < up ? 0.0f : f32(f - up + 1) / f32(frames - up);
    root.push_back({0.0f, rise * up01, step * ahead});
  }
  // Only tracks of kind 4 take the new keys; the others keep what climbClip gave them.
  for (motionWriter::Track& track : m.tracks)
    if (track.kind == 4) track.keys = motionWriter::encodeVectors(root);
  return m;
}

// The vertical ladder's exit over the roof's edge: kLadderExitRise and
// kLadderExitClear more, then kLadderExitStep onto the roof.
motionWriter::Motion exitClip() {
  return stepOffClip(kLadderExitFrames, kLadderExitRise + kLadderExitClear, kLadderExitStep);
}

}  // namespace

// The order is the slot order: 0 grabs, 1 and 2 share one cycle, 3 and 4 share one exit. The cycle
// only rises, since this ladder is vertical; the forward step comes with the exit alone.
std::vector<u8> ladderClimberMotionList() {
  const motionWriter::Motion cycle = climbClip(kLadderCycleFrames, kLadderCycleRise, 0.0f);
  const motionWriter::Motion exit = exitClip();
  std::vector<std::optional<motionWriter::Motion>> list{climbClip(kLadderGrabFrames, 0.0f, 0.0f), cycle, cycle, exit,
                                                        exit};
  return motionWriter::buildLmt(list);
}

// The zone is a box 120 wide and 200 high that reaches from the ladder's own plane, z = 0, to 110
// in front of it on the +z side. A failed save gives empty bytes.
std::vector<u8> ladderZoneFile() {
  rAreaHitShape set;
  auto* zone = static_cast<AHShapeBoxRotate*>(AreaHitShape::createByType(AreaHitShape::kBoxRotate));
  zone->Name = "climb";
  zone->setPos(ZeVector3(0, 0, 0));
  // Corners run as the box's other files run them (x up, then z down).
  zone->setCorner(ZeVector3(-60, 0, 110), 0);
  zone->setCorner(ZeVector3(60, 0, 110), 1);
  zone->setCorner(ZeVector3(60, 0, 0), 2);
  zone->setCorner(ZeVector3(-60, 0, 0), 3);
  zone->mHeight = 200.0f;
  set.addShape(zone);
  ZeMemoryStream stream;
  if (!set.save(&stream)) return {};
  return writtenBytes(stream);
}

bool writeLadderFiles(const std::string& root) {
  uOmf200 ladder;
  // The builder ignores the list number it is called with, so whichever list is asked for gets the
  // same climber motions.
  const UnitFileBuilders files{[](u32) { return ladderClimberMotionList(); }, {}};
  const std::string zone = resourceFile(root, rAreaHitShape::DTI, "pawn\\om\\omf200\\soft\\omf200");
  if (zone.empty()) return false;
  std::error_code error;
  // The error code is tested instead of the return value, because create_directories also returns
  // false when the directory is already there. The test stands first in the chain below, so
  // nothing is written without a directory.
  std::filesystem::create_directories(std::filesystem::path(zone).parent_path(), error);
  return !error && writeRowFiles(root, ladder, files) && ArcWriter::writeFile(zone, ladderZoneFile());
}

std::vector<u8> diveMotionList() {
  // kDiveDrop is a positive distance, negated here to travel downward. Both slots hold the same
  // dive.
  const motionWriter::Motion dive = climbClip(kDiveFrames, -kDiveDrop, kDiveAhead);
  return motionWriter::buildLmt({dive, dive});
}

bool writeDiveFiles(const std::string& root) {
  uOmf106_Dive spot;
  return writeRowFiles(root, spot, UnitFileBuilders{[](u32) { return diveMotionList(); }, {}});
}

// An upright cylinder centred on the hourglass's origin, so unlike the ladder's box it can be
// entered from any side alike.
std::vector<u8> hourglassZoneFile() {
  rAreaHitShape set;
  auto* zone = static_cast<AHShapeCylinder*>(AreaHitShape::createByType(AreaHitShape::kCylinder));
  zone->Name = "punch";
  zone->setPos(ZeVector3(0, 0, 0));
  zone->mRadius = kHourglassZoneRadius;
  zone->mHeight = kHourglassZoneHeight;
  set.addShape(zone);
  ZeMemoryStream stream;
  if (!set.save(&stream)) return {};
  return writtenBytes(stream);
}

bool writeHourglassFiles(const std::string& root) {
  uOm0100 glass;
  const std::string zone = resourceFile(root, rAreaHitShape::DTI, "pawn\\om\\om0100\\soft\\om0100");
  // An empty path is caught before the archive is written, so that failure leaves no files behind.
  if (zone.empty() || !writeEmptyArchive(root, "uOm0100")) return false;
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(zone).parent_path(), error);
  return !error && writeRowFiles(root, glass) && ArcWriter::writeFile(zone, hourglassZoneFile());
}

// ---- The goods lift and the free-standing ladder

namespace {

// A bare clip for moving objects, without the humanoid's idle poses that climbClip starts from.
// The callers add poses and events; liftClip also replaces hipsJoint with the cage's joint, while
// ladderClip leaves it at 255.
motionBuild::Clip objectClip(u32 frames) {
  motionBuild::Clip clip;
  clip.frames = frames;
  clip.loop = false;
  clip.hipsJoint = 255;
  return clip;
}

}  // namespace

// Moves the gate and the cage in one clip: the gate from gate0 to gate1, the cage from rise0 to
// rise1. Equal ends hold a part still, so a ride passes 0, 0 for the gate and the gate's clips
// pass 0, 0 for the rise. Rises go into the poses negated.
motionWriter::Motion liftClip(u32 frames, f32 gate0, f32 gate1, f32 rise0, f32 rise1,
                              std::vector<std::pair<u32, u32>> events) {
  motionBuild::Clip clip = objectClip(frames);
  const u8 gate = heldModels::kLiftGateJoint;
  clip.hipsJoint = heldModels::kLiftCageJoint;
  clip.hipsRest = 0.0f;
  clip.placeHips = true;
  // Both movements end at 85 percent of the clip and the last pose holds them there: with 100
  // frames, the keys lie at 0, 85 and 99. Below 7 frames the settling key would fall after the
  // last one and break the order of the keys.
  const f32 settle = f32(frames) * 0.85f;
  clip.poses = {{0, {{gate, 0, gate0, 0}}, -rise0},
                {settle, {{gate, 0, gate1, 0}}, -rise1},
                {f32(frames - 1), {{gate, 0, gate1, 0}}, -rise1}};
  clip.events = std::move(events);
  return motionBuild::build(clip);
}

namespace {

// Turns the ladder's joint about its first axis from `from` to `to`, arriving at frame `at`, which
// must lie above 0 and within the clip.
motionWriter::Motion ladderClip(u32 frames, f32 from, f32 to, u32 at, std::vector<std::pair<u32, u32>> events = {}) {
  motionBuild::Clip clip = objectClip(frames);
  const u8 j = heldModels::kFreeLadderJoint;
  clip.poses = {{0, {{j, from, 0, 0}}}, {f32(at), {{j, to, 0, 0}}}};
  // The holding pose is added only when frames remain after `at`. With 2 frames and at = 1 the
  // second key already sits on the last frame, and a third would repeat its time.
  if (at + 1 < frames) clip.poses.push_back({f32(frames - 1), {{j, to, 0, 0}}});
  clip.events = std::move(events);
  return motionBuild::build(clip);
}

}  // namespace

// The gate stays at 0 and the cage ends `drop` below its start: the drop is passed as a negative
// rise.
motionWriter::Motion liftCageDrop(u32 frames, f32 drop, std::vector<std::pair<u32, u32>> events) {
  return liftClip(frames, 0, 0, 0, -drop, std::move(events));
}

// The slots in order are 0 for the gate opening, 1 for it closing, 2 and 3 for the ride up, and 4
// and 5 for the way down. The paired slots hold identical motions.
std::vector<u8> liftMotionList() {
  const f32 open = kLiftGateOpen;
  // An event is a set of bits and the number of frames it lasts. The opening's runs must add up to
  // g: with 30 frames they are 20, 7 and 3. The count is unsigned, so g must be at least 10 or the
  // first run wraps round.
  const u32 g = kLiftGateFrames;
  // The hoist hums all through a ride (its two-second hum marked every two
  // seconds); the gate clanks at its stops. Every other bit (the opening's
  // 0x1) plays the silent record 0.
  const std::vector<std::pair<u32, u32>> hum = liftHumEvents(kLiftRideFrames);
  const motionWriter::Motion ride = withMotionSound(liftClip(kLiftRideFrames, 0, 0, 0, kLiftRise, hum), kLiftHumRecord);
  const motionWriter::Motion down =
      withMotionSound(liftClip(kLiftReturnFrames, 0, 0, kLiftRise, 0, hum), kLiftHumRecord);
  // The opening's bit 0x1 runs its last ten frames, the clank its last
  // three.
  const std::vector<std::pair<u32, u32>> opening = {{0, g - 10}, {0x1, 7}, {0x1 | 1u << kMotionSoundBit, 3}};
  return motionWriter::buildLmt({withMotionSound(liftClip(g, 0, open, 0, 0, opening), kLiftClankRecord),
                                 withMotionSound(liftClip(g, open, 0, 0, 0, motionSoundAtEnd(g)), kLiftClankRecord),
                                 ride, ride, down, down});
}

// Each whole hum period gives two frames with the sound bit set and the rest clear. A remainder
// shorter than a period gets no mark: if the period were 120 frames, 300 frames would give marks
// at 0 and 120 and end at 240.
std::vector<std::pair<u32, u32>> liftHumEvents(u32 frames) {
  std::vector<std::pair<u32, u32>> hum;
  for (u32 f = 0; f + kLiftHumFrames <= frames; f += kLiftHumFrames)
    hum.insert(hum.end(), {{1u << kMotionSoundBit, 2}, {0, kLiftHumFrames - 2}});
  return hum;
}

std::vector<u8> liftMotionSeFile() {
  uOm08b1 lift;
  return liftMotionSeFile(lift, heldModels::kLiftCageJoint);
}

// Records 1 and 2 are what kLiftHumRecord and kLiftClankRecord in the motion list have to point
// at, so keep the order in step with them. The sound set's path is taken from the given unit,
// which lets another ride use the same records with its own set and joint.
std::vector<u8> liftMotionSeFile(uWork& ride, s32 joint) {
  const char* set = unitRowPath(ride, rSoundRequest::DTI);
  return gameformats::motionSe({{0, 0, joint, nullptr},
                                {1, demoSounds::kLiftHum, joint, set},
                                {2, demoSounds::kLiftClank, joint, set}});
}

namespace {

std::string liftEffectPath(u32 n) {
  ZeString path;
  sNoxEffect::makeEffectPath(path, sNoxEffect::EffectKey::fromClass(&uOm08b1::DTI, n));
  return path.getText();
}

// writeLiftFiles reads the texture path back from this list and from liftLamp's to place the
// sprites, so a change of texture here also moves the file it writes.
effectkit::BurstList hoistSparks() {
  // The padlock's sparks, a few a second off the hoist's ring on the cage's
  // roof, for as long as the effect runs.
  effectkit::BurstList s = effectkit::padlockSparks();
  s.count = 1, s.steps = 60, s.capacity = 24, s.repeats = true;
  s.baseFps = 15.0f;
  for (u32 a = 0; a < 3; ++a) s.at[a] = kLiftSparksAt[a];
  return s;
}

effectkit::BurstList liftLamp() {
  // The switch's steady glow, amber, on the yellow lamp of the tower's
  // front right post: larger, to be seen across the yard.
  effectkit::BurstList s = effectkit::switchLamp();
  s.colour = 0x40FFC020u;
  s.size = 1.2f;
  for (u32 a = 0; a < 3; ++a) s.at[a] = kLiftLampAt[a];
  return s;
}

}  // namespace

std::vector<u8> liftZoneFile() {
  // The cage's size is halved because the other overload measures both widths from the lift's
  // centre.
  return liftZoneFile(heldModels::kLiftHalfWidth, heldModels::kLiftCage / 2, heldModels::kLiftCageHeight);
}

// Here w is the tower's half width and c the cage's half width, both about the lift's origin.
std::vector<u8> liftZoneFile(f32 w, f32 c, f32 cageHeight) {
  rAreaHitShape set;
  const auto box = [&](const char* name, f32 x0, f32 x1, f32 z0, f32 z1, f32 height) {
    auto* zone = static_cast<AHShapeBoxRotate*>(AreaHitShape::createByType(AreaHitShape::kBoxRotate));
    zone->Name = name;
    zone->setCorner(ZeVector3(x0, 0, z1), 0);
    zone->setCorner(ZeVector3(x1, 0, z1), 1);
    zone->setCorner(ZeVector3(x1, 0, z0), 2);
    zone->setCorner(ZeVector3(x0, 0, z0), 3);
    zone->mHeight = height;
    set.addShape(zone);
  };
  // A strip 130 deep before the tower's +z face: with w = 100 it covers x from -100 to 100 and z
  // from 100 to 230.
  box("call", -w, w, w, w + 130, 200);
  // Drawn in by 10 at the sides and the back but reaching 10 out past the front edge: with c = 80,
  // x runs from -70 to 70 and z from -70 to 90.
  box("board", -c + 10, c - 10, -c + 10, c + 10, 200);
  box("cage", -c, c, -c, c, cageHeight);
  // The same floor area as the cage's box, but only 60 high.
  box("mines", -c, c, -c, c, 60);
  ZeMemoryStream stream;
  if (!set.save(&stream)) return {};
  return writtenBytes(stream);
}

// Two rows of two places as x and z from the lift's origin; writeLiftFiles sets them at height 0
// with no turn. They have to stay inside the cage's floor if its size changes.
std::vector<std::pair<f32, f32>> liftBoardPoints() { return {{-50, -45}, {50, -45}, {-50, 40}, {50, 40}}; }

// The model comes first, then the loose files one by one, each at the path the lift's own rows or
// its effect numbers name. The first failure ends the chain and leaves the earlier files in place.
bool writeLiftFiles(const std::string& root) {
  const modelWriter::Model model = heldModels::goodsLift();
  if (!writeUnitFiles(root, &uOm08b1::DTI, &model)) return false;
  uOm08b1 lift;
  std::vector<gameformats::PosRecord> points;
  for (const auto& [x, z] : liftBoardPoints()) points.push_back({ZeVector3(x, 0, z), ZeVector3(0, 0, 0)});
  return writeResourceFile(root, rMotionList::DTI, unitRowPath(lift, rMotionList::DTI), liftMotionList()) &&
         writeResourceFile(root, rAreaHitShape::DTI, unitRowPath(lift, rAreaHitShape::DTI), liftZoneFile()) &&
         writeResourceFile(root, rPos::DTI, unitRowPath(lift, rPos::DTI), gameformats::positions(points)) &&
         writeResourceFile(root, rSoundMotionSe::DTI, unitRowPath(lift, rSoundMotionSe::DTI), liftMotionSeFile()) &&
         writeResourceFile(root, rEffectList::DTI, liftEffectPath(kLiftSparksEffect).c_str(),
                           effectkit::burstList(hoistSparks())) &&
         writeResourceFile(root, rEffectList::DTI, liftEffectPath(kLiftLampEffect).c_str(),
                           effectkit::burstList(liftLamp())) &&
         writeResourceFile(root, rTexture::DTI, hoistSparks().texture, art::effectSpriteTexture(art::kSpriteSpark)) &&
         writeResourceFile(root, rTexture::DTI, liftLamp().texture, art::effectSpriteTexture(art::kSpriteFlash));
}

// In radians, with 0 as the fallen ladder. An upright ladder, with nothing ahead, gives -pi/2; a
// top at height 300 and 100 ahead gives about -1.89, some 18 degrees past upright.
f32 freeLadderStandAngle() { return -(3.14159265f - std::atan2(kFreeLadderTop, kFreeLadderTopAhead)); }

// Slots 0 and 1 are two-frame holds of the standing and the fallen ladder, 2 and 3 the fall, 4 and
// 5 the raising.
std::vector<u8> freeLadderMotionList() {
  const f32 up = freeLadderStandAngle();
  // The event runs are timed to the movement: 2 + (kFreeLadderLandFrame - 2) frames pass before
  // bit 0x2 comes on, which is the very frame the joint reaches 0.
  const motionWriter::Motion fall =
      ladderClip(kFreeLadderFallFrames, up, 0, kFreeLadderLandFrame, {{0x1, 2}, {0, kFreeLadderLandFrame - 2}, {0x2, 4}});
  // The ladder arrives on the last frame, and bit 0x8 covers the final three. The runs add up to
  // the clip's length, which must be at least 5 for the middle one not to wrap.
  const motionWriter::Motion stand =
      ladderClip(kFreeLadderStandFrames, 0, up, kFreeLadderStandFrames - 1, {{0x4, 2}, {0, kFreeLadderStandFrames - 5}, {0x8, 3}});
  return motionWriter::buildLmt({ladderClip(2, up, up, 1), ladderClip(2, 0, 0, 1), fall, fall, stand, stand});
}

// The slots differ from the vertical ladder's: 0 is the grab, 1 the single cycle, 2 and 3 the
// exit, 4 and 5 the kick, and 6 the lifting of the ladder.
std::vector<u8> freeLadderClimberMotionList() {
  // Each cycle climbs along the ladder's lean: up and toward the loft.
  const f32 lean = kFreeLadderTopAhead / kFreeLadderTop;
  // With a top at 300 and 100 ahead the lean is a third, so a cycle rising 60 also moves 20 ahead.
  // Without that share the climber would drift off the slanted rungs.
  const motionWriter::Motion cycle = climbClip(kFreeClimbCycleFrames, kFreeClimbCycleRise, kFreeClimbCycleRise * lean);
  const motionWriter::Motion exit = stepOffClip(kFreeClimbExitFrames, kFreeClimbExitRise, kFreeClimbExitStep);
  const motionWriter::Motion kick = climbClip(40, 0, 0);
  // Held in place for four frames longer than the ladder's own raising, so the climber's clip
  // doesn't end before the ladder stands.
  const motionWriter::Motion lift = climbClip(kFreeLadderStandFrames + 4, 0, 0);
  return motionWriter::buildLmt({climbClip(kFreeClimbGrabFrames, 0, 0), cycle, exit, exit, kick, kick, lift});
}

// List 0 is the ladder's own movement and the rest belong to whoever climbs it. List 3 is still
// written, as a motion list with no entries, so a file exists at its path.
bool writeFreeLadderFiles(const std::string& root) {
  const modelWriter::Model model = heldModels::freeLadder();
  if (!writeUnitFiles(root, &uOm002a::DTI, &model)) return false;
  uOm002a ladder;
  // Lists 1 and 2 are the two player bodies'; the enemies' list 3 stays
  // without motions.
  const std::vector<u8> climber = freeLadderClimberMotionList();
  ZeString dust;
  sNoxEffect::makeEffectPath(dust, sNoxEffect::EffectKey::fromClass(&uOm002a::DTI, kFreeLadderDustEffect));
  return writeResourceFile(root, rMotionList::DTI, unitRowPath(ladder, rMotionList::DTI, 0), freeLadderMotionList()) &&
         writeResourceFile(root, rEffectList::DTI, dust.getText(), demoListFile(kShotDustList)) &&
         writeResourceFile(root, rMotionList::DTI, unitRowPath(ladder, rMotionList::DTI, 1), climber) &&
         writeResourceFile(root, rMotionList::DTI, unitRowPath(ladder, rMotionList::DTI, 2), climber) &&
         writeResourceFile(root, rMotionList::DTI, unitRowPath(ladder, rMotionList::DTI, 3),
                           motionWriter::buildLmt(std::vector<std::optional<motionWriter::Motion>>{}));
}

}  // namespace stagetool
