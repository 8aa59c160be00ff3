// The shoulder camera: its poses and their blend by the look values, the look
// input of stick, keys and mouse with its dead zones, inversions and yaw
// window, the ready offset, the smoothed frame and the one-shot values.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/flow/param/sParameter.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/view/camera/uCameraQFPS.h"
#include "tests/game/pawn/player/PadTestRig.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace qfpstest {

using Pose = uCameraQFPS::Pose;
constexpr f32 kPi = 3.14159265f;
constexpr f32 kStick = 32767.0f;

// Compares axis by axis, so the tolerance bounds each component and not the distance between the
// points; a failure names the component that is off.
void expectNear(const ZeVector3& a, const ZeVector3& b, f32 tolerance, const char* what = "") {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// A local pad player (port 0) that the camera follows, at 60 frames a second.
struct ShoulderCamera : ::testing::Test {
  // The camera reaches the pad through its parent: mpParent gives the player, the player gives the
  // intel, and the intel's pad reads port 0. Every link has to be set before the first look().
  // Tests that build a uCameraQFPS of their own skip this and so run without a parent.
  void SetUp() override {
    player->mpPlIntel = intel.get();
    player->mControlKind = uPlayer::kControlPad;
    player->mPlayerNo = 0;
    intel->mPadEx.mPad.setPortNoProperty(0);
    camera.mpParent = player.get();
    rig.setFrame(1.0f / 60.0f);
  }
  // One step of the look input alone.
  void look() { camera.updateLookInput(player.get()); }
  void stick(s32 rx, s32 ry) { rig.pad(0, 0, 0, 0, rx, ry); }

  // Members are destroyed in reverse order, so the camera goes first, while the player and intel
  // it works with still exist, and the rig and parameters go last.
  padtest::PadRig rig;
  sParameter params;
  std::unique_ptr<tPlainPlayer> player = std::make_unique<tPlainPlayer>();
  std::unique_ptr<uPlIntel> intel = std::make_unique<uPlIntel>();
  uCameraQFPS camera;
};

// The look value v runs from -1 to 1 and weighs the level pose against one neighbour: positive v
// mixes in set[0], negative v mixes in set[2]. At v = 0.25 the eye is 0.75 of the level offset
// plus 0.25 of set[0]; set[2] has no part in it.
TEST(ShoulderCameraPoses, StartsOnTheBuiltInPosesAndTheLookValueBlendsThem) {
  uCameraQFPS camera;
  EXPECT_EQ(camera.mCameraAim, ZeVector3(-47, 164, -107)) << "no parent: the level pose in its own frame";
  EXPECT_EQ(camera.mTargetAim, ZeVector3(0, 148, 148));
  EXPECT_EQ(camera.mFovAim, 45.0f);
  EXPECT_EQ(camera.mTracking, 0.8f);
  EXPECT_EQ(camera.mRefreshFlag, 2u);
  EXPECT_TRUE(camera.mbInitial);
  // The index is the value of mbReadyMode, so the order here has to stay normal, then ready.
  const Pose* sets[2] = {uCameraQFPS::kNormalPoses, uCameraQFPS::kReadyPoses};
  for (u8 ready = 0; ready < 2; ++ready) {
    camera.mbReadyMode = ready;
    const Pose* set = sets[ready];
    struct Case {
      f32 v;
      ZeVector3 eye;
    };
    const Case cases[] = {
        {1.0f, set[0].mCameraOfs},
        {-1.0f, set[2].mCameraOfs},
        {0.0f, set[1].mCameraOfs},
        {0.25f, set[1].mCameraOfs * 0.75f + set[0].mCameraOfs * 0.25f},
        {-0.5f, set[1].mCameraOfs * 0.5f + set[2].mCameraOfs * 0.5f},
    };
    for (const Case& c : cases) {
      camera.mLookV = c.v;
      ZeVector3 target, eye, up;
      f32 fov = 0;
      camera.calcAim(target, eye, up, fov);
      // At the two ends the pose must come out without rounding, hence the exact comparison; the
      // level and the mixed cases allow for float error.
      if (c.v == 1.0f || c.v == -1.0f)
        EXPECT_EQ(eye, c.eye) << "exactly the pose at " << c.v;
      else
        expectNear(eye, c.eye, 1e-4f, "between from level");
      // The view vector is not normalised, so the dot product grows with its length of a few
      // hundred units; the tolerance allows for that.
      EXPECT_NEAR(up.dot(target - eye), 0.0f, 1e-3f);
    }
  }
}

TEST(ShoulderCameraPoses, OverridesAndBlendsComeFromCopiesAndATimeOfZeroBlendsNothing) {
  uCameraQFPS camera;
  // All three poses are the same, so the result does not depend on the look value. With no parent
  // the offsets come out unchanged as the eye.
  const Pose moved[3] = {{{0, 0, -300}, {0, 0, 0}, 0, 60}, {{0, 0, -300}, {0, 0, 0}, 0, 60}, {{0, 0, -300}, {0, 0, 0}, 0, 60}};
  camera.overrideNormalPoses(&moved[0], &moved[1], &moved[2]);
  ZeVector3 target, eye, up;
  f32 fov = 0;
  camera.calcAim(target, eye, up, fov);
  EXPECT_EQ(eye, ZeVector3(0, 0, -300));
  EXPECT_EQ(fov, 60.0f);
  Pose a, b, c;
  camera.getNormalPoses(&a, &b, &c);
  EXPECT_EQ(b.mCameraOfs, ZeVector3(-47, 164, -107)) << "the pointers' records, not the overrides";
  // A blend of 1 s from the override back to the built-in poses.
  camera.beginBlend(1.0f);
  // The null middle pose switches the override off, as the flag shows, although the other two are
  // given. beginBlend has to come before this call, since the blend starts from the poses in force
  // when it begins.
  camera.overrideNormalPoses(&moved[0], nullptr, &moved[2]);
  EXPECT_EQ(camera.mbNormalPoseOver, 0);
  // With 0.25 s left of the 1 s blend, the old poses still weigh 0.25 and the built-in ones 0.75.
  // For z that gives -107 * 0.75 - 300 * 0.25 = -155.25.
  camera.mBlendTimer = 0.25f;
  camera.calcAim(target, eye, up, fov);
  expectNear(eye, ZeVector3(-47, 164, -107) * 0.75f + ZeVector3(0, 0, -300) * 0.25f, 1e-3f);
  // A duration of zero leaves no time on the timer, so the very next calcAim gives the built-in
  // pose exactly, with no share of the earlier one.
  camera.beginBlend(0.0f);
  EXPECT_EQ(camera.mBlendTimer, 0.0f);
  camera.calcAim(target, eye, up, fov);
  EXPECT_EQ(eye, ZeVector3(-47, 164, -107));
}

TEST_F(ShoulderCamera, TheRightStickLooksAndSpringsBackInsideItsDeadZones) {
  struct Case {
    const char* name;
    s32 rx, ry;
    u8 stickPlay;
    f32 v0, yaw0;
    f32 wantV, wantYaw;
  };
  // The spring back multiplies the look by 0.9 for each 1/60 s, so 0.5 becomes 0.45 after one
  // step.
  const f32 d = 0.9f;  // one 1/60 s step
  // Yaw has the opposite sign to the stick's x and reaches pi/3 at full deflection, so half left
  // gives about +0.52. The normal dead zone is 0.3 of full scale: 9000 / 32767 is about 0.27, so
  // both axes only decay. In stick play 16000 is about 0.49, still under 0.5, so the pitch is
  // held; beyond the zone it grows by 2.5 a second, here from 0.2 to about 0.242.
  const Case cases[] = {
      {"full right", 32767, 0, 0, 0, 0, 0, -kPi / 3},
      {"full up", 0, 32767, 0, 0, 0, 1, 0},
      {"full down", 0, -32767, 0, 0, 0, -1, 0},
      {"half left", -16384, 0, 0, 0, 0, 0, (16384.0f / kStick) * (kPi / 3)},
      {"inside 0.3", 9000, 9000, 0, 0.5f, 0.4f, 0.5f * d, 0.4f * d},
      // Stick play: the vertical zone is "RightStickPlay" (0.5) and the
      // pitch accumulates; its yaw stays 0.
      {"stick play up", 0, 32767, 1, 0.2f, 0, 0.2f + 2.5f / 60.0f, 0},
      {"stick play in zone", 0, 16000, 1, 0.2f, 0.3f, 0.2f, 0},
  };
  for (const Case& c : cases) {
    camera.mbStickPlayMode = c.stickPlay;
    // Each case sets its own starting look, because both the decay and the stick play build on the
    // value left by the step before.
    camera.mLookV = c.v0;
    camera.mLookYaw = c.yaw0;
    stick(c.rx, c.ry);
    look();
    EXPECT_NEAR(camera.mLookV, c.wantV, 1e-5f) << c.name;
    EXPECT_NEAR(camera.mLookYaw, c.wantYaw, 1e-5f) << c.name;
  }
  // Stick play inside the zone springs back halfway when slot record 0's
  // first word is 3.
  rig.mGameSys.setSlotOptionA(0, 3);
  camera.mbStickPlayMode = 1;
  camera.mLookV = 0.2f;
  stick(0, 0);
  look();
  // Halfway between the decayed and the kept value: the factor is (0.9 + 1) / 2 = 0.95, so 0.2
  // becomes 0.19.
  EXPECT_NEAR(camera.mLookV, 0.2f * (d + 1.0f) * 0.5f, 1e-5f);
  // A frame of 0.5 s decays by 0.9^30.
  rig.setFrame(0.5f);
  camera.mbStickPlayMode = 0;
  camera.mLookV = 1.0f;
  look();
  // The decay follows the frame time: 0.5 s counts as 30 steps of 1/60 s, which leaves about 0.042
  // of the full look. The stick is still centred from the step before.
  EXPECT_NEAR(camera.mLookV, std::pow(0.9f, 30.0f), 1e-5f);
}

TEST_F(ShoulderCamera, TheCameraInvertOptionTurnsTheStickButNotTheLookKeys) {
  rig.keyboardMouse();
  rig.user().mWordD = 1;  // key look
  struct Case {
    s32 action;
    f32 wantV, wantYaw;
  };
  // A held key gives the full look in a single step: 7 and 8 drive the pitch, 9 and 10 the yaw.
  // The expected values are the same for all four settings of the option.
  const Case keys[] = {{7, 1, 0}, {8, -1, 0}, {9, 0, kPi / 3}, {10, 0, -kPi / 3}};
  for (s32 invert = 0; invert < 4; ++invert) {
    rig.mGameSys.setSlotOptionB(0, invert);
    for (const Case& c : keys) {
      // Starting from a centred look keeps what the previous key left from passing for this key's
      // result.
      camera.mLookV = camera.mLookYaw = 0;
      rig.holdAction(c.action, true);
      look();
      rig.holdAction(c.action, false);
      EXPECT_NEAR(camera.mLookV, c.wantV, 1e-5f) << "invert " << invert << " key " << c.action;
      EXPECT_NEAR(camera.mLookYaw, c.wantYaw, 1e-5f) << "invert " << invert << " key " << c.action;
    }
  }
  // The pad's stick follows the option: vertical inverted by 1 and 3.
  rig.mPads.mInputKind = sNoxPad::kInputPad;
  // The option works like two bits: 1 turns the vertical axis, 2 the horizontal one, and 3 both.
  // With the stick fully up and right, option 2 keeps the pitch at 1 and changes the yaw from
  // -pi/3 to +pi/3.
  for (s32 invert = 0; invert < 4; ++invert) {
    rig.mGameSys.setSlotOptionB(0, invert);
    stick(32767, 32767);
    look();
    EXPECT_EQ(camera.mLookV, invert == 1 || invert == 3 ? -1.0f : 1.0f) << invert;
    EXPECT_NEAR(camera.mLookYaw, (invert == 2 || invert == 3 ? 1.0f : -1.0f) * kPi / 3, 1e-5f) << invert;
  }
}

TEST_F(ShoulderCamera, TheMouseTiltsPastTheDeadZoneAndBothInvertWordsTurnIt) {
  rig.keyboardMouse();
  rig.user().mWordD = 0;  // mouse look
  cPad& pad = intel->mPadEx.mPad;
  pad.mMouseDir = 0.0f;  // straight up
  pad.mMousePow = 1.0f;
  // The mouse deflection is lifted by the 0.3 dead zone, so that even a small movement passes it:
  // 1967 + 9830 is about 11797, a look of roughly 0.36.
  const f32 o = (32767.0f * 0.06f + 1.0f) + 0.3f * kStick;
  struct Case {
    s32 slotInvert, mouseInvert;
    f32 sign;
  };
  // The sign is that of the two invert words together, before the axis' own inversion. Slot 1 with
  // mouse 0 gives -1 here and -1 again for the axis, so the look ends at +0.36; slot 3 with mouse
  // 3 cancels to +1 and the axis then makes it -0.36.
  const Case cases[] = {{0, 0, 1}, {1, 0, -1}, {0, 1, -1}, {3, 3, 1}, {2, 0, 1}};
  for (const Case& c : cases) {
    rig.mGameSys.setSlotOptionB(0, c.slotInvert);
    rig.user().mWordE = c.mouseInvert;
    camera.mLookV = camera.mLookYaw = 0;
    look();
    // The vertical axis' own inversion (1 and 3) applies once more.
    const f32 l = c.slotInvert == 1 || c.slotInvert == 3 ? -1.0f : 1.0f;
    EXPECT_NEAR(camera.mLookV, l * c.sign * o / kStick, 1e-4f) << c.slotInvert << " " << c.mouseInvert;
  }
  // The yaw window turns the mouse look off.
  rig.mGameSys.setSlotOptionB(0, 0);
  rig.user().mWordE = 0;
  camera.mbYawLimit = 1;
  // The mouse still points up at full power, so a look that stays at 0 can only come from the yaw
  // window.
  camera.mLookV = 0;
  look();
  EXPECT_EQ(camera.mLookV, 0.0f);
}

TEST_F(ShoulderCamera, TheYawWindowHoldsAcrossTheSeam) {
  rig.mPads.mInputKind = sNoxPad::kInputPad;
  camera.mbYawLimit = 1;
  player->mWallSide = 0;                // window (-25, 70) degrees
  player->mWallYaw = -0.05f;            // the wall's back: the window's centre is pi - 0.05
  // The window is about 2.655 to 4.313 radians, so its upper part lies past pi, where yaws wrap to
  // negative values. A yaw of -pi + 1.1 is the same as 4.242 and lies inside; comparing it
  // unwrapped would put it far below the lower end.
  const f32 lo = (kPi - 0.05f) - 25.0f * 0.01745329f;
  struct Case {
    f32 yaw;
    f32 wantYaw;
  };
  // The look yaw is relative to the player's own yaw, so the last case needs lo - yaw, about
  // 0.114, to bring the sum up to the window's edge.
  const Case cases[] = {
      {-kPi + 0.2f, 0.0f},               // just past the seam, inside: kept
      {-kPi + 1.1f, 0.0f},               // near the upper end across the seam: kept
      {kPi - 0.6f, lo - (kPi - 0.6f)},   // below the lower end: held at it
  };
  for (const Case& k : cases) {
    player->mWorldAngle.y = k.yaw;
    camera.mLookYaw = 0;
    // The stick is pushed only vertically and asks for no yaw, so any yaw in the result comes from
    // the window.
    stick(0, 32767);
    look();
    EXPECT_NEAR(camera.mLookYaw, k.wantYaw, 1e-4f) << k.yaw;
  }
}

TEST_F(ShoulderCamera, ReadyModeFollowsTheAimAndMovesTheEyeBackAlongTheView) {
  camera.mbReadyMode = 1;
  player->mAimPitch = -1.0f;
  ZeVector3 target, eye, up;
  f32 fov = 0;
  look();
  EXPECT_EQ(camera.mLookV, 1.0f) << "minus the aim elevation: the up pose";
  EXPECT_EQ(camera.mLookYaw, 0.0f);
  camera.calcAim(target, eye, up, fov);
  const f32 before = (target - eye).length();
  // A negative length pulls the eye away from the target along the view line, so the distance
  // grows by 70 while the target stays where it was.
  camera.mReadyCameraOfsLength = -70.0f;
  ZeVector3 target2, eye2;
  camera.calcAim(target2, eye2, up, fov);
  EXPECT_NEAR((target2 - eye2).length(), before + 70.0f, 1e-3f);
  expectNear(target2, target, 1e-4f);
  // The first co-op item load lifts the eye back and down.
  camera.mReadyCameraOfsLength = 0.0f;
  player->mActionNo = uCameraQFPS::kLoadingAction;
  camera.calcAim(target2, eye2, up, fov);
  // The eye is compared with the one from the first calcAim, which is why the ready offset had to
  // go back to 0 first: only the loading action's own shift remains.
  expectNear(eye2, eye + ZeVector3(0, -100, -50), 1e-3f);
}

TEST_F(ShoulderCamera, TheSmoothedFrameFollowsTheUpHintByTheFrameShare) {
  ZeMatrix frame;
  camera.setParentFrame(frame, ZeVector3(0, 1, 1));
  EXPECT_EQ(camera.mUpHint, ZeVector3(0, 1.2f, 1)) << "the hint's height x 1.2";
  rig.setFrame(0.25f);  // half the smoothing time
  camera.updateSmoothFrame();
  // The hint normalises to about (0, 0.768, 0.640). Mixed half and half with the old up (0, 1, 0)
  // and normalised again, it gives about (0, 0.940, 0.340).
  ZeVector3 hint(0, 1.2f, 1);
  hint = hint * (1.0f / hint.length());
  ZeVector3 n = hint * 0.5f + ZeVector3(0, 0.5f, 0);
  n = n * (1.0f / n.length());
  EXPECT_NEAR(camera.mSmoothMtx.m[1].y, n.y, 1e-5f);
  EXPECT_NEAR(camera.mSmoothMtx.m[1].z, n.z, 1e-5f);
  EXPECT_EQ(camera.mSmoothMtx.m[0].x, 1.0f) << "the side axis stays";
  // A zero frame time (mDeltaSecOrg 0) keeps the last up.
  rig.setFrame(0.0f);
  const ZeVector4 kept = camera.mSmoothMtx.m[1];
  // A hint of zero length cannot be normalised, so this also checks that no NaN gets into the
  // frame while the share is 0.
  camera.setParentFrame(frame, ZeVector3(0, 0, 0));
  camera.updateSmoothFrame();
  EXPECT_NEAR(camera.mSmoothMtx.m[1].y, kept.y, 1e-6f);
  EXPECT_FALSE(std::isnan(camera.mSmoothMtx.m[2].z));
}

TEST_F(ShoulderCamera, OneShotValuesLastOneStep) {
  rig.mPads.mInputKind = sNoxPad::kInputPad;
  camera.mForceEye = ZeVector3(10, 10, 10);
  camera.mbForceEye = 1;
  camera.step(1.0f / 60.0f);
  EXPECT_EQ(camera.mCameraAim, ZeVector3(10, 10, 10));
  // The up is stored while the forced eye is in use, so the next step can show that dropping the
  // eye leaves it unchanged.
  const ZeVector3 levelUp = camera.mUpAim;
  camera.step(1.0f / 60.0f);
  EXPECT_NE(camera.mCameraAim, ZeVector3(10, 10, 10));
  EXPECT_EQ(camera.mUpAim, levelUp) << "an eye alone leaves the up";
  camera.mForceTarget = ZeVector3(0, 1000, 0);
  camera.mbForceTarget = 1;
  camera.step(1.0f / 60.0f);
  EXPECT_EQ(camera.mTargetAim, ZeVector3(0, 1000, 0));
  EXPECT_NEAR(camera.mUpAim.dot(camera.mTargetAim - camera.mCameraAim), 0.0f, 1e-2f) << "a target re-derives it";
  EXPECT_EQ(camera.mbForceTarget, 0);
  // Tracking: off, normal, ready with a one-shot, then the parameter's.
  camera.mbTrackingEnable = 0;
  camera.step(0.0f);
  EXPECT_EQ(camera.mTracking, 0.0f);
  camera.mbTrackingEnable = 1;
  camera.step(0.0f);
  EXPECT_EQ(camera.mTracking, 0.8f);
  camera.mbReadyMode = 1;
  // The one-shot wins over the ready mode's own tracking for a single step; the step after it
  // reads mReadyTracking from the fixture's parameters.
  camera.mOneShotTracking = 0.3f;
  camera.mbOneShotTracking = 1;
  camera.step(0.0f);
  EXPECT_EQ(camera.mTracking, 0.3f);
  camera.step(0.0f);
  EXPECT_EQ(camera.mTracking, params.mReadyTracking);
}

TEST_F(ShoulderCamera, ALookAtPointTurnsTheViewWithinTheLimitOfItsPitch) {
  camera.mbLookAtPoint = 1;
  ZeVector3 target, eye, up;
  f32 fov = 0;
  // A point on the level view line, far ahead: nothing turns.
  const ZeVector3 level = ZeVector3(0, 148, 148) - ZeVector3(-47, 164, -107);
  camera.mLookAtPos = ZeVector3(-47, 164, -107) + level * 10.0f;
  camera.calcAim(target, eye, up, fov);
  expectNear(eye, ZeVector3(-47, 164, -107), 1e-2f);
  expectNear(target, ZeVector3(0, 148, 148), 1e-2f);
  // A point high above: the view pitches up by pi/6 at most.
  camera.mLookAtPos = ZeVector3(0, 100000, 300);
  camera.calcAim(target, eye, up, fov);
  const ZeVector3 d = target - eye;
  // The level view already tilts down by about 3.5 degrees, so the limit of 30 degrees is measured
  // from that tilt and not from the horizon.
  const f32 pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
  const f32 levelPitch = std::atan2(level.y, std::sqrt(level.x * level.x + level.z * level.z));
  EXPECT_NEAR(pitch - levelPitch, kPi / 6, 2e-3f);
  EXPECT_NEAR(up.dot(d), 0.0f, 1e-2f);
}

TEST_F(ShoulderCamera, AKilledParentIsDroppedAndTheLookDecaysByAFixedTenth) {
  player->setState(cUnit::kStateKill);
  camera.mLookV = 0.5f;
  camera.mLookYaw = 0.5f;
  // A full second is passed on purpose: a decay scaled by time would leave almost nothing, while
  // the fixed factor of 0.9 takes 0.5 to 0.45.
  camera.step(1.0f);
  EXPECT_EQ(camera.mpParent.get(), nullptr);
  EXPECT_FLOAT_EQ(camera.mLookV, 0.45f);
  EXPECT_FLOAT_EQ(camera.mLookYaw, 0.45f);
  EXPECT_NE(camera.mCameraAim, ZeVector3(-47, 164, -107)) << "the turned local pose";
}

}  // namespace qfpstest
