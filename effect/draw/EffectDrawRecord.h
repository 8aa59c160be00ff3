// What every particle vertex writer shares: the depth key of a command, its
// record taken through the batcher, the colour bytes and the float-to-integer
// conversions that the packed vertex fields use.
#pragma once

#include <algorithm>

#include "render/prim/sPrim.h"

namespace effectdraw {

constexpr s32 kKeyRequest = 0x8000;
constexpr s32 kKeyComputedMax = 32766;
constexpr s32 kKeyMax = 32767;
// Lengths below this are left as they are by the normalisations.
constexpr f32 kTinyLength = 1.1920929e-7f;

// The processor's truncation toward zero into 32 bits; out of range (and NaN)
// gives 0 rather than undefined behaviour.
inline s32 truncInt(f32 v) { return v > -2147483648.0f && v < 2147483648.0f ? s32(v) : 0; }

// The view depth of a point as the batch measures it: trunc((p . plane.xyz +
// plane.w) x the pass's depth-key scale), 32766 at most, negative values kept.
inline s32 calcDepthKey(const sPrim::Context& batch, const f32* p) {
  const cTrans::PassState* s = batch.mpTrans ? batch.mpTrans->mpState : nullptr;
  const f32 scale = s ? s->mPersScale : 1.0f;
  const ZeVector4& plane = batch.mViewZ;
  const s32 key = truncInt((p[0] * plane.x + p[1] * plane.y + p[2] * plane.z + plane.w) * scale);
  return std::min(key, kKeyComputedMax);
}

// The key a command records with: a request is measured at the first vertex,
// a fixed key is held to 32767; negative means the command is not drawn.
inline s32 commandKey(const sPrim::Context& batch, s32 key, const f32* firstVertex) {
  if (key == kKeyRequest) return calcDepthKey(batch, firstVertex);
  return key < 0 ? key : std::min(key, kKeyMax);
}

// One command of `vertexNum` vertices of `kind` with the draw-state pair as
// its words and the texture set; null when the key, the room or the arena say
// no (the batcher counts the drops).
inline sPrim::Record* recordCommand(sPrim::Context* batch, const u32 drawState[2], u32 kind, u32 textureSet,
                                    u32 count, u32 vertexNum, s32 key, const f32* firstVertex) {
  if (!batch) return nullptr;
  const s32 k = commandKey(*batch, key, firstVertex);
  if (k < 0) return nullptr;
  const sPrim::Param param{drawState ? drawState[0] : 0u, drawState ? drawState[1] : 0u};
  return batch->recordPrimitive(param, kind, textureSet, count, vertexNum, k);
}

// 0xAARRGGBB with its bytes 0 and 2 exchanged: R, G, B, A in memory.
inline void putColour(u8 out[4], u32 argb) {
  out[0] = u8(argb >> 16);
  out[1] = u8(argb >> 8);
  out[2] = u8(argb);
  out[3] = u8(argb >> 24);
}

inline void putWord(u8* out, u32 word) {
  out[0] = u8(word);
  out[1] = u8(word >> 8);
}

// A direction component as a vertex byte: the low byte of trunc(d x 127.5 +
// 128), so -1, 0 and 1 give 0, 128 and 255.
inline u8 dirByte(f32 d) { return u8(truncInt(d * 127.5f + 128.0f)); }

// The colour with its alpha byte trunc(alpha x factor).
inline u32 fadeAlpha(u32 argb, f32 factor) {
  const s32 a = std::clamp(truncInt(f32(argb >> 24) * factor), 0, 255);
  return (argb & 0x00FFFFFFu) | (u32(a) << 24);
}

}  // namespace effectdraw
