// The 0b parasite's sync record and grab exchange. 10,000 seeded enemy states
// each written as a sync record and read back through the record's checks
// (length, action in the table, finite pose and destination within range),
// beside a packed struct copied out and in with memcpy and the same checks
// (the goal's reference: at least 0.7x); both sides first run every state and
// must agree on every field read back. Beside them, the frames of a drain on
// a held player (the glue, the hold, the rescue buttons' refresh, the damage)
// counted for heap allocations: none after the start.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchPlainPlayer.h"
#include "game/enemy/humanoid/em0b/cEm0bAction.h"
#include "game/enemy/humanoid/em0b/uEm0b.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/net/cNetEm0b.h"
#include "game/pawn/player/uPlayer.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace {

constexpr u32 kStateNum = 10000;
constexpr u32 kDrainFrames = 150;

struct State {
  s32 mAction;
  s16 mLife;
  u32 mRandom;
  f32 mDestDir;
  ZeVector3 mPos, mDestPos;
};

u32 nextRandom(u32& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

std::vector<State> makeStates() {
  std::vector<State> states(kStateNum);
  u32 seed = 0x0b5eedu;
  for (State& s : states) {
    const u32 action = nextRandom(seed) % uEm0b::kActionNum;
    const u32 life = nextRandom(seed) % 1001;
    const u32 random = nextRandom(seed);
    const u32 dir = nextRandom(seed) % 628;
    const u32 px = nextRandom(seed) % 4000, pz = nextRandom(seed) % 4000;
    const u32 dx = nextRandom(seed) % 4000, dz = nextRandom(seed) % 4000;
    // Walking on sends the walk message and no record: those states walk once.
    s.mAction = s32(action);
    s.mLife = s16(life);
    s.mRandom = random;
    s.mDestDir = f32(dir) * 0.01f - 3.14f;
    s.mPos = {f32(px) - 2000.0f, 0.0f, f32(pz) - 2000.0f};
    s.mDestPos = {f32(dx) - 2000.0f, 10.0f, f32(dz) - 2000.0f};
  }
  return states;
}

// What a read gives back, on either side.
struct Out {
  s32 mAction;
  s16 mLife;
  u32 mRandom;
  f32 mDestDir;
  ZeVector3 mDestPos;
};

struct Engine {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  uEm0b* mpWriter = nullptr;
  uEm0b* mpReader = nullptr;
  uEm0b* mpDrainer = nullptr;
  uPlayer* mpPlayer = nullptr;
  cEm0bActAtkCatchLoop* mpDrain = nullptr;

  uEm0b* make() {
    auto* e = static_cast<uEm0b*>(sEnemy::get()->create(&uEm0b::DTI, sEnemy::kMoveLine, true, 1));
    if (!e) return nullptr;
    e->buildActionTable(e->getActionTable(), e->getActionCount());
    e->setState(cUnit::kStateActive);
    return e;
  }
  Engine() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    sFps::get()->mTimeSpeed = 1.0f;
    mpWriter = make();
    mpReader = make();
    mpDrainer = make();
    mpPlayer = sPlayer::get()->createPlayer(&uBenchPlainPlayer::DTI, 1);
    sEnemy::get()->update();
    if (!mpDrainer || !mpPlayer) return;
    mpPlayer->setState(cUnit::kStateActive);
    mpPlayer->mLife = mpPlayer->mLifeMax = 30000;
    mpDrainer->mpTarget = mpPlayer;
    mpDrain = static_cast<cEm0bActAtkCatchLoop*>(mpDrainer->getAction(uEm0b::kActCatchLoopFront));
  }
  bool ready() const { return mpWriter && mpReader && mpDrain && mpWriter->mpNet && mpReader->mpNet; }

  bool run(const State& s, Out* out, u8* buffer) {
    uEm0b* e = mpWriter;
    e->mActionNo = s.mAction;
    e->mActionPrev = 0;
    e->mLife = s.mLife;
    e->mActRandom = s.mRandom;
    e->mDestDir = s.mDestDir;
    e->mPos = s.mPos;
    e->mDestPos = s.mDestPos;
    const u32 n = e->writeNet(buffer, cNetEm0b::kRecordBytes);
    cNetEm0b::Record rec;
    if (!mpReader->mpNet->validate(buffer, n, &rec)) return false;
    *out = {rec.mBase.mAction, rec.mBase.mLife, rec.mExtra.mRandom, rec.mExtra.mDestDir, rec.mExtra.mDestPos};
    return true;
  }
  // One drain from its start: the held player's hold and the glue every frame.
  void drain() {
    mpPlayer->mSkarnLevel = 2;
    mpPlayer->mLife = 30000;
    mpDrain->start();
    for (u32 i = 0; i < kDrainFrames; ++i) mpDrain->move();
  }
};

// The reference: the same fields in a packed struct, copied with memcpy.
#pragma pack(push, 1)
struct Packed {
  s32 mAction;
  s16 mLife, mLifeMax;
  u8 mState, mSync;
  u16 mTarget;
  f32 mPos[3], mYaw;
  u32 mSyncWord, mRandom;
  f32 mDestDir, mDestPos[3];
};
#pragma pack(pop)
static_assert(sizeof(Packed) == cNetEm0b::kRecordBytes);

bool within(f32 x) { return std::isfinite(x) && x > -1e8f && x < 1e8f; }

bool packedRun(const State& s, Out* out, u8* buffer) {
  Packed p{};
  p.mAction = s.mAction;
  p.mLife = s.mLife;
  p.mLifeMax = 1000;
  p.mPos[0] = s.mPos.x, p.mPos[1] = s.mPos.y, p.mPos[2] = s.mPos.z;
  p.mRandom = s.mRandom;
  p.mDestDir = s.mDestDir;
  p.mDestPos[0] = s.mDestPos.x, p.mDestPos[1] = s.mDestPos.y, p.mDestPos[2] = s.mDestPos.z;
  std::memcpy(buffer, &p, sizeof p);
  Packed q;
  std::memcpy(&q, buffer, sizeof q);
  if (q.mAction < 0 || q.mAction >= s32(uEm0b::kActionNum)) return false;
  if (!std::isfinite(q.mPos[0]) || !std::isfinite(q.mPos[1]) || !std::isfinite(q.mPos[2]) || !std::isfinite(q.mYaw))
    return false;
  if (!within(q.mDestDir) || !within(q.mDestPos[0]) || !within(q.mDestPos[1]) || !within(q.mDestPos[2])) return false;
  *out = {q.mAction, q.mLife, q.mRandom, q.mDestDir, {q.mDestPos[0], q.mDestPos[1], q.mDestPos[2]}};
  return true;
}

std::vector<State> gStates;
std::unique_ptr<Engine> gEngine;

bool sidesAgree() {
  u8 a[cNetEm0b::kRecordBytes], b[cNetEm0b::kRecordBytes];
  for (const State& s : gStates) {
    Out x{}, y{};
    if (!gEngine->run(s, &x, a) || !packedRun(s, &y, b)) return false;
    if (x.mAction != y.mAction || x.mLife != y.mLife || x.mRandom != y.mRandom || x.mDestDir != y.mDestDir ||
        !(x.mDestPos == y.mDestPos))
      return false;
  }
  return true;
}

void BM_NetEm0b(benchmark::State& state) {
  u8 buffer[cNetEm0b::kRecordBytes];
  for (auto _ : state) {
    u32 sum = 0;
    for (const State& s : gStates) {
      Out out;
      if (gEngine->run(s, &out, buffer)) sum += out.mRandom;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_NetEm0b)->Unit(benchmark::kMicrosecond);

void BM_NetEm0bPacked(benchmark::State& state) {
  u8 buffer[cNetEm0b::kRecordBytes];
  for (auto _ : state) {
    u32 sum = 0;
    for (const State& s : gStates) {
      Out out;
      if (packedRun(s, &out, buffer)) sum += out.mRandom;
      benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_NetEm0bPacked)->Unit(benchmark::kMicrosecond);

// The drain's frames; its start (which opens the rescue zone and buttons) is
// left out of the count.
void BM_Em0bDrainFrames(benchmark::State& state) {
  gEngine->drain();  // warm-up
  u64 counted = 0;
  for (auto _ : state) {
    gEngine->mpPlayer->mSkarnLevel = 2;
    gEngine->mpDrain->start();
    const u64 before = benchHeapAllocations();
    for (u32 i = 0; i < kDrainFrames; ++i) gEngine->mpDrain->move();
    counted += benchHeapAllocations() - before;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(counted) / kDrainFrames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Em0bDrainFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  gStates = makeStates();
  gEngine = std::make_unique<Engine>();
  if (!gEngine->ready()) {
    std::fprintf(stderr, "the enemies could not be made\n");
    return 1;
  }
  if (!sidesAgree()) {
    std::fprintf(stderr, "the record and the packed struct disagree\n");
    return 1;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_NetEm0b", "BM_NetEm0bPacked", 0.7,
        "10,000 0b sync records written and read through their checks vs a packed struct with memcpy"}},
      {{"BM_Em0bDrainFrames", "allocs_per_frame", 0, "heap allocations per drain frame"}});
  gEngine.reset();
  return result;
}
