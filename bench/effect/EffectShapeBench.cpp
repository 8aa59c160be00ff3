// The shape bands of draw type 6:
// - 256 particles drawn as ring bands of 16 x 4 quads, sphere bands of 16 x 8
//   (caps and quads) and flat bands of 8 x 8, vertices a millisecond printed
//   (goals 40,000, 30,000 and 40,000 a millisecond: the time of 40,000 (or
//   30,000) vertices must stay within a millisecond), each beside a memcpy of
//   the same command bytes with their sort items (the bytes compared first);
//   no allocation a frame;
// - the ring points of 4,096 bands of 17 points from the sine table beside
//   std::sin and std::cos at the same angles (within 1e-3 first).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/math/ZeMath.h"
#include "effect/draw/uEffectVFRShape.h"
#include "effect/particle/uEffectVFR.h"
#include "render/prim/sPrim.h"
#include "render/trans/cTrans.h"

namespace {

using Shape = uEffectVFR::ShapeParticle;

constexpr u32 kParticles = 256;
constexpr u32 kArenaBytes = 16u << 20;
// The largest grid records 128 commands a particle, 128 x 256 = 32,768 sort items, so 40,000
// leaves room. From 313 particles on (40,064 items) this count has to grow too.
constexpr u32 kItems = 40000;

// A batcher and one draw context begun on a camera looking down -z.
struct DrawBench {
  std::unique_ptr<sPrim> mpPrim = std::make_unique<sPrim>(kItems);
  cTrans mTrans;
  std::vector<u8> mArena = std::vector<u8>(kArenaBytes + 16);
  alignas(16) u8 mVertices[256] = {};
  u16 mIndices[16] = {};
  sPrim::Context* mpBatch = nullptr;

  // Starts a frame over on the same arena, so records reached through an earlier frame's mpBatch
  // hold only until the next call.
  sPrim::Context* begin() {
    // Moves the start up to a multiple of 16: an address ending in 8 gives (16 - 8) % 16 = 8. The
    // outer % 16 turns the 16 of an already aligned address into 0. The vector's 16 spare bytes
    // pay for the move.
    u8* arena = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    mTrans.beginFrame(arena, kArenaBytes, nullptr, mVertices, 0, sizeof(mVertices), nullptr, mIndices, 0, 16);
    mTrans.beginScene(0, 0);
    ZeMatrix proj;
    ZeMatrix::makePerspective(proj, 1.0f, 10000.0f, 1.0f, 16.0f / 9.0f);
    const s32 rect[4] = {0, 0, 1280, 720};
    mTrans.setViewProjection(ZeMatrix::identity(), proj, rect);
    mTrans.mpState->mPersScale = 1.0f;
    mTrans.mpState->mPassFlags = cTrans::kPassOrdinary;
    mpPrim->beginFrame();
    mpBatch = mpPrim->begin(&mTrans, 8, this);
    return mpBatch;
  }
};

// Writes a value at a byte offset of a raw parameter block; memcpy makes unaligned offsets valid.
// The offset plus the value's size must lie within the vector.
template <class T>
void put(std::vector<u8>& b, u32 at, T v) {
  std::memcpy(&b[at], &v, sizeof v);
}

// One group of 256 shape particles of a form and grid, each turned its own
// way, in front of the camera.
struct ShapeScene {
  uEffectVFR unit;
  // The group comes out of `unit`, so `unit` has to be declared, and thereby built, first. The
  // group then borrows `block` and `pool` by pointer, so neither vector may be resized.
  uEffectVFR::Group* group = unit.addGroup(nullptr, 0);
  std::vector<u8> block = std::vector<u8>(1024, 0);
  std::vector<u8> pool = std::vector<u8>(size_t(kParticles) * sizeof(Shape) + 16, 0);
  std::vector<u8> work = std::vector<u8>(4096, 0);
  ShapeScene(u32 form, u32 segments, u32 steps) {
    put<u32>(block, effectdraw::ShapeField::kShapeWord, form | 0x10 | 0x10000);  // about Y, gradient kind 1
    // Each count is stored beside its last index, and the two must agree: 16 segments go in as 16
    // and 15.
    put<u16>(block, effectdraw::ShapeField::kSegCount, u16(segments));
    put<u16>(block, effectdraw::ShapeField::kSegLast, u16(segments - 1));
    put<u16>(block, effectdraw::ShapeField::kStepCount, u16(steps));
    put<u16>(block, effectdraw::ShapeField::kStepLast, u16(steps - 1));
    group->mpParticleBlock = block.data();
    group->mParticleRoom = u32(block.size());
    group->mFlags = 1;
    group->mBlendKind = 8;
    group->mDrawType = 6;
    group->mParticleType = 6;
    // Must run before the takes below, which draw on the pool handed over here. The loop takes
    // exactly the kParticles it was given.
    uEffectVFR::initGroup(*group, pool.data(), sizeof(Shape), kParticles);
    group->mMatrix.m[3] = ZeVector4(0, 0, -100, 1);
    unit.mDrawScratchSize = u32(work.size());
    for (u32 i = 0; i < kParticles; ++i) {
      auto& s = *static_cast<Shape*>(uEffectVFR::takeParticle(*group));
      // Both key slots get equal values, so a mix of the two gives that value whatever its weight,
      // and every frame draws the same shapes.
      for (u32 k = 0; k < 2; ++k) {
        // Lays the particles on a 16 x 16 grid with 4 units between them: particle 37 is column 5,
        // row 2, at (20, 8, -100).
        s.mPos[k] = ZeVector3(f32(i & 15) * 4.0f, f32(i >> 4) * 4.0f, -100);
        s.mSize[k] = 1.0f;
        for (f32& v : s.mScale[k]) v = 1.0f;
        s.mAngles[k][0] = f32(i) * 0.01f;
        const f32 key[4] = {1, 2, 0, 3};
        std::memcpy(s.mShapeKey[k], key, sizeof key);
        s.mColour[k][0] = 0xFFFFE0A0u, s.mColour[k][1] = 0x00FF4000u;
        s.mValueKey[k] = 1.0f;
      }
    }
  }
  void draw(DrawBench& bench) {
    bench.begin();
    unit.drawType6(&bench.mTrans, *group, work.data());
  }
};

// One benchmark case. mCommands is what one particle must record, segments times steps: 16 x 4 =
// 64.
struct Grid {
  u32 mForm, mSegments, mSteps, mCommands;
};
// The index here is the benchmark's argument. BM_ShapeBands picks its goal by it and main names
// the cases /0, /1 and /2, so a new order has to be carried through to both.
constexpr Grid kGrids[3] = {{0, 16, 4, 64}, {2, 16, 8, 128}, {4, 8, 8, 64}};

// Adds up the counts in the records themselves instead of working them out from the grid, so
// commands with differing vertex counts are summed correctly.
u64 vertexCount(const sPrim::Context& batch) {
  u64 n = 0;
  for (u32 i = 0; i < batch.mItemNum; ++i) n += static_cast<const sPrim::Record*>(batch.mpItem[i].mpRecord)->mCount;
  return n;
}

void BM_ShapeBands(benchmark::State& state) {
  const Grid& g = kGrids[state.range(0)];
  DrawBench bench;
  ShapeScene scene(g.mForm, g.mSegments, g.mSteps);
  scene.draw(bench);
  // With commands missing, the rate would describe less work than the grid stands for, so the case
  // is skipped before any timing.
  if (bench.mpBatch->mItemNum != g.mCommands * kParticles) {
    state.SkipWithError("not every command was recorded");
    return;
  }
  const u64 vertices = vertexCount(*bench.mpBatch);
  f64 seconds = 0;
  u64 frames = 0;
  runFramesCountingAllocations(state, [&] {
    // The frame is timed here as well because the vertex rate needs its own seconds. Every frame
    // draws the same scene, so the count of the first draw times the frames is the total.
    const auto start = std::chrono::steady_clock::now();
    scene.draw(bench);
    seconds += std::chrono::duration<f64>(std::chrono::steady_clock::now() - start).count();
    ++frames;
    benchmark::DoNotOptimize(bench.mpBatch->mItemNum);
  });
  // 50,000 vertices in 1 ms give 50,000 a millisecond and, for a goal of 40,000, a limit value of
  // 0.8, under the 1.0 that main allows.
  const f64 perMs = seconds > 0 ? f64(vertices * frames) / (seconds * 1e3) : 0.0;
  state.counters["vertices_per_ms"] = perMs;
  // The goal as a limit: the milliseconds its vertex count takes.
  const f64 goal = state.range(0) == 1 ? 30000.0 : 40000.0;
  // A rate of zero becomes a huge time, which misses the limit instead of dividing by zero.
  state.counters["ms_per_goal"] = perMs > 0 ? goal / perMs : 1e9;
}
BENCHMARK(BM_ShapeBands)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The same command bytes copied with their sort items into an arena taken
// from the top down.
void BM_ShapeMemcpy(benchmark::State& state) {
  const Grid& g = kGrids[state.range(0)];
  DrawBench bench;
  ShapeScene scene(g.mForm, g.mSegments, g.mSteps);
  scene.draw(bench);
  const sPrim::Context& batch = *bench.mpBatch;
  const u32 n = batch.mItemNum;
  std::vector<u32> sizes(n);
  std::vector<u8> source;
  for (u32 i = 0; i < n; ++i) {
    const auto* r = static_cast<const sPrim::Record*>(batch.mpItem[i].mpRecord);
    sizes[i] = u32(sizeof(sPrim::Record) + r->mCount * sizeof(sPrim::Vertex));
    const u8* b = reinterpret_cast<const u8*>(r);
    // Packs the records end to end in item order, with sizes[i] as the only mark of where each one
    // stops.
    source.insert(source.end(), b, b + sizes[i]);
  }
  std::vector<u8> arena(source.size() + 16);
  std::vector<sPrim::Item> items(n);
  for (auto _ : state) {
    u8* top = arena.data() + source.size();
    const u8* from = source.data();
    for (u32 i = 0; i < n; ++i) {
      // The source is read forwards while the arena fills downwards. The sizes add up to
      // source.size(), so the last record lands exactly at arena.data().
      top -= sizes[i];
      std::memcpy(top, from, sizes[i]);
      from += sizes[i];
      items[i] = sPrim::Item{0x04006400u | i, top};
    }
    benchmark::DoNotOptimize(top);
    benchmark::DoNotOptimize(items.data());
  }
  // The copy holds the recorded bytes (the state pointer aside: none here).
  const u8* from = source.data();
  for (u32 i = 0; i < n; ++i) {
    // Compares the last iteration's copy with the source, then the source with the batch. The
    // batch's records are still in place because this benchmark draws only once.
    if (std::memcmp(items[i].mpRecord, from, sizes[i]) != 0 ||
        std::memcmp(from, batch.mpItem[i].mpRecord, sizes[i]) != 0) {
      state.SkipWithError("the copy differs");
      return;
    }
    from += sizes[i];
  }
}
BENCHMARK(BM_ShapeMemcpy)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// ---- the ring points ----

constexpr u32 kBands = 4096, kSegments = 16, kPoints = kSegments + 1;

// Writes a sine and cosine pair a point, 4,096 x 17 x 2 = 139,264 floats, which `out` must hold.
// The cosine is the sine a quarter turn further on, the mask wrapping an index past the table's
// end.
void tablePoints(f32* out, f32 radius) {
  for (u32 b = 0; b < kBands; ++b)
    for (u32 j = 0; j < kPoints; ++j) {
      // Each band starts a point further round: no two bands share angles.
      const u32 index = effectdraw::ringIndex(s32(j + b), kSegments);
      *out++ = ZeMath::sinTable[index] * radius;
      *out++ = ZeMath::sinTable[(index + ZeMath::kQuarterTurn) & ZeMath::kSinTableMask] * radius;
    }
}

void libmPoints(f32* out, f32 radius) {
  const f32 step = 6.2831853f / f32(kSegments);
  for (u32 b = 0; b < kBands; ++b)
    for (u32 j = 0; j < kPoints; ++j) {
      // Angles start half a turn back: point 0 of band 0 is -8 x 0.3927 = -3.1416. The last band
      // reaches about 1,611 radians, where neighbouring f32 values lie about 0.00012 apart, still
      // well inside the 1e-3 that samePoints allows.
      const f32 angle = (f32(s32(j + b)) - f32(kSegments / 2)) * step;
      *out++ = std::sin(angle) * radius;
      *out++ = std::cos(angle) * radius;
    }
}

bool samePoints() {
  std::vector<f32> a(size_t(kBands) * kPoints * 2), b(a.size());
  tablePoints(a.data(), 1.0f);
  libmPoints(b.data(), 1.0f);
  for (size_t i = 0; i < a.size(); ++i)
    if (std::fabs(a[i] - b[i]) > 1e-3f) {
      // The index leads back to the point: 34 values make a band and even ones are sines, so value
      // 35 is the cosine of point 0 in band 1.
      std::fprintf(stderr, "ring point value %zu: %g against the library's %g\n", i, a[i], b[i]);
      return false;
    }
  return true;
}

void BM_RingPointsTable(benchmark::State& state) {
  std::vector<f32> out(size_t(kBands) * kPoints * 2);
  // Kept in a variable and shown to DoNotOptimize so that the compiler can't fold the
  // multiplication by 1.0 away.
  f32 radius = 1.0f;
  runFramesCountingAllocations(state, [&] {
    tablePoints(out.data(), radius);
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(radius);
  });
}
BENCHMARK(BM_RingPointsTable)->Unit(benchmark::kMicrosecond);

void BM_RingPointsLibm(benchmark::State& state) {
  std::vector<f32> out(size_t(kBands) * kPoints * 2);
  f32 radius = 1.0f;
  for (auto _ : state) {
    libmPoints(out.data(), radius);
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(radius);
  }
}
BENCHMARK(BM_RingPointsLibm)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Runs before any timing, since comparing the speed of two loops means little unless they
  // produce the same points.
  if (!samePoints()) return 1;
  return runBenchmarksWithRatios(
      {{"BM_ShapeBands/0", "BM_ShapeMemcpy/0", 0, "ring bands 16 x 4 vs memcpy of their commands"},
       {"BM_ShapeBands/1", "BM_ShapeMemcpy/1", 0, "sphere bands 16 x 8 vs memcpy of their commands"},
       {"BM_ShapeBands/2", "BM_ShapeMemcpy/2", 0, "flat bands 8 x 8 vs memcpy of their commands"},
       {"BM_RingPointsTable", "BM_RingPointsLibm", 1.0, "ring points from the sine table vs std::sin and std::cos"}},
      {{"BM_ShapeBands/0", "ms_per_goal", 1.0, "ring bands: 40,000 vertices within a millisecond"},
       {"BM_ShapeBands/1", "ms_per_goal", 1.0, "sphere bands: 30,000 vertices within a millisecond"},
       {"BM_ShapeBands/2", "ms_per_goal", 1.0, "flat bands: 40,000 vertices within a millisecond"},
       {"BM_ShapeBands/0", "allocs/frame", 0, "the ring bands' frame allocates nothing"},
       {"BM_ShapeBands/1", "allocs/frame", 0, "the sphere bands' frame allocates nothing"},
       {"BM_ShapeBands/2", "allocs/frame", 0, "the flat bands' frame allocates nothing"},
       {"BM_RingPointsTable", "allocs/frame", 0, "the ring points allocate nothing"}});
}
