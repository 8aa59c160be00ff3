// Screen quads: the draws the renderer records itself into a draw context:
// the copy of the finished frame into the back buffer, the packing of a frame
// into the cache frame and its redisplay, a textured quad over a rectangle,
// and the lower mipmap levels of a render target. Nothing here touches the
// device; the translation plays the records one frame later.
#include <algorithm>
#include <cstring>

#include "render/device/sRender.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"

namespace {

// The shader system's declaration of the 24-byte screen vertex.
constexpr u32 kQuadVertexDecl = 3;
constexpr u32 kScreenCopyDepthWord = 0x07C842A0;  // no depth test or write, colour writes on
constexpr u32 kMipLevelDepthWord = 0x07C80440;
constexpr u32 kPresentBorderColour = 0xFF000000;
constexpr u32 kMipFlatNormalColour = 0x80FF80FF;  // the normal (0, 0, 1) packed
constexpr u32 kMipLevelTargetFlags = 0x80;        // the translator's own target, no depth
// Variants of the back-buffer copy: an exact-size copy, a scaling one, the
// scaling one without filtering of the float formats, and +1 for gamma in the
// shader.
constexpr u32 kBackBufferCopyScaled = 2;
constexpr u32 kBackBufferCopyScaledPoint = 4;
constexpr u32 kYUY2StoreVariant = 0;
constexpr u32 kYUY2CacheVariant = 1;
constexpr u32 kMipCopyNormalVariant = 16;
constexpr u32 kMipCopyAlternateVariant = 15;
constexpr u32 kMipCopyVariant = 6;

struct ScreenQuadVertex {
  f32 mX, mY, mZ;
  u32 mColour;
  f32 mU, mV;
};
static_assert(sizeof(ScreenQuadVertex) == 24);

// Technique, variant, state words and the screen-quad declaration.
void selectScreenQuad(cTrans* c, u32 technique, u32 variant, u32 blendWord, u32 depthWord) {
  c->mTechnique = technique;
  c->mSelect = (c->mSelect & ~(cTrans::kSelectPassMask | cTrans::kSelectVariationMask)) |
               ((variant << cTrans::kSelectVariationShift) & cTrans::kSelectVariationMask) |
               cTrans::kShaderStale;
  cTrans::PassState& s = *c->getState();
  s.mBlendWord = blendWord;
  s.mDepthWord = depthWord;
  const sShader* shader = sShader::get();
  s.mStream.mpVertexDecl = shader ? shader->getSysVertexDecl(kQuadVertexDecl) : nullptr;
  c->mSelect |= cTrans::kStreamStale | cTrans::kDynamicStreamStale;
}

// A four-vertex strip from the context's share of the dynamic vertex buffer.
void recordScreenQuad(cTrans* c, const ScreenQuadVertex (&v)[4]) {
  u8* at = c->reserveVertices(sizeof(v));
  if (!at) return;
  std::memcpy(at, v, sizeof(v));
  c->mSelect |= cTrans::kDynamicStreamStale;  // stream 0 starts at this quad
  auto* draw = static_cast<cTransDraw*>(c->recordDynamicDraw(
      CMD_DRAW, sizeof(cTransDraw), sizeof(ScreenQuadVertex), u32(at - c->mpVertexBase)));
  if (!draw) return;
  draw->mTopologyCount = cTransTopologyCount(gpu::kTopologyTriangleStrip, 4);
  draw->mStartVertex = 0;
}

void setScreenQuadScreen(cTrans* c, u32 width, u32 height) {
  const f32 w = f32(width ? width : 1), h = f32(height ? height : 1);
  const f32 screen[4] = {w, h, 1.0f / w, 1.0f / h};
  c->setVectorIfChanged(gQdScreen, screen);
}

// Clip space covered, texture coordinates from (u0, v0) to (u1, v1).
void recordClipSpaceQuad(cTrans* c, u32 colour, f32 u0, f32 v0, f32 u1, f32 v1) {
  const ScreenQuadVertex v[4] = {{-1, 1, 0, colour, u0, v0},
                                 {1, 1, 0, colour, u1, v0},
                                 {-1, -1, 0, colour, u0, v1},
                                 {1, -1, 0, colour, u1, v1}};
  recordScreenQuad(c, v);
}

}  // namespace

void sRender::drawPresentQuad(cTrans* c) {
  if (!c || !c->getState()) return;
  const Rect& r = mPresentRect;
  const s32 rect[4] = {r.mLeft, r.mTop, r.mRight, r.mBottom};
  const s32 backBuffer[2] = {mBackBufferSize.mWidth, mBackBufferSize.mHeight};
  c->fillOutsideRect(rect, backBuffer, kPresentBorderColour);
  c->setViewport(rect, 0.0f, 1.0f);
  if (auto* scissor = c->addRecord<cTransScissor>()) {
    scissor->mCode = CMD_SCISSOR;
    std::memcpy(scissor->mRect, rect, sizeof(rect));
  }
  const bool exact = r.mRight - r.mLeft == mScreenSize.mWidth && r.mBottom - r.mTop == mScreenSize.mHeight;
  u32 variant = exact                                     ? 0
                : (mHdrMode == 3 && !mCaps.mHDRFiltering) ? kBackBufferCopyScaledPoint
                                                          : kBackBufferCopyScaled;
  if (mpScreenTexture) setScreenQuadScreen(c, mpScreenTexture->getWidth(), mpScreenTexture->getHeight());
  // Full screen on gamma-correct hardware the output's ramp does the work.
  if (!((mFullScreen && mCaps.mGammaCorrent) || mGamma == 1.0f)) {
    c->setParam(gQdGammaFactor, cTrans::Param::ofF32(1.0f / mGamma));
    ++variant;
  }
  // An exact-size copy without gamma is the screen texture's texels as they
  // are: a copy of the texture does it without a full-screen draw (on a
  // software rasteriser a copy is a block move, the draw a shaded pass).
  if (variant == 0 && presentCopies()) {
    if (cTransBackBuffer* bb = recordBackBuffer(c)) {
      bb->mpCopySource = mpScreenTexture;
      bb->mCopyX = r.mLeft;
      bb->mCopyY = r.mTop;
    }
    return;
  }
  selectScreenQuad(c, tQdBackBufferCopy, variant, cTrans::kDefaultBlendWord, kScreenCopyDepthWord);
  c->setTexture(QdBaseSampler, mpScreenTexture);
  c->setTexture(QdBaseMipSampler, mpScreenTexture);
  recordClipSpaceQuad(c, 0, 0.0f, 0.0f, 1.0f, 1.0f);
}

cTransBackBuffer* sRender::recordBackBuffer(cTrans* c) {
  auto* bb = c->addRecord<cTransBackBuffer>();
  if (!bb) return nullptr;
  bb->mCode = CMD_BACK_BUFFER;
  bb->mWidth = u32(std::max(mBackBufferSize.mWidth, 0));
  bb->mHeight = u32(std::max(mBackBufferSize.mHeight, 0));
  bb->mpView = mpBackBufferSurface;
  return bb;
}

bool sRender::presentCopies() const {
  if (!mpScreenTexture || !mpBackBufferSurface || s32(mpScreenTexture->getWidth()) != mScreenSize.mWidth ||
      s32(mpScreenTexture->getHeight()) != mScreenSize.mHeight)
    return false;
  const gpu::Resource* back = mpBackBufferSurface->getResource();
  if (!back || back->getDimension() != gpu::Dimension::kTexture2D) return false;
  const gpu::TextureDesc& to = static_cast<const gpu::Texture*>(back)->getDesc();
  // Both copies of a doubled screen texture are made alike.
  const gpu::Texture* screen = mpScreenTexture->mpTexture[0];
  if (!screen) return false;
  const gpu::TextureDesc& from = screen->getDesc();
  return from.mFormat == to.mFormat && from.mFormat == mpBackBufferSurface->getDesc().mFormat &&
         from.mSampleCount == 1 && to.mSampleCount == 1 && from.mArraySize == 1;
}

void sRender::storeFrame(cTrans* c) {
  if (!c || !c->getState() || !mpCacheFrameTexture) return;
  const s32 w = mScreenSize.mWidth, h = mScreenSize.mHeight;
  c->setRenderTarget(mpCacheFrameTexture, nullptr, 0, 0, 0, -1, -1);
  const s32 rect[4] = {0, 0, w / 2, h};
  c->setViewport(rect, 0.0f, 1.0f);
  selectScreenQuad(c, tQdYUY2Copy, kYUY2StoreVariant, cTrans::kDefaultBlendWord, kScreenCopyDepthWord);
  c->setTexture(QdBaseSampler, mpScreenTexture);
  // Half a texel in: each packed texel takes the centres of its two pixels.
  const f32 du = 0.5f / f32(std::max(w, 1)), dv = 0.5f / f32(std::max(h, 1));
  recordClipSpaceQuad(c, 0, du, dv, 1.0f + du, 1.0f + dv);
}

void sRender::drawCacheFrame(cTrans* c, u32 colour, u32 blendWord) {
  if (!c || !c->getState()) return;
  const s32 w = mScreenSize.mWidth, h = mScreenSize.mHeight;
  const s32 rect[4] = {0, 0, w, h};
  c->setViewport(rect, 0.0f, 1.0f);
  selectScreenQuad(c, tQdYUY2Copy, kYUY2CacheVariant, blendWord, kScreenCopyDepthWord);
  setScreenQuadScreen(c, u32(std::max(w, 0)), u32(std::max(h, 0)));
  c->setTexture(QdBaseSampler, mpCacheFrameTexture);
  // The vertex colour word is read in the other byte order.
  const u32 swapped = (colour & 0xFF00FF00u) | ((colour >> 16) & 0xFFu) | ((colour & 0xFFu) << 16);
  recordClipSpaceQuad(c, swapped, 0.0f, 0.0f, 1.0f, 1.0f);
}

void sRender::drawScreenQuad(const s32 dest[4], const s32 src[4], cTrans* c, const s32 sourceSize[2],
                             u32 colour, u32 depthWord, u32 blendWord) {
  if (!c || !c->getState()) return;
  c->setViewport(dest, 0.0f, 1.0f);
  cTrans::PassState& s = *c->getState();
  s.mBlendWord = blendWord;
  s.mDepthWord = depthWord;
  const sShader* shader = sShader::get();
  s.mStream.mpVertexDecl = shader ? shader->getSysVertexDecl(kQuadVertexDecl) : nullptr;
  c->mSelect |= cTrans::kStreamStale | cTrans::kDynamicStreamStale;
  const f32 w = f32(sourceSize[0] ? sourceSize[0] : 1), h = f32(sourceSize[1] ? sourceSize[1] : 1);
  const f32 l = f32(src[0]) / w, t = f32(src[1]) / h, r = f32(src[2]) / w, b = f32(src[3]) / h;
  const ScreenQuadVertex v[4] = {
      {-1, 1, 0, colour, l, t}, {-1, -1, 0, colour, l, b}, {1, 1, 0, colour, r, t}, {1, -1, 0, colour, r, b}};
  recordScreenQuad(c, v);
}

void sRender::setFullScreenPass(cTrans* c, u32 colour, u32 mode) {
  if (!c || !c->getState()) return;
  const bool hasBack = mBackBufferSize.mWidth > 0 && mBackBufferSize.mHeight > 0;
  const Size size = hasBack ? mBackBufferSize : mScreenSize;
  const s32 rect[4] = {0, 0, size.mWidth, size.mHeight};
  c->setViewport(rect, 0.0f, 1.0f);
  setScreenQuadScreen(c, u32(std::max(size.mWidth, 0)), u32(std::max(size.mHeight, 0)));
  cTrans::PassState& s = *c->getState();
  // Kept as the pass's own rectangle too, so a nested pass ending returns
  // to the full screen.
  std::memcpy(s.mViewportRect, rect, sizeof(rect));
  s.mPassColour = colour;
  s.mBlendWord = mode;
}

void sRender::generateMipmaps(cTrans* c, cTrans::Texture* texture, f32 scale, bool alternateFlag,
                              bool normalFlag) {
  if (!c || !c->getState() || !texture) return;
  cTrans::TextureBase* base = texture;
  if (normalFlag) {
    selectScreenQuad(c, tQdScreenCopy, kMipCopyNormalVariant, cTrans::kDefaultBlendWord, kMipLevelDepthWord);
    c->setTexture(QdBaseMipSampler, base);
    c->setParam(gQdNormalMipMapScale, cTrans::Param::ofF32(scale));
  } else if (alternateFlag) {
    selectScreenQuad(c, tQdScreenCopy, kMipCopyAlternateVariant, cTrans::kDefaultBlendWord,
                     kMipLevelDepthWord);
    c->setTexture(QdBaseSampler, base);
  } else {
    selectScreenQuad(c, tQdScreenCopy, kMipCopyVariant, cTrans::kDefaultBlendWord, kMipLevelDepthWord);
    c->setTexture(QdBaseMipSampler, base);
  }
  const u32 width = base->getWidth(), height = base->getHeight(), levels = base->getLevelCount();
  for (u32 i = 1; i < levels; ++i) {
    const s32 w = s32(std::max(1u, width >> i)), h = s32(std::max(1u, height >> i));
    c->setRenderTarget(base, nullptr, kMipLevelTargetFlags, i, 0, -1, -1);
    const s32 rect[4] = {0, 0, w, h};
    c->setViewProjection(ZeMatrix::identity(), ZeMatrix::identity(), rect);
    if (normalFlag && w == 1 && h == 1) {
      if (auto* clear = c->addRecord<cTransClear>()) {
        clear->mCode = CMD_CLEAR;
        clear->mHasRect = 0;
        clear->mFlags = cTransClear::kColour;
        clear->mColour = kMipFlatNormalColour;
        clear->mDepth = 1.0f;
        clear->mStencil = 0;
      }
    } else {
      c->setParam(gQdMipMapLevel, cTrans::Param::ofF32(f32(i - 1)));
      const s32 size[2] = {w, h};
      drawScreenQuad(rect, rect, c, size, 0, kMipLevelDepthWord);
    }
    texture->stamp(getFrame());
    c->copyTexture(texture, 0, nullptr, nullptr, i);
  }
}
