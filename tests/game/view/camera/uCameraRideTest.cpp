// The ride and vehicle cameras: the motion played into the callback
// request, its end and roll, the ride entry; the vehicle camera's frame,
// offset blend, stick look, smoothing and field of view.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/unit/uCoord.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/view/camera/cCameraMath.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/camera/uCameraMotion.h"
#include "game/view/camera/uCameraVehicle.h"
#include "tests/game/pawn/player/PadTestRig.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/game/pawn/player/PlayerTestRig.h"
#include "tests/game/view/effect/JointRigTestSupport.h"
#include "tests/render/camera/CamMotionListTestSupport.h"

namespace cameraridetest {

constexpr f32 kPi = 3.14159265f;

void expectNear(const ZeVector3& a, const ZeVector3& b, f32 tolerance, const char* what = "") {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// A key looking along +z from the position, rolled by `roll` degrees about
// its view line.
tCamMotionKey rolledKey(const ZeVector3& pos, f32 roll) {
  // A quaternion holds the half angle, so degrees go to radians by pi / 360. A roll of 30 gives h
  // of about 0.262 and (0, 0, 0.259, 0.966), a turn about z, which is the key's view line.
  const f32 h = roll * kPi / 360.0f;
  return {pos, pos + ZeVector3(0, 0, 100), {0, 0, std::sin(h), std::cos(h)}, 50.0f};
}

// The callback advances the motion and then copies its pose into the request. With three keys the
// end is reached at frame 2, the last key, so the second call already reports it.
TEST(RideCamera, PlaysTheMotionIntoTheRequestExactlyAndEndsOneFrameEarly) {
  CamMotionListHolder h(2);
  h.list->setCut(1, 0, {rolledKey({0, 0, 0}, 30), rolledKey({10, 0, 0}, 30), rolledKey({20, 0, 0}, 30)});
  uCameraMotion ride;
  ride.setMotion(h.list, 1);
  EXPECT_EQ(ride.getMotion(), h.list);
  EXPECT_EQ(ride.mMotion.mCut, 1u);
  EXPECT_EQ(ride.mMotion.mFrame, 0.0f);
  EXPECT_FALSE(ride.isAtEnd());
  // A delta and a speed of 1 make each callback advance by exactly one frame, which the end checks
  // below count on.
  ride.mMotion.mDeltaTime = 1.0f;
  ride.mMotion.mSpeed = 1.0f;

  uCameraCallback::Request request;
  uCameraMotion::callback(&ride, &request);
  EXPECT_EQ(request.mEye, ride.mMotion.mCameraPos);
  EXPECT_EQ(request.mTarget, ride.mMotion.mTargetPos);
  EXPECT_EQ(request.mFov, 50.0f);
  EXPECT_EQ(request.mbBlend, 0) << "a ride asks for neither a blend nor a cut";
  EXPECT_EQ(request.mbAdjust, 0);
  EXPECT_EQ(request.mTracking, 0.0f);
  // The roll the request carries turns the level up back onto the motion's up.
  ZeVector3 dir, level;
  // The request carries no up vector, only a roll in degrees. The up is rebuilt by taking the
  // unrolled up perpendicular to the view and turning it about the view line. Both steps are
  // asserted because the comparison means nothing if either fails.
  ASSERT_TRUE(cameramath::tryNormalize(request.mTarget - request.mEye, dir));
  ASSERT_TRUE(cameramath::perpendicularUp(dir, cameramath::kWorldUp, level));
  expectNear(cameramath::rotateAbout(level, dir, request.mRoll * cameramath::kDegToRad), ride.mMotion.mCameraUp, 1e-4f,
             "roll");
  // Only the size is checked here; the comparison of the up vectors has already fixed the
  // direction of the turn.
  EXPECT_NEAR(std::fabs(request.mRoll), 30.0f, 1e-3f);

  EXPECT_FALSE(ride.isAtEnd());
  uCameraMotion::callback(&ride, &request);
  EXPECT_TRUE(ride.isAtEnd()) << "frame 2 of 3: the end";

  // mbInitial makes one request ask for a blend, and the callback clears it. setMotion leaves it
  // off, as the first request's mbBlend of 0 shows.
  ride.mbInitial = true;
  uCameraMotion::callback(&ride, &request);
  EXPECT_EQ(request.mbBlend, 1);
  EXPECT_FALSE(ride.mbInitial);
}

TEST(RideCamera, StartRideAddsThePriorityEightEntryAndEndRemovesIt) {
  CamMotionListHolder h(1);
  h.list->setCut(0, 0, {rolledKey({0, 0, 0}, 0)});
  uCameraCtrl camera;
  EXPECT_FALSE(camera.isPlayingMotion());
  // The ride runs as an entry in the controller's callback list, with mMot as its data. Ending it
  // takes the entry out again, so the count returns to 0.
  camera.startRideCamera(h.list, 0);
  EXPECT_EQ(camera.getCallbackPriority(camera.mRideEntry), 8);
  EXPECT_EQ(camera.mCallback.getTopData(), &camera.mMot);
  EXPECT_TRUE(camera.isPlayingMotion());
  camera.endRideCamera();
  EXPECT_EQ(camera.getCallbackNum(), 0u);
  EXPECT_FALSE(camera.isPlayingMotion());
  // A ride without a motion list plays nothing.
  camera.startRideCamera(nullptr, 0);
  EXPECT_FALSE(camera.isPlayingMotion());
  camera.endRideCamera();
}

// A rider on pad port 0 and a vehicle unit that the test places.
struct VehicleCamera : ::testing::Test {
  // The rider is prepared but not given to the camera; only the stick test sets mpRider, so the
  // other tests run without a look input.
  void SetUp() override {
    rider->mpPlIntel = intel.get();
    rider->mControlKind = uPlayer::kControlPad;
    rider->mPlayerNo = 0;
    intel->mPadEx.mPad.setPortNoProperty(0);
    rig.setFrame(1.0f / 60.0f);
    camera.mpVehicle = vehicle.get();
  }
  // Each call fills a fresh request, while the smoothing state stays in the camera, so successive
  // calls act like successive frames.
  uCameraCallback::Request call() {
    uCameraCallback::Request request;
    uCameraVehicle::callback(&camera, &request);
    return request;
  }
  void placeVehicle(const ZeVector3& at, f32 yaw) {
    // The rotation replaces the whole matrix, so the position row has to be written after it.
    vehicle->mWorldMat = ZeMatrix::rotationY(yaw);
    vehicle->mWorldMat.m[3] = ZeVector4(at.x, at.y, at.z, 1);
  }
  padtest::PadRig rig;
  sParameter params;
  std::unique_ptr<tPlainPlayer> rider = std::make_unique<tPlainPlayer>();
  std::unique_ptr<uPlIntel> intel = std::make_unique<uPlIntel>();
  std::unique_ptr<uCoord> vehicle = std::make_unique<uCoord>();
  uCameraVehicle camera;
};

TEST_F(VehicleCamera, ResetValues) {
  // These fields are moved off their defaults first, to show which ones the reset restores and
  // which it keeps.
  camera.mFovA = 30.0f;
  camera.mOffsetBlend = 1.0f;
  camera.mLookLock = 1;
  camera.callReset();
  EXPECT_EQ(camera.mpVehicle.get(), nullptr);
  EXPECT_EQ(camera.mJoint, -1);
  for (u32 i = 0; i < 3; ++i) {
    EXPECT_EQ(camera.mEyeOfs[i], ZeVector3(0, 100, -100));
    EXPECT_EQ(camera.mTargetOfs[i], ZeVector3(0, 0, 0));
  }
  EXPECT_EQ(camera.mFov, 40.0f);
  EXPECT_EQ(camera.mFovA, 30.0f) << "the fields of view are kept";
  EXPECT_EQ(camera.mOffsetBlend, 0.0f);
  EXPECT_EQ(camera.mLookLock, 0u);
  EXPECT_TRUE(camera.mbInitial);
}

TEST_F(VehicleCamera, FollowsTheFrameWithBlendedOffsetsAndSmoothing) {
  placeVehicle({100, 0, 0}, kPi / 2);
  // At an offset blend of 0.5 the neutral and positive offsets count half each: the eye is (0,
  // 150, -150), which the quarter turn lays along world -x. The neutral eye is still the reset's
  // (0, 100, -100). The field of view is 40 * 0.75 + 80 * 0.25 = 50.
  camera.mEyeOfs[uCameraVehicle::kPositive] = {0, 200, -200};
  camera.mEyeOfs[uCameraVehicle::kNegative] = {0, 0, -300};
  camera.mTargetOfs[uCameraVehicle::kNeutral] = {0, 0, 50};
  camera.mFovA = 40.0f;
  camera.mFovB = 80.0f;
  camera.mFovBlend = 0.25f;
  camera.mOffsetBlend = 0.5f;
  uCameraCallback::Request r = call();
  // Turned a quarter about y: local +z points along world +x.
  expectNear(r.mEye, ZeVector3(100 - 150, 150, 0), 1e-3f, "eye at u 0.5");
  expectNear(r.mTarget, ZeVector3(125, 0, 0), 1e-3f, "target: halfway to the positive offset (zero)");
  EXPECT_FLOAT_EQ(r.mFov, 50.0f);
  EXPECT_EQ(r.mBlendSec, 0.0f);
  EXPECT_EQ(r.mbBlend, 0);
  EXPECT_FALSE(camera.mbInitial);

  // Smoothing 0 (the reset's) keeps the first call's pose.
  placeVehicle({500, 0, 0}, 0.0f);
  // Both the vehicle and the wanted offset change here, yet with both factors at 0 neither gets
  // through. Only a call with mbInitial set jumps straight to the new pose.
  camera.mOffsetBlend = -1.0f;
  expectNear(call().mEye, r.mEye, 1e-3f, "factors 0 stay put");
  // Halfway with both factors 0.5.
  camera.mTransSmooth = camera.mOffsetSmooth = 0.5f;
  // The smoothed position is still the first call's x of 100, so a factor of 0.5 towards 500 takes
  // it to 300.
  const ZeVector3 before = camera.mSmoothPos;
  call();
  expectNear(camera.mSmoothPos, (before + ZeVector3(500, 0, 0)) * 0.5f, 1e-3f, "position halfway");
}

// A joint is followed where it stands in the world (a boat's hull as it
// drives), not where the model's bind pose has it; a joint the map lacks
// leaves the identity frame.
TEST_F(VehicleCamera, AJointIsFollowedByItsWorldMatrix) {
  uModel boat;
  boat.mWorldMat.m[3] = ZeVector4(5000, 0, 0, 1);
  // This local rig hides the fixture's pad rig of the same name for the rest of the test.
  effecttest::JointRig rig(&boat, {{0, {2000, 10, 300}}});
  rig.joint(0).mWorldMat = ZeMatrix::rotationY(kPi / 2);
  rig.joint(0).mWorldMat.m[3] = ZeVector4(2000, 10, 300, 1);
  camera.mpVehicle = &boat;
  camera.mJoint = 0;
  camera.mEyeOfs[uCameraVehicle::kNeutral] = {0, 200, -100};
  // The quarter turn takes the local offset (0, 200, -100) to (-100, 200, 0), added to the joint's
  // position. The boat's own x of 5000 must not show up in the result.
  expectNear(call().mEye, ZeVector3(2000 - 100, 210, 300), 1e-3f, "behind the turned joint");
  camera.mJoint = 9;
  // Without this the smoothing factors of 0 would hold the pose of joint 0, and the fallback to
  // the identity would not be seen.
  camera.mbInitial = true;
  expectNear(call().mEye, ZeVector3(0, 200, -100), 1e-3f, "no joint 9: the identity");
}

TEST_F(VehicleCamera, ADeadVehicleIsDroppedAndTheIdentityFollowed) {
  placeVehicle({100, 0, 0}, 0.0f);
  // The unit still exists and only its state changes; the callback tests that state and clears its
  // reference before it builds the frame.
  vehicle->setState(cUnit::kStateDelete);
  const uCameraCallback::Request r = call();
  EXPECT_EQ(camera.mpVehicle.get(), nullptr);
  expectNear(r.mEye, ZeVector3(0, 100, -100), 1e-4f, "the world origin's frame");
}

TEST_F(VehicleCamera, StickLookBeyondThirtyPercentTurnsByTheInvertOption) {
  placeVehicle({0, 0, 0}, 0.0f);
  camera.mTargetOfs[uCameraVehicle::kNeutral] = {0, 0, 100};
  camera.mpRider = rider.get();
  rig.mPads.mInputKind = sNoxPad::kInputPad;
  struct Case {
    s32 rx, ry, invert;
    f32 yaw, pitch;  // expected turn about the vertical and pitch about x (radians)
  };
  // Full deflection turns by 60 degrees and pitches by 36. In the last case left and down would
  // give +1.047 and +0.628, and option 3 flips both. 9000 is about 27% of full scale and so does
  // nothing.
  const Case cases[] = {
      {9000, 9000, 0, 0, 0},  // within 30%: unturned
      {32767, 0, 0, -1.047198f, 0},
      {32767, 0, 2, 1.047198f, 0},
      {0, 32767, 0, 0, -0.6283185f},
      {0, 32767, 1, 0, 0.6283185f},
      {-32767, -32767, 3, -1.047198f, -0.6283185f},
  };
  for (const Case& c : cases) {
    rig.mGameSys.setSlotOptionB(0, c.invert);
    rig.pad(0, 0, 0, 0, c.rx, c.ry);
    // Each case has to jump to its pose, since the smoothing factors are 0 and would otherwise
    // keep the first case's view.
    camera.mbInitial = true;
    const uCameraCallback::Request r = call();
    // The pitch is applied about the local x axis before the yaw about the world's up. In the
    // other order the tilt axis would no longer lie across the turned view.
    const ZeVector3 pitched = cameramath::rotateAbout(ZeVector3(0, 0, 100), ZeVector3(1, 0, 0), c.pitch);
    const ZeVector3 want = cameramath::rotateAbout(pitched, cameramath::kWorldUp, c.yaw);
    expectNear(r.mTarget, want, 1e-2f, "target");
    expectNear(r.mEye, cameramath::rotateAbout(ZeVector3(0, 100, -100), cameramath::kWorldUp, c.yaw), 1e-2f,
               "eye only turned");
  }
  // A look lock holds the view.
  camera.mLookLock = 1;
  // The last case left the option at 3; it goes back to 0 so that only the lock can explain a view
  // that does not turn.
  rig.mGameSys.setSlotOptionB(0, 0);
  rig.pad(0, 0, 0, 0, 32767, 0);
  camera.mbInitial = true;
  expectNear(call().mTarget, ZeVector3(0, 0, 100), 1e-3f, "locked");
}

}  // namespace cameraridetest
