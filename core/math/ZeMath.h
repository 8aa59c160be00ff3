// Scalar maths of the engine core: full-precision sine, cosine and square root,
// the 4,096-entry sine table of the per-frame effects, clamping and the colour
// conversion from hue, lightness and saturation.
#pragma once

#include <bit>

#include "core/math/ZeVector.h"

struct ZeMath {
  static constexpr u32 kSinTableSize = 4096;
  static constexpr u32 kSinTableMask = kSinTableSize - 1;
  static constexpr u32 kQuarterTurn = kSinTableSize / 4;  // cosine offset
  static constexpr f32 kSinTableScale = 651.8986f;        // 4096 / 2 pi

  // Entry i = sin(i x 2 pi / 4096). Filled before main and only read afterwards.
  static f32 sinTable[kSinTableSize];
  // Entry k = atan(k / 64) in double, for atan2. Filled with the sine table.
  static constexpr u32 kAtanTableSize = 65;
  static f64 atanTable[kAtanTableSize];
  static void initTables();

  // Evaluated in double precision and rounded to float.
  static f32 sin(f32 a);
  static f32 cos(f32 a);
  // Both of one angle in one call, bit for bit sin(a) and cos(a).
  static void sinCos(f32 a, f32& s, f32& c);
  static f32 sqrt(f32 a);
  // atan2 evaluated in double precision and rounded to float, bit for bit
  // static_cast<f32>(std::atan2(f64(y), f64(x))), in about two thirds of its time: a
  // table of 65 arctangents and a short series give the angle to far better
  // than float precision, and only an angle that lies too close to a float's
  // rounding boundary to tell (about one angle in 30,000) asks the C library.
  static f32 atan2(f32 y, f32 x);

  // Nearest table index of an angle in radians, ties to even: adding 1.5 x 2^23
  // leaves the rounded integer in the low mantissa bits of the float.
  static u32 sinTableIndex(f32 angle) {
    f32 shifted = angle * kSinTableScale + 12582912.0f;
    return std::bit_cast<u32>(shifted) & kSinTableMask;
  }
  static f32 tableSin(f32 angle) { return sinTable[sinTableIndex(angle)]; }
  static f32 tableCos(f32 angle) { return sinTable[(sinTableIndex(angle) + kQuarterTurn) & kSinTableMask]; }

  static f32 clamp01(f32 v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

  // Toward zero as a cast, but defined for every float (a cast of one no s32
  // holds is undefined): past the range the nearest end, NaN 0.
  static constexpr s32 truncateToS32(f32 v) {
    if (v != v) return 0;
    if (v >= 2147483648.0f) return s32(0x7FFFFFFF);
    if (v <= -2147483648.0f) return s32(-0x7FFFFFFF - 1);
    return s32(v);
  }

  // True when a block of 16 floats differs, byte for byte, from the default block
  // (0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1) that screen filters start from.
  static bool differsFromDefaultBlock(const f32 block[16]);

  // The value at x of a curve of eight keys (knots x0..x7, then values
  // y0..y7): a cubic Hermite piece over the interval that holds x, its
  // slopes from the neighbouring keys, clamped to [0, 1] (NaN reads as 1).
  // x = 0 gives y0; an x past the last knot, or before the first, is taken on
  // the first interval. An interval of no width gives its start value.
  static f32 evalSplineCurve8(const f32 curve[16], f32 x);

  // base + n mod (range + 1); a range of 0 gives the base. Effect lists keep
  // such (base, range) pairs of u16.
  static u32 rangedValue(u16 base, u16 range, u32 n) { return u32(base) + n % (u32(range) + 1); }

  // Hue in [0, 6); gives (red, green, blue, alpha).
  static ZeVector4 hslToRgb(f32 hue, f32 lightness, f32 saturation, f32 alpha);
};
