// The billboard writers: a camera-facing quad of one texture cell, turned
// by its angle in the view plane, recorded as a world quad of the batch's
// texture set.
#include <algorithm>
#include <cmath>

#include "core/math/ZeMath.h"
#include "effect/QuadParam.h"
#include "effect/uEffectVFR.h"
#include "render/resource/rTexture.h"

namespace {

// World units per texel of a billboard of size 1: a 64-texel cell is as
// wide as its size.
constexpr f32 kSpriteUnitsPerTexel = 1.0f / 64.0f;
constexpr f32 kSpriteAngleUnit = 6.2831853f / 4096.0f;

// The corners (-, +), (+, +), (-, -), (+, -) of the cell spanning
// [x0, x1] x [y0, y1] texels around the position (y up).
void writeSprite(sPrim::Context* batch, const s16 rect[4], const ZeVector3& position, f32 x0, f32 x1, f32 y0, f32 y1,
                 u8 extra, u32 colour, s32 value256, f32 size, f32 alpha, const u32 words[2], s32 angle, s16 layer,
                 s32 key) {
  if (!batch || key < 0 || !batch->mpTrans || !batch->mpTrans->mpState) return;
  const ZeMatrix& viewI = batch->mpTrans->mpState->mViewI;
  const ZeVector3 right(viewI.m[0].x, viewI.m[0].y, viewI.m[0].z), up(viewI.m[1].x, viewI.m[1].y, viewI.m[1].z);
  const f32 a = f32(angle) * kSpriteAngleUnit, c = std::cos(a), s = std::sin(a);
  const f32 scale = size * kSpriteUnitsPerTexel;
  // The fourth value scales the colour's alpha (16 steps to one byte).
  const f32 fourth = std::clamp(alpha * 16.0f, 0.0f, 255.0f);
  const u32 alphaByte = u32(f32(colour >> 24) * fourth / 255.0f);
  const u32 drawn = (colour & 0x00FFFFFFu) | (std::min(alphaByte, 255u) << 24);
  const sPrim* prim = sPrim::get();
  const rTexture* texture = prim ? prim->getTextureSet(batch->mTextureSetNo).mpBase : nullptr;
  const f32 iu = texture && texture->mInvWidth > 0 ? texture->mInvWidth : 0.0f;
  const f32 iv = texture && texture->mInvHeight > 0 ? texture->mInvHeight : 0.0f;
  const f32 xs[4] = {x0, x1, x0, x1}, ys[4] = {y1, y1, y0, y0};
  const f32 us[4] = {f32(rect[0]), f32(rect[0] + rect[2]), f32(rect[0]), f32(rect[0] + rect[2])};
  const f32 vs[4] = {f32(rect[1]), f32(rect[1]), f32(rect[1] + rect[3]), f32(rect[1] + rect[3])};
  QuadParam q[4];
  const ZeVector3 zero(0, 0, 0);
  for (u32 i = 0; i < 4; ++i) {
    const f32 x = (xs[i] * c - ys[i] * s) * scale, y = (xs[i] * s + ys[i] * c) * scale;
    const f32 uv[2] = {us[i] * iu, vs[i] * iv};
    q[i].set(position + right * x + up * y, drawn, uv, size, u16(value256), zero, zero);
    q[i].mExtra = extra;
  }
  uEffectVFR::writeVertsType2(batch, q[0], q[1], q[2], q[3], 0, words[0], words[1],
                              u16(layer), key);
}

}  // namespace

void uEffectVFR::writeVertsType0(sPrim::Context* batch, const s16 rect[4], const ZeVector3& position, u8 extra,
                                 u32 colour, s32 value256, f32 size, f32 alpha, const u32 words[2], s32 angle,
                                 s16 layer, s32 key) {
  const f32 hw = f32(rect[2]) * 0.5f, hh = f32(rect[3]) * 0.5f;
  writeSprite(batch, rect, position, -hw, hw, -hh, hh, extra, colour, value256, size, alpha, words, angle, layer, key);
}

void uEffectVFR::writeVertsType0Alt(sPrim::Context* batch, const ZeVector3& position, const s32 offset[2], u8 extra,
                                    const s16 rect[4], u32 colour, s32 value256, f32 size, f32 alpha,
                                    const u32 words[2], s32 angle, s16 layer, s32 key) {
  // The cell's top-left corner lies `offset` texels from the position
  // (x right, y down the image).
  const f32 x0 = f32(offset[0]), top = -f32(offset[1]);
  writeSprite(batch, rect, position, x0, x0 + f32(rect[2]), top - f32(rect[3]), top, extra, colour, value256, size,
              alpha, words, angle, layer, key);
}
