// One whole frame of play: the game's main system on the null device at one
// job thread, over a stage whose collision is a floor, with 2 players, 64
// enemies of the built kinds (16 each of 10, 0b, 20 and 22, each going for a
// player), 200 lying items and the physics step, every system's frame as the
// program runs it. The figure is the frame thread's CPU time per frame as a
// share of a 16.7 ms frame (goal: at most 25 %), and the frames after the
// first 60 allocate nothing from the heap. Before timing, the units must be
// there and moving: the frame clock advances, every unit is alive, and the
// items' alive timers run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchEnemyWorld.h"
#include "bench/game/BenchPlainPlayer.h"
#include "bench/game/BenchItemClass.h"
#include "bench/game/NoxBenchRoot.h"
#include "core/unit/cArea.h"
#include "core/unit/sArea.h"
#include "game/enemy/humanoid/em0b/uEm0b.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/humanoid/em20/uEm20.h"
#include "game/enemy/humanoid/em22/uEm22.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/collision/rCollision.h"
#include "platform/os/Clock.h"
#include "tools/collision/SbcTestMeshes.h"

#define GW_PLAY_FRAME_BENCH_CLASSES(X) \
  X(bPlayItem0201, 0x07020181) X(bPlayItem0305, 0x07030581) X(bPlayItem0402, 0x07040281) X(bPlayItem0501, 0x07050181)
GW_PLAY_FRAME_BENCH_CLASSES(GW_BENCH_ITEM_CLASS)

// The play stage: its collision slot 0 is the floor, under a host that does nothing.
class bPlayStageHost : public cArea {
  ZE_DTI_DECLARE(bPlayStageHost)
public:
  bool load() override { return true; }
  void start() override {}
  void update() override {}
  void end() override {}
};
ZE_DTI_DEFINE(bPlayStageHost, cArea, 0, 0)

class bPlayStage : public aStageBase {
  ZE_DTI_DECLARE(bPlayStage)
public:
  bool load() override { return true; }
  void start() override {}
  void update() override {}
  void end() override { mCollisionSlot[0] = -1; }
  ZeDTI* getHostArea() override { return &bPlayStageHost::DTI; }
  void setSlotZero(u32 handle) { mCollisionSlot[0] = s32(handle); }
};
ZE_DTI_DEFINE(bPlayStage, aStageBase, 0, 0)

namespace {

constexpr double kFrameSeconds = 16.7e-3;
constexpr u32 kPlayerNum = 2, kEnemyPerKind = 16, kItemNum = 200;
constexpr u32 kWarmUpFrames = 60;
constexpr f32 kFloorHalf = 4000.0f;
constexpr u32 kStageType = 3, kTriangleAttr = 0x100;
const u32 kItemIds[] = {0x201, 0x305, 0x402, 0x501};

struct World {
  noxbench::Root mRoot{"gw_playframebench"};
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  // After the main system: the mesh lives in its heap.
  std::unique_ptr<rCollision> mMesh;
  u32 mHandle = sCollision::kHandleNone;
  std::vector<cUnit*> mUnits;
  std::vector<uPlayer*> mPlayers;
  std::vector<uItem*> mItems;
  u32 mMissing = 0;  // units the systems did not make

  World() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    mMain.setJobThreadNum(1);
    addStage();
    for (u32 n = 0; n < kPlayerNum; ++n) addPlayer(n);
    addEnemies<uEm10>(0);
    addEnemies<uEm0b>(1);
    addEnemies<uEm20>(2);
    addEnemies<uEm22>(3);
    addItems();
  }
  ~World() { sNoxCollision::get()->releaseSbc(mHandle & 0xFFFFu); }

  void frame() {
    mClock.advance(os::kClockFrequency / 30);
    mMain.move();
  }

  void addStage() {
    SbcBuilder::Mesh mesh = SbcTestMeshes::floor(kFloorHalf, 0.0f);
    for (SbcBuilder::Part& part : mesh.mParts)
      for (SbcBuilder::Triangle& tri : part.mTriangles) tri.mAttr = kTriangleAttr;
    mMesh = std::make_unique<rCollision>();
    SbcBuilder::buildInto(mesh, *mMesh);
    mHandle = sNoxCollision::get()->registerSbc(mMesh.get(), kStageType, true, 0);
    sArea::get()->requestJump(&bPlayStage::DTI);
    sArea::get()->move();
    if (aStageBase* stage = aStageBase::getCurrent()) stage->castTo<bPlayStage>()->setSlotZero(mHandle);
  }
  void place(uCoord* unit, const ZeVector3& at) {
    unit->mPos = at;
    unit->updateLocalMatrix();
    unit->updateWorldMatrix();
  }
  void addPlayer(u32 n) {
    uPlayer* p = sPlayer::get()->createPlayer(&uBenchPlainPlayer::DTI, s32(n));
    if (!p) {
      ++mMissing;
      return;
    }
    p->setState(cUnit::kStateActive);
    p->mLife = p->mLifeMax = 1000;
    place(p, {f32(n) * 200.0f - 100.0f, 0.0f, 0.0f});
    mUnits.push_back(p);
    mPlayers.push_back(p);
  }
  template <class T>
  void addEnemies(u32 kind) {
    for (u32 i = 0; i < kEnemyPerKind; ++i) {
      T* e = enemybench::makeEnemy<T>();
      if (!e) {
        ++mMissing;
        continue;
      }
      e->mLife = 100;
      // Each enemy has a player to go for, as in play.
      if (!mPlayers.empty()) e->mpTarget = mPlayers[i % mPlayers.size()];
      place(e, {-1500.0f + 200.0f * f32(i), 0.0f, 800.0f + 300.0f * f32(kind)});
      mUnits.push_back(e);
    }
  }
  void addItems() {
    sItem* items = sItem::get();
    for (u32 i = 0; i < kItemNum; ++i) {
      const u32 id = kItemIds[i % std::size(kItemIds)];
      uItem* item = items->createByClass(ZeDTI::findById(uItem::kindWordOf(id) | 0x81), 0);
      if (!item) {
        ++mMissing;
        continue;
      }
      place(item, {-1900.0f + 190.0f * f32(i % 20), 0.0f, -1900.0f + 190.0f * f32(i / 20)});
      mItems.push_back(item);
      mUnits.push_back(item);
    }
  }
};

std::unique_ptr<World> gWorld;

// The world is made and played: every unit made and alive after the warm-up,
// the frame counter and the items' timers moving.
bool worldPlays() {
  gWorld = std::make_unique<World>();
  World& w = *gWorld;
  if (w.mMissing) {
    std::fprintf(stderr, "%u units were not made\n", w.mMissing);
    return false;
  }
  for (u32 i = 0; i < kWarmUpFrames; ++i) w.frame();
  const u32 framesBefore = w.mMain.mFrameCount;
  const f32 timerBefore = w.mItems.empty() ? 0.0f : w.mItems[0]->AliveTimer;
  w.frame();
  u32 dead = 0;
  for (cUnit* u : w.mUnits) dead += u->isAlive() ? 0 : 1;
  const bool timed = !w.mItems.empty() && w.mItems[0]->AliveTimer > timerBefore;
  std::printf("%zu units (%u players, %u enemies, %zu items), %u not alive; frame %u; item timer %s\n",
              w.mUnits.size(), kPlayerNum, 4 * kEnemyPerKind, w.mItems.size(), dead, w.mMain.mFrameCount,
              timed ? "runs" : "stands");
  return dead == 0 && w.mMain.mFrameCount == framesBefore + 1 && timed;
}

void BM_PlayFrame(benchmark::State& state) {
  runFramesCountingAllocations(state, [] { gWorld->frame(); }, "allocs_per_frame");
  // Thread CPU time per frame over 16.7 ms, in per cent.
  state.counters["frame_share_pct"] =
      benchmark::Counter(kFrameSeconds / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!worldPlays()) {
    std::fprintf(stderr, "the play stage did not start as set\n");
    gWorld.reset();
    return 1;
  }
  const int result = runBenchmarksWithRatios(
      {}, {{"BM_PlayFrame", "frame_share_pct", 25.0, "play frame, 1 job thread: share of a 16.7 ms frame (%)"},
           {"BM_PlayFrame", "allocs_per_frame", 0, "play frame: heap allocations per frame after the first 60"}});
  gWorld.reset();
  return result;
}
