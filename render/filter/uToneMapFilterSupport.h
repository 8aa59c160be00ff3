// What the tone-map filter's two source files share: the variations of its
// techniques, the glare targets' format and the small recording helpers.
#pragma once

#include <cmath>

#include "render/filter/uFilter.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"

namespace tonemap {

// Variations of "tQdFilterToneMap".
enum : u32 {
  kPassLuminance = 0,
  kPassReduce = 1,
  kPassReduceLog = 2,
  kPassBox = 3,
  kPassMeasureLog = 4,
  kPassMeasure = 5,
  kPassAdapt = 6,
  kPassBright = 7,
  kPassGhostBlur = 21,
  kPassStar = 23,
  kPassGhostMask = 24,
  kPassGhostImages = 25,
};
// Variations of "tQdFilterToneMapSub": the bloom's four- and eight-weight kernels.
constexpr u32 kPassBloom4 = 2, kPassBloom8 = 3;

constexpr u32 kGlareFormat = 28;
constexpr u32 kGlareTargetFlags = cTrans::Element::kFlagRenderTarget | cTrans::Element::kFlagScreenRelative;
// Colour ONE + ONE, alpha ONE max ONE: the star's lines add up in its target.
constexpr u32 kAddBlendWord = 0x02A20222u;
constexpr f32 kLeastLuminance = 1.0e-4f;

inline s32 texExtent(const cTrans::TextureBase* t, int axis) {
  return t ? s32(axis ? t->getHeight() : t->getWidth()) : 1;
}

// A value for a shader parameter: a NaN or an infinity never reaches a context.
inline f32 finiteOr(f32 v, f32 fallback) { return std::isfinite(v) ? v : fallback; }

// The texture on "PointSamplerN" and "LinearSamplerN"; none binds nothing.
inline void bindPair(cTrans* c, u32 slot, cTrans::TextureBase* t) {
  if (!t || slot >= 5) return;
  const u32 point[5] = {PointSampler0, PointSampler1, PointSampler2, PointSampler3, PointSampler4};
  const u32 linear[5] = {LinearSampler0, LinearSampler1, LinearSampler2, LinearSampler3, LinearSampler4};
  c->setTexture(point[slot], t);
  c->setTexture(linear[slot], t);
}

// The filter's full-screen pass: opaque, white, second coordinates the unit square.
inline void screenPass(cTrans* c, const s32 dest[4], const s32 source[4], const s32 size[2],
                       u32 blend = uFilter::kOpaqueBlendWord) {
  uFilter::drawScreenPass(c, dest, source, size, uFilter::kScreenRasterWord, blend, uFilter::kWhite);
}

}  // namespace tonemap
