// Particle curves: scaled vector and angle curves over kinds, loop and
// positions, the colour and angle keys.
#include <gtest/gtest.h>

#include <vector>

#include "effect/twod/EffectCurve.h"
#include "tools/effect/EffectKit.h"

namespace {

using effectkit::VectorKey;

// The built block starts with four bytes ahead of its keys. The evaluators take the bare key
// array, with count, kind and loop passed separately, so those bytes are cut off.
std::vector<u8> keysOf(const std::vector<u8>& block) { return std::vector<u8>(block.begin() + 4, block.end()); }

// Only frame and x are set; y must come out as 0 in the cases, and the random fractions must add
// nothing.
effectkit::VectorKey xKey(u32 frame, f32 x) {
  VectorKey k;
  k.frame = frame;
  k.base[0] = x;
  return k;
}

TEST(EffectCurveKeys, VectorCurvesOverKindsLoopAndPositions) {
  const std::vector<VectorKey> three = {xKey(0, 1), xKey(10, 3), xKey(30, 9)};
  // The x values are the cubes of frame / 10. A cubic through four such keys gives the cube
  // itself, so the expected values are 0.5, 1.5 and 2.5 cubed in the three windows.
  const std::vector<VectorKey> cube = {xKey(0, 0), xKey(10, 1), xKey(20, 8), xKey(30, 27)};
  struct Case {
    const char* mWhat;
    const std::vector<VectorKey>* mKeys;
    u32 mKind;
    bool mLoop;
    u32 mInput;
    f32 mX;
    u32 mSegment;
  } cases[] = {
      {"linear inside segment 1", &three, 0, false, 20, 6, EffectCurve::kInSegment},
      {"on key 1", &three, 0, false, 10, 3, EffectCurve::kExactKey},
      {"past the end: last key", &three, 0, false, 40, 9, EffectCurve::kLastKey},
      {"loop: the last key stands for key 0", &three, 0, true, 20, 2, EffectCurve::kInSegment},
      {"loop: 35 wraps to 5", &three, 0, true, 35, 2, EffectCurve::kInSegment},
      {"loop: 40 wraps to key 1", &three, 0, true, 40, 3, EffectCurve::kExactKey},
      {"Hermite", &three, 1, false, 5, 1.5f, EffectCurve::kInSegment},
      {"Hermite's last segment is linear", &three, 1, false, 20, 6, EffectCurve::kInSegment},
      {"cubic, first window", &cube, 2, false, 5, 0.125f, EffectCurve::kInSegment},
      {"cubic, middle window", &cube, 2, false, 15, 3.375f, EffectCurve::kInSegment},
      {"cubic, last window", &cube, 2, false, 25, 15.625f, EffectCurve::kInSegment},
      {"cubic with three keys falls back to linear", &three, 2, false, 20, 6, EffectCurve::kInSegment},
      {"kind 3 is zero", &three, 3, false, 20, 0, EffectCurve::kFirstKey},
      {"kind 7 is zero", &three, 7, true, 5, 0, EffectCurve::kFirstKey},
  };
  const f32 r[3] = {0.5f, 0.5f, 0.5f};
  for (const Case& c : cases) {
    const std::vector<u8> keys = keysOf(effectkit::buildVectorCurve(*c.mKeys, c.mKind, c.mLoop));
    ZeVector3 v;
    // The 99 is a marker, so the evaluator has to write the segment result itself.
    u32 segment = 99;
    EffectCurve::evalRandomVector(r, keys.data(), &v, u32(c.mKeys->size()), c.mLoop, c.mKind, c.mInput, &segment);
    EXPECT_NEAR(v.x, c.mX, 1e-5f) << c.mWhat;
    EXPECT_EQ(v.y, 0.0f) << c.mWhat;
    EXPECT_EQ(segment, c.mSegment) << c.mWhat;
  }
}

// The value is base + random * scale per axis: 1 + 0.5 * 10 = 6, 2 - 0.25 * 4 = 1 and 3 + 0 = 3.
// With a single key it must hold before, on and after frame 5, even with loop on and the largest
// input.
TEST(EffectCurveKeys, ScalesRandomAxesAndHoldsAOneKeyCurve) {
  VectorKey k;
  k.frame = 5;
  k.base[0] = 1, k.base[1] = 2, k.base[2] = 3;
  k.scale[0] = 10, k.scale[1] = -4, k.scale[2] = 0;
  const std::vector<u8> keys = keysOf(effectkit::buildVectorCurve({k}, 1, true));
  const f32 r[3] = {0.5f, 0.25f, 1.0f};
  for (u32 input : {0u, 5u, 6u, 0xFFFFFFFFu}) {
    ZeVector3 v;
    EffectCurve::evalRandomVector(r, keys.data(), &v, 1, true, 1, input, nullptr);
    EXPECT_EQ(v, ZeVector3(6, 1, 3)) << input;
  }
  // No keys: zero, nothing read.
  ZeVector3 v(7, 7, 7);
  EffectCurve::evalRandomVector(r, nullptr, &v, 0, false, 0, 3, nullptr);
  EXPECT_EQ(v, ZeVector3(0, 0, 0));
}

// Key angles are in units of 4096 to a turn, so 2048 is pi and -1024 is -pi / 2. On z the random
// word adds 25 % (9 + 1) = 5 to the base of 100. Frame 5 lies halfway from 2048 to 0, hence 1024.
TEST(EffectCurveKeys, AngleCurvesTurnKeysIntoRadians) {
  effectkit::AngleKey a, b;
  a.frame = 0, a.base[0] = 2048, a.base[1] = -1024, a.base[2] = 100, a.range[2] = 9;
  b.frame = 10, b.base[0] = 0;
  const std::vector<u8> keys = keysOf(effectkit::buildAngleCurve({a, b}, 0, false));
  const u32 r[3] = {77, 5, 25};
  ZeVector3 v;
  EffectCurve::evalRotation(keys.data(), 0, r, &v, 2, false, 0);
  EXPECT_FLOAT_EQ(v.x, 3.1415927f);
  EXPECT_FLOAT_EQ(v.y, -1.5707964f);
  EXPECT_FLOAT_EQ(v.z, 105 * EffectCurve::kAngleUnit);
  EffectCurve::evalRotation(keys.data(), 5, r, &v, 2, false, 0);
  EXPECT_FLOAT_EQ(v.x, 1024 * EffectCurve::kAngleUnit);
}

TEST(EffectCurveKeys, ColourAndAngleKeys) {
  // Frame, colour A 0x80FF0000, colour B 0x0000FF00 (little-endian words).
  const u8 colour[12] = {0, 0, 0, 0, 0x00, 0x00, 0xFF, 0x80, 0x00, 0xFF, 0x00, 0x00};
  // Channels blend apart and drop the fraction: alpha 128 * 0.75 = 96 (0x60), red 191.25 becomes
  // 0xBF and green 63.75 becomes 0x3F.
  EXPECT_EQ(EffectCurve::colorKeyToWord(colour, 0.25f), 0x60BF3F00u);
  EXPECT_EQ(EffectCurve::colorKeyToWord(colour, 0.0f), 0x80FF0000u);
  EXPECT_EQ(EffectCurve::colorKeyToWord(colour, 1.0f), 0x0000FF00u);
  f32 f[4];
  // The float form keeps the fractions, stays on the 0 to 255 scale and is ordered red, green,
  // blue, alpha.
  EffectCurve::colorKeyToFloat(colour, 0.25f, f);
  EXPECT_FLOAT_EQ(f[0], 191.25f);
  EXPECT_FLOAT_EQ(f[1], 63.75f);
  EXPECT_FLOAT_EQ(f[2], 0.0f);
  EXPECT_FLOAT_EQ(f[3], 96.0f);

  // The pick is base + random % (range + 1), so 7 % 4 = 3 turns -5 into -2. The result is 64 bits
  // wide because a base plus a full 32-bit range does not fit in an s32.
  struct Case {
    s32 mBase;
    u32 mRange, mRandom;
    s64 mValue;
  } cases[] = {
      {100, 9, 25, 105},
      {100, 0, 25, 100},                                // range 0: the base whatever the word
      {0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFll},      // range + 1 does not wrap to 0
      {-5, 3, 7, -2},
  };
  for (const Case& c : cases) {
    effectkit::AngleKey k;
    k.base[1] = c.mBase;
    k.range[1] = c.mRange;
    const std::vector<u8> key = keysOf(effectkit::buildAngleCurve({k}, 0, false));
    s64 out[3];
    EffectCurve::pickAngleKey(key.data(), 1, c.mRandom, 3, out);
    EXPECT_EQ(out[1], c.mValue) << c.mBase << " " << c.mRange;
    // Axis 0 has neither base nor range, so its own random word, 1, must leave it at 0.
    EXPECT_EQ(out[0], 0);
  }
}

}  // namespace
