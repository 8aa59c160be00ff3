// The tone-map control's measurement of one view written out by hand: the
// same cTrans calls the unit's draw makes, for the filter benchmarks that
// hold our recording against a hand-written one.
#pragma once

#include <algorithm>

#include "render/device/sRender.h"
#include "render/filter/uToneMapControl.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"

namespace filterbench {

// View `v` over the viewport `V` of the context, reading the quarter-size
// copy `quarter`.
inline void recordToneMapControlByHand(cTrans& c, uToneMapControl& u, u32 v, const s32 V[4],
                                       cTrans::TextureBase* quarter, sRender* render) {
  using C = uToneMapControl;
  cTrans::PassState* s = c.getState();
  s->mKey = cTrans::withPhase(s->mKey, C::kMeasurePass, C::kMeasureOrder);
  uFilter::addMarker(&c, false, C::kMarker);
  // Integer quarter and eighth of the viewport: 1280 x 720 gives Q 320 x 180 and D 160 x 90. Q is
  // the source area in the copy, D the area filled in mpLogScene.
  const s32 Q[4] = {V[0] / 4, V[1] / 4, V[2] / 4, V[3] / 4};
  const s32 D[4] = {Q[0] / 2, Q[1] / 2, Q[2] / 2, Q[3] / 2};
  const s32 qs[2] = {s32(quarter->getWidth()), s32(quarter->getHeight())};
  c.setRenderTarget(u.mpLogScene, nullptr, 0, 0, 0, -1, -1);
  uFilter::selectVariation(&c, tQdAvgLogCopy, 0);
  c.setTexture(QdBaseSampler, quarter);
  uFilter::drawScreenPass(&c, D, Q, qs, uFilter::kScreenRasterWord, uFilter::kOpaqueBlendWord, uFilter::kWhite);
  const s32 w = D[2] - D[0], h = D[3] - D[1];
  // The margins cut an equal border on both sides: with w 160 and a centre region of 0.5, mx is
  // (160 - 80) / 2 = 40 and Cr runs from 40 to 120.
  const s32 mx = (w - s32(f32(w) * u.mCenterRegion)) / 2, my = (h - s32(f32(h) * u.mCenterRegion)) / 2;
  const s32 Cr[4] = {D[0] + mx, D[1] + my, D[2] - mx, D[3] - my};
  const s32 ls[2] = {s32(u.mpLogScene->getWidth()), s32(u.mpLogScene->getHeight())};
  const s32 r64[4] = {0, 0, 64, 64}, s64[2] = {64, 64}, r16[4] = {0, 0, 16, 16}, s16[2] = {16, 16};
  const s32 r4[4] = {0, 0, 4, 4}, s4[2] = {4, 4};
  // Two chains down to 4 x 4, first from the whole area, then from the centre. Both pass through
  // the same 64 and 16 targets, so one chain has to reach its own 4 x 4 target before the next
  // overwrites them.
  for (u32 k = 0; k < 2; ++k) {
    const s32* from = k ? Cr : D;
    cTrans::Texture* to4 = k ? u.mpLogScene4C : u.mpLogScene4;
    c.setRenderTarget(u.mpLogScene64, nullptr, 0, 0, 0, -1, -1);
    uFilter::selectVariation(&c, tQdScreenCopy, 0);
    c.setTexture(QdBaseSampler, u.mpLogScene);
    uFilter::drawScreenPass(&c, r64, from, ls, uFilter::kScreenRasterWord, uFilter::kOpaqueBlendWord,
                            uFilter::kWhite);
    c.setRenderTarget(u.mpLogScene16, nullptr, 0, 0, 0, -1, -1);
    uFilter::selectVariation(&c, tQdAvgLogCopy, 1);
    c.setTexture(QdBaseSampler, u.mpLogScene64);
    uFilter::drawScreenPass(&c, r16, r64, s64, uFilter::kScreenRasterWord, uFilter::kOpaqueBlendWord,
                            uFilter::kWhite);
    c.setRenderTarget(to4, nullptr, 0, 0, 0, -1, -1);
    uFilter::selectVariation(&c, tQdAvgLogCopy, 1);
    c.setTexture(QdBaseSampler, u.mpLogScene16);
    uFilter::drawScreenPass(&c, r4, r16, s16, uFilter::kScreenRasterWord, uFilter::kOpaqueBlendWord,
                            uFilter::kWhite);
  }
  // The floor of 0.01 caps the scale at 100 when the view's luminance is near zero; a luminance of
  // 0.5 gives 1 / 2 = 0.5.
  c.setParam(gQdAvgLogScale, cTrans::Param::ofF32(1.0f / std::max(u.mCurLuminance[v] * 4.0f, 0.01f)));
  c.setRenderTarget(u.mpLuminance[0], nullptr, 0, 0, 0, -1, -1);
  uFilter::selectVariation(&c, tQdAvgLogCopy, 2);
  c.setTexture(QdBaseSampler, u.mpLogScene4);
  c.setTexture(QdBasePrevSampler, u.mpLogScene4C);
  c.setParam(gQdTextureBlendFactor, cTrans::Param::ofF32(u.mCenterWeight));
  // A view writes one texel, at x = v, so views do not overwrite each other.
  const s32 texel[4] = {s32(v), 0, s32(v) + 1, 1};
  uFilter::drawScreenPass(&c, texel, r4, s4, uFilter::kScreenRasterWord, uFilter::kOpaqueBlendWord,
                          uFilter::kWhite);
  cTrans::OcclusionQuery* query = u.mpQuery[v];
  c.setRenderTarget(u.mpDummy, nullptr, 0, 0, 0, -1, -1);
  c.setTexture(QdBaseSampler, u.mpLuminance[0]);
  uFilter::selectVariation(&c, tQdAvgLogCopy, 3);
  query->stamp(render->getFrame());
  // The begin and end records enclose the one draw that the query is to count. addRecord may give
  // null, and the record is then left out.
  if (auto* b = c.addRecord<cTransQuery>()) {
    b->mCode = CMD_QUERY;
    b->mEnd = 0;
    b->mpQuery = query;
  }
  // qu is the left edge of texel v in a row of eight, 0.375 for view 3. The last pair grows by
  // 1/65536 a pixel across and 1/256 a pixel down the 256 x 256 area, so its sum differs at each
  // pixel.
  const f32 qu = f32(v) / 8.0f, du = 1.0f / 256.0f;
  const uFilter::ScreenVertex q[4] = {{-1, 1, 0, uFilter::kWhite, qu, 0, 0, 0},
                                      {-1, -1, 0, uFilter::kWhite, qu, 0, 0, 1},
                                      {1, 1, 0, uFilter::kWhite, qu, 0, du, 0},
                                      {1, -1, 0, uFilter::kWhite, qu, 0, du, 1}};
  const s32 dummy[4] = {0, 0, 256, 256};
  uFilter::drawScreenVertices(&c, dummy, q, uFilter::kScreenRasterWord, uFilter::kOpaqueBlendWord);
  if (auto* e = c.addRecord<cTransQuery>()) {
    e->mCode = CMD_QUERY;
    e->mEnd = 1;
    e->mpQuery = query;
  }
  // Puts the view's own rectangle back after the draws into the small targets.
  c.setViewport(V, 0.0f, 1.0f);
  uFilter::addMarker(&c, true, nullptr);
}

}  // namespace filterbench
