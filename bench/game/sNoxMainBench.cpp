// One frame of the game's main system with every system it makes present and
// idle (the demo area up, nothing loading, no units), beside a hand-written
// loop making the same virtual calls on empty systems; the frame's cost is
// judged as a share of a 16.7 ms frame. The boot sequence reads its archives
// from a throw-away resource root written before the main system starts.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdlib.h>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "core/app/ZeRegistry.h"
#include "core/app/cSystem.h"
#include "core/app/sApp.h"
#include "game/flow/aDemo.h"
#include "game/flow/sInfoMan.h"
#include "game/flow/sLoadMan.h"
#include "game/flow/sNoxArea.h"
#include "game/flow/sNoxMain.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/formats/TexWriter.h"

namespace {

namespace fs = std::filesystem;

// The main system's frame clock: every frame takes exactly one frame of the
// game's base rate, so its rate cap never makes a frame wait. Only the main
// system reads it; the loader, mixer and streaming threads keep the system
// clock and its real sleeps. Each reading adds a microsecond, so that the
// first frame, which measures from its own start, sees its minimum step come.
class NoxBenchClock final : public os::Clock {
public:
  u64 now() override { return mNow.fetch_add(kReadStep, std::memory_order_relaxed); }
  void sleep(u32 ms) override { mNow.fetch_add(u64(ms) * (os::kClockFrequency / 1000), std::memory_order_relaxed); }
  void nextFrame(f32 baseRate) {
    const f64 rate = baseRate > 0.0f ? f64(baseRate) : 30.0;
    mNow.fetch_add(u64(std::ceil(f64(os::kClockFrequency) / rate)), std::memory_order_relaxed);
  }

private:
  static constexpr u64 kReadStep = 1000;
  std::atomic<u64> mNow{1};
};

constexpr double kNoxFrameSeconds = 16.7e-3;
// Frames the boot may take to reach the demo area; far above what it needs.
constexpr u32 kNoxBootFrameLimit = 20000;
constexpr std::string_view kNoxWindowedText = "[DISPLAY]\nFullScreen=off\n";

// The resource root with the boot archives (empty ones: the stand-in areas
// take nothing from them) and the null-white texture every model unit asks
// for; the working folder is put back before the root removes itself.
class NoxBenchWorld {
public:
  NoxBenchWorld() {
    std::error_code error;
    mCwd = fs::current_path(error);
    std::string pattern = (fs::temp_directory_path() / "gw_noxmainbench_XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    mRoot = pattern;
    const fs::path texture = mRoot / "nativePC" / "system" / "texture" / "NullWhite.tex";
    fs::create_directories(texture.parent_path(), error);
    const std::string settings = (mRoot / "config.ini").string();
    const std::vector<u8> windowed(kNoxWindowedText.begin(), kNoxWindowedText.end());
    if (!ArcWriter::writeFile(texture.string(), texWriter::sample()) || !ArcWriter::writeFile(settings, windowed))
      return;
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, settings.c_str());
    // A small window keeps the null device's per-frame clears cheap.
    mApp.mWindowSize = {320, 180};
    mpMain = std::make_unique<sNoxMain>();
    mpMain->setClock(&mClock);
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    bool written = true;
    for (const char* name : {"LoadResource", "CoreResource", "coreEff", "TitleResource"})
      written = writeArchive(sLoadMan::archivePath(name)) && written;
    written = writeArchive(sInfoMan::get()->makeLanguagePath(sLoadMan::archivePath("MsgResource").c_str())) &&
              written;
    mbReady = written && bootToDemo();
  }
  ~NoxBenchWorld() {
    mpMain.reset();
    std::error_code error;
    if (!mCwd.empty()) fs::current_path(mCwd, error);
    if (!mRoot.empty()) fs::remove_all(mRoot, error);
  }
  NoxBenchWorld(const NoxBenchWorld&) = delete;
  NoxBenchWorld& operator=(const NoxBenchWorld&) = delete;

  bool isReady() const { return mbReady; }
  sNoxMain& main() { return *mpMain; }
  void frame() {
    mClock.nextFrame(mpMain->mFps);
    mpMain->move();
  }

private:
  bool inDemo() {
    const sNoxArea* areas = sNoxArea::get();
    return areas && areas->getDemoArea() && areas->getDemoArea()->mInit;
  }
  bool bootToDemo() {
    for (u32 n = 0; n < kNoxBootFrameLimit && !inDemo(); ++n) {
      frame();
      std::this_thread::yield();  // the loader threads share the cores
    }
    return inDemo();
  }
  bool writeArchive(std::string path) {
    for (char& c : path)
      if (c == '\\') c = '/';
    const fs::path file = mRoot / "nativePC" / (path + ".arc");
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    return ArcWriter().write(file.string());
  }

  fs::path mCwd;
  fs::path mRoot;
  NoxBenchClock mClock;
  sApp mApp;
  std::unique_ptr<sNoxMain> mpMain;
  bool mbReady = false;
};

std::unique_ptr<NoxBenchWorld> gNoxWorld;

// The argument is the "JobThread" setting (participants of a job run, the
// frame thread included; limited to the logical processors).
void BM_NoxMainFrame(benchmark::State& state) {
  NoxBenchWorld& w = *gNoxWorld;
  const u32 kept = w.main().getJobThreadNum();
  w.main().setJobThreadNum(u32(state.range(0)));
  // Frames with the new setting before the timing: the pool wakes once.
  for (u32 i = 0; i < 60; ++i) w.frame();
  for (auto _ : state) w.frame();
  state.counters["job_threads"] = double(w.main().getJobThreadNum());
  // Seconds per frame over a hundredth of the frame budget: the share in percent.
  state.counters["frame_share_pct"] = benchmark::Counter(
      kNoxFrameSeconds / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  w.main().setJobThreadNum(kept);
}
BENCHMARK(BM_NoxMainFrame)->Arg(1)->Arg(7)->UseRealTime();

// The reference: as many virtual calls on empty systems as the frame makes
// system steps (every traced step but the three with no work yet).
constexpr u32 kNoxFrameCalls = 54;

class NoxBenchEmpty final : public cSystem {
public:
  void move() override { benchmark::ClobberMemory(); }
};

void BM_HandWrittenFrame(benchmark::State& state) {
  static NoxBenchEmpty systems[kNoxFrameCalls];
  cSystem* list[kNoxFrameCalls];
  for (u32 i = 0; i < kNoxFrameCalls; ++i) list[i] = &systems[i];
  for (auto _ : state)
    for (cSystem* s : list) s->move();
}
BENCHMARK(BM_HandWrittenFrame)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Headless: SDL's dummy drivers unless the caller chose others.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  gNoxWorld = std::make_unique<NoxBenchWorld>();
  if (!gNoxWorld->isReady()) {
    std::fprintf(stderr, "the main system did not boot to the demo area\n");
    gNoxWorld.reset();
    return 1;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_NoxMainFrame/1/real_time", "BM_HandWrittenFrame/real_time", 0,
        "one idle frame (1 job thread) vs empty virtual calls"},
       {"BM_NoxMainFrame/7/real_time", "BM_HandWrittenFrame/real_time", 0,
        "one idle frame (7 job threads) vs empty virtual calls"}},
      {{"BM_NoxMainFrame/1/real_time", "frame_share_pct", 2.0, "share of a 16.7 ms frame, 1 job thread (%)"}});
  gNoxWorld.reset();
  return result;
}
