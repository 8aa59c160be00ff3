// The 36-byte weight key that shape weights and facial animation store, the
// one evaluation between two keys that both use, and the key search of the
// shape weights.
#pragma once

#include "core/ZeTypes.h"

struct cWeightKey {
  enum : u32 { kRest = 0, kStep = 1, kLinear = 2, kBezier = 3, kHermite = 4 };
  static constexpr u32 kSize = 36;

  s32 mFrame;
  u32 mInterpolation;  // from this key to the next
  f32 mValue;
  f32 mTangentOut;  // Bézier: value offset of the second control point; Hermite: slope per frame
  f32 mTangentIn;   // Bézier: value offset of the third control point; Hermite: slope per frame
  f32 mValueOut;    // Hermite start value
  f32 mValueIn;     // Hermite end value
  f32 mFramesOut;   // Bézier: frame offset of the second control point
  f32 mFramesIn;    // Bézier: frame offset of the third control point

  // The value between two neighbouring keys at a frame by k0's interpolation;
  // `rest` answers interpolation 0, and an unknown one answers 0. Two keys on
  // the same frame give the start of the span.
  static f32 interpolate(const cWeightKey& k0, const cWeightKey& k1, f32 rest, f32 frame);
  // The number of leading keys a search counts: the first key whose frame
  // is greater than `frame` ends the count (a NaN frame counts every key).
  // `maxFrames` holds, per key, the largest frame of the keys up to it; it
  // ascends whatever the keys' order, so halving finds the same first
  // greater key as a walk through the keys would.
  static u32 countUpTo(const s32* maxFrames, u32 count, f32 frame) {
    const s32* first = maxFrames;
    while (count > 0) {
      const u32 half = count / 2;
      const s32* middle = first + half;
      if (f32(*middle) > frame) {
        count = half;
      } else {
        first = middle + 1;
        count -= half + 1;
      }
    }
    return u32(first - maxFrames);
  }
  // Fills `maxFrames` for `count` keys.
  static void makeMaxFrames(const cWeightKey* keys, u32 count, s32* maxFrames);
};
