// Skeleton and motions of enemy 22's test set.
#include "tools/model/Em22SetBuilder.h"

#include <array>

namespace em22Build {

namespace {

struct JointDef {
  u8 parent;  // index
  f32 offset[3];
};

// Index order as kJointNumbers: the root, the spine to the head, the right
// hand off the chest, the eyes off the head.
constexpr JointDef kJoints[kJointNum] = {
    {255, {0, 0, 0}}, {0, {0, 100.0f, 0}}, {1, {0, 20.0f, 0}},  {2, {0, 25.0f, 0}},
    {3, {0, 15.0f, 0}}, {2, {-40.0f, 0, 10.0f}}, {4, {3.0f, 8.0f, 9.0f}}, {4, {-3.0f, 8.0f, 9.0f}},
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

modelWriter::Model model() {
  modelWriter::Model out;
  f32 world[kJointNum][3] = {};
  for (u32 j = 0; j < kJointNum; ++j) {
    modelWriter::Joint joint;
    joint.number = kJointNumbers[j];
    joint.parent = kJoints[j].parent;
    for (int a = 0; a < 3; ++a) {
      joint.offset[a] = kJoints[j].offset[a];
      world[j][a] = kJoints[j].offset[a] + (joint.parent == 255 ? 0.0f : world[joint.parent][a]);
    }
    out.joints.push_back(joint);
    out.localMatrices.push_back(translation(kJoints[j].offset, 1.0f));
    out.baseMatrices.push_back(translation(world[j], -1.0f));
  }
  return out;
}

std::vector<std::optional<motionWriter::Motion>> motions() {
  u32 count = 0;
  for (const MotionLength& m : kMotions) count = m.number + 1 > count ? m.number + 1 : count;
  std::vector<std::optional<motionWriter::Motion>> list(count);
  for (const MotionLength& m : kMotions) {
    motionWriter::Motion motion;
    motion.frameNum = m.frames;
    list[m.number] = motion;
  }
  return list;
}

}  // namespace em22Build
