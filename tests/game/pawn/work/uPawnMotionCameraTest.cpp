// The motion camera: a motion's camera tracks register a callback camera
// with the pawn's controller, the callback fills the camera from the tracks
// (mirrored, in the pawn's, the base's or a joint's space), and the control
// track ends it.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "game/view/camera/uCameraCtrl.h"
#include "render/model/uModelMotionMath.h"
#include "resource/rMotionList.h"
#include "tests/game/pawn/work/PawnActionTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/MotionWriter.h"

namespace {

motionWriter::Track vectorTrack(u8 joint, u8 kind, const ZeVector3& v) {
  motionWriter::Track t;
  t.format = 2;
  t.kind = kind;
  t.jointNo = joint;
  t.keys = motionWriter::encodeVectors({v});
  return t;
}

motionWriter::Track quatTrack(u8 joint, const ZeQuaternion& q) {
  motionWriter::Track t;
  t.format = 4;
  t.kind = 0;
  t.jointNo = joint;
  t.keys = motionWriter::encodeQuatXyz({q});
  return t;
}

// A camera on joints base .. base+4: position (10, 0, 0), target (0, 0, 50),
// roll from a rotation of y = sin(-5 deg), a 90-degree horizontal view,
// control (x space, y duration, z end).
motionWriter::Motion cameraMotion(u8 base, const ZeVector3& control) {
  motionWriter::Motion m;
  m.frameNum = 30;
  const f32 half = 0.7071067811865476f;
  m.tracks = {vectorTrack(base, 1, {10, 0, 0}), vectorTrack(u8(base + 1), 1, {0, 0, 50}),
              quatTrack(u8(base + 2), {0, std::sin(-5.0f * 3.14159265f / 180.0f), 0, 1}),
              quatTrack(u8(base + 3), {0, half, 0, half}), vectorTrack(u8(base + 4), 2, control)};
  return m;
}

class MotionCamera : public ::testing::Test {
protected:
  // Motion 0 on joints 23-27, motion 1 with no camera tracks, motion 2 on 28-32.
  void load(const ZeVector3& control) {
    std::vector<std::optional<motionWriter::Motion>> motions;
    motions.push_back(cameraMotion(23, control));
    motionWriter::Motion plain;
    plain.frameNum = 10;
    plain.tracks = {vectorTrack(3, 1, {1, 2, 3})};
    motions.push_back(plain);
    motions.push_back(cameraMotion(28, control));
    ASSERT_TRUE(loadBytes(*mList, motionWriter::buildLmt(motions)));
    mPawn.setMotionList(mList, 0);
  }
  void play(u16 motionNo) {
    mPawn.mMotion[0].mMotionNo = motionNo;
    mPawn.mMotion[0].mAttr = uPawn::kMotionAttrCamera;
  }
  void TearDown() override {
    mPawn.removeCameraCallback();
    mPawn.setMotionList(nullptr, 0);
    mList->release();
  }

  rMotionList* mList = new rMotionList;
  uCameraCtrl mCtrl;
  pawnact::tActPawn mPawn;
};

TEST_F(MotionCamera, AMotionWithoutThePositionTrackRegistersNothing) {
  load({0, 0, 0});
  mPawn.setCameraCtrl(&mCtrl);
  mPawn.mbCameraOff = 0;
  play(1);
  mPawn.updateMotionCamera();
  EXPECT_EQ(mCtrl.getCallbackNum(), 0u);
  // Camera off: nothing either.
  mPawn.mbCameraOff = 1;
  play(0);
  mPawn.updateMotionCamera();
  EXPECT_EQ(mCtrl.getCallbackNum(), 0u);
}

TEST_F(MotionCamera, TheCallbackFillsTheCameraAndTheControlTrackEndsIt) {
  load({0, 120, 1});
  mPawn.setCameraCtrl(&mCtrl);
  mPawn.mbCameraOff = 0;
  mPawn.mWorldMat.m[3] = ZeVector4{100, 0, 0, 1};
  play(0);
  mPawn.updateMotionCamera();
  ASSERT_EQ(mCtrl.getCallbackNum(), 1u);
  ASSERT_TRUE(mCtrl.mCallback.hasEntry());
  mCtrl.mCallback.update(0.0f);
  const uCameraCtrl::CallbackRecord& record = mCtrl.mCallback.mRequest;
  EXPECT_NEAR(record.mEye.x, 110.0f, 1e-3f);  // in the pawn's world matrix
  EXPECT_NEAR(record.mTarget.z, 50.0f, 1e-3f);
  EXPECT_NEAR(record.mRoll, 10.0f, 1e-2f);
  EXPECT_NEAR(record.mFov, 2.0f * std::atan(0.75f) * 57.29578f, 1e-2f);
  EXPECT_NEAR(record.mBlendSec, 2.0f, 1e-5f);
  EXPECT_EQ(record.mbBlend, 1);
  // z >= 1 ended it: the next check (without the camera flag) removes the callback.
  mPawn.mMotion[0].mAttr = 0;
  mPawn.updateMotionCamera();
  EXPECT_EQ(mCtrl.getCallbackNum(), 0u);
  EXPECT_EQ(mPawn.mCameraHandle, 0u);
}

TEST_F(MotionCamera, TrackSetsMirrorAndSpaces) {
  struct Case {
    const char* mName;
    s32 mTrackSet;
    u16 mMotion;
    f32 mSpace;
    bool mMirror;
    f32 mPosX;
  };
  // The base matrix is captured at x = 100; the pawn then moves to x = 300.
  const Case cases[] = {
      {"set 2 uses 28-32", 2, 2, 0.0f, false, 310.0f}, {"set 1 as well", 1, 2, 0.0f, false, 310.0f},
      {"mirror flips x", 0, 0, 0.0f, true, 290.0f},     {"base space", 0, 0, 1.0f, false, 110.0f},
      {"joint 300 is no joint", 0, 0, 30000.0f, false, 310.0f},
  };
  for (const Case& c : cases) {
    load({c.mSpace, 0, 0});
    mPawn.setCameraCtrl(&mCtrl);
    mPawn.mbCameraOff = 0;
    mPawn.mCameraTrackSet = c.mTrackSet;
    mPawn.mWorldMat.m[3] = ZeVector4{100, 0, 0, 1};
    play(c.mMotion);
    if (c.mMirror) mPawn.mMotion[0].mAttr |= modelMotion::kAttrMirror;
    mPawn.updateMotionCamera();
    ASSERT_EQ(mCtrl.getCallbackNum(), 1u) << c.mName;
    mPawn.mWorldMat.m[3] = ZeVector4{300, 0, 0, 1};
    ASSERT_TRUE(mCtrl.mCallback.hasEntry());
    mCtrl.mCallback.update(0.0f);
    const uCameraCtrl::CallbackRecord& record = mCtrl.mCallback.mRequest;
    EXPECT_NEAR(record.mEye.x, c.mPosX, 1e-3f) << c.mName;
    if (c.mMirror) {
      EXPECT_NEAR(record.mRoll, -10.0f, 1e-2f) << c.mName;
    }
    mPawn.removeCameraCallback();
    mPawn.setMotionList(nullptr, 0);
    mList->release();
    mList = new rMotionList;
  }
}

}  // namespace
