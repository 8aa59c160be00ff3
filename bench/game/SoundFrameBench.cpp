// One frame of the game's sound: the game sound system's move, then the
// threadless engine's (its queues drained, every live voice's callback run,
// the voices updated), with 128 positional sound effects and 8 positional
// streams playing, four listeners on four viewport cameras and a stage
// sound generator answering each voice's occlusion toward each listener.
// Every request asks for a full evaluation each frame, so each voice's
// callback posts its equaliser, equaliser-effect and effect numbers every
// frame. Beside it a plain loop asks the same generator the same questions
// and writes the same parameter commands into a reserved std::vector; the
// commands of both are compared before timing.
//
// The engine holds 128 sound-effect voices (its voice limit), so the frame
// runs 128 where a larger count would only be refused by the engine.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/sound/SoundBenchSetup.h"
#include "core/app/sApp.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/camera/uCameraBase.h"
#include "game/view/sound/sNoxSound.h"
#include "game/view/sound/uSoundSeGenerator.h"
#include "platform/audio/CaptureAudioDevice.h"
#include "platform/os/Clock.h"
#include "render/camera/sCamera.h"
#include "sound/rSoundStreamRequest.h"
#include "sound/sSoundN.h"

namespace {

constexpr u32 kFrameSeVoices = sSoundN::kSeVoiceMax;
constexpr u32 kFrameStreams = sSoundN::kStreamVoiceMax;
constexpr u32 kFrameListeners = sSoundN::kListenerNum;

// Occlusion by a wall plane x = 0: a path that crosses it keeps a quarter
// and names zone 5; the effect zone is 1 east of the wall, 2 west of it.
class tWallGenerator : public uSoundSeGenerator {
public:
  bool getOcclusion(const f32* from, const f32* to, f32* factor, s32* zone) const override {
    if ((from[0] < 0.0f) == (to[0] < 0.0f)) return false;
    *factor = 0.25f;
    *zone = 5;
    return true;
  }
  s32 getZoneEffectNo(const f32* at) const override { return at[0] < 0.0f ? 2 : 1; }
};

// A parameter command as the plain loop writes it.
struct PlainCommand {
  const cResource* mpRequest;
  s32 mNumber;
  sSoundN::OwnerKey mOwner;
  s32 mKind;
  u32 mValue;
};

struct SoundFrameWorld {
  SoundFrameWorld() {
    mApp.mbActive = true;
    sNoxMain::setSoundOutput(&mFactory, false);
    mpMain = std::make_unique<sNoxMain>();
    // The frame on one job thread, as the play frame's budget counts it: with
    // more, the frame thread's time holds its waits for the voice jobs.
    mpMain->setJobThreadNum(1);
    mpMain->mDeltaTime = 1.0f;
    mpEngine = sSoundN::get();
    mpSound = sNoxSound::get();
    mpEngine->setStreamVoiceNum(kFrameStreams);
    mpEngine->move();

    mFwse = soundbench::loopedToneFwse();
    mpPackage = soundbench::newOneProgramPackage(mFwse);
    mpTable = soundbench::newOneRequestTable(mpPackage, [](auto& r) { r.mFreeArea[6] = 2; });
    mpStreamSet = std::make_unique<soundbench::ToneStreams>(kFrameStreams, 1, [](auto& r) { r.mFreeArea[6] = 2; });
    mpStreamTable = mpStreamSet->mpTable;

    // Four views on both sides of the wall.
    sCamera* cameras = sCamera::get();
    for (u32 v = 0; v < kFrameListeners; ++v) {
      uCameraBase& camera = mCameras[v];
      const f32 x = v % 2 ? -800.0f : 800.0f;
      camera.mCameraPos = ZeVector3(x, 170.0f, f32(v) * 300.0f);
      camera.mTargetPos = ZeVector3(x, 150.0f, f32(v) * 300.0f - 400.0f);
      camera.mNearPlane = 10.0f;
      cameras->setViewportCamera(v, &camera);
      cameras->getViewport(v)->mActive = true;
    }
    mpSound->mpSeGenerator = &mGenerator;
    mpSound->updateListeners();

    for (u32 i = 0; i < kFrameSeVoices; ++i) {
      const f32 at[3] = {f32(i % 16) * 100.0f - 750.0f, 100.0f, f32(i / 16) * 120.0f};
      mpSound->playSeAt(mpTable, 1, &mEmitters[i], at);
    }
    for (u32 i = 0; i < kFrameStreams; ++i) {
      const f32 at[3] = {f32(i) * 200.0f - 700.0f, 120.0f, -300.0f};
      mpSound->playStreamAt(mpStreamTable, s32(i + 1), &mEmitters[kFrameSeVoices + i], at);
    }
    mpEngine->move();  // the starts
    mPlain.reserve(3 * (kFrameSeVoices + kFrameStreams));
  }
  ~SoundFrameWorld() {
    mpSound->mpSeGenerator = nullptr;
    for (u32 v = 0; v < kFrameListeners; ++v) sCamera::get()->setViewportCamera(v, nullptr);
    mpSound->stopAllSounds();
    mpEngine->move();
    mpEngine->move();  // the stops' own commands
    // The sets go before the main system and its resource manager. The
    // stream records cannot: the stream voices point at them until the main
    // system ends, and each record holds its source, which lives in the main
    // system's heap. They are left to the process's end.
    mpTable->release();
    mpPackage->release();
    (void)mpStreamSet->mpStreams.release();
    mpStreamSet->mpTable->release();
    mpStreamSet.release();
    mpMain.reset();
    sNoxMain::setSoundOutput(nullptr, true);
  }

  // Our frame; the heap allocations it made.
  u64 frame() {
    const u64 before = benchHeapAllocations();
    mpSound->move();
    mpEngine->move();
    return benchHeapAllocations() - before;
  }

  // The plain side: for each voice, the same occlusion questions toward the
  // four listeners, the best path's equaliser number and the zone's effect
  // number, written as three commands.
  void plainFrame() {
    mPlain.clear();
    const u32 total = kFrameSeVoices + kFrameStreams;
    for (u32 n = 0; n < total; ++n) {
      const bool stream = n >= kFrameSeVoices;
      const sSoundN::Voice& voice =
          stream ? static_cast<const sSoundN::Voice&>(mpEngine->getStreamVoice(n - kFrameSeVoices))
                 : static_cast<const sSoundN::Voice&>(mpEngine->getSeVoice(n));
      const f32 at[3] = {voice.mPosition[0], voice.mPosition[1], voice.mPosition[2]};
      f32 best = 0.0f;
      s32 eq = 2;
      for (u32 j = 0; j < kFrameListeners; ++j) {
        const f32* listener = mpEngine->getListenerMatrix(j) + 12;
        f32 f = 1.0f;
        s32 z = -1;
        const bool hit = mGenerator.getOcclusion(at, listener, &f, &z);
        if (f > best) {
          best = f;
          eq = !hit ? 2 : z < 0 ? 3 : z;
        }
      }
      const s32 zone = mGenerator.getZoneEffectNo(at);
      // Each voice's own triple, as its callback reads it.
      const cResource* request = voice.mpRequest.load();
      const s32 number = voice.mPostedNo.load();
      const sSoundN::OwnerKey owner = voice.mOwner.load();
      mPlain.push_back({request, number, owner, sSoundN::kParamEqNo, u32(eq)});
      mPlain.push_back({request, number, owner, sSoundN::kParamEqEffectNo, u32(eq)});
      mPlain.push_back({request, number, owner, sSoundN::kParamEffectNo, u32(zone)});
    }
  }

  // The parameter commands our frame left in the engine's queues, in the
  // plain loop's order (sound effects by voice, then streams); empty when a
  // voice posted some other set.
  std::vector<PlainCommand> ourCommands() const {
    std::vector<PlainCommand> out;
    for (const bool stream : {false, true}) {
      const u32 count = stream ? mpEngine->getStreamQueueCount() : mpEngine->getSeQueueCount();
      for (u32 i = 0; i < count; ++i) {
        const sSoundN::Command& c = stream ? mpEngine->getStreamCommand(i) : mpEngine->getSeCommand(i);
        if (c.mKind != sSoundN::kCommandParam) continue;
        if (c.mMode != sSoundN::kParamEqNo && c.mMode != sSoundN::kParamEqEffectNo &&
            c.mMode != sSoundN::kParamEffectNo)
          continue;
        out.push_back({c.mpRequest, c.mRequestNo, c.mOwner, c.mMode, c.mParam.mWords[0]});
      }
    }
    return out;
  }

  sApp mApp;
  os::ManualClock mClock;
  os::ScopedClock mClockScope{mClock};
  audio::CaptureFactory mFactory;
  std::unique_ptr<sNoxMain> mpMain;
  sSoundN* mpEngine = nullptr;
  sNoxSound* mpSound = nullptr;
  tWallGenerator mGenerator;
  uCameraBase mCameras[kFrameListeners];
  int mEmitters[kFrameSeVoices + kFrameStreams] = {};
  std::vector<u8> mFwse;
  rSoundPackage* mpPackage = nullptr;
  rSoundRequestXml* mpTable = nullptr;
  std::unique_ptr<soundbench::ToneStreams> mpStreamSet;
  rSoundStreamRequest* mpStreamTable = nullptr;
  std::vector<PlainCommand> mPlain;
};

SoundFrameWorld* gFrameWorld = nullptr;

void BM_SoundFrame(benchmark::State& state) {
  u64 allocations = 0;
  for (auto _ : state) allocations += gFrameWorld->frame();
  state.counters["allocs_per_frame"] = f64(allocations) / f64(state.iterations());
}
BENCHMARK(BM_SoundFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainCommandLoop(benchmark::State& state) {
  for (auto _ : state) {
    gFrameWorld->plainFrame();
    benchmark::DoNotOptimize(gFrameWorld->mPlain.data());
  }
}
BENCHMARK(BM_PlainCommandLoop)->Unit(benchmark::kMicrosecond);

bool sameCommands(const std::vector<PlainCommand>& a, const std::vector<PlainCommand>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].mpRequest != b[i].mpRequest || a[i].mNumber != b[i].mNumber || a[i].mOwner != b[i].mOwner ||
        a[i].mKind != b[i].mKind || a[i].mValue != b[i].mValue)
      return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  auto world = std::make_unique<SoundFrameWorld>();
  gFrameWorld = world.get();
  world->frame();
  world->plainFrame();
  const std::vector<PlainCommand> ours = world->ourCommands();
  if (ours.size() != 3 * (kFrameSeVoices + kFrameStreams) || !sameCommands(ours, world->mPlain)) {
    std::fprintf(stderr, "our frame posted %zu effect-number commands, the plain loop %zu, or they differ\n",
                 ours.size(), world->mPlain.size());
    return 1;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_SoundFrame", "BM_PlainCommandLoop", 0.5,
        "sound frame of 128 positional voices and 8 streams, 4 listeners, vs a plain command loop"}},
      {{"BM_SoundFrame", "allocs_per_frame", 0, "heap allocations per sound frame"}});
  gFrameWorld = nullptr;
  return result;
}
