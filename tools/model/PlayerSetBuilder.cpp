// The test player: skeleton, motion lists and node lists.
#include "tools/model/PlayerSetBuilder.h"

#include <cmath>

#include "tools/model/FlatBoxes.h"

namespace playerBuild {

namespace {

std::array<f32, 16> lift(f32 y) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, y, 0, 1}; }

// Hit node types: 0 attack, 1 damage.
constexpr s8 kAttack = 0, kDamage = 1;
constexpr s16 kHandJoint = 14;

// A looping cycle whose root goes `stride` along `axis` per cycle at an even
// pace: one key a frame from the start, blending back to the reference (the
// start) over the last frame while the base translation carries the cycle's
// gain, so the travel runs on without a step over the loop point.
motionWriter::Motion rootCycle(const ZeVector3& axis, f32 stride) {
  motionWriter::Motion motion;
  motion.frameNum = kMotionFrames;
  motion.loopFrame = 0;
  std::vector<ZeVector3> keys;
  for (u32 f = 0; f < kMotionFrames; ++f) keys.push_back(axis * (stride * f32(f) / f32(kMotionFrames)));
  motionWriter::Track root;
  root.format = 1;
  root.kind = 4;  // the model's own translation
  root.keys = motionWriter::encodeVectors(keys);
  motion.tracks.push_back(root);
  motion.baseTranslation[0] = axis.x * stride;
  motion.baseTranslation[1] = axis.y * stride;
  motion.baseTranslation[2] = axis.z * stride;
  return motion;
}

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

// The costume skeleton: joint number, parent index (255 the root) and world
// position in the bind pose, which has no rotations.
struct CostumeJoint {
  u8 number;
  u8 parent;
  f32 at[3];
};
constexpr CostumeJoint kCostumeJoints[] = {
    {1, 255, {0, 95, 0}},      // 0 hips
    {2, 0, {0, 110, 0}},       // 1 spine
    {3, 1, {0, 130, 0}},       // 2 chest
    {4, 2, {0, 146, 0}},       // 3 neck
    {13, 3, {0, 152, 0}},      // 4 head
    {40, 2, {8, 142, 0}},      // 5 left clavicle
    {41, 5, {21, 142, 0}},     // 6 left upper arm
    {42, 6, {23, 116, 0}},     // 7 left forearm
    {43, 7, {24, 92, 0}},      // 8 left hand
    {44, 2, {-8, 142, 0}},     // 9 right clavicle
    {45, 9, {-21, 142, 0}},    // 10 right upper arm
    {46, 10, {-23, 116, 0}},   // 11 right forearm
    {14, 11, {-24, 92, 0}},    // 12 right hand
    {47, 0, {10, 90, 0}},      // 13 left thigh
    {48, 13, {10, 50, 0}},     // 14 left knee
    {49, 14, {10, 9, 0}},      // 15 left ankle
    {50, 15, {10, 3, 10}},     // 16 left toe
    {51, 0, {-10, 90, 0}},     // 17 right thigh
    {52, 17, {-10, 50, 0}},    // 18 right knee
    {53, 18, {-10, 9, 0}},     // 19 right ankle
    {54, 19, {-10, 3, 10}},    // 20 right toe
    {55, 4, {0, 170, 0}},      // 21 head top
    {56, 4, {0, 155, 6}},      // 22 jaw
    {57, 4, {0, 162, 8}},      // 23 eye
    {81, 12, {-24, 88, 4}},    // 24 weapon
    {100, 8, {24, 92, 4}},     // 25 left thumb
    {101, 12, {-24, 92, 4}},   // 26 right thumb
    {147, 0, {0, 95, -8}},     // 27 back of the hips
    {250, 0, {0, 95, 8}},      // 28 front of the hips
};
constexpr u32 kCostumeJointNum = sizeof kCostumeJoints / sizeof kCostumeJoints[0];

// A box between two heights (or around a point) moving with one joint.
flatBoxes::Box bodyBox(u8 joint, f32 x, f32 y0, f32 y1, f32 z, f32 halfX, f32 halfZ) {
  flatBoxes::Box b{{x, 0.5f * (y0 + y1), z}, {halfX, 0.5f * (y1 - y0), halfZ}};
  b.slot = b.joint = joint;
  for (u32 a = 0; a < 3; ++a) b.jointAt[a] = kCostumeJoints[joint].at[a];
  return b;
}

}  // namespace

modelWriter::Model costumeModel() {
  modelWriter::Model m;
  modelWriter::Palette palette;
  palette.count = kCostumeJointNum;
  for (u32 i = 0; i < kCostumeJointNum; ++i) {
    const CostumeJoint& c = kCostumeJoints[i];
    modelWriter::Joint joint;
    joint.number = c.number;
    joint.parent = c.parent;
    for (u32 a = 0; a < 3; ++a) joint.offset[a] = c.at[a] - (c.parent == 255 ? 0.0f : kCostumeJoints[c.parent].at[a]);
    joint.length = std::sqrt(joint.offset[0] * joint.offset[0] + joint.offset[1] * joint.offset[1] +
                             joint.offset[2] * joint.offset[2]);
    m.joints.push_back(joint);
    m.localMatrices.push_back({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, joint.offset[0], joint.offset[1], joint.offset[2], 1});
    m.baseMatrices.push_back({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -c.at[0], -c.at[1], -c.at[2], 1});
    palette.joints[i] = u8(i);
  }
  static_assert(kCostumeJointNum <= 32, "one palette holds every joint");
  m.palettes.push_back(palette);
  modelWriter::Part part;
  part.number = 1;
  for (u32 a = 0; a < 3; ++a) part.centre[a] = kCostumeJoints[0].at[a];
  m.parts.push_back(part);
  m.materials.push_back(flatBoxes::material(true, 0, true));
  // Pelvis, belly, chest, neck and head; each arm's upper arm, forearm and
  // hand; each leg's thigh, shin and foot.
  std::vector<flatBoxes::Box> boxes = {
      bodyBox(0, 0, 86, 104, 0, 16, 10), bodyBox(1, 0, 104, 124, 0, 15, 9), bodyBox(2, 0, 124, 146, 0, 19, 11),
      bodyBox(3, 0, 144, 152, 0, 5, 5), bodyBox(4, 0, 150, kCostumeHeight, 1, 9, 10)};
  for (const f32 side : {1.0f, -1.0f}) {
    const u8 arm = side > 0 ? 6 : 10, leg = side > 0 ? 13 : 17;
    boxes.push_back(bodyBox(arm, side * 22, 117, 146, 0, 5, 5));
    boxes.push_back(bodyBox(u8(arm + 1), side * 23.5f, 93, 117, 0, 4, 4));
    boxes.push_back(bodyBox(u8(arm + 2), side * 24, 82, 93, 0, 3, 4));
    boxes.push_back(bodyBox(leg, side * 10, 51, 88, 0, 7, 7));
    boxes.push_back(bodyBox(u8(leg + 1), side * 10, 9, 51, 0, 5, 5));
    boxes.push_back(bodyBox(u8(leg + 2), side * 10, 0, 9, 5, 5, 12));
  }
  flatBoxes::layOut(&m, boxes);
  return m;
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

std::vector<std::optional<motionWriter::Motion>> footMotionList() {
  const ZeVector3 ahead(0, 0, 1), right(1, 0, 0);
  // The standing ones move nothing: a looping motion of no tracks.
  motionWriter::Motion still;
  still.frameNum = kMotionFrames;
  still.loopFrame = 0;
  const motionWriter::Motion walk = rootCycle(ahead, kWalkStride), run = rootCycle(ahead, kRunStride);
  const motionWriter::Motion back = rootCycle(ahead, -kBackStride);
  const motionWriter::Motion toLeft = rootCycle(right, -kSideStride), toRight = rootCycle(right, kSideStride);
  // 0x00 stand, 0x01-0x03 walk, 0x04-0x06 run, 0x07 back, 0x08 turn about,
  // 0x09 and 0x0a the turns, 0x0b the stop, 0x0c and 0x0d the side steps.
  return {still, walk, walk, walk, run, run, run, back, still, still, still, still, toLeft, toRight};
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
