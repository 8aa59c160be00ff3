// The effect systems' frame work:
// - 100,000 steps of the wandering wind beside the same steps written with
//   GLM (its shortest-arc quaternion, std::sin at the sine-table index's
//   angle, std::sin and std::cos for the swing), over one seeded list of
//   frame times; the two winds are compared step by step before timing;
// - the effect system's move with the wind on, which must not allocate;
// - 10,000 claim / set / release rounds of the shared radial blur, split
//   over 8 job threads of the main system's pool, beside a plain record
//   behind a std::mutex doing the same stores on the same job threads.
#include <benchmark/benchmark.h>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/app/sMain.h"
#include "core/math/ZeMath.h"
#include "core/unit/cUnit.h"
#include "core/unit/sUnit.h"
#include "effect/system/sEffect.h"

namespace {

// ---- the wind ----

constexpr u32 kWindSteps = 100000;
constexpr f32 kWindDegree = 0.017453292f;
constexpr f32 kWindTableStep = 6.2831853f / f32(ZeMath::kSinTableSize);

// Frame times around one 60 Hz frame, drawn once; the steps cycle through them.
const std::vector<f32>& windTimes() {
  static const std::vector<f32> times = [] {
    std::mt19937 random(168);
    std::uniform_real_distribution<f32> d(0.5f, 2.5f);
    std::vector<f32> out(1024);
    for (f32& t : out) {
      const f32 v = d(random);
      t = v;
    }
    return out;
  }();
  return times;
}

// A wind whose base direction is a unit vector (GLM's arc wants unit vectors).
void setUpWind(cWind& wind) {
  const ZeVector3 base(0.8f, 0.0f, 0.6f);
  wind.mBaseDir = base;
  wind.mRange[cWind::kSpeed] = {6.0f, 2.0f};
}

// The same wind in GLM's terms.
struct GlmWind {
  struct Cycle {
    f32 amp, rate, phase, add;
    f32 evaluate(f32 t) {
      f32 p = add * t + phase;
      if (p < 0.0f) {
        p = 1.0f - std::fmod(-p, 1.0f);
        amp = rate * amp * (1.0f - amp);
      } else if (p > 1.0f) {
        p = std::fmod(p, 1.0f);
        amp = rate * amp * (1.0f - amp);
      }
      phase = p;
      const u32 index = u32(s32(std::lround(p * f32(ZeMath::kSinTableSize)))) & ZeMath::kSinTableMask;
      return amp * std::sin(f32(index) * kWindTableStep);
    }
  };
  explicit GlmWind(const cWind& w)
      : pitch{w.mPitch.mAmpValue, w.mPitch.mAmpRate, w.mPitch.mCycle, w.mPitch.mCycleAdd},
        yaw{w.mYaw.mAmpValue, w.mYaw.mAmpRate, w.mYaw.mCycle, w.mYaw.mCycleAdd},
        speed{w.mSpeed.mAmpValue, w.mSpeed.mAmpRate, w.mSpeed.mCycle, w.mSpeed.mCycleAdd},
        base(w.mBaseDir.x, w.mBaseDir.y, w.mBaseDir.z) {
    for (u32 a = 0; a < cWind::kAxisNum; ++a) {
      center[a] = w.mRange[a].mCenter;
      half[a] = w.mRange[a].mHalf;
    }
  }
  glm::vec3 update(f32 t) {
    const f32 p = pitch.evaluate(t), y = yaw.evaluate(t), s = speed.evaluate(t);
    const f32 pa = (p * half[0] + center[0]) * kWindDegree;
    const f32 ya = (y * half[1] + center[1]) * kWindDegree;
    const glm::vec3 v(std::sin(ya), -std::cos(ya) * std::sin(pa), std::cos(ya) * std::cos(pa));
    const glm::quat arc = glm::rotation(glm::vec3(0, 0, 1), base);
    wind = (arc * v) * (s * half[2] + center[2]);
    return wind;
  }
  Cycle pitch, yaw, speed;
  glm::vec3 base;
  f32 center[3], half[3];
  glm::vec3 wind{0, 0, 0};
};

void checkSameWind() {
  cWind ours;
  setUpWind(ours);
  GlmWind glmWind(ours);
  const std::vector<f32>& times = windTimes();
  for (u32 i = 0; i < kWindSteps; ++i) {
    const f32 t = times[i % times.size()];
    const ZeVector3 a = ours.update(t);
    const glm::vec3 b = glmWind.update(t);
    if (std::fabs(a.x - b.x) > 1e-5f || std::fabs(a.y - b.y) > 1e-5f || std::fabs(a.z - b.z) > 1e-5f) {
      std::fprintf(stderr, "wind step %u: (%.7g, %.7g, %.7g) vs GLM (%.7g, %.7g, %.7g)\n", i, a.x, a.y, a.z, b.x,
                   b.y, b.z);
      std::exit(1);
    }
  }
}

void BM_WindSteps(benchmark::State& state) {
  const std::vector<f32>& times = windTimes();
  for (auto _ : state) {
    cWind wind;
    setUpWind(wind);
    for (u32 i = 0; i < kWindSteps; ++i) benchmark::DoNotOptimize(wind.update(times[i % times.size()]));
  }
  state.SetItemsProcessed(s64(state.iterations()) * kWindSteps);
}
BENCHMARK(BM_WindSteps)->Unit(benchmark::kMillisecond);

void BM_WindStepsGlm(benchmark::State& state) {
  const std::vector<f32>& times = windTimes();
  cWind start;
  setUpWind(start);
  for (auto _ : state) {
    GlmWind wind(start);
    for (u32 i = 0; i < kWindSteps; ++i) benchmark::DoNotOptimize(wind.update(times[i % times.size()]));
  }
  state.SetItemsProcessed(s64(state.iterations()) * kWindSteps);
}
BENCHMARK(BM_WindStepsGlm)->Unit(benchmark::kMillisecond);

// The system's move with the wind on: the frame counter, the wind step and
// the force it sets (no main system: one frame's time a step).
void BM_EffectMoveWithWind(benchmark::State& state) {
  auto effects = std::make_unique<sEffect>();
  effects->mWindMove = true;
  setUpWind(effects->mWind);
  effects->sEffectBase::move();  // a first frame outside the count
  runFramesCountingAllocations(state, [&] { effects->sEffectBase::move(); });
  if (effects->getForcePower() < 4.0f) state.SkipWithError("the wind set no force");
}
BENCHMARK(BM_EffectMoveWithWind)->Unit(benchmark::kNanosecond);

// ---- the radial blur's claims ----

constexpr u32 kBlurRounds = 10000;
constexpr u32 kBlurThreads = 8;
constexpr u32 kBlurOwnerLine = 8;
constexpr u32 kBlurPriority = 7;

class BenchBlurOwner : public cUnit {};

// The plain record: the same fields, the same checks and stores, one mutex.
struct PlainBlurRecord {
  std::mutex mLock;
  cUnitHandle mOwner;
  sEffect::Key mKey1 = 0, mKey2 = 0;
  u32 mPriority = 0;
  sEffect::RadialBlurParams mParams;
  ZeVector3 mPosition{0, 0, 0};
  f32 mFade = 1.0f;

  bool held() const { return mOwner.get() || mKey1 != 0 || mKey2 != 0; }
  bool matches(cUnit* owner, sEffect::Key key1, sEffect::Key key2) const {
    return mOwner == cUnitHandle(owner) && mKey1 == key1 && mKey2 == key2;
  }
  bool claim(cUnit* owner, sEffect::Key key1, sEffect::Key key2, u32 priority) {
    std::lock_guard<std::mutex> guard(mLock);
    if (held() && priority < mPriority) return false;
    mOwner = owner;
    mKey1 = key1;
    mKey2 = key2;
    mPriority = priority;
    return true;
  }
  bool release(cUnit* owner, sEffect::Key key1, sEffect::Key key2) {
    std::lock_guard<std::mutex> guard(mLock);
    if (!matches(owner, key1, key2)) return false;
    mOwner.clear();
    mKey1 = mKey2 = 0;
    mPriority = 0;
    return true;
  }
  bool set(cUnit* owner, sEffect::Key key1, sEffect::Key key2, const ZeVector3& position, f32 fade,
           const sEffect::RadialBlurParams& params) {
    std::lock_guard<std::mutex> guard(mLock);
    if (!matches(owner, key1, key2)) return false;
    mPosition = position;
    mFade = fade;
    mParams = params;
    return true;
  }
};

// Eight owners on the effect line, the effect system and the main system
// whose pool runs the rounds.
struct BlurScene {
  std::unique_ptr<sMain> mMain = std::make_unique<sMain>();
  std::unique_ptr<sUnit> mUnits = std::make_unique<sUnit>();
  std::unique_ptr<sEffect> mEffects = std::make_unique<sEffect>();
  PlainBlurRecord mPlain;
  BenchBlurOwner* mpOwners[kBlurThreads] = {};
  sEffect::RadialBlurParams mParams;

  BlurScene() {
    mMain->setFrameWait(false);
    mMain->mCPULogicalProcessorNum = sMain::kJobThreadMax;
    mMain->setJobThreadNum(kBlurThreads);
    mMain->move();
    for (BenchBlurOwner*& o : mpOwners) {
      o = new BenchBlurOwner;
      mUnits->addUnit(kBlurOwnerLine, o);
      o->setState(cUnit::kStateActive);
    }
    mParams.mColor = {3.0f, 0.5f, 1.0f, 0.8f};
    mParams.mFadeFlags = sEffect::kFadeColor | sEffect::kFadeAlpha;
    // The filter is made by the first claim: outside the timing.
    mEffects->claimRadialBlur(mpOwners[0], 1, 1, kBlurPriority);
    mEffects->releaseRadialBlur(mpOwners[0], 1, 1);
  }
  // Round `i` of owner `o`: its keys are its own, so two owners never match.
  static sEffect::Key key1(u32 o) { return sEffect::Key(0x1000 + o); }
  static sEffect::Key key2(u32 i) { return sEffect::Key(i + 1); }
  ZeVector3 position(u32 i) const { return {f32(i), 1.0f, 2.0f}; }
  f32 fade(u32 i) const { return f32(i % 100) * 0.01f; }

  // One round on each side; the number of the three calls that succeeded.
  u32 ours(u32 o, u32 i) {
    cUnit* owner = mpOwners[o];
    u32 done = mEffects->claimRadialBlur(owner, key1(o), key2(i), kBlurPriority);
    done += mEffects->setRadialBlurParams(owner, key1(o), key2(i), position(i), fade(i), mParams);
    done += mEffects->releaseRadialBlur(owner, key1(o), key2(i));
    return done;
  }
  u32 plain(u32 o, u32 i) {
    cUnit* owner = mpOwners[o];
    u32 done = mPlain.claim(owner, key1(o), key2(i), kBlurPriority);
    done += mPlain.set(owner, key1(o), key2(i), position(i), fade(i), mParams);
    done += mPlain.release(owner, key1(o), key2(i));
    return done;
  }
};

std::unique_ptr<BlurScene> gBlurScene;
BlurScene& blurScene() {
  if (!gBlurScene) gBlurScene = std::make_unique<BlurScene>();
  return *gBlurScene;
}

// One thread, one owner after another, with interleaved claims: both sides
// answer the same and end holding the same claim and parameters.
void checkSameClaims() {
  BlurScene& s = blurScene();
  for (u32 i = 0; i < 64; ++i) {
    const u32 o = i % kBlurThreads;
    const u32 other = (o + 3) % kBlurThreads;
    cUnit* owner = s.mpOwners[o];
    cUnit* second = s.mpOwners[other];
    const u32 lower = i % 3 == 0 ? kBlurPriority - 1 : kBlurPriority + 1;
    bool same = s.mEffects->claimRadialBlur(owner, s.key1(o), 5, kBlurPriority) ==
                s.mPlain.claim(owner, s.key1(o), 5, kBlurPriority);
    same &= s.mEffects->claimRadialBlur(second, s.key1(other), 6, lower) ==
            s.mPlain.claim(second, s.key1(other), 6, lower);
    same &= s.mEffects->setRadialBlurParams(owner, s.key1(o), 5, s.position(i), s.fade(i), s.mParams) ==
            s.mPlain.set(owner, s.key1(o), 5, s.position(i), s.fade(i), s.mParams);
    same &= s.ours(o, i) == s.plain(o, i);
    const sEffect::RadialBlurControl& c = s.mEffects->getRadialBlurControl();
    same &= c.mOwner == s.mPlain.mOwner && c.mKey1 == s.mPlain.mKey1 && c.mKey2 == s.mPlain.mKey2 &&
            c.mClaimPriority == s.mPlain.mPriority && c.mPosition == s.mPlain.mPosition && c.mFade == s.mPlain.mFade;
    same &= s.mEffects->releaseRadialBlur(second, s.key1(other), 6) == s.mPlain.release(second, s.key1(other), 6);
    same &= s.mEffects->releaseRadialBlur(owner, s.key1(o), 5) == s.mPlain.release(owner, s.key1(o), 5);
    if (!same) {
      std::fprintf(stderr, "claim round %u: the radial blur and the plain record differ\n", i);
      std::exit(1);
    }
  }
  if (s.mEffects->getRadialBlurControl().isHeld() || s.mPlain.held()) {
    std::fprintf(stderr, "a claim outlived its release\n");
    std::exit(1);
  }
}

template <class Round>
void runBlurRounds(benchmark::State& state, Round round) {
  BlurScene& s = blurScene();
  struct Job {
    Round* round;
    u32 owner;
    u32 done;
  };
  Job jobs[kBlurThreads];
  for (auto _ : state) {
    for (u32 o = 0; o < kBlurThreads; ++o) {
      jobs[o] = {&round, o, 0};
      s.mMain->addJob(&jobs[o], +[](void* object) {
        auto* j = static_cast<Job*>(object);
        for (u32 i = 0; i < kBlurRounds / kBlurThreads; ++i) j->done += (*j->round)(j->owner, i);
      });
    }
    s.mMain->executeJobs(sMain::kJobCall);
    u32 done = 0;
    for (const Job& j : jobs) done += j.done;
    benchmark::DoNotOptimize(done);
  }
  state.counters["threads"] = double(s.mMain->getJobThreadsThisFrame());
  state.SetItemsProcessed(s64(state.iterations()) * kBlurRounds);
}

void BM_RadialBlurRounds(benchmark::State& state) {
  BlurScene& s = blurScene();
  runBlurRounds(state, [&s](u32 o, u32 i) { return s.ours(o, i); });
  if (s.mEffects->getRadialBlurControl().isHeld()) state.SkipWithError("a claim outlived the rounds");
}
BENCHMARK(BM_RadialBlurRounds)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_RadialBlurRoundsMutex(benchmark::State& state) {
  BlurScene& s = blurScene();
  runBlurRounds(state, [&s](u32 o, u32 i) { return s.plain(o, i); });
  if (s.mPlain.held()) state.SkipWithError("a claim outlived the rounds");
}
BENCHMARK(BM_RadialBlurRoundsMutex)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  checkSameWind();
  checkSameClaims();
  const int code = runBenchmarksWithRatios(
      {{"BM_WindSteps", "BM_WindStepsGlm", 1.0, "100,000 wind steps vs GLM (shortest arc, std::sin)"},
       {"BM_RadialBlurRounds/real_time", "BM_RadialBlurRoundsMutex/real_time", 0.8,
        "10,000 radial-blur claim/set/release rounds on 8 job threads vs a std::mutex record"}},
      {{"BM_EffectMoveWithWind", "allocs/frame", 0, "the effect system's move with the wind allocates nothing"}});
  gBlurScene.reset();
  return code;
}
