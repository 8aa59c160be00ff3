// Skeletons and motion lists of the parasite forms' test sets.
#include "tools/model/ParasiteSetBuilder.h"

#include <algorithm>

#include "tools/model/JointTable.h"

namespace {

using jointTable::JointDef;
using MotionList = std::vector<std::optional<motionWriter::Motion>>;

// Sets the length and adds no tracks, so the lists below hold motions that differ in nothing but
// their slot.
motionWriter::Motion still(u32 frames) {
  motionWriter::Motion m;
  m.frameNum = frames;
  return m;
}

// Motions 0..count-1 and the listed extra numbers, each `frames` long.
MotionList listOf(u32 count, const u32* extra, u32 extraNum, u32 frames) {
  // A motion's number is its index, so the list must reach one past the highest extra number;
  // slots that neither loop fills stay empty optionals.
  u32 size = count;
  for (u32 i = 0; i < extraNum; ++i) size = std::max(size, extra[i] + 1);
  MotionList list(size);
  for (u32 n = 0; n < count; ++n) list[n] = still(frames);
  for (u32 i = 0; i < extraNum; ++i) list[extra[i]] = still(frames);
  return list;
}

// Index order as the joint-number tables; parents come first.
constexpr JointDef kEm0bJoints[em0bBuild::kJointNum] = {
    {255, {0, 0, 0}}, {0, {0, 20.0f, 0}}, {1, {0, 5.0f, 25.0f}}, {2, {-6.0f, 4.0f, 5.0f}}, {2, {6.0f, 4.0f, 5.0f}},
};

// Rows pair by position with kJointNumbers, so the last row is joint 104. A surplus row fails to
// compile, but a missing one is filled in silently.
constexpr JointDef kEm0cJoints[em0cBuild::kJointNum] = {
    {255, {0, 0, 0}},         {0, {0, 40.0f, 0}},        {1, {30.0f, -10.0f, 0}}, {1, {-30.0f, -10.0f, 0}},
    {1, {0, -10.0f, 30.0f}}, {1, {0, -10.0f, -30.0f}}, {1, {0, -20.0f, 35.0f}},
};

constexpr JointDef kTentacleJoints[em0cBuild::kTentacleJointNum] = {
    {255, {0, 0, 0}}, {0, {0, -30.0f, 0}}, {1, {0, -30.0f, 0}},
};

}  // namespace

namespace em0bBuild {

modelWriter::Model model() { return jointTable::skeleton(kJointNumbers, kEm0bJoints, kJointNum); }

std::vector<std::optional<motionWriter::Motion>> motions() {
  // 211 + 1 exceeds 77, so the list has 212 slots, with 77-199 and 202-209 empty.
  return listOf(kOwnMotionNum, kPlayerMotions, std::size(kPlayerMotions), kMotionFrames);
}

}  // namespace em0bBuild

namespace em0cBuild {

modelWriter::Model model() { return jointTable::skeleton(kJointNumbers, kEm0cJoints, kJointNum); }

modelWriter::Model tentacleModel() {
  return jointTable::skeleton(kTentacleJointNumbers, kTentacleJoints, kTentacleJointNum);
}

std::vector<std::optional<motionWriter::Motion>> bodyMotions() {
  // The null pointer is never read, because an extra count of 0 skips both loops over it.
  return listOf(kBodyMotionNum, nullptr, 0, kMotionFrames);
}

std::vector<std::optional<motionWriter::Motion>> seizedMotions() {
  // With a count of 0 the extras alone set the size: 13 + 1 gives 14 slots, with 4-9 empty.
  return listOf(0, kSeizedMotions, std::size(kSeizedMotions), kMotionFrames);
}

std::vector<std::optional<motionWriter::Motion>> tentacleMotions() {
  return listOf(kTentacleMotionNum, nullptr, 0, kMotionFrames);
}

}  // namespace em0cBuild
