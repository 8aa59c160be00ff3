// The callback camera: its eight prioritised entries, the request of the top
// entry as aims and requests, and the return asked for on removal.
#include <gtest/gtest.h>

#include <cmath>

#include "game/view/camera/uCameraCallback.h"
#include "tests/game/view/camera/CameraRequestTestSupport.h"

namespace cameracallbacktest {

using Source = cameratest::RequestSource;
using cameratest::fillRequest;
// Leaves the request untouched and never reads its data pointer, so it can be added with null data
// by tests that only look at the entry list and never call update.
s32 nothing(void*, uCameraCallback::Request*) { return 0; }

TEST(CameraCallback, KeepsEightEntriesInDescendingPriorityNewestFirstAmongEquals) {
  uCameraCallback camera;
  Source data[9];
  // Sorted by descending priority, with the newer entry first among equals, these give the slot
  // order 3, 1, 5, 6, 2, 7, 0, 4. The pairs 1 and 3 (priority 8) and 2 and 6 (priority 5) show the
  // tie rule, and the removal table below walks this same order.
  const u32 priorities[8] = {3, 8, 5, 8, 1, 7, 5, 4};
  uCameraCallback::Handle handles[8];
  for (u32 i = 0; i < 8; ++i) {
    handles[i] = camera.addEntry(&fillRequest, &data[i], priorities[i]);
    ASSERT_NE(handles[i], 0u) << i;
  }
  // Priority 9 would beat all the others, yet a full list drops nothing to make room; handle 0 is
  // the sign of failure.
  EXPECT_EQ(camera.addEntry(&fillRequest, &data[8], 9), 0u) << "a ninth entry is refused";
  EXPECT_EQ(camera.addEntry(nullptr, &data[8], 9), 0u);
  EXPECT_EQ(camera.getEntryCount(), 8u);
  // The two of priority 8: the second one is on top.
  EXPECT_EQ(camera.getTopPriority(), 8u);
  EXPECT_EQ(camera.getTopData(), &data[3]);
  // Removing entries in list order walks the priorities down.
  const struct {
    u32 slot;
    u32 nextTop;
    void* nextData;
  } order[] = {{3, 8, &data[1]}, {1, 7, &data[5]}, {5, 5, &data[6]}, {6, 5, &data[2]},
               {2, 4, &data[7]}, {7, 3, &data[0]}, {0, 1, &data[4]}, {4, 0, nullptr}};
  for (const auto& step : order) {
    camera.removeEntry(handles[step.slot]);
    EXPECT_EQ(camera.getTopPriority(), step.nextTop) << step.slot;
    EXPECT_EQ(camera.getTopData(), step.nextData) << step.slot;
  }
  // An empty list reports priority 0, which a real entry may also have, so only hasEntry tells the
  // two apart.
  EXPECT_FALSE(camera.hasEntry());
}

TEST(CameraCallback, RunsOnlyTheTopEntryAndTurnsItsRequestIntoAims) {
  uCameraCallback camera;
  Source low, top;
  low.mRequest.mEye = ZeVector3(9, 9, 9);
  top.mRequest.mEye = ZeVector3(0, 100, 0);
  top.mRequest.mTarget = ZeVector3(0, 100, 100);
  top.mRequest.mRoll = 90.0f;
  top.mRequest.mFov = 30.0f;
  top.mRequest.mTracking = 0.5f;
  top.mRequest.mbAdjust = 1;
  camera.addEntry(&fillRequest, &low, 3);
  camera.addEntry(&fillRequest, &top, 5);
  camera.update(1.0f / 60.0f);
  EXPECT_EQ(low.mRuns, 0u);
  EXPECT_EQ(top.mRuns, 1u);
  EXPECT_EQ(camera.mCameraAim, top.mRequest.mEye);
  EXPECT_EQ(camera.mTargetAim, top.mRequest.mTarget);
  // Rolled a quarter turn about the view line (+z): the up lies along x.
  EXPECT_NEAR(std::fabs(camera.mUpAim.x), 1.0f, 1e-5f);
  EXPECT_NEAR(camera.mUpAim.y, 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(camera.mFovAim, 30.0f);
  EXPECT_FLOAT_EQ(camera.mTracking, 0.5f);
  EXPECT_TRUE(camera.mbAdjust);

  // A field of view of 0 keeps the aim; an aim of 0 or less becomes 40.
  top.mRequest.mFov = 0.0f;
  camera.update(0.0f);
  EXPECT_FLOAT_EQ(camera.mFovAim, 30.0f);
  // The request's field of view is still 0, so the update leaves this aim in place and then meets
  // it as -1, which the lower limit turns into 40. A positive request would have overwritten it.
  camera.mFovAim = -1.0f;
  camera.update(0.0f);
  EXPECT_FLOAT_EQ(camera.mFovAim, 40.0f);
}

TEST(CameraCallback, AnEyeOnItsTargetGivesTheFixedViewAlongZ) {
  uCameraCallback camera;
  Source source;
  // With eye and target on one point there is no view direction to build an up vector from, so the
  // update falls back to fixed values and stops before the other request fields.
  source.mRequest.mEye = source.mRequest.mTarget = ZeVector3(5, 5, 5);
  source.mRequest.mTracking = 0.25f;
  camera.mTracking = 0.75f;
  camera.mCameraUp = ZeVector3(1, 0, 0);
  const ZeVector3 upAim = camera.mUpAim;
  camera.addEntry(&fillRequest, &source, 8);
  camera.update(0.0f);
  EXPECT_EQ(camera.mTargetAim, ZeVector3(0, 0, 1));
  EXPECT_EQ(camera.mCameraAim, ZeVector3(0, 0, 0));
  // The fallback writes the current up vector itself and not its aim, which is why the test starts
  // mCameraUp on the x axis and keeps a copy of mUpAim to compare.
  EXPECT_EQ(camera.mCameraUp, ZeVector3(0, 1, 0));
  EXPECT_EQ(camera.mUpAim, upAim);
  EXPECT_FLOAT_EQ(camera.mTracking, 0.75f) << "the rest of the request is not taken";
}

TEST(CameraCallback, TheBlendFlagAsksForABlendInAboveTenMillisecondsElseACut) {
  struct Case {
    u8 blend;
    f32 seconds;
    u32 interFlag, refreshFlag;
    f32 interSec;
  };
  // The limit is strict: 0.01 seconds with the flag set already gives a cut, with refresh 1 and
  // the time forced to 0, while 0.5 gives a blend with refresh 0. Only the value 1 counts as set,
  // so 2 behaves like 0: both request flags stay 0, though the 0.5 seconds are still copied to
  // mInterSec.
  const Case cases[] = {
      {1, 0.5f, 1, 0, 0.5f}, {1, 0.01f, 1, 1, 0.0f}, {1, 0.0f, 1, 1, 0.0f}, {0, 0.5f, 0, 0, 0.5f}, {2, 0.5f, 0, 0, 0.5f},
  };
  for (const Case& c : cases) {
    uCameraCallback camera;
    Source source;
    // The target has to lie away from the eye, or the update would take the fixed view and leave
    // the blend fields unread.
    source.mRequest.mTarget = ZeVector3(0, 0, 100);
    source.mRequest.mbBlend = c.blend;
    source.mRequest.mBlendSec = c.seconds;
    camera.addEntry(&fillRequest, &source, 8);
    camera.update(0.0f);
    EXPECT_EQ(camera.mInterFlag, c.interFlag) << int(c.blend) << " " << c.seconds;
    EXPECT_EQ(camera.mRefreshFlag, c.refreshFlag) << int(c.blend) << " " << c.seconds;
    EXPECT_FLOAT_EQ(camera.mInterSec, c.interSec) << int(c.blend) << " " << c.seconds;
  }
}

TEST(CameraCallback, RemovalAsksForTheWayBackEvenForAHandleThatIsNotOurs) {
  struct Case {
    f32 lastBlend;
    u32 refreshFlag;
    f32 interSec;
  };
  const Case cases[] = {{0.5f, 0, 0.5f}, {0.01f, 2, 0.0f}, {0.0f, 2, 0.0f}};
  for (const Case& c : cases) {
    uCameraCallback camera;
    Source source;
    source.mRequest.mTarget = ZeVector3(0, 0, 100);
    source.mRequest.mBlendSec = c.lastBlend;
    const uCameraCallback::Handle handle = camera.addEntry(&fillRequest, &source, 8);
    // removeEntry is given no time, so an update has to run first to bring in the request's blend
    // seconds. The way back then uses them under the same limit: 0.5 blends for 0.5, while 0.01
    // cuts with refresh 2.
    camera.update(0.0f);
    camera.removeEntry(handle);
    EXPECT_FALSE(camera.hasEntry());
    EXPECT_EQ(camera.mInterFlag, 2u) << c.lastBlend;
    EXPECT_EQ(camera.mRefreshFlag, c.refreshFlag) << c.lastBlend;
    EXPECT_FLOAT_EQ(camera.mInterSec, c.interSec) << c.lastBlend;
  }
  // A stale, null or foreign handle changes no entry and still asks for the return.
  uCameraCallback camera, other;
  const uCameraCallback::Handle kept = camera.addEntry(&nothing, nullptr, 4);
  const uCameraCallback::Handle stale = camera.addEntry(&nothing, nullptr, 5);
  camera.removeEntry(stale);
  const uCameraCallback::Handle foreign = other.addEntry(&nothing, nullptr, 6);
  for (uCameraCallback::Handle handle : {stale, uCameraCallback::Handle(0), foreign + 100}) {
    // Cleared before each try, so that a 2 afterwards shows this very call wrote the flags. No
    // update has run on this camera, so there is no blend time and the return is a cut.
    camera.mInterFlag = camera.mRefreshFlag = 0;
    camera.removeEntry(handle);
    EXPECT_EQ(camera.getEntryCount(), 1u);
    EXPECT_EQ(camera.findPriority(kept), 4);
    EXPECT_EQ(camera.mInterFlag, 2u);
    EXPECT_EQ(camera.mRefreshFlag, 2u);
  }
  EXPECT_EQ(camera.findPriority(stale), -1);
  // A null answer alone does not prove a handle unknown, since the kept entry was added with null
  // data too; the priority of -1 does.
  EXPECT_EQ(camera.findData(stale), nullptr);
}

TEST(CameraCallback, ResetFreesEveryEntryAndTheRecordMakesACamera) {
  uCameraCallback camera;
  for (u32 i = 0; i < uCameraCallback::kEntryNum; ++i) camera.addEntry(&nothing, nullptr, i);
  camera.mInterFlag = camera.mRefreshFlag = 1;
  camera.mTracking = 0.5f;
  camera.reset();
  EXPECT_FALSE(camera.hasEntry());
  EXPECT_EQ(camera.getTopPriority(), 0u);
  EXPECT_EQ(camera.mInterFlag, 0u);
  EXPECT_EQ(camera.mTracking, 0.0f);
  // The list was filled to kEntryNum before the reset, so a non-zero handle here means that slots
  // were really freed.
  EXPECT_NE(camera.addEntry(&nothing, nullptr, 1), 0u);
  // newInstance hands over a heap object that the caller must delete. It is deleted through the
  // ZeObject base pointer, which needs a virtual destructor there.
  ZeObject* made = uCameraCallback::DTI.newInstance();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->isKindOf(&uCameraBase::DTI));
  delete made;
}

}  // namespace cameracallbacktest
