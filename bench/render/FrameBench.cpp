// The frame pipeline on the null device: 5,000 units of four draws each
// recorded on 1, 2, 4 and 8 job threads (against one thread), the contexts'
// sort and merge (against one std::stable_sort of the frame's items), the
// translation, heap allocations per frame (none after warm-up), and a frame
// with the render thread beside the same frame translated inside the present.
// The null device stands in for the driver: its translation cost is what it
// validates and counts per call.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/render/RenderBenchSetup.h"
#include "core/app/sMain.h"
#include "core/unit/sUnit.h"
#include "render/camera/sCamera.h"
#include "render/camera/sRenderHooks.h"
#include "render/camera/uCamera.h"
#include "render/device/sRender.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"

namespace {

constexpr u32 kUnits = 5000;
constexpr u32 kDrawsPerUnit = 4;
using BenchClock = std::chrono::steady_clock;

class tsFrameBenchMain : public sMain {
public:
  void setParticipants(u32 n) {
    mCPULogicalProcessorNum = kJobThreadMax;
    setJobThreadNum(n);
    mJobThreadsThisFrame = n;
  }
};

// Four indexed draws of a mesh, with a world vector of its own.
class tuFrameBenchUnit : public cUnit {
  ZE_DTI_DECLARE(tuFrameBenchUnit)
public:
  void draw(cTrans* c) override {
    c->mTechnique = tQdScreenCopy;
    c->mSelect |= cTrans::kShaderStale;
    c->setVector(gQdTestParam, mWorld);
    for (u32 i = 0; i < kDrawsPerUnit; ++i) {
      c->getState()->mKey = cTrans::withPhase(c->getState()->mKey, 4, mOrder + i);
      if (auto* d = c->recordDraw<cTransDrawIndexed>(CMD_DRAW_INDEXED)) {
        d->mTopologyCount = cTransTopologyCount(4, 36);
        d->mStartIndex = i * 36;
      }
    }
  }
  f32 mWorld[4] = {1, 2, 3, 1};
  u32 mOrder = 0;
};
ZE_DTI_DEFINE(tuFrameBenchUnit, cUnit, 0, 0)

// The recording renderer, timing its unit-drawing step and the tail of its
// move (sort and merge) from the last tool hook. With a state given, the
// benchmark's timers (wall and the whole process's CPU) run only while the
// units draw: the rest of the frame is paused.
class tFrameBenchRender final : public sRender {
public:
  void drawUnits(cTrans** contexts) override {
    if (mpTimed) mpTimed->ResumeTiming();
    const auto start = BenchClock::now();
    sRender::drawUnits(contexts);
    mRecordSeconds += std::chrono::duration<double>(BenchClock::now() - start).count();
    if (mpTimed) mpTimed->PauseTiming();
  }
  double mRecordSeconds = 0;
  benchmark::State* mpTimed = nullptr;
};
class tFrameBenchTool final : public sRenderToolHook {
public:
  void drawBeforeScene0(cTrans**) override {}
  void drawAfterScene(cTrans**) override {}
  void drawAfterBlankClears(cTrans**) override { mLast = BenchClock::now(); }
  BenchClock::time_point mLast;
};

struct FrameScene {
  std::filesystem::path mFolder;
  tFrameBenchRender* mpRender = nullptr;
  sShader* mpShader = nullptr;
  tsFrameBenchMain* mpMain = nullptr;
  sUnit* mpUnits = nullptr;
  sCamera* mpCamera = nullptr;
  cTrans::Technique* mpTechnique = nullptr;
  tFrameBenchTool mTool;

  FrameScene() {
    mFolder = renderbench::makeSettingsFolder("gw_frame_bench_");
    mpRender = new tFrameBenchRender;
    // A small screen: the null device's clears of screen-sized targets would
    // otherwise outweigh the draws.
    mpRender->changeDisplayMode({64, 64}, false, true);
    mpRender->present();
    mpRender->mChangeFlags = 0;
    mpShader = new sShader;
    mpTechnique = renderbench::makeScreenCopyTechnique();
    mpShader->installTechnique(tQdScreenCopy, mpTechnique);
    mpMain = new tsFrameBenchMain;
    mpUnits = new sUnit;
    mpCamera = new sCamera;
    std::mt19937 random(5);
    for (u32 i = 0; i < kUnits; ++i) {
      auto* u = new tuFrameBenchUnit;
      const u32 order = random() % 0x100000;
      u->mOrder = order & ~3u;
      u->setState(cUnit::kStateActive);
      u->setTransMode(1);
      mpUnits->addUnit(i % 8, u);
    }
    sRenderHooks::setToolHook(&mTool);
  }
  ~FrameScene() {
    mpRender->finishTranslation();
    sRenderHooks::setToolHook(nullptr);
    delete mpUnits;
    delete mpCamera;
    delete mpMain;
    mpShader->uninstallTechnique(tQdScreenCopy, mpTechnique);
    mpTechnique->release();
    delete mpShader;
    delete mpRender;
    std::error_code ec;
    std::filesystem::remove_all(mFolder, ec);
  }
  void frame() {
    mpRender->beginFrame();
    mpCamera->move();
    mpRender->move();
    mpRender->present();
  }
  // A frame's move, with the recording and the sort-and-merge tail timed.
  void timedMove(double* record, double* sortMerge) {
    mpRender->beginFrame();
    mpCamera->move();
    mpRender->mRecordSeconds = 0;
    mpRender->move();
    const auto end = BenchClock::now();
    *record = mpRender->mRecordSeconds;
    *sortMerge = std::chrono::duration<double>(end - mTool.mLast).count();
    mpRender->present();
  }
};

FrameScene& frameScene() {
  static FrameScene s;
  return s;
}

// Serial frames with the state's participant count after three warm-up
// frames; each iteration's time is the sort-and-merge tail.
FrameScene& runSortMergeFrames(benchmark::State& state) {
  FrameScene& s = frameScene();
  s.mpMain->setParticipants(u32(state.range(0)));
  s.mpRender->mParallelRendering = false;
  for (u32 i = 0; i < 3; ++i) s.frame();
  for (auto _ : state) {
    double record = 0, sortMerge = 0;
    s.timedMove(&record, &sortMerge);
    state.SetIterationTime(sortMerge);
  }
  return s;
}

// The recording alone on the benchmark's own timers, so that the CPU time of
// every thread that records is counted beside the wall time.
void BM_FrameRecord(benchmark::State& state) {
  FrameScene& s = frameScene();
  s.mpMain->setParticipants(u32(state.range(0)));
  s.mpRender->mParallelRendering = false;
  for (u32 i = 0; i < 3; ++i) s.frame();
  s.mpRender->mpTimed = &state;
  for (auto _ : state) {
    state.PauseTiming();
    s.frame();
    state.ResumeTiming();
  }
  s.mpRender->mpTimed = nullptr;
  state.SetItemsProcessed(state.iterations() * kUnits * kDrawsPerUnit);
}
BENCHMARK(BM_FrameRecord)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->MeasureProcessCPUTime()->Unit(
    benchmark::kMillisecond);

void BM_FrameSortMerge(benchmark::State& state) {
  FrameScene& s = runSortMergeFrames(state);
  state.counters["items"] = f64(s.mpRender->getMergedCount(s.mpRender->getBufferIndex()));
}
BENCHMARK(BM_FrameSortMerge)->Arg(1)->Arg(8)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The reference of sort and merge: one stable sort of the frame's items.
void BM_StdStableSortFrame(benchmark::State& state) {
  FrameScene& s = frameScene();
  s.mpMain->setParticipants(8);
  s.mpRender->mParallelRendering = false;
  s.frame();
  s.mpRender->beginFrame();
  s.mpCamera->move();
  s.mpRender->move();
  std::vector<cTrans::Tag> items;
  for (u32 j = 0; j < s.mpRender->getContextNum(); ++j) {
    const cTrans& c = *s.mpRender->getTrans(j);
    items.insert(items.end(), c.getTags(), c.getTags() + c.getTagNum());
  }
  s.mpRender->present();
  std::mt19937 random(11);
  std::shuffle(items.begin(), items.end(), random);  // recording order, not sorted runs
  std::vector<cTrans::Tag> list(items.size());
  for (auto _ : state) {
    std::copy(items.begin(), items.end(), list.begin());
    const auto start = BenchClock::now();
    std::stable_sort(list.begin(), list.end(),
                     [](const cTrans::Tag& a, const cTrans::Tag& b) { return a.mKey < b.mKey; });
    state.SetIterationTime(std::chrono::duration<double>(BenchClock::now() - start).count());
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["items"] = f64(items.size());
}
BENCHMARK(BM_StdStableSortFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Whole frames; the heap allocations per frame after warm-up.
void frameLoop(benchmark::State& state, bool renderThread) {
  FrameScene& s = frameScene();
  s.mpMain->setParticipants(u32(state.range(0)));
  s.mpRender->mParallelRendering = renderThread;
  for (u32 i = 0; i < 3; ++i) s.frame();
  const u64 before = benchHeapAllocations();
  f64 translateSeconds = 0;
  for (auto _ : state) {
    s.frame();
    const f32 fps = s.mpRender->getRenderFps();
    translateSeconds += fps > 0 ? 1.0 / fps : 0.0;
  }
  s.mpRender->finishTranslation();
  state.counters["heap_per_frame"] = f64(benchHeapAllocations() - before) / f64(state.iterations());
  state.counters["translate_ms"] = 1000.0 * translateSeconds / f64(state.iterations());
}
void BM_FrameRenderThread(benchmark::State& state) { frameLoop(state, true); }
void BM_FrameInline(benchmark::State& state) { frameLoop(state, false); }
BENCHMARK(BM_FrameRenderThread)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameInline)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Recording scales to 0.7 x n of one thread, n up to the machine's cores
  // (BenchScaling caps it); the CPU of all threads is shown beside it.
  std::vector<BenchScaling> scalings;
  for (u32 n : {2u, 4u, 8u})
    scalings.push_back({"BM_FrameRecord/" + std::to_string(n) + "/process_time/real_time",
                        "BM_FrameRecord/1/process_time/real_time", n, 0.7, 0.0,
                        "recording 20,000 draws on " + std::to_string(n) + " job threads vs 1"});
  return runBenchmarksWithRatios(
      {
          {"BM_FrameSortMerge/8/manual_time", "BM_StdStableSortFrame/manual_time", 2.0,
           "sort on 8 threads and merge vs one std::stable_sort of the frame"},
          {"BM_FrameSortMerge/1/manual_time", "BM_StdStableSortFrame/manual_time", 0.0,
           "sort and merge on 1 thread vs one std::stable_sort of the frame"},
          {"BM_FrameRenderThread/1/real_time", "BM_FrameInline/1/real_time", 1.0 / 0.7,
           "a frame with the render thread vs translated in the present (1 job thread)"},
          {"BM_FrameRenderThread/8/real_time", "BM_FrameInline/8/real_time", 0.0,
           "a frame with the render thread vs translated in the present (8 job threads)"},
      },
      {
          {"BM_FrameRenderThread/1/real_time", "heap_per_frame", 0,
           "heap allocations per frame (render thread, 1)"},
          {"BM_FrameRenderThread/8/real_time", "heap_per_frame", 0,
           "heap allocations per frame (render thread, 8)"},
          {"BM_FrameInline/8/real_time", "heap_per_frame", 0, "heap allocations per frame (inline, 8)"},
      },
      scalings);
}
