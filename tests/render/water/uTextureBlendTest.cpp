// The texture blend: the quads of every level and face of plain and cube
// destinations, their sizes and directions, and the blends it skips.
#include <gtest/gtest.h>

#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"
#include "render/water/uTextureBlend.h"
#include "tests/render/water/WaterTestSupport.h"

namespace {

// Builds small texture resources and blend units, draws them on the recording context and lets a
// test look at the quads and targets. texture() keeps its results in mTextures for TearDown to
// release, while blend() gives the unit references of its own.
class TextureBlend : public watertest::WaterFixture {
protected:
  void TearDown() override {
    for (rTexture* t : mTextures) t->release();
    mTextures.clear();
    WaterFixture::TearDown();
  }
  // A texture resource over a device texture: plain (w x h) or a cube of
  // edge w; `target` gives it render-target views.
  rTexture* texture(u32 w, u32 h, u32 levels, bool cube, bool target = true) {
    // Without the render-target flag the device texture has no views to draw into, which the
    // skipped blends use as a case. A cube takes its edge for both width and height, and h is
    // ignored.
    auto* t = new rTexture;
    const u32 flags = target ? u32(cTrans::Element::kFlagRenderTarget) : 0u;
    if (cube)
      t->mpTexture = new cTrans::CubeTexture(w, levels, 28, flags, 0);
    else
      t->mpTexture = new cTrans::Texture(w, h, levels, 28, flags, 0, 0);
    t->mWidth = w;
    t->mHeight = cube ? w : h;
    mTextures.push_back(t);
    return t;
  }
  uTextureBlend* blend(rTexture* dest, rTexture* a, rTexture* b) {
    auto* u = make<uTextureBlend>();
    // One reference is taken per slot and not per texture, so a texture used as destination and
    // source gets two. Null slots are left out, which lets a test make a blend with a missing
    // texture.
    for (rTexture* t : {dest, a, b})
      if (t) t->addRef();
    u->mpDestTex = dest;
    u->mpSrcTex0 = a;
    u->mpSrcTex1 = b;
    return u;
  }
  std::vector<rTexture*> mTextures;
};

TEST_F(TextureBlend, PlainDestinationOneQuadPerLevelDownToOnePixelHigh) {
  rTexture* dest = texture(256, 64, 8, false);
  uTextureBlend* u = blend(dest, texture(256, 64, 1, false), texture(256, 64, 1, false));
  u->mBlendMode = 2;
  u->mBlendFactor = 0.15f;
  mpRender->resetSubScenes();
  u->draw(&mCtx);
  // The whole chain of levels shares a single sub-scene and a single pass; the target is changed
  // inside it from quad to quad.
  EXPECT_EQ(31 - mpRender->getEmptySubScene(), 1);
  const std::vector<lighttest::Pass> p = lighttest::passesNamed(mCtx, "TextureBlend");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(mCtx.mState[1].getPassKind(), 1u);
  std::vector<const cTrans::DrawHeader*> quads;
  for (const lighttest::Item& i : p[0].mItems)
    if (i.mCode == CMD_DRAW) {
      quads.push_back(&i.as<cTrans::DrawHeader>());
      EXPECT_EQ(i.mGroup, 0u);  // BEGIN
      EXPECT_EQ(i.mOrder, 0u);
    }
  ASSERT_EQ(quads.size(), 8u);
  // Both sides halve per level but stop at one pixel: at level 7 the width is 256 >> 7 = 2, while
  // 64 >> 7 would be 0 and is held at 1. An empty viewport would leave that level unwritten.
  const s32 sizes[8][2] = {{256, 64}, {128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}};
  for (u32 k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(quads[k]->mpViewport->mRect[0][2], sizes[k][0]);
    EXPECT_EQ(quads[k]->mpViewport->mRect[0][3], sizes[k][1]);
    EXPECT_EQ(quads[k]->mDepthWord & ~(1u << 28), 0x07C80440u);
    EXPECT_EQ(quads[k]->mBlendWord, cTrans::kDefaultBlendWord);
    EXPECT_EQ(quads[k]->mpStream->mStream[0].mStride, 24u);
  }
  // The last level's target is level 7, and its mip level written.
  std::vector<const cTransTarget*> targets;
  for (const lighttest::Item& i : p[0].mItems)
    if (i.mCode == CMD_TARGET) targets.push_back(&i.as<cTransTarget>());
  ASSERT_EQ(targets.size(), 8u);
  // A quad that kept the previous target would overwrite the level before it, so the view is
  // compared by its level index.
  EXPECT_EQ(targets[7]->mpView[0], dest->mpTexture->getRTView(dest->mpTexture->getCopy(), 7));
  // The nested parameters hold the values set last, hence level 7 after eight quads.
  EXPECT_FLOAT_EQ(lighttest::nestedParam(mCtx, gQdMipMapLevel).asF32(), 7.0f);
  EXPECT_FLOAT_EQ(lighttest::nestedParam(mCtx, u->getParamId(uTextureBlend::kFactor)).asF32(), 0.15f);
  EXPECT_EQ(mCtx.mSelect & cTrans::kSelectPassMask, 2u);
  // The plain quad, written by hand: (-1, 1, 1) uv (0, 0) first, (1, -1, 1) uv (1, 1) last.
  const auto* v = reinterpret_cast<const f32*>(mCtx.mpVertexBase + quads[0]->mpStream->mStream[0].mOffset);
  const f32 first[3] = {-1, 1, 1}, last[3] = {1, -1, 1};
  for (int k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(v[k], first[k]);
    EXPECT_FLOAT_EQ(v[18 + k], last[k]);
  }
  EXPECT_FLOAT_EQ(v[22], 1.0f);
  EXPECT_FLOAT_EQ(v[23], 1.0f);
}

TEST_F(TextureBlend, CubeDestinationSixFacesPerLevelWithTheirDirections) {
  rTexture* dest = texture(16, 16, 3, true);
  uTextureBlend* u = blend(dest, texture(16, 16, 1, true), texture(16, 16, 1, true));
  u->mBlendMode = 1;
  u->draw(&mCtx);
  std::vector<const cTrans::DrawHeader*> quads;
  for (const lighttest::Item& i : lighttest::items(mCtx))
    if (i.mCode == CMD_DRAW) quads.push_back(&i.as<cTrans::DrawHeader>());
  // Three levels of six faces make 18 quads, drawn level by level: quad q is face q % 6 of level q
  // / 6. The last one is level 2, whose edge is 16 >> 2 = 4.
  ASSERT_EQ(quads.size(), 18u);
  EXPECT_EQ(mCtx.mSelect & cTrans::kSelectPassMask, 4u);  // the mode's cube pass
  EXPECT_EQ(quads[0]->mpStream->mStream[0].mStride, 20u);
  EXPECT_EQ(quads[17]->mpViewport->mRect[0][2], 4);
  struct Corner {
    u32 mQuad, mVertex;
    ZeVector3 mDirection;
  };
  // Quad 0 is +X, quad 5 is -Z of level 0; corner 0 is (-1, 1).
  const Corner corners[] = {{0, 0, {1, 1, 1}}, {5, 0, {1, 1, -1}}, {2, 3, {1, 1, 1}}, {9, 1, {1, -1, 1}}};
  for (const Corner& c : corners) {
    SCOPED_TRACE(c.mQuad);
    const auto* v = reinterpret_cast<const f32*>(mCtx.mpVertexBase + quads[c.mQuad]->mpStream->mStream[0].mOffset);
    // The cube quad has five floats a vertex: two of position, then the three of the direction,
    // hence the offset of 2.
    const f32* d = v + c.mVertex * 5 + 2;
    EXPECT_FLOAT_EQ(d[0], c.mDirection.x);
    EXPECT_FLOAT_EQ(d[1], c.mDirection.y);
    EXPECT_FLOAT_EQ(d[2], c.mDirection.z);
  }
  std::vector<const cTransTarget*> targets;
  for (const lighttest::Item& i : lighttest::items(mCtx))
    if (i.mCode == CMD_TARGET) targets.push_back(&i.as<cTransTarget>());
  ASSERT_EQ(targets.size(), 18u);
  // Level 1 of face -X (slice 1): view 1 + 1 * 3.
  EXPECT_EQ(targets[7]->mpView[0], dest->mpTexture->getRTView(dest->mpTexture->getCopy(), 4));
}

TEST_F(TextureBlend, SkippedBlends) {
  struct Case {
    const char* mpName;
    rTexture *mpDest, *mpA, *mpB;
  };
  rTexture* cube = texture(16, 16, 2, true);
  rTexture* plane = texture(16, 16, 2, false);
  rTexture* noTarget = texture(16, 16, 2, false, false);
  // A resource without a device texture has no size or views to ask for, so the blend must check
  // for it before it touches the destination. It goes into mTextures by hand because texture() did
  // not make it.
  rTexture* empty = new rTexture;  // no device texture
  mTextures.push_back(empty);
  const Case cases[] = {
      {"a plain source into a cube", cube, plane, cube},
      {"a missing source", plane, plane, nullptr},
      {"no destination", nullptr, plane, plane},
      {"a destination it cannot draw into", noTarget, plane, plane},
      {"a destination without a texture", empty, empty, empty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mpName);
    restartView(0);
    blend(c.mpDest, c.mpA, c.mpB)->draw(&mCtx);
    // No pass may be begun either: the textures have to be checked before the pass opens, or an
    // empty one would stay in the log.
    EXPECT_TRUE(lighttest::passes(mCtx).empty());
    EXPECT_TRUE(draws().empty());
  }
}

}  // namespace
