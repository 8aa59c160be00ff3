// Fixtures of the shadow-map tests: the light fixture with a camera system,
// a camera on viewport 0 whose matrices the test sets, the scene pass of
// that viewport on the context, and probe units that note each draw they
// are asked for (the pass kind and flags, the sort key, the shadow
// parameters and the pass state's planes at that moment).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/shadow/uShadow.h"
#include "render/shadow/uShadowKinds.h"
#include "tests/render/light/LightTestSupport.h"

class tShadowCamera : public uCamera {
public:
  tShadowCamera() { setState(kStateActive); }
  ZeMatrix* getViewMatrix(ZeMatrix* out) override {
    *out = mView;
    return out;
  }
  ZeMatrix* getProjectionMatrix(ZeMatrix* out) override {
    *out = mProj;
    return out;
  }
  // Looking from `eye` at `target` with a vertical field of view in degrees.
  void look(const ZeVector3& eye, const ZeVector3& target, f32 nearZ = 20.0f, f32 farZ = 10000.0f,
            f32 fovDegrees = 60.0f, f32 aspect = 16.0f / 9.0f) {
    mCameraPos = eye;
    mTargetPos = target;
    mNearPlane = nearZ;
    const ZeVector3 dir = target - eye;
    const ZeVector3 up = std::fabs(dir.y) > 0.9999f * dir.length() ? ZeVector3(0, 0, 1) : ZeVector3(0, 1, 0);
    ZeMatrix::makeLookAt(mView, eye, target, up);
    ZeMatrix::makePerspective(mProj, nearZ, farZ, fovDegrees * kDegToRad, aspect);
  }
  ZeMatrix mView, mProj;
};

// A unit that notes every draw.
class tShadowProbe : public cUnit {
public:
  struct Draw {
    u32 mPassKind = 0, mPassFlags = 0, mSubScene = 0, mGroup = 0;
    f32 mShadowType = -1, mShadowMapType = -1, mShadowGroup = -1;
    ZeVector4 mPlane[6];
    s32 mViewport[4] = {};
    ZeMatrix mView, mProj;
  };
  explicit tShadowProbe(u32 passMask) {
    setState(kStateActive);
    setTransMode(passMask);
  }
  void draw(cTrans* context) override {
    const cTrans::PassState& s = *context->getState();
    Draw d;
    d.mPassKind = s.getPassKind();
    d.mPassFlags = s.mPassFlags;
    d.mSubScene = (s.mKey >> cTrans::kKeySubSceneShift) & 31;
    d.mGroup = (s.mKey >> cTrans::kKeyPhaseShift) & 15;
    d.mShadowType = context->getParam(QdShadowType).asF32();
    d.mShadowMapType = context->getParam(QdShadowMapType).asF32();
    d.mShadowGroup = context->getParam(QdShadowGroup).asF32();
    for (int k = 0; k < 6; ++k) d.mPlane[k] = s.mPlane[k];
    for (int k = 0; k < 4; ++k) d.mViewport[k] = s.mViewportRect[k];
    d.mView = s.mView;
    d.mProj = s.mProj;
    mDraws.push_back(d);
  }
  std::vector<Draw> drawsOfKind(u32 kind) const {
    std::vector<Draw> out;
    for (const Draw& d : mDraws)
      if (d.mPassKind == kind) out.push_back(d);
    return out;
  }
  std::vector<Draw> mDraws;
};

class ShadowFixture : public LightFixture {
protected:
  static constexpr u32 kProbeLine = 12;

  void SetUp() override {
    LightFixture::SetUp();
    mpCameras = new sCamera;
    mpView = new tShadowCamera;
    mpView->look(ZeVector3(0, 300, -1000), ZeVector3(0, 0, 0));
    mpCameras->setViewportCamera(0, mpView);
    mpCaster = addProbe(cTrans::kPassShadowCast | cTrans::kPassShadowBlock);
    mpReceiver = addProbe(4);
    beginScenePass();
  }
  void TearDown() override {
    mpCameras->setViewportCamera(0, nullptr);
    delete mpCameras;
    mpCameras = nullptr;
    delete mpView;
    mpView = nullptr;
    LightFixture::TearDown();
  }
  tShadowProbe* addProbe(u32 mask) {
    auto* p = new tShadowProbe(mask);
    mpUnits->addUnit(kProbeLine, p);
    return p;
  }
  // Viewport 0's scene pass (kind 1) with the camera's matrices, as the
  // frame pipeline begins it.
  void beginScenePass(u32 viewportNo = 0) {
    restart(viewportNo);
    const s32 rect[4] = {0, 0, 1280, 720};
    mCtx.setViewProjection(mpView->mView, mpView->mProj, rect);
    if (mpCaster) mpCaster->mDraws.clear();
    if (mpReceiver) mpReceiver->mDraws.clear();
  }
  template <class T>
  T* makeShadow() {
    T* s = make<T>();
    s->init();
    return s;
  }

  sCamera* mpCameras = nullptr;
  tShadowCamera* mpView = nullptr;
  tShadowProbe* mpCaster = nullptr;
  tShadowProbe* mpReceiver = nullptr;
};
