// getLight for 100,000 points in a 64-volume stage, beside a plain loop that
// blends the same volumes without the grid. Both give the same light; the
// grid must make the query at least 4× faster.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "core/io/ZeMemoryStream.h"
#include "resource/rGridEnvLight.h"
#include "tools/formats/LgeWriter.h"

namespace {

// Builds one random stage and answers the same points from it in two ways. The writer's volumes
// are serialised and loaded into the light for the grid side, while the plain loop reads those
// volumes directly, so the writer must not change after the build. main compares the two answers
// before either is timed.
constexpr u32 kPointNum = 100000;
constexpr f32 kStageHalf = 64.0f;

struct Stage {
  LgeWriter writer;
  rGridEnvLight light;
  std::vector<f32> points;  // x, y, z per point
};

// Built on the first call and kept until exit. Yaws, probes and points are drawn in turn from one
// generator with a fixed seed, so adding a draw shifts the ones after it.
Stage& stage() {
  static Stage* s = [] {
    auto* st = new Stage;
    LgeWriter& w = st->writer;
    std::mt19937 rng(1808);
    std::uniform_real_distribution<f32> unit(-1.0f, 1.0f);
    // The stage is 128 units wide on each axis, so 16 cells make each 8 units wide.
    for (u32 a = 0; a < 3; ++a) {
      w.min[a] = -kStageHalf;
      w.max[a] = kStageHalf;
      w.grid[a] = 16;
    }
    // 4×4×4 boxes of half size 12 on a 32-unit pitch, each turned a little.
    for (u32 i = 0; i < 64; ++i) {
      // Centres lie at -48, -16, 16 and 48 on each axis, x running fastest: box 27 is at (48, 16,
      // -16).
      const f32 center[3] = {-48.0f + 32.0f * f32(i % 4), -48.0f + 32.0f * f32(i / 4 % 4),
                             -48.0f + 32.0f * f32(i / 16)};
      // A reach of 1.25 fades the light out at 12 x 1.25 = 15 units from the centre, just short of
      // the midpoint at 16 between two unturned boxes.
      const f32 half[3] = {12, 12, 12}, reach[3] = {1.25f, 1.25f, 1.25f};
      const u32 n[3] = {4, 4, 4};
      const f32 yaw = 0.3f * unit(rng);
      w.volumes.push_back(LgeWriter::box(center, half, yaw, reach, n));
      for (f32& v : w.volumes.back().probes) v = unit(rng);
    }
    w.fillGrid();
    const std::vector<u8> bytes = w.build();
    ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
    if (!st->light.load(&stream)) std::abort();
    for (u32 i = 0; i < kPointNum; ++i) {
      const f32 x = kStageHalf * unit(rng);
      const f32 y = kStageHalf * unit(rng);
      const f32 z = kStageHalf * unit(rng);
      st->points.insert(st->points.end(), {x, y, z});
    }
    return st;
  }();
  return *s;
}

// The same blend, step for step, over every volume of the stage, no grid.
bool plainLight(const std::vector<LgeWriter::Volume>& volumes, f32* out, const f32* p) {
  f32 sum[27] = {};
  f32 total = 0.0f;
  bool inside = false;
  for (const LgeWriter::Volume& vol : volumes) {
    const f32* m = vol.matrix;
    f32 l[3];
    // Row vector times matrix, with the translation in elements 12 to 14. In the result the box
    // spans -1 to 1 on each axis.
    for (u32 a = 0; a < 3; ++a) l[a] = p[0] * m[a] + p[1] * m[4 + a] + p[2] * m[8 + a] + m[12 + a];
    // Written as a negated "inside" test so that a NaN coordinate is skipped too.
    if (!(std::fabs(l[0]) <= vol.reach[0] && std::fabs(l[1]) <= vol.reach[1] && std::fabs(l[2]) <= vol.reach[2]))
      continue;
    inside = true;
    f32 weight = 1.0f, f[3];
    u32 i0[3], i1[3];
    for (u32 a = 0; a < 3; ++a) {
      // Full weight inside the box, falling to 0 at the reach: with reach 1.25, |l| = 1.1 gives 1
      // - 0.1 / 0.25 = 0.6. The reach must be above 1, or this divides by zero.
      const f32 w = 1.0f - (std::fabs(l[a]) - 1.0f) / (vol.reach[a] - 1.0f);
      weight *= w < 0.0f ? 0.0f : w > 1.0f ? 1.0f : w;
      const f32 n = f32(vol.n[a]);
      // Maps -1 to 1 onto 0 to n. With n = 4, l = 0.3 gives 2.6: probes 2 and 3, fraction 0.6.
      const f32 g = n / 2.0f * (l[a] + 1.0f);
      const f32 lo = std::floor(g);
      f[a] = g - lo;
      // Clamped while still a float, as converting a negative float to unsigned is undefined. In
      // the fade zone both indices can land on the same edge probe: l = -1.25 gives g = -0.5 and
      // probe 0 twice.
      i0[a] = u32(lo < 0.0f ? 0.0f : lo > n - 1.0f ? n - 1.0f : lo);
      i1[a] = u32(lo + 1.0f < 0.0f ? 0.0f : lo + 1.0f > n - 1.0f ? n - 1.0f : lo + 1.0f);
    }
    total += weight;
    const f32* corner[8];
    f32 cw[8];
    // Bits 0, 1 and 2 of c pick the far probe in x, y and z: corner 5 is far in x and z, near in
    // y.
    for (u32 c = 0; c < 8; ++c) {
      const u32 ix = c & 1 ? i1[0] : i0[0], iy = c & 2 ? i1[1] : i0[1], iz = c & 4 ? i1[2] : i0[2];
      corner[c] = vol.probes.data() + ((u64(iz) * vol.n[1] + iy) * vol.n[0] + ix) * 27;
      cw[c] = weight * (c & 1 ? f[0] : 1.0f - f[0]) * (c & 2 ? f[1] : 1.0f - f[1]) * (c & 4 ? f[2] : 1.0f - f[2]);
    }
    for (u32 k = 0; k < 27; ++k)
      sum[k] += cw[0] * corner[0][k] + cw[1] * corner[1][k] + cw[2] * corner[2][k] + cw[3] * corner[3][k] +
                cw[4] * corner[4][k] + cw[5] * corner[5][k] + cw[6] * corner[6][k] + cw[7] * corner[7][k];
  }
  // Only a total above 1 is scaled back. A point in the fade of a single box, at weight 0.6 say,
  // stays dimmed instead of being brought up to full light.
  if (total > 1.0f)
    for (f32& v : sum) v /= total;
  for (u32 c = 0; c < 3; ++c) {
    // Turns 9 groups of 3 into 3 rows of 12 whose last three floats are zero: sum[13] goes to
    // out[16].
    for (u32 k = 0; k < 9; ++k) out[12 * c + k] = sum[3 * k + c];
    out[12 * c + 9] = out[12 * c + 10] = out[12 * c + 11] = 0.0f;
  }
  return inside;
}

// Both sides agree before either is timed: a point lit by the plain loop is
// answered by the grid with the same values.
void checkSameLight() {
  Stage& s = stage();
  for (u32 i = 0; i < kPointNum; ++i) {
    f32 grid[36] = {}, plain[36];
    const bool lit = plainLight(s.writer.volumes, plain, &s.points[3 * i]);
    bool same = s.light.getLight(grid, &s.points[3 * i]);
    // Points outside all volumes are not compared, whatever the grid answers for them.
    if (!lit) continue;
    for (u32 k = 0; same && k < 36; ++k)
      if (std::fabs(grid[k] - plain[k]) > 1e-5f) same = false;
    if (!same) {
      std::fprintf(stderr, "getLight and the plain loop differ at point %u\n", i);
      std::exit(1);
    }
  }
}

void BM_GetLightGrid(benchmark::State& state) {
  Stage& s = stage();
  f32 out[36];
  for (auto _ : state) {
    for (u32 i = 0; i < kPointNum; ++i) {
      s.light.getLight(out, &s.points[3 * i]);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * kPointNum);
}
BENCHMARK(BM_GetLightGrid)->Unit(benchmark::kMillisecond);

void BM_GetLightPlainLoop(benchmark::State& state) {
  Stage& s = stage();
  f32 out[36];
  for (auto _ : state) {
    for (u32 i = 0; i < kPointNum; ++i) {
      plainLight(s.writer.volumes, out, &s.points[3 * i]);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * kPointNum);
}
BENCHMARK(BM_GetLightPlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  checkSameLight();
  return runBenchmarksWithRatios(
      {{"BM_GetLightGrid", "BM_GetLightPlainLoop", 4.0, "getLight, 100,000 points, 64 volumes vs all-volume loop"}});
}
