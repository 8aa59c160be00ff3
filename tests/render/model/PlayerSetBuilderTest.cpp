// The test player's motions on foot, played on a model unit: each loops its
// cycle and moves the root by its stride per cycle along its own axis, the
// same step every frame, over the loop point too.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/render/model/uModelMotionTestSupport.h"
#include "tools/model/PlayerSetBuilder.h"

namespace {

TEST(PlayerFootMotions, EachTravelsItsStridePerCycleEvenlyOverTheLoopPoint) {
  using namespace playerBuild;
  constexpr u32 kBank = 5;
  struct Case {
    u32 mIndex;
    ZeVector3 mCycle;  // the root's travel over one cycle
  } cases[] = {
      {0x00, {0, 0, 0}},           {0x01, {0, 0, kWalkStride}},
      {0x04, {0, 0, kRunStride}},  {0x07, {0, 0, -kBackStride}},
      {0x0b, {0, 0, 0}},           {0x0c, {-kSideStride, 0, 0}},
      {0x0d, {kSideStride, 0, 0}},
  };
  tMotionRig rig({{1, 255}});
  ASSERT_NE(rig.addMotions(footMotionList(), kBank), nullptr);
  uModel& u = rig.unit;
  const ZeVector3 none;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mIndex);
    u.mPos = none;
    ASSERT_TRUE(u.setMotion(0, kBank << 8 | c.mIndex, 0.0f, 0.0f, 1.0f, 0));
    u.updateMotion();  // the bind frame: no travel yet
    EXPECT_MOTION_VEC3_NEAR(u.mPos, 0, 0, 0, 1e-6f);
    const ZeVector3 step = c.mCycle * (1.0f / f32(kMotionFrames));
    for (u32 frame = 0; frame < 2 * kMotionFrames; ++frame) {
      const ZeVector3 before = u.mPos;
      u.updateMotion();
      const ZeVector3 moved = u.mPos - before;
      EXPECT_MOTION_VEC3_NEAR(moved, step.x, step.y, step.z, 1e-3f);
    }
    EXPECT_MOTION_VEC3_NEAR(u.mPos, 2 * c.mCycle.x, 2 * c.mCycle.y, 2 * c.mCycle.z, 1e-2f);
  }
}

// The turns turn the model itself: a quarter turn per cycle each way, the
// same step every frame over the loop point, the root's place kept; a
// left-handed player's list holds the same pair and side steps (he mirrors them).
// The turn about, played once, ends half a turn round.
TEST(PlayerFootMotions, TurnsTurnTheRootAQuarterPerCycleAndTheTurnAboutHalfATurn) {
  using namespace playerBuild;
  constexpr u32 kBank = 5;
  auto yawOf = [](const ZeQuaternion& q) { return 2.0f * std::atan2(q.y, q.w); };
  struct Case {
    bool mbLeftHanded;
    u32 mIndex;
    f32 mPerCycle;  // radians
  } cases[] = {
      {false, 0x09, kTurnPerCycle}, {false, 0x0a, -kTurnPerCycle},
      {true, 0x09, kTurnPerCycle}, {true, 0x0a, -kTurnPerCycle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mbLeftHanded << " " << c.mIndex);
    tMotionRig rig({{1, 255}});
    ASSERT_NE(rig.addMotions(footMotionList(c.mbLeftHanded), kBank), nullptr);
    uModel& u = rig.unit;
    ASSERT_TRUE(u.setMotion(0, kBank << 8 | c.mIndex, 0.0f, 0.0f, 1.0f, 0));
    u.updateMotion();
    EXPECT_NEAR(yawOf(u.mQuat), 0.0f, 1e-6f);
    f32 turned = 0;
    for (u32 frame = 0; frame < 2 * kMotionFrames; ++frame) {
      const f32 before = yawOf(u.mQuat);
      u.updateMotion();
      f32 step = yawOf(u.mQuat) - before;
      if (step > 3.14159f) step -= 6.2831853f;
      if (step < -3.14159f) step += 6.2831853f;
      EXPECT_NEAR(step, c.mPerCycle / f32(kMotionFrames), 1e-4f) << frame;
      turned += step;
    }
    EXPECT_NEAR(turned, 2.0f * c.mPerCycle, 1e-3f);
    EXPECT_MOTION_VEC3_NEAR(u.mPos, 0, 0, 0, 1e-3f);
  }
  for (const bool leftHanded : {false, true}) {
    tMotionRig rig({{1, 255}});
    ASSERT_NE(rig.addMotions(footMotionList(leftHanded), kBank), nullptr);
    uModel& u = rig.unit;
    // Played as the turn about plays it: once, stopping at its end.
    constexpr u32 kStopAtEnd = 4;
    ASSERT_TRUE(u.setMotion(0, kBank << 8 | 0x08, 0.0f, 0.0f, 1.0f, kStopAtEnd));
    for (u32 frame = 0; frame < 2 * kTurnAboutFrames; ++frame) u.updateMotion();
    const f32 perFrame = 2.0f * kTurnPerCycle / f32(kTurnAboutFrames);
    EXPECT_NEAR(std::fabs(yawOf(u.mQuat)), 2.0f * kTurnPerCycle, 1.5f * perFrame) << leftHanded;
    // The side steps are alike for either hand too.
    const ZeVector3 none;
    u.mPos = none;
    u.mQuat = {0, 0, 0, 1};
    ASSERT_TRUE(u.setMotion(0, kBank << 8 | 0x0c, 0.0f, 0.0f, 1.0f, 0));
    for (u32 frame = 0; frame <= kMotionFrames; ++frame) u.updateMotion();
    EXPECT_NEAR(u.mPos.x, -kSideStride, 1.0f) << leftHanded;
  }
}

// The drop onto a ride's roof (action motion 0x4d) carries the root down
// its height by its land frame, where the ride's event lands the player, and
// no further after it; its landing (0x4e) is there to play after it.
TEST(PlayerActionMotions, TheDropFallsItsHeightByItsLandFrameAndStaysThere) {
  using namespace playerBuild;
  constexpr u32 kBank = 1;
  const std::vector<std::optional<motionWriter::Motion>> list = actionMotionList();
  ASSERT_GT(list.size(), size_t(kDropLandIndex));
  ASSERT_TRUE(list[kDropLandIndex].has_value());
  tMotionRig rig({{1, 255}});
  ASSERT_NE(rig.addMotions(list, kBank), nullptr);
  uModel& u = rig.unit;
  u.mPos = ZeVector3();
  constexpr u32 kStopAtEnd = 4;
  ASSERT_TRUE(u.setMotion(0, kBank << 8 | kDropIndex, 0.0f, 0.0f, 1.0f, kStopAtEnd));
  u.updateMotion();
  EXPECT_MOTION_VEC3_NEAR(u.mPos, 0, 0, 0, 1e-6f);
  f32 last = 0.0f;
  for (u32 frame = 1; frame <= kDropLandFrame; ++frame) {
    u.updateMotion();
    EXPECT_LT(u.mPos.y, last) << frame;
    last = u.mPos.y;
  }
  EXPECT_NEAR(u.mPos.y, -kDropHeight, 1.0f);
  for (u32 frame = kDropLandFrame; frame < kDropFrames + 4; ++frame) u.updateMotion();
  EXPECT_MOTION_VEC3_NEAR(u.mPos, 0, -kDropHeight, 0, 1.0f);
}

// The item actions' first halves hold at a sync frame of their motion and
// wait there: a motion missing from the player's lists, or ending before
// that frame, holds the player for good. Some second halves turn a
// wall-sticker back from a later frame before the motion ends.
TEST(PlayerItemMotions, TheItemMotionsLastPastTheFramesTheActionsWaitFor) {
  using namespace playerBuild;
  const std::vector<std::optional<motionWriter::Motion>> lists[] = {actionMotionList(), footMotionList(false),
                                                                    footMotionList(true)};
  const struct {
    u32 mList;   // 0: the action list (bank 1), 1 and 2: the foot lists (bank 5)
    u32 mIndex;
    u32 mFrame;  // the last frame the actions wait for
  } cases[] = {
      {0, 0x34, 30}, {0, 0x36, 30}, {0, 0xcf, 30}, {0, 0xd3, 30},  // pick-ups (0xd3 the 0x211's put too)
      {0, 0x39, 40}, {0, 0xaa, 40},                                // hand-over, standing and crouched
      {0, 0x32, 46}, {0, 0xc8, 46}, {0, 0xca, 32}, {0, 0xcc, 32},  // put-downs
      {0, 0x31, 12}, {0, 0xd0, 32},                                // dumps
      {0, 0xa8, 84}, {0, 0xab, 75}, {0, 0xd1, 75},                 // crouched uses, the use of kind 4
      {0, 0xac, 2},  {0, 0xd2, 2},                                 // the use's follow-ups
      {0, 0xe6, 148}, {0, 0xe8, 148}, {0, 0xe7, 148}, {0, 0xe9, 148},  // the hand revive's pair
      {1, 0x36, 22}, {1, 0x38, 84},                                // the uses on the self and the partner
      {2, 0x36, 22}, {2, 0x38, 84},                                // the same, left-handed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "list " << c.mList << ", motion " << c.mIndex);
    const std::vector<std::optional<motionWriter::Motion>>& list = lists[c.mList];
    ASSERT_LT(c.mIndex, list.size());
    ASSERT_TRUE(list[c.mIndex].has_value());
    EXPECT_GT(list[c.mIndex]->frameNum, c.mFrame + 2);
  }
}

}  // namespace
