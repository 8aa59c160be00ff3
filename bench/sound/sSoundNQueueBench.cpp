// The sound system's command side: posting into the SE queue from 1 and 8
// threads (each post timed on its own: p50 and p99 in ns) beside a plain
// std::mutex-guarded std::vector of the same commands, and the frame step's
// drain plus the per-voice updates of 128 positioned SE voices on the frame
// thread alone and on all job threads. No goal is stated for these: the
// ratios and percentiles are printed for information.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "bench/sound/SoundBenchSetup.h"
#include "core/app/sMain.h"
#include "core/io/ZeMemoryStream.h"
#include "platform/audio/CaptureAudioDevice.h"
#include "platform/os/Clock.h"
#include "sound/rSoundPackage.h"
#include "sound/rSoundRequest.h"
#include "sound/sSoundN.h"
#include "tools/sound/FwseWriter.h"
#include "tools/sound/PackageWriter.h"

namespace {

constexpr u32 kPostsPerRound = 1024;  // the SE queue's size
constexpr u32 kVoices = 128;

using Clock = std::chrono::steady_clock;

// Runs `post(thread, i)` kPostsPerRound times split over `threads` threads,
// timing each call; returns the round's wall time and appends the latencies.
template <class Post>
f64 postRound(u32 threads, std::vector<f64>& latencies, Post post) {
  std::vector<std::vector<f64>> each(threads);
  std::atomic<u32> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> pool;
  for (u32 t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      each[t].reserve(kPostsPerRound / threads);
      ready.fetch_add(1);
      while (!go.load()) std::this_thread::yield();
      for (u32 i = 0; i < kPostsPerRound / threads; ++i) {
        const auto start = Clock::now();
        post(t, i);
        each[t].push_back(std::chrono::duration<f64, std::nano>(Clock::now() - start).count());
      }
    });
  while (ready.load() != threads) std::this_thread::yield();
  const auto start = Clock::now();
  go.store(true);
  for (std::thread& thread : pool) thread.join();
  const f64 seconds = std::chrono::duration<f64>(Clock::now() - start).count();
  for (const auto& list : each) latencies.insert(latencies.end(), list.begin(), list.end());
  return seconds;
}

void reportPercentiles(benchmark::State& state, std::vector<f64>& latencies) {
  if (latencies.empty()) return;
  std::sort(latencies.begin(), latencies.end());
  state.counters["p50 ns"] = latencies[latencies.size() / 2];
  state.counters["p99 ns"] = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
  state.SetItemsProcessed(s64(state.iterations()) * kPostsPerRound);
}

// A sound system without threads over the capture output, and one request
// table whose single entry plays a looping mono tone.
struct QueueScene {
  QueueScene() {
    mpPackage = soundbench::newOneProgramPackage(soundbench::loopedToneFwse());
    mpTable = soundbench::newOneRequestTable(mpPackage, [](auto& r) {
      r.mVol = 40;
      r.mInteriorDistance = 100.0f;
      r.mDopplerScaler = 1.0f;
    });
    sSoundN::Setup setup;
    setup.mpFactory = &mFactory;
    setup.mbThreads = false;
    mpSound.reset(new sSoundN(setup));
    mpSound->setFrameRate(60.0f);
  }
  ~QueueScene() {
    mpSound.reset();
    mpTable->release();
    mpPackage->release();
  }

  os::ManualClock mClock;
  os::ScopedClock mClockScope{mClock};
  audio::CaptureFactory mFactory;
  std::unique_ptr<sSoundN> mpSound;
  rSoundPackage* mpPackage = nullptr;
  rSoundRequestXml* mpTable = nullptr;
};

void BM_PostSe(benchmark::State& state) {
  const u32 threads = u32(state.range(0));
  QueueScene scene;
  sSoundN& sound = *scene.mpSound;
  std::vector<f64> latencies;
  for (auto _ : state) {
    // Request 2 names no entry: the drain that empties the queue starts nothing.
    const f64 seconds = postRound(threads, latencies, [&](u32 t, u32 i) {
      sound.postPlay(scene.mpTable, 2, sSoundN::OwnerKey(t * kPostsPerRound + i + 1));
    });
    state.SetIterationTime(seconds);
    if (sound.getSeQueueCount() != kPostsPerRound) state.SkipWithError("a post was lost");
    sound.move();
  }
  reportPercentiles(state, latencies);
}

// The reference: the same commands, with the same counted reference, into a
// std::vector guarded by a std::mutex.
void BM_PostMutexVector(benchmark::State& state) {
  const u32 threads = u32(state.range(0));
  QueueScene scene;
  std::mutex lock;
  std::vector<sSoundN::Command> queue;
  queue.reserve(kPostsPerRound);
  std::vector<f64> latencies;
  for (auto _ : state) {
    const f64 seconds = postRound(threads, latencies, [&](u32 t, u32 i) {
      sSoundN::Command command;
      command.mpRequest = scene.mpTable;
      command.mRequestNo = 2;
      command.mOwner = sSoundN::OwnerKey(t * kPostsPerRound + i + 1);
      command.mKind = sSoundN::kCommandStart;
      std::lock_guard<std::mutex> guard(lock);
      queue.push_back(command);
      queue.back().mpReference = scene.mpTable;
      scene.mpTable->addRef();
    });
    state.SetIterationTime(seconds);
    for (sSoundN::Command& command : queue) command.mpReference->release();
    queue.clear();
  }
  reportPercentiles(state, latencies);
}

// One frame step of 128 playing voices spread around the listener: the
// drain of 128 volume commands and every voice's 3D update, envelope, gains
// and publish, one job per voice on `threads` participants.
void BM_DrainAndUpdate128(benchmark::State& state) {
  const u32 threads = u32(state.range(0));
  // The thread count takes effect at the main system's frame step (on the
  // real clock: at most one frame's wait).
  sMain main;
  main.mCPULogicalProcessorNum = sMain::kJobThreadMax;
  main.setJobThreadNum(threads);
  main.move();
  QueueScene scene;
  sSoundN& sound = *scene.mpSound;
  for (u32 i = 0; i < kVoices; ++i) {
    const f32 angle = f32(i) * 0.049f;
    const f32 radius = 50.0f + f32(i % 16) * 40.0f;
    const f32 at[4] = {radius * std::cos(angle), 0.0f, radius * std::sin(angle), 0.0f};
    sound.postPlayAt(scene.mpTable, 1, sSoundN::OwnerKey(i + 1), at);
  }
  sound.move();
  u32 playing = 0;
  for (u32 i = 0; i < kVoices; ++i) playing += sound.getSeVoice(i).mPlayState.load() == sSoundN::kPlayPlaying;
  if (playing != kVoices) state.SkipWithError("the voices did not start");
  if (main.getJobThreadsThisFrame() != threads) state.SkipWithError("the job threads were not set");
  s32 volume = 0;
  for (auto _ : state) {
    state.PauseTiming();
    volume = (volume + 1) % 128;
    for (u32 i = 0; i < kVoices; ++i)
      sound.postSeSetVolume(scene.mpTable, 1, sSoundN::OwnerKey(i + 1), volume, false);
    state.ResumeTiming();
    sound.move();
  }
  state.SetItemsProcessed(s64(state.iterations()) * kVoices);
}

}  // namespace

BENCHMARK(BM_PostSe)->Arg(1)->Arg(8)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PostMutexVector)->Arg(1)->Arg(8)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrainAndUpdate128)->Arg(1)->Arg(8)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_PostSe/1/manual_time", "BM_PostMutexVector/1/manual_time", 0.0,
        "post 1,024 SE commands, 1 thread, vs std::mutex + std::vector"},
       {"BM_PostSe/8/manual_time", "BM_PostMutexVector/8/manual_time", 0.0,
        "post 1,024 SE commands, 8 threads, vs std::mutex + std::vector"}},
      {},
      {{"BM_DrainAndUpdate128/8/process_time/real_time", "BM_DrainAndUpdate128/1/process_time/real_time", 8, 0, 0,
        "drain + 128 voice updates, 8 job threads vs the frame thread alone"}});
}
