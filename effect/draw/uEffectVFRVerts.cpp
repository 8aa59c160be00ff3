// The effect units' quad writer shared by the particle quads and the
// interface's depth sprites.
#include "effect/QuadParam.h"
#include "effect/uEffectVFR.h"

#include <cmath>

namespace {

constexpr u32 kVertsStripType = 3;
constexpr u32 kVertsVertexNum = 4;
constexpr f32 kVertsDirScale = 127.5f;
constexpr f32 kVertsDirBias = 128.0f;

// A direction component as a byte: the low byte of trunc(d x 127.5 + 128).
u8 vertsDirByte(f32 d) {
  const f32 v = d * kVertsDirScale + kVertsDirBias;
  return v >= -2147483648.0f && v < 2147483648.0f ? u8(s32(v)) : u8(0);
}

}  // namespace

void uEffectVFR::writeVertsType2(sPrim::Context* batch, const QuadParam& c0, const QuadParam& c1, const QuadParam& c2,
                                 const QuadParam& c3, u8 pattern, u32 word0, u32 word1, u16 vertexWord,
                                 s32 depthKey) {
  if (!batch) return;
  const s32 key = batch->depthKeyOf(depthKey, c0.mPos);
  sPrim::Record* r = batch->recordPrimitive(sPrim::Param{word0, word1}, kVertsStripType, batch->mTextureSetNo,
                                            kVertsVertexNum, kVertsVertexNum, key);
  if (!r) return;
  const QuadParam* corners[kVertsVertexNum] = {&c0, &c1, &c2, &c3};
  sPrim::Vertex* out = r->vertices();
  for (u32 i = 0; i < kVertsVertexNum; ++i) {
    sPrim::Vertex& v = out[i];
    for (int k = 0; k < 3; ++k) v.mPos[k] = corners[i]->mPos[k];
    v.mColour[0] = u8(c0.mColour >> 16);
    v.mColour[1] = u8(c0.mColour >> 8);
    v.mColour[2] = u8(c0.mColour);
    v.mColour[3] = u8(c0.mColour >> 24);
    v.mUV[0] = sPrim::QuadVertex::toFixed12(corners[i]->mU);
    v.mUV[1] = sPrim::QuadVertex::toFixed12(corners[i]->mV);
    v.mUV[2] = s16(vertexWord);
    v.mUV[3] = s16(c0.mValue);
    for (int k = 0; k < 3; ++k) {
      v.mTex1[k] = vertsDirByte(c0.mDirA[k]);
      v.mTex2[k] = vertsDirByte(c0.mDirB[k]);
    }
    v.mTex1[3] = c0.mExtra;
    v.mTex2[3] = pattern;
  }
}

namespace {

constexpr f32 kBandTinySq = 1.1920929e-7f;

void putBandVertex(sPrim::Vertex& v, const ZeVector3& p, u32 colour, u16 value, f32 u, f32 t) {
  v = sPrim::Vertex{};
  v.mPos[0] = p.x, v.mPos[1] = p.y, v.mPos[2] = p.z;
  v.mColour[0] = u8(colour >> 16);
  v.mColour[1] = u8(colour >> 8);
  v.mColour[2] = u8(colour);
  v.mColour[3] = u8(colour >> 24);
  v.mUV[0] = sPrim::QuadVertex::toFixed12(u);
  v.mUV[1] = sPrim::QuadVertex::toFixed12(t);
  v.mUV[3] = s16(value);
}

ZeVector3 bandPoint(const sPrim::QuadVertex& q) { return ZeVector3(q.mPos[0], q.mPos[1], q.mPos[2]); }

}  // namespace

bool uEffectVFR::writeVertsType1(sPrim::Context* batch, const sPrim::QuadVertex* points, u32 n, const ZeVector3& eye,
                                 f32 width, const sPrim::Param& param, s32 depthKey) {
  if (!batch || !points || n < 2) return false;
  const s32 key = batch->depthKeyOf(depthKey, points[0].mPos);
  sPrim::Record* r = batch->recordPrimitive(param, kVertsStripType, batch->mTextureSetNo, 2 * n, 2 * n, key);
  if (!r) return false;
  sPrim::Vertex* out = r->vertices();
  const f32 half = width * 0.5f;
  ZeVector3 side(0, 0, 0);
  for (u32 i = 0; i < n; ++i) {
    const ZeVector3 p = bandPoint(points[i]);
    // Along the band at this point, from its neighbours; across it, square
    // to the line of sight. A degenerate point keeps the last good side.
    const ZeVector3 along = bandPoint(points[i + 1 < n ? i + 1 : i]) - bandPoint(points[i > 0 ? i - 1 : 0]);
    ZeVector3 across = along.cross(eye - p);
    const f32 lengthSq = across.dot(across);
    if (lengthSq >= kBandTinySq) side = across * (half / std::sqrt(lengthSq));
    const f32 u = f32(i) / f32(n - 1);
    putBandVertex(out[2 * i], p + side, points[i].mColour, points[i].mValue, u, 0.0f);
    putBandVertex(out[2 * i + 1], p - side, points[i].mColour, points[i].mValue, u, 1.0f);
  }
  return true;
}

bool uEffectVFR::writeVertsType3(sPrim::Context* batch, const sPrim::QuadVertex* points, u32 n,
                                 const sPrim::Param& param, s32 depthKey) {
  if (!batch || !points || n < 2) return false;
  batch->drawLineStrip(points, n, param, depthKey);
  return true;
}
