// The interpolation every effect curve evaluator shares (EffectCurve.cpp and
// the particle curves' keys): one key value per key, up to four components.
#pragma once

#include <cstring>

#include "core/math/ZeVector.h"
#include "effect/twod/EffectCurve.h"
#include "geometry/ZeCurve.h"

namespace EffectCurve::detail {

template <class T>
T read(const u8* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline u32 frameAt(const u8* keys, u32 stride, u32 k) { return read<u32>(keys + u64(k) * stride); }

// findSegment's body, here so the evaluators inline it.
inline u32 segmentOf(u32 n, u32 input, const u8* keys, u32 stride, bool loop, u32* index, f32* weight) {
  *index = 0;
  *weight = 0;
  if (n < 2) return kFirstKey;
  const u32 first = frameAt(keys, stride, 0), last = frameAt(keys, stride, n - 1);
  if (loop) {
    if (input == first || input == last || last <= first) return kFirstKey;
    const u32 cycle = last - first;
    if (input < first) {
      input = last - (first - input) % cycle;
      if (input == last) input = first;
    } else if (input > last) {
      input = first + (input - last) % cycle;
    }
    if (input == first) return kFirstKey;
  } else {
    if (input <= first) return kFirstKey;
    if (input >= last) {
      *index = n - 1;
      return kLastKey;
    }
  }
  // The input lies strictly between the first and the last frame here, so
  // the scan stops at the last key at the latest, frames in order or not.
  u32 k = 1;
  while (frameAt(keys, stride, k) < input) ++k;
  const u32 end = frameAt(keys, stride, k);
  if (end == input) {
    *index = k;
    return kExactKey;
  }
  // The key before the one that ended the scan is before the input (key 0
  // is, and the others did not end it), so the span is not 0.
  const u32 start = frameAt(keys, stride, k - 1);
  *index = k - 1;
  *weight = f32(input - start) / f32(end - start);
  return kInSegment;
}

// Up to four components of one key's value.
struct Value {
  f32 c[4] = {0, 0, 0, 0};
};

// The interpolated components of the curve at `input`; `exact` receives
// whether a single key answered (its index in `key`).
// The evaluators flatten it (and the key readers) into themselves: the
// per-particle work is one call.
template <u32 Components, class KeyValue>
u32 interpolate(const u8* keys, u32 stride, u32 n, bool loop, u32 kind, u32 input, KeyValue value,
                 Value* out, bool* exact, u32* key) {
  u32 i = 0;
  f32 t = 0;
  *exact = false;
  // Kinds 3 to 7 give 0 at every input, keys or not; no keys give 0 too.
  if (n == 0 || kind > kCubic) {
    *out = Value();
    return kFirstKey;
  }
  const u32 segment = segmentOf(n, input, keys, stride, loop, &i, &t);
  if (segment != kInSegment) {
    *exact = true;
    *key = i;
    *out = value(keys + u64(i) * stride);
    return segment;
  }
  auto v = [&](u32 k) { return value(keys + u64(k) * stride); };
  auto blendLinear = [&](u32 a, u32 b) {
    const Value va = v(a), vb = v(b);
    for (u32 c = 0; c < Components; ++c) out->c[c] = va.c[c] * (1.0f - t) + vb.c[c] * t;
  };
  // A looping curve's last key only closes the loop: key 0 stands in.
  const u32 next = loop && i + 1 == n - 1 ? 0 : i + 1;
  // The cubic reads four keys: a curve without loop needs four, a looping one
  // three (its window wraps).
  if (kind == kLinear || (kind == kCubic && n < (loop ? 3u : 4u))) {
    blendLinear(i, next);
    return kInSegment;
  }
  if (kind == kHermite) {
    const u32 after = loop ? (next + 1 < n - 1 ? next + 1 : 0) : i + 2;
    if (after >= n) {
      blendLinear(i, next);
      return kInSegment;
    }
    const Value p0 = v(i), p1 = v(next), p2 = v(after);
    const f32 t2 = t * t, t3 = t2 * t;
    for (u32 c = 0; c < Components; ++c) {
      const f32 m0 = p1.c[c] - p0.c[c], m1 = p2.c[c] - p1.c[c];
      out->c[c] = (2 * t3 - 3 * t2 + 1) * p0.c[c] + (t3 - 2 * t2 + t) * m0 + (3 * t2 - 2 * t3) * p1.c[c] +
                  (t3 - t2) * m1;
    }
    return kInSegment;
  }
  // The window of four keys and the parameter on the cubic through them.
  u32 w[4];
  f32 u = t + 1;
  if (!loop) {
    if (i == 0) {
      w[0] = 0, u = t;
    } else if (i == n - 2) {
      w[0] = n - 4, u = t + 2;
    } else {
      w[0] = i - 1;
    }
    w[1] = w[0] + 1, w[2] = w[0] + 2, w[3] = w[0] + 3;
  } else if (i == 0) {
    w[0] = n - 2, w[1] = 0, w[2] = 1, w[3] = 2;
  } else if (i == n - 3) {
    w[0] = n - 4, w[1] = n - 3, w[2] = n - 2, w[3] = 0;
  } else if (i == n - 2) {
    w[0] = n - 3, w[1] = n - 2, w[2] = 0, w[3] = 1;
  } else {
    w[0] = i - 1, w[1] = i, w[2] = i + 1, w[3] = i + 2;
  }
  const Value a = v(w[0]), b = v(w[1]), c2 = v(w[2]), d = v(w[3]);
  for (u32 c = 0; c < Components; ++c) {
    ZeVector4 coefficients[5];
    ZeCurve::cubicCoefficientsScalar(ZeVector4(a.c[c], b.c[c], c2.c[c], d.c[c]), coefficients);
    const ZeVector4& k = coefficients[1];
    out->c[c] = ((k.w * u + k.z) * u + k.y) * u + k.x;
  }
  return kInSegment;
}

}  // namespace EffectCurve::detail
