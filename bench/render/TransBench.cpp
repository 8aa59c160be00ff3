// The draw context's recording beside a hand-written bump allocator that
// fills records of the same size (one thread and one context per job thread),
// its item sort beside std::stable_sort, and the translation of a frame with
// its device-state shadow beside one that sets every draw's whole state.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "bench/render/RenderBenchSetup.h"
#include "platform/gpu/NullDevice.h"
#include "render/device/sRender.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"

namespace {

constexpr u32 kDrawsPerBatch = 4096;

// ---- Recording

// One arena per thread, large enough for a batch of draws with values.
struct RecordArena {
  // Sized for 4096 items and 160 bytes of records and values a draw, with 64 bytes to spare.
  std::vector<u8> mBytes = std::vector<u8>(cTrans::arenaBytesFor(kDrawsPerBatch, kDrawsPerBatch * 160) + 64);
};

// Arena and context are locals, so with ThreadRange each thread records into its own pair.
void BM_RecordDraw(benchmark::State& state) {
  const bool withParam = state.range(0) != 0;
  RecordArena arena;
  cTrans ctx;
  const f32 value[4] = {1, 2, 3, 4};
  for (auto _ : state) {
    // Starts over in the same arena for each batch; without it the batches would pile up in space
    // sized for one.
    ctx.beginFrame(arena.mBytes.data(), u32(arena.mBytes.size()), nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    ctx.beginScene(0, 0);
    for (u32 i = 0; i < kDrawsPerBatch; ++i) {
      if (withParam) ctx.setVector(10, value);
      auto* d = ctx.recordDraw<cTransDrawIndexed>(CMD_DRAW_INDEXED);
      d->mTopologyCount = cTransTopologyCount(4, 36);
      d->mBaseVertex = 0;
      d->mStartIndex = i;
    }
    benchmark::DoNotOptimize(ctx.getTagNum());
  }
  // A rate inverted: draws over seconds becomes seconds a draw, so 4096 draws in 40.96 us show as
  // 10 ns.
  state.counters["s_per_draw"] =
      benchmark::Counter(f64(state.iterations()) * kDrawsPerBatch, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations() * kDrawsPerBatch);
}
// The argument, the five repetitions and the real time become part of the benchmark's name, which
// main looks up as text; a change here has to be made there too.
BENCHMARK(BM_RecordDraw)->Arg(0)->Arg(1)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_RecordDraw)->Arg(0)->ThreadRange(1, 8)->UseRealTime()->MeasureProcessCPUTime()->Repetitions(3);

// The reference: records of the same size bumped down from the top, items
// appended at the bottom, the header fields copied from a state block.
void BM_BumpAllocate(benchmark::State& state) {
  const bool withParam = state.range(0) != 0;
  RecordArena arena;
  struct Item {
    void* mpRecord;
    u32 mKey;
  };
  // Fixed state to copy into each record. The three pointers are placeholders to store, as nothing
  // here follows them.
  struct Header {
    u32 mBlend, mDepth, mFlags, mKey;
    const void* mpViewport;
    const void* mpShader;
    const void* mpStream;
  } pass = {0x01220122, 0x27D042A3, 0x400, 0x1F000000, &arena, &arena, &arena};
  const f32 value[4] = {1, 2, 3, 4};
  for (auto _ : state) {
    // Records grow down from the top and items up from the bottom, both reset for each batch. The
    // arena's size is what keeps the two apart.
    u8* top = arena.mBytes.data() + arena.mBytes.size();
    Item* items = reinterpret_cast<Item*>(arena.mBytes.data());
    u32 count = 0;
    const void* param = nullptr;
    for (u32 i = 0; i < kDrawsPerBatch; ++i) {
      if (withParam) {
        // Steps down 16 bytes, then rounds down to a multiple of 16: from 0x1038 to 0x1028 to
        // 0x1020. The gap is lost but the value stays aligned.
        top = reinterpret_cast<u8*>(reinterpret_cast<std::uintptr_t>(top - 16) & ~std::uintptr_t(15));
        std::memcpy(top, value, 16);
        param = top;
      }
      top = reinterpret_cast<u8*>(reinterpret_cast<std::uintptr_t>(top - sizeof(cTransDrawIndexed)) & ~std::uintptr_t(7));
      auto* d = reinterpret_cast<cTransDrawIndexed*>(top);
      d->mCode = CMD_DRAW_INDEXED;
      // With a parameter the value's address takes the shader's place, so that the record depends
      // on the copy; the pointer is stored and not followed.
      d->mpShader = static_cast<const cTrans::ShaderRecord*>(param ? param : pass.mpShader);
      d->mpStream = static_cast<const cTrans::StreamRecord*>(pass.mpStream);
      d->mpViewport = static_cast<const cTrans::ViewportRecord*>(pass.mpViewport);
      d->mBlendWord = pass.mBlend;
      // Bit 28 is replaced by bit 8 of the flags. For 0x400 that bit is 0, and so the word stays
      // 0x27D042A3.
      d->mDepthWord = (pass.mDepth & ~(1u << 28)) | (((pass.mFlags >> 8) & 1) << 28);
      d->mTopologyCount = cTransTopologyCount(4, 36);
      d->mBaseVertex = 0;
      d->mStartIndex = i;
      items[count++] = {d, pass.mKey};
    }
    benchmark::DoNotOptimize(items);
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * kDrawsPerBatch);
}
BENCHMARK(BM_BumpAllocate)->Arg(0)->Arg(1)->UseRealTime()->Repetitions(5);

// ---- Sorting

// Keys as a frame makes them: most items in a few scenes' main passes,
// phases of the materials, orders from view depth.
std::vector<cTrans::Tag> frameItems(u32 n) {
  // The fixed seed gives both sort benchmarks the same list. Repeats in the phase table act as
  // weights: phase 5 comes up about 3 times in 11.
  std::mt19937 random(7);
  std::vector<cTrans::Tag> items(n);
  static constexpr u32 kPhases[] = {0, 2, 4, 4, 5, 5, 5, 7, 8, 10, 14};
  for (u32 i = 0; i < n; ++i) {
    // Quarters of the list give scenes 0 to 3 in rising order, and one item in 16 on average is
    // moved 3 scenes on, so the result tops out at 6 and fits the mask.
    const u32 scene = (i * 4 / n) + (random() % 16 == 0 ? 3 : 0);
    const u32 sub = random() % 8 == 0 ? 30 - random() % 3 : 31;
    const u32 phase = kPhases[random() % std::size(kPhases)];
    const u32 order = random() % 0x100000;
    // The addresses are made up, distinct and non-null; no record stands behind them, so a sort
    // has to go by the key alone.
    items[i] = {reinterpret_cast<void*>(std::uintptr_t(i + 1) * 16), cTrans::makeKey(scene & 7, sub, phase, order)};
  }
  return items;
}

constexpr u32 kSortItems = 65536;

void BM_SortTags(benchmark::State& state) {
  const std::vector<cTrans::Tag> items = frameItems(kSortItems);
  std::vector<u8> arena(cTrans::arenaBytesFor(kSortItems + 1, 64));
  cTrans ctx;
  for (auto _ : state) {
    ctx.beginFrame(arena.data(), u32(arena.size()), nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    // Copied anew each time, since the sort leaves the list in order and a second pass would meet
    // sorted input. The other benchmark pays for the same copy.
    std::memcpy(ctx.mpTag, items.data(), items.size() * sizeof(cTrans::Tag));
    ctx.mTagNum = kSortItems;
    ctx.sortTags();
    benchmark::DoNotOptimize(ctx.getTags());
  }
  state.SetItemsProcessed(state.iterations() * kSortItems);
}
BENCHMARK(BM_SortTags);

void BM_StdStableSort(benchmark::State& state) {
  const std::vector<cTrans::Tag> items = frameItems(kSortItems);
  std::vector<cTrans::Tag> list(kSortItems);
  for (auto _ : state) {
    std::memcpy(list.data(), items.data(), items.size() * sizeof(cTrans::Tag));
    // Compares the key alone; items with equal keys keep their recorded order.
    std::stable_sort(list.begin(), list.end(), [](const cTrans::Tag& a, const cTrans::Tag& b) { return a.mKey < b.mKey; });
    benchmark::DoNotOptimize(list.data());
  }
  state.SetItemsProcessed(state.iterations() * kSortItems);
}
BENCHMARK(BM_StdStableSort);

// ---- Translation

constexpr u32 kFrameDraws = 20000;

// The renderer on the null device with one installed technique, and a frame
// of 20,000 draws of which 5% change a state word.
struct TranslateScene {
  std::filesystem::path mFolder;
  sRender* mpRender = nullptr;
  sShader* mpShader = nullptr;
  cTrans::Technique* mpTechnique = nullptr;
  std::vector<u8> mArena;
  cTrans mCtx;
  u32 mChanges = 0;

  TranslateScene() {
    mFolder = renderbench::makeSettingsFolder("gw_trans_bench_");
    mpRender = sRender::newInstance();
    mpRender->mChangeFlags = 0;
    mpShader = new sShader;
    mpTechnique = renderbench::makeScreenCopyTechnique();
    mpShader->installTechnique(tQdScreenCopy, mpTechnique);

    mArena.resize(cTrans::arenaBytesFor(kFrameDraws + 64, kFrameDraws * 96));
    mCtx.beginFrame(mArena.data(), u32(mArena.size()), nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    mCtx.beginScene(0, 0);
    const s32 rect[4] = {0, 0, 1280, 720};
    mCtx.setViewport(rect, 0, 1);
    mCtx.getState()->mStream.mpVertexDecl = mpShader->getSysVertexDecl(3);
    // The declaration was written straight into the state, so the flag for a changed stream is
    // raised by hand; the technique below is treated likewise.
    mCtx.mSelect |= cTrans::kStreamStale;
    mCtx.mTechnique = tQdScreenCopy;
    mCtx.mSelect |= cTrans::kShaderStale;
    for (u32 i = 0; i < kFrameDraws; ++i) {
      // Draws 10, 30, 50 and so on to 19,990 flip the blend word between two values, 1000 real
      // changes in 20,000 draws.
      if (i % 20 == 10) {
        mCtx.getState()->mBlendWord = mCtx.getState()->mBlendWord == cTrans::kDefaultBlendWord ? 0x06050605
                                                                                               : cTrans::kDefaultBlendWord;
        ++mChanges;
      }
      auto* d = mCtx.recordDraw<cTransDraw>(CMD_DRAW);
      d->mTopologyCount = cTransTopologyCount(4, 3);
      d->mStartVertex = 3 * (i % 300);
    }
  }
  ~TranslateScene() {
    // The technique leaves the shader before it is released, and the renderer goes after the
    // shader. The error_code overload reports a failed folder removal without throwing out of the
    // destructor.
    mpShader->uninstallTechnique(tQdScreenCopy, mpTechnique);
    mpTechnique->release();
    delete mpShader;
    delete mpRender;
    std::error_code ec;
    std::filesystem::remove_all(mFolder, ec);
  }
};

TranslateScene& translateScene() {
  static TranslateScene s;
  return s;
}

void translateFrame(benchmark::State& state, bool shadow) {
  TranslateScene& s = translateScene();
  s.mpRender->mTranslateShadow = shadow;
  gpu::NullControl* control = gpu::nullControl(s.mpRender->getDevice());
  // Cleared after the scene is built, so its set-up calls stay out of the count.
  control->resetCounters();
  for (auto _ : state) s.mpRender->translate(s.mCtx.getTags(), s.mCtx.getTagNum());
  const gpu::NullCounters c = control->totalCounters();
  const f64 calls = f64(c.get(gpu::NullCount::kBinds) + c.get(gpu::NullCount::kDraws) + c.get(gpu::NullCount::kUploads));
  // The least a frame can cost: one call per draw and one per state change.
  const f64 least = f64(state.iterations()) * (kFrameDraws + s.mChanges);
  // One iteration's least is 20,000 + 1000 = 21,000 calls, so the limit of 1.1 in main allows
  // 23,100.
  state.counters["calls_over_least"] = calls / least;
  state.SetItemsProcessed(state.iterations() * kFrameDraws);
  // Put back because the scene and its renderer are shared with the next benchmark.
  s.mpRender->mTranslateShadow = true;
}
void BM_TranslateFrame(benchmark::State& state) { translateFrame(state, true); }
void BM_TranslateFrameNoShadow(benchmark::State& state) { translateFrame(state, false); }
BENCHMARK(BM_TranslateFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TranslateFrameNoShadow)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Wall time per draw falls with n contexts on n threads: 0.8 x n is the
  // goal, n up to the machine's cores; the CPU of all threads is shown.
  std::vector<BenchScaling> scalings;
  // These names have to match what the library builds from ThreadRange(1, 8), which runs 1, 2, 4
  // and 8 threads.
  for (u32 n : {2u, 4u, 8u})
    scalings.push_back({"BM_RecordDraw/0/repeats:3/process_time/real_time/threads:" + std::to_string(n),
                        "BM_RecordDraw/0/repeats:3/process_time/real_time/threads:1", n, 0.8, 0.0,
                        std::to_string(n) + " contexts on " + std::to_string(n) + " threads vs one"});
  return runBenchmarksWithRatios(
      {
          {"BM_RecordDraw/0/repeats:5/real_time", "BM_BumpAllocate/0/repeats:5/real_time", 0.6, "recordDraw vs a bump allocator"},
          {"BM_RecordDraw/1/repeats:5/real_time", "BM_BumpAllocate/1/repeats:5/real_time", 0.6,
           "recordDraw with a parameter change vs a bump allocator with a value copy"},
          {"BM_SortTags", "BM_StdStableSort", 2.0, "sortTags of 65,536 frame items vs std::stable_sort"},
          {"BM_TranslateFrame", "BM_TranslateFrameNoShadow", 0.0,
           "translation of 20,000 draws with its state shadow vs setting every draw's state"},
      },
      {
          {"BM_RecordDraw/0/repeats:5/real_time", "s_per_draw", 100e-9, "at least 10 M simple draws per second"},
          {"BM_TranslateFrame", "calls_over_least", 1.1, "device calls per draw within 1.1x of the least"},
      },
      scalings);
}
