// The renderers of the point types: every particle's row of points, built
// as effect vertices in the draw context's scratch slice by the fills, goes
// to one writer of the particle draw: a textured ribbon (types 1, 6 and 13,
// type 13 faded by its view cone), textured quads along the points (3) or
// an untextured band (4).
#include <cstddef>
#include <cstring>

#include "effect/QuadParam.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/resource/rEffectAnimation.h"
#include "effect/set/ParticleBodies.h"
#include "effect/set/RecordField.h"
#include "effect/set/uEffectEdit.h"
#include "render/prim/sPrim.h"
#include "render/trans/cTrans.h"

using effectset::ElementWork;
using effectset::field;
using effectset::Particle;

namespace chaindraw {

// Linear blend of two buffered vectors: t = 0 gives row `from`, t = 1 row `to`, and 0 to 10 at t =
// 0.25 gives 2.5.
ZeVector3 blended(const f32 (&v)[2][3], u32 from, u32 to, f32 t) {
  const f32* a = v[from];
  const f32* b = v[to];
  return ZeVector3(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t);
}

// The fade block of type 13.
constexpr u32 kParamChainFade = 336;
// drawFlags bit: draw only the run of points that moved.
constexpr u32 kDrawMovedSpan = 0x8;

}  // namespace chaindraw

// Converts in place: the result is the same memory as `v`, which no longer holds DrawVertex data
// afterwards. The size assertion keeps element i of both types at the same address.
const QuadParam* uEffectEdit::toWriterVertices(DrawVertex* v, u32 count, bool shared) {
  static_assert(sizeof(QuadParam) == sizeof(DrawVertex));
  auto* out = reinterpret_cast<QuadParam*>(v);
  for (u32 i = 0; i < count; ++i) {
    // The vertex is copied out before its slot is overwritten, since source and target are the
    // same bytes. Without `shared` the two direction fields are not taken from the vertex.
    const DrawVertex in = v[i];
    QuadParam q;
    q.mPos[0] = in.mPos[0], q.mPos[1] = in.mPos[1], q.mPos[2] = in.mPos[2];
    q.mColour = in.mColor;
    q.mU = in.mU, q.mV = in.mV;
    q.mSize = in.mWidth;
    q.mValue = u16(in.mScalar);
    if (shared) {
      std::memcpy(q.mDirA, in.mShared0, sizeof in.mShared0);
      std::memcpy(q.mDirB, in.mShared1, sizeof in.mShared1);
    }
    out[i] = q;
  }
  return out;
}

// Checks and setup that concern the whole element come first and can end the call; after that each
// live particle is filled, converted and written in turn through the same scratch slice.
void uEffectEdit::drawPointRow(cTrans* context, ElementWork* e, u8* scratch, PointRow row, bool blend,
                               bool view) {
  const u8* r = e->mpParam;
  const u32 n = r ? r[effectset::kParamPointNum] : 0;
  // Without a slice that holds the row there is nowhere to build it.
  if (!scratch || n < 2 || u64(n) * sizeof(DrawVertex) > mViewBufferSize) return;
  const u8* fade = view ? r + chaindraw::kParamChainFade : nullptr;
  if (fade && !passesOcclusionGate(fade)) return;
  sPrim* prim = sPrim::get();
  if (!prim) return;
  sPrim::Context* batch = prim->begin(context, e->mDrawGroup, this);
  if (!batch) return;
  const u32 drawFlags = field<u32>(r, kParamDrawFlagsWord);
  const s32 key =
      calcDepthKey(batch, ZeVector3(e->mOrigin[0], e->mOrigin[1], e->mOrigin[2]),
                   field<u16>(r, kParamLightGroup), drawFlags, field<u16>(r, kParamFixedDepthKey));
  // One key, taken from the element's origin, serves all its particles; a negative key means that
  // nothing is drawn.
  if (key < 0) return;
  const u32 groups = e->mpLinks ? e->mpLinks->mTextureGroupNum : 0;
  // The band is never textured.
  if (row != kRowBand && groups == 1) batch->mTextureSetNo = registerTextureGroup(*e, 0);
  const u8 vertexByte = r[kParamVertexByte];
  const u16 vertexParam = u16(field<s16>(r, kParamVertexParam));
  const f32 t = blend ? mTimeInterpolationRate : 0.0f;
  const bool trimmed = row == kRowRibbon && (drawFlags & chaindraw::kDrawMovedSpan);
  const cTrans::PassState* state = context->mpState;
  // The last row of the inverse view matrix is the camera position. Without a pass state the
  // origin is used.
  const ZeVector3 eye = state ? ZeVector3(state->mViewI.m[3].x, state->mViewI.m[3].y, state->mViewI.m[3].z)
                              : ZeVector3(0, 0, 0);
  auto* v = reinterpret_cast<DrawVertex*>(scratch);
  for (Particle* p = e->mpLiveFirst; p; p = p->mpNext) {
    // The buffer's low bit names the current half: mBuffer = 3 gives now = 1 and last = 0.
    const u32 now = p->mBuffer & 1, last = now ^ 1;
    f32 f = 1.0f;
    if (fade) {
      const auto& dir = *p->block<effectset::DirectionBlock>(e->mDirectionOffset);
      const ZeVector3 at = chaindraw::blended(p->mPos, last, now, t);
      f = calcViewFade(fade, eye, at, chaindraw::blended(dir.mDirection, last, now, t));
      // Fully faded particles are skipped before any point is built.
      if (f <= 0.0f) continue;
      if (fade[kFadeOcclusion] && !pushOcclusionRecord(batch, fade, at)) continue;
    }
    u32 count = n;
    if (trimmed) {
      count = blend ? fillTrailPointsLerpTrimmed(e, p, v, n) : fillTrailPointsTrimmed(n, e, p, v);
      // A trimmed row can come out empty. Otherwise its count replaces n in all later steps, which
      // is why the attribute fills ending in N take it.
      if (count == 0) continue;
    } else if (blend) {
      fillTrailPointsLerp(e, p, v, n);
    } else {
      fillTrailPoints(e, p, v, n);
    }
    const rEffectAnimation::Pattern* cell = nullptr;
    switch (row) {
      case kRowRibbon:
        cell = trimmed ? (blend ? fillPointAttrsLerpN(e, p, v, count) : fillPointAttrsN(e, p, v, count))
                       : (blend ? fillPointAttrsLerp(e, p, v) : fillPointAttrs(e, p, v));
        break;
      case kRowQuads:
        cell = blend ? fillQuadPointAttrsLerp(e, p, v) : fillQuadPointAttrs(e, p, v);
        break;
      case kRowBand:
        blend ? fillLinePointAttrsLerp(e, p, v) : fillLinePointAttrs(e, p, v);
        break;
    }
    if (row != kRowBand) {
      // A textured row without a cell has no rectangle or group to draw with. A band does not need
      // one.
      if (!cell) continue;
      if (groups >= 2) {
        if (cell->mTexGroup >= groups) continue;
        batch->mTextureSetNo = registerTextureGroup(*e, cell->mTexGroup);
      }
    }
    // Has to come before toWriterVertices, because it works on the DrawVertex layout.
    if (fade) scaleVertexAlpha(v, count, f);
    // The words were packed when the particle was made, and each body layout has them at its own
    // offset.
    const u32* words = p->block<effectset::DrawWords>(drawWordsAt(row))->mWord;
    // The next particle reuses this memory, so the writers must be done with the points when they
    // return.
    const QuadParam* points = toWriterVertices(v, count, false);
    if (row == kRowRibbon) {
      const s16 rect[4] = {cell->mLeft, cell->mTop, cell->mWidth, cell->mHeight};
      uEffectVFR::writeVertsType1(batch, points, count, vertexByte, rect, words, vertexParam, key);
    } else if (row == kRowQuads) {
      uEffectVFR::writeVertsType3(batch, points, count, vertexByte, words, vertexParam, key);
    } else {
      uEffectVFR::writeVertsType4(key, batch, points, count, words, vertexParam);
    }
  }
}

// The offset counts from the start of the particle, so kBodyAt is added to the place of mWords in
// the body. The row must match the layout that the particle was initialised with.
u16 uEffectEdit::drawWordsAt(PointRow row) {
  switch (row) {
    case kRowRibbon:
      return u16(effectset::kBodyAt + offsetof(effectset::PointChainBody, mWords));
    case kRowQuads:
      return u16(effectset::kBodyAt + offsetof(effectset::PointQuadsBody, mWords));
    default:
      return u16(effectset::kBodyAt + offsetof(effectset::PointBandBody, mWords));
  }
}

// This and the following functions only fix the row kind, the blending and the view fade for
// drawPointRow.
void uEffectEdit::drawChain(cTrans* c, ElementWork* e, u8* s) {
  drawPointRow(c, e, s, kRowRibbon, false, false);
}
void uEffectEdit::drawChainLerp(cTrans* c, ElementWork* e, u8* s) {
  drawPointRow(c, e, s, kRowRibbon, true, false);
}
void uEffectEdit::drawStrip(cTrans* c, ElementWork* e, u8* s) {
  drawPointRow(c, e, s, kRowQuads, false, false);
}
void uEffectEdit::drawStripLerp(cTrans* c, ElementWork* e, u8* s) {
  drawPointRow(c, e, s, kRowQuads, true, false);
}
void uEffectEdit::drawLine(cTrans* c, ElementWork* e, u8* s) {
  drawPointRow(c, e, s, kRowBand, false, false);
}
void uEffectEdit::drawLineLerp(cTrans* c, ElementWork* e, u8* s) {
  drawPointRow(c, e, s, kRowBand, true, false);
}
// The view variants read the direction block, which initPointChain fills for directed chains only.
void uEffectEdit::drawViewChain(cTrans* c, ElementWork* e, u8* s) {
  drawPointRow(c, e, s, kRowRibbon, false, true);
}
void uEffectEdit::drawViewChainLerp(cTrans* c, ElementWork* e, u8* s) {
  drawPointRow(c, e, s, kRowRibbon, true, true);
}
