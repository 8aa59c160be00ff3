// Fixture of the material tests: the renderer on the null device, a shader
// system with two installed techniques (the standard one with six switches
// and a small one with switches of 2, 3 and 4 values), a draw context inside
// a scene, a camera query the test steers, and texture resources whose
// elements the tests size.
#pragma once

#include <memory>
#include <vector>

#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/render/ShaderPackageBuilder.h"

class MaterialTestCamera final : public sShader::CameraQuery {
public:
  bool isPaused() override { return mPaused; }
  f32 getParamBlend() override { return mParamBlend; }
  f32 getFogAlpha(u32 viewportNo) override {
    mAskedViewport = viewportNo;
    return mFogAlpha;
  }
  bool mPaused = false;
  f32 mParamBlend = 0.0f;
  f32 mFogAlpha = 0.0f;
  u32 mAskedViewport = 0xFFFFFFFFu;
};

class MaterialFixture : public RenderFixture {
protected:
  // Switches of the standard technique: skin (4 values), light (2), normal
  // (2), specular (3), lighting (5) and kind (7); strides 1, 4, 8, 16, 48, 240.
  static constexpr u32 kStride[6] = {1, 4, 8, 16, 48, 240};
  static constexpr u32 kViewportNo = 3;

  void SetUp() override {
    RenderFixture::SetUp();
    makeRender();
    mpShader = new sShader;
    mpSavedCamera = sShader::getCameraQuery();
    sShader::setCameraQuery(&mCamera);
    ShaderPackageBuilder b;
    auto& standard = b.addTechnique("tQdMaterialStandard");
    standard.mSwitches = {{"Skin", {"S0", "S1", "S2", "S3"}},
                          {"Light", {"Off", "On"}},
                          {"Normal", {"Off", "On"}},
                          {"Specular", {"Off", "On", "Screen"}},
                          {"Lighting", {"L0", "L1", "L2", "L3", "L4"}},
                          {"Kind", {"K0", "Fixed", "K2", "K3", "K4", "K5", "ScreenMap"}}};
    auto& digits = b.addTechnique("tMaterialTestDigits");
    digits.mSwitches = {{"First", {"Off", "Shared"}}, {"Second", {"A", "B", "shared"}}, {"Third", {"W", "X", "Y", "Z"}}};
    mpPackage = b.install(*mpShader);
    ASSERT_NE(mpPackage, nullptr);
    mStandardId = mpPackage->getTechniqueId(0);
    mDigitsId = mpPackage->getTechniqueId(1);
    mArena.assign((1u << 20) + 16, 0);
    u8* arena = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    mCtx.beginFrame(arena, 1u << 20, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    mCtx.beginScene(2, kViewportNo);
    const s32 rect[4] = {0, 0, 1280, 720};
    for (int i = 0; i < 4; ++i) mCtx.getState()->mViewportRect[i] = rect[i];
  }
  void TearDown() override {
    sShader::setCameraQuery(mpSavedCamera);
    mpPackage.reset();
    delete mpShader;
    mpShader = nullptr;
    for (rTexture* t : mTextures) t->release();
    mTextures.clear();
    RenderFixture::TearDown();
  }

  // A texture resource holding one reference for the test; `levels` 0 makes
  // one without a texture element.
  rTexture* makeTexture(u32 levels, const f32 range[4] = nullptr) {
    auto* t = new rTexture;
    if (levels) {
      const u32 size = 1u << (levels - 1);
      t->mpTexture = new cTrans::Texture(size, size, levels, gpu::kFormatR32G32B32A32Float, 0, 0, 0);
      if (range)
        for (int i = 0; i < 4; ++i) t->mpTexture->mRange[i] = range[i];
    }
    mTextures.push_back(t);
    return t;
  }
  // The view a texture binds, null without an element.
  static const void* viewOf(const rTexture* t) {
    return t && t->mpTexture ? static_cast<const void*>(t->mpTexture->mpSRView[0]) : nullptr;
  }
  const void* bound(u32 id) const { return mCtx.getParam(id).asPointer(); }
  const f32* vec(u32 id) const { return mCtx.getParam(id).asFloats(); }
  f32 scalar(u32 id) const { return mCtx.getParam(id).asF32(); }
  u32 selectedVariation() const {
    return (mCtx.mSelect & cTrans::kSelectVariationMask) >> cTrans::kSelectVariationShift;
  }
  static u32 variationOf(const u32 d[6]) {
    u32 v = 0;
    for (int i = 0; i < 6; ++i) v += d[i] * kStride[i];
    return v;
  }

  sShader* mpShader = nullptr;
  sShader::CameraQuery* mpSavedCamera = nullptr;
  MaterialTestCamera mCamera;
  std::unique_ptr<ShaderPackageBuilder::Installed> mpPackage;
  u32 mStandardId = 0, mDigitsId = 0;
  std::vector<u8> mArena;
  std::vector<rTexture*> mTextures;
  cTrans mCtx;
};
