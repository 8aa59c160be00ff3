// Sine table, table lookups, clamping, colour conversion and packing.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "core/math/ZeColor.h"
#include "core/math/ZeMath.h"

TEST(ZeMath, SineTableIsFilledBeforeMain) {
  const f32 step = 0.0015339808f;
  for (u32 i : {0u, 1u, 512u, 1024u, 2048u, 3000u, 4095u})
    EXPECT_FLOAT_EQ(ZeMath::sinTable[i], static_cast<f32>(std::sin(i * static_cast<f64>(step)))) << i;
  EXPECT_EQ(ZeMath::sinTable[0], 0.0f);
  EXPECT_FLOAT_EQ(ZeMath::sinTable[1024], 1.0f);
}

TEST(ZeMath, TableLookupRoundsToNearestIndex) {
  const f32 stepAngle = 6.2831853f / 4096;
  EXPECT_EQ(ZeMath::sinTableIndex(0.0f), 0u);
  EXPECT_EQ(ZeMath::sinTableIndex(stepAngle * 10.4f), 10u);
  EXPECT_EQ(ZeMath::sinTableIndex(stepAngle * 10.6f), 11u);
  EXPECT_EQ(ZeMath::sinTableIndex(-stepAngle), 4095u);     // negative angles wrap
  EXPECT_EQ(ZeMath::sinTableIndex(6.2831853f + stepAngle * 3), 3u);
  for (f32 a : {-2.0f, 0.3f, 1.0f, 2.5f, 5.9f}) {
    EXPECT_NEAR(ZeMath::tableSin(a), std::sin(a), 2e-3f) << a;
    EXPECT_NEAR(ZeMath::tableCos(a), std::cos(a), 2e-3f) << a;
  }
}

TEST(ZeMath, ScalarFunctionsAndClamp) {
  EXPECT_FLOAT_EQ(ZeMath::sin(0.5f), static_cast<f32>(std::sin(0.5)));
  EXPECT_FLOAT_EQ(ZeMath::cos(0.5f), static_cast<f32>(std::cos(0.5)));
  EXPECT_EQ(ZeMath::sqrt(16.0f), 4.0f);
  EXPECT_EQ(ZeMath::clamp01(-0.5f), 0.0f);
  EXPECT_EQ(ZeMath::clamp01(1.5f), 1.0f);
  EXPECT_EQ(ZeMath::clamp01(0.25f), 0.25f);
}

TEST(ZeMath, HslToRgb) {
  const struct {
    f32 h, l, s;
    f32 r, g, b;
  } cases[] = {
      {0, 0.5f, 1, 1, 0, 0},         // red
      {2, 0.5f, 1, 0, 1, 0},         // green
      {4, 0.5f, 1, 0, 0, 1},         // blue
      {1, 0.5f, 1, 1, 1, 0},         // yellow
      {5, 0.5f, 1, 1, 0, 1},         // magenta
      {3.7f, 0.3f, 0, 0.3f, 0.3f, 0.3f},  // grey when unsaturated
      {0.5f, 0.75f, 0.5f, 0.875f, 0.75f, 0.625f},  // m2 = l + s - ls above half
      {4.5f, 0.25f, 1, 0.25f, 0, 0.5f},            // m2 = l (1 + s) below half
  };
  for (const auto& c : cases) {
    ZeVector4 rgb = ZeMath::hslToRgb(c.h, c.l, c.s, 0.4f);
    EXPECT_NEAR(rgb.x, c.r, 1e-6f) << c.h << " " << c.l << " " << c.s;
    EXPECT_NEAR(rgb.y, c.g, 1e-6f) << c.h << " " << c.l << " " << c.s;
    EXPECT_NEAR(rgb.z, c.b, 1e-6f) << c.h << " " << c.l << " " << c.s;
    EXPECT_EQ(rgb.w, 0.4f);
  }
}

TEST(ZeColor, NamedColoursAreOpaque) {
  const u32 all[] = {ZeColor::kRed,       ZeColor::kGreen,      ZeColor::kBlue,        ZeColor::kMagenta,
                     ZeColor::kFuchsia,   ZeColor::kCyan,       ZeColor::kYellow,      ZeColor::kWhite,
                     ZeColor::kBlack,     ZeColor::kGray,       ZeColor::kSilver,      ZeColor::kDarkGray,
                     ZeColor::kDarkGreen, ZeColor::kDarkBlue,   ZeColor::kDarkRed,     ZeColor::kDarkOrange,
                     ZeColor::kDarkCyan,  ZeColor::kOrange,     ZeColor::kDeepPink,    ZeColor::kSkyBlue,
                     ZeColor::kRoyalBlue, ZeColor::kMidnightBlue, ZeColor::kIndigo,    ZeColor::kNavy,
                     ZeColor::kBrown,     ZeColor::kCrimson,    ZeColor::kForestGreen, ZeColor::kSeaGreen};
  EXPECT_EQ(sizeof(all) / sizeof(all[0]), 28u);
  for (u32 c : all) EXPECT_EQ(c >> 24, 0xFFu);
  EXPECT_EQ(ZeColor::kRoyalBlue & 0xFFFFFF, 0x4169E1u);
}

TEST(ZeColor, PackAndUnpackChannels) {
  EXPECT_EQ(ZeColor::fromVector4(1, 0, 0, 1), 0xFFFF0000u);
  // Truncation toward zero, 255 above 1, nothing spills from bad channels.
  EXPECT_EQ(ZeColor::fromVector4(0.5f, 0.999f, 2.0f, 0.1f), 0x197FFEFFu);
  EXPECT_EQ(ZeColor::fromVector4(-0.5f, NAN, 0.2f, 1.0f), 0xFF000033u);

  ZeFloat4 f;
  f.setColor(0x80FF4000u);
  EXPECT_FLOAT_EQ(f.x, 1.0f);
  EXPECT_FLOAT_EQ(f.y, 64.0f / 255);
  EXPECT_EQ(f.z, 0.0f);
  EXPECT_FLOAT_EQ(f.w, 128.0f / 255);
  EXPECT_EQ(ZeColor::fromVector4(f.x, f.y, f.z, f.w), 0x80FF4000u);
}

TEST(ZeMath, DefaultBlockAndRangedValues) {
  f32 block[16] = {0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_FALSE(ZeMath::differsFromDefaultBlock(block));
  block[8] = -0.0f;  // equal as a number, different as bytes
  EXPECT_TRUE(ZeMath::differsFromDefaultBlock(block));

  struct Case {
    u16 base, range;
    u32 n, expected;
  } cases[] = {{5, 0, 123, 5}, {5, 3, 0, 5}, {5, 3, 3, 8}, {5, 3, 4, 5}, {10, 65535, 65536, 10}, {65535, 1, 1, 65536}};
  for (const Case& c : cases) EXPECT_EQ(ZeMath::rangedValue(c.base, c.range, c.n), c.expected) << c.n;
}

// The pair answers bit for bit what the two single functions do: signed
// zeros, huge and non-finite angles, and a seeded sweep of every range.
TEST(ZeMath, SinCosIsTheSingleFunctions) {
  std::vector<f32> angles = {0.0f, -0.0f, 1e-30f, 1.5707964f, -3.1415927f, 1e30f, -7e20f, INFINITY, NAN};
  u32 seed = 0xa11e5u;
  for (int n = 0; n < 5000; ++n) {
    seed = seed * 1664525u + 1013904223u;
    const u32 bits = seed & 0xbfffffffu;  // exponents up to about 2^64, both signs
    angles.push_back(std::bit_cast<f32>(bits));
  }
  for (f32 a : angles) {
    f32 s = 1, c = 1;
    ZeMath::sinCos(a, s, c);
    const f32 sw = ZeMath::sin(a), cw = ZeMath::cos(a);
    EXPECT_EQ(std::bit_cast<u32>(s), std::bit_cast<u32>(sw)) << a;
    EXPECT_EQ(std::bit_cast<u32>(c), std::bit_cast<u32>(cw)) << a;
  }
}

// The table-and-series atan2 answers bit for bit what the library does in
// double rounded to float: signed zeros, infinities, NaN, subnormals, equal
// and far-apart magnitudes, every quadrant, the angles of unit vectors (the
// yaw reads), and seeded pairs of any finite floats.
TEST(ZeMath, Atan2IsTheLibraryInDouble) {
  const auto library = [](f32 y, f32 x) {
    return static_cast<f32>(std::atan2(static_cast<f64>(y), static_cast<f64>(x)));
  };
  const auto same = [&](f32 y, f32 x) {
    const f32 ours = ZeMath::atan2(y, x), theirs = library(y, x);
    if (std::isnan(theirs)) return std::isnan(ours);
    return std::bit_cast<u32>(ours) == std::bit_cast<u32>(theirs);
  };
  const f32 specials[] = {0.0f,           -0.0f,         1.0f,           -1.0f,     1e-45f,     -1e-45f,
                          1.1754942e-38f, 3.4028235e38f, -3.4028235e38f, 0.5f,      1.0000001f, 0.99999994f,
                          0.015625f,      0.0078125f,    INFINITY,       -INFINITY, NAN};
  for (f32 y : specials)
    for (f32 x : specials) EXPECT_TRUE(same(y, x)) << y << " " << x;
  u32 seed = 0x7a2e5u;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed;
  };
  u32 failures = 0;
  for (int n = 0; n < 200000; ++n) {
    // Any finite float pair (both signs, the whole exponent range).
    const u32 ybits = next(), xbits = next();
    const f32 y = std::bit_cast<f32>(ybits & 0xf7ffffffu), x = std::bit_cast<f32>(xbits & 0xf7ffffffu);
    if (!same(y, x)) ++failures;
    // A unit vector's components, as the yaw reads see them.
    const u32 turn = next();
    const f32 angle = static_cast<f32>(turn) * 1.4629181e-9f - 3.1415927f;
    const f32 s = std::sin(angle), c = std::cos(angle);
    if (!same(s, c)) ++failures;
    // Nearby magnitudes, where the ratio sits at each table point.
    const u32 k = next() % 65, wobble = next() % 4096;
    const f32 b = 1.0f + static_cast<f32>(next() % 1000) * 0.01f;
    const f32 a = b * (static_cast<f32>(k) / 64.0f) * (1.0f + (static_cast<f32>(wobble) - 2048.0f) * 1e-7f);
    if (!same(a, b) || !same(-b, a) || !same(b, -a)) ++failures;
  }
  EXPECT_EQ(failures, 0u);
}
