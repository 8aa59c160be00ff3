// One play frame of stage 100 as the demo tree ships it: the story's
// continue on that stage (progress 1100), the player of a new profile, his
// partner, the stage's placed enemies and objects, every system's frame as
// the program runs it, at one job thread. The figure is the frame thread's
// CPU time per frame as a share of a 16.7 ms frame (goal: at most 25 %), and
// a settled frame allocates nothing from the heap. Before timing the stage
// must be playing with its units there: two players and some enemies.
//
// The render backend is the null device, as in every program but the GL
// device's; GW_BENCH_VIDEODRIVER=x11 on an X display draws with GL instead,
// for a profile. With GW_PROFILE_FRAMES=N the program plays N
// frames after the settle through `profiledFrames` and ends without timing:
// a run under callgrind collects those alone, on every thread
// (--dump-before='*profiledFrames*': the second part is theirs), and
// GW_PROFILE_SETTLE=N settles it in N frames.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "core/app/ZeRegistry.h"
#include "core/app/sApp.h"
#include "core/object/ZeObject.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sLoadMan.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/area/sNoxArea.h"
#include "platform/gpu/GlDevice.h"
#include "platform/input/Input.h"
#include "render/device/sRender.h"
#include "platform/os/Clock.h"
#include "tests/app/DemoTreeMirror.h"
#include "tests/game/flow/stage/StorySessionTestSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrameSeconds = 16.7e-3;
constexpr s32 kStage = 100, kProgress = 1100;
constexpr const char* kPlayerClass = "uPl00DorinNormal";
// Frames a boot step may take (the loader runs on the machine's time), and
// the play frames before any measure: the stage's schedulers, lot records
// and the enemies' first detail pass have run by then.
constexpr u32 kBootFrameLimit = 20000;
constexpr u32 kSettleFrames = 600;

// The demo tree mirrored into a folder of the run's own, with its own
// config.ini, as the in-game tests' tree is (demotree::mirror).
class Tree {
public:
  Tree() {
    std::error_code error;
    mCwd = fs::current_path(error);
    std::string pattern = (fs::temp_directory_path() / "gw_demostagebench_XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    mFolder = pattern;
    mTree = mFolder / "tree";
    std::ofstream(mFolder / "config.ini") << "[DISPLAY]\nFullScreen=off\n";
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, (mFolder / "config.ini").string().c_str());
    const std::string why = demotree::mirror(GW_DEMO_TREE, mTree);
    if (!why.empty()) std::fprintf(stderr, "%s\n", why.c_str());
    fs::current_path(mTree, error);
    mbReady = why.empty() && !error;
  }
  ~Tree() {
    std::error_code error;
    if (!mCwd.empty()) fs::current_path(mCwd, error);
    if (!mFolder.empty()) fs::remove_all(mFolder, error);
  }
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  bool ok() const { return mbReady; }

private:
  fs::path mCwd, mFolder, mTree;
  bool mbReady = false;
};

class StageWorld {
public:
  StageWorld() {
    if (!mTree.ok()) return;
    mApp.mbActive = true;
    mApp.mWindowSize = {sApp::kMinWidth, sApp::kMinHeight};
    mpMain = std::make_unique<sNoxMain>();
    mpMain->setJobThreadNum(1);
    // On GL the device's own window stays hidden: the start-up display
    // change would wait for a present that answers occluded.
    sRender::get()->mChangeFlags = 0;
    sNoxArea* areas = sNoxArea::get();
    if (!bootUntil([&] { return areas->isDemoArea() && areas->isDemoArea()->mInit; })) return;
    const ZeDTI* player = ZeDTI::findByName(kPlayerClass, &ZeObject::DTI);
    if (!player) return;
    // From the session's start every frame takes 1/60 s of the program's
    // time, as on the test clock.
    mClock.keepTimeOnThisThread();
    mClock.setStepPerRead(10000);
    mpMain->setClock(&mClock);
    gametest::startStorySession(player->getId(), kStage, kProgress);
    if (!bootUntil([&] { return isPlaying(); })) return;
    const char* settle = std::getenv("GW_PROFILE_SETTLE");
    const u32 settleFrames = settle ? u32(std::strtoul(settle, nullptr, 10)) : kSettleFrames;
    for (u32 i = 0; i < kBootFrameLimit && sLoadMan::get()->isLoading(); ++i) frame();
    for (u32 i = 0; i < settleFrames; ++i) frame();
    mbReady = isPlaying();
  }
  ~StageWorld() { mpMain.reset(); }
  bool isReady() const { return mbReady; }

  void frame() {
    mClock.advance(os::kClockFrequency / 60);
    mpMain->move();
  }
  bool isPlaying() const {
    const sNoxArea* areas = sNoxArea::get();
    return areas->isGameArea() && areas->isGameArea()->isPlaying();
  }
  s32 playerNum() const { return sPlayer::get()->getPlayerNum(); }
  s32 enemyNum() const { return sEnemy::get()->getWorkNum(); }
  static bool onGl() { return gpu::glControl(sRender::get()->getDevice()) != nullptr; }

private:
  template <typename Done>
  bool bootUntil(Done done) {
    for (u32 i = 0; i < kBootFrameLimit; ++i) {
      if (done()) return true;
      mpMain->move();
    }
    return done();
  }

  Tree mTree;
  platform::input::ScriptedInput mInput;
  platform::input::ScopedInput mInputScope{mInput};
  sApp mApp;
  os::ManualClock mClock;
  std::unique_ptr<sNoxMain> mpMain;
  bool mbReady = false;
};

std::unique_ptr<StageWorld> gWorld;

void BM_DemoStageFrame(benchmark::State& state) {
  runFramesCountingAllocations(state, [] { gWorld->frame(); }, "allocs_per_frame");
  state.counters["frame_share_pct"] = benchmark::Counter(
      kFrameSeconds / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DemoStageFrame)->Unit(benchmark::kMillisecond);

// The frames a profile collects; kept out of line so a tool can name it.
[[gnu::noinline]] void profiledFrames(u32 n) {
  for (u32 i = 0; i < n; ++i) gWorld->frame();
}
// Called once they are played: a profile's mark of their end.
[[gnu::noinline]] void profiledFramesEnd() { asm volatile(""); }

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The judge's library chose the null device before main; a profile asks
  // for another video driver here.
  if (const char* driver = std::getenv("GW_BENCH_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", driver, 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  gWorld = std::make_unique<StageWorld>();
  const bool ready = gWorld->isReady();
  const s32 players = ready ? gWorld->playerNum() : 0;
  const s32 enemies = ready ? gWorld->enemyNum() : 0;
  std::printf("stage %d in play: %s, %d players, %d enemies, render backend %s\n", kStage, ready ? "yes" : "no",
              players, enemies, StageWorld::onGl() ? "GL" : "null");
  if (!ready || players < 2 || enemies < 1) {
    std::fprintf(stderr, "stage %d did not come to play with the player, his partner and its enemies\n", kStage);
    gWorld.reset();
    return 1;
  }
  if (const char* frames = std::getenv("GW_PROFILE_FRAMES")) {
    profiledFrames(u32(std::strtoul(frames, nullptr, 10)));
    profiledFramesEnd();
    gWorld.reset();
    return 0;
  }
  const int result = runBenchmarksWithRatios(
      {}, {{"BM_DemoStageFrame", "frame_share_pct", 25.0,
            "stage 100 as shipped, play frame at 1 job thread: share of a 16.7 ms frame (%)"},
           {"BM_DemoStageFrame", "allocs_per_frame", 0, "stage 100 play frame: heap allocations per frame, settled"}});
  gWorld.reset();
  return result;
}
