// The billboard renderers: every particle of a type 0 or 12 element is one
// camera-facing quad of its current pattern cell; type 12 fades with
// distance and outside a view cone around its own direction and can be an
// occlusion-tested glare.
#include "effect/particle/uEffectVFR.h"
#include "effect/resource/rEffectAnimation.h"
#include "effect/set/ParticleBodies.h"
#include "effect/set/RecordField.h"
#include "effect/set/uEffectEdit.h"
#include "render/prim/sPrim.h"
#include "render/trans/cTrans.h"

using effectset::BillboardBody;
using effectset::ElementWork;
using effectset::field;
using effectset::Particle;

namespace {

ZeVector3 billboardVec(const f32* v) { return ZeVector3(v[0], v[1], v[2]); }
// Extrapolates if t leaves 0 to 1, since nothing clamps it; t = 0 returns a.
ZeVector3 billboardLerp(const f32* a, const f32* b, f32 t) {
  return ZeVector3(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t);
}

}  // namespace

// Shared body of the four draw entry points below. blend moves each particle from its previous
// state toward its current one; view adds the distance and cone fade and the occlusion test. Setup
// runs once per element, then the loop writes at most one quad per live particle.
void uEffectEdit::drawBillboards(cTrans* context, ElementWork* e, bool blend, bool view) {
  const u8* r = e->mpParam;
  // Doubles as the switch for the view path: null means no fade, no occlusion work and no read of
  // the direction block.
  const u8* fade = view ? r + kParamGlareFade : nullptr;
  if (fade && !passesOcclusionGate(fade)) return;
  // A missing link block or a primary resource of another type both end as null here, so the
  // return below also protects the later mpLinks reads.
  const auto* animation = e->mpLinks ? dynamic_cast<const rEffectAnimation*>(e->mpLinks->mpPrimary) : nullptr;
  sPrim* prim = sPrim::get();
  if (!animation || !prim) return;
  sPrim::Context* batch = prim->begin(context, e->mDrawGroup, this);
  if (!batch) return;
  const u32 drawFlags = field<u32>(r, kParamDrawFlagsWord);
  // Computed once from the element's origin, so all its quads share one depth key whatever their
  // own positions.
  const s32 key = calcDepthKey(batch, billboardVec(e->mOrigin), field<u16>(r, kParamLightGroup), drawFlags,
                               field<u16>(r, kParamFixedDepthKey));
  // The writers draw nothing for a negative key.
  if (key < 0) return;
  const u32 groups = e->mpLinks->mTextureGroupNum;
  // A single group is registered once for the whole element; with two or more, the loop picks the
  // group per cell.
  if (groups == 1) batch->mTextureSetNo = registerTextureGroup(*e, 0);
  const u8 vertexByte = r[kParamVertexByte];
  const s16 vertexParam = field<s16>(r, kParamVertexParam);
  // At 0 every blend below yields the previous copy, so the plain path needs no separate code.
  const f32 t = blend ? mTimeInterpolationRate : 0.0f;
  const cTrans::PassState* state = context->mpState;
  // Row 3 of the inverse view matrix is the camera's world position.
  const ZeVector3 eye = state ? ZeVector3(state->mViewI.m[3].x, state->mViewI.m[3].y, state->mViewI.m[3].z)
                              : ZeVector3(0, 0, 0);
  for (Particle* p = e->mpLiveFirst; p; p = p->mpNext) {
    if (p->mpNext) __builtin_prefetch(p->mpNext);
    const auto& b = *p->block<BillboardBody>(effectset::kBodyAt);
    // The low bit of mBuffer selects the current copy: 5 gives now = 1 and last = 0.
    const u32 now = p->mBuffer & 1, last = now ^ 1;
    // The plain state is copy (b XOR 1); the blend goes from it toward copy b.
    const ZeVector3 position = billboardLerp(p->mPos[last], p->mPos[now], t);
    f32 d[4];
    for (u32 k = 0; k < 4; ++k) d[k] = b.mDraw[last][k] + (b.mDraw[now][k] - b.mDraw[last][k]) * t;
    u32 colour = b.mColor[last];
    if (blend) uEffectVFR::lerpColor(&colour, b.mColor[last], b.mColor[now], t);
    if (fade) {
      const auto& dir = *p->block<effectset::DirectionBlock>(e->mDirectionOffset);
      const f32 f = calcViewFade(fade, eye, position, billboardLerp(dir.mDirection[last], dir.mDirection[now], t));
      // Fully faded particles leave before the occlusion step, so they push no record.
      if (f <= 0.0f) continue;
      if (fade[kFadeOcclusion] && !pushOcclusionRecord(batch, fade, position)) continue;
      colour = scaleAlpha(colour, f);
    }
    // The current cell, never blended.
    const rEffectAnimation::Pattern* cell = getPatternCell(animation, b.mPattern);
    if (!cell) continue;
    if (groups >= 2) {
      // Guards the group lookup: with 3 groups, only 0 to 2 pass.
      if (cell->mTexGroup >= groups) continue;
      batch->mTextureSetNo = registerTextureGroup(*e, cell->mTexGroup);
    }
    const s16 rect[4] = {cell->mLeft, cell->mTop, cell->mWidth, cell->mHeight};
    // Fixed point with 8 fraction bits, truncated toward zero: 1.5 becomes 384.
    const s32 value256 = s32(d[BillboardBody::kValue] * 256.0f);
    const s32 angle = s32(d[BillboardBody::kAngle]);
    if (drawFlags & kDrawCellOrigin) {
      const s32 origin[2] = {-s32(cell->mOriginX), -s32(cell->mOriginY)};
      uEffectVFR::writeVertsType0Alt(batch, position, origin, vertexByte, rect, colour, value256,
                                     d[BillboardBody::kSize], d[BillboardBody::kAlpha], b.mWords.mWord, angle,
                                     vertexParam, key);
    } else {
      uEffectVFR::writeVertsType0(batch, rect, position, vertexByte, colour, value256, d[BillboardBody::kSize],
                                  d[BillboardBody::kAlpha], b.mWords.mWord, angle, vertexParam, key);
    }
  }
}

// The plain variants ignore the interpolation rate.
void uEffectEdit::drawBillboard(cTrans* context, ElementWork* e) { drawBillboards(context, e, false, false); }
void uEffectEdit::drawBillboardLerp(cTrans* context, ElementWork* e) { drawBillboards(context, e, true, false); }
void uEffectEdit::drawViewBillboard(cTrans* context, ElementWork* e) { drawBillboards(context, e, false, true); }
void uEffectEdit::drawViewBillboardLerp(cTrans* context, ElementWork* e) { drawBillboards(context, e, true, true); }
