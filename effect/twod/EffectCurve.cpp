// Effect curve evaluation: one segment search and one interpolation scheme
// shared by every key kind, applied per component.
#include "effect/twod/EffectCurve.h"

#include <cstring>

#include "effect/twod/EffectCurveInterpolate.h"

namespace EffectCurve {

using namespace detail;

namespace {

// A key with base 2 and range 4 gives 4 at r = 0.5. The frame word at offset 0 is not read here,
// as the segment search has already used it.
Value floatKey(const u8* key, f32 r) {
  Value v;
  v.c[0] = read<f32>(key + 4) + read<f32>(key + 8) * r;
  return v;
}

u8 packChannel(f32 v) {
  // The test is written negated because every comparison with a NaN is false.
  if (!(v >= 0.0f)) return 0;  // negative (and not a number) gives 0
  // This limit must come before the cast, since converting a float outside the range of s32 is
  // undefined. 255.9 passes it and truncates to 255.
  if (v >= 256.0f) return 255;
  return u8(s32(v));
}

}  // namespace

// With keys at frames 0, 10 and 30, input 15 gives index 1 and weight 5/20 = 0.25. When looping,
// input 35 wraps to 5 and gives index 0 and weight 0.5.
u32 findSegment(u32 n, u32 input, const void* keys, u32 stride, bool loop, u32* index, f32* weight) {
  return segmentOf(n, input, static_cast<const u8*>(keys), stride, loop, index, weight);
}

[[gnu::flatten]] f32 evalFloat(const void* keys, u32 n, bool loop, u32 kind, u32 input, f32 r) {
  Value out;
  bool exact;
  u32 key;
  // The same r is applied to each key read, so one particle stays at one place in the spread along
  // the whole curve. No keys, or a kind above cubic, gives 0.
  interpolate<1>(
      static_cast<const u8*>(keys), kFloatKeySize, n, loop, kind, input,
      [r](const u8* k) { return floatKey(k, r); }, &out, &exact, &key);
  return out.c[0];
}

[[gnu::flatten]] void evalVector(const void* keys, u32 n, bool loop, u32 kind, u32 input, f32 r, u8 out[4]) {
  Value v;
  bool exact;
  u32 key;
  interpolate<4>(
      static_cast<const u8*>(keys), kVectorKeySize, n, loop, kind, input,
      [r](const u8* k) {
        Value c;
        // The two colours are mixed before the curve is interpolated: bytes 100 and 200 at r =
        // 0.25 make 125 for this key.
        for (u32 b = 0; b < 4; ++b) c.c[b] = f32(k[4 + b]) * (1.0f - r) + f32(k[8 + b]) * r;
        return c;
      },
      &v, &exact, &key);
  // Packing waits until the blend is done, so an overshoot between keys is clamped instead of
  // wrapping the byte.
  for (u32 b = 0; b < 4; ++b) out[b] = packChannel(v.c[b]);
}

[[gnu::flatten]] void evalFloat2(const void* keys, u32 n, bool loop, u32 kind, u32 input, const f32 weights[2], f32 out[2]) {
  Value v;
  bool exact;
  u32 key;
  const f32 r0 = weights[0], r1 = weights[1];
  interpolate<2>(
      static_cast<const u8*>(keys), kFloat2KeySize, n, loop, kind, input,
      [r0, r1](const u8* k) {
        Value c;
        c.c[0] = read<f32>(k + 4) + read<f32>(k + 8) * r0;
        c.c[1] = read<f32>(k + 12) + read<f32>(k + 16) * r1;
        return c;
      },
      &v, &exact, &key);
  out[0] = v.c[0];
  out[1] = v.c[1];
}

[[gnu::flatten]] u32 evalInt(const void* keysIn, u32 input, u32 n, bool loop, u32 kind, u32 random) {
  const u8* keys = static_cast<const u8*>(keysIn);
  auto intValue = [random](const u8* k) {
    // The range is widened to u32 before 1 is added, so 65535 gives a divisor of 65536 and the
    // divisor is never 0. Base 10, range 4 and random 13 give 10 + 13 % 5 = 13.
    return u32(read<u16>(k + 4)) + random % (u32(read<u16>(k + 6)) + 1);
  };
  Value v;
  bool exact;
  u32 key;
  interpolate<1>(
      keys, kIntKeySize, n, loop, kind, input,
      [&](const u8* k) {
        Value c;
        c.c[0] = f32(intValue(k));
        return c;
      },
      &v, &exact, &key);
  // The blend is truncated, and a negative overshoot (Hermite, cubic) gives
  // 0 rather than a wrapped word.
  // Key values stay below 2^17, exact as floats: a single key's float is its
  // integer.
  if (exact) return u32(v.c[0]);
  // Key values stay below 2^17, so a cubic overshoot stays far inside u32.
  return v.c[0] > 0.0f ? u32(v.c[0]) : 0;
}

// The keys start right after the 4-byte header word. Nothing here checks the block's size, so the
// caller must have done so.
f32 evalFloatBlock(const void* block, u32 input, f32 r) {
  const Header h{read<u32>(static_cast<const u8*>(block))};
  return evalFloat(static_cast<const u8*>(block) + 4, h.getKeyNum(), h.isLoop(), h.getKind(), input, r);
}

void evalVectorBlock(const void* block, u32 input, f32 r, u8 out[4]) {
  const Header h{read<u32>(static_cast<const u8*>(block))};
  evalVector(static_cast<const u8*>(block) + 4, h.getKeyNum(), h.isLoop(), h.getKind(), input, r, out);
}

void evalFloat2Block(const void* block, u32 input, const f32 weights[2], f32 out[2]) {
  const Header h{read<u32>(static_cast<const u8*>(block))};
  evalFloat2(static_cast<const u8*>(block) + 4, h.getKeyNum(), h.isLoop(), h.getKind(), input, weights, out);
}

u32 evalIntBlock(const void* block, u32 input, u32 random) {
  const Header h{read<u32>(static_cast<const u8*>(block))};
  return evalInt(static_cast<const u8*>(block) + 4, input, h.getKeyNum(), h.isLoop(), h.getKind(), random);
}

}  // namespace EffectCurve
