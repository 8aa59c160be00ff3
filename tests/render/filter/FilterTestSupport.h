// Fixture of the screen unit and filter tests: the renderer on the null
// device, the shader system, one draw context with its arena and a scene
// pass whose colour target, viewport and camera the tests set, and the
// recorded items decoded (codes in order, the vertices of a screen quad).
#pragma once

#include <vector>

#include "render/device/sRenderTempTexture.h"
#include "render/filter/uFilter.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/light/LightTestSupport.h"

inline bool sameMatrix(const ZeMatrix& a, const ZeMatrix& b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (a.m[r][c] != b.m[r][c]) return false;
  return true;
}

class ScreenFixture : public LightFixture {
protected:
  void SetUp() override {
    LightFixture::SetUp();
    mpScene = new cTrans::Texture(1280, 720, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
    mpDepth = new cTrans::Texture(1280, 720, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
    setView(ZeMatrix::identity(), ZeMatrix::identity(), {0, 0, 1280, 720}, true);
  }
  void TearDown() override {
    for (cUnit* u : mOwned) delete u;
    mOwned.clear();
    mpScene->release();
    mpDepth->release();
    LightFixture::TearDown();
  }
  // The pass the units draw into: its camera (view and its inverse, the
  // product with the projection), viewport and, when `withScene`, the
  // scene's colour and depth targets.
  void setView(const ZeMatrix& view, const ZeMatrix& proj, std::vector<s32> rect, bool withScene) {
    cTrans::PassState* s = mCtx.getState();
    s->mView = view;
    s->mViewI = inverseRigid(view);
    s->mProj = proj;
    s->mViewProj = view * proj;
    for (int i = 0; i < 4; ++i) s->mViewportRect[i] = rect[i];
    s->mpRefTexture = withScene ? mpScene : nullptr;
    s->mpRefDepthTexture = withScene ? mpDepth : nullptr;
    s->mPassFlags = (s->mPassFlags & ~cTrans::kPassKindMask) | cTrans::kPassOrdinary;
  }
  // The inverse of a rotation-and-translation matrix (row vectors).
  static ZeMatrix inverseRigid(const ZeMatrix& m) {
    ZeMatrix r = ZeMatrix::identity();
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r.m[i][j] = m.m[j][i];
    for (int j = 0; j < 3; ++j)
      r.m[3][j] = -(m.m[3][0] * r.m[0][j] + m.m[3][1] * r.m[1][j] + m.m[3][2] * r.m[2][j]);
    return r;
  }
  // (item, value) of every render-state record, in order.
  std::vector<std::pair<u32, u32>> states() const {
    std::vector<std::pair<u32, u32>> out;
    for (const lighttest::Item& i : lighttest::items(mCtx))
      if (i.mCode == CMD_STENCIL) out.emplace_back(i.as<cTransStencil>().mItem, i.as<cTransStencil>().mValue);
    return out;
  }
  std::vector<const cTrans::DrawHeader*> draws() const {
    std::vector<const cTrans::DrawHeader*> out;
    for (const lighttest::Item& i : lighttest::items(mCtx))
      if (i.mCode == CMD_DRAW) out.push_back(&i.as<cTrans::DrawHeader>());
    return out;
  }
  std::vector<std::string> markers() const {
    std::vector<std::string> out;
    for (const lighttest::Item& i : lighttest::items(mCtx))
      if (i.mCode == CMD_PASS) out.push_back(i.as<cTransPass>().mEnd ? "end" : i.as<cTransPass>().mpName);
    return out;
  }
  u32 selectedPass() const { return mCtx.mSelect & cTrans::kSelectPassMask; }
  u32 selectedVariation() const {
    return (mCtx.mSelect & cTrans::kSelectVariationMask) >> cTrans::kSelectVariationShift;
  }
  // A new recording for view `view`, its scene pass as setView left it,
  // with `vertexBytes` of dynamic vertex window.
  void restartView(u32 view, u32 vertexBytes = 1u << 16) {
    mCtx.beginFrame(mpArenaStart, kArenaBytes, nullptr, mVertices.data(), 0, vertexBytes, nullptr, mIndices.data(), 0,
                    u32(mIndices.size()));
    mCtx.beginScene(0, view);
    setView(ZeMatrix::identity(), ZeMatrix::identity(), {0, 0, 1280, 720}, true);
  }
  // The item codes in recording (or sorted) order.
  std::vector<u32> codes() const {
    std::vector<u32> out;
    for (const lighttest::Item& i : lighttest::items(mCtx)) out.push_back(i.mCode);
    return out;
  }
  // The four vertices of a screen-quad draw.
  const uFilter::ScreenVertex* quad(const cTrans::DrawHeader* h) const {
    return reinterpret_cast<const uFilter::ScreenVertex*>(mCtx.mpVertexBase + h->mpStream->mStream[0].mOffset);
  }

  cTrans::Texture* mpScene = nullptr;
  cTrans::Texture* mpDepth = nullptr;
};
