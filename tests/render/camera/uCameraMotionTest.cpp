// Motion camera playback: key-frame poses, linear and spherical blending
// (short arc, identical keys), the end of a cut with and without looping,
// moving on to the next cut, and cuts that cannot be played.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "render/camera/uMotionCamera.h"
#include "resource/rCameraList.h"
#include "tests/render/camera/CamMotionListTestSupport.h"

namespace {

constexpr f32 kCamMotionPi = 3.14159265f;

void camMotionExpectNear(const ZeVector3& a, const ZeVector3& b, f32 tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

// The target the camera should aim at: distance `dist` along -forward of a yaw of `deg`.
ZeVector3 camMotionYawTarget(const ZeVector3& pos, f32 dist, f32 deg) {
  // A negative sign is needed because the camera looks down its own -z while the yaw turns +z. For
  // pos (1, 2, 3), dist 50 and deg 90 the sine is 1 and the cosine 0, so the target is (-49, 2,
  // 3).
  const f32 a = deg * kCamMotionPi / 180.0f;
  return pos - ZeVector3(std::sin(a), 0, std::cos(a)) * dist;
}

}  // namespace

// The first move() has to pose the camera from frame 0 before it advances the frame, so position
// and field of view match key 0 exactly and show nothing of key 1, whose values differ throughout.
TEST(MotionCameraPlay, PosesAtAKeyFrameAndAdvancesBySpeedTimesDelta) {
  CamMotionListHolder h(1);
  h.list->setCut(0, 1, {camMotionYawKey({1, 2, 3}, 50, 90, 35), camMotionYawKey({9, 9, 9}, 10, 0, 60)});
  uMotionCamera camera;
  camera.setCameraResource(h.list);
  camera.mSpeed = 0.5f;
  camera.mDeltaTime = 0.5f;
  camera.move();
  EXPECT_EQ(camera.mCameraPos, ZeVector3(1, 2, 3));
  EXPECT_EQ(camera.mFov, 35.0f);
  EXPECT_EQ(camera.mFovType, 1u);  // from the cut
  camMotionExpectNear(camera.mCameraUp, {0, 1, 0}, 1e-6f, "up");
  camMotionExpectNear(camera.mTargetPos, camMotionYawTarget({1, 2, 3}, 50, 90), 1e-4f, "target");
  // Speed 0.5 times delta time 0.5 adds a quarter of a frame. Both factors differ from 1, so
  // leaving one out would give 0.5 here.
  EXPECT_FLOAT_EQ(camera.mFrame, 0.25f);
  EXPECT_EQ(camera.mCut, 0u);
}

TEST(MotionCameraPlay, BlendsBetweenKeyFrames) {
  struct Case {
    const char* what;
    f32 frame;
    bool repeat;
    f32 q2Sign;  // sign of key 2's stored quaternion
    ZeVector3 pos;
    f32 fov, yaw;
  };
  // Keys: 0 at yaw 0, 1 at yaw 30, 2 at yaw 90; distance 100 each.
  const Case cases[] = {
      {"a quarter of the way to key 1", 0.25f, false, 1, {2.5f, 0, 0}, 41.25f, 7.5f},
      {"halfway from key 2 back to key 0", 2.5f, true, 1, {10, 0, 0}, 50, 45},
      {"negative dot product takes the short arc", 2.5f, true, -1, {10, 0, 0}, 50, 45},
      {"past the end without repeat holds key 2", 2.5f, false, 1, {20, 0, 0}, 60, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CamMotionListHolder h(1);
    tCamMotionKey k2 = camMotionYawKey({20, 0, 0}, 100, 90, 60);
    // Negating all four components leaves the rotation the same but makes the dot product with key
    // 0 negative. Without a sign flip in the blend, the halfway yaw would come out at 225 degrees
    // instead of 45.
    for (f32& v : k2.rot) v *= c.q2Sign;
    h.list->setCut(0, 0,
                   {camMotionYawKey({0, 0, 0}, 100, 0, 40), camMotionYawKey({10, 0, 0}, 100, 30, 45), k2});
    uMotionCamera camera;
    camera.setCameraResource(h.list);
    camera.mRepeat = c.repeat;
    camera.mFrame = c.frame;
    camera.move();
    camMotionExpectNear(camera.mCameraPos, c.pos, 1e-5f, "position");
    EXPECT_NEAR(camera.mFov, c.fov, 1e-5f);
    camMotionExpectNear(camera.mCameraUp, {0, 1, 0}, 1e-5f, "up");
    // The target lies 100 units from the eye, which magnifies a small rotation error about a
    // hundredfold, hence a looser tolerance than for the position.
    camMotionExpectNear(camera.mTargetPos, camMotionYawTarget(c.pos, 100, c.yaw), 1e-3f, "target");
  }
}

// Equal quaternions have a dot product of 1 and an angle of 0 between them, where spherical
// weights would divide by sin 0. The blend has to be linear there, and a NaN in the result would
// fail the comparisons below.
TEST(MotionCameraPlay, IdenticalRotationsBlendLinearlyToTheSameRotation) {
  // About x by 30 degrees: up (row 1) is (0, cos, sin), forward (row 2) (0, -sin, cos).
  const f32 h = 15.0f * kCamMotionPi / 180.0f;
  // A quaternion holds the sine and cosine of half the angle, so h is 15 degrees for a turn of 30.
  // The stored target is not on the line of sight given by this rotation.
  const tCamMotionKey a{{0, 0, 0}, {0, 0, 10}, {std::sin(h), 0, 0, std::cos(h)}, 40};
  tCamMotionKey b = a;
  b.pos = {0, 0, 4};
  b.target = {0, 0, 14};
  CamMotionListHolder holder(1);
  holder.list->setCut(0, 0, {a, b});
  uMotionCamera camera;
  camera.setCameraResource(holder.list);
  camera.mFrame = 0.5f;
  camera.move();
  const f32 s = std::sin(2 * h), c = std::cos(2 * h);
  camMotionExpectNear(camera.mCameraPos, {0, 0, 2}, 1e-6f, "position");
  camMotionExpectNear(camera.mCameraUp, {0, c, s}, 1e-6f, "up");
  // The aim comes from the rotation, and the stored target contributes its distance of 10 from the
  // position. The result is about (0, 5, -6.66), whereas blending the stored targets would give
  // (0, 0, 12).
  camMotionExpectNear(camera.mTargetPos, ZeVector3(0, 0, 2) - ZeVector3(0, -s, c) * 10, 1e-5f, "target");
}

// Delta time stays at its default here, and the expected frames rely on it being 1.
TEST(MotionCameraPlay, EndOfCutHoldsLoopsOrMovesOn) {
  struct Case {
    const char* what;
    u32 keys;         // key frames of cuts 0 and 1
    bool cut1Exists;  // cut 1 present (else an empty slot)
    u32 cut;
    f32 frame, speed;
    bool repeat, cutRepeat;
    f32 frameAfter;
    u32 cutAfter;
  };
  // Moving on needs mRepeat set and mCutRepeat clear, and it restarts the frame at 0. An empty
  // slot 1 leads back to cut 0 although cut 2 is filled, so empty slots are not skipped. Without
  // repeat the frame is held at keys - 1, so 2.5 with three keys becomes 2. A frame of -5 is first
  // raised to 0 and then advanced by 0.5.
  const Case cases[] = {
      {"one key holds frame 0", 1, true, 0, 0, 1, false, false, 0, 0},
      {"one key with repeat moves on", 1, true, 0, 0, 1, true, false, 0, 1},
      {"one key with cut repeat stays", 1, true, 0, 0, 1, true, true, 0, 0},
      {"last cut wraps to cut 0", 1, true, 2, 0, 1, true, false, 0, 0},
      {"an empty next slot wraps to cut 0", 1, false, 0, 0, 1, true, false, 0, 0},
      {"inside the cut just advances", 3, true, 0, 1, 1, true, false, 2, 0},
      {"without repeat the end holds the last key", 3, true, 0, 2.5f, 1, false, false, 2, 0},
      {"a negative frame starts at 0", 3, true, 0, -5, 0.5f, false, false, 0.5f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CamMotionListHolder h(3);
    std::vector<tCamMotionKey> keys;
    for (u32 i = 0; i < c.keys; ++i) keys.push_back(camMotionYawKey({f32(i), 0, 0}, 10, 0, 40));
    h.list->setCut(0, 0, keys);
    if (c.cut1Exists) h.list->setCut(1, 0, keys);
    h.list->setCut(2, 0, keys);
    uMotionCamera camera;
    camera.setCameraResource(h.list);
    camera.mCut = c.cut;
    camera.mFrame = c.frame;
    camera.mSpeed = c.speed;
    camera.mRepeat = c.repeat;
    camera.mCutRepeat = c.cutRepeat;
    camera.move();
    EXPECT_FLOAT_EQ(camera.mFrame, c.frameAfter);
    EXPECT_EQ(camera.mCut, c.cutAfter);
  }
}

TEST(MotionCameraPlay, FramesOutsideTheCutNeverReadPastItsKeys) {
  // With repeat a frame set beyond the cut's end is wrapped into it; NaN starts over.
  struct Case {
    f32 frame;
    ZeVector3 pos;
    f32 frameAfter;
  };
  // The period is 3, the number of keys, and not 2, because with repeat the last key takes one
  // more frame to blend back to the first. After the wrap the frame still advances by 1: 7.5
  // becomes 1.5, poses at x = 15 and ends at 2.5.
  const Case cases[] = {
      {7.5f, {15, 0, 0}, 2.5f},  // 7.5 mod 3 = 1.5, halfway between keys 1 and 2
      {3.0f, {0, 0, 0}, 1.0f},
      {std::numeric_limits<f32>::quiet_NaN(), {0, 0, 0}, 1.0f},
      {std::numeric_limits<f32>::infinity(), {0, 0, 0}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame);
    CamMotionListHolder h(1);
    h.list->setCut(0, 0,
                   {camMotionYawKey({0, 0, 0}, 10, 0, 40), camMotionYawKey({10, 0, 0}, 10, 0, 40),
                    camMotionYawKey({20, 0, 0}, 10, 0, 40)});
    uMotionCamera camera;
    camera.setCameraResource(h.list);
    camera.mRepeat = true;
    // Keeps playback in cut 0, so that reaching the end wraps the frame instead of changing the
    // cut.
    camera.mCutRepeat = true;
    camera.mFrame = c.frame;
    camera.move();
    camMotionExpectNear(camera.mCameraPos, c.pos, 1e-5f, "position");
    EXPECT_FLOAT_EQ(camera.mFrame, c.frameAfter);
  }
}

// The link copies mTrackPos to mTrackTarget when there is no list or the unit is invisible, but
// not when a list is set and its current cut cannot be played.
TEST(MotionCameraPlay, UnplayableCutsKeepThePoseAndTrackLinkFollowsTheRules) {
  enum Setup { kNoList, kCutOutOfRange, kEmptySlot, kNoKeys, kInvisible };
  struct Case {
    const char* what;
    Setup setup;
    bool trackLinked;
  };
  const Case cases[] = {
      {"no list", kNoList, true},           {"cut out of range", kCutOutOfRange, false},
      {"empty slot", kEmptySlot, false},    {"cut without key frames", kNoKeys, false},
      {"invisible unit", kInvisible, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CamMotionListHolder h(2);
    // Position, field of view and type all differ from the camera's defaults, so a pose taken from
    // this cut by mistake would show in the checks below.
    h.list->setCut(0, 1, {camMotionYawKey({5, 5, 5}, 10, 0, 70)});
    if (c.setup == kNoKeys) h.list->setCut(1, 1, {});
    uMotionCamera camera;
    if (c.setup != kNoList) camera.setCameraResource(h.list);
    // The list has cuts 0 and 1, so 2 is the first number out of range. Cut 1 is an empty slot
    // unless kNoKeys has put a cut without keys there. The invisible case keeps the playable cut
    // 0, which leaves visibility as the sole reason not to play.
    camera.mCut = c.setup == kCutOutOfRange ? 2 : (c.setup == kEmptySlot || c.setup == kNoKeys ? 1 : 0);
    if (c.setup == kInvisible) camera.setVisible(false);
    camera.mFrame = 0.5f;
    camera.mTrackLink = true;
    camera.mTrackPos = {1, 2, 3};
    camera.move();
    EXPECT_EQ(camera.mCameraPos, ZeVector3(0, 200, -700));
    EXPECT_EQ(camera.mTargetPos, ZeVector3(0, 200, 0));
    EXPECT_EQ(camera.mCameraUp, ZeVector3(0, 1, 0));
    EXPECT_EQ(camera.mFov, 40.0f);
    EXPECT_EQ(camera.mFovType, 0u);
    // An unplayed cut does not advance its frame, so playback can resume from the same place.
    EXPECT_EQ(camera.mFrame, 0.5f);
    EXPECT_EQ(camera.mTrackTarget, c.trackLinked ? ZeVector3(1, 2, 3) : ZeVector3(0, 0, 0));
  }
}

TEST(MotionCameraPlay, MotionFrameNumOfTheCurrentCut) {
  CamMotionListHolder h(3);
  h.list->setCut(0, 0, {camMotionYawKey({}, 1, 0, 40), camMotionYawKey({}, 1, 0, 40)});
  h.list->setCut(2, 0, {});
  uMotionCamera camera;
  EXPECT_EQ(camera.getMotionFrameNum(), 0.0f);  // no list
  camera.setCameraResource(h.list);
  // The result is the key count as a float. An empty slot, a cut without keys and a number past
  // the table all give 0, so a caller cannot tell them apart by this value.
  const f32 expected[] = {2, 0, 0, 0, 0};  // cuts 0-2, then out of range
  for (u32 cut = 0; cut < 5; ++cut) {
    camera.mCut = cut;
    EXPECT_EQ(camera.getMotionFrameNum(), expected[cut]) << "cut " << cut;
  }
  // A list with no cut table at all.
  CamMotionListHolder empty(0);
  camera.setCameraResource(empty.list);
  camera.mCut = 0;
  EXPECT_EQ(camera.getMotionFrameNum(), 0.0f);
}
