// Free camera: flying it with a pad through the render hooks (whole stick
// steps, shoulder boosts, speed factors, turning), which pads count, and the
// view under a parent and a target unit, including links that die.
#include <gtest/gtest.h>

#include <cmath>

#include "core/math/ZeMatrix.h"
#include "core/unit/uCoord.h"
#include "render/camera/sRenderHooks.h"
#include "render/camera/uFreeCamera.h"

namespace {

constexpr f32 kCamFreePi = 3.14159265f;

// Pads 0 and 1. It answers for any number (pad & 1), so that the camera's own
// refusal of numbers beyond the pad system's pads shows.
class tCamFreePadHook : public sRenderPadHook {
public:
  bool getPadState(u32 pad, sRenderPadState* out) override {
    *out = mPads[pad & 1];
    return true;
  }
  sRenderPadState mPads[2];
};

// Installs a hook for one test and removes it again.
struct CamFreeHookScope {
  explicit CamFreeHookScope(sRenderPadHook* hook) { sRenderHooks::setPadHook(hook); }
  ~CamFreeHookScope() { sRenderHooks::setPadHook(nullptr); }
  CamFreeHookScope(const CamFreeHookScope&) = delete;
  CamFreeHookScope& operator=(const CamFreeHookScope&) = delete;
};

// A unit whose joint n is its world matrix moved n along y.
class tCamFreeJointUnit : public uCoord {
public:
  const ZeMatrix& getJointMatrix(s32 no) override {
    mJoint = mWorldMat;
    mJoint[3].y += f32(no);
    return mJoint;
  }
  ZeMatrix mJoint;
};

void camFreeExpectNear(const ZeVector3& a, const ZeVector3& b, f32 tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Offset v given in the view's own axes (its columns), as a world vector.
ZeVector3 camFreeInCameraAxes(const ZeMatrix& view, const ZeVector3& v) {
  ZeVector3 r;
  for (int k = 0; k < 3; ++k) r += ZeVector3(view[0][k], view[1][k], view[2][k]) * v[k];
  return r;
}

// The view looks from `eye` at `target`: eye at the view origin, target straight ahead.
void camFreeExpectLooksFromTo(uFreeCamera& camera, const ZeVector3& eye, const ZeVector3& target) {
  ZeMatrix v;
  EXPECT_EQ(camera.getViewMatrix(&v), &v);
  camFreeExpectNear(v.transformPoint(eye), {0, 0, 0}, 1e-3f, "eye");
  camFreeExpectNear(v.transformPoint(target), {0, 0, -(target - eye).length()}, 2e-3f, "target");
}

}  // namespace

TEST(FreeCameraFly, StickStepsMoveAlongTheCamerasOwnAxes) {
  struct Case {
    const char* what;
    u32 on;
    s32 lx, ly;
    ZeVector3 speed;
    f32 dt;
    ZeVector3 move;  // in the camera's axes, per unit of delta time
  };
  const Case cases[] = {
      {"short of a step", 0, 8190, -8190, {1, 1, 1}, 1, {0, 0, 0}},
      {"one step", 0, 8191, 0, {1, 1, 1}, 1, {2, 0, 0}},
      {"one step back", 0, -8191, 0, {1, 1, 1}, 1, {-2, 0, 0}},
      {"full deflection", 0, 32767, 0, {1, 1, 1}, 1, {8, 0, 0}},
      {"full negative deflection", 0, -32768, 0, {1, 1, 1}, 1, {-8, 0, 0}},
      {"two steps up", 0, 0, 16382, {1, 1, 1}, 1, {0, 4, 0}},
      {"stick pressed flies along the view", 0x4, 32767, 8191, {1, 1, 1}, 1, {0, 0, -10}},
      {"right shoulder", 0x200, 8191, 0, {1, 1, 1}, 1, {8, 0, 0}},
      {"left shoulder", 0x100, 8191, 0, {1, 1, 1}, 1, {8, 0, 0}},
      {"both shoulders", 0x300, 8191, 8191, {1, 1, 1}, 1, {32, 32, 0}},
      {"speed factors", 0, 8191, 8191, {2, 3, 4}, 1, {4, 6, 0}},
      {"speed factor along the view", 0x4, 0, -8191, {2, 3, 4}, 1, {0, 0, 40}},
      {"half a frame", 0, 32767, 0, {1, 1, 1}, 0.5f, {8, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tCamFreePadHook hook;
    CamFreeHookScope scope(&hook);
    hook.mPads[0] = {c.on, c.lx, c.ly, 0, 0};
    uFreeCamera camera;
    camera.mControlPad = 0;
    camera.mControlSpeed = c.speed;
    camera.mDeltaTime = c.dt;
    camera.mCameraPos = {10, 20, 30};
    camera.mTargetPos = {110, 20, 30};  // looking along world +x
    ZeMatrix view;
    camera.getViewMatrix(&view);
    camera.move();
    const ZeVector3 expected = camFreeInCameraAxes(view, c.move) * c.dt;
    camFreeExpectNear(camera.mCameraPos - ZeVector3(10, 20, 30), expected, 1e-4f, "eye move");
    camFreeExpectNear(camera.mTargetPos - ZeVector3(110, 20, 30), expected, 1e-4f, "target move");
    EXPECT_EQ(camera.mCameraUp, ZeVector3(0, 1, 0));
  }
}

TEST(FreeCameraFly, RightStickTurnsAThirdOfADegreePerStep) {
  struct Case {
    const char* what;
    s32 rx, ry;
    f32 dt;
    f32 yawDeg, pitchDeg;  // pitch first, then yaw about world up
  };
  const f32 full = 4.0f / 3.0f;
  const Case cases[] = {
      {"short of a step", 8190, -8190, 1, 0, 0},
      {"full right", 32767, 0, 1, -full, 0},
      {"full left", -32768, 0, 1, full, 0},
      {"full up", 0, 32767, 1, 0, full},
      {"one step down at half a frame", 0, -8191, 0.5f, 0, -1.0f / 6.0f},
      {"pitch, then yaw", 32767, 32767, 1, -full, full},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tCamFreePadHook hook;
    CamFreeHookScope scope(&hook);
    hook.mPads[0] = {0, 0, 0, c.rx, c.ry};
    uFreeCamera camera;  // at (0, 200, -700) looking along +z
    camera.mControlPad = 0;
    camera.mDeltaTime = c.dt;
    camera.move();
    const f32 p = c.pitchDeg * kCamFreePi / 180.0f, y = c.yawDeg * kCamFreePi / 180.0f;
    // Pitched: forward (0, sin p, cos p), up (0, cos p, -sin p); then turned about +y by y.
    const ZeVector3 fwd{std::cos(p) * std::sin(y), std::sin(p), std::cos(p) * std::cos(y)};
    const ZeVector3 up{-std::sin(p) * std::sin(y), std::cos(p), -std::sin(p) * std::cos(y)};
    EXPECT_EQ(camera.mCameraPos, ZeVector3(0, 200, -700));
    camFreeExpectNear((camera.mTargetPos - camera.mCameraPos) * (1.0f / 700.0f), fwd, 2e-6f, "forward");
    camFreeExpectNear(camera.mCameraUp, up, 2e-6f, "up");
  }
}

TEST(FreeCameraFly, OnlyThePadSystemsPadsFlyTheCamera) {
  struct Case {
    s32 pad;
    bool hook;
    ZeVector3 move;  // in the camera's axes
  };
  const Case cases[] = {
      {-1, true, {0, 0, 0}}, {0, true, {2, 0, 0}}, {1, true, {0, 2, 0}},
      {2, true, {0, 0, 0}},  {3, true, {0, 0, 0}}, {0, false, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pad " << c.pad << (c.hook ? "" : " without a pad system"));
    tCamFreePadHook hook;
    CamFreeHookScope scope(c.hook ? &hook : nullptr);
    hook.mPads[0] = {0, 8191, 0, 0, 0};
    hook.mPads[1] = {0, 0, 8191, 0, 0};
    uFreeCamera camera;
    camera.mControlPad = c.pad;
    ZeMatrix view;
    camera.getViewMatrix(&view);
    const ZeVector3 before = camera.mCameraPos;
    camera.move();
    camFreeExpectNear(camera.mCameraPos - before, camFreeInCameraAxes(view, c.move), 1e-4f, "eye move");
  }
}

TEST(FreeCameraView, EyeFollowsTheParentAndTargetTheTargetUnit) {
  // Parent: a quarter turn about y, at (100, 0, 0); its joint n adds n to y.
  // (x, y, z) maps to (z + 100, y + n, -x). Target unit: at (0, 0, 500).
  struct Case {
    const char* what;
    bool parent, target;
    ZeVector3 eye, look;
  };
  const Case cases[] = {
      {"neither", false, false, {0, 200, -700}, {0, 200, 0}},
      {"parent carries both", true, false, {-600, 205, 0}, {100, 205, 0}},
      {"target unit only", false, true, {0, 200, -700}, {0, 203, 500}},
      {"each follows its own", true, true, {-600, 205, 0}, {0, 203, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tCamFreeJointUnit parent, target;
    parent.mWorldMat = ZeMatrix::rotationY(kCamFreePi / 2);
    parent.mWorldMat[3] = {100, 0, 0, 1};
    target.mWorldMat[3] = {0, 0, 500, 1};
    uFreeCamera camera;
    camera.mParentNo = 5;
    camera.mTargetNo = 3;
    if (c.parent) camera.setParent(&parent);
    if (c.target) camera.setTarget(&target);
    camFreeExpectLooksFromTo(camera, c.eye, c.look);
  }
}

TEST(FreeCameraView, ADeadLinkIsDroppedAtTheNextMove) {
  struct Case {
    const char* what;
    bool killParent;  // else the target unit
    bool deleteIt;    // else only a kill request
  };
  const Case cases[] = {
      {"parent killed", true, false},
      {"parent deleted", true, true},
      {"target killed", false, false},
      {"target deleted", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tCamFreeJointUnit* parent = new tCamFreeJointUnit;
    tCamFreeJointUnit* target = new tCamFreeJointUnit;
    ASSERT_TRUE(parent && target);
    parent->mWorldMat[3] = {0, 50, 0, 1};
    target->mWorldMat[3] = {0, 0, 900, 1};
    uFreeCamera camera;
    camera.mParentNo = 0;
    camera.mTargetNo = 0;
    camera.setParent(parent);
    camera.setTarget(target);
    tCamFreeJointUnit* dying = c.killParent ? parent : target;
    if (c.deleteIt) {
      if (c.killParent)
        parent = nullptr;
      else
        target = nullptr;
      delete dying;
    } else {
      dying->kill();
    }
    camera.move();
    EXPECT_EQ(camera.getParent(), c.killParent ? nullptr : parent);
    EXPECT_EQ(camera.getTarget(), c.killParent ? target : nullptr);
    // The survivor still carries its end; the dropped end is the raw position.
    if (c.killParent)
      camFreeExpectLooksFromTo(camera, {0, 200, -700}, {0, 200, 900});
    else
      camFreeExpectLooksFromTo(camera, {0, 250, -700}, {0, 250, 0});
    delete parent;
    delete target;
  }
}
