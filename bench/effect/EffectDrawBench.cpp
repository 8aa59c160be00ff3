// The particle draw's sprite writer: 10,000 sprite commands a frame recorded
// into a draw context's arena through the batcher, beside a memcpy of the
// same 144 bytes (header and four vertices) each into an arena of the same
// size. The writer's first record is checked (a sprite, its corner bytes)
// and the copy against it; the frame must not allocate.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "effect/uEffectVFR.h"
#include "render/prim/sPrim.h"
#include "render/trans/cTrans.h"

namespace {

constexpr u32 kSprites = 10000;
constexpr u32 kCommandBytes = 144;
constexpr u32 kArenaBytes = 4u << 20;
constexpr s16 kRect[4] = {48, 16, 16, 32};
constexpr u32 kState[2] = {0x0000A5E0u, 0x10u};

// A batcher and one draw context begun on a camera looking down -z.
struct DrawBench {
  std::unique_ptr<sPrim> mpPrim = std::make_unique<sPrim>(kSprites + 16);
  cTrans mTrans;
  std::vector<u8> mArena = std::vector<u8>(kArenaBytes + 16);
  alignas(16) u8 mVertices[256] = {};
  u16 mIndices[16] = {};
  sPrim::Context* mpBatch = nullptr;

  sPrim::Context* begin() {
    u8* arena = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    mTrans.beginFrame(arena, kArenaBytes, nullptr, mVertices, 0, sizeof(mVertices), nullptr, mIndices, 0, 16);
    mTrans.beginScene(0, 0);
    ZeMatrix proj;
    ZeMatrix::makePerspective(proj, 1.0f, 10000.0f, 1.0f, 16.0f / 9.0f);
    const s32 rect[4] = {0, 0, 1280, 720};
    mTrans.setViewProjection(ZeMatrix::identity(), proj, rect);
    mTrans.mpState->mPersScale = 1.0f;
    mpPrim->beginFrame();
    mpBatch = mpPrim->begin(&mTrans, 8, this);
    return mpBatch;
  }
  void writeFrame() {
    for (u32 i = 0; i < kSprites; ++i)
      uEffectVFR::writeVertsType0(mpBatch, kRect, ZeVector3(f32(i & 63), 2, -100), 9, 0x80112233u, 300, 1.5f,
                                  2.5f, kState, 651, 7, 100);
  }
};

void BM_SpriteWriter(benchmark::State& state) {
  DrawBench bench;
  bench.begin();
  bench.writeFrame();
  // The writer's first record, and the reference's copy of it, must agree.
  if (bench.mpBatch->mItemNum != kSprites) {
    state.SkipWithError("not every sprite was recorded");
    return;
  }
  const auto* r = static_cast<const sPrim::Record*>(bench.mpBatch->mpItem[0].mpRecord);
  if ((r->mWord0 & 31) != 4 || r->vertices()[3].mTex2[0] != 130) state.SkipWithError("not the sprite's bytes");
  runFramesCountingAllocations(state, [&] {
    bench.begin();
    bench.writeFrame();
    benchmark::DoNotOptimize(bench.mpBatch->mItemNum);
  });
}
BENCHMARK(BM_SpriteWriter)->Unit(benchmark::kMicrosecond);

// The same bytes copied: a prepared 144-byte record into an arena taken from
// the top down, with its sort item beside it.
void BM_SpriteMemcpy(benchmark::State& state) {
  DrawBench bench;
  bench.begin();
  uEffectVFR::writeVertsType0(bench.mpBatch, kRect, ZeVector3(0, 2, -100), 9, 0x80112233u, 300, 1.5f, 2.5f, kState,
                              651, 7, 100);
  alignas(16) u8 record[kCommandBytes];
  std::memcpy(record, bench.mpBatch->mpItem[0].mpRecord, kCommandBytes);
  std::vector<u8> arena(kArenaBytes);
  std::vector<sPrim::Item> items(kSprites);
  for (auto _ : state) {
    u8* top = arena.data() + arena.size();
    for (u32 i = 0; i < kSprites; ++i) {
      top -= kCommandBytes;
      std::memcpy(top, record, kCommandBytes);
      std::memcpy(top + 16, &i, 4);  // the position differs per sprite, as the writer's does
      items[i] = sPrim::Item{0x04006400u | i, top};
    }
    benchmark::DoNotOptimize(top);
    benchmark::DoNotOptimize(items.data());
  }
  if (std::memcmp(record, arena.data() + arena.size() - kCommandBytes, 16) != 0)
    state.SkipWithError("the copy differs");
}
BENCHMARK(BM_SpriteMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_SpriteWriter", "BM_SpriteMemcpy", 0.25, "10,000 sprite commands vs memcpy of their 144 bytes each"}},
      {{"BM_SpriteWriter", "allocs/frame", 0, "the sprite frame allocates nothing"}});
}
