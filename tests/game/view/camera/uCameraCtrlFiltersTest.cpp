// The controller's blend, lag and quake filters and the roll helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "game/view/camera/uCameraCtrl.h"

namespace camerafilterstest {

using Lerp = uCameraCtrl::LerpFilter;
using Lag = uCameraCtrl::LagFilter;
using Quake = uCameraCtrl::QuakeFilter;
constexpr f32 kFrame = 1.0f / 60.0f;

void expectNear(const ZeVector3& a, const ZeVector3& b, f32 tolerance, const char* what) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// Sets the fields a filter holds as its current view; aims below sets the goals it moves toward.
// Both are templates because the filters are separate types that share these field names. A test
// that needs another up sets it afterwards.
template <class Camera>
void pose(Camera& c, const ZeVector3& eye, const ZeVector3& target, f32 fov = 45.0f) {
  c.mCameraPos = eye;
  c.mTargetPos = target;
  c.mCameraUp = ZeVector3(0, 1, 0);
  c.mFov = fov;
}
template <class Camera>
void aims(Camera& c, const ZeVector3& eye, const ZeVector3& target, f32 fov = 45.0f) {
  c.mCameraAim = eye;
  c.mTargetAim = target;
  c.mUpAim = ZeVector3(0, 1, 0);
  c.mFovAim = fov;
}

// ---- Roll helpers

TEST(CameraRoll, TheAngleAndTheUpItMakesAreInverseAndCoincidingPointsGiveNone) {
  const ZeVector3 eye(10, 50, -200), target(40, 20, 100);
  for (f32 angle : {0.0f, 0.3f, -0.3f, 1.5f, -2.5f}) {
    ZeVector3 up;
    ASSERT_TRUE(uCameraCtrl::makeRollUp(eye, target, angle, up)) << angle;
    EXPECT_NEAR(uCameraCtrl::getRollAngle(eye, target, up), angle, 1e-4f) << angle;
    EXPECT_NEAR(up.dot(target - eye), 0.0f, 1e-3f) << "square to the view line";
  }
  ZeVector3 kept(7, 7, 7);
  // The 1e-8 is lost in single precision, where the neighbours of 1 are about 1e-7 apart, so p and
  // q are the same point and there is no view line to roll around.
  const ZeVector3 p(1, 2, 3), q(1.0f + 1e-8f, 2, 3);
  EXPECT_EQ(uCameraCtrl::getRollAngle(p, q, ZeVector3(1, 0, 0)), 0.0f);
  EXPECT_FALSE(uCameraCtrl::makeRollUp(p, q, 0.5f, kept));
  // Looking straight down, the view line is parallel to the world's y axis, which leaves no
  // sideways direction to measure a roll from. The call is refused and the output keeps its marker
  // value of 7.
  EXPECT_FALSE(uCameraCtrl::makeRollUp(ZeVector3(0, 100, 0), ZeVector3(0, 0, 0), 0.5f, kept)) << "vertical";
  EXPECT_EQ(kept, ZeVector3(7, 7, 7));
  EXPECT_EQ(uCameraCtrl::getRollAngle(ZeVector3(0, 100, 0), ZeVector3(0, 0, 0), ZeVector3(1, 0, 0)), 0.0f);
}

// ---- Blend filter

TEST(CameraBlend, HalfASecondAtSixtyFramesReachesTheAimsOnUpdateThirtyAndHolds) {
  Lerp blend;
  pose(blend, ZeVector3(0, 0, 0), ZeVector3(0, 0, 100), 40.0f);
  aims(blend, ZeVector3(300, 60, -90), ZeVector3(300, 60, 10), 70.0f);
  // With 0.5 s left, the first step of 1/60 s closes 1/30 of the gap, 10 of 300. The second closes
  // 1/29 of the 290 left, again 10, so the steps stay equal although they start from the current
  // position.
  blend.start(0.5f);
  for (u32 i = 1; i <= 29; ++i) {
    blend.update(kFrame);
    // Linear in time: each step closes dt / remaining of the gap.
    EXPECT_NEAR(blend.mCameraPos.x, 300.0f * f32(i) / 30.0f, 0.05f) << i;
  }
  EXPECT_GT(std::fabs(blend.mCameraPos.x - 300.0f), 1.0f);
  blend.update(kFrame);
  expectNear(blend.mCameraPos, blend.mCameraAim, 1e-3f, "update 30");
  EXPECT_NEAR(blend.mFov, 70.0f, 1e-4f);
  EXPECT_FALSE(blend.isBlending());
  for (u32 i = 0; i < 5; ++i) blend.update(kFrame);
  expectNear(blend.mCameraPos, blend.mCameraAim, 1e-3f, "held");
  expectNear(blend.mTargetPos, blend.mTargetAim, 1e-3f, "held");
}

TEST(CameraBlend, NoTimeLeftTakesTheAimsAndAVerticalViewKeepsItsUp) {
  Lerp blend;
  pose(blend, ZeVector3(0, 0, 0), ZeVector3(0, 0, 100));
  aims(blend, ZeVector3(0, 500, 0), ZeVector3(0, 0, 0));  // straight down
  // aims left a goal up of +y, which is parallel to this view. The filter must then keep the up it
  // has, and a value other than +y tells keeping from copying.
  blend.mCameraUp = ZeVector3(0, 0, 1);
  blend.update(0.0f);  // remaining 0: divides nothing, arrives
  EXPECT_EQ(blend.mCameraPos, ZeVector3(0, 500, 0));
  EXPECT_EQ(blend.mCameraUp, ZeVector3(0, 0, 1));
}

// ---- Lag filter

TEST(CameraLag, TrackingZeroJumpsOneFreezesAndOtherwiseFollowsByTheThirtiethPower) {
  struct Case {
    f32 tracking;
    f32 wantX;  // after one frame at 30 fps from 0 toward 100
  };
  // One step of 1/30 s leaves the tracking share of the gap: with 0.8, 80 of the 100 remain and
  // the eye stands at 20. mStep is that remaining share, 0.8, not the part that was closed.
  const Case cases[] = {{0.0f, 100.0f}, {1.0f, 0.0f}, {0.8f, 20.0f}, {0.5f, 50.0f}};
  for (const Case& c : cases) {
    Lag lag;
    pose(lag, ZeVector3(0, 0, 0), ZeVector3(0, 0, 100));
    lag.reset();
    aims(lag, ZeVector3(100, 0, 0), ZeVector3(100, 0, 100));
    lag.setFollow(c.tracking);
    lag.update(1.0f / 30.0f);
    EXPECT_NEAR(lag.mCameraPos.x, c.wantX, 1e-3f) << c.tracking;
    EXPECT_NEAR(lag.mStep, 1.0f - c.wantX / 100.0f, 1e-5f) << c.tracking;
    EXPECT_FLOAT_EQ(lag.mAlphaRotate, 0.9f) << "outside FPS mode";
  }
}

// Waking and settling use different distances. A settled lag starts to move when the aim is more
// than 3 away and stops once it is within 0.1, without snapping to the aim, so small jitter does
// not reach the view.
TEST(CameraLag, SettledItIgnoresSmallJumpsWakesAboveThreeAndFollowsToATenth) {
  Lag lag;
  pose(lag, ZeVector3(0, 0, 0), ZeVector3(0, 0, 100));
  lag.reset();
  lag.setFollow(0.5f);
  aims(lag, ZeVector3(2.9f, 0, 0), ZeVector3(0, 0, 100));
  lag.update(kFrame);
  EXPECT_EQ(lag.mCameraPos.x, 0.0f) << "2.9 leaves it settled";
  EXPECT_FALSE(lag.mbMoving);
  aims(lag, ZeVector3(3.1f, 0, 0), ZeVector3(0, 0, 100));
  lag.update(kFrame);
  EXPECT_GT(lag.mCameraPos.x, 0.0f) << "3.1 wakes it";
  EXPECT_TRUE(lag.mbMoving);
  u32 frames = 0;
  while (lag.mbMoving && frames < 1000) {
    lag.update(kFrame);
    ++frames;
  }
  EXPECT_LT(frames, 1000u);
  EXPECT_LE(std::fabs(lag.mCameraPos.x - 3.1f), 0.1f);
  const f32 stopped = lag.mCameraPos.x;
  lag.update(kFrame);
  EXPECT_EQ(lag.mCameraPos.x, stopped) << "settled again: the pose stays";
  // A one-shot threshold replaces the next one only.
  aims(lag, ZeVector3(7.0f, 0, 0), ZeVector3(0, 0, 100));
  // The eye rests within 0.1 of 3.1, so the aim at 7 is 3.8 to 4 away: above the usual 3 but below
  // 5. The override holds the first update, and the second, back on the usual threshold, moves.
  lag.overrideThreshold(5.0f);
  lag.update(kFrame);
  EXPECT_EQ(lag.mCameraPos.x, stopped);
  lag.update(kFrame);
  EXPECT_GT(lag.mCameraPos.x, stopped);
}

TEST(CameraLag, ACutCarryOrAPriorityFourCameraKeepsItFollowing) {
  for (int which = 0; which < 2; ++which) {
    Lag lag;
    pose(lag, ZeVector3(0, 0, 0), ZeVector3(0, 0, 100));
    // The aim set below is only 1 away, which a settled lag would ignore. The first round keeps it
    // following through the last argument, the second passes 0 there and relies on mbPriority4,
    // which update then clears.
    lag.cutLag(lag.mCameraPos, lag.mTargetPos, lag.mCameraUp, lag.mFov, which == 0 ? 1 : 0);
    lag.setFollow(0.0f);
    lag.mbPriority4 = which == 1;
    aims(lag, ZeVector3(1, 0, 0), ZeVector3(1, 0, 100));
    lag.update(kFrame);
    EXPECT_EQ(lag.mCameraPos.x, 1.0f) << which;
    EXPECT_FALSE(lag.mbPriority4);
  }
}

TEST(CameraLag, FpsModeEasesItsRotationAndKeepsAShareOfTheLastOffsetAlongThePlayersAxes) {
  Lag lag;
  // The player's frame turned a quarter about y, standing at (1000, 0, 0).
  ZeMatrix frame = ZeMatrix::rotationY(1.5707964f);
  frame.m[3] = ZeVector4(1000, 0, 0, 1);
  lag.setLagFrame(frame, ZeVector3());
  pose(lag, ZeVector3(1000, 150, -100), ZeVector3(1000, 150, 100));
  lag.reset();
  lag.mbFpsMode = true;
  lag.setFollow(0.8f);
  // The last frame stood 10 along each world axis away.
  lag.mLastFrame.m[3] = ZeVector4(1010, 10, 10, 1);
  const ZeVector3 eyeAim = frame.transformPoint(ZeVector3(-47, 164, -107));
  aims(lag, eyeAim, frame.transformPoint(ZeVector3(0, 148, 148)));
  lag.update(kFrame);
  // Start and goal are both 0.7 here, so the easing stays at 0.7. The check at the end starts from
  // 0.9 and expects 0.882 + 0.014 = 0.896.
  EXPECT_NEAR(lag.mAlphaRotate, 0.98f * 0.7f + 0.02f * 0.7f, 1e-6f);
  // The last offset from the player in its own axes, kept by 0.2, 0.9, 0.8.
  const ZeVector3 offset(frame.m[0].x * 10 + frame.m[0].y * 10 + frame.m[0].z * 10,
                         frame.m[1].x * 10 + frame.m[1].y * 10 + frame.m[1].z * 10,
                         frame.m[2].x * 10 + frame.m[2].y * 10 + frame.m[2].z * 10);
  // Rows 0 to 2 of the frame are the player's axes in world space, so the dot products above turn
  // the world offset into those axes before the shares apply. The turn about y leaves the height
  // alone: 10 up is kept as 9. transformPoint then adds the player's position back.
  const ZeVector3 kept = frame.transformPoint(ZeVector3(0.2f * offset.x, 0.9f * offset.y, 0.8f * offset.z));
  EXPECT_NEAR(lag.mLastFrame.m[3].x, kept.x, 1e-3f);
  EXPECT_NEAR(lag.mLastFrame.m[3].y, kept.y, 1e-3f);
  EXPECT_NEAR(lag.mLastFrame.m[3].z, kept.z, 1e-3f);
  EXPECT_NEAR(lag.mCameraUp.dot(lag.mTargetPos - lag.mCameraPos), 0.0f, 1e-2f);
  // The rotation factor goes on easing toward its FPS value.
  lag.mAlphaRotate = 0.9f;
  aims(lag, eyeAim + ZeVector3(20, 0, 0), frame.transformPoint(ZeVector3(0, 148, 148)));
  lag.update(kFrame);
  EXPECT_NEAR(lag.mAlphaRotate, 0.98f * 0.9f + 0.02f * 0.7f, 1e-6f);
}

// ---- Quake filter

Quake::Quake quakeAt(const ZeVector3& epicentre, f32 amplitude = 10.0f) {
  // Builds a quake that strikes at once: its wave already spans 1000 and does not grow, so an eye
  // within that distance is reached on the first update. Attenuation is the percentage left at the
  // edge; 100 gives a scale of 1 - (1 - 1) x distance / radius = 1, so the amplitude arrives
  // unreduced.
  Quake::Quake q{};
  q.mKey = 1;
  q.mAttack = 0.0f;
  q.mHold = 1.0f;
  q.mRelease = 0.0f;
  q.mAmplitude = ZeVector3(amplitude, amplitude, amplitude);
  q.mEpicentre = epicentre;
  q.mStartRadius = 1000.0f;
  q.mSpeed = 0.0f;
  q.mAttenuation = 100.0f;
  q.mLife = 10.0f;
  return q;
}

TEST(CameraQuake, TakesTheFirstFreeOfSixteenSlotsAndDropsASeventeenth) {
  Quake quake;
  for (s32 i = 0; i < 16; ++i) EXPECT_EQ(quake.addQuake(quakeAt(ZeVector3())), i);
  EXPECT_EQ(quake.addQuake(quakeAt(ZeVector3())), -1);
  quake.mSlot[5].mState = Quake::kFree;
  EXPECT_EQ(quake.addQuake(quakeAt(ZeVector3())), 5);
}

TEST(CameraQuake, TheWaveArrivesAtItsRadiusScaledByTheAttenuationAtItsEdge) {
  Quake quake;
  pose(quake, ZeVector3(0, 0, 0), ZeVector3(0, 0, 100));
  Quake::Quake q = quakeAt(ZeVector3(100, 0, 0));
  q.mStartRadius = 0.0f;
  q.mSpeed = 1000.0f;
  q.mAttenuation = 40.0f;
  quake.addQuake(q);
  const f32 dt = 0.03f;
  s32 steps = 0;
  // An update tests the radius before growing it. It grows to 30, 60, 90 and 120, and the fifth
  // update finds 120 past the distance of 100. The scale is then 1 - 0.6 x 100 / 120 = 0.5, an
  // amplitude of 5.
  while (quake.mSlot[0].mState == Quake::kTravelling && steps < 100) {
    quake.update(dt);
    ++steps;
  }
  ASSERT_EQ(quake.mSlot[0].mState, Quake::kShaking);
  const f32 radius = quake.mSlot[0].mRadius;
  EXPECT_GE(radius, 100.0f);
  EXPECT_EQ(steps, 5) << "reached after four growths of 30";
  const f32 scale = 1.0f - (1.0f - 0.4f) * (100.0f / radius);
  EXPECT_NEAR(quake.mSlot[0].mAmplitude.x, 10.0f * scale, 1e-4f);
  // At the edge exactly the attenuation's share is left.
  Quake edge;
  pose(edge, ZeVector3(0, 0, 0), ZeVector3(0, 0, 100));
  q.mStartRadius = 100.0f;
  edge.addQuake(q);
  edge.update(dt);
  EXPECT_NEAR(edge.mSlot[0].mAmplitude.x, 4.0f, 1e-4f);
  // A wave whose life runs out first is dropped.
  Quake lost;
  pose(lost, ZeVector3(0, 0, 0), ZeVector3(0, 0, 100));
  q.mStartRadius = 0.0f;
  // Two steps of 0.03 s make 0.06, past the life of 0.05, while the wave has grown to no more than
  // 60 of the 100 it needs.
  q.mLife = 0.05f;
  lost.addQuake(q);
  lost.update(dt);
  lost.update(dt);
  EXPECT_EQ(lost.mSlot[0].mState, Quake::kFree);
}

TEST(CameraQuake, AttackHoldAndReleaseShapeTheStrength) {
  struct Case {
    f32 attack, hold, release, time;
    f32 want;  // strength share, -1 freed
  };
  // For attack 1, hold 1 and release 2: 0.5 s is halfway up the attack, 1.5 s is in the hold, 3 s
  // is halfway through the release, and 4.5 s lies past the total of 4, so the slot is freed.
  const Case cases[] = {
      {1.0f, 1.0f, 2.0f, 0.5f, 0.5f}, {1.0f, 1.0f, 2.0f, 1.5f, 1.0f}, {1.0f, 1.0f, 2.0f, 3.0f, 0.5f},
      {1.0f, 1.0f, 2.0f, 4.5f, -1.0f},
      // No attack starts full, no release ends at once, a radius of 0 scales by 1.
      {0.0f, 1.0f, 1.0f, 0.0f, 1.0f}, {-1.0f, 1.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.5f, -1.0f},
      {0.0f, 1.0f, -1.0f, 1.5f, -1.0f},
  };
  for (const Case& c : cases) {
    Quake quake;
    pose(quake, ZeVector3(0, 0, 0), ZeVector3(0, 0, 100));
    Quake::Quake q = quakeAt(ZeVector3(0, 0, 0));
    // Distance and radius are both 0, so their ratio would be 0 / 0. The filter has to use a scale
    // of 1 there, or a NaN would spread into the eye.
    q.mStartRadius = 0.0f;
    q.mAttack = c.attack;
    q.mHold = c.hold;
    q.mRelease = c.release;
    quake.addQuake(q);
    quake.update(0.0f);  // arrives at the eye, unscaled
    ASSERT_EQ(quake.mSlot[0].mState, Quake::kShaking);
    EXPECT_EQ(quake.mSlot[0].mAmplitude, ZeVector3(10, 10, 10));
    quake.mSlot[0].mTime = c.time;
    quake.update(0.0f);
    if (c.want < 0.0f) {
      EXPECT_EQ(quake.mSlot[0].mState, Quake::kFree) << c.attack << " " << c.release << " " << c.time;
      EXPECT_EQ(quake.mStrongAmplitude, ZeVector3());
    } else {
      EXPECT_NEAR(quake.mStrongAmplitude.x, 10.0f * c.want, 1e-4f) << c.attack << " " << c.release << " " << c.time;
    }
    EXPECT_FALSE(std::isnan(quake.mCameraPos.x));
  }
}

TEST(CameraQuake, OnlyTheStrongestShakesAndEqualStrengthsKeepTheEarlierSlot) {
  Quake quake;
  pose(quake, ZeVector3(0, 0, 0), ZeVector3(0, 0, 100));
  Quake::Quake a = quakeAt(ZeVector3(), 10.0f);
  a.mRoll = 5.0f;
  Quake::Quake b = quakeAt(ZeVector3(), 10.0f);
  b.mRoll = 7.0f;
  quake.addQuake(a);
  quake.addQuake(b);
  quake.update(0.0f);
  quake.update(0.0f);
  EXPECT_EQ(quake.mStrongRoll, 5.0f) << "a tie keeps slot 0";
  // Only a strictly stronger quake displaces an earlier slot; one component raised from 10 to 11
  // is enough.
  quake.mSlot[1].mAmplitude = ZeVector3(11, 10, 10);
  quake.update(0.0f);
  EXPECT_EQ(quake.mStrongRoll, 7.0f);
}

TEST(CameraQuake, TheShakeFollowsItsPatternCountersPivotAndRoll) {
  Quake quake;
  const ZeVector3 eye(0, 0, 0), target(0, 0, 200);
  pose(quake, eye, target);
  Quake::Quake q = quakeAt(ZeVector3(), 4.0f);
  q.mRoll = 10.0f;
  quake.addQuake(q);
  quake.update(0.0f);  // arrives: shakes from this frame on
  // The counters advance by 3 and 6 a shaken frame and wrap at 16. After the six frames of this
  // test they stand at 18 mod 16 = 2 and 36 mod 16 = 4.
  EXPECT_EQ(quake.mCounterA, 3);
  EXPECT_EQ(quake.mCounterB, 6);
  // Frame 1: A was 0, so the eye moved by 0.5 x 4 x (T1, T2, T3) = 2 x (-1, 1, 2)
  // in camera space: 2 sideways, 2 up and 4 forward.
  EXPECT_NEAR(std::fabs(quake.mCameraPos.x), 2.0f, 1e-3f);
  EXPECT_NEAR(quake.mCameraPos.y, 2.0f, 1e-3f);
  EXPECT_NEAR(quake.mCameraPos.z, 4.0f, 1e-3f);
  EXPECT_NEAR((quake.mTargetPos - quake.mCameraPos).length(), 200.0f, 1e-2f) << "back at its distance";
  // Roll: T[A] at the counter after the frame (A = 3: T = 2) x 10 degrees x 0.5.
  const f32 roll = uCameraCtrl::getRollAngle(quake.mCameraPos, quake.mTargetPos, quake.mCameraUp);
  EXPECT_NEAR(std::fabs(roll), 2.0f * 10.0f * 0.01745329f * 0.5f, 1e-4f);
  for (u32 i = 0; i < 5; ++i) quake.update(0.0f);
  EXPECT_EQ(quake.mCounterA, (3 * 6) % 16);
  EXPECT_EQ(quake.mCounterB, (6 * 6) % 16);

  // Pivot 1 keeps the target where it was (no target offset); the pause holds everything.
  Quake pivot;
  pose(pivot, eye, target);
  q.mPivot = 1.5f;  // clamped to 1
  q.mRoll = 0.0f;
  pivot.addQuake(q);
  pivot.update(0.0f);
  // The view line from the shaken eye still passes the point 500 ahead.
  const ZeVector3 dir = (pivot.mTargetPos - pivot.mCameraPos) * (1.0f / 200.0f);
  const ZeVector3 toPoint = ZeVector3(0, 0, 500) - pivot.mCameraPos;
  EXPECT_NE(pivot.mCameraPos, eye);
  // dir has unit length because the target is back at 200 from the eye, so the length of the cross
  // product is the distance of the far point from the view line.
  EXPECT_LT(toPoint.cross(dir).length(), 1e-2f);
  EXPECT_EQ(pivot.mCameraUp, ZeVector3(0, 1, 0)) << "no roll leaves the up";
  Quake paused;
  pose(paused, eye, target);
  paused.addQuake(q);
  paused.mbPause = 1;
  paused.update(0.0f);
  EXPECT_EQ(paused.mCameraPos, eye);
  EXPECT_EQ(paused.mCounterA, 0);
  paused.reset();
  EXPECT_EQ(paused.mbPause, 0);
  EXPECT_EQ(paused.mSlot[0].mState, Quake::kFree);
}

}  // namespace camerafilterstest
