// The figure viewer's write-back of figure 17's eight recorded joints, turned
// with the figure (M x R, R the turn about the world vertical axis), beside
// GLM doing the same products on the same matrices. Both give the same
// matrices within 1e-5 (checked before timing); our side counts its heap
// allocations per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "game/interface/screen/uIdViewer02.h"

namespace {

constexpr u32 kJoints = 8;
constexpr u32 kFrames = 256;  // turn angles, one a frame

struct World {
  ZeMatrix saved[kJoints];
  ZeMatrix ours[kJoints];
  glm::mat4 savedGlm[kJoints];
  glm::mat4 theirs[kJoints];
  f32 angle[kFrames];
};

World& world() {
  static World w = [] {
    World out;
    std::mt19937 random(17u);
    std::uniform_real_distribution<f32> value(-200.0f, 200.0f), turn(-3.2f, 3.2f);
    for (u32 j = 0; j < kJoints; ++j)
      for (u32 r = 0; r < 4; ++r) {
        const f32 x = value(random), y = value(random), z = value(random), w = value(random);
        out.saved[j].m[r] = ZeVector4(x, y, z, w);
        // GLM keeps columns: our row r is its column r, so M x R (rows) is
        // R^T x M^T there, i.e. its rotate about y applied to the left.
        out.savedGlm[j][int(r)] = glm::vec4(x, y, z, w);
      }
    for (f32& a : out.angle) a = turn(random);
    return out;
  }();
  return w;
}

// GLM's side: our rows as its columns, each multiplied by the turn.
void glmTurn(const glm::mat4* in, f32 a, glm::mat4* out) {
  const glm::mat4 turn = glm::rotate(glm::mat4(1.0f), a, glm::vec3(0, 1, 0));
  for (u32 j = 0; j < kJoints; ++j) out[j] = turn * in[j];
}

bool agree() {
  World& w = world();
  f32 worst = 0;
  for (f32 a : w.angle) {
    uIdViewer02::turnMatrices(w.saved, kJoints, a, w.ours);
    glmTurn(w.savedGlm, a, w.theirs);
    for (u32 j = 0; j < kJoints; ++j)
      for (u32 r = 0; r < 4; ++r)
        for (u32 c = 0; c < 4; ++c) {
          const f32 ours = w.ours[j].m[r][int(c)], theirs = w.theirs[j][int(r)][int(c)];
          worst = std::fmax(worst, std::fabs(ours - theirs) / std::fmax(1.0f, std::fabs(theirs)));
        }
  }
  std::printf("figure 17 joints: %u joints over %u turns, largest difference %.2e of GLM's; %s\n", kJoints, kFrames,
              double(worst), worst <= 1e-5f ? "same" : "DIFFERENT");
  return worst <= 1e-5f;
}

void BM_FigureJoints(benchmark::State& state) {
  World& w = world();
  const u64 before = benchHeapAllocations();
  u64 frames = 0;
  for (auto _ : state) {
    for (f32 a : w.angle) uIdViewer02::turnMatrices(w.saved, kJoints, a, w.ours);
    benchmark::DoNotOptimize(w.ours);
    benchmark::ClobberMemory();
    frames += kFrames;
  }
  state.counters["allocs_per_frame"] = frames ? double(benchHeapAllocations() - before) / double(frames) : 0.0;
}
BENCHMARK(BM_FigureJoints);

void BM_GlmFigureJoints(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    for (f32 a : w.angle) glmTurn(w.savedGlm, a, w.theirs);
    benchmark::DoNotOptimize(w.theirs);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GlmFigureJoints);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!agree()) return 1;
  return runBenchmarksWithRatios(
      {{"BM_FigureJoints", "BM_GlmFigureJoints", 0.8,
        "figure 17's eight joints turned with the figure (M x R), 256 turns, vs GLM's rotate and products"}},
      {{"BM_FigureJoints", "allocs_per_frame", 0, "heap allocations per frame of the write-back"}});
}
