// Stage 100's control corner: the rows, motions, zone and dust of the power
// switch, the lever, the kick plate and the pulley.
#include "tools/stage/StageControlCorner.h"

#include <filesystem>
#include <optional>

#include "core/ZeString.h"
#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "effect/particle/rEffectList.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/script/scenario/cSetInfoObject.h"
#include "game/object/uOmKickSwitch.h"
#include "game/object/uOmSwitch.h"
#include "game/object/uOmSwitch3.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rTexture.h"
#include "resource/rMotionList.h"
#include "tools/art/EffectSprites.h"
#include "tools/effect/DemoLists.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/formats/MotionWriter.h"
#include "tools/model/HeldModels.h"
#include "tools/model/HumanoidMotions.h"
#include "tools/model/MotionBuilder.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageSetPieces.h"
#include "tools/stage/StageWeaponEffects.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

namespace {

using Motions = std::vector<std::optional<motionWriter::Motion>>;

// The motion sound records of the corner's units: two, each playing its
// request of the unit's own set.
constexpr u32 kCornerSoundRecords = 2;

motionBuild::Clip objectClip(u32 frames) {
  motionBuild::Clip clip;
  clip.frames = frames;
  clip.loop = false;
  clip.hipsJoint = 255;
  return clip;
}

// Joint `joint` turned about x from `from` to `to` over the frames; the
// event runs as given.
motionWriter::Motion turnClip(u8 joint, u32 frames, f32 from, f32 to, std::vector<std::pair<u32, u32>> events = {}) {
  motionBuild::Clip clip = objectClip(frames);
  clip.poses = {{0, {{joint, from, 0, 0}}}, {f32(frames - 1), {{joint, to, 0, 0}}}};
  clip.events = std::move(events);
  return motionBuild::build(clip);
}

// The pulley's car lowered from `drop0` to `drop1` below the deck while
// its crank turns from `crank0` to `crank1`. Every pulley motion places the
// car: the wait plays the crank's motion on a second layer over the car's.
motionWriter::Motion carClip(u32 frames, f32 drop0, f32 drop1, f32 crank0 = 0, f32 crank1 = 0,
                             std::vector<std::pair<u32, u32>> events = {}) {
  motionBuild::Clip clip = objectClip(frames);
  clip.events = std::move(events);
  clip.hipsJoint = heldModels::kPulleyCarJoint;
  // The car's place from its parent, the hand wheel: below it and out at
  // the boom's end.
  clip.hipsRest = -heldModels::kPulleyHandleAt[1];
  clip.hipsAhead = -heldModels::kPulleyHandleAt[2] - heldModels::kPulleyReach;
  clip.placeHips = true;
  const u8 crank = heldModels::kPulleyCrankJoint;
  clip.poses = {{0, {{crank, crank0, 0, 0}}, drop0},
                {f32(frames) * 0.9f, {{crank, crank1, 0, 0}}, drop1},
                {f32(frames - 1), {{crank, crank1, 0, 0}}, drop1}};
  return motionBuild::build(clip);
}

// A player's motion standing in place; looping for the holds.
motionWriter::Motion standClip(u32 frames, bool loop = false, std::vector<std::pair<u32, u32>> events = {}) {
  motionBuild::Clip clip = humanoidMotions::idle(frames);
  clip.loop = loop;
  clip.events = std::move(events);
  return motionBuild::build(clip);
}

std::string kickDustPath() {
  ZeString path;
  sNoxEffect::makeEffectPath(path, sNoxEffect::EffectKey::fromClass(&uOm08d5::DTI, 0));
  return path.getText();
}

}  // namespace

std::vector<u8> switchBoxMotionList() {
  const u8 j = heldModels::kSwitchLeverJoint;
  const f32 off = kSwitchOffTurn, push = kLeverPushTurn, pull = kLeverPullTurn;
  const u32 on = kSwitchOnFrames, move = kLeverMoveFrames;
  // The switch: 0 laid back (off), 1 thrown up (clanking at its stop), 2
  // held up, 3 and 4 laid back again with the state going at event bit 0
  // halfway, which knocks (record 1).
  const motionWriter::Motion down = withMotionSound(turnClip(j, on, 0, off, {{0, on / 2}, {0x1, on / 2}}), 1, 0);
  Motions list{turnClip(j, 2, off, off), turnClip(j, on, off, 0, motionSoundAtEnd(on)), turnClip(j, 2, 0, 0), down, down};
  list.resize(19);
  // The lever: 9 upright (the middle), 11 pushed away, 12 held there, 14
  // back from it, 15 pulled near, 16 held there, 18 back from it; each move
  // clanks at its stop.
  list[9] = turnClip(j, 2, 0, 0);
  list[11] = turnClip(j, move, 0, push, motionSoundAtEnd(move));
  list[12] = turnClip(j, 2, push, push);
  list[14] = turnClip(j, move, push, 0, motionSoundAtEnd(move));
  list[15] = turnClip(j, move, 0, pull, motionSoundAtEnd(move));
  list[16] = turnClip(j, 2, pull, pull);
  list[18] = turnClip(j, move, pull, 0, motionSoundAtEnd(move));
  return motionWriter::buildLmt(list);
}

std::vector<u8> switchPlayerMotionList() {
  // 0xf01 the press, 0xf02 the grab of a hold, 0xf03 the hold (also the
  // lever's pulled hold), 0xf04 the let-go; the lever's 0xf08 grab, the
  // loops 0xf09 and 0xf0c and its moves and releases.
  Motions list(19);
  list[1] = standClip(kPressFrames);
  list[2] = standClip(20);
  list[3] = standClip(30, true);
  list[4] = standClip(20);
  for (u32 n : {0x8u, 0xau, 0xbu, 0xdu, 0xeu, 0xfu, 0x11u, 0x12u}) list[n] = standClip(kLeverMoveFrames);
  list[9] = standClip(30, true);
  list[0xc] = standClip(30, true);
  return motionWriter::buildLmt(list);
}

std::vector<u8> kickPlateMotionList() {
  const u8 j = heldModels::kKickPlateJoint;
  // Kicked flat it thuds on the paving (record 0); it clanks standing up
  // again (record 1).
  const u32 back = kKickPlateFrames * 2;
  return motionWriter::buildLmt({turnClip(j, kKickPlateFrames, 0, kKickPlateDown, motionSoundAtEnd(kKickPlateFrames)),
                                 withMotionSound(turnClip(j, back, kKickPlateDown, 0, motionSoundAtEnd(back)), 1)});
}

std::vector<u8> kickerMotionList() {
  return motionWriter::buildLmt({standClip(kKickFrames, false, {{0, kKickContactFrame}, {0x1, 4}})});
}

std::vector<u8> kickPlateZoneFile() {
  rAreaHitShape set;
  auto* zone = static_cast<AHShapeBoxRotate*>(AreaHitShape::createByType(AreaHitShape::kBoxRotate));
  zone->Name = "kick";
  zone->setCorner(ZeVector3(-70, 0, 200), 0);
  zone->setCorner(ZeVector3(70, 0, 200), 1);
  zone->setCorner(ZeVector3(70, 0, 0), 2);
  zone->setCorner(ZeVector3(-70, 0, 0), 3);
  zone->mHeight = 200.0f;
  set.addShape(zone);
  ZeMemoryStream stream;
  if (!set.save(&stream)) return {};
  return writtenBytes(stream);
}

std::vector<u8> pulleyMotionList() {
  const f32 drop = heldModels::kPulleyDrop;
  // The car down at the paving through the crank's motions; the crank
  // turns about the wheel's axis (x) once round while the player works it,
  // its ratchet clicking (record 0). The car rattles off on its cable
  // (record 1).
  std::vector<std::pair<u32, u32>> clicks;
  for (u32 f = 0; f + 10 <= kPulleyCrankFrames; f += 10) clicks.insert(clicks.end(), {{1u << kMotionSoundBit, 2}, {0, 8}});
  Motions list{carClip(2, drop, drop), carClip(kPulleyCrankFrames, drop, drop, 0, 6.2831853f, clicks),
               carClip(2, drop, drop), carClip(2, drop, drop)};
  list.resize(12);
  list[9] = withMotionSound(carClip(kPulleyCarFrames, 0, drop, 0, 0, motionSoundAtStart()), 1);
  list[11] = withMotionSound(carClip(kPulleyCarFrames, drop, 0, 0, 0, motionSoundAtStart()), 1);
  return motionWriter::buildLmt(list);
}

std::vector<u8> pulleyPlayerMotionList() {
  Motions list(10);
  list[1] = standClip(kPulleyCrankFrames);
  list[2] = standClip(20);
  list[3] = standClip(30, true);
  list[4] = standClip(20);
  // The ride: a third of it over the rail (ahead and a little up), then
  // down with the car onto the paving.
  motionWriter::Motion ride = standClip(kPulleyCarFrames);
  std::vector<ZeVector3> root;
  const u32 over = kPulleyCarFrames / 3;
  for (u32 f = 0; f < kPulleyCarFrames; ++f) {
    const f32 a = f < over ? f32(f) / f32(over) : 1.0f;
    const f32 d = f < over ? 0.0f : f32(f - over + 1) / f32(kPulleyCarFrames - over);
    root.push_back({0.0f, 40.0f * a * (1.0f - d) - kPulleyRideDrop * d, kPulleyRideAhead * a});
  }
  for (motionWriter::Track& track : ride.tracks)
    if (track.kind == 4) track.keys = motionWriter::encodeVectors(root);
  list[9] = ride;
  return motionWriter::buildLmt(list);
}

void addControlCorner(rLayout* list) {
  // The sets before the corner that the list leaves stay empty entries.
  padToSetNo(list, kControlCornerSetNo);
  static const char* const kNames[] = {"powerSwitch00", "lever00", "kickPlate00", "pulley00"};
  u32 n = 0;
  for (const StageObjectRow& row : kControlCornerRows) {
    auto* record = new cSetInfoCoord;
    record->setName(kNames[n++]);
    record->setPosition(ZeVector3(row.mPos[0], row.mPos[1], row.mPos[2]));
    record->setAngle(ZeVector3(0.0f, row.mYaw, 0.0f));
    list->addSetInfo(new rLayout::SetInfo(row.mClass, record));
  }
}

std::vector<std::string> controlCornerEffectPaths() { return {kickDustPath()}; }

namespace {

effectkit::BurstList switchLamp() {
  effectkit::BurstList lamp = effectkit::switchLamp();
  lamp.joint = heldModels::kSwitchBoxJoint;
  for (u32 a = 0; a < 3; ++a) lamp.at[a] = kSwitchLampAt[a];
  return lamp;
}

}  // namespace

bool writeControlCornerFiles(const std::string& root) {
  for (const StageObjectRow& row : kControlCornerRows)
    if (!writeEmptyArchive(root, row.mClass)) return false;
  const modelWriter::Model box = heldModels::switchBox();
  const modelWriter::Model plate = heldModels::kickPlate();
  const modelWriter::Model pulleyModel = heldModels::pulley();
  if (!writeUnitFiles(root, &uOm08bc::DTI, &box) || !writeUnitFiles(root, &uOm08d5::DTI, &plate) ||
      !writeUnitFiles(root, &uOm08ec::DTI, &pulleyModel))
    return false;
  uOm08bc sw;
  uOm08d5 kick;
  uOm08ec pulley;
  const std::vector<u8> switchPlayer = switchPlayerMotionList();
  const std::vector<u8> pulleyPlayer = pulleyPlayerMotionList();
  const std::vector<u8> kicker = kickerMotionList();
  return writeResourceFile(root, rMotionList::DTI, unitRowPath(sw, rMotionList::DTI, 0), switchBoxMotionList()) &&
         writeResourceFile(root, rMotionList::DTI, unitRowPath(sw, rMotionList::DTI, 1), switchPlayer) &&
         writeResourceFile(root, rMotionList::DTI, unitRowPath(sw, rMotionList::DTI, 2), switchPlayer) &&
         writeResourceFile(root, rMotionList::DTI, unitRowPath(sw, rMotionList::DTI, 3), switchPlayer) &&
         writeResourceFile(root, rMotionList::DTI, unitRowPath(kick, rMotionList::DTI, 0), kickPlateMotionList()) &&
         writeResourceFile(root, rMotionList::DTI, unitRowPath(kick, rMotionList::DTI, 1), kicker) &&
         writeResourceFile(root, rMotionList::DTI, unitRowPath(kick, rMotionList::DTI, 2), kicker) &&
         writeResourceFile(root, rAreaHitShape::DTI, unitRowPath(kick, rAreaHitShape::DTI), kickPlateZoneFile()) &&
         writeResourceFile(root, rMotionList::DTI, unitRowPath(pulley, rMotionList::DTI, 0), pulleyMotionList()) &&
         writeResourceFile(root, rMotionList::DTI, unitRowPath(pulley, rMotionList::DTI, 1), pulleyPlayer) &&
         writeResourceFile(root, rMotionList::DTI, unitRowPath(pulley, rMotionList::DTI, 2), pulleyPlayer) &&
         writeResourceFile(root, rEffectList::DTI, kickDustPath().c_str(), demoListFile(kShotDustList)) &&
         writeResourceFile(root, rEffectList::DTI, kSwitchLampList, effectkit::burstList(switchLamp())) &&
         writeResourceFile(root, rTexture::DTI, switchLamp().texture, art::effectSpriteTexture(art::kSpriteFlash)) &&
         writeResourceFile(root, rCommonEffect::DTI, unitRowPath(sw, rCommonEffect::DTI),
                   commonEffects({{rCommonEffect::kLiveParam, kSwitchLampList}})) &&
         writeResourceFile(root, rSoundMotionSe::DTI, unitRowPath(sw, rSoundMotionSe::DTI),
                   unitMotionSeFile(sw, kCornerSoundRecords, heldModels::kSwitchLeverJoint)) &&
         writeResourceFile(root, rSoundMotionSe::DTI, unitRowPath(kick, rSoundMotionSe::DTI),
                   unitMotionSeFile(kick, kCornerSoundRecords, heldModels::kKickPlateJoint)) &&
         writeResourceFile(root, rSoundMotionSe::DTI, unitRowPath(pulley, rSoundMotionSe::DTI),
                   unitMotionSeFile(pulley, kCornerSoundRecords, heldModels::kPulleyCrankJoint));
}

}  // namespace stagetool
