// The camera system and its viewports: construction, region layouts,
// tone-map factors, the per-frame move (matrices, planes, dying cameras,
// frozen frames, camera shake, aspect), render targets, the frustum tests,
// the blank-area clears and the shader system's clear-colour broadcast.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <random>

#include "core/app/sMain.h"
#include "core/object/ZePropertyList.h"
#include "geometry/ZeGeomRecords.h"
#include "render/camera/sRenderHooks.h"
#include "tests/render/camera/sCameraTestSupport.h"

namespace {

void camSysExpectMatrix(const ZeMatrix& a, const ZeMatrix& b, const char* what) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_FLOAT_EQ(a.m[r][c], b.m[r][c]) << what << " [" << r << "][" << c << "]";
}

f32 camSysPlaneDistance(const ZeVector4& plane, const ZeVector3& p) {
  return plane.x * p.x + plane.y * p.y + plane.z * p.z + plane.w;
}

using CameraSystem = CameraSystemFixture;

// Scene numbers run against the viewport numbers: viewport 0 has scene 7 and viewport 7 has scene
// 0. Only viewport 0 starts with attributes.
TEST_F(CameraSystem, ConstructionNumbersTheViewportsAndPublishesTheSystem) {
  EXPECT_EQ(sCamera::get(), mpCamera);
  for (u32 i = 0; i < sCamera::kViewportNum; ++i) {
    EXPECT_EQ(vp(i).mNo, i);
    EXPECT_EQ(vp(i).mSceneNo, 7 - i);
    EXPECT_EQ(vp(i).mAttr, i == 0 ? 0x17u : 0u) << i;
    EXPECT_TRUE(vp(i).mActive);
  }
  ZeRect screen;
  mpCamera->getScreenRect(&screen);
  EXPECT_EQ(screen, (ZeRect{0, 0, 1280, 720}));
  EXPECT_EQ(mpCamera->mBlankColor, 0xFF000000u);

  ZePropertyList list;
  vp(3).registerProperties(&list);
  const char* names[] = {
      "mNo",           "Scene",          "mActive",        "mSceneNo",     "mAttr",
      "mMode",         "mRegion",        "mpCamera",       "mClearColor",  "mClearZ",
      "mClearStencil", "mpRenderTarget", "ToneMap",        "mToneMapType", "mToneMapFactor",
      "mToneMapRange", "LinearFog",      "mFogStart",      "mFogEnd",      "mFogPlaneType",
      "mFogPlaneDir",  "mFogPlaneDist",  "mFogPlaneWidth", "mFogColor",    "mFogAttenuation",
      "Debug",         "mpTestCamera",   "mStereoAdjust"};
  // The 28 names are compared with the end of the list, so properties registered ahead of them do
  // not matter, but the order of the names does.
  const u32 first = list.count() - u32(std::size(names));
  for (u32 k = 0; k < std::size(names); ++k) EXPECT_STREQ(list.getAt(first + k)->mpName, names[k]);
  ZePropertyList systemList;
  mpCamera->registerProperties(&systemList);
  const ZeProperty* viewports = systemList.findByName("mViewport");
  ASSERT_NE(viewports, nullptr);
  EXPECT_EQ(viewports->mType, u16(ZeProperty::kClass));
  EXPECT_EQ(viewports->mCount, sCamera::kViewportNum);
  EXPECT_STREQ(systemList.getAt(systemList.count() - 1)->mpName, "mBlankColor");

  // The destructor withdraws the published pointer. A new system is created afterwards so that the
  // fixture's mpCamera does not stay null.
  delete mpCamera;
  mpCamera = nullptr;
  EXPECT_EQ(sCamera::get(), nullptr);
  mpCamera = new sCamera;
}

// Modes 2 to 5 are halves and 6 to 9 quarters; 1 and 10 leave the region as it was. Neighbours
// share their midpoint: 1279 / 2 = 639 ends mode 6 and starts mode 8, and 719 / 2 = 359 ends mode
// 6 and starts mode 7, so odd sizes leave no gap or overlap.
TEST_F(CameraSystem, RegionFollowsTheModeWithMidpointsRoundedTowardZero) {
  struct Case {
    u8 mode;
    s32 width, height;
    ZeRect want;
  } cases[] = {
      {0, 1280, 720, {0, 0, 1280, 720}},     {2, 1280, 720, {0, 0, 1280, 360}},
      {3, 1280, 720, {0, 360, 1280, 720}},   {4, 1280, 720, {0, 0, 640, 720}},
      {5, 1024, 768, {512, 0, 1024, 768}},   {6, 1279, 719, {0, 0, 639, 359}},
      {7, 1279, 719, {0, 359, 639, 719}},    {8, 1279, 719, {639, 0, 1279, 359}},
      {9, 1280, 720, {640, 360, 1280, 720}}, {1, 1280, 720, {5, 6, 7, 8}},
      {10, 1280, 720, {5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    setScreen(c.width, c.height);
    vp(2).mAttr = sCamera::kAttrScreen;
    vp(2).mMode = c.mode;
    vp(2).mRegion = ZeRect{5, 6, 7, 8};
    vp(2).updateRegion();
    EXPECT_EQ(vp(2).mRegion, c.want) << "mode " << int(c.mode);
  }
  // A render target is the base of other viewports; without either the base is empty.
  vp(3).setRenderTarget(makeTarget(256, 128));
  vp(3).mMode = 8;
  vp(3).updateRegion();
  EXPECT_EQ(vp(3).mRegion, (ZeRect{128, 0, 256, 64}));
  vp(4).updateRegion();
  EXPECT_EQ(vp(4).mRegion, (ZeRect{0, 0, 0, 0}));
}

// Type 0 decodes with the range in x, z and w and ignores the factor: the 3.0 does not appear in
// its result. Type 1 puts the factor in y and the range in w. Encode is the reciprocal of decode,
// element by element, such as 1 / 0.5 = 2. A range of 3.5 is cut to 2 and stored back.
TEST_F(CameraSystem, ToneMapFactorsGoIntoTheCurrentBufferOnly) {
  struct Case {
    u32 type;
    f32 factor, range, storedRange;
    ZeVector4 decode, encode;
  } cases[] = {
      {0, 1.0f, 3.5f, 2.0f, {2, 1, 2, 2}, {0.5f, 1, 0.5f, 0.5f}},
      {0, 3.0f, 1.0f, 1.0f, {1, 1, 1, 1}, {1, 1, 1, 1}},
      {1, 0.5f, 2.0f, 2.0f, {1, 0.5f, 1, 2}, {1, 2, 1, 0.5f}},
  };
  // Buffer 1 is current, so the 9s written to buffer 0 below must survive the move: the factors
  // belong in the current buffer's block alone.
  mpRender->setBufferIndex(1);
  for (const Case& c : cases) {
    sCamera::Viewport& v = vp(1);
    v.mParams[0].mLHDRDecode = ZeVector4(9, 9, 9, 9);
    v.mToneMapType = c.type;
    v.mToneMapFactor = c.factor;
    v.mToneMapRange = c.range;
    mpCamera->move();
    EXPECT_EQ(v.mToneMapRange, c.storedRange);
    EXPECT_EQ(v.mParams[1].mLHDRDecode, c.decode) << c.type << " " << c.factor;
    EXPECT_EQ(v.mParams[1].mLHDREncode, c.encode) << c.type << " " << c.factor;
    EXPECT_EQ(v.mParams[0].mLHDRDecode, ZeVector4(9, 9, 9, 9));
  }
}

TEST_F(CameraSystem, MoveTakesTheCameraMatricesAndBuildsInwardPlanes) {
  tCamSysUnit camera;
  camera.look(ZeVector3(0, 0, 10), ZeVector3(0, 0, 0));
  mpCamera->setViewportCamera(1, &camera);
  EXPECT_EQ(mpCamera->getViewportCamera(1), &camera);
  mpCamera->move();
  const sCamera::Viewport& v = vp(1);
  camSysExpectMatrix(v.mView, camera.mView, "view");
  camSysExpectMatrix(v.mProj, camera.mProj, "projection");
  // The previous view is the one the viewport held before this move, and a new viewport holds
  // identity.
  camSysExpectMatrix(v.mPrevView, ZeMatrix::identity(), "previous view of the first move");
  // A point straight ahead is inside every plane; one behind the eye is
  // behind the near plane, one far to the right outside the right plane.
  for (int i = 0; i < 6; ++i) EXPECT_GT(camSysPlaneDistance(v.mPlane[i], ZeVector3(0, 0, 0)), 0.0f) << i;
  // The eye is at z = 10 and looks down -z, so z = 20 lies behind it. The points here fix the
  // plane order: 0 right, 1 left, 2 top, 3 bottom, 4 far, 5 near.
  EXPECT_LT(camSysPlaneDistance(v.mPlane[5], ZeVector3(0, 0, 20)), 0.0f);
  EXPECT_LT(camSysPlaneDistance(v.mPlane[0], ZeVector3(100, 0, 0)), 0.0f);
  EXPECT_LT(camSysPlaneDistance(v.mPlane[1], ZeVector3(-100, 0, 0)), 0.0f);
  EXPECT_LT(camSysPlaneDistance(v.mPlane[2], ZeVector3(0, 100, 0)), 0.0f);
  EXPECT_LT(camSysPlaneDistance(v.mPlane[3], ZeVector3(0, -100, 0)), 0.0f);
  EXPECT_LT(camSysPlaneDistance(v.mPlane[4], ZeVector3(0, 0, -2000)), 0.0f);
  // Viewports without a camera draw with identity matrices.
  camSysExpectMatrix(vp(2).mView, ZeMatrix::identity(), "view without a camera");
}

TEST_F(CameraSystem, KilledCameraServesOneMoreMoveWithoutNewPlanes) {
  tCamSysUnit camera;
  camera.look(ZeVector3(0, 0, 10), ZeVector3(0, 0, 0));
  mpCamera->setViewportCamera(2, &camera);
  mpCamera->move();
  ZeVector4 planes[6];
  std::memcpy(planes, vp(2).mPlane, sizeof(planes));

  // The camera shifts 50 units sideways before it dies, so recomputed side planes would differ
  // from the saved ones. The view still follows it, while the planes must stay the same bit for
  // bit.
  camera.look(ZeVector3(50, 0, 10), ZeVector3(50, 0, 0));
  camera.kill();
  ASSERT_EQ(camera.getState(), u32(cUnit::kStateKill));
  mpCamera->move();
  camSysExpectMatrix(vp(2).mView, camera.mView, "view of the last move");
  EXPECT_EQ(std::memcmp(planes, vp(2).mPlane, sizeof(planes)), 0);
  EXPECT_EQ(mpCamera->getViewportCamera(2), nullptr);

  mpCamera->move();
  camSysExpectMatrix(vp(2).mView, ZeMatrix::identity(), "view after the camera left");
}

TEST_F(CameraSystem, DeletedCameraReadsAsNone) {
  auto* camera = new tCamSysUnit;
  mpCamera->setViewportCamera(4, camera);
  // Deleted without kill() and without detaching: the viewport must not be left with the dead
  // pointer, and the next move treats it as having no camera.
  delete camera;
  EXPECT_EQ(mpCamera->getViewportCamera(4), nullptr);
  mpCamera->move();
  camSysExpectMatrix(vp(4).mView, ZeMatrix::identity(), "view");
  EXPECT_FALSE(mpCamera->isSphereVisible(4, ZeSphere(ZeVector3(0, 0, 0), 1.0f)));
}

TEST_F(CameraSystem, FrozenFrameKeepsThePreviousMatricesAndSubPixelOffsets) {
  enum Freeze { kCameraPause, kMainPause };
  // Two independent switches freeze a frame, the camera system's own flag and the main system's
  // pause. Each pass uses a fresh sMain, so a pause does not carry over into the next pass.
  for (Freeze freeze : {kCameraPause, kMainPause}) {
    sMain main;
    tCamSysUnit camera;
    mpCamera->setViewportCamera(0, &camera);
    camera.look(ZeVector3(0, 0, 10), ZeVector3(0, 0, 0));
    mpCamera->move();
    const ZeMatrix a = camera.mView;
    // Two moves are needed, since the second turns view a into the previous view. The camera's x
    // runs 0, 1, 2, so the frozen move shows whether the previous view stayed at 0 or advanced to
    // 1; the current view follows to 2 either way.
    camera.look(ZeVector3(1, 0, 10), ZeVector3(1, 0, 0));
    mpCamera->move();
    camSysExpectMatrix(vp(0).mPrevView, a, "previous view of an unfrozen move");

    if (freeze == kCameraPause)
      mpCamera->mPause = true;
    else
      main.setPause(true);
    mpCamera->mSubPixelX = 0.5f;
    mpCamera->mSubPixelY = -0.25f;
    camera.look(ZeVector3(2, 0, 10), ZeVector3(2, 0, 0));
    mpCamera->move();
    camSysExpectMatrix(vp(0).mPrevView, a, "previous view while frozen");
    camSysExpectMatrix(vp(0).mView, camera.mView, "view while frozen");
    EXPECT_EQ(mpCamera->mSubPixelX, 0.5f);
    EXPECT_EQ(mpCamera->mSubPixelY, -0.25f);

    // A frame step unfreezes the main system's pause.
    if (freeze == kCameraPause)
      mpCamera->mPause = false;
    else
      main.skipFrame();
    // An unfrozen move resets the sub-pixel offsets to 0, so they have to be set again after it;
    // values set during a freeze last through it.
    mpCamera->move();
    EXPECT_EQ(mpCamera->mSubPixelX, 0.0f);
    EXPECT_EQ(mpCamera->mSubPixelY, 0.0f);
    mpCamera->setViewportCamera(0, nullptr);
  }
}

TEST_F(CameraSystem, AspectFollowsTheRegionAndAnEmptyRegionKeepsIt) {
  tCamSysUnit camera;
  mpCamera->setViewportCamera(0, &camera);
  mpCamera->move();
  EXPECT_FLOAT_EQ(camera.mAspect, 1280.0f / 720.0f);
  // A 0 x 0 region has no ratio, so the camera keeps the 1280 / 720 = 1.78 it was last given.
  setScreen(0, 0);
  mpCamera->move();
  EXPECT_FLOAT_EQ(camera.mAspect, 1280.0f / 720.0f);
  // Without attribute 0x10 the aspect is the camera's own.
  setScreen(100, 100);
  // With the bit still set, the 100 x 100 screen would make the aspect 1.
  vp(0).mAttr &= ~sCamera::kAttrAspectFromRegion;
  mpCamera->move();
  EXPECT_FLOAT_EQ(camera.mAspect, 1280.0f / 720.0f);
}

class tCamSysShake : public sRenderVibrationHook {
public:
  bool isShakeEnabled(u32 viewport) override { return viewport == 1; }
  void getShakenView(ZeMatrix* out, u32 viewport, uCamera* camera) override {
    *out = ZeMatrix::identity();
    // The translation row of 7, 8, 9 cannot come from the test's camera, whose eye is at (0, 0,
    // 10), so a match proves that the hook supplied the view.
    out->m[3] = ZeVector4(7, 8, 9, 1);
    mLastCamera = camera;
  }
  uCamera* mLastCamera = nullptr;
};

TEST_F(CameraSystem, ShakenViewComesFromTheVibrationHookWhereEnabled) {
  tCamSysUnit camera;
  camera.look(ZeVector3(0, 0, 10), ZeVector3(0, 0, 0));
  mpCamera->setViewportCamera(1, &camera);
  // Both viewports share one camera, so a difference between their views can come only from the
  // hook's answer for the viewport number.
  mpCamera->setViewportCamera(2, &camera);
  tCamSysShake shake;
  sRenderHooks::setVibrationHook(&shake);
  mpCamera->move();
  // The hook is a local object behind a global pointer, so it is withdrawn as soon as the move is
  // done, before it can go out of scope.
  sRenderHooks::setVibrationHook(nullptr);
  EXPECT_EQ(vp(1).mView.m[3], ZeVector4(7, 8, 9, 1));
  EXPECT_EQ(shake.mLastCamera, &camera);
  camSysExpectMatrix(vp(2).mView, camera.mView, "view without shake");
  // No hook: no shake.
  mpCamera->move();
  camSysExpectMatrix(vp(1).mView, camera.mView, "view without a vibration system");
}

TEST_F(CameraSystem, ViewportNumbersFromEightOnNameNoViewport) {
  tCamSysUnit camera;
  // 8 is the first number past the end, and 0xFFFFFFFF is what -1 becomes as a u32. The setter
  // ignores such numbers, the getters give null, and the visibility tests answer false even for a
  // sphere of radius 1e9.
  for (u32 n : {8u, 9u, 255u, 0xFFFFFFFFu}) {
    mpCamera->setViewportCamera(n, &camera);
    EXPECT_EQ(mpCamera->getViewportCamera(n), nullptr);
    EXPECT_EQ(mpCamera->getViewport(n), nullptr);
    EXPECT_FALSE(mpCamera->isSphereVisible(n, ZeSphere(ZeVector3(0, 0, 0), 1e9f)));
    EXPECT_FALSE(mpCamera->isAabbVisible(n, ZeAABB(ZeVector3(-1, -1, -1), ZeVector3(1, 1, 1))));
  }
  for (u32 i = 0; i < sCamera::kViewportNum; ++i) EXPECT_EQ(mpCamera->getViewportCamera(i), nullptr);
}

TEST_F(CameraSystem, RenderTargetKeepsOneReferenceAndItsSceneZBuffer) {
  rTexture* target = makeTarget(320, 200);
  vp(5).setRenderTarget(target);
  cTrans::Texture* zbuffer = vp(5).getSceneZBuffer();
  ASSERT_NE(zbuffer, nullptr);
  EXPECT_EQ(zbuffer->getWidth(), 320u);
  EXPECT_EQ(zbuffer->getHeight(), 200u);
  EXPECT_EQ(zbuffer->getFormat(), sCamera::Viewport::kSceneZBufferFormat);
  // The z-buffer is one of the renderer's temporary textures, so setting the same target twice
  // must neither take a second one nor swap the first.
  const u32 pooled = mpRender->getTempTextureCount();
  // The same resource again changes nothing.
  vp(5).setRenderTarget(target);
  EXPECT_EQ(vp(5).getSceneZBuffer(), zbuffer);
  EXPECT_EQ(mpRender->getTempTextureCount(), pooled);
  // Null gives both back.
  target->addRef();  // a second owner, so the release is visible
  vp(5).setRenderTarget(nullptr);
  EXPECT_EQ(vp(5).getRenderTarget(), nullptr);
  EXPECT_EQ(vp(5).getSceneZBuffer(), nullptr);
  target->release();
  // A target without pixels gets no z-buffer.
  vp(6).setRenderTarget(makeTarget(0, 0));
  EXPECT_NE(vp(6).getRenderTarget(), nullptr);
  EXPECT_EQ(vp(6).getSceneZBuffer(), nullptr);
}

// ---- Frustum tests

class CameraVisibility : public CameraSystemFixture {
protected:
  void SetUp() override {
    CameraSystemFixture::SetUp();
    mUnit.look(ZeVector3(0, 0, 10), ZeVector3(0, 0, 0));
    mpCamera->setViewportCamera(3, &mUnit);
    mpCamera->move();
  }
  const ZeVector4& plane(int i) { return vp(3).mPlane[i]; }
  tCamSysUnit mUnit;
};

// A sphere is hidden once its centre lies further outside a plane than its radius: a distance of
// -0.99 with radius 1 passes, -1.01 fails.
TEST_F(CameraVisibility, SphereOutsideOnePlaneByLessThanItsRadiusIsVisible) {
  const struct {
    f32 outside, radius;
    bool visible;
  } cases[] = {{0.5f, 1.0f, true},
               {0.99f, 1.0f, true},
               {1.01f, 1.0f, false},
               {1.5f, 1.0f, false},
               {-0.5f, 0.1f, true}};
  for (int i = 0; i < 6; ++i) {
    // From the point of plane i nearest the world origin, outward along its
    // normal; no other plane rejects the sphere on its own.
    const ZeVector3 n(plane(i).x, plane(i).y, plane(i).z);
    // For a unit normal n the point -w * n satisfies n · p + w = 0. Subtracting n * outside from
    // it moves against the inward normal, to a signed distance of -outside.
    const ZeVector3 onPlane = n * -plane(i).w;
    for (const auto& c : cases) {
      const ZeVector3 centre = onPlane - n * c.outside;
      for (int k = 0; k < 6; ++k) {
        if (k == i) continue;
        ASSERT_GE(camSysPlaneDistance(plane(k), centre), -c.radius) << i << " " << k;
      }
      EXPECT_EQ(mpCamera->isSphereVisible(3, ZeSphere(centre, c.radius)), c.visible)
          << "plane " << i << " outside " << c.outside;
    }
  }
  EXPECT_TRUE(mpCamera->isSphereVisible(3, ZeSphere(ZeVector3(0, 0, 0), 0.0f)));
  EXPECT_FALSE(mpCamera->isSphereVisible(3, ZeSphere(ZeVector3(0, 0, 30), 5.0f)));
  // No move() follows, so the viewport still holds the camera's planes; the missing camera alone
  // must make both tests answer false.
  mpCamera->setViewportCamera(3, nullptr);
  EXPECT_FALSE(mpCamera->isSphereVisible(3, ZeSphere(ZeVector3(0, 0, 0), 1.0f)));
  EXPECT_FALSE(mpCamera->isAabbVisible(3, ZeAABB(ZeVector3(-1, -1, -1), ZeVector3(1, 1, 1))));
}

// The expected answer is recomputed corner by corner. A box that misses the frustum without lying
// wholly beyond one plane still counts as visible, so isAabbVisible may say yes for a box that
// cannot be seen.
TEST_F(CameraVisibility, BoxIsHiddenExactlyWhenAllCornersLieOutsideOnePlane) {
  std::mt19937 rng(1357);
  std::uniform_real_distribution<f32> pos(-60.0f, 60.0f), size(0.0f, 20.0f);
  u32 visible = 0, hidden = 0;
  for (int n = 0; n < 2000; ++n) {
    // One draw per statement keeps the sequence of the fixed seed; as constructor arguments the
    // calls could be evaluated in any order.
    const f32 x = pos(rng);
    const f32 y = pos(rng);
    // Depth gets ten times the spread, up to 600 either way, so that boxes fall along the deep
    // frustum as well as beside it.
    const f32 z = pos(rng) * 10.0f;
    const f32 sx = size(rng);
    const f32 sy = size(rng);
    const f32 sz = size(rng);
    const ZeAABB box(ZeVector3(x, y, z), ZeVector3(x + sx, y + sy, z + sz));
    bool outsideOne = false;
    for (int i = 0; i < 6 && !outsideOne; ++i) {
      bool allOut = true;
      for (int k = 0; k < 8; ++k) {
        // The bits of k choose the corner: k = 5 is binary 101, so max x, min y, max z.
        const ZeVector3 corner(k & 1 ? box.max.x : box.min.x, k & 2 ? box.max.y : box.min.y,
                               k & 4 ? box.max.z : box.min.z);
        if (camSysPlaneDistance(plane(i), corner) >= -1e-3f) allOut = false;
      }
      outsideOne = allOut;
    }
    // Corners within rounding of a plane are left out.
    bool nearPlane = false;
    for (int i = 0; i < 6; ++i)
      for (int k = 0; k < 8; ++k) {
        const ZeVector3 corner(k & 1 ? box.max.x : box.min.x, k & 2 ? box.max.y : box.min.y,
                               k & 4 ? box.max.z : box.min.z);
        if (std::fabs(camSysPlaneDistance(plane(i), corner)) < 1e-2f) nearPlane = true;
      }
    if (nearPlane) continue;
    const bool got = mpCamera->isAabbVisible(3, box);
    EXPECT_EQ(got, !outsideOne) << x << " " << y << " " << z;
    (got ? visible : hidden)++;
  }
  // Guards against a run in which nearly all boxes land on one side, which would leave the other
  // answer untested.
  EXPECT_GT(visible, 100u);
  EXPECT_GT(hidden, 100u);
}

// ---- Blank areas

class CameraBlankAreas : public CameraTransFixture {
protected:
  // Coverage count of every pixel of a w x h screen by the recorded clears.
  std::vector<int> coverage(s32 w, s32 h) {
    std::vector<int> hits(size_t(w * h), 0);
    for (u32 i = 0; i < tagCount(); ++i) {
      const auto* c = record<cTransClear>(i);
      EXPECT_EQ(c->mCode, u32(CMD_CLEAR));
      EXPECT_EQ(c->mHasRect, 1u);
      EXPECT_EQ(c->mFlags, u32(cTransClear::kColour));
      EXPECT_EQ(c->mColour, mpCamera->mBlankColor);
      // Right and bottom are exclusive: {0, 0, 2, 1} hits pixels 0 and 1 of row 0. Hits are
      // counted rather than flagged, so a pixel cleared twice shows as 2.
      for (s32 y = c->mRect[1]; y < c->mRect[3]; ++y)
        for (s32 x = c->mRect[0]; x < c->mRect[2]; ++x) ++hits[size_t(y * w + x)];
    }
    return hits;
  }
  bool covered(s32 x, s32 y) {
    for (u32 i = 0; i < sCamera::kViewportNum; ++i) {
      const sCamera::Viewport& v = vp(i);
      if (v.mActive && (v.mAttr & sCamera::kAttrScreen) && x >= v.mRegion.left && x < v.mRegion.right &&
          y >= v.mRegion.top && y < v.mRegion.bottom)
        return true;
    }
    return false;
  }
  // Every pixel is cleared once when no viewport covers it, else never.
  void expectExactCover(s32 w, s32 h) {
    const std::vector<int> hits = coverage(w, h);
    for (s32 y = 0; y < h; ++y)
      for (s32 x = 0; x < w; ++x) ASSERT_EQ(hits[size_t(y * w + x)], covered(x, y) ? 0 : 1) << x << "," << y;
  }
};

TEST_F(CameraBlankAreas, HalfScreenViewportsRecordTheUncoveredPartOnly) {
  setScreen(64, 36);
  // Viewport 0 starts as a full-screen viewport and would otherwise cover everything by itself.
  vp(0).mAttr = 0;
  vp(7).mAttr = sCamera::kAttrScreen;
  vp(7).mMode = sCamera::Viewport::kModeLeft;
  vp(1).mAttr = sCamera::kAttrScreen;
  vp(1).mMode = sCamera::Viewport::kModeRight;
  mpCamera->move();
  beginViewport(0);
  // Scene numbers end at 7, so a limit of 8 counts all eight viewports, and the two halves leave
  // nothing to clear.
  mpCamera->clearBlankAreas(ZeRect{0, 0, 64, 36}, &mCtx, 8);
  EXPECT_EQ(tagCount(), 0u);

  // One half: exactly the other half, in at most four rectangles. An
  // inactive viewport and one at or above the scene limit do not cover.
  struct Case {
    bool active;
    u32 limit;
  } cases[] = {{false, 8}, {true, 6}};  // viewport 1 has scene 6, viewport 7 scene 0
  for (const Case& c : cases) {
    restartContext();
    beginViewport(0);
    vp(1).mActive = c.active;
    mpCamera->clearBlankAreas(ZeRect{0, 0, 64, 36}, &mCtx, c.limit);
    EXPECT_GE(tagCount(), 1u);
    EXPECT_LE(tagCount(), 4u);
    // covered() knows the active flag but not the scene limit, so for the second case viewport 1
    // is switched off while the expected cover is worked out.
    vp(1).mActive = false;
    expectExactCover(64, 36);
    vp(1).mActive = true;
  }
}

TEST_F(CameraBlankAreas, ManyPiecesStillCoverExactlyTheUncoveredArea) {
  // Eight small islands and bars cut the screen into more pieces than the
  // fixed lists of 32 once held.
  setScreen(64, 48);
  const ZeRect regions[8] = {{2, 2, 6, 6},    {10, 2, 14, 6},  {18, 2, 22, 6},  {26, 2, 30, 6},
                             {3, 10, 61, 11}, {1, 14, 63, 15}, {5, 20, 59, 21}, {2, 30, 62, 31}};
  for (u32 i = 0; i < 8; ++i) {
    vp(i).mAttr = sCamera::kAttrScreen;
    vp(i).mMode = sCamera::Viewport::kModeUser;
    vp(i).mRegion = regions[i];
  }
  beginViewport(0);
  mpCamera->clearBlankAreas(ZeRect{0, 0, 64, 48}, &mCtx, 8);
  // The count proves that the split really passes 32 pieces; the cover check then shows that none
  // was dropped or cleared twice.
  EXPECT_GT(tagCount(), 32u);
  expectExactCover(64, 48);
}

TEST_F(CameraSystem, CleanupForgetsTheCamerasAndTheShaderSystemReadsPauseBlendAndFog) {
  tCamSysUnit camera;
  for (u32 i = 0; i < sCamera::kViewportNum; ++i) mpCamera->setViewportCamera(i, &camera);
  mpCamera->cleanup();
  for (u32 i = 0; i < sCamera::kViewportNum; ++i) EXPECT_EQ(mpCamera->getViewportCamera(i), nullptr) << i;

  sShader::CameraQuery* query = sShader::getCameraQuery();
  ASSERT_NE(query, nullptr);
  mpCamera->mPause = true;
  mpCamera->mParamBlend = 0.25f;
  vp(3).mFogColor.w = 0.75f;
  EXPECT_TRUE(query->isPaused());
  EXPECT_EQ(query->getParamBlend(), 0.25f);
  EXPECT_EQ(query->getFogAlpha(3), 0.75f);
  EXPECT_EQ(query->getFogAlpha(8), 0.0f);
  delete mpCamera;
  mpCamera = nullptr;
  // The query can be asked after its system is gone, so its answers need defaults: not paused, and
  // a blend of 0.
  EXPECT_FALSE(query->isPaused());  // the query outlives the system
  EXPECT_EQ(query->getParamBlend(), 0.0f);
  mpCamera = new sCamera;
}

TEST_F(CameraSystem, BroadcastSceneValueSetsTheClearColourOfScreenViewports) {
  // Both attributes are required: viewport 5 has them, while 6 lacks the screen attribute.
  // Viewport 0 qualifies through its initial 0x17, and the others keep the colour 0xFF404040.
  vp(5).mAttr = sCamera::kAttrScreen | sCamera::kAttrClearColor;
  vp(6).mAttr = sCamera::kAttrClearColor;
  mpShader->broadcastSceneValue(0xFF123456u);
  for (u32 i = 0; i < sCamera::kViewportNum; ++i)
    EXPECT_EQ(vp(i).mClearColor, (i == 0 || i == 5) ? 0xFF123456u : 0xFF404040u) << i;
}

}  // namespace
