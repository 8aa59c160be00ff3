// Fixtures of the camera-system tests: the renderer on the null device, the
// shader system and the camera system over it, a camera unit with fixed
// matrices, a render-target resource of a chosen size, and one draw context
// with its own arena.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/RenderTestSupport.h"

// A camera whose matrices are what the test sets.
class tCamSysUnit : public uCamera {
public:
  tCamSysUnit() { setState(kStateActive); }
  ZeMatrix* getViewMatrix(ZeMatrix* out) override {
    *out = mView;
    return out;
  }
  ZeMatrix* getProjectionMatrix(ZeMatrix* out) override {
    *out = mProj;
    return out;
  }
  // Looking from `eye` down −z (or at `target`) with a vertical field of view.
  void look(const ZeVector3& eye, const ZeVector3& target, f32 fovDegrees = 60.0f,
            f32 aspect = 16.0f / 9.0f) {
    ZeMatrix::makeLookAt(mView, eye, target, ZeVector3(0, 1, 0));
    ZeMatrix::makePerspective(mProj, 1.0f, 1000.0f, fovDegrees * kDegToRad, aspect);
  }
  ZeMatrix mView, mProj;
};

class CameraSystemFixture : public RenderFixture {
protected:
  void SetUp() override {
    RenderFixture::SetUp();
    makeRender();
    mpShader = new sShader;
    mpCamera = new sCamera;
  }
  void TearDown() override {
    for (rTexture* t : mTargets) t->release();
    mTargets.clear();
    delete mpCamera;
    mpCamera = nullptr;
    delete mpShader;
    mpShader = nullptr;
    RenderFixture::TearDown();
  }
  // A render-target resource with a texture element of that size (one
  // reference, which the fixture drops at the end).
  rTexture* makeTarget(u32 width, u32 height) {
    auto* resource = new rTexture;
    if (width && height)
      resource->mpTexture = new cTrans::Texture(width, height, 1, 28, 0x4, 0, 0);
    else
      resource->mpTexture = new cTrans::Texture;
    mTargets.push_back(resource);
    return resource;
  }
  void setScreen(s32 width, s32 height) { mpRender->mScreenSize = {width, height}; }
  sCamera::Viewport& vp(u32 n) { return *mpCamera->getViewport(n); }

  sShader* mpShader = nullptr;
  sCamera* mpCamera = nullptr;
  std::vector<rTexture*> mTargets;
};

// Adds one draw context with a 1 MiB arena.
class CameraTransFixture : public CameraSystemFixture {
protected:
  void SetUp() override {
    CameraSystemFixture::SetUp();
    mArena.assign((1u << 20) + 16, 0);
    mVertices.assign(4096, 0);
    mIndices.assign(1024, 0);
    mArenaStart = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    restartContext();
  }
  void restartContext() {
    mCtx.beginFrame(mArenaStart, 1u << 20, nullptr, mVertices.data(), 0, u32(mVertices.size()), nullptr,
                    mIndices.data(), 0, u32(mIndices.size()));
  }
  // Begins viewport n's scene on the context, as the frame pipeline does.
  void beginViewport(u32 n) { mCtx.beginScene(vp(n).mSceneNo, n); }
  const f32* boundFloats(u32 id) const { return mCtx.getParam(id).asFloats(); }
  u32 tagCount() const { return mCtx.getTagNum(); }
  u32 code(u32 i) const { return *static_cast<const u32*>(mCtx.getTags()[i].mpRecord); }
  u32 group(u32 i) const { return (mCtx.getTags()[i].mKey >> cTrans::kKeyPhaseShift) & 15; }
  u32 order(u32 i) const { return mCtx.getTags()[i].mKey & cTrans::kKeyOrderMask; }
  template <class T>
  const T* record(u32 i) const {
    return static_cast<const T*>(mCtx.getTags()[i].mpRecord);
  }

  std::vector<u8> mArena, mVertices;
  std::vector<u16> mIndices;
  u8* mArenaStart = nullptr;
  cTrans mCtx;
};
