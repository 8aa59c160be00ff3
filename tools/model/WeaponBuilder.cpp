// Skeleton and motions of the test weapon.
#include "tools/model/WeaponBuilder.h"

#include <algorithm>
#include <array>

namespace weaponBuild {

namespace {

struct JointDef {
  u8 parent;  // index
  f32 offset[3];
};

// Index order as kJointNumbers; the port's offset adds up to kCartridgePort
// through the body joint 1.
constexpr JointDef kJoints[kJointNum] = {
    {255, {0, 0, 0}},  {0, {1.0f, 1.0f, 0}},  {1, {0, 0, 5.0f}},  {0, {0, -2.0f, 0}},  {3, {0, -1.0f, 0}},
    {3, {0.5f, 0, 0}}, {3, {-0.5f, 0, 0}},    {2, {0, 0, 10.0f}}, {0, {0, 4.0f, 0}},  {8, {0, 2.0f, 0}},
    {8, {0, -2.0f, 0}}, {7, {0, 0, 6.0f}},    {1, {0, 1.0f, 0}},  {1, {3.0f, 2.0f, -2.0f}}, {7, {0, 0, 8.0f}},
};

std::array<f32, 16> translation(const f32 (&t)[3], f32 sign) {
  return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, sign * t[0], sign * t[1], sign * t[2], 1};
}

}  // namespace

u32 motionFrames(u32 number) {
  for (const MotionLength& m : kMotions)
    if (m.number == number) return m.frames;
  return 0;
}

modelWriter::Model weaponModel() {
  modelWriter::Model model;
  f32 world[kJointNum][3] = {};
  for (u32 j = 0; j < kJointNum; ++j) {
    modelWriter::Joint joint;
    joint.number = kJointNumbers[j];
    joint.parent = kJoints[j].parent;
    for (int a = 0; a < 3; ++a) {
      joint.offset[a] = kJoints[j].offset[a];
      world[j][a] = kJoints[j].offset[a] + (joint.parent == 255 ? 0.0f : world[joint.parent][a]);
    }
    model.joints.push_back(joint);
    model.localMatrices.push_back(translation(kJoints[j].offset, 1.0f));
    model.baseMatrices.push_back(translation(world[j], -1.0f));
  }
  return model;
}

std::vector<std::optional<motionWriter::Motion>> weaponMotions(const std::vector<u32>& numbers) {
  const u32 count = numbers.empty() ? 0 : *std::max_element(numbers.begin(), numbers.end()) + 1;
  std::vector<std::optional<motionWriter::Motion>> list(count);
  for (u32 n : numbers) {
    motionWriter::Motion motion;
    const u32 frames = motionFrames(n);
    motion.frameNum = frames ? frames : 10;
    motion.loopFrame = 0;
    list[n] = motion;
  }
  return list;
}

std::vector<std::optional<motionWriter::Motion>> weaponMotions() {
  std::vector<u32> numbers;
  for (const MotionLength& m : kMotions) numbers.push_back(m.number);
  return weaponMotions(numbers);
}

}  // namespace weaponBuild
