// Skeleton and motions of the test weapon.
#include "tools/model/WeaponBuilder.h"
#include "tools/model/JointTable.h"

#include <algorithm>
#include <array>

namespace weaponBuild {

namespace {

using jointTable::JointDef;

// Index order as kJointNumbers; the port's offset adds up to kCartridgePort
// through the body joint 1.
constexpr JointDef kJoints[kJointNum] = {
    {255, {0, 0, 0}},  {0, {1.0f, 1.0f, 0}},  {1, {0, 0, 5.0f}},  {0, {0, -2.0f, 0}},  {3, {0, -1.0f, 0}},
    {3, {0.5f, 0, 0}}, {3, {-0.5f, 0, 0}},    {2, {0, 0, 10.0f}}, {0, {0, 4.0f, 0}},  {8, {0, 2.0f, 0}},
    {8, {0, -2.0f, 0}}, {7, {0, 0, 6.0f}},    {1, {0, 1.0f, 0}},  {1, {3.0f, 2.0f, -2.0f}}, {7, {0, 0, 8.0f}},
};

}  // namespace

u32 motionFrames(u32 number) {
  for (const MotionLength& m : kMotions)
    if (m.number == number) return m.frames;
  return 0;
}

// The two tables pair by index, so a joint added to one needs its entry at the same place in the
// other.
modelWriter::Model weaponModel() { return jointTable::skeleton(kJointNumbers, kJoints, kJointNum); }

std::vector<std::optional<motionWriter::Motion>> weaponMotions(const std::vector<u32>& numbers) {
  // The list is indexed by motion number, so its length is the highest number plus one: 2 and 4
  // give five slots, with 0, 1 and 3 left empty. No numbers give an empty list, without
  // dereferencing the end iterator.
  const u32 count = numbers.empty() ? 0 : *std::max_element(numbers.begin(), numbers.end()) + 1;
  std::vector<std::optional<motionWriter::Motion>> list(count);
  for (u32 n : numbers) {
    motionWriter::Motion motion;
    const u32 frames = motionFrames(n);
    motion.frameNum = frames ? frames : 10;
    motion.loopFrame = 0;
    // A repeated number just stores the same motion again.
    list[n] = motion;
  }
  return list;
}

// Takes its numbers from kMotions, whose highest is 55, so the list has 56 slots.
std::vector<std::optional<motionWriter::Motion>> weaponMotions() {
  std::vector<u32> numbers;
  for (const MotionLength& m : kMotions) numbers.push_back(m.number);
  return weaponMotions(numbers);
}

}  // namespace weaponBuild
