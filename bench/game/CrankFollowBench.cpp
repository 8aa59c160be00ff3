// Idle cranks and moving followers: 50 hand cranks (uOm0872) waiting and 50
// followers (uOm08a3) following a progress that stage code changes every
// frame, 1,000 frames, through the objects' update and action step; beside
// them a plain loop over std::vector records doing the same frame by hand
// (the crank's press-history tick, its shown percentage; the follower's
// largest entry, the jump to it with its sound timer and state, joint 1's
// local matrix at the travel). The end states are compared first (history
// positions, shown percentages, current percentages, states, joint 1's
// travel). The ratio is printed (no goal), with the heap allocations of a
// frame of the objects (goal: none).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "core/math/ZeMatrix.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/sub/cSub.h"
#include "game/object/uOmCrank.h"
#include "game/object/uOmFollow.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace {

constexpr u32 kNum = 50;
constexpr u32 kFrames = 1000;
constexpr f32 kDt = 1.0f / 30.0f;

// The progress stage code gives follower i in frame f (steps of 5 percent,
// so that a follower rests between changes).
f32 progressOf(u32 i, u32 f) { return std::floor((50.0f + 45.0f * std::sin(f32(f) * 0.02f + f32(i))) / 5.0f) * 5.0f; }

struct RefCrank {
  f32 mTick = 0.0f;
  u8 mPos = 0;
  u8 mHistory[24] = {};
  f32 mVol = 0.0f, mMaxVol = 1.0f, mDisp = 0.0f;
};
struct RefFollow {
  f32 mVol[8] = {};
  f32 mCurrent = 0.0f, mMax = 400.0f;
  f32 mTimer = 0.0f;
  u8 mSound = 0, mState = 0;
  s32 mDirection = 0;
  ZeMatrix mLocal;
};

struct World {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  std::vector<std::unique_ptr<uOm0872>> mCranks;
  std::vector<std::unique_ptr<uOm08a3>> mFollowers;
  std::vector<uModel::Joint> mJoints;
  u8 mMap[256];
  std::vector<RefCrank> mRefCranks;
  std::vector<RefFollow> mRefFollowers;

  World() : mJoints(kNum * 2) {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = kDt;
    std::memset(mMap, 0xFF, sizeof(mMap));
    mMap[0] = 0;
    mMap[1] = 1;
    for (u32 i = 0; i < kNum; ++i) {
      auto c = std::make_unique<uOm0872>();
      c->setState(cUnit::kStateActive);
      c->init();
      c->stepAction();
      RefCrank rc;
      rc.mMaxVol = c->mMaxVol;
      mCranks.push_back(std::move(c));
      mRefCranks.push_back(rc);
      auto f = std::make_unique<uOm08a3>();
      mJoints[i * 2].mNo = 0;
      mJoints[i * 2 + 1].mNo = 1;
      f->mJoint = &mJoints[i * 2];
      f->mJointNum = 2;
      f->mpJointNoMap = mMap;
      f->setState(cUnit::kStateActive);
      f->init();
      f->stepAction();
      mFollowers.push_back(std::move(f));
      mRefFollowers.emplace_back();
    }
  }
  ~World() {
    for (auto& f : mFollowers) {
      f->mJoint = nullptr;
      f->mJointNum = 0;
      f->mpJointNoMap = uModel::sNoJointMap;
      f->clearActions();
    }
    for (auto& c : mCranks) c->clearActions();
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  void frameOurs(u32 frame) {
    for (u32 i = 0; i < kNum; ++i) {
      uOmCrank& c = *mCranks[i];
      c.update();
      c.stepAction();
      uOmFollow& f = *mFollowers[i];
      f.mVol[i % 8] = progressOf(i, frame);
      f.update();
      f.stepAction();
    }
  }
  void frameReference(u32 frame) {
    for (u32 i = 0; i < kNum; ++i) {
      RefCrank& c = mRefCranks[i];
      c.mTick += kDt;
      if (c.mTick >= uOmCrank::kTick) {
        c.mPos = u8((c.mPos + 1) % 24);
        c.mHistory[c.mPos] = 0;
        c.mTick -= uOmCrank::kTick;
      }
      c.mDisp = c.mVol / c.mMaxVol * 100.0f;
      RefFollow& f = mRefFollowers[i];
      // The pose of the frame, then the follow.
      cSub::matrixFromPosAngles(f.mLocal, ZeVector3(f.mMax * f.mCurrent * 0.01f, 0, 0), ZeVector3(0, 0, 0));
      f.mVol[i % 8] = progressOf(i, frame);
      f32 progress = 0.0f;
      for (f32 v : f.mVol) progress = std::max(progress, v);
      if (std::fabs(f.mCurrent - progress) <= 0.01f) {
        if (f.mSound) {
          f.mTimer -= kDt;
          if (f.mTimer <= 0.0f) f.mSound = 0, f.mTimer = 0.0f;
        }
        f.mState = 0;
        continue;
      }
      const s32 direction = progress > f.mCurrent ? 1 : 2;
      f.mCurrent = progress;
      f.mSound = 1;
      f.mTimer = 0.1f;
      f.mState = 1;
      f.mDirection = direction;
    }
  }
  bool sameState() const {
    for (u32 i = 0; i < kNum; ++i) {
      const uOmCrank& c = *mCranks[i];
      const RefCrank& rc = mRefCranks[i];
      const uOmFollow& f = *mFollowers[i];
      const RefFollow& rf = mRefFollowers[i];
      if (c.mHistoryPos != rc.mPos || c.getVolDisp() != rc.mDisp || f.mCurrent != rf.mCurrent ||
          f.mState != rf.mState || std::fabs(mJoints[i * 2 + 1].mTrans.x - rf.mLocal[3].x) > 1e-3f) {
        std::fprintf(stderr, "object %u: history %u/%u, current %g/%g, state %u/%u, travel %g/%g\n", i,
                     c.mHistoryPos, rc.mPos, f.mCurrent, rf.mCurrent, f.mState, rf.mState,
                     mJoints[i * 2 + 1].mTrans.x, rf.mLocal[3].x);
        return false;
      }
    }
    return true;
  }
};

World* gWorld = nullptr;

void BM_CranksAndFollowers(benchmark::State& state) {
  u32 f = 0;
  runFramesCountingAllocations(state, [&] {
    for (u32 i = 0; i < kFrames; ++i) gWorld->frameOurs(f++);
  }, "allocs/frame", kFrames);
}
BENCHMARK(BM_CranksAndFollowers)->Unit(benchmark::kMicrosecond);

void BM_CranksAndFollowersVector(benchmark::State& state) {
  u32 f = 0;
  for (auto _ : state) {
    for (u32 i = 0; i < kFrames; ++i) gWorld->frameReference(f++);
    benchmark::DoNotOptimize(gWorld->mRefFollowers.data());
  }
}
BENCHMARK(BM_CranksAndFollowersVector)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  World world;
  gWorld = &world;
  for (u32 f = 0; f < 300; ++f) {
    world.frameOurs(f);
    world.frameReference(f);
  }
  if (!world.sameState()) {
    std::fprintf(stderr, "the objects and the plain loop end in different states\n");
    return 1;
  }
  return runBenchmarksWithRatios(
      {{"BM_CranksAndFollowers", "BM_CranksAndFollowersVector", 0,
        "50 idle cranks and 50 followers x 1000 frames beside a std::vector loop"}},
      {{"BM_CranksAndFollowers", "allocs/frame", 0.0, "crank and follower frames allocate nothing"}});
}
