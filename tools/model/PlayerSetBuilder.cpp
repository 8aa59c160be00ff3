// The test player: skeleton, motion lists and node lists.
#include "tools/model/PlayerSetBuilder.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "tools/formats/ChainWriter.h"
#include "tools/model/FigureBuilder.h"
#include "tools/model/HumanoidMotions.h"
#include "tools/sound/CharacterSounds.h"

namespace playerBuild {

namespace {

std::array<f32, 16> lift(f32 y) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, y, 0, 1}; }

// Hit node types: 0 attack, 1 damage.
constexpr s8 kAttack = 0, kDamage = 1;
constexpr s16 kHandJoint = 14;

}  // namespace

const std::vector<u8>& jointNumbers() {
  static const std::vector<u8> numbers = [] {
    std::vector<u8> n = {1, 2, 3, 4, 13, 14};
    for (u8 j = 40; j <= 57; ++j) n.push_back(j);
    for (u8 j : {81, 100, 101, 147, 250}) n.push_back(j);
    return n;
  }();
  return numbers;
}

modelWriter::Model model() {
  modelWriter::Model m;
  const std::vector<u8>& numbers = jointNumbers();
  for (size_t i = 0; i < numbers.size(); ++i) {
    modelWriter::Joint joint;
    joint.number = numbers[i];
    joint.parent = i == 0 ? 255 : u8(i - 1);
    joint.offset[1] = i == 0 ? 0.0f : 2.0f;
    joint.length = joint.offset[1];
    m.joints.push_back(joint);
    m.localMatrices.push_back(lift(joint.offset[1]));
    m.baseMatrices.push_back(lift(-2.0f * f32(i)));
  }
  return m;
}

namespace {

// Each character's colours and build: the first player in a navy jacket and
// khaki trousers with a backpack, the partner in red with fair hair, and so
// on; the last two wear a visor or a helmet.
struct CharacterLook {
  u32 character;
  figureBuild::Look look;
};
}  // namespace

figureBuild::Look costumeLook(u32 character) {
  using C = artSwatches::Colour;
  static const CharacterLook kLooks[] = {
      {0x00, {C{224, 172, 140}, C{60, 40, 28}, C{40, 70, 150}, C{160, 140, 96}, C{60, 40, 28}, C{40, 40, 40},
              C{20, 20, 30}, C{190, 120, 40}, 1.0f, 1.0f, false, false, true}},
      {0x01, {C{238, 196, 166}, C{226, 196, 110}, C{180, 40, 48}, C{64, 64, 78}, C{30, 30, 30}, C{238, 196, 166},
              C{30, 60, 100}, C{230, 230, 230}, 0.9f, 0.96f, false, false, true}},
      {0x02, {C{200, 150, 120}, C{25, 25, 25}, C{50, 140, 70}, C{100, 76, 60}, C{40, 30, 25}, C{200, 150, 120},
              C{30, 25, 20}, C{220, 200, 80}, 0.88f, 0.95f, false, false, false}},
      {0x03, {C{214, 164, 134}, C{150, 150, 150}, C{120, 120, 60}, C{40, 50, 90}, C{50, 40, 30}, C{60, 50, 40},
              C{25, 25, 25}, C{160, 60, 40}, 1.1f, 1.03f, false, false, true}},
      {0x04, {C{200, 160, 140}, C{50, 30, 60}, C{110, 60, 150}, C{60, 50, 70}, C{30, 30, 30}, C{30, 30, 30},
              C{120, 230, 255}, C{200, 200, 220}, 1.0f, 1.0f, true, false, false}},
      {0x86, {C{190, 150, 130}, C{90, 95, 105}, C{120, 124, 136}, C{70, 72, 80}, C{30, 30, 30}, C{50, 50, 55},
              C{255, 200, 60}, C{180, 60, 50}, 1.05f, 1.0f, true, true, false}},
  };
  for (const CharacterLook& c : kLooks)
    if (c.character == character) return c.look;
  return kLooks[0].look;
}

std::string costumeTexturePath(const std::string& modelPath) { return modelPath + "_col"; }

std::vector<u8> costumeTexture(u32 character) {
  return artSwatches::texture(figureBuild::swatchColours(costumeLook(character)));
}

namespace {

// The partner's ponytail: four joints behind the head, the tie on the head
// and each further one below and behind the last (unscaled cm), clear of
// the pack on her back.
constexpr f32 kHairAt[kHairJointNum][3] = {{0, 162, -11}, {0, 153, -16}, {0, 145, -20}, {0, 136, -21}};
constexpr f32 kHairRadius[kHairJointNum] = {3.2f, 3.0f, 2.4f, 1.4f};

}  // namespace

modelWriter::Model costumeModel(u32 character, const std::string& texture) {
  const figureBuild::Look look = costumeLook(character);
  if (character != kPartnerCharacter) return figureBuild::humanoidModel(look, texture);
  // The humanoid with the tail: its joints after the skeleton's, in a
  // palette of their own (the first holds 32 at most), skinned segment by
  // segment, each segment riding the joint it starts from.
  modelWriter::Model m;
  std::vector<figureBuild::SkeletonJoint> joints = figureBuild::skeletonOf(look);
  const u8 first = u8(joints.size());
  for (u32 k = 0; k < kHairJointNum; ++k)
    joints.push_back({u8(kHairJointNumber + k), u8(k == 0 ? u32(figureBuild::kHead) : first + k - 1),
                      {kHairAt[k][0], kHairAt[k][1], kHairAt[k][2]}});
  figureBuild::addSkeleton(&m, joints, look.scale);
  // addSkeleton's palette holds the body's joints alone.
  m.palettes[0].count = first;
  modelWriter::Palette hair;
  hair.count = kHairJointNum;
  for (u32 k = 0; k < kHairJointNum; ++k) hair.joints[k] = u8(first + k);
  m.palettes.push_back(hair);
  m.textures = {texture};
  m.materials = {figureBuild::swatchMaterial(true)};
  const f32 s = look.scale;
  const auto at = [s](u32 k) { return artMesh::Vec3{s * kHairAt[k][0], s * kHairAt[k][1], s * kHairAt[k][2]}; };
  std::vector<std::vector<figureBuild::PartMesh>> levels;
  for (u32 lod = 0; lod < figureBuild::kLodNum; ++lod) {
    std::vector<figureBuild::PartMesh> parts = figureBuild::humanoidParts(look, lod);
    const u32 segments = figureBuild::kSegments[lod];
    artMesh::Mesh tail;
    for (u32 k = 0; k + 1 < kHairJointNum; ++k) {
      artMesh::Mesh piece =
          artMesh::capsule(at(k), at(k + 1), s * kHairRadius[k], s * kHairRadius[k + 1], segments, lod == 0 ? 3 : 1);
      artMesh::bindTo(&piece, u8(k));
      artMesh::append(&tail, figureBuild::painted(std::move(piece), figureBuild::kHair));
    }
    parts.push_back({figureBuild::kBodyPart, std::move(tail), 1});
    levels.push_back(std::move(parts));
  }
  figureBuild::layOutParts(&m, levels, 1.3f);
  return m;
}

std::vector<u8> partnerHairChain() {
  chainWriter::Chain chain;
  chain.kind = 1;  // a spring chain
  for (u32 k = 0; k < kHairJointNum; ++k) {
    chainWriter::Joint j;
    j.jointNo = u16(kHairJointNumber + k);
    j.flags = k == 0 ? 1 : 0;  // the tie rides the head
    if (k > 0) j.links.push_back(u8(kHairJointNumber + k - 1));
    if (k + 1 < kHairJointNum) j.links.push_back(u8(kHairJointNumber + k + 1));
    j.spring = 0.6f;
    j.linkDump = 0.05f;
    j.mass = 1.0f;
    j.drag = 0.06f;
    j.angleLimit = 1;
    j.angleMin[0] = j.angleMin[2] = -1.0f;
    j.angleMax[0] = j.angleMax[2] = 1.0f;
    j.angleMin[1] = -3.1415927f;
    j.angleMax[1] = 3.1415927f;
    j.radius = kHairRadius[k] * 0.96f;
    j.friction = 0.3f;
    chain.joints.push_back(j);
  }
  return chainWriter::buildChains({chain});
}

std::vector<u8> partnerHairShapes() {
  const figureBuild::Look look = costumeLook(kPartnerCharacter);
  const f32 s = look.scale;
  // The head's sphere about the skull (on the head joint) and a capsule
  // across the shoulders and the pack's top (on the chest joint).
  chainWriter::Shape head;
  head.jointNo = figureBuild::kHeadNumber;
  head.kind = 0;
  head.pos[1] = 9.0f * s, head.pos[2] = 1.0f * s;
  head.radius = kHeadShapeRadius * s;
  head.hitAttr = 1;
  chainWriter::Shape shoulders;
  shoulders.jointNo = figureBuild::humanoidSkeleton()[figureBuild::kChest].number;
  shoulders.kind = 1;
  shoulders.pos[0] = -14.0f * s, shoulders.pos[1] = 12.0f * s, shoulders.pos[2] = -9.0f * s;
  shoulders.pos2[0] = 14.0f * s, shoulders.pos2[1] = 12.0f * s, shoulders.pos2[2] = -9.0f * s;
  shoulders.radius = 6.0f * s;
  shoulders.hitAttr = 2;
  return chainWriter::buildShapes({head, shoulders});
}

std::vector<std::optional<motionWriter::Motion>> motionList(u32 bank) {
  std::vector<std::optional<motionWriter::Motion>> list;
  for (u32 i = 0; i < kMotionsPerBank; ++i) {
    motionWriter::Motion motion;
    motion.frameNum = kMotionFrames;
    list.push_back(motion);
  }
  return list;
}

namespace {

// Every motion's sound-number table (sequence table 1) names the motion
// sound record of each foot-contact bit: entry d is halfword d of the
// parameter words, low half first.
void addFootSoundTables(std::vector<std::optional<motionWriter::Motion>>* list) {
  static_assert(humanoidMotions::kLeftFootContact == 1u << 0 && humanoidMotions::kRightFootContact == 1u << 1);
  for (std::optional<motionWriter::Motion>& motion : *list)
    if (motion) motion->sequence[1].params[0] =
        u32(characterSounds::kLeftFootRecord) | u32(characterSounds::kRightFootRecord) << 16;
}

std::vector<std::optional<motionWriter::Motion>> footMotionsOf(bool leftHanded, bool raised) {
  using namespace humanoidMotions;
  const u32 n = kMotionFrames;
  const motionWriter::Motion stand = motionBuild::build(idle(n));
  const motionWriter::Motion about = motionBuild::build(turn(kTurnAboutFrames, 2.0f * kTurnPerCycle, false));
  const motionWriter::Motion turnL = motionBuild::build(turn(n, kTurnPerCycle));
  const motionWriter::Motion turnR = motionBuild::build(turn(n, -kTurnPerCycle));
  const motionWriter::Motion walking = motionBuild::build(walk(n, kWalkStride));
  const motionWriter::Motion running = motionBuild::build(run(n, kRunStride));
  const motionWriter::Motion backing = motionBuild::build(back(n, kBackStride));
  const motionWriter::Motion toLeft = motionBuild::build(sideStep(n, -kSideStride));
  const motionWriter::Motion toRight = motionBuild::build(sideStep(n, kSideStride));
  // Every hand's motions on foot are the same: a left-handed player's
  // actions play the other one of each side pair, mirrored.
  // 0x00 stand, 0x01-0x03 walk, 0x04-0x06 run, 0x07 back, 0x08 turn about,
  // 0x09 and 0x0a the turns, 0x0b the stop, 0x0c and 0x0d the side steps.
  std::vector<std::optional<motionWriter::Motion>> list{stand,   walking, walking, walking, running,
                                                        running, running, backing, about,   turnL,
                                                        turnR,   stand,   toLeft,  toRight};
  if (!raised) {
    addFootSoundTables(&list);
    return list;
  }
  // The raised weapon from 0x15: the raise, the held aim, the shot and the
  // reload each as three layers (aimed up, level, down), and the lowering
  // (0x18, level only). A left-handed player holds the weapon in the left
  // hand (item hand 11): its weapon motions are the mirror images, the gun
  // arm on the left.
  const auto handed = [leftHanded](motionBuild::Clip clip) {
    return motionBuild::build(leftHanded ? mirroredClip(std::move(clip)) : clip);
  };
  list.resize(kAimMotionEnd);
  const f32 pitches[3] = {-kAimLayerPitch, 0.0f, kAimLayerPitch};
  const struct {
    u32 first;
    AimUse use;
    u32 frames;
  } aimSets[] = {{kAimRaiseFirst, kAimRaise, kAimRaiseFrames},
                 {kAimHoldFirst, kAimHold, n},
                 {kAimFireFirst, kAimFire, kAimFireFrames},
                 {kAimReloadFirst, kAimReload, kAimReloadFrames}};
  for (const auto& set : aimSets)
    for (u32 layer = 0; layer < 3; ++layer) list[set.first + layer] = handed(aimed(set.use, set.frames, pitches[layer]));
  list[kAimLowerNo] = handed(aimed(kAimLower, kAimRaiseFrames, 0.0f));
  // The weapon change (either half; the second half starts at the swap),
  // the spent launcher thrown away, the reload behind cover and the
  // mirrored reload's three layers.
  list.resize(kAimListEnd);
  list[kWeaponChangeNo] = handed(action(kWeaponChange, kWeaponChangeFrames));
  list[kThrowAwayNo] = handed(action(kThrow, kThrowAwayFrames));
  list[kCoverReloadNo] = handed(aimed(kAimReload, kAimReloadFrames, 0.0f));
  // The item uses on the self (0x36) and the partner (0x38).
  list[kItemUseSelfNo] = handed(action(kPickUpHigh, kItemShortFrames));
  list[kItemUsePartnerNo] = handed(action(kPickUpHigh, kItemUseFrames));
  for (u32 layer = 0; layer < 3; ++layer)
    list[kMirrorReloadFirst + layer] = handed(aimed(kAimReload, kAimReloadFrames, pitches[layer]));
  // The feet under the raised weapon (layers 3-5, each set level, down and
  // up alike): standing (0x3c-0x3e), after a shot (0x3f-0x41) and during a
  // reload (0x48-0x4a) the legs stand; while the aim turns the body to the
  // negative yaw (0x42-0x44) or the positive (0x45-0x47) they step round in
  // place as the turns on the spot do.
  const motionWriter::Motion feetStill = motionBuild::build(legsOnly(idle(n)));
  const motionWriter::Motion feetTurningNeg = motionBuild::build(legsOnly(turn(n, -kTurnPerCycle)));
  const motionWriter::Motion feetTurningPos = motionBuild::build(legsOnly(turn(n, kTurnPerCycle)));
  for (u32 i = kFootStillFirst; i < kFootStillFirst + 6; ++i) list[i] = feetStill;
  for (u32 i = kFootReloadFirst; i < kFootReloadFirst + 3; ++i) list[i] = feetStill;
  for (u32 i = kFootTurnFirst; i < kFootTurnFirst + 3; ++i) list[i] = feetTurningNeg;
  for (u32 i = kFootTurnFirst + 3; i < kFootTurnFirst + 6; ++i) list[i] = feetTurningPos;
  addFootSoundTables(&list);
  return list;
}

}  // namespace

std::vector<std::optional<motionWriter::Motion>> footMotionList(bool leftHanded) { return footMotionsOf(leftHanded, true); }

std::vector<std::optional<motionWriter::Motion>> footMotionsOnly() { return footMotionsOf(false, false); }

motionWriter::Motion footStand() {
  std::vector<std::optional<motionWriter::Motion>> list{
      motionBuild::build(humanoidMotions::idle(kMotionFrames))};
  addFootSoundTables(&list);
  return *list[0];
}

namespace {

// One table row of a list built from the key poses: the motion index, the
// action whose poses it plays and its length in frames.
struct PoseRow {
  u32 index;
  humanoidMotions::Action action;
  u32 frames;
};

std::vector<std::optional<motionWriter::Motion>> poseList(std::initializer_list<PoseRow> rows) {
  std::vector<std::optional<motionWriter::Motion>> list;
  for (const PoseRow& row : rows) {
    if (list.size() <= row.index) list.resize(row.index + 1);
    list[row.index] = motionBuild::build(humanoidMotions::action(row.action, row.frames));
  }
  return list;
}

}  // namespace

std::vector<std::optional<motionWriter::Motion>> actionMotionList() {
  using namespace humanoidMotions;
  constexpr u32 kPick = kItemMotionFrames, kChange = kCrouchChangeFrames;
  std::vector<std::optional<motionWriter::Motion>> list = poseList({
      // The melee blows of both characters' attack rows, each past the last
      // frame an attack playing it homes or holds its victim to (the held
      // finishes 0x0d, 0x0e and 0x10 the longest), and the held victims'
      // falls (0x1c, 0x1d) past their kill and blood frames.
      {0x0a, kMelee, kMeleeFrames}, {0x0b, kMelee, kMeleeFrames}, {0x0c, kMelee, kMeleeFrames},
      {0x0d, kMelee, 160}, {0x0e, kMelee, 140}, {0x0f, kMelee, 70},
      {0x10, kMelee, 130}, {0x11, kMelee, 75}, {0x12, kMelee, kMeleeFrames},
      {0x13, kMelee, kMeleeFrames}, {0x14, kMelee, kMeleeFrames}, {0x15, kMelee, kMeleeFrames},
      {0x1c, kDie, kHeldVictimFrames}, {0x1d, kDie, kHeldVictimFrames},
      // The item pick-ups.
      {0x33, kPickUpLow, kPick}, {0x34, kPickUpLow, kPick}, {0x36, kPickUpHigh, kPick}, {0x69, kPickUpHigh, kPick},
      {0xc9, kPickUpLow, kPick}, {0xcb, kPickUpHigh, kPick}, {0xcd, kPickUpLow, kPick}, {0xce, kPickUpHigh, kPick},
      {0xcf, kPickUpHigh, kPick}, {0xd3, kPickUpLow, kPick}, {0xd4, kPickUpLow, kPick}, {0xd5, kPickUpHigh, kPick},
      // The hand-over to the partner, standing and crouched: the reach ahead.
      {0x39, kPickUpHigh, kHandOverFrames}, {0xaa, kPickUpHigh, kHandOverFrames},
      // The other item actions' motions, each past the frames its actions
      // wait for: the put-downs and dumps reach down, the uses reach ahead.
      {0x32, kPickUpLow, kPick}, {0xc8, kPickUpLow, kPick}, {0xca, kPickUpLow, kItemShortFrames},
      {0xcc, kPickUpLow, kItemShortFrames}, {0x31, kPickUpLow, kItemDumpFrames},
      {0xd0, kPickUpLow, kItemShortFrames}, {0xa8, kPickUpHigh, kItemUseFrames},
      {0xab, kPickUpHigh, kItemUseFrames}, {0xd1, kPickUpHigh, kItemUseFrames},
      {0xac, kPickUpHigh, kItemDumpFrames}, {0xd2, kPickUpHigh, kItemDumpFrames},
      // The hand revive of a downed partner: the rescuer reaches down to him
      // (0xe8 a partner of the same sex, 0xe6 of the other), the downed one
      // gets up (0xe9, 0xe7), both past the rescuer's hold on his spot.
      {0xe6, kPickUpLow, kTreatFrames}, {0xe8, kPickUpLow, kTreatFrames},
      {0xe7, kGetUp, kTreatFrames}, {0xe9, kGetUp, kTreatFrames},
      // The wall stick (either hand), its wait being the stand, and the
      // steps out from it and back (the raised and the lowered aim).
      {0x99, kWallStick, kWallStickFrames}, {0x9a, kWallStick, kWallStickFrames},
      // The crouch behind cover: down, the wait (a loop), up, the turns.
      {0xa0, kCrouchSink, kChange}, {0xa1, kCover, kMotionFrames}, {0xa2, kCrouchRise, kChange},
      // The duck under a low beam on the boat ride: down, held low, up.
      {0x1f, kCrouchSink, kChange}, {0x20, kCover, kMotionFrames}, {0x21, kCrouchRise, kChange},
      // The landing after a drop onto a ride (kDropLandIndex): the crouch's rise.
      {kDropLandIndex, kCrouchRise, kChange},
      {0xa3, kCover, kMotionFrames}, {0xa4, kCover, kMotionFrames},
      // The crouched weapon changes, and the change without a draw.
      {0xa5, kWeaponChange, kWeaponChangeFrames}, {0xa6, kWeaponChange, kWeaponChangeFrames},
      {0xa7, kWeaponChange, kWeaponChangeFrames}, {0xf0, kWeaponChange, kWeaponChangeFrames},
  });
  list[kVaultIndex] = overSill(kVaultFrames, kVaultAhead, kVaultRise);
  list[kDropIndex] = dropDown(kDropFrames, kDropLandFrame, kDropHeight);
  for (u32 index : {0x9bu, 0x9cu, 0x9du, 0x9eu}) {
    const bool out = index == 0x9b || index == 0x9d;
    list[index] = motionBuild::build(humanoidMotions::aimed(out ? kAimRaise : kAimLower, kAimRaiseFrames, 0.0f));
  }
  return list;
}

motionWriter::Motion overSill(u32 frames, f32 ahead, f32 rise) {
  motionBuild::Clip clip = humanoidMotions::idle(frames);
  clip.loop = false;
  motionWriter::Motion motion = motionBuild::build(clip);
  std::vector<ZeVector3> root;
  const f32 last = f32(frames > 1 ? frames - 1 : 1);
  for (u32 f = 0; f < frames; ++f) {
    const f32 t = f32(f) / last;
    root.push_back({0.0f, rise * 4.0f * t * (1.0f - t), ahead * t});
  }
  for (motionWriter::Track& track : motion.tracks)
    if (track.kind == 4) track.keys = motionWriter::encodeVectors(root);
  return motion;
}

motionWriter::Motion dropDown(u32 frames, u32 landFrame, f32 height) {
  motionBuild::Clip clip = humanoidMotions::idle(frames);
  clip.loop = false;
  motionWriter::Motion motion = motionBuild::build(clip);
  std::vector<ZeVector3> root;
  const f32 land = f32(landFrame > 0 ? landFrame : 1);
  for (u32 f = 0; f < frames; ++f) {
    const f32 t = std::min(f32(f) / land, 1.0f);
    root.push_back({0.0f, -height * t * t, 0.0f});
  }
  for (motionWriter::Track& track : motion.tracks)
    if (track.kind == 4) track.keys = motionWriter::encodeVectors(root);
  return motion;
}

std::vector<std::optional<motionWriter::Motion>> damageMotionList() {
  using namespace humanoidMotions;
  return poseList({
      // Hit high or low, from the front or behind.
      {0x00, kHurtFront, kHurtFrames}, {0x01, kHurtBack, kHurtFrames},
      {0x02, kHurtFront, kHurtFrames}, {0x03, kHurtBack, kHurtFrames},
      // Thrown down by a blow (front, back) and the landings; the heavy
      // blows from either side; the knock-downs; the getting up; the death.
      {0x04, kDown, kDownFrames}, {0x05, kDown, kDownFrames}, {0x16, kLie, kLieFrames}, {0x17, kLie, kLieFrames},
      {0x0c, kDown, kDownFrames}, {0x0d, kDown, kDownFrames}, {0x0f, kDown, kDownFrames}, {0x13, kDown, kDownFrames},
      {0x06, kGetUp, kGetUpFrames}, {0x07, kGetUp, kGetUpFrames},
      {0x08, kDie, kDieFrames},
  });
}

std::vector<std::optional<motionWriter::Motion>> hurtMotionList() {
  std::vector<std::optional<motionWriter::Motion>> list = footMotionsOnly();
  const size_t n = list.size();
  list.resize(kHurtLastOffset + n);
  for (size_t i = 0; i < n; ++i) list[kHurtLastOffset + i] = list[i];
  return list;
}

std::vector<NodeDesc> hitNodes() {
  std::vector<NodeDesc> nodes{{kDamage, 2, 30.0f}};
  while (nodes.size() < kHitNodeNum) nodes.push_back({kAttack, kHandJoint, 10.0f});
  return nodes;
}

std::vector<NodeDesc> objAdjNodes() {
  std::vector<NodeDesc> nodes;
  const std::vector<u8>& numbers = jointNumbers();
  for (u32 i = 0; i < kObjAdjNodeNum; ++i) nodes.push_back({0, s16(numbers[i % numbers.size()]), 20.0f});
  return nodes;
}

std::string modelFile() { return "pl.mod"; }
std::string motionFile(u32 bank) { return "pl_bank" + std::to_string(bank) + ".lmt"; }
std::string cameraFile(u32 n) { return "pl_cam" + std::to_string(n) + ".ahc"; }

}  // namespace playerBuild
