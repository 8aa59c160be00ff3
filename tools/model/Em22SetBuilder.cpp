// Skeleton and motions of enemy 22's test set.
#include "tools/model/Em22SetBuilder.h"
#include "tools/model/JointTable.h"

#include <array>

namespace em22Build {

namespace {

using jointTable::JointDef;

// Index order as kJointNumbers: the root, the spine to the head, the right
// hand off the chest, the eyes off the head.
constexpr JointDef kJoints[kJointNum] = {
    {255, {0, 0, 0}}, {0, {0, 100.0f, 0}}, {1, {0, 20.0f, 0}},  {2, {0, 25.0f, 0}},
    {3, {0, 15.0f, 0}}, {2, {-40.0f, 0, 10.0f}}, {4, {3.0f, 8.0f, 9.0f}}, {4, {-3.0f, 8.0f, 9.0f}},
};

}  // namespace

u32 motionFrames(u32 number) {
  for (const MotionLength& m : kMotions)
    if (m.number == number) return m.frames;
  return 0;
}

modelWriter::Model model() { return jointTable::skeleton(kJointNumbers, kJoints, kJointNum); }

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
