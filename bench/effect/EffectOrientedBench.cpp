// The oriented quads and the model parts:
// - 10,000 particles of type 2 drawn as quad commands through the batcher
//   (matrix, corners, texture rectangle, one 144-byte command each) beside
//   a memcpy of the same 144 bytes each into an arena with its sort item
//   (the first command's bytes compared first); no allocation a frame;
// - 1,000 quads cut into 4 x 4 cells (N = 3), the vertices written a
//   millisecond printed;
// - 10,000 model-part matrices (three-axis scale, three angles) beside the
//   same rows built with GLM (equal within 1e-5 first).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/effect/EffectDrawTarget.h"
#include "effect/QuadParam.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/resource/rEffectAnim.h"
#include "render/prim/sPrim.h"
#include "render/trans/cTrans.h"

namespace {

using Oriented = uEffectVFR::OrientedParticle;

constexpr u32 kQuads = 10000;
constexpr u32 kCommandBytes = 144;
constexpr u32 kArenaBytes = 8u << 20;

struct DrawBench : EffectDrawTarget {
  DrawBench() : EffectDrawTarget(kQuads * 16, kArenaBytes) {}
};

// One group of 10,000 oriented quads, each turned its own way, facing the
// camera, in front of it.
struct QuadScene {
  uEffectVFR unit;
  uEffectVFR::Group* group = unit.addGroup(nullptr, 0);
  std::vector<u8> block = std::vector<u8>(1024, 0);
  std::vector<u8> pool = std::vector<u8>(size_t(kQuads) * sizeof(Oriented) + 16, 0);
  rEffectAnim anim;
  EffectList::EntryResources resources;
  QuadScene() {
    const f32 one = 1.0f;
    for (u32 i = 0; i < 4; ++i) std::memcpy(&block[uEffectVFR::kQuadCornerScaleOffset + 4 * i], &one, 4);
    const u32 word = 4 | 1u << 20;  // the XY plane, facing the camera
    std::memcpy(&block[uEffectVFR::kQuadWordOffset], &word, 4);
    anim.allocData(64);
    u8* a = const_cast<u8*>(anim.getData());
    const u32 frameOffset = 32;
    const u16 frames = 1;
    const s16 cell[4] = {0, 0, 64, 64};
    std::memcpy(a, &frameOffset, 4);
    std::memcpy(a + 4, &frames, 2);
    std::memcpy(a + frameOffset, cell, 8);
    resources.mpAnimOrModel = &anim;
    group->mpParticleBlock = block.data();
    group->mParticleRoom = u32(block.size());
    group->mpResources = &resources;
    group->mFlags = 1;
    group->mBlendKind = 8;
    group->mDrawType = 2;
    uEffectVFR::initGroup(*group, pool.data(), sizeof(Oriented), kQuads);
    group->mMatrix.m[3] = ZeVector4(0, 0, -100, 1);
    for (u32 i = 0; i < kQuads; ++i) {
      auto& q = *static_cast<Oriented*>(uEffectVFR::takeParticle(*group));
      for (u32 k = 0; k < 2; ++k) {
        q.mPos[k] = ZeVector3(f32(i & 63), f32((i >> 6) & 63), -100);
        q.mSize[k] = 1.0f;
        q.mColour[k] = 0xC0FFE0A0u;
        q.mKey[k] = uEffectVFR::OrientedKey{1.0f, 4.0f, 2.0f, 0.0f};
        q.mAngles[k][2] = f32(i) * 0.01f;
      }
      q.mCounter.mCount = 1;
    }
  }
  ~QuadScene() { resources.mpAnimOrModel = nullptr; }
};

void BM_OrientedQuads(benchmark::State& state) {
  DrawBench bench;
  QuadScene scene;
  bench.begin();
  scene.unit.drawType2(&bench.mTrans, *scene.group, nullptr);
  const sPrim::Context* batch = sPrim::get()->getContext(0);
  if (!batch || batch->mItemNum != kQuads) {
    state.SkipWithError("not every quad was recorded");
    return;
  }
  runFramesCountingAllocations(state, [&] {
    bench.begin();
    scene.unit.drawType2(&bench.mTrans, *scene.group, nullptr);
    benchmark::DoNotOptimize(sPrim::get()->getContext(0)->mItemNum);
  });
}
BENCHMARK(BM_OrientedQuads)->Unit(benchmark::kMicrosecond);

// The same bytes copied: the first quad's 144-byte command into an arena
// taken from the top down, with its sort item beside it.
void BM_OrientedMemcpy(benchmark::State& state) {
  DrawBench bench;
  QuadScene scene;
  bench.begin();
  scene.unit.drawType2(&bench.mTrans, *scene.group, nullptr);
  const sPrim::Context* batch = sPrim::get()->getContext(0);
  if (!batch || !batch->mItemNum) {
    state.SkipWithError("no quad was recorded");
    return;
  }
  alignas(16) u8 record[kCommandBytes];
  std::memcpy(record, batch->mpItem[0].mpRecord, kCommandBytes);
  std::vector<u8> arena(kArenaBytes);
  std::vector<sPrim::Item> items(kQuads);
  for (auto _ : state) {
    u8* top = arena.data() + arena.size();
    for (u32 i = 0; i < kQuads; ++i) {
      top -= kCommandBytes;
      std::memcpy(top, record, kCommandBytes);
      std::memcpy(top + 16, &i, 4);  // each quad's corners differ, as the writer's do
      items[i] = sPrim::Item{0x04006400u | i, top};
    }
    benchmark::DoNotOptimize(top);
    benchmark::DoNotOptimize(items.data());
  }
  if (std::memcmp(record, arena.data() + arena.size() - kCommandBytes, 16) != 0 ||
      std::memcmp(record + 20, arena.data() + arena.size() - kCommandBytes + 20, kCommandBytes - 20) != 0)
    state.SkipWithError("the copy differs");
}
BENCHMARK(BM_OrientedMemcpy)->Unit(benchmark::kMicrosecond);

// ---- the subdivided quad ----

constexpr u32 kCutQuads = 1000, kCuts = 3;

void BM_SubdividedQuads(benchmark::State& state) {
  DrawBench bench;
  QuadParam corners[4];
  const f32 p[4][3] = {{0, 0, -10}, {3, 0, -10}, {1, 3, -10}, {4, 3, -10}};
  for (u32 i = 0; i < 4; ++i) {
    std::memcpy(corners[i].mPos, p[i], sizeof p[i]);
    corners[i].mU = f32(i & 1), corners[i].mV = f32(i >> 1);
    corners[i].mColour = 0xFFFFFFFFu;
  }
  const u32 drawState[2] = {0, 0};
  u64 vertices = 0;
  f64 seconds = 0;
  runFramesCountingAllocations(state, [&] {
    bench.begin();
    const auto start = std::chrono::steady_clock::now();
    for (u32 i = 0; i < kCutQuads; ++i) uEffectVFR::writeSubdividedQuad(corners, bench.mpBatch, drawState, 0, 0, 100, kCuts);
    seconds += std::chrono::duration<f64>(std::chrono::steady_clock::now() - start).count();
    vertices += u64(bench.mpBatch->mItemNum) * 4;
    benchmark::DoNotOptimize(bench.mpBatch->mItemNum);
  });
  state.counters["vertices_per_ms"] = seconds > 0 ? f64(vertices) / (seconds * 1e3) : 0.0;
}
BENCHMARK(BM_SubdividedQuads)->Unit(benchmark::kMicrosecond);

// ---- the model-part matrices ----

constexpr u32 kMatrices = 10000;

struct MatrixInput {
  std::vector<ZeVector3> scale, angles;
  MatrixInput() {
    for (u32 i = 0; i < kMatrices; ++i) {
      const f32 a = f32(i) * 0.001f;
      scale.emplace_back(1.0f + a, 2.0f - a, 0.5f + a);
      angles.emplace_back(a, 2.0f * a, -a);
    }
  }
};

// Rows 0-2 as GLM builds them: the scale on each row of the rotation of
// the X, Y, Z Euler angles (the particle's order code 0), as row vectors.
void glmMatrix(const ZeVector3& s, const ZeVector3& a, f32 out[3][3]) {
  const glm::mat4 r = glm::eulerAngleZ(a.z) * glm::eulerAngleY(a.y) * glm::eulerAngleX(a.x);
  const f32 sc[3] = {s.x, s.y, s.z};
  for (int row = 0; row < 3; ++row)
    for (int c = 0; c < 3; ++c) out[row][c] = r[row][c] * sc[row];
}

bool sameMatrices() {
  uEffectVFR unit;
  uEffectVFR::Group& group = *unit.addGroup(nullptr, 0);
  const MatrixInput in;
  for (u32 i = 0; i < kMatrices; i += 97) {
    ZeMatrix m;
    unit.calcParticleMatrix(&m, group, in.scale[i], 0, in.angles[i], uEffectVFR::kFacingNone, ZeVector3(0, 0, 0), 0);
    f32 g[3][3];
    glmMatrix(in.scale[i], in.angles[i], g);
    const f32 ours[3][3] = {{m.m[0].x, m.m[0].y, m.m[0].z}, {m.m[1].x, m.m[1].y, m.m[1].z},
                            {m.m[2].x, m.m[2].y, m.m[2].z}};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        if (std::fabs(ours[r][c] - g[r][c]) > 1e-5f) {
          std::fprintf(stderr, "matrix %u row %d column %d: %g against GLM's %g\n", i, r, c, ours[r][c], g[r][c]);
          return false;
        }
  }
  return true;
}

void BM_ModelMatrices(benchmark::State& state) {
  uEffectVFR unit;
  uEffectVFR::Group& group = *unit.addGroup(nullptr, 0);
  const MatrixInput in;
  std::vector<ZeMatrix> out(kMatrices);
  runFramesCountingAllocations(state, [&] {
    for (u32 i = 0; i < kMatrices; ++i)
      unit.calcParticleMatrix(&out[i], group, in.scale[i], 0, in.angles[i], uEffectVFR::kFacingNone,
                              ZeVector3(0, 0, 0), 0);
    benchmark::DoNotOptimize(out.data());
  });
}
BENCHMARK(BM_ModelMatrices)->Unit(benchmark::kMicrosecond);

void BM_ModelMatricesGlm(benchmark::State& state) {
  const MatrixInput in;
  std::vector<f32> out(size_t(kMatrices) * 9);
  for (auto _ : state) {
    for (u32 i = 0; i < kMatrices; ++i) glmMatrix(in.scale[i], in.angles[i], reinterpret_cast<f32(*)[3]>(&out[9 * i]));
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ModelMatricesGlm)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sameMatrices()) return 1;
  return runBenchmarksWithRatios(
      {{"BM_OrientedQuads", "BM_OrientedMemcpy", 0.2, "10,000 oriented quad commands vs memcpy of their 144 bytes each"},
       {"BM_ModelMatrices", "BM_ModelMatricesGlm", 0.8, "10,000 model-part matrices vs GLM"}},
      {{"BM_OrientedQuads", "allocs/frame", 0, "the quads' frame allocates nothing"},
       {"BM_SubdividedQuads", "allocs/frame", 0, "the cut quads allocate nothing"},
       {"BM_ModelMatrices", "allocs/frame", 0, "the matrices allocate nothing"}});
}
