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
