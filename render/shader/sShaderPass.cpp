// The shader system's part of every pass start (the per-pass parameters) and
// the occlusion samples that primitives fading by visibility record.
#include <cstring>

#include "render/device/sRender.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTrans.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"

namespace {

alignas(16) constexpr f32 kFogPlaneOnes[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr u32 kOcclusionGroup = 6;
constexpr u32 kOcclusionBlendWord = 0x01220122;
constexpr u32 kOcclusionDepthWord = 0x07C842A0;
constexpr u32 kOcclusionVertexDecl = 3;

// One point in the screen vertex layout: position, colour word, texture
// coordinate.
struct OcclusionVertex {
  f32 mX, mY, mZ;
  u32 mColour;
  f32 mU, mV;
};
static_assert(sizeof(OcclusionVertex) == 24);

}  // namespace

void sShader::setupPass(cTrans* ctx) {
  if (!ctx || !ctx->mpParam) return;
  ctx->setVectorIfChanged(gQdTestParam, &mTestParam.x);
  ctx->setTexture(QdSamplerEnvironmentMap, mpSysTexture[3]);
  const sRender* render = sRender::get();
  const u32 parity = render ? render->getBufferIndex() & 1 : 0;
  // Written whether or not they changed: each write marks the record stale.
  ctx->setParam(gQdDFAAFactor, cTrans::Param::ofF32(parity ? 1.0f : -1.0f));
  mOcclusionCount.store(0, std::memory_order_relaxed);
  ctx->setParam(gQdFogPlane, cTrans::Param::ofPointer(kFogPlaneOnes));
  ctx->mSelect |= cTrans::kShaderStale;
}

// Sample n of a pass draws one point into column n - 1 of the occlusion
// target (group 6 of the frame layout makes it the render target). The
// target has 256 columns: later samples are counted and not drawn.
bool sShader::recordOcclusionSample(cTrans* ctx, const ZeVector4& sample) {
  if (!ctx || !ctx->mpState || !ctx->mpParam) return false;
  const u32 n = mOcclusionCount.fetch_add(1, std::memory_order_relaxed) + 1;
  if (n > kOcclusionColumns) {
    mOcclusionDropped.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  cTrans::PassState& s = *ctx->mpState;
  const u32 savedKey = s.mKey, savedBlend = s.mBlendWord, savedDepth = s.mDepthWord;
  const cTrans::ViewportRecord* savedViewport = s.mpViewportRecord;
  cTrans::VertexDecl* savedDecl = s.mStream.mpVertexDecl;
  const u32 savedTechnique = ctx->mTechnique;
  const u32 savedSelection = ctx->mSelect & (cTrans::kSelectPassMask | cTrans::kSelectVariationMask);
  const cTrans::Param savedOfs = ctx->getParam(gQdScreenOfs), savedScale = ctx->getParam(gQdScreenScale);

  s.mKey = cTrans::withPhase(s.mKey, kOcclusionGroup, 0);
  ctx->mTechnique = tQdOcclusion;
  ctx->mSelect =
      (ctx->mSelect & ~(cTrans::kSelectPassMask | cTrans::kSelectVariationMask)) | cTrans::kShaderStale;
  s.mBlendWord = kOcclusionBlendWord;
  s.mDepthWord = kOcclusionDepthWord;
  sRender* render = sRender::get();
  ctx->setTexture(QdDepthSampler,
                  render ? static_cast<cTrans::TextureBase*>(render->mpScreenZTexture) : nullptr);
  ctx->setVectorIfChanged(gQdOcclusion, &sample.x);
  s.mStream.mpVertexDecl = mpSysVertexDecl[kOcclusionVertexDecl];
  ctx->mSelect |= cTrans::kStreamStale | cTrans::kDynamicStreamStale;
  const s32 column[4] = {s32(n - 1), 0, s32(n), 1};
  ctx->setViewport(column, 0.0f, 1.0f);
  ctx->setParam(gQdScreenOfs, savedOfs);
  ctx->setParam(gQdScreenScale, savedScale);
  const f32 uv[4] = {f32(n - 1) / 255.0f, 0.0f, 0.0f, 0.0f};
  ctx->setVectorIfChanged(gQdOcclusionUV, uv);

  bool recorded = false;
  if (u8* at = ctx->reserveVertices(sizeof(OcclusionVertex))) {
    const OcclusionVertex v = {0.0f, 0.0f, 0.0f, 0x00FF0000u, 0.0f, 0.0f};
    std::memcpy(at, &v, sizeof(v));
    auto* draw = static_cast<cTransDraw*>(ctx->recordDynamicDraw(
        CMD_DRAW, sizeof(cTransDraw), sizeof(OcclusionVertex), u32(at - ctx->mpVertexBase)));
    if (draw) {
      draw->mTopologyCount = cTransTopologyCount(gpu::kTopologyPointList, 1);
      draw->mStartVertex = 0;
      recorded = true;
    }
  }

  // The pass goes on as it was: its key group, technique, state words,
  // declaration and viewport record, and the screen parameters.
  s.mKey = savedKey;
  ctx->mTechnique = savedTechnique;
  ctx->mSelect = (ctx->mSelect & ~(cTrans::kSelectPassMask | cTrans::kSelectVariationMask)) | savedSelection |
                 cTrans::kShaderStale | cTrans::kStreamStale | cTrans::kDynamicStreamStale;
  s.mBlendWord = savedBlend;
  s.mDepthWord = savedDepth;
  s.mStream.mpVertexDecl = savedDecl;
  s.mpViewportRecord = savedViewport;
  ctx->setParam(gQdScreenOfs, savedOfs);
  ctx->setParam(gQdScreenScale, savedScale);
  return recorded;
}
