// The lying items' frame: 500 items on the floor of a test stage and 100 on
// its moving platform (a moving part of the stage's collision slot 0, with no
// carrier unit, so each item takes the part's displacement). One frame is the
// stop test and the timers with the warning glow on the frame thread, then
// the unit manager's third pass, where each item follows the floor under it
// (a segment through sCollision::findSegment, the stage's part record, the
// part's displacement). Beside it a hand-written loop over plain copies of
// the same items (std::vector records) does the same arithmetic and the same
// findSegment calls. Both must leave every item in the same place with the
// same timers and ground part (checked before timing), the frame must not
// allocate, and the third pass must scale with the job threads.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchItemClass.h"
#include "bench/game/NoxBenchRoot.h"
#include "core/unit/cArea.h"
#include "core/unit/sArea.h"
#include "core/unit/sUnit.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/item/uItem.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/collision/rCollision.h"
#include "geometry/collision/sCollisionQuery.h"
#include "geometry/collision/sCollisionSbc.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tools/collision/SbcTestMeshes.h"

// The benchmark's item classes (variant 0x80: no game class is shadowed), all
// of groups 2-5, so that every item moves on the item line.
#define GW_ITEM_FRAME_BENCH_CLASSES(X) \
  X(bItem0201, 0x07020180) X(bItem0305, 0x07030580) X(bItem0402, 0x07040280) X(bItem0501, 0x07050180)
GW_ITEM_FRAME_BENCH_CLASSES(GW_BENCH_ITEM_CLASS)

// A stage that only holds its collision slot 0, under a host that does nothing.
class bItemStageHost : public cArea {
  ZE_DTI_DECLARE(bItemStageHost)
public:
  bool load() override { return true; }
  void start() override {}
  void update() override {}
  void end() override {}
};
ZE_DTI_DEFINE(bItemStageHost, cArea, 0, 0)

class bItemStage : public aStageBase {
  ZE_DTI_DECLARE(bItemStage)
public:
  bool load() override { return true; }
  void start() override {}
  void update() override {}
  void end() override { mCollisionSlot[0] = -1; }
  ZeDTI* getHostArea() override { return &bItemStageHost::DTI; }
  void setSlotZero(u32 handle) { mCollisionSlot[0] = s32(handle); }
};
ZE_DTI_DEFINE(bItemStage, aStageBase, 0, 0)

namespace {

constexpr u32 kFloorItems = 500, kPlatformItems = 100;
constexpr u32 kItemNum = kFloorItems + kPlatformItems;
constexpr f32 kFloorHalf = 2000.0f;
constexpr f32 kPlatformHalf = 250.0f, kPlatformZ = 3000.0f;
constexpr u32 kStageType = 3, kTriangleAttr = 0x100;
constexpr u32 kFloorFilter = 0x3FFFFF00;
constexpr f32 kFloorReach = 50.0f;
constexpr u32 kPlatformPart = 1;
// The platform swings 2 along x and back, one step a frame.
constexpr f32 kSwing = 2.0f;
const u32 kItemIds[] = {0x201, 0x305, 0x402, 0x501};

// A plain copy of what the frame reads and writes of one item.
struct RefItem {
  u32 mId;
  u8 mStopExempt;
  bool mbHidden, mbFrozen, mbDraw, mbAreaOn;
  bool mbIsErase, mbWarnShown;
  f32 mEraseTimer, mAliveTimer, mTimeScale;
  ZeVector3 mWorldPos, mPos;
  s32 mGroundPart;
  bool mbFollow;
};

struct World {
  noxbench::Root mRoot{"gw_itemframebench"};
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  // After the main system: the mesh lives in its heap.
  std::unique_ptr<rCollision> mMesh;
  u32 mHandle = sCollision::kHandleNone;
  u32 mSwingStep = 0;
  std::vector<uItem*> mItems;
  std::vector<RefItem> mRef;
  std::unique_ptr<cAreaHit[]> mAreas{new cAreaHit[kItemNum]};
  u32 mThreads = 0;

  World() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    addStage();
    addItems();
    // Two whole frames: init and the first routine steps of every item.
    for (int i = 0; i < 2; ++i) {
      sUnit::get()->move();
      sUnit::get()->moveLast();
    }
    for (u32 i = 0; i < kItemNum; ++i) prepareItem(i);
    copyItems();
  }
  ~World() {
    for (uItem* item : mItems) item->mDropItem.mpAreaHit = nullptr;
    sNoxCollision::get()->releaseSbc(mHandle & 0xFFFFu);
  }

  // One mesh in stage slot 0: part 0 the floor, part 1 the platform, moved
  // by its part matrix.
  void addStage() {
    SbcBuilder::Mesh mesh = SbcTestMeshes::floor(kFloorHalf, 0.0f);
    mesh.mParts.push_back(SbcTestMeshes::platform(kPlatformHalf, 20.0f).mParts[0]);
    for (SbcBuilder::Part& part : mesh.mParts)
      for (SbcBuilder::Triangle& tri : part.mTriangles) tri.mAttr = kTriangleAttr;
    mMesh = std::make_unique<rCollision>();
    SbcBuilder::buildInto(mesh, *mMesh);
    mHandle = sNoxCollision::get()->registerSbc(mMesh.get(), kStageType, true, 0);
    movePlatform(true);
    sArea::get()->requestJump(&bItemStage::DTI);
    sArea::get()->move();
    if (aStageBase* stage = aStageBase::getCurrent()) stage->castTo<bItemStage>()->setSlotZero(mHandle);
  }
  void movePlatform(bool reset) {
    ZeMatrix at;
    at.m[3] = ZeVector4{(mSwingStep & 1) ? kSwing : 0.0f, 0, kPlatformZ, 1};
    ++mSwingStep;
    sCollision* collision = sNoxCollision::get();
    collision->setPartMatrix(&at, collision->getEntry(mHandle), kPlatformPart, reset);
  }

  void addItems() {
    sItem* items = sItem::get();
    for (u32 i = 0; i < kItemNum; ++i) {
      const u32 id = kItemIds[i % std::size(kItemIds)];
      uItem* item = items->createByClass(ZeDTI::findById(uItem::kindWordOf(id) | 0x80), 0);
      if (!item) continue;
      item->mPos = i < kFloorItems
                       ? ZeVector3(-1200.0f + 100.0f * f32(i % 25), 0.0f, -950.0f + 100.0f * f32(i / 25))
                       : ZeVector3(-180.0f + 40.0f * f32((i - kFloorItems) % 10), 0.0f,
                                   kPlatformZ - 180.0f + 40.0f * f32((i - kFloorItems) / 10));
      item->updateLocalMatrix();
      item->updateWorldMatrix();
      mItems.push_back(item);
    }
  }
  // A lying item at rest: its push-out asleep, following the floor, every
  // other one vanishing (far from its warning), every seventh with its
  // pick-up area off.
  void prepareItem(u32 i) {
    uItem* item = mItems[i];
    item->mScrAdj.mbSleep = true;
    item->mObjAdj.mbSleep = true;
    item->mbFollowFloor = true;
    item->IsErase = i % 2 == 0;
    item->EraseTimer = item->IsErase ? 100000.0f + f32(i) : -1.0f;
    item->mbWarnShown = false;
    mAreas[i].mbEnable = i % 7 != 0;
    item->mDropItem.mpAreaHit = &mAreas[i];
  }
  void copyItems() {
    mRef.clear();
    for (uItem* item : mItems) {
      ZeVector3 world;
      item->getWorldPos(&world, u32(-1));
      mRef.push_back(RefItem{item->getItemId(), item->mStopExempt, item->mbHiddenByStop != 0, item->mbFrozen,
                             item->isDraw(), item->mDropItem.mpAreaHit && item->mDropItem.mpAreaHit->mbEnable,
                             item->IsErase, item->mbWarnShown, item->EraseTimer, item->AliveTimer,
                             item->mTimeScale, world, item->mPos, item->mGroundPart, item->mbFollowFloor});
    }
  }

  // The thread count takes effect at the main system's timing step.
  void useThreads(u32 n) {
    if (mThreads == n) return;
    mMain.setJobThreadNum(n);
    mClock.advance(os::kClockFrequency / 30);
    mMain.sMain::move();
    mThreads = n;
  }
};

std::unique_ptr<World> gWorld;
World& world() {
  if (!gWorld) gWorld = std::make_unique<World>();
  return *gWorld;
}

// ---- Ours: the items' own stop test and timers, then the third pass.

void oursFrontPass(World& w) {
  for (uItem* item : w.mItems)
    if (!item->checkStop()) item->countTimers();
}
void oursThirdPass() { sUnit::get()->moveLast(); }
void oursFrame(World& w) {
  w.movePlatform(false);
  oursFrontPass(w);
  oursThirdPass();
}

// ---- Hand-written: the same over the plain copies.

bool isPlayerSide(u32 id) { return id >= 0x100 && id <= 0x14F; }
bool isEnemySide(u32 id) { return id >= 0x150 && id < 0x190; }

void refStopAndTimers(RefItem& r, u32 stop, u32 status, f32 frameSec) {
  if (!(r.mStopExempt & uItem::kExemptHide)) {
    const bool hide = !r.mbAreaOn && ((stop & uItem::kStopHideAll) ||
                                      ((stop & uItem::kStopHideEnemySide) && isEnemySide(r.mId)) ||
                                      ((stop & uItem::kStopHidePlayerSide) && isPlayerSide(r.mId)));
    if (hide && r.mbDraw) {
      r.mbDraw = false;
      r.mbHidden = true;
    } else if (!hide && r.mbHidden) {
      r.mbDraw = true;
      r.mbHidden = false;
    }
  }
  if (!(r.mStopExempt & uItem::kExemptFreeze))
    r.mbFrozen = (stop & uItem::kStopFreezeAll) ||
                 ((stop & uItem::kStopFreezeEnemySide) && r.mId >= 0x150 && r.mId <= 0x18F) ||
                 ((stop & uItem::kStopFreezePlayerSide) && isPlayerSide(r.mId));
  (void)status;
  if (r.mbFrozen) return;
  const f32 step = frameSec * r.mTimeScale;
  if (r.mbIsErase) {
    r.mEraseTimer -= step;
    if (r.mEraseTimer >= 0.0f && r.mEraseTimer < uItem::kWarnTime && !r.mbWarnShown) r.mbWarnShown = true;
  }
  r.mAliveTimer += step;
}

bool inLimit(const ZeVector3& v) {
  return std::fabs(v.x) < uItem::kPosLimit && std::fabs(v.y) < uItem::kPosLimit &&
         std::fabs(v.z) < uItem::kPosLimit;
}

void refFollow(RefItem& r, sCollision& collision, const sCollision::QueryInfo& query,
               const sCollision::Sbc* stage) {
  if (r.mbFrozen || !r.mbFollow) return;
  const ZeVector3& at = r.mWorldPos;
  const ZeSegment segment(ZeVector3{at.x, at.y + kFloorReach, at.z}, ZeVector3{at.x, at.y - kFloorReach, at.z});
  sCollision::HitInfo hit;
  if (!collision.findSegment(segment, 0, &hit, &query)) return;
  // No part of this stage has a carrier: a change of part only is noted.
  r.mGroundPart = s32(hit.mPart);
  const sCollision::Sbc::Parts* part = stage ? stage->getPart(u32(r.mGroundPart)) : nullptr;
  if (!part) return;
  const ZeVector4& now = part->getMatrix(0)[3];
  const ZeVector4& old = part->getMatrix(2)[3];
  const ZeVector3 moved = r.mPos + ZeVector3(now.x - old.x, now.y - old.y, now.z - old.z);
  if (inLimit(moved)) r.mPos = moved;
}

sCollision::QueryInfo refQuery() {
  sCollision::QueryInfo query = sCollision::QueryInfo::kDefault;
  query.mTypeMask = 0xFFFFFFFFu;
  query.mAttrMask = kFloorFilter;
  query.mGroupMask = ~u64(0);
  return query;
}

void refFrontPass(World& w) {
  const cNoxMainState* main = cNoxMainState::get();
  const u32 stop = main ? main->getStopFlag(cNoxMainState::kStopMix) : 0;
  const u32 status = main ? main->getStatusFlag() : 0;
  const f32 frameSec = sFps::get()->mDeltaSec;
  for (RefItem& r : w.mRef) refStopAndTimers(r, stop, status, frameSec);
}
void refThirdPass(World& w, u32 from, u32 to) {
  sCollision& collision = *sNoxCollision::get();
  const sCollision::QueryInfo query = refQuery();
  const sCollision::Sbc* stage = collision.getEntry(w.mHandle);
  for (u32 i = from; i < to; ++i) refFollow(w.mRef[i], collision, query, stage);
}
void refFrame(World& w) {
  w.movePlatform(false);
  refFrontPass(w);
  refThirdPass(w, 0, u32(w.mRef.size()));
}

// ---- Check: both sides from the same start give the same items.

bool sameItems(const World& w) {
  for (size_t i = 0; i < w.mItems.size(); ++i) {
    const uItem* item = w.mItems[i];
    const RefItem& r = w.mRef[i];
    if (item->mPos.x != r.mPos.x || item->mPos.y != r.mPos.y || item->mPos.z != r.mPos.z ||
        item->mGroundPart != r.mGroundPart || item->EraseTimer != r.mEraseTimer ||
        item->AliveTimer != r.mAliveTimer || item->mbWarnShown != r.mbWarnShown || item->mbFrozen != r.mbFrozen) {
      std::fprintf(stderr, "item %zu differs: ours (%g %g %g) part %d timers %g %g, hand-written (%g %g %g) part %d "
                   "timers %g %g\n", i, item->mPos.x, item->mPos.y, item->mPos.z, item->mGroundPart,
                   item->EraseTimer, item->AliveTimer, r.mPos.x, r.mPos.y, r.mPos.z, r.mGroundPart, r.mEraseTimer,
                   r.mAliveTimer);
      return false;
    }
  }
  return w.mItems.size() == kItemNum;
}

bool sidesAgree() {
  World& w = world();
  for (u32 threads : {1u, 4u}) {
    w.useThreads(threads);
    w.copyItems();
    const u32 swing = w.mSwingStep;
    for (int f = 0; f < 3; ++f) oursFrame(w);
    // The hand-written side replays the same platform steps from the same
    // last step.
    w.mSwingStep = swing - 1;
    w.movePlatform(true);
    for (int f = 0; f < 3; ++f) refFrame(w);
    if (!sameItems(w)) return false;
  }
  u32 onPlatform = 0;
  for (const uItem* item : w.mItems) onPlatform += item->mGroundPart == s32(kPlatformPart);
  std::printf("%zu items, %u on the moving platform\n", w.mItems.size(), onPlatform);
  return onPlatform == kPlatformItems;
}

// ---- Benchmarks

void BM_ItemFrame(benchmark::State& state) {
  World& w = world();
  w.useThreads(u32(state.range(0)));
  oursFrame(w);
  runFramesCountingAllocations(state, [&] { oursFrame(w); });
}
// On one job thread all the work is the frame thread's: its CPU time is the
// measure, which a loaded machine's waits for a core do not swell. On four
// the wall time is.
BENCHMARK(BM_ItemFrame)->Arg(1);
BENCHMARK(BM_ItemFrame)->Arg(4)->UseRealTime();

void BM_HandItemFrame(benchmark::State& state) {
  World& w = world();
  w.useThreads(1);
  refFrame(w);
  for (auto _ : state) {
    refFrame(w);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_HandItemFrame);
BENCHMARK(BM_HandItemFrame)->UseRealTime();

void BM_ItemThirdPass(benchmark::State& state) {
  World& w = world();
  w.useThreads(u32(state.range(0)));
  // The platform stands still here, or the items riding it would leave it.
  w.movePlatform(true);
  oursThirdPass();
  runFramesCountingAllocations(state, [] { oursThirdPass(); });
}
BENCHMARK(BM_ItemThirdPass)->Arg(1)->Arg(4)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sidesAgree()) {
    gWorld.reset();
    return 1;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_ItemFrame/1", "BM_HandItemFrame", 0.8,
        "item frame (stop test, timers, floor follow), 1 job thread vs hand-written loop"},
       {"BM_ItemFrame/4/real_time", "BM_HandItemFrame/real_time", 0.8,
        "item frame, 4 job threads vs hand-written loop"}},
      {{"BM_ItemFrame/1", "allocs/frame", 0, "heap allocations per item frame, 1 thread"},
       {"BM_ItemFrame/4/real_time", "allocs/frame", 0, "heap allocations per item frame, 4 threads"},
       {"BM_ItemThirdPass/4/process_time/real_time", "allocs/frame", 0,
        "heap allocations per item third pass, 4 threads"}},
      // The third pass at least 2.5 times as fast on 4 job threads as on one,
      // where 4 cores serve it (0.625x per core).
      {{"BM_ItemThirdPass/4/process_time/real_time", "BM_ItemThirdPass/1/process_time/real_time", 4, 0.625, 0,
        "item third pass (floor follow), 4 job threads vs 1"}});
  gWorld.reset();
  return result;
}
