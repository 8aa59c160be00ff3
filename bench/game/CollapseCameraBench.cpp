// The collapse escape's run camera beside GLM doing the same arithmetic
// (the shots' values mixed by the blend weight, the pull-in and bob, the
// two points carried by player 1's world matrix with the perspective
// divide): 100,000 calls, the outputs checked equal within 1e-4 first. And
// a frame of a run leg: the director, both players in their run events and
// 60 poles, which must stay under 0.1 ms and not allocate.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchPlainPlayer.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/object/collapse/uOma004_Collapse.h"
#include "game/object/collapse/uOmCollapsePole.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/ai/partner/PartnerStageScene.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace {

using Collapse = uOma004_Collapse;

constexpr u32 kCalls = 100000;
constexpr u32 kPoles = 60;
constexpr f32 kDt = 1.0f / 30.0f;
// A blend long enough that no call of a run ends it: every call mixes.
constexpr f32 kBlendLength = 1.0e6f;

struct Scene {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  uPlayer* mpPlayer[2] = {};
  Collapse* mpDirector = nullptr;
  std::vector<uOm08e6*> mPoles;
  Collapse::CameraDriver mStart;
  bool mbReady = false;

  Scene() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = kDt;
    for (s32 n = 0; n < 2; ++n) {
      mpPlayer[n] = sPlayer::get()->createPlayer(&uBenchPlainPlayer::DTI, n);
      if (!mpPlayer[n]) return;
      mpPlayer[n]->mControlKind = uPlayer::kControlPad;
      mpPlayer[n]->buildActionTable(mpPlayer[n]->getActionTable(), mpPlayer[n]->getActionCount());
      mpPlayer[n]->setState(cUnit::kStateActive);
      mpPlayer[n]->mLife = mpPlayer[n]->mLifeMax = 1000;
    }
    partnerstagescene::placePawn(mpPlayer[1], ZeVector3(1200, 40, -300), 0.7f);
    mpDirector = partnerstagescene::placeObject<Collapse>(79, 0, ZeVector3(0, 0, 0));
    if (!mpDirector) return;
    mpDirector->init();
    for (u32 i = 0; i < kPoles; ++i) {
      const f32 z = 200.0f * f32(i / 2);
      auto* pole = partnerstagescene::placeObject<uOm08e6>(40, s32(i), ZeVector3(i % 2 ? 300.0f : -300.0f, 0, z));
      if (!pole) return;
      pole->init();
      mPoles.push_back(pole);
    }
    // Into leg 1 with both players in their run events.
    for (u32 f = 0; f < 3; ++f) frame();
    mpDirector->requestAction(Collapse::kActRun[0], 0, nullptr, -1, 0);
    for (u32 f = 0; f < 3; ++f) frame();
    if (mpDirector->mActionNo != Collapse::kActRun[0]) return;
    for (s32 i = 0; i < Collapse::kHistoryNum; ++i) mpDirector->mPressHistory[0][i] = i < 6 ? 1 : 0;
    mpDirector->mBobBefore = 100.0f;
    mpDirector->mBobNow = 101.5f;
    mStart.mpDirector = mpDirector;
    mStart.mPlayer = mpPlayer[0];
    mStart.mPhase = 2;
    mStart.mbBlending = 1;
    mStart.mCurrent = 0;
    mStart.mNext = 2;
    mStart.mTimer = mStart.mBlendLength = kBlendLength;
    mbReady = true;
  }
  ~Scene() {
    for (uPlayer* p : mpPlayer)
      if (p) p->clearActions();
    if (mpDirector) mpDirector->clearActions();
  }
  void frame() {
    for (uPlayer* p : mpPlayer) p->stepAction();
    mpDirector->move();
    for (uOm08e6* pole : mPoles) pole->move();
  }
};
std::unique_ptr<Scene> gScene;

struct Output {
  ZeVector3 mEye, mTarget;
  f32 mRoll, mFov;
};

// ---- Ours

Output oursCall(Collapse::CameraDriver& driver) {
  uCameraCallback::Request out;
  Collapse::cameraCallback(&driver, &out);
  return {out.mEye, out.mTarget, out.mRoll, out.mFov};
}

// ---- The reference: the same arithmetic in GLM.

struct Reference {
  f32 mTimer = kBlendLength;
  glm::mat4 mFrame;
  const u8* mpHistory = nullptr;  // player 0's presses, counted each call as ours does
  f32 mSpeedUp = 0, mBobStep = 0, mJiggleRoll = 0, mStep = 0;
  Collapse::CameraShot mA{}, mB{};
  explicit Reference(const Scene& s) {
    const ZeMatrix& m = s.mpPlayer[1]->mWorldMat;
    for (s32 c = 0; c < 4; ++c) mFrame[c] = glm::vec4(m.m[c].x, m.m[c].y, m.m[c].z, m.m[c].w);
    const Collapse& d = *s.mpDirector;
    mpHistory = d.mPressHistory[0];
    mSpeedUp = d.mSpeedUpCoef;
    mBobStep = d.mBobNow - d.mBobBefore;
    mJiggleRoll = d.mJiggleRoll;
    mStep = d.getObjectStep();
    mA = Collapse::kShot[s.mStart.mCurrent];
    mB = Collapse::kShot[s.mStart.mNext];
  }
  static glm::vec3 v(const ZeVector3& a) { return glm::vec3(a.x, a.y, a.z); }
  Output call() {
    mTimer -= mStep;
    const f32 w = 1.0f - mTimer / kBlendLength;
    const f32 fov = glm::mix(mA.mFov, mB.mFov, w), dist = glm::mix(mA.mDist, mB.mDist, w);
    const f32 bob = glm::mix(mA.mBob, mB.mBob, w), roll = glm::mix(mA.mRoll, mB.mRoll, w);
    const glm::vec3 pos = glm::mix(v(mA.mPos), v(mB.mPos), w), target = glm::mix(v(mA.mTarget), v(mB.mTarget), w);
    u32 pressed = 0;
    for (s32 i = 0; i < Collapse::kHistoryNum; ++i) pressed += mpHistory[i] ? 1 : 0;
    const f32 factor = 0.8f + 0.1375f * f32(pressed);
    const f32 s = dist - 10.0f * mSpeedUp * factor + mBobStep * bob;
    const glm::vec3 eye = target + glm::normalize(pos - target) * s;
    glm::vec4 e = mFrame * glm::vec4(eye, 1.0f), t = mFrame * glm::vec4(target, 1.0f);
    e /= e.w;
    t /= t.w;
    return {ZeVector3(e.x, e.y, e.z), ZeVector3(t.x, t.y, t.z), mBobStep * mJiggleRoll + roll, fov};
  }
};

bool near(f32 a, f32 b) { return std::fabs(a - b) <= 1e-4f * std::fmax(1.0f, std::fabs(a)); }
bool near(const ZeVector3& a, const ZeVector3& b) { return near(a.x, b.x) && near(a.y, b.y) && near(a.z, b.z); }

bool sameOutputs() {
  Collapse::CameraDriver driver = gScene->mStart;
  Reference reference(*gScene);
  for (u32 i = 0; i < kCalls; ++i) {
    const Output a = oursCall(driver), b = reference.call();
    if (!near(a.mEye, b.mEye) || !near(a.mTarget, b.mTarget) || !near(a.mRoll, b.mRoll) || !near(a.mFov, b.mFov)) {
      std::fprintf(stderr, "call %u: ours eye (%g %g %g) fov %g, GLM (%g %g %g) fov %g\n", i, a.mEye.x, a.mEye.y,
                   a.mEye.z, a.mFov, b.mEye.x, b.mEye.y, b.mEye.z, b.mFov);
      return false;
    }
  }
  return true;
}

void BM_RunCamera(benchmark::State& state) {
  for (auto _ : state) {
    Collapse::CameraDriver driver = gScene->mStart;
    for (u32 i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(oursCall(driver));
  }
}
BENCHMARK(BM_RunCamera)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_GlmRunCamera(benchmark::State& state) {
  for (auto _ : state) {
    Reference reference(*gScene);
    for (u32 i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(reference.call());
  }
}
BENCHMARK(BM_GlmRunCamera)->Unit(benchmark::kMillisecond)->Repetitions(3);

// A frame of leg 1, both players pressing; the leg started again every 60
// frames so that neither its rail nor its counts run out.
void BM_LegFrame(benchmark::State& state) {
  Scene& s = *gScene;
  u32 frames = 0;
  runTimedFramesCountingAllocations(state, [&] {
    if (++frames % 60 == 0) {
      // Back to the leg's start: the place, the run timer and the 16-bit counts.
      s.mpDirector->mPos = ZeVector3(0, 0, 0);
      s.mpDirector->mRunTimer = 0.0f;
      for (s32 n = 0; n < 2; ++n) {
        s.mpDirector->resetPlayerRun(n);
        s.mpDirector->mHighest[n] = s.mpDirector->getRunSum(n);
      }
    }
    Collapse::onRunPress(s.mpDirector, 0);
    Collapse::onRunPress(s.mpDirector, 1);
    s.frame();
  });
  if (s.mpDirector->mActionNo != Collapse::kActRun[0]) {
    std::fprintf(stderr, "the leg ended in action %d\n", s.mpDirector->mActionNo);
    state.SkipWithError("the leg ended");
  }
}
BENCHMARK(BM_LegFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // No sound device: its search every 5 s would allocate beside the frames.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  gScene = std::make_unique<Scene>();
  if (!gScene->mbReady) {
    std::fprintf(stderr, "the escape scene could not be set up\n");
    return 2;
  }
  if (!sameOutputs()) {
    std::fprintf(stderr, "the run camera and the GLM loop disagree\n");
    return 2;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_RunCamera/repeats:3", "BM_GlmRunCamera/repeats:3", 0.8,
        "100,000 run-camera calls vs the same mix and mat4 x vec4 with the divide in GLM"}},
      {{"BM_LegFrame", "ms/frame", 0.1, "ms per leg frame (director, two runners, 60 poles)"},
       {"BM_LegFrame", "allocs/frame", 0, "heap allocations per leg frame"}});
  gScene.reset();
  return result;
}
