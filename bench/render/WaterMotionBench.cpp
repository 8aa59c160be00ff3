// The interactive water's and the sea's processor work beside plain loops
// doing the same:
// - the interactive water's move with 0, 512 and 5,000 rain drops asked for
//   (lists A-H written, the drops drawn, the list capped at 512) vs a plain
//   loop writing the same vertex lists from the same random words;
// - the sea's grid of 96 x 96 cells (setDivideNum) vs a plain loop filling
//   the same vertex and index arrays.
// Before timing, each pair is checked to write the same vertices.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/render/RenderBenchSetup.h"
#include "core/math/ZeRandom.h"
#include "render/device/sRender.h"
#include "render/shader/sShader.h"
#include "render/water/uInteractiveWater.h"
#include "render/water/uOceanWater.h"

namespace {

using Vertex = uInteractiveWater::QuadVertex;
constexpr u32 kSeed[4] = {17, 19, 23, 29};

uInteractiveWater& water(u32 drops) {
  static uInteractiveWater* unit = [] {
    auto* u = new uInteractiveWater;
    u->mFlow = {0.01f, 0.02f, 0, 0};
    u->move();  // the init frame
    return u;
  }();
  unit->mDestinyOfRain = drops;
  return *unit;
}

// The plain loop: the same lists, rain from the same words, capped at 512,
// and the world matrix and box every move also makes (identity rotation).
struct PlainLists {
  std::vector<Vertex> mVertices = std::vector<Vertex>(uInteractiveWater::kPassVertexMax);
  u32 mNum = 0;
  f32 mWorld[16] = {};
  f32 mBox[6] = {};
  void worldAndBox(const ZeVector3& pos, const ZeVector3& scale) {
    const f32 w[16] = {scale.x, 0, 0, 0, 0, 1, 0, 0, 0, 0, scale.z, 0, pos.x, pos.y, pos.z, 1};
    std::memcpy(mWorld, w, sizeof w);
    for (int a = 0; a < 3; ++a) {
      mBox[a] = 3.4e38f;
      mBox[3 + a] = -3.4e38f;
    }
    for (f32 cz : {-1000.0f, 1000.0f})
      for (f32 cx : {-1000.0f, 1000.0f}) {
        const f32 p[3] = {cx * w[0] + w[12], w[13], cz * w[10] + w[14]};
        for (int a = 0; a < 3; ++a) {
          mBox[a] = std::fmin(mBox[a], p[a]);
          mBox[3 + a] = std::fmax(mBox[3 + a], p[a]);
        }
      }
    if (mBox[4] - mBox[1] < 0.01f) mBox[1] -= 0.01f;
  }
  void quad(f32 dx, f32 dy) {
    const Vertex q[4] = {{-1 + dx, 1 + dy, 0, 0, 0}, {1 + dx, 1 + dy, 0, 1, 0}, {-1 + dx, -1 + dy, 0, 0, 1},
                         {1 + dx, -1 + dy, 0, 1, 1}};
    std::memcpy(&mVertices[mNum], q, sizeof q);
    mNum += 4;
  }
  void run(u32 drops, f32 fx, f32 fy) {
    worldAndBox({0, 0, 0}, {1, 1, 1});
    mNum = 0;
    quad(0, 0);
    quad(fx, fy);
    quad(0, 0);
    quad(fx, fy);
    u32 kept = 0;
    for (u32 i = 0; i < drops; ++i) {
      u32 w[2];
      ZeRandom::next(w, 2);
      if (kept == uInteractiveWater::kDisturbanceMax) continue;
      ++kept;
      const f32 x = f32((w[0] & 0x7FFFFFFF) % 256) / 128.0f - 1.0f, y = f32((w[1] & 0x7FFFFFFF) % 256) / 128.0f - 1.0f;
      const f32 r = 0.00390625f, s = 0.2f;
      const Vertex v[6] = {{x - r, y + r, s, 0, 0}, {x + r, y + r, s, 1, 0}, {x - r, y - r, s, 0, 1},
                           {x + r, y + r, s, 1, 0}, {x - r, y - r, s, 0, 1}, {x + r, y - r, s, 1, 1}};
      std::memcpy(&mVertices[mNum], v, sizeof v);
      mNum += 6;
    }
    quad(0, 0);
    quad(0, 0);
    quad(0, 0);
  }
};

void BM_InteractiveMove(benchmark::State& state) {
  uInteractiveWater& w = water(u32(state.range(0)));
  ZeRandom::setState(kSeed);
  const u64 before = benchHeapAllocations();
  u64 runs = 0;
  for (auto _ : state) {
    w.move();
    benchmark::DoNotOptimize(w.getPassVertices());
    ++runs;
  }
  state.counters["heap_allocs_per_frame"] = f64(benchHeapAllocations() - before) / f64(runs ? runs : 1);
}
BENCHMARK(BM_InteractiveMove)->Arg(0)->Arg(512)->Arg(5000);

void BM_PlainLists(benchmark::State& state) {
  static PlainLists plain;
  ZeRandom::setState(kSeed);
  for (auto _ : state) {
    plain.run(u32(state.range(0)), 0.01f, 0.02f);
    benchmark::DoNotOptimize(plain.mVertices.data());
    benchmark::DoNotOptimize(plain.mBox);
  }
}
BENCHMARK(BM_PlainLists)->Arg(0)->Arg(512)->Arg(5000);

// ---- The sea's grid

struct PlainGrid {
  std::vector<f32> mVertices;
  std::vector<u16> mIndices;
  void run(u32 dx, u32 dz) {
    const u32 n = dx + 1;
    mVertices.resize(size_t(n) * (dz + 1) * 14);
    mIndices.resize(size_t(dz + 1) * (dx + 2) * 2);
    for (u32 i = 0; i <= dz; ++i)
      for (u32 j = 0; j <= dx; ++j) {
        const f32 x = f32(j) / f32(dx), z = f32(i) / f32(dz);
        const f32 v[14] = {x, 0, z, x, z, 1, 0, 0, 0, 0, 1, 0, 1, 0};
        std::memcpy(&mVertices[(size_t(i) * n + j) * 14], v, sizeof v);
      }
    u32 k = 0;
    for (u32 i = 0; i < dz; ++i) {
      for (u32 j = 0; j <= dx; ++j) {
        mIndices[k++] = u16(n * i + j);
        mIndices[k++] = u16(n * (i + 1) + j);
      }
      if (i + 1 < dz) {
        mIndices[k++] = u16(n * (i + 1) + n - 1);
        mIndices[k++] = u16(n * (i + 1));
      }
    }
  }
};

uOceanWater& sea() {
  static uOceanWater* unit = new uOceanWater;
  return *unit;
}

void BM_OceanGrid(benchmark::State& state) {
  uOceanWater& w = sea();
  for (auto _ : state) {
    w.setDivideNum({96, 96});
    benchmark::DoNotOptimize(w.mpMeshVertexBuffer);
  }
}
BENCHMARK(BM_OceanGrid);

void BM_PlainGrid(benchmark::State& state) {
  PlainGrid plain;
  for (auto _ : state) {
    plain.run(96, 96);
    benchmark::DoNotOptimize(plain.mVertices.data());
  }
}
BENCHMARK(BM_PlainGrid);

// The same vertex lists and the same grid from both sides.
bool sameOutput() {
  for (u32 drops : {0u, 512u, 5000u}) {
    uInteractiveWater& w = water(drops);
    ZeRandom::setState(kSeed);
    w.move();
    PlainLists plain;
    ZeRandom::setState(kSeed);
    plain.run(drops, 0.01f, 0.02f);
    const uInteractiveWater::List h = w.getList(uInteractiveWater::kListH);
    const u32 num = h.mStart + 4;
    if (num != plain.mNum || std::memcmp(w.getPassVertices(), plain.mVertices.data(), num * sizeof(Vertex)) != 0) {
      std::fprintf(stderr, "interactive lists differ at %u drops: %u vs %u vertices\n", drops, num, plain.mNum);
      return false;
    }
  }
  uOceanWater& s = sea();
  s.setDivideNum({96, 96});
  PlainGrid plain;
  plain.run(96, 96);
  const auto* v = static_cast<const f32*>(s.mpMeshVertexBuffer->lock(false));
  const bool same = v && std::memcmp(v, plain.mVertices.data(), plain.mVertices.size() * 4) == 0;
  s.mpMeshVertexBuffer->unlock();
  if (!same) std::fprintf(stderr, "sea grids differ\n");
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The render system on the null device: the grids are written through it.
  const std::filesystem::path folder = renderbench::makeSettingsFolder("gw_water_motion_bench_");
  sRender* render = sRender::newInstance();
  sShader* shader = new sShader;
  if (!sameOutput()) return 1;
  const int result = runBenchmarksWithRatios(
      {{"BM_InteractiveMove/0", "BM_PlainLists/0", 0.8, "interactive move, no drops, vs a plain list writer"},
       {"BM_InteractiveMove/512", "BM_PlainLists/512", 0.8, "interactive move, 512 drops, vs a plain list writer"},
       {"BM_InteractiveMove/5000", "BM_PlainLists/5000", 0.8,
        "interactive move, 5,000 drops asked (512 kept), vs a plain list writer"},
       {"BM_OceanGrid", "BM_PlainGrid", 0.9, "the sea's 96 x 96 grid vs a plain loop filling the same arrays"}},
      {{"BM_InteractiveMove/512", "heap_allocs_per_frame", 0, "heap allocations per interactive move"}});
  delete &water(0);
  delete &sea();
  delete shader;
  delete render;
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return result;
}
