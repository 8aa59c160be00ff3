// The colour-space filter's matrix from three angles and a scale, 1,024
// settings a round, beside GLM's Euler rotation times a scale matrix (the
// two compared within 1e-6 first; the program stops when they differ).
#define GLM_ENABLE_EXPERIMENTAL
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <random>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "render/filter/uColorAdjustFilters.h"

namespace {

constexpr u32 kAtmosphereSettings = 1024;

struct ColourSpaceSetting {
  ZeVector4 mAngle, mScale;
};

const std::vector<ColourSpaceSetting>& colourSpaceSettings() {
  static const std::vector<ColourSpaceSetting> settings = [] {
    std::mt19937 random(166);
    std::uniform_real_distribution<f32> angle(-3.14159f, 3.14159f), scale(0.5f, 1.5f);
    std::vector<ColourSpaceSetting> out(kAtmosphereSettings);
    for (ColourSpaceSetting& s : out) {
      const f32 ax = angle(random);
      const f32 ay = angle(random);
      const f32 az = angle(random);
      const f32 sx = scale(random);
      const f32 sy = scale(random);
      const f32 sz = scale(random);
      s = {{ax, ay, az, 0}, {sx, sy, sz, 0}};
    }
    return out;
  }();
  return settings;
}

// GLM's matrix of one setting: its rotation of the negated angles is the
// transpose of the row-vector rotation, so element [i][j] of ours is its
// [j][i].
glm::mat4 glmColourSpace(const ColourSpaceSetting& s) {
  return glm::scale(glm::mat4(1.0f), glm::vec3(s.mScale.x, s.mScale.y, s.mScale.z)) *
         glm::eulerAngleXYZ(-s.mAngle.x, -s.mAngle.y, -s.mAngle.z);
}

bool sameColourSpaces() {
  for (const ColourSpaceSetting& s : colourSpaceSettings()) {
    const ZeMatrix ours = uColorSpaceFilter::buildMatrix(s.mAngle, s.mScale);
    const glm::mat4 ref = glmColourSpace(s);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        if (std::fabs(ours.m[i][j] - ref[j][i]) > 1e-6f) {
          std::fprintf(stderr, "colour-space matrices differ at [%d][%d]: %g vs %g\n", i, j, ours.m[i][j],
                       ref[j][i]);
          return false;
        }
  }
  return true;
}

void BM_ColorSpaceMatrix(benchmark::State& state) {
  const std::vector<ColourSpaceSetting>& settings = colourSpaceSettings();
  for (auto _ : state) {
    for (const ColourSpaceSetting& s : settings) {
      ZeMatrix m = uColorSpaceFilter::buildMatrix(s.mAngle, s.mScale);
      benchmark::DoNotOptimize(m);
    }
  }
  state.SetItemsProcessed(state.iterations() * kAtmosphereSettings);
}
BENCHMARK(BM_ColorSpaceMatrix);

void BM_ColorSpaceMatrixGlm(benchmark::State& state) {
  const std::vector<ColourSpaceSetting>& settings = colourSpaceSettings();
  for (auto _ : state) {
    for (const ColourSpaceSetting& s : settings) {
      glm::mat4 m = glmColourSpace(s);
      benchmark::DoNotOptimize(m);
    }
  }
  state.SetItemsProcessed(state.iterations() * kAtmosphereSettings);
}
BENCHMARK(BM_ColorSpaceMatrixGlm);

}  // namespace

int main(int argc, char** argv) {
  if (!sameColourSpaces()) return EXIT_FAILURE;
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios({{"BM_ColorSpaceMatrix", "BM_ColorSpaceMatrixGlm", 1.0,
                                   "colour-space matrix from angles and scale vs GLM Euler times scale"}});
}
