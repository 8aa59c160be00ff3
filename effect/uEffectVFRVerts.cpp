// The effect units' quad writer shared by the particle quads and the
// interface's depth sprites.
#include "effect/QuadParam.h"
#include "effect/uEffectVFR.h"

namespace {

// recordPrimitive takes this as the record's primitive type, so it has to agree with the
// four-vertex strip order in which the corners are written.
constexpr u32 kVertsStripType = 3;
constexpr u32 kVertsVertexNum = 4;
constexpr f32 kVertsDirScale = 127.5f;
constexpr f32 kVertsDirBias = 128.0f;

// A direction component as a byte: the low byte of trunc(d x 127.5 + 128).
u8 vertsDirByte(f32 d) {
  // Maps -1..1 onto 0.5..255.5, so -1 gives byte 0, 0 gives 128 and 1 gives 255.
  const f32 v = d * kVertsDirScale + kVertsDirBias;
  // The range test comes first because converting an out-of-range float to s32 is undefined; NaN
  // fails both comparisons and also yields 0. Past 1 the byte wraps: 1.01 gives 256.775, stored as
  // 0.
  return v >= -2147483648.0f && v < 2147483648.0f ? u8(s32(v)) : u8(0);
}

}  // namespace

// Only position and UV are taken per corner. Colour, both directions, mValue and mExtra come from
// c0 for the whole quad, and c0's position also feeds the depth key.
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
    // Moves the top byte of the packed colour to the end: 0x80FF4020 is stored as FF, 40, 20, 80.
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
