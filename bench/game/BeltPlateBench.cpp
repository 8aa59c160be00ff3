// Seven belts of two plates for 600 frames over an echo pair: the driving
// member's seven belts wrap their plates and write each plate's place once a
// second; each word is handed to the same plate of the other member's belt
// (as the object message would deliver it), whose plates move at the same
// speed and correct towards the places received. Timed: the plate step of
// all 28 plates and the hand-over, per frame, with its heap allocations
// (which must be none), beside a plain hand loop of the same sums over
// plain records. Before timing, both runs must end with the same places,
// 14 words a second must have gone over and no member plate may have
// drifted more than half a pitch from its driving plate (on the belt's loop).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/object/belt/uOm090a_BeltConvoyer.h"
#include "game/object/belt/uOmS307_BeltPlate.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace {

constexpr u32 kBelts = 7, kPlates = 2, kFrames = 600;
constexpr f32 kDt = 1.0f / 30.0f;
// The seven belts' rows: keys 10 + 2k and 11 + 2k along x from z -800
// - 400k, each at a speed of its own (per thirtieth of a second).
constexpr f32 kPitch = 1200.0f, kStartX = -1500.0f;
f32 beltSpeed(u32 k) { return 2.0f + 0.5f * f32(k); }
// Where the plates start: the driving member's as laid, the other's a
// little off (a late joiner), so the corrections have work.
f32 memberOffset(u32 k, u32 n) { return 40.0f * f32(k % 3) - 30.0f * f32(n); }

struct Engine {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  Engine() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = kDt;
    sFps::get()->mTimeSpeed = 1.0f;
  }
};
std::unique_ptr<Engine> gEngine;

// What both runs end with and count.
struct Outcome {
  std::vector<f32> mPlaces;  // driving then member, belt by belt
  u32 mWords = 0;
  f32 mMostDrift = 0.0f;
};

f32 loopDistance(f32 a, f32 b, f32 period) {
  const f32 d = std::fmod(std::fabs(a - b), period);
  return std::fmin(d, period - d);
}

// ---- Ours: the belts and plates of the game

struct Ours {
  std::vector<uOm090a_BeltConvoyer*> mBelts[2];  // [0] driving member, [1] the other
  std::vector<uOmS307_BeltPlate*> mPlate[2];
  bool mReady = false;
  Ours() {
    sObjModel* objects = sObjModel::get();
    for (u32 side = 0; side < 2; ++side)
      for (u32 k = 0; k < kBelts; ++k) {
        auto* belt = static_cast<uOm090a_BeltConvoyer*>(objects->create(&uOm090a_BeltConvoyer::DTI, sObjModel::kMoveLine, true, 1));
        if (!belt) return;
        objects->update();
        belt->init();
        belt->setState(cUnit::kStateActive);
        const s32 key = 10 + 2 * s32(k);
        if (!belt->setupPlates(key, key + 1, ZeVector3(kStartX, 0, -800.0f - 400.0f * f32(k)), ZeVector2{kPitch, 200},
                               0))
          return;
        objects->update();
        belt->mSpeed = belt->mSpeedAim = beltSpeed(k);
        mBelts[side].push_back(belt);
        for (u32 n = 0; n < kPlates; ++n) {
          uOmS307_BeltPlate* plate = belt->getPlate(n);
          if (!plate) return;
          plate->setState(cUnit::kStateActive);
          if (side == 1) objects->getEntryOf(plate)->mOwner = 3;  // driven by the other member
          mPlate[side].push_back(plate);
        }
      }
    mReady = !mPlate[0].front()->isDrivenHere() ? false : !mPlate[1].front()->isDrivenHere();
  }
  void place() {
    for (u32 side = 0; side < 2; ++side)
      for (u32 i = 0; i < mPlate[side].size(); ++i) {
        uOmS307_BeltPlate& p = *mPlate[side][i];
        p.mPos.x = kStartX + kPitch * f32(i % kPlates) + (side ? memberOffset(i / kPlates, i % kPlates) : 0.0f);
        p.mSyncTimer = 0.0f;
        p.mCorrectCount = 0;
        p.mCorrectStep = 0.0f;
        p.mShared[0] = 0;
      }
  }
  // One frame: every plate's step, then the words handed over.
  void frame(Outcome* out) {
    for (const auto& side : mPlate)
      for (uOmS307_BeltPlate* p : side) p->moveObject();
    for (u32 i = 0; i < mPlate[0].size(); ++i) {
      uOmS307_BeltPlate& driving = *mPlate[0][i];
      if (!driving.mShared[0]) continue;
      if (out) {
        ++out->mWords;
        const f32 period = kPitch * f32(kPlates);
        out->mMostDrift = std::fmax(out->mMostDrift, loopDistance(driving.mPos.x, mPlate[1][i]->mPos.x, period));
      }
      mPlate[1][i]->mShared[0] = driving.mShared[0];
      driving.mShared[0] = 0;
    }
  }
  Outcome run() {
    Outcome out;
    place();
    for (u32 f = 0; f < kFrames; ++f) frame(&out);
    for (const auto& side : mPlate)
      for (uOmS307_BeltPlate* p : side) out.mPlaces.push_back(p->mPos.x);
    return out;
  }
};

// ---- The plain loop: the same sums over plain records

struct PlainPlate {
  f32 mPos = 0.0f, mSyncTimer = 0.0f, mCorrectStep = 0.0f;
  f32 mStepMove = 0.0f;  // what a rider is carried by
  s32 mCorrectCount = 0;
  u32 mWord = 0;
};

struct Plain {
  PlainPlate mPlate[2][kBelts * kPlates];
  void place() {
    for (u32 side = 0; side < 2; ++side)
      for (u32 i = 0; i < kBelts * kPlates; ++i) {
        mPlate[side][i] = PlainPlate{};
        mPlate[side][i].mPos =
            kStartX + kPitch * f32(i % kPlates) + (side ? memberOffset(i / kPlates, i % kPlates) : 0.0f);
      }
  }
  void frame(Outcome* out) {
    const f32 period = kPitch * f32(kPlates), half = kPitch * 0.5f;
    const f32 lo = kStartX, hi = kStartX + kPitch * f32(kPlates - 1);
    for (u32 side = 0; side < 2; ++side)
      for (u32 i = 0; i < kBelts * kPlates; ++i) {
        PlainPlate& q = mPlate[side][i];
        const f32 t = beltSpeed(i / kPlates) * kDt * 30.0f;
        f32 p = q.mPos;
        f32& m = q.mStepMove;
        m = 0.0f;
        if (side == 1) {
          if (q.mWord) {
            f32 synced = 0.0f;
            std::memcpy(&synced, &q.mWord, sizeof synced);
            q.mWord = 0;
            if (std::isfinite(synced)) {
              if ((t > 0.0f && synced > p) || (t < 0.0f && synced < p)) {
                q.mCorrectStep = (synced - p) * (1.0f / 10.0f);
                q.mCorrectCount = 10;
              } else {
                if (std::fabs(synced - p) < half) m += synced - p;
                p = synced;
              }
            }
          }
          if (q.mCorrectCount > 0) {
            p += q.mCorrectStep;
            m += q.mCorrectStep;
            --q.mCorrectCount;
          }
        }
        p += t;
        m += t;
        if (side == 0) {
          if (t > 0.0f && p > hi + half)
            p -= period;
          else if (t < 0.0f && p < lo - half)
            p += period;
        }
        q.mPos = p;
        if (side == 0) {
          q.mSyncTimer += kDt;
          if (q.mSyncTimer >= 1.0f) {
            const f32 sent = p == 0.0f ? 0.01f : p;
            std::memcpy(&q.mWord, &sent, sizeof q.mWord);
            q.mSyncTimer -= 1.0f;
          }
        }
      }
    for (u32 i = 0; i < kBelts * kPlates; ++i) {
      PlainPlate& driving = mPlate[0][i];
      if (!driving.mWord) continue;
      if (out) {
        ++out->mWords;
        out->mMostDrift = std::fmax(out->mMostDrift, loopDistance(driving.mPos, mPlate[1][i].mPos, period));
      }
      mPlate[1][i].mWord = driving.mWord;
      driving.mWord = 0;
    }
  }
  Outcome run() {
    Outcome out;
    place();
    for (u32 f = 0; f < kFrames; ++f) frame(&out);
    for (const auto& side : mPlate)
      for (const PlainPlate& q : side) out.mPlaces.push_back(q.mPos);
    return out;
  }
};

Ours& ours() {
  static Ours o;
  return o;
}
Plain& plain() {
  static Plain p;
  return p;
}

bool sameRuns() {
  const Outcome a = ours().run(), b = plain().run();
  std::printf("words over 600 frames: ours %u, plain %u (14 a second is %u); most drift %.1f (half a pitch %.0f)\n",
              a.mWords, b.mWords, 14u * kFrames / 30u, f64(a.mMostDrift), f64(kPitch / 2));
  bool same = a.mPlaces.size() == b.mPlaces.size() && a.mWords == b.mWords;
  for (size_t i = 0; same && i < a.mPlaces.size(); ++i) same = std::fabs(a.mPlaces[i] - b.mPlaces[i]) <= 1e-3f;
  if (!same) {
    std::fprintf(stderr, "the plate steps and the plain loop end apart\n");
    return false;
  }
  if (a.mWords != 14u * kFrames / 30u || a.mMostDrift > kPitch / 2) {
    std::fprintf(stderr, "the words or the drift miss the belt's sync\n");
    return false;
  }
  return true;
}

void BM_BeltPlates(benchmark::State& state) {
  Ours& o = ours();
  o.place();
  u64 allocs = 0, frames = 0;
  for (auto _ : state) {
    const u64 before = benchHeapAllocations();
    for (u32 f = 0; f < kFrames; ++f) o.frame(nullptr);
    allocs += benchHeapAllocations() - before;
    frames += kFrames;
    benchmark::ClobberMemory();
  }
  state.counters["allocs/frame"] = f64(allocs) / f64(frames);
}
BENCHMARK(BM_BeltPlates)->Unit(benchmark::kMicrosecond);

void BM_PlainPlateLoop(benchmark::State& state) {
  Plain& p = plain();
  p.place();
  for (auto _ : state) {
    for (u32 f = 0; f < kFrames; ++f) p.frame(nullptr);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainPlateLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // No sound device: its search every 5 s would allocate beside the run.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  gEngine = std::make_unique<Engine>();
  if (!ours().mReady) {
    std::fprintf(stderr, "the belts or their plates were not made\n");
    return 1;
  }
  if (!sameRuns()) return 1;
  const int code = runBenchmarksWithRatios(
      {{"BM_BeltPlates", "BM_PlainPlateLoop", 0.8, "7 belts x 2 plates over the echo pair, 600 frames"}},
      {{"BM_BeltPlates", "allocs/frame", 0, "a frame of the 28 plate steps allocates nothing"}});
  return code;
}
