// The demo stage's ambient light data, through the units that use it: the
// bounce cube's coefficients are the projection of its warm gradient, and
// the courtyard's probe grid is warm at -x and cool at +x.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "render/light/uCubeMapLight.h"
#include "render/light/uGridEnvLight.h"
#include "render/resource/rTexture.h"
#include "resource/rGridEnvLight.h"
#include "tests/render/light/LightTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/AmbientSamples.h"

namespace ambientsamplestest {

using namespace lighttest;

class AmbientSamples : public LightFixture {
protected:
  void TearDown() override {
    for (cUnit* u : mOwned) delete u;
    mOwned.clear();
    LightFixture::TearDown();
  }
  std::vector<f32> sample = std::vector<f32>(sLight::kShFloats, -1.0f);
};

// The gradient is linear in y, L(d) = a + b d.y, so its projection has two
// terms only: band 0 is 4 pi a Y0 and coefficient 1 (basis -0.4886 y) is
// -4 pi b 0.4886 / 3. The texels are bytes and the integral a sum over
// them, hence the tolerance.
TEST_F(AmbientSamples, TheBounceCubeCarriesItsGradientsCoefficients) {
  rTexture cube;
  ASSERT_TRUE(loadBytes(cube, ambientSamples::bounceCube()));
  f32 want[27];
  ambientSamples::bounceCoefficients(want);
  for (u32 k = 0; k < 27; ++k) EXPECT_EQ(cube.mCubeBlock[k], want[k]) << k;

  constexpr f64 kPi = std::numbers::pi;
  const f32 down[3] = {0, -1, 0}, up[3] = {0, 1, 0};
  f32 below[3], above[3];
  ambientSamples::bounceRadiance(down, below);
  ambientSamples::bounceRadiance(up, above);
  for (u32 c = 0; c < 3; ++c) {
    const f64 a = (below[c] + above[c]) * 0.5, b = (above[c] - below[c]) * 0.5;
    const f32* block = cube.mCubeBlock + 9 * c;
    EXPECT_NEAR(block[0], 4 * kPi * a * 0.28209479, 0.01) << "channel " << c;
    EXPECT_NEAR(block[1], -4 * kPi * b * 0.48860251 / 3, 0.01) << "channel " << c;
    for (u32 k : {2u, 3u, 4u, 5u, 6u, 7u, 8u}) EXPECT_NEAR(block[k], 0.0f, 0.01) << "channel " << c << " k " << k;
  }
  EXPECT_GT(cube.mCubeBlock[0], cube.mCubeBlock[9]) << "warm: more red than green";
  EXPECT_GT(cube.mCubeBlock[9], cube.mCubeBlock[18]) << "warm: more green than blue";

  // Through a point cube-map light: halfway through its fade, half of each.
  auto* light = make<uPointCubeMapLight>();
  light->mStart = 200.0f;
  light->mEnd = 1000.0f;
  light->setCubeMap(&cube);
  ASSERT_TRUE(light->evaluateSH({600, 0, 0}, sample.data()));
  for (u32 c = 0; c < 3; ++c)
    EXPECT_FLOAT_EQ(sample[c * sLight::kShBlock], 0.5f * cube.mCubeBlock[9 * c]) << c;
  light->setCubeMap(nullptr);
}

TEST_F(AmbientSamples, TheCourtyardGridIsWarmWestAndCoolEast) {
  auto* grid = new rGridEnvLight;
  ASSERT_TRUE(loadBytes(*grid, ambientSamples::courtyardGrid()));
  auto* light = make<uGridEnvLight>();
  light->setGridEnvLight(grid);
  grid->release();
  // A constant probe's band 0 gives the ambient its radiance back through
  // the set-up's packing (1 / (2 sqrt(pi)) per unit of coefficient 0).
  const f32 toAmbient = 0.5f / std::sqrt(std::numbers::pi_v<f32>);
  struct Case {
    f32 x;
    const f32* colour;
  };
  for (const Case c : {Case{1900.0f, ambientSamples::kGridCool}, Case{0.0f, ambientSamples::kGridCool}}) {
    ASSERT_TRUE(light->evaluateSH({c.x, 100, 1000}, sample.data())) << c.x;
    for (u32 ch = 0; ch < 3; ++ch)
      EXPECT_NEAR(sample[ch * sLight::kShBlock] * toAmbient, c.colour[ch], 1e-5f) << c.x << " channel " << ch;
  }
  // At the west end the warm probes weigh 0.95 (the volume's first probe
  // sits on its west face).
  ASSERT_TRUE(light->evaluateSH({-1900, 100, -1000}, sample.data()));
  for (u32 ch = 0; ch < 3; ++ch)
    EXPECT_NEAR(sample[ch * sLight::kShBlock] * toAmbient,
                0.95f * ambientSamples::kGridWarm[ch] + 0.05f * ambientSamples::kGridCool[ch], 1e-4f)
        << "channel " << ch;
  EXPECT_GT(sample[0], sample[2 * sLight::kShBlock]) << "warm in the west";
  EXPECT_FALSE(light->evaluateSH({2500, 100, 0}, sample.data())) << "beyond the courtyard";
  EXPECT_FALSE(light->evaluateSH({0, -100, 0}, sample.data())) << "under the paving";
}

}  // namespace ambientsamplestest
