// The test stage, stage 100, under the whole main system: a story session
// from the in-game area's request to its first play frame (goal: under 2 s),
// beside a bare resource-manager load of the files that the stage loads
// (found by one untimed run: the archives the loading manager holds at play
// and did not hold in the demo area, and the loose files, such as the
// figures and sound tables, that the resource manager holds at play and did
// not hold there), from the same files; and the heap allocations of a play frame
// once the stage plays. The stage archive carries content of a stage's size,
// made by the project's writers: the paving's albedo and normal maps at 1024 x 1024 BC1
// with their mip chains, eight more 512 x 512 RGBA8 textures with theirs and
// a 50,000-triangle terrain collision mesh beside the stage's own meshes
// (about 13 MiB unpacked, every entry deflated). The boot archives load before any timing; every
// repetition starts in the demo area, and the game side quits back to it
// outside the timed part. The game side runs every frame the flow needs
// (load steps, stage wait, stage start), so it pays for those frames too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/NoxBenchRoot.h"
#include "core/app/sApp.h"
#include "core/memory/ZeAllocator.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sLoadMan.h"
#include "game/view/area/sNoxArea.h"
#include "game/flow/system/sNoxMain.h"
#include "game/interface/screen/uIdScreens.h"
#include "platform/os/Clock.h"
#include "resource/cResource.h"
#include "resource/rArchive.h"
#include "resource/sResource.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/collision/SbcBuilder.h"
#include "tools/collision/SbcTestMeshes.h"
#include "tools/formats/TexWriter.h"
#include "tools/stage/StageWriter.h"

// The engine's allocations go through the allocator slots, whose "Default"
// allocator takes its blocks from malloc, past the operator-new counter. A
// slot's allocator is wrapped by one that counts and hands every call on.
namespace stagebench {
class CountingAllocator final : public ZeAllocator {
  ZE_DTI_DECLARE(CountingAllocator)
public:
  CountingAllocator() : ZeAllocator("StageBenchCount", 0) {}
  void* alloc(u32 size, u32 alignment) override {
    mCount.fetch_add(1, std::memory_order_relaxed);
    return mpInner ? mpInner->alloc(size, alignment) : nullptr;
  }
  void free(void* p) override {
    if (mpInner) mpInner->free(p);
  }
  u32 getSize(void* p) override { return mpInner ? mpInner->getSize(p) : 0; }
  ZeAllocator* mpInner = nullptr;
  std::atomic<u64> mCount{0};
};
}  // namespace stagebench
ZE_DTI_DEFINE_NOINSTANCE(stagebench::CountingAllocator, ZeAllocator, 0, 0)

namespace {

// Every allocator slot wrapped by a counter while it lives.
class SlotCounters {
public:
  SlotCounters() {
    for (u32 n = 0; n < ZeAllocator::kSlotCount; ++n) {
      const auto slot = ZeAllocator::Slot(n);
      mCounters[n] = std::make_unique<stagebench::CountingAllocator>();
      mCounters[n]->mpInner = ZeAllocator::getSlot(slot);
      ZeAllocator::setSlot(slot, mCounters[n].get());
    }
  }
  ~SlotCounters() {
    for (u32 n = 0; n < ZeAllocator::kSlotCount; ++n)
      ZeAllocator::setSlot(ZeAllocator::Slot(n), mCounters[n]->mpInner);
  }
  SlotCounters(const SlotCounters&) = delete;
  SlotCounters& operator=(const SlotCounters&) = delete;
  u64 count() const {
    u64 total = 0;
    for (const auto& counter : mCounters) total += counter->mCount.load(std::memory_order_relaxed);
    return total;
  }

private:
  std::unique_ptr<stagebench::CountingAllocator> mCounters[ZeAllocator::kSlotCount];
};

// Frames the stage may take to play, loader frames included; far above what
// it needs, so only a stuck load stops a run.
constexpr u32 kFrameLimit = 20000;
// Play frames run before allocations are counted (the stage's schedulers,
// scenario and managers have settled), and frames counted.
constexpr u32 kSettleFrames = 120;
constexpr u32 kCountedFrames = 600;


// The stage archive's content (file format codes of the texture writer).
constexpr u32 kTexCodeBc1 = 0x31545844;  // "DXT1"
constexpr u32 kTexCodeRgba8 = 21;
constexpr u32 kModelTextureSize = 1024;
constexpr u32 kDetailTextures = 8;
constexpr u32 kDetailTextureSize = 512;
constexpr u32 kTerrainTriangles = 50000;
constexpr const char* kTerrainPath = "stage\\s100\\scr\\s100_terrain";

// A texture with its whole mip chain, filled with a smooth pattern and some
// noise, so that it deflates about as well as painted texels do.
std::vector<u8> stageTexture(u32 code, u32 size, u32 seed) {
  texWriter::Texture t;
  t.width = t.height = size;
  t.code = code;
  t.levels = 1;
  while ((size >> t.levels) != 0) ++t.levels;
  u32 noise = seed * 0x9E3779B9u + 1;
  texWriter::fillPattern(&t, [&](u32, u32 level, u32 i) {
    noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
    return u8((i / 64 + level * 29 + seed * 7) + (noise & 0x0F));
  });
  return texWriter::build(t);
}

// The stage's own entries with its model textures made large, then the
// detail textures and the terrain.
std::vector<stagetool::Entry> stageContent() {
  std::vector<stagetool::Entry> entries = stagetool::stageEntries();
  u32 seed = 1;
  for (stagetool::Entry& e : entries)
    if (e.mPath == stagetool::texturePath(art::kPaving, stagetool::kAlbedoMap) ||
        e.mPath == stagetool::texturePath(art::kPaving, stagetool::kNormalMap))
      e.mData = stageTexture(kTexCodeBc1, kModelTextureSize, seed++);
  for (u32 i = 0; i < kDetailTextures; ++i) {
    const std::string path = "stage\\s100\\tex\\s100detail" + std::to_string(i);
    entries.push_back({path, "rTexture", stageTexture(kTexCodeRgba8, kDetailTextureSize, seed++)});
  }
  entries.push_back({kTerrainPath, "rCollision", SbcBuilder::build(SbcTestMeshes::terrain(kTerrainTriangles))});
  return entries;
}

class StageWorld {
public:
  StageWorld() {
    if (!mRoot.ok()) return;
    mApp.mWindowSize = {320, 180};
    mpMain = std::make_unique<sNoxMain>();
    mpMain->setClock(&mFrameClock);
    // The loose files of the demo tree first (the figures, sound tables and
    // shape trees other tools write, which the stage's units load); the
    // stage's own archives and the stand-in boot archives replace theirs.
    std::error_code error;
    namespace fs = std::filesystem;
    fs::copy(fs::path(GW_DEMO_TREE) / "nativePC", fs::path(mRoot.string()) / "nativePC",
             fs::copy_options::recursive | fs::copy_options::skip_existing, error);
    bool written = !error && mRoot.writeBootArchives();
    written = stagetool::writeStage100(mRoot.string()) && written;
    written = ArcWriter::writeFile(stagetool::archiveFile(mRoot.string(), stagetool::kStageArchive),
                                   stagetool::buildArchive(stageContent())) &&
              written;
    // The archives every player and item class asks for (the characters'
    // effects and costumes, the weapons' cartridges), as the stage tool
    // writes them.
    written = stagetool::writePlayerSet(mRoot.string()) && written;
    // The item arrangement before the stage is confirmed as it opens.
    uIdScreens::reset();
    uIdScreens::setScript("uIdItemBox00", [](uIdBase& screen) {
      auto& box = static_cast<uIdItemBox00&>(screen);
      box.mConfirm[0] = 1;
      box.mDone = 1;
    });
    mbReady = written && runUntil([&] { return inDemo(); });
  }
  ~StageWorld() {
    mpMain.reset();
    uIdScreens::reset();
  }
  bool isReady() const { return mbReady; }

  // ---- The game side.
  void frame() {
    mFrameClock.nextFrame(mpMain->mFps);
    mpMain->move();
    std::this_thread::yield();  // the loader threads share the cores
  }
  template <class Done>
  bool runUntil(Done done) {
    mFrames = 0;
    for (; mFrames < kFrameLimit; ++mFrames) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  // Frames the last runUntil ran.
  u32 mFrames = 0;
  u32 jobThreadNum() const { return mpMain->getJobThreadNum(); }
  void setJobThreadNum(u32 num) { mpMain->setJobThreadNum(num); }
  bool inDemo() { return areas().isDemoArea() && areas().isDemoArea()->mInit; }
  bool isPlaying() { return areas().isGameArea() && areas().isGameArea()->isPlaying(); }

  // The story session the start-up menus would settle: stage 100, progress
  // 1100, one local player in slot 0; then the in-game area is asked for.
  void requestStage() {
    cGameSys& session = *sInfoMan::env().mpGameSys;
    cGameInfo& live = sInfoMan::get()->getLiveGameInfo();
    session.mPlayMode = cGameSys::kModeStory;
    session.mActiveMask = 1;
    session.setControlKind(0, cGameSys::kControlLocal);
    session.mStageEntryKind = 0;
    live.mProgress.mStage = stagetool::kStageNo;
    live.mProgress.mProgress = s32(stagetool::kProgress);
    areas().requestArea("aGame");
  }
  bool playStage() {
    requestStage();
    return runUntil([&] { return isPlaying(); });
  }
  bool quitToDemo() {
    if (aGame* game = areas().isGameArea()) game->requestQuit();
    return runUntil([&] { return inDemo(); });
  }

  // The archives the loading manager holds loaded, over all its lists.
  std::set<std::string> loadedArchives() const {
    std::set<std::string> paths;
    const sLoadMan* loads = sLoadMan::get();
    for (u32 n = 0; loads && n < sLoadMan::kListNum; ++n)
      for (const sLoadMan::Entry& entry : loads->getList(n))
        if (entry.mState == sLoadMan::kEntryLoaded && entry.mpResource && entry.mpResource->isReady())
          paths.insert(entry.mPath);
    return paths;
  }

  // A loose file's resource: its class and path.
  struct Loose {
    const ZeDTI* mpDti;
    std::string mPath;
    bool operator<(const Loose& o) const { return mpDti != o.mpDti ? mpDti < o.mpDti : mPath < o.mPath; }
  };
  // The ready resources the resource manager holds that were read from a
  // file of their own (not from an archive entry, not an archive).
  std::set<Loose> looseResources() const {
    std::set<Loose> found;
    sResource::get()->forEachCached([&](cResource* r) {
      if (r->isReady() && !(r->mAttr & (cResource::kAttrArchived | cResource::kAttrDerived)) &&
          r->getDTI() != &rArchive::DTI)
        found.insert({r->getDTI(), r->getPath()});
    });
    // Only those whose file is there (not made in memory by their class).
    char file[sResource::kFilePathMax];
    for (auto it = found.begin(); it != found.end();)
      it = sResource::get()->findFile(it->mpDti, it->mPath.c_str(), file) ? std::next(it) : found.erase(it);
    return found;
  }

  // ---- The reference: the same archives and loose files asked of the
  // resource manager directly, waited for, and (outside the timing)
  // released.
  bool bareLoad(std::vector<cResource*>& held) {
    sResource* resources = sResource::get();
    held.clear();
    for (const std::string& path : mStageArchives)
      held.push_back(resources->getResource(&rArchive::DTI, path.c_str(), sResource::kQueue));
    for (const Loose& loose : mStageLoose)
      held.push_back(resources->getResource(loose.mpDti, loose.mPath.c_str(), sResource::kQueue));
    for (;;) {
      bool busy = false;
      for (cResource* r : held) {
        if (!r || r->isFailed() || r->isCancelled()) return false;
        busy = busy || !r->isReady();
      }
      if (!busy) return true;
      std::this_thread::yield();
    }
  }
  static void releaseAll(std::vector<cResource*>& held) {
    for (cResource* r : held)
      if (r) sResource::get()->releaseResource(r);
    held.clear();
  }

  // What the stage loads: the archives and loose files held at its first
  // play frame that were not held in the demo area. Found by one untimed run.
  bool findStageArchives() {
    const std::set<std::string> before = loadedArchives();
    const std::set<Loose> looseBefore = looseResources();
    if (!playStage()) return false;
    mStageFrames = mFrames;
    const std::set<std::string> during = loadedArchives();
    const std::set<Loose> looseDuring = looseResources();
    mStageArchives.clear();
    std::set_difference(during.begin(), during.end(), before.begin(), before.end(),
                        std::back_inserter(mStageArchives));
    mStageLoose.clear();
    std::set_difference(looseDuring.begin(), looseDuring.end(), looseBefore.begin(), looseBefore.end(),
                        std::back_inserter(mStageLoose));
    return quitToDemo() && !mStageArchives.empty();
  }
  const std::vector<std::string>& stageArchives() const { return mStageArchives; }
  const std::vector<Loose>& stageLoose() const { return mStageLoose; }
  // Frames the untimed run took to reach play.
  u32 mStageFrames = 0;

private:
  sNoxArea& areas() { return *sNoxArea::get(); }

  noxbench::Root mRoot{"gw_stagebench"};
  noxbench::FrameClock mFrameClock;
  sApp mApp;
  std::unique_ptr<sNoxMain> mpMain;
  std::vector<std::string> mStageArchives;
  std::vector<Loose> mStageLoose;
  bool mbReady = false;
};

std::unique_ptr<StageWorld> gWorld;

// From the in-game area's request (constructed at the next frame) to its
// first play frame; the quit to the demo area is outside the timing.
void BM_StageToPlay(benchmark::State& state) {
  StageWorld& w = *gWorld;
  u64 frames = 0;
  f64 seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!w.playStage()) {
      state.SkipWithError("the stage did not reach play");
      break;
    }
    seconds += std::chrono::duration<f64>(std::chrono::steady_clock::now() - start).count();
    frames += w.mFrames;
    state.PauseTiming();
    const bool back = w.quitToDemo();
    state.ResumeTiming();
    if (!back) {
      state.SkipWithError("the game did not quit to the demo area");
      break;
    }
  }
  state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
  state.counters["seconds_to_play"] = benchmark::Counter(seconds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StageToPlay)->Unit(benchmark::kMillisecond)->UseRealTime();

// Shown beside it (no goal): the same run with the "JobThread" setting at 1,
// so every job list runs on the frame thread and no run wakes a job thread;
// set outside the timing, the setting takes effect at the next frame.
void BM_StageToPlayOneJobThread(benchmark::State& state) {
  StageWorld& w = *gWorld;
  const u32 kept = w.jobThreadNum();
  w.setJobThreadNum(1);
  BM_StageToPlay(state);
  w.setJobThreadNum(kept);
}
BENCHMARK(BM_StageToPlayOneJobThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: the same archives and loose files, from the same files,
// loaded through the resource manager and waited for; released outside the
// timing.
void BM_BareArchiveLoad(benchmark::State& state) {
  StageWorld& w = *gWorld;
  std::vector<cResource*> held;
  for (auto _ : state) {
    const bool loaded = w.bareLoad(held);
    state.PauseTiming();
    StageWorld::releaseAll(held);
    state.ResumeTiming();
    if (!loaded) {
      state.SkipWithError("an archive failed to load");
      break;
    }
  }
}
BENCHMARK(BM_BareArchiveLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// Shown beside it (no goal): as many frames as the stage took to play, run
// in the demo area with nothing loading; what the frames alone cost.
void BM_DemoFrames(benchmark::State& state) {
  StageWorld& w = *gWorld;
  for (auto _ : state)
    for (u32 i = 0; i < w.mStageFrames; ++i) w.frame();
  state.counters["frames"] = double(w.mStageFrames);
}
BENCHMARK(BM_DemoFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

// A play frame of the stage in steady state.
void BM_PlayFrame(benchmark::State& state) {
  StageWorld& w = *gWorld;
  if (!w.playStage()) {
    state.SkipWithError("the stage did not reach play");
    return;
  }
  for (u32 i = 0; i < kSettleFrames; ++i) w.frame();
  u64 allocations = 0;
  u64 frames = 0;
  u64 engineAllocations = 0;
  {
    const SlotCounters slots;
    for (auto _ : state) {
      const u64 before = benchHeapAllocations();
      w.frame();
      allocations += benchHeapAllocations() - before;
      ++frames;
    }
    // The counted frames: a fixed number past the timed ones, so the count
    // does not hang on how many iterations the timing chose.
    for (u32 i = 0; i < kCountedFrames; ++i) {
      const u64 before = benchHeapAllocations();
      w.frame();
      allocations += benchHeapAllocations() - before;
      ++frames;
    }
    engineAllocations = slots.count();
  }
  const bool playing = w.isPlaying();
  state.counters["allocs_per_frame"] = double(allocations) / double(frames);
  state.counters["engine_allocs_per_frame"] = double(engineAllocations) / double(frames);
  if (!playing) state.SkipWithError("the stage left play");
  w.quitToDemo();
}
BENCHMARK(BM_PlayFrame)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Headless: SDL's dummy drivers unless the caller chose others.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  gWorld = std::make_unique<StageWorld>();
  if (!gWorld->isReady() || !gWorld->findStageArchives()) {
    std::fprintf(stderr, "the test stage did not boot, play and quit\n");
    gWorld.reset();
    return 1;
  }
  // Both sides must end with the same archives held: the stage's run holds
  // exactly these, and the bare load must load every one of them.
  std::vector<cResource*> held;
  const bool same = gWorld->bareLoad(held);
  StageWorld::releaseAll(held);
  if (!same) {
    std::fprintf(stderr, "the bare load did not load the stage's archives and loose files\n");
    gWorld.reset();
    return 1;
  }
  std::printf("archives the stage loads:");
  for (const std::string& path : gWorld->stageArchives()) std::printf(" \"%s\"", path.c_str());
  std::printf("\nloose files the stage loads: %zu\n", gWorld->stageLoose().size());
  const int result = runBenchmarksWithRatios(
      {{"BM_StageToPlay/real_time", "BM_BareArchiveLoad/real_time", 0.9,
        "test stage, in-game area request to first play frame, vs bare load of its archives and loose files"},
       {"BM_StageToPlay/real_time", "BM_DemoFrames/real_time", 0,
        "test stage to play, vs as many demo-area frames"},
       {"BM_StageToPlayOneJobThread/real_time", "BM_BareArchiveLoad/real_time", 0,
        "test stage to play at 1 job thread, vs bare archive load"}},
      {{"BM_StageToPlay/real_time", "seconds_to_play", 2.0, "test stage, seconds from request to first play frame"},
       {"BM_PlayFrame/real_time", "allocs_per_frame", 0, "heap allocations per play frame, steady state"},
       {"BM_PlayFrame/real_time", "engine_allocs_per_frame", 0,
        "engine allocator-slot allocations per play frame, steady state"}});
  gWorld.reset();
  return result;
}
