// The particle curves' keys: colour and angle keys, and the scaled vector and
// angle curves over the shared interpolation.
#include "effect/twod/EffectCurveInterpolate.h"

namespace EffectCurve {

using namespace detail;

namespace {

// Truncated toward zero and saturated to a byte (NaN 0).
u8 truncateByte(f32 v) {
  // Negated so that a NaN, which fails every comparison, leaves here with zero and the negatives.
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return u8(v);
}

// The two colours sit at bytes 4 to 7 and 8 to 11, and x is the weight of the second: 100 and 200
// at x = 0.25 give 125.
f32 blendByte(const u8* key, u32 byte, f32 x) { return f32(key[4 + byte]) * (1.0f - x) + f32(key[8 + byte]) * x; }

}  // namespace

void colorKeyToFloat(const void* keyIn, f32 x, f32 out[4]) {
  const u8* key = static_cast<const u8*>(keyIn);
  // Bytes 2, 1 and 0 fill the first three floats in that order, and the values stay on the 0 to
  // 255 scale.
  out[0] = blendByte(key, 2, x);
  out[1] = blendByte(key, 1, x);
  out[2] = blendByte(key, 0, x);
  out[3] = blendByte(key, 3, x);
}

u32 colorKeyToWord(const void* keyIn, f32 x) {
  const u8* key = static_cast<const u8*>(keyIn);
  u32 word = 0;
  for (u32 b = 0; b < 4; ++b) word |= u32(truncateByte(blendByte(key, b, x))) << (8 * b);
  return word;
}

void pickAngleKey(const void* keyIn, u32 r0, u32 r1, u32 r2, s64 out[3]) {
  const u8* key = static_cast<const u8*>(keyIn);
  const u32 r[3] = {r0, r1, r2};
  for (u32 i = 0; i < 3; ++i) {
    const s64 base = read<s32>(key + 4 + 8 * i);
    const u64 range = read<u32>(key + 8 + 8 * i);
    // The range is inclusive: base -10, range 20 and r 50 give 50 % 21 = 8, so -2. The 64-bit sum
    // keeps a range of 0xFFFFFFFF from wrapping to a zero divisor.
    out[i] = range == 0 ? base : base + s64(u64(r[i]) % (range + 1));
  }
}

[[gnu::flatten]] ZeVector3* evalRandomVector(const f32 r[3], const void* keys, ZeVector3* out, u32 n, bool loop, u32 kind, u32 input,
                            u32* segment) {
  const f32 rx = r[0], ry = r[1], rz = r[2];
  Value v;
  bool exact;
  u32 key;
  // Each key is scaled by the same three draws, so one r stands for one fixed curve within the
  // spread: base 2, spread 4 and rx 0.5 give 4.
  const u32 code = interpolate<3>(
      static_cast<const u8*>(keys), kScaledVectorKeySize, n, loop, kind, input,
      [rx, ry, rz](const u8* k) {
        Value c;
        c.c[0] = read<f32>(k + 4) + read<f32>(k + 8) * rx;
        c.c[1] = read<f32>(k + 12) + read<f32>(k + 16) * ry;
        c.c[2] = read<f32>(k + 20) + read<f32>(k + 24) * rz;
        return c;
      },
      &v, &exact, &key);
  if (segment) *segment = code;
  *out = ZeVector3(v.c[0], v.c[1], v.c[2]);
  return out;
}

[[gnu::flatten]] ZeVector3* evalRotation(const void* keys, u32 input, const u32 r[3], ZeVector3* out, u32 n, bool loop, u32 kind) {
  const u32 r0 = r[0], r1 = r[1], r2 = r[2];
  Value v;
  bool exact;
  u32 key;
  interpolate<3>(
      static_cast<const u8*>(keys), kAngleKeySize, n, loop, kind, input,
      [r0, r1, r2](const u8* k) {
        s64 picked[3];
        pickAngleKey(k, r0, r1, r2, picked);
        Value c;
        // The picks stay in key units here; kAngleUnit is applied once, to the interpolated
        // result.
        for (u32 i = 0; i < 3; ++i) c.c[i] = f32(picked[i]);
        return c;
      },
      &v, &exact, &key);
  *out = ZeVector3(v.c[0] * kAngleUnit, v.c[1] * kAngleUnit, v.c[2] * kAngleUnit);
  return out;
}

}  // namespace EffectCurve
