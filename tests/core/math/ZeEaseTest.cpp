// The ease curve against the Bezier form evaluated in double precision.
#include <gtest/gtest.h>

#include "core/math/ZeEase.h"

namespace {

// The curve's end values are 0 and 1, so the first Bezier term drops out and the last is plain t
// cubed. With both controls 1 and t = 0.5 the sum is 0.375 + 0.375 + 0.125 = 0.875.
double easeBezierReference(double c1, double c2, double t) {
  const double u = 1.0 - t;
  return 3.0 * t * u * u * c1 + 3.0 * t * t * u * c2 + t * t * t;
}

}  // namespace

TEST(ZeEase, MatchesTheBezierFormIncludingOutsideTheUnitRange) {
  struct Case {
    f32 c1, c2, t;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 0.0f},   {0.0f, 0.0f, 1.0f},  {0.0f, 0.0f, 0.5f},  {1.0f, 1.0f, 0.5f},
      {0.25f, 0.9f, 0.3f},  {0.8f, 0.1f, 0.75f}, {0.5f, 0.5f, -0.5f}, {0.2f, 0.7f, 1.5f},
      {-1.0f, 2.0f, 0.4f},  {1.0f, 0.0f, 2.0f},  {0.3f, 0.6f, -2.0f},
  };
  for (const Case& k : cases) {
    const f32 got = ZeEase::evalEaseCurve(k.c1, k.c2, k.t);
    EXPECT_NEAR(got, easeBezierReference(k.c1, k.c2, k.t), 1e-5) << k.c1 << ' ' << k.c2 << ' ' << k.t;
  }
}

TEST(ZeEase, ThirdsGiveTAndZerosGiveTCubed) {
  const f32 ts[] = {-1.0f, -0.25f, 0.0f, 0.1f, 0.5f, 0.9f, 1.0f, 1.75f, 3.0f};
  for (const f32 t : ts) {
    // With controls 1/3 and 2/3 the sum becomes t(u + t)^2, which is t because u + t = 1. The
    // tolerance grows with t squared to allow for larger rounding outside the unit range: at t = 3
    // it is 1e-4.
    EXPECT_NEAR(ZeEase::evalEaseCurve(1.0f / 3.0f, 2.0f / 3.0f, t), t, 1e-5f * (1.0f + t * t)) << t;
    EXPECT_FLOAT_EQ(ZeEase::evalEaseCurve(0.0f, 0.0f, t), t * t * t) << t;
  }
}

TEST(ZeEase, EndsAtZeroAndOneWhateverTheControls) {
  const f32 controls[][2] = {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.2f, 0.9f}, {-3.0f, 5.0f}};
  for (const auto& c : controls) {
    EXPECT_EQ(ZeEase::evalEaseCurve(c[0], c[1], 0.0f), 0.0f);
    EXPECT_NEAR(ZeEase::evalEaseCurve(c[0], c[1], 1.0f), 1.0f, 1e-6f);
  }
}
