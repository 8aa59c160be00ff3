// Enemy 22's damage hooks and cutting grab. 10,000 seeded hit records, each
// through the 22's damage rule (points, attack word, result) and its hit
// rule (hit bits, shrink request, single-hit bytes, rank event, reaction),
// beside a hand-written switch over the same bits (the goal's reference: at
// least 0.8x); both sides first run every record and must agree on every
// output. Beside them, the frames of a cutting grab (the enemy's half and
// the seized player's event) counted for heap allocations: none after the
// start.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchEnemyWorld.h"
#include "game/enemy/humanoid/em22/cEm22Action.h"
#include "game/enemy/humanoid/em22/uEm22.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/player/uPlayer.h"
#include "platform/os/Clock.h"
#include "render/model/uModel.h"

namespace {

constexpr u32 kRecordNum = 10000;
constexpr u32 kGrabFrames = 120;

// The bits the rules test, drawn one by one.
constexpr u32 kA1Pool[] = {0x2,     0x800,     0x8000,    0x80000,   0x800000,  0x1000000,
                           0x2000000, 0x4000000, 0x8000000, 0x20000000};
constexpr u32 kA2Pool[] = {0x200, 0x4000, 0x8000};
constexpr u32 kCategories[] = {0, 1, 16, 64, 128};

struct Record {
  uEm22::HitInput mHit;
  s32 mPoints;
  u32 mA3;
};
struct Out {
  uEm22::HitResult mHit;
  s32 mPoints;
  u32 mA1;
  s32 mResult;
};

std::vector<Record> makeRecords() {
  std::vector<Record> records(kRecordNum);
  u32 seed = 0x22beefu;
  for (Record& r : records) {
    const u32 a1 = enemybench::drawBits(kA1Pool, 5, seed);
    const u32 a2 = enemybench::drawBits(kA2Pool, 4, seed);
    const u32 category = enemybench::nextRandom(seed) % 5;
    const u32 slot = enemybench::nextRandom(seed) % 5;
    const u32 alive = enemybench::nextRandom(seed) % 4;
    const u32 near = enemybench::nextRandom(seed) % 2;
    const u32 part = enemybench::nextRandom(seed) % 9;
    const u32 flag = enemybench::nextRandom(seed) % 4;
    const u32 points = enemybench::nextRandom(seed) % 2000;
    const u32 a3 = enemybench::nextRandom(seed) % 4;
    r.mHit.mA1 = a1;
    r.mHit.mA2 = a2;
    r.mHit.mCategory = kCategories[category];
    r.mHit.mPlayerSlot = s32(slot) - 1;
    r.mHit.mAttackerAlive = alive != 0;
    r.mHit.mAttackerNear = near != 0;
    r.mHit.mPart = s32(part) - 1;
    r.mHit.mActFlag = flag == 0 ? 1u : 0u;
    r.mPoints = s32(points);
    r.mA3 = a3;
  }
  return records;
}

Out ours(const Record& r) {
  s32 points = r.mPoints, result = 0;
  u32 a1 = r.mHit.mA1;
  uEm22::adjustDamage(points, a1, r.mA3, &result, uEm22::kLife);
  return {uEm22::evaluateHit(r.mHit), points, a1, result};
}

// The reference: the rules written out as one pass over the words, the
// weapon rules chosen by a switch on the category.
Out reference(const Record& r) {
  const uEm22::HitInput& in = r.mHit;
  Out o{};
  o.mPoints = (in.mA1 & 0x4000000) ? r.mPoints * 2 : r.mPoints;
  o.mA1 = in.mA1;
  if (in.mA1 & 0x8000) o.mPoints = uEm22::kLife, o.mA1 |= 0x10000000, o.mResult = 2;
  if (r.mA3 & 2) o.mResult = 1;
  uEm22::HitResult& h = o.mHit;
  h.mH1 = (in.mA1 & 0x8000000) ? 1 : 0;
  h.mH2 = (in.mA2 & 0x8000) ? 1 : 0;
  const bool player = in.mPlayerSlot >= 0;
  switch (in.mPart) {
    case 1:
    case 6:
    case 7:
      if (player && in.mAttackerAlive)
        h.mRankEvent = in.mCategory == 16 || in.mCategory == 128 ? 11 : in.mCategory == 64 ? 10 : 9;
      break;
    default: break;
  }
  u32 b = 0;
  bool s = false;
  if (in.mA1 & 2) b |= 1u | (player ? 0x40u << u32(in.mPlayerSlot) : 0u);
  if (in.mA2 & 0x200) b |= 8, s = true;
  if (in.mA1 & 0x7000000) b |= 2;
  if (in.mA1 & 0x8008000) b |= 0x20;
  if (in.mAttackerAlive) {
    switch (in.mCategory) {
      case 0:
        s = s || (in.mA2 & 0x4200) || (in.mA1 & 0x3008000);
        if (in.mA1 & 0x8000) b |= 0x10;
        if (in.mA1 & 0x3000000) b |= 2;
        break;
      default: {
        const bool both = (in.mA1 & 0x88000) == 0x88000;
        const bool close = (in.mA1 & 0x800) && player && in.mAttackerNear;
        s = s || (in.mA1 & 0x23800000) || both || close;
        if (in.mA1 & 0x3000000) b |= 2;
        if (both || close) b |= 0x10;
        break;
      }
    }
  }
  switch (in.mPart) {
    case 1: b |= 2; break;
    case 6:
    case 7: b |= 4; break;
    default: break;
  }
  h.mBits = b;
  h.mShrink = s ? 1 : 0;
  h.mReact = !s && !(in.mActFlag & 1) && !(b & 1);
  return o;
}

bool same(const Out& a, const Out& b) {
  return a.mPoints == b.mPoints && a.mA1 == b.mA1 && a.mResult == b.mResult && a.mHit.mBits == b.mHit.mBits &&
         a.mHit.mShrink == b.mHit.mShrink && a.mHit.mH1 == b.mHit.mH1 && a.mHit.mH2 == b.mHit.mH2 &&
         a.mHit.mRankEvent == b.mHit.mRankEvent && a.mHit.mReact == b.mHit.mReact;
}

struct Engine {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  uEm22* mpEnemy = nullptr;
  uPlayer* mpPlayer = nullptr;
  cEm22ActAtkCutting* mpGrab = nullptr;
  cEm22ActAtkCutting_PL mEvent;

  Engine() {
    enemybench::useRootAtBaseRate(mRoot);
    mpEnemy = enemybench::makeEnemy<uEm22>();
    mpPlayer = enemybench::makePlayer(100);
    if (!mpEnemy || !mpPlayer) return;
    sEnemy::get()->update();
    mpEnemy->mpTarget = mpPlayer;
    mpGrab = static_cast<cEm22ActAtkCutting*>(mpEnemy->getAction(uEm22::kActAtkCutting));
  }
  bool ready() const { return mpGrab != nullptr; }
  // The grab's frames: the enemy's move and the player's event, held in its
  // first step (the player's hold motion does not end).
  void frames() {
    for (u32 i = 0; i < kGrabFrames; ++i) {
      mpPlayer->mMotion[0].mState = 0;
      mpGrab->move();
      mEvent.eventMove();
    }
  }
  void begin() {
    mpEnemy->mbActEnd = 0;
    mpGrab->start();
    mEvent.setOwner(mpPlayer);
    mEvent.init(mpEnemy, 0);
    mEvent.start();
  }
};

std::vector<Record> gRecords;
std::unique_ptr<Engine> gEngine;

bool sidesAgree() {
  for (const Record& r : gRecords)
    if (!same(ours(r), reference(r))) return false;
  return true;
}

void BM_Em22HitHooks(benchmark::State& state) {
  for (auto _ : state) {
    u32 sum = 0;
    for (const Record& r : gRecords) {
      const Out o = ours(r);
      sum += o.mHit.mBits + u32(o.mPoints) + o.mHit.mShrink;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_Em22HitHooks)->Unit(benchmark::kMicrosecond);

void BM_Em22HitSwitch(benchmark::State& state) {
  for (auto _ : state) {
    u32 sum = 0;
    for (const Record& r : gRecords) {
      const Out o = reference(r);
      sum += o.mHit.mBits + u32(o.mPoints) + o.mHit.mShrink;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_Em22HitSwitch)->Unit(benchmark::kMicrosecond);

// The grab's frames; its start (the event action's start, the view fades) is
// left out of the count.
void BM_Em22CuttingGrabFrames(benchmark::State& state) {
  gEngine->begin();
  gEngine->frames();  // warm-up
  u64 counted = 0;
  for (auto _ : state) {
    gEngine->begin();
    const u64 before = benchHeapAllocations();
    gEngine->frames();
    counted += benchHeapAllocations() - before;
    gEngine->mpGrab->end();
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(counted) / kGrabFrames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Em22CuttingGrabFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  gRecords = makeRecords();
  if (!sidesAgree()) {
    std::fprintf(stderr, "the hooks and the hand-written switch disagree\n");
    return 1;
  }
  gEngine = std::make_unique<Engine>();
  if (!gEngine->ready()) {
    std::fprintf(stderr, "the enemy or the player could not be made\n");
    return 1;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_Em22HitHooks", "BM_Em22HitSwitch", 0.8,
        "10,000 hit records through the 22's damage and hit rules vs a hand-written switch"}},
      {{"BM_Em22CuttingGrabFrames", "allocs_per_frame", 0, "heap allocations per cutting-grab frame"}});
  gEngine.reset();
  return result;
}
