// Recording steps the water units share: float4 values written only on
// change, the sort key's render pass and order, the technique's pass and
// variation, a division that never leaves an infinity in a context, the eye
// of a view matrix and the release of a target.
#pragma once

#include "core/math/ZeMatrix.h"
#include "render/trans/cTrans.h"
#include "render/trans/cTransTexture.h"

namespace waterdraw {

inline f32 ratio(f32 a, f32 b) { return b != 0.0f ? a / b : 0.0f; }

inline void setVector(cTrans* c, u32 id, f32 x, f32 y, f32 z, f32 w) {
  const f32 v[4] = {x, y, z, w};
  c->setVectorIfChanged(id, v);
}

inline void setScalar(cTrans* c, u32 id, f32 v) { c->setParam(id, cTrans::Param::ofF32(v)); }

inline void setPhase(cTrans* c, u32 phase, u32 order) {
  c->getState()->mKey = cTrans::withPhase(c->getState()->mKey, phase, order);
}

inline void selectPass(cTrans* c, u32 technique, u32 pass, u32 variation = 0) {
  c->mTechnique = technique;
  c->mSelect = (c->mSelect & ~(cTrans::kSelectPassMask | cTrans::kSelectVariationMask)) | (pass & 0xFF) |
               ((variation << cTrans::kSelectVariationShift) & cTrans::kSelectVariationMask) | cTrans::kShaderStale;
}

inline ZeVector3 row3(const ZeMatrix& m, int i) { return {m.m[i].x, m.m[i].y, m.m[i].z}; }

// The viewport camera's eye from its view matrix: rows 0-2 hold the axes
// column-wise, row 3 the translation.
inline ZeVector3 eyeOf(const ZeMatrix& v) {
  const ZeVector3 t = row3(v, 3);
  return {-row3(v, 0).dot(t), -row3(v, 1).dot(t), -row3(v, 2).dot(t)};
}

// (red, green, blue) / 255 of a colour word and 1/255 in place of its alpha.
inline ZeVector4 colourOf(u32 c) {
  return {f32((c >> 16) & 0xFF) / 255.0f, f32((c >> 8) & 0xFF) / 255.0f, f32(c & 0xFF) / 255.0f, 0.003921569f};
}
// (red, green, blue, alpha) / 255 of a colour word.
inline ZeVector4 colourRGBA(u32 c) {
  return {f32((c >> 16) & 0xFF) / 255.0f, f32((c >> 8) & 0xFF) / 255.0f, f32(c & 0xFF) / 255.0f,
          f32(c >> 24) / 255.0f};
}

// The unit square's grid of (dx + 1)(dz + 1) vertices of 56 bytes, row by
// row (POSITION (x, 0, z), TEXCOORD0 (x, z), then the tangent (1, 0, 0),
// binormal (0, 0, 1) and normal (0, 1, 0)), and its rows as one strip: the
// pairs of each row and a degenerate pair between two rows. Answers the
// indices written, 2 dz (dx + 1) + 2 (dz - 1).
constexpr u32 kSquareGridFloats = 14;
inline u32 fillSquareGrid(f32* v, u16* ix, u32 dx, u32 dz) {
  const u32 n = dx + 1;
  if (v)
    for (u32 i = 0; i <= dz; ++i)
      for (u32 j = 0; j <= dx; ++j) {
        const f32 x = f32(j) / f32(dx), z = f32(i) / f32(dz);
        const f32 vertex[kSquareGridFloats] = {x, 0, z, x, z, 1, 0, 0, 0, 0, 1, 0, 1, 0};
        for (u32 k = 0; k < kSquareGridFloats; ++k) v[(i * n + j) * kSquareGridFloats + k] = vertex[k];
      }
  u32 k = 0;
  if (ix)
    for (u32 i = 0; i < dz; ++i) {
      for (u32 j = 0; j <= dx; ++j) {
        ix[k++] = u16(n * i + j);
        ix[k++] = u16(n * (i + 1) + j);
      }
      if (i + 1 < dz) {
        ix[k++] = u16(n * (i + 1) + n - 1);
        ix[k++] = u16(n * (i + 1));
      }
    }
  return k;
}

// Binds a declaration and one indexed vertex stream of `stride`-byte
// vertices, each element stamped as used this frame.
inline void bindStream(cTrans* c, cTrans::VertexDecl* decl, cTrans::VertexBuffer* vb, cTrans::IndexBuffer* ib,
                       u32 stride, u32 vertexNum, u32 frame) {
  cTrans::PassState& s = *c->getState();
  if (decl) decl->stamp(frame);
  s.mStream.mpVertexDecl = decl;
  if (ib) ib->stamp(frame);
  s.mStream.mpIndexBuffer = ib ? ib->mpIndexBuffer : nullptr;
  cTrans::StreamRecord::Stream& s0 = s.mStream.mStream[0];
  if (vb) vb->stamp(frame);
  s0.mpBuffer = vb ? vb->mpVertexBuffer : nullptr;
  s0.mOffset = 0;
  s0.mStride = stride;
  s0.mReserved = vertexNum;
  c->mSelect |= cTrans::kStreamStale;
}

// Release hands a texture the frame in flight still reads to the render
// system's deferred release.
inline void releaseTexture(cTrans::Texture*& t) {
  if (t) t->release();
  t = nullptr;
}

}  // namespace waterdraw
