// One cycle of the partner's object and item scans (the six slots in turn,
// slot 4 the target's and searching nothing) with 200 placed objects and
// 200 items in the managers, beside a hand loop over std::vectors of the
// same records applying the same kind, radius and height tests with the
// same first-match, nearest and keep rules; the same unit is checked found
// in every slot first. The pick-up timer runs, so no search asks for a line
// of sight; what the class tests of the searches read (targetable, the
// spot's acceptance of the owner's cover request, the item filter's
// answer) is read once into the records. Each frame must run at most one manager search and no
// heap allocation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <random>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchPartnerPair.h"
#include "game/ai/partner/cPlIntelNpcStage.h"
#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/object/uOmBreak.h"
#include "game/object/uOmCrouch.h"
#include "game/object/uOmLadder.h"
#include "game/object/uOmWallStick.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlIntel.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/ai/partner/PartnerStageScene.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace {

constexpr u32 kObjects = 200, kItems = 200, kSeed = 0x5CA7;
const ZeVector3 kOrigin(20000, 0, 0);

// ---- The records and the hand loop

struct Record {
  uNoxModel* mpUnit = nullptr;
  u32 mKind = 0, mVariant = 0;
  ZeVector3 mPos{0, 0, 0};
  bool mbMove = false, mbTargetable = false, mbAccepts = false, mbItemTake = false;
};
struct Row {
  u32 mKind, mVariant;
};
constexpr u32 kAny = 0xff;
// The scans' kind lists, written out again.
const std::vector<Row> kCover = {{0xf103, kAny}, {0xf104, kAny}};
const std::vector<Row> kPickUp = {{0x183, kAny}, {0x182, kAny}};
const std::vector<Row> kWork = {{0xf802, 0}, {0xf802, 5}, {0xf802, 6}, {0xf802, 2}, {0xf802, 3},
                                {0xf802, 9}, {0xf803, 0}, {0xf803, 1}, {0xf803, 2}};
const std::vector<Row> kItemLists[3] = {
    {{0x301, kAny}, {0x302, kAny}, {0x304, kAny}, {0x13c, kAny}, {0x13d, kAny}, {0x13e, kAny}, {0x201, kAny},
     {0x202, kAny}, {0x203, kAny}, {0x204, kAny}, {0x209, kAny}, {0x206, kAny}, {0x207, kAny}, {0x208, kAny},
     {0x20e, kAny}, {0x20f, kAny}, {0x210, kAny}, {0x106, kAny}, {0x107, kAny}, {0x108, kAny}},
    {{0x10a, kAny}},
    {{0x401, kAny}, {0x402, kAny}, {0x403, kAny}}};
const std::vector<Row> kObstacle = {{0x2a, 0}, {0x2a, 1}, {0x2a, 2}};

bool listed(const Record& r, const std::vector<Row>& rows) {
  for (const Row& row : rows)
    if (row.mKind == r.mKind && (row.mVariant == kAny || row.mVariant == r.mVariant)) return true;
  return false;
}

enum Test : u32 { kFirst = 1, kTargetable = 2, kAccepts = 4, kItemTake = 8 };

struct Query {
  const std::vector<Record>* mpRecords;
  const std::vector<Row>* mpRows;
  u32 mTests;
  ZeVector3 mOrigin;
  f32 mRadius, mHeight;
};

// The first listed unit with `kFirst`, else the nearest (XZ) within the
// radius and height that passes the class tests; the first of equals.
uNoxModel* find(const Query& q) {
  uNoxModel* best = nullptr;
  f32 bestDist = 0.0f;
  for (const Record& r : *q.mpRecords) {
    if (!r.mbMove || !listed(r, *q.mpRows)) continue;
    if (q.mTests & kFirst) return r.mpUnit;
    const f32 dx = r.mPos.x - q.mOrigin.x, dz = r.mPos.z - q.mOrigin.z;
    const f32 dist = std::sqrt(dx * dx + dz * dz);
    if (!(q.mRadius > 0.0f && dist <= q.mRadius && std::fabs(r.mPos.y - q.mOrigin.y) <= q.mHeight)) continue;
    if ((q.mTests & kTargetable) && !r.mbTargetable) continue;
    if ((q.mTests & kItemTake) && !r.mbItemTake) continue;
    if ((q.mTests & kAccepts) && !r.mbAccepts) continue;
    if (!best || dist < bestDist) best = r.mpUnit, bestDist = dist;
  }
  return best;
}

f32 distXZ(const ZeVector3& a, const ZeVector3& b) {
  const f32 dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// The keep rule: a new find replaces the kept unit only when the origin is
// nearer to it by the margin.
uNoxModel* keep(uNoxModel* found, uNoxModel* old, const ZeVector3& from, f32 margin) {
  if (!found || !old || found == old) return found;
  const f32 dNew = distXZ(from, found->mPos), dOld = distXZ(from, old->mPos);
  return dNew <= dOld && !(std::fabs(dNew - dOld) < margin) ? found : old;
}

// ---- The engine: the game's systems, a leader (slot 0) and its computer
// partner (slot 1) with its think, and the placed units.
struct Scene {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  uPlayer* mpLeader = nullptr;
  uPlayer* mpOwner = nullptr;
  cPlIntelNpcThink* mpThink = nullptr;
  std::deque<cAreaHit> mZones;
  std::vector<Record> mObjects, mItems;
  uNoxModel* mRefSlot[6] = {};
  bool mbReady = false;

  Scene() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 114;
    if (!(mpThink = makeBenchPartnerPair(mpLeader, mpOwner))) return;
    sWork::setThinkQuery([](uPlayer* player) { return player ? player->getPartnerThink() : nullptr; });
    // The leader faces -z: with nothing about, the cover asked for is from
    // behind it, which the spots (all facing +z) give.
    partnerstagescene::placePawn(mpLeader, kOrigin, 3.14159265f);
    partnerstagescene::placePawn(mpOwner, kOrigin + ZeVector3(150, 0, -100), 0.3f);
    mpThink->mOwnerRefPos = mpOwner->mPos + ZeVector3(0, 100, 0);
    mpThink->mLeaderRefPos = mpLeader->mPos + ZeVector3(0, 100, 0);
    mpThink->mGuardStayRadius = 1500.0f;
    mpThink->mSupplyTimer = 30.0f;  // no line of sight asked
    if (!armLeader()) return;
    std::mt19937 random(kSeed);
    std::uniform_real_distribution<f32> reach(100.0f, 3000.0f), turn(-3.14159f, 3.14159f), lift(-150.0f, 250.0f);
    for (u32 i = 0; i < kObjects; ++i) {
      const f32 r = reach(random);
      const f32 a = turn(random);
      const f32 y = lift(random);
      const ZeVector3 pos = kOrigin + ZeVector3(std::sin(a) * r, y, std::cos(a) * r);
      const s32 no = s32(i) + 1;
      uPawn* unit = nullptr;
      switch (i % 4) {
        case 0:
          if (auto* spot = partnerstagescene::placeObject<uOmCrouch>(40, no, pos))
            spot->mCover.mUsers = cCoverSpot::kUserAll, unit = spot;
          break;
        case 1:
          if (auto* spot = partnerstagescene::placeObject<uOmWallStick>(40, no, pos))
            spot->mCover.mUsers = cCoverSpot::kUserAll, unit = spot;
          break;
        case 2: unit = partnerstagescene::placeObject<uOm0823>(40, no, pos); break;
        default: unit = partnerstagescene::placeObject<uOm002a>(40, no, pos); break;
      }
      if (!unit) return;
    }
    sItem* items = sItem::get();
    std::vector<const uNoxModel*> placed;
    const u32 ids[] = {513, 514, 774, 516};
    for (u32 i = 0; i < kItems; ++i) {
      const f32 r = reach(random);
      const f32 a = turn(random);
      const f32 y = lift(random);
      uItem* unit = items->createById(7, ids[i % 4], 0, 1);
      if (!unit) return;
      placed.push_back(unit);
      unit->mDropItem.mItemSetInfo.ItemId = u16(ids[i % 4]);
      mZones.emplace_back();
      mZones.back().mbEnable = true;
      unit->mDropItem.mpAreaHit = &mZones.back();
      unit->mLife = 1;
      unit->setState(cUnit::kStateActive);
      partnerstagescene::placePawn(unit, kOrigin + ZeVector3(std::sin(a) * r, y, std::cos(a) * r), 0.0f);
    }
    items->update();
    // The cover search writes the owner's cover request before it searches;
    // the spots' acceptance read into the records is the one it then sees.
    oursSlot(0);
    mpThink->mpObjNear = nullptr;
    record(sObjModel::get(), mObjects);
    record(items, mItems);
    // The leader's gun is an item unit of the manager too (his entry is made
    // with its unit): the records, like the think's searches, take the whole
    // table, so the check is that every placed item is among them.
    size_t recorded = 0;
    for (const Record& r : mItems) recorded += std::find(placed.begin(), placed.end(), r.mpUnit) != placed.end();
    mbReady = mObjects.size() == kObjects && recorded == kItems;
  }
  ~Scene() {
    for (const Record& r : mItems) static_cast<uItem*>(r.mpUnit)->mDropItem.mpAreaHit = nullptr;
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The leader fires 513, so the partner's item filter takes it.
  bool armLeader() {
    for (u32 id = 0x100; id < 0x150; ++id) {
      const sParameter::WEAPON_INFO_STRUCT* row = sParameter::findWeaponInfo(id);
      if (!row || row->mBulletId != 513 || !sParameter::findItemInfo(id)) continue;
      const u8 levels[cItem::kLevelNum] = {};
      return mpLeader->mItemManager.requestItemSet(id, 0, cItemManager::kSlotAny, levels, *mpLeader) !=
             nullptr;
    }
    return false;
  }
  // The manager's units in its own order, with what the class tests read.
  void record(sWork* manager, std::vector<Record>& out) {
    for (s32 n = 0; n < manager->getWorkNum(); ++n) {
      uNoxModel* unit = manager->getWork(n);
      if (!unit) continue;
      Record r;
      r.mpUnit = unit;
      const u32 word = unit->getKindWord();
      r.mKind = (word >> 8) & 0xffff, r.mVariant = word & 0xff;
      r.mPos = unit->mPos;
      r.mbMove = unit->isMove();
      auto* pawn = unit->castTo<uPawn>();
      r.mbTargetable = pawn && pawn->mLife > 0 && pawn->isMove() && pawn->isVisible();
      r.mbAccepts = !pawn || pawn->acceptsPlayer(s32(mpOwner->mPlayerNo));
      auto* item = unit->castTo<uItem>();
      r.mbItemTake = item && item->isPickUpActive() && mpThink->canOwnerTake(mpOwner, item);
      out.push_back(r);
    }
  }

  // ---- Ours: the think's six frames of a cycle.
  uPawn* oursSlot(s32 slot) {
    cPlIntelNpcThink& t = *mpThink;
    t.mCycleTimerScan = 0.0f;
    t.mCycleScan = slot;
    switch (slot) {
      case 0: t.mpObjNearOld = t.mpObjNear.get(); t.scanSlot0(); return t.mpObjNear.get();
      case 1: t.mpItemNearOld = t.mpItemNear.get(); t.scanSlot1(); return t.mpItemNear.get();
      case 2: t.mpObjFarOld = t.mpObjFar.get(); t.scanSlot2(); return t.mpObjFar.get();
      case 3: t.mpItemFarOld = t.mpItemFar.get(); t.scanSlot3(); return t.mpItemFar.get();
      case 5: t.mpScan5Old = t.mpScan5.get(); t.scanSlot5(); return t.mpScan5.get();
      default: return nullptr;  // the target's slot
    }
  }
  // ---- The hand loop's six frames.
  uNoxModel* referenceSlot(s32 slot) {
    const cPlIntelNpcThink& t = *mpThink;
    const ZeVector3 leaderRef = t.mLeaderRefPos, ownerRef = t.mOwnerRefPos, ownerPos = mpOwner->mPos;
    uNoxModel* found = nullptr;
    switch (slot) {
      case 0:
        found = find({&mObjects, &kCover, kTargetable | kAccepts, leaderRef, t.mGuardStayRadius, t.mHeightStay});
        break;
      case 1:
        found = find({&mItems, &kPickUp, kFirst, ownerRef, t.mNearItemRadius, t.mHeightStay});
        break;
      case 2: found = find({&mObjects, &kWork, kTargetable, leaderRef, t.mGuardStayRadius, t.mFarHeight}); break;
      case 3:
        for (const std::vector<Row>& rows : kItemLists)
          if ((found = find({&mItems, &rows, kItemTake, leaderRef, t.mGuardStayRadius, t.mFarHeight}))) break;
        break;
      case 5: found = find({&mObjects, &kObstacle, 0, ownerPos, t.mObstacleRadius, t.mObstacleHeight}); break;
      default: return nullptr;
    }
    mRefSlot[slot] = keep(found, mRefSlot[slot], leaderRef, t.mScanKeepMargin);
    return mRefSlot[slot];
  }
};
std::unique_ptr<Scene> gScene;

void BM_ScanCycle(benchmark::State& state) {
  Scene& s = *gScene;
  u32 mostPerFrame = 0;
  runFramesCountingAllocations(
      state,
      [&] {
        for (s32 slot = 0; slot < 6; ++slot) {
          const u32 before = s.mpThink->mScanSearchCount;
          benchmark::DoNotOptimize(s.oursSlot(slot));
          const u32 searches = s.mpThink->mScanSearchCount - before;
          if (searches > mostPerFrame) mostPerFrame = searches;
        }
      },
      "allocs/frame", 6);
  state.counters["searches/frame"] = double(mostPerFrame);
}
BENCHMARK(BM_ScanCycle)->Unit(benchmark::kMicrosecond);

void BM_ScanCycleVector(benchmark::State& state) {
  Scene& s = *gScene;
  for (auto _ : state)
    for (s32 slot = 0; slot < 6; ++slot) benchmark::DoNotOptimize(s.referenceSlot(slot));
}
BENCHMARK(BM_ScanCycleVector)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  gScene = std::make_unique<Scene>();
  int result = 1;
  bool agree = gScene->mbReady;
  if (!agree) std::fprintf(stderr, "the scan scene could not be set up\n");
  // Two cycles, so the keep rule meets kept units too; each slot must find
  // the same unit, and the finds must not all be empty.
  u32 found = 0;
  for (s32 cycle = 0; cycle < 2 && agree; ++cycle)
    for (s32 slot = 0; slot < 6; ++slot) {
      uNoxModel* ours = gScene->oursSlot(slot);
      uNoxModel* theirs = gScene->referenceSlot(slot);
      if (ours != theirs) {
        std::fprintf(stderr, "scan slot %d: the think found %p, the loop %p\n", slot, static_cast<void*>(ours),
                     static_cast<void*>(theirs));
        agree = false;
      }
      found += ours ? 1 : 0;
    }
  if (agree && found < 6) {
    std::fprintf(stderr, "only %u finds in two cycles: the scene tests too little\n", found);
    agree = false;
  }
  if (agree)
    result = runBenchmarksWithRatios(
        {{"BM_ScanCycle", "BM_ScanCycleVector", 0.8,
          "one partner scan cycle (six slots), 200 objects and 200 items, vs std::vector loops, same finds"}},
        {{"BM_ScanCycle", "allocs/frame", 0, "heap allocations per scan frame"},
         {"BM_ScanCycle", "searches/frame", 1, "manager searches in one scan frame (at most)"}});
  gScene.reset();
  return result;
}
