// The test player's motions on foot, played on a model unit: each loops its
// cycle and moves the root by its stride per cycle along its own axis, the
// same step every frame, over the loop point too.
#include <gtest/gtest.h>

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

}  // namespace
