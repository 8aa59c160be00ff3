// The renderer's own screen quads, recorded into a draw context: the present
// copy with its border clears, variants and gamma, the frame store and the
// cache-frame draw, a quad over a rectangle, and mipmap generation.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/shader/ShaderTestSupport.h"

namespace {

// Quads are copied out of the vertex buffer into this layout. Six fields of four bytes leave no
// padding, 24 bytes a vertex, so whole vertices can be compared with memcmp; another order or size
// would misread the stream.
struct tQuadVertex {
  f32 x, y, z;
  u32 colour;
  f32 u, v;
};

class RenderScreenQuad : public ShaderFixture {
protected:
  void SetUp() override {
    ShaderFixture::SetUp();
    mpRender->mChangeFlags = 0;
    resetContext();
  }
  // Gives the context a zeroed 1 MiB command arena and 64 KiB of vertices, then starts a new frame
  // and scene. Record pointers fetched earlier are stale afterwards.
  void resetContext() {
    mArena.assign(1 << 20, 0);
    mVertices.assign(1 << 16, 0);
    mCtx.beginFrame(mArena.data(), u32(mArena.size()), nullptr, mVertices.data(), 0, u32(mVertices.size()),
                    nullptr, nullptr, 0, 0);
    mCtx.beginScene(7, 0);
  }
  // Each record starts with its command code, which is compared here. The result keeps the
  // recording order and points at the context's own records, not at copies.
  std::vector<const void*> records(u32 code) const {
    std::vector<const void*> out;
    for (u32 i = 0; i < mCtx.getTagNum(); ++i)
      if (*static_cast<const u32*>(mCtx.getTags()[i].mpRecord) == code)
        out.push_back(mCtx.getTags()[i].mpRecord);
    return out;
  }
  std::vector<u32> codes() const {
    std::vector<u32> out;
    for (u32 i = 0; i < mCtx.getTagNum(); ++i)
      out.push_back(*static_cast<const u32*>(mCtx.getTags()[i].mpRecord));
    return out;
  }
  // Null when nothing was drawn, which the plain copy case of the present test relies on.
  const cTransDraw* lastDraw() const {
    const std::vector<const void*> draws = records(CMD_DRAW);
    return draws.empty() ? nullptr : static_cast<const cTransDraw*>(draws.back());
  }
  // The stream's offset counts bytes from the start of mVertices, and memcpy makes no demand on
  // its alignment. The draw must not be null and must hold four vertices.
  std::vector<tQuadVertex> quad(const cTransDraw* d) const {
    std::vector<tQuadVertex> v(4);
    std::memcpy(v.data(), mVertices.data() + d->mpStream->mStream[0].mOffset, 4 * sizeof(tQuadVertex));
    return v;
  }
  u32 variant() const {
    return (mCtx.mSelect & cTrans::kSelectVariationMask) >> cTrans::kSelectVariationShift;
  }
  f32 param(u32 id) const { return mCtx.getParam(id).asF32(); }

  // The context works on raw pointers into these two buffers. They are resized only in
  // resetContext, and they are declared before mCtx so that they outlive it.
  std::vector<u8> mArena;
  std::vector<u8> mVertices;
  cTrans mCtx;
};

TEST_F(RenderScreenQuad, PresentCopyClearsBordersAndPicksItsVariant) {
  using Rect = sRender::Rect;
  using Size = sRender::Size;
  struct Case {
    const char* name;
    Rect present;
    // The draw is replaced by a copy when the present rectangle, the screen and the back buffer
    // have one size and the shader has no gamma to apply. Letterbox still draws: its 1920 x 1080
    // rectangle equals the screen, but the back buffer has 1200 rows.
    Size backBuffer, screen;
    f32 gamma;
    // Full screen together with gammaCorrect leaves the gamma to the output's ramp. In a window,
    // or without gammaCorrect, a gamma of 1.2 has to come from the shader variant.
    bool fullScreen, gammaCorrect;
    u32 hdrMode;
    bool hdrFiltering;
    // The variant is a base plus 1 for gamma in the shader. The base is 0 at equal size, 2 when
    // scaled, and 4 when scaled in HDR mode 3 without filtering, so the last of these with gamma
    // 1.2 gives 4 + 1 = 5. Letterbox leaves a strip above and one below, hence 2 clears.
    u32 clears, variant;
    bool copies;  // a copy of the screen texture instead of the draw
  } cases[] = {
      {"exact", {0, 0, 1280, 720}, {1280, 720}, {1280, 720}, 1.0f, false, true, 0, true, 0, 0, true},
      {"window gamma", {0, 0, 1280, 720}, {1280, 720}, {1280, 720}, 1.2f, false, true, 0, true, 0, 1, false},
      {"ramp does the gamma", {0, 0, 1280, 720}, {1280, 720}, {1280, 720}, 1.2f, true, true, 0, true, 0, 0, true},
      {"full screen without ramp",
       {0, 0, 1280, 720},
       {1280, 720},
       {1280, 720},
       1.2f,
       true,
       false,
       0,
       true,
       0,
       1,
       false},
      {"letterbox", {0, 60, 1920, 1140}, {1920, 1200}, {1920, 1080}, 1.0f, true, true, 0, true, 2, 0, false},
      {"pillarbox", {160, 0, 1120, 720}, {1280, 720}, {960, 720}, 1.0f, true, true, 0, true, 2, 0, false},
      {"scaled", {0, 0, 1920, 1080}, {1920, 1080}, {1280, 720}, 1.0f, false, true, 0, true, 0, 2, false},
      {"scaled float unfiltered",
       {0, 0, 1920, 1080},
       {1920, 1080},
       {1280, 720},
       1.0f,
       false,
       true,
       3,
       false,
       0,
       4,
       false},
      {"scaled float unfiltered gamma",
       {0, 0, 1920, 1080},
       {1920, 1080},
       {1280, 720},
       1.2f,
       false,
       true,
       3,
       false,
       0,
       5,
       false},
      {"scaled float filtered",
       {0, 0, 1920, 1080},
       {1920, 1080},
       {1280, 720},
       1.0f,
       false,
       true,
       3,
       true,
       0,
       2,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetContext();
    mpRender->mPresentRect = c.present;
    mpRender->mBackBufferSize = c.backBuffer;
    mpRender->mScreenSize = c.screen;
    mpRender->mGamma = c.gamma;
    mpRender->mFullScreen = c.fullScreen;
    mpRender->mCaps.mGammaCorrent = c.gammaCorrect;
    mpRender->mHdrMode = c.hdrMode;
    mpRender->mCaps.mHDRFiltering = c.hdrFiltering;
    mpRender->drawPresentQuad(&mCtx);
    // Put back before the first ASSERT, because a failing ASSERT leaves the test at once.
    mpRender->mFullScreen = false;
    mpRender->mHdrMode = 0;

    const std::vector<const void*> clears = records(CMD_CLEAR);
    ASSERT_EQ(clears.size(), c.clears);
    for (const void* r : clears) {
      const auto* clear = static_cast<const cTransClear*>(r);
      EXPECT_EQ(clear->mFlags, u32(cTransClear::kColour));
      EXPECT_EQ(clear->mColour, 0xFF000000u);
    }
    // Exact size without gamma, screen texture and back buffer alike: the
    // back buffer takes a copy of the screen texture at the rectangle's corner.
    const std::vector<const void*> backBuffers = records(CMD_BACK_BUFFER);
    ASSERT_EQ(backBuffers.size(), c.copies ? 1u : 0u);
    if (c.copies) {
      const auto* bb = static_cast<const cTransBackBuffer*>(backBuffers[0]);
      EXPECT_EQ(bb->mpView, mpRender->mpBackBufferSurface);
      EXPECT_EQ(bb->mpCopySource, mpRender->mpScreenTexture);
      EXPECT_EQ(bb->mCopyX, c.present.mLeft);
      EXPECT_EQ(bb->mCopyY, c.present.mTop);
      EXPECT_EQ(s32(bb->mWidth), c.backBuffer.mWidth);
      EXPECT_EQ(s32(bb->mHeight), c.backBuffer.mHeight);
      EXPECT_EQ(lastDraw(), nullptr);
      // The checks below need a draw, and a copy case has recorded none.
      continue;
    }
    EXPECT_EQ(mCtx.mTechnique, tQdBackBufferCopy);
    EXPECT_EQ(variant(), c.variant);
    if (c.variant & 1) {
      // The shader gets the reciprocal of the setting: 1 / 1.2 is about 0.833.
      EXPECT_FLOAT_EQ(param(gQdGammaFactor), 1.0f / 1.2f);
    } else {
      EXPECT_NE(param(gQdGammaFactor), 1.0f / 1.2f);
    }

    const std::vector<const void*> scissors = records(CMD_SCISSOR);
    ASSERT_EQ(scissors.size(), 1u);
    const s32 rect[4] = {c.present.mLeft, c.present.mTop, c.present.mRight, c.present.mBottom};
    EXPECT_EQ(std::memcmp(static_cast<const cTransScissor*>(scissors[0])->mRect, rect, 16), 0);
    const cTransDraw* d = lastDraw();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(std::memcmp(d->mpViewport->mRect[0], rect, 16), 0);
    EXPECT_EQ(d->mBlendWord, 0x01220122u);
    EXPECT_EQ(d->mDepthWord, 0x07C842A0u);
    EXPECT_EQ(d->mTopologyCount, cTransTopologyCount(gpu::kTopologyTriangleStrip, 4));
    EXPECT_EQ(d->mpStream->mpVertexDecl, mpShader->getSysVertexDecl(3));
    EXPECT_EQ(mCtx.getParam(QdBaseSampler).asPointer(), mpRender->mpScreenTexture->mpSRView[0]);
    EXPECT_EQ(mCtx.getParam(QdBaseMipSampler).asPointer(), mpRender->mpScreenTexture->mpSRView[0]);
  }
}

TEST_F(RenderScreenQuad, PresentCopyVerticesAndBorderStrips) {
  mpRender->mPresentRect = {0, 60, 1920, 1140};
  mpRender->mBackBufferSize = {1920, 1200};
  mpRender->mScreenSize = {1920, 1080};
  mpRender->drawPresentQuad(&mCtx);
  const std::vector<const void*> clears = records(CMD_CLEAR);
  ASSERT_EQ(clears.size(), 2u);
  // The picture fills rows 60 to 1140 of 1200, so the strips are the 60 rows on either side,
  // recorded top first.
  const s32 top[4] = {0, 0, 1920, 60}, bottom[4] = {0, 1140, 1920, 1200};
  EXPECT_EQ(std::memcmp(static_cast<const cTransClear*>(clears[0])->mRect, top, 16), 0);
  EXPECT_EQ(std::memcmp(static_cast<const cTransClear*>(clears[1])->mRect, bottom, 16), 0);
  const std::vector<tQuadVertex> v = quad(lastDraw());
  // Triangle strip order: top left, top right, bottom left, bottom right. Clip space y points up
  // while v runs down, so y = 1 goes with v = 0. The comparison is by bits, so -0 in place of 0
  // would fail.
  const tQuadVertex expected[4] = {
      {-1, 1, 0, 0, 0, 0}, {1, 1, 0, 0, 1, 0}, {-1, -1, 0, 0, 0, 1}, {1, -1, 0, 0, 1, 1}};
  for (u32 i = 0; i < 4; ++i) EXPECT_EQ(std::memcmp(&v[i], &expected[i], sizeof(tQuadVertex)), 0) << i;
}

TEST_F(RenderScreenQuad, FrameStoreFillsTheHalfWidthCacheFrame) {
  mpRender->storeFrame(&mCtx);
  const std::vector<const void*> targets = records(CMD_TARGET);
  ASSERT_EQ(targets.size(), 1u);
  const auto* target = static_cast<const cTransTarget*>(targets[0]);
  EXPECT_EQ(target->mpView[0], mpRender->mpCacheFrameTexture->getRTView(0, 0));
  // YUY2 packs two pixels into one four-byte texel, so a row of 1280 pixels needs 640 texels while
  // the 720 rows stay.
  EXPECT_EQ(target->mWidth, 640u);
  EXPECT_EQ(target->mDepthFormat, -1);
  const cTransDraw* d = lastDraw();
  ASSERT_NE(d, nullptr);
  const s32 viewport[4] = {0, 0, 640, 720};
  EXPECT_EQ(std::memcmp(d->mpViewport->mRect[0], viewport, 16), 0);
  EXPECT_EQ(mCtx.mTechnique, tQdYUY2Copy);
  // Variant 0 of this technique stores the frame; variant 1, checked in the next test, draws it
  // back.
  EXPECT_EQ(variant(), 0u);
  EXPECT_EQ(d->mDepthWord, 0x07C842A0u);
  EXPECT_EQ(mCtx.getParam(QdBaseSampler).asPointer(), mpRender->mpScreenTexture->mpSRView[0]);
  // Half a texel in: 0.5 / 1280 and 0.5 / 720.
  const std::vector<tQuadVertex> v = quad(d);
  const f32 u0 = 0.000390625f, v0 = 0.00069444446f;
  // Every corner is shifted by the same half texel of the 1280 x 720 source, so the span stays 1
  // in both directions and the far edges pass 1.
  const f32 uv[4][2] = {{u0, v0}, {1 + u0, v0}, {u0, 1 + v0}, {1 + u0, 1 + v0}};
  for (u32 i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(v[i].u, uv[i][0]) << i;
    EXPECT_FLOAT_EQ(v[i].v, uv[i][1]) << i;
  }
}

TEST_F(RenderScreenQuad, CacheFrameDrawSwapsRedAndBlueOfItsTint) {
  mpRender->drawCacheFrame(&mCtx, 0x80102030u, 0x06050605u);
  const cTransDraw* d = lastDraw();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(mCtx.mTechnique, tQdYUY2Copy);
  EXPECT_EQ(variant(), 1u);
  EXPECT_EQ(d->mBlendWord, 0x06050605u);
  EXPECT_EQ(d->mDepthWord, 0x07C842A0u);
  EXPECT_EQ(mCtx.getParam(QdBaseSampler).asPointer(), mpRender->mpCacheFrameTexture->mpSRView[0]);
  const f32* screen = mCtx.getParam(gQdScreen).asFloats();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen[0], 1280.0f);
  EXPECT_EQ(screen[1], 720.0f);
  // Bytes 0x10 and 0x30 change places while the top byte 0x80 and the middle byte 0x20 stay. All
  // four vertices carry the same colour.
  for (const tQuadVertex& v : quad(d)) EXPECT_EQ(v.colour, 0x80302010u);
}

TEST_F(RenderScreenQuad, ScreenQuadMapsTheSourceRectangle) {
  // One rectangle serves as both destination and source. With a size of 200 x 100 its edges become
  // 10 / 200 = 0.05, 110 / 200 = 0.55, 20 / 100 = 0.2 and 70 / 100 = 0.7.
  const s32 dest[4] = {10, 20, 110, 70}, size[2] = {200, 100};
  mpRender->drawScreenQuad(dest, dest, &mCtx, size, 0x11223344u, 0x07C80440u);
  const cTransDraw* d = lastDraw();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(std::memcmp(d->mpViewport->mRect[0], dest, 16), 0);
  EXPECT_EQ(d->mDepthWord, 0x07C80440u);
  // This quad runs down its columns, top left, bottom left, top right, bottom right, unlike the
  // row order of the present quad.
  const tQuadVertex expected[4] = {{-1, 1, 0, 0x11223344u, 0.05f, 0.2f},
                                   {-1, -1, 0, 0x11223344u, 0.05f, 0.7f},
                                   {1, 1, 0, 0x11223344u, 0.55f, 0.2f},
                                   {1, -1, 0, 0x11223344u, 0.55f, 0.7f}};
  const std::vector<tQuadVertex> v = quad(d);
  for (u32 i = 0; i < 4; ++i) {
    EXPECT_EQ(v[i].x, expected[i].x);
    EXPECT_EQ(v[i].y, expected[i].y);
    EXPECT_EQ(v[i].colour, expected[i].colour);
    EXPECT_FLOAT_EQ(v[i].u, expected[i].u);
    EXPECT_FLOAT_EQ(v[i].v, expected[i].v);
  }
}

TEST_F(RenderScreenQuad, FullScreenPassCoversTheBackBufferAndKeepsItsWords) {
  struct Case {
    const char* name;
    sRender::Size backBuffer;
    s32 width, height;
  } cases[] = {
      {"back buffer", {1920, 1080}, 1920, 1080},
      {"no back buffer yet: the screen", {0, 0}, 1280, 720},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetContext();
    mpRender->mBackBufferSize = c.backBuffer;
    const u32 tags = mCtx.getTagNum();
    cTrans::PassState& pass = *mCtx.getState();
    // Plants a wrong right edge, so that the rectangle checked below can only come from
    // setFullScreenPass.
    pass.mViewportRect[2] = 16;
    mpRender->setFullScreenPass(&mCtx, 0xFFFFFFFFu, 0x01220122u);
    EXPECT_EQ(mCtx.getTagNum(), tags);  // no draw of its own
    const s32 rect[4] = {0, 0, c.width, c.height};
    ASSERT_NE(pass.mpViewportRecord, nullptr);
    EXPECT_EQ(std::memcmp(pass.mpViewportRecord->mRect[0], rect, 16), 0);
    // The viewport is held twice, as a record and as plain numbers in the state, and both must
    // agree.
    EXPECT_EQ(std::memcmp(pass.mViewportRect, rect, 16), 0);
    const f32* screen = mCtx.getParam(gQdScreen).asFloats();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen[0], f32(c.width));
    EXPECT_EQ(screen[1], f32(c.height));
    EXPECT_FLOAT_EQ(screen[3], 1.0f / f32(c.height));
    EXPECT_EQ(pass.mPassColour, 0xFFFFFFFFu);
    EXPECT_EQ(pass.mBlendWord, 0x01220122u);
  }
  // The mode word is taken as given, not the default.
  resetContext();
  mpRender->setFullScreenPass(&mCtx, 0x80000000u, 0x06050605u);
  EXPECT_EQ(mCtx.getState()->mBlendWord, 0x06050605u);
  EXPECT_EQ(mCtx.getState()->mPassColour, 0x80000000u);
  mpRender->setFullScreenPass(nullptr, 0, 0);  // no context: nothing
}

TEST_F(RenderScreenQuad, MipmapsDrawEachLevelAndCopyIt) {
  struct Case {
    const char* name;
    bool alternate, normal;
    u32 variant, sampler;
  } cases[] = {
      {"plain", false, false, 6, QdBaseMipSampler},
      {"alternate", true, false, 15, QdBaseSampler},
      {"normal", false, true, 16, QdBaseMipSampler},
  };
  // Sizes of levels 1 to 8 of a 256 x 64 texture. Each side is halved and held at 1, so the height
  // stops at level 6 while the width goes on from 4 to 1.
  static constexpr u32 kSizes[8][2] = {{128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetContext();
    // Nine levels take 256 down to 1, since 256 is 2 to the eighth. The test owns a reference and
    // drops it at the end of each pass.
    auto* texture =
        new cTrans::Texture(256, 64, 9, gpu::kFormatR8G8B8A8Unorm, cTrans::Element::kFlagRenderTarget, 0, 0);
    mpRender->generateMipmaps(&mCtx, texture, 2.5f, c.alternate, c.normal);
    EXPECT_EQ(mCtx.mTechnique, tQdScreenCopy);
    EXPECT_EQ(variant(), c.variant);
    // The alternate variant reads its source through the base sampler, the other two through the
    // mip sampler.
    EXPECT_EQ(mCtx.getParam(c.sampler).asPointer(), texture->mpSRView[0]);
    if (c.normal) {
      EXPECT_EQ(param(gQdNormalMipMapScale), 2.5f);
    }
    // Per level: its target, its draw (the 1 x 1 normal level a clear), its copy.
    std::vector<u32> expectedCodes;
    for (u32 i = 0; i < 8; ++i) {
      expectedCodes.push_back(CMD_TARGET);
      expectedCodes.push_back(c.normal && i == 7 ? CMD_CLEAR : CMD_DRAW);
      // The copy comes last for each level because it takes what was just put into the target.
      expectedCodes.push_back(CMD_COPY);
    }
    EXPECT_EQ(codes(), expectedCodes);
    const std::vector<const void*> targets = records(CMD_TARGET), copies = records(CMD_COPY);
    ASSERT_EQ(targets.size(), 8u);
    ASSERT_EQ(copies.size(), 8u);
    for (u32 i = 0; i < 8; ++i) {
      const auto* t = static_cast<const cTransTarget*>(targets[i]);
      EXPECT_EQ(t->mWidth, kSizes[i][0]) << i;
      EXPECT_EQ(t->mHeight, kSizes[i][1]) << i;
      EXPECT_EQ(t->mFlags, 0x80u);
      EXPECT_EQ(t->mViewNum, 0u);
      const auto* copy = static_cast<const cTransCopy*>(copies[i]);
      EXPECT_EQ(copy->mpDest, texture);
      // Level 0 is the source and gets no copy. With a single array slice the subresource index
      // equals the level.
      EXPECT_EQ(copy->mSubresource, i + 1);
      EXPECT_EQ(copy->mSrcRect[2], 256);
      EXPECT_EQ(copy->mSrcRect[3], 64);
      EXPECT_EQ(copy->mDepthWord, 0x07C80440u);
    }
    if (c.normal) {
      const auto* clear = static_cast<const cTransClear*>(records(CMD_CLEAR).at(0));
      EXPECT_EQ(clear->mHasRect, 0u);
      EXPECT_EQ(clear->mColour, 0x80FF80FFu);
      EXPECT_EQ(clear->mDepth, 1.0f);
      // The parameter is the drawn level less one. The normal variant clears level 8, so its last
      // draw is level 7 and leaves 6; the others draw level 8 and leave 7.
      EXPECT_EQ(param(gQdMipMapLevel), 6.0f);  // the last drawn level was 7
    } else {
      EXPECT_EQ(param(gQdMipMapLevel), 7.0f);
    }
    texture->release();
  }
  // One level: the technique is selected and nothing is drawn.
  resetContext();
  auto* single =
      new cTrans::Texture(64, 64, 1, gpu::kFormatR8G8B8A8Unorm, cTrans::Element::kFlagRenderTarget, 0, 0);
  mpRender->generateMipmaps(&mCtx, single, 1.0f, false, false);
  EXPECT_TRUE(codes().empty());
  EXPECT_EQ(mCtx.mTechnique, tQdScreenCopy);
  single->release();
}

}  // namespace
