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

// Release hands a texture the frame in flight still reads to the render
// system's deferred release.
inline void releaseTexture(cTrans::Texture*& t) {
  if (t) t->release();
  t = nullptr;
}

}  // namespace waterdraw
