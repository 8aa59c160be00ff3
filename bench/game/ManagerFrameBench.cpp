// The game managers' share of a frame: the enemy and item managers with 500
// units each, 500 pick-up zones, the shell pool, and the units calling the
// managers' locked setters from the job threads, at 1, 2, 4 and 8 job
// threads; beside a hand-written loop over std::vectors of the same records
// doing the same per-frame steps (update steps, living count, focus players,
// army wait, tokens, LOD pass, dead report, attack slots, sound counters;
// spent shells, prompts, notices, force timer; zone tests; the setters): units
// of the same classes and zones of the same shapes. A second hand-written
// loop over compact copies of the fields is shown beside it. The outputs of
// all three are compared before any time is. The zone tests alone on
// 4 threads are set against one thread looping over the same zones. Heap
// allocations are counted per frame (steady state) and per takeShell.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <memory>
#include <thread>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/unit/sUnit.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/manager/sShell.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/weapon/uWpShellCommon.h"
#include "game/view/camera/sNoxCamera.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"

// The items of this world: a herb-kind item (id 0x301). No item class of the
// game is registered in a program that only links the managers, so the
// benchmark brings its own, under a variant of its own (0x80) so that it never
// answers for the game's item.
namespace mgrbench {
class uBenchItem0301 : public uItem {
  ZE_DTI_DECLARE(uBenchItem0301)
};
}  // namespace mgrbench
ZE_DTI_DEFINE(mgrbench::uBenchItem0301, uItem, 0, uItem::kKindItem << 24 | 0x301u << 8 | 0x80u)

namespace {

constexpr u32 kUnitNum = 500;   // enemies, and as many items
constexpr u32 kZoneNum = 500;   // pick-up zones
constexpr f32 kZoneRadius = 100.0f;
constexpr u32 kPlayerNum = 4;
constexpr u32 kItemIdFirst = 1;  // items hold work ids 1-500 (given explicitly)

// A counter that moves on a whole frame per frame, so the timing step never waits.
class MgrBenchClock final : public os::Clock {
public:
  u64 now() override { return mNow.load(std::memory_order_relaxed); }
  void sleep(u32 ms) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    mNow.fetch_add(u64(ms) * (os::kClockFrequency / 1000), std::memory_order_relaxed);
  }
  void advanceFrame() { mNow.fetch_add(os::kClockFrequency / 30, std::memory_order_relaxed); }
  std::atomic<u64> mNow{1};
};

// A fixed scatter over a 4,000-unit square (a small LCG, the same every run).
struct Scatter {
  u32 mState = 12345;
  f32 next() {
    mState = mState * 1664525u + 1013904223u;
    return f32(mState >> 8) / f32(1u << 24) * 4000.0f - 2000.0f;
  }
};

uCoord* gPlayers[kPlayerNum] = {};
cUnit* benchPlayer(s32 slot) { return slot >= 0 && slot < s32(kPlayerNum) ? gPlayers[slot] : nullptr; }

// The hand-written side's zone records.
struct ZoneRecord {
  ZeVector3 mCentre;
  f32 mRadius2 = 0;
  u32 mResult = 0;
};

// A throw-away resource root: every model unit asks for the null-white
// texture when it is made, and a placeholder file lets that fail softly.
struct MgrBenchResourceRoot {
  MgrBenchResourceRoot() {
    mPath = std::filesystem::temp_directory_path() / ("gw_mgrbench_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    const std::filesystem::path texture = mPath / "nativePC" / "system" / "texture" / "NullWhite.tex";
    std::filesystem::create_directories(texture.parent_path());
    std::ofstream(texture, std::ios::binary) << "placeholder";
  }
  ~MgrBenchResourceRoot() {
    std::error_code error;
    std::filesystem::remove_all(mPath, error);
  }
  std::filesystem::path mPath;
};

struct World {
  MgrBenchResourceRoot mRoot;
  MgrBenchClock mClock;
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  uCoord mPlayer[kPlayerNum];
  std::vector<uEm10*> mEnemies;
  std::vector<uItem*> mItems;
  std::vector<cAreaHit*> mZones;
  // The reference's vectors of the same records.
  std::vector<ZoneRecord> mZoneRecords;
  u32 mThreads = 0;

  World() {
    sResource::get()->setRootDirectory(mRoot.mPath.string().c_str());
    Scatter scatter;
    for (u32 i = 0; i < kPlayerNum; ++i) {
      const f32 x = scatter.next();
      const f32 z = scatter.next();
      mPlayer[i].mPos = ZeVector3(x, 0, z);
      gPlayers[i] = &mPlayer[i];
    }
    cAreaHit::setPlayerFunc(&benchPlayer);
    sEnemy* enemies = sEnemy::get();
    sItem* items = sItem::get();
    sAreaHit* zones = sAreaHit::get();
    for (u32 i = 0; i < kUnitNum; ++i) {
      auto* enemy = static_cast<uEm10*>(enemies->create(&uEm10::DTI, sEnemy::kMoveLine, true, 0));
      const f32 x = scatter.next();
      const f32 z = scatter.next();
      if (enemy) {
        enemy->mPos = ZeVector3(x, 0, z);
        enemy->setState(cUnit::kStateActive);
        enemy->mLife = 100;  // living: counted each frame, not reported dead
        mEnemies.push_back(enemy);
      }
    }
    const ZeDTI* itemClass = ZeDTI::findById(uItem::kKindItem << 24 | 0x301u << 8 | 0x80u);
    for (u32 i = 0; i < kUnitNum && itemClass; ++i) {
      uItem* item = items->createByClass(itemClass, 0);
      if (!item) continue;
      const f32 x = scatter.next();
      const f32 z = scatter.next();
      item->mPos = ZeVector3(x, 0, z);
      item->setState(cUnit::kStateActive);
      items->entryWorkId(item, u16(kItemIdFirst + i), 0);
      mItems.push_back(item);
    }
    enemies->update();
    items->update();
    enemies->mbActive = 1;
    items->mbActive = 1;
    // The items' pick-up zones: spheres around them that test every player.
    for (u32 i = 0; i < kZoneNum; ++i) {
      sAreaHit::Desc desc;
      desc.mType = AreaHitShape::kSphere;
      desc.mFlags = cAreaHit::kFlagPlayer;
      const f32 x = scatter.next();
      const f32 z = scatter.next();
      desc.mPos = i < mItems.size() ? mItems[i]->mPos : ZeVector3(x, 0, z);
      desc.mShapeSize = kZoneRadius;
      cAreaHit* zone = zones->createFromDesc(desc, i < mItems.size() ? mItems[i] : nullptr);
      // An item lying on the stage holds its pick-up zone.
      if (zone && i < mItems.size()) mItems[i]->mDropItem.mpAreaHit = zone;
      mZones.push_back(zone);
    }
    sShell::get()->createShells();

    for (cAreaHit* zone : mZones)
      mZoneRecords.push_back(ZoneRecord{zone->getCenterPos(), kZoneRadius * kZoneRadius, 0});
  }
  ~World() {
    for (uEm10* em : mSame.mEnemies) delete em;
    for (uItem* item : mSame.mItems) delete item;
    for (cAreaHit* zone : mSame.mZones) delete zone;
    cAreaHit::setPlayerFunc(nullptr);
    for (uCoord*& p : gPlayers) p = nullptr;
  }

  // The thread count takes effect at the main system's timing step (the base
  // step alone: the game's own frame would run the areas too).
  void useThreads(u32 n) {
    if (mThreads == n) return;
    mMain.setJobThreadNum(n);
    mClock.advanceFrame();
    mMain.sMain::move();
    mThreads = n;
  }

  // The units' locked setter calls, one job per thread; each takes a
  // contiguous part of the units.
  struct SetterJob {
    World* mpWorld;
    u32 mFirst;
    u32 mLast;
  };
  SetterJob mJobs[sMain::kJobThreadMax];

  static void runSetters(void* object, std::uintptr_t arg) {
    const SetterJob& job = static_cast<World*>(object)->mJobs[arg];
    World& w = *job.mpWorld;
    sEnemy* enemies = sEnemy::get();
    sItem* items = sItem::get();
    const u32 enemyNum = u32(w.mEnemies.size());
    for (u32 i = job.mFirst; i < job.mLast; ++i) {
      if (i < enemyNum) {
        enemies->incCounter(s32(i % 3));
        enemies->decAttackerCount(s32(i % 3));
      } else {
        const s32 id = s32(kItemIdFirst + (i - enemyNum));
        items->setReserveBit(id, 0);
        items->clearReserveBit(id, 0);
      }
    }
  }

  // One frame of the managers: their moves, the zone tests on the job
  // threads, and the units' setter calls from the job threads.
  void frame() {
    sEnemy::get()->move();
    sItem::get()->move();
    sAreaHit::get()->move();
    sShell::get()->move();
    runSetterJobs();
  }

  // The units' setter calls alone: one job run on the job threads.
  void runSetterJobs() {
    const u32 total = u32(mEnemies.size() + mItems.size());
    const u32 each = total / mThreads;
    for (u32 t = 0; t < mThreads; ++t) {
      mJobs[t] = SetterJob{this, t * each, t + 1 < mThreads ? (t + 1) * each : total};
      mMain.addJob(this, &World::runSetters, std::uintptr_t(t));
    }
    mMain.executeJobs(sMain::kJobCallArg);
  }

  // ---- The hand-written side: the managers' per-frame steps written out over
  // plain records, on one thread. Written for this world: no player in the
  // player manager's slots, no shown view, no water plane, no pending entries,
  // no active notice (setup checks each and fails otherwise).
  struct HandEnemy {
    u32 mState = 0;
    u8 mbKind = 0, mbRemoveQueued = 0, mbDeadReported = 0, mbLodEnable = 1, mbInView = 0;
    s32 mLife = 0;
    u32 mViewMask = 0;
    u8 mViewLod[uEnemy::kViewNum] = {};
    s32 mRenderLod = -1;
    s32 mToken = 0, mTokenCountdown = 0, mTokenRequest = 0;
  };
  struct HandItem {
    u32 mState = 0;
    u8 mbKind = 0, mbRemoveQueued = 0;
    s32 mZone = -1;  // index of its pick-up zone record, -1: none
    u32 mSerial = 0, mItemId = 0;
  };
  struct HandIdEntry {
    u8 mbInUse = 0;
    s32 mUnit = -1;  // index into the item records
    u8 mReserve = 0;
  };
  struct HandCounter {
    s32 mCount = 0, mMax = 0;
  };
  // The managers' own state, which both hand-written sides keep the same way.
  struct HandManagers {
    HandCounter mCounter[sEnemy::kCounterNum];
    s32 mLivingNum = 0, mDeadNum = 0;
    u8 mFocusFlag[2] = {}, mbArmyWait = 0, mbScope = 0, mbNoUpdate = 0, mbPromptStop = 0;
    f32 mFocusTimer[2] = {}, mArmyTimer = 0, mLodTimer = 0, mLodPeriod = 0, mForceTimer = 0;
    s32 mAttackCount[sEnemy::kPlayerNum] = {-1, -1, -1, -1};
    u8 mbPlayerActive[sEnemy::kPlayerNum] = {};
    u8 mSoundCount[sEnemy::kSoundKindNum] = {};
    s32 mPromptFirst[sItem::kPromptKindNum][sItem::kSlotNum] = {};
    std::vector<HandIdEntry> mEnemyIds, mItemIds;
  };
  struct HandSide : HandManagers {
    std::vector<HandEnemy> mEnemies;
    std::vector<HandItem> mItems;
    std::vector<u32> mShellStates;
    f32 mDeltaSec = 0, mDeltaFrames = 1, mItemDeltaSec = 0;
    u8 mbRequestDeleteShell = 0;
  } mHand;

  static bool liveState(u32 state) { return state == cUnit::kStateInit || state == cUnit::kStateActive; }

  // Copies the game side's state into the records; false where the world is
  // one the hand-written steps do not cover.
  bool syncHand() {
    HandSide& h = mHand;
    sEnemy* enemies = sEnemy::get();
    sItem* items = sItem::get();
    if (enemies->getUnitCount() != s32(enemies->getWorkList().size()) ||
        items->getUnitCount() != s32(items->getWorkList().size()))
      return false;
    for (s32 slot = 0; slot < sItem::kSlotNum; ++slot)
      if (items->getPlayer(slot) || (sPlayer::get() && sPlayer::get()->isPlayerActive(slot)) ||
          items->getNotice(slot).mbActive)
        return false;
    const sNoxCamera* camera = sNoxCamera::get();
    if (camera && camera->countActiveViews() != 0) return false;
    if (items->mbRequestDeleteShell) return false;
    h.mEnemies.clear();
    for (const cUnitRef<uNoxModel>& ref : enemies->getWorkList()) {
      uEm10* em = ref.get() ? ref.get()->castTo<uEm10>() : nullptr;
      if (!em) return false;
      HandEnemy r;
      r.mState = em->getState();
      r.mbKind = 1;
      r.mbRemoveQueued = em->mbWorkRemoveQueued ? 1 : 0;
      r.mbDeadReported = em->mbDeadReported;
      r.mbLodEnable = em->mbLodEnable;
      r.mbInView = em->mbInView;
      r.mLife = em->mLife;
      r.mViewMask = em->mViewMask;
      std::copy(std::begin(em->mViewLod), std::end(em->mViewLod), r.mViewLod);
      r.mRenderLod = em->mRenderInfo.mLOD;
      r.mToken = em->mToken;
      r.mTokenCountdown = em->mTokenCountdown;
      r.mTokenRequest = em->mTokenRequest;
      h.mEnemies.push_back(r);
    }
    h.mItems.clear();
    h.mItemIds.assign(size_t(sItem::kWorkIdNum), HandIdEntry{});
    for (const cUnitRef<uNoxModel>& ref : items->getWorkList()) {
      uItem* item = ref.get() ? ref.get()->castTo<uItem>() : nullptr;
      if (!item || item->getParent()) return false;
      HandItem r;
      r.mState = item->getState();
      r.mbKind = 1;
      r.mbRemoveQueued = item->mbWorkRemoveQueued ? 1 : 0;
      r.mSerial = item->mItemSerial;
      r.mItemId = uItem::getItemId(item);
      if (item->mDropItem.mpAreaHit) {
        for (size_t z = 0; z < mZones.size(); ++z)
          if (mZones[z] == item->mDropItem.mpAreaHit) r.mZone = s32(z);
        if (r.mZone < 0) return false;
      }
      if (item->mWorkId) {
        HandIdEntry& entry = h.mItemIds[item->mWorkId];
        entry.mbInUse = 1;
        entry.mUnit = s32(h.mItems.size());
        entry.mReserve = items->getEntryInfo(item->mWorkId)->mReserve;
      }
      h.mItems.push_back(r);
    }
    h.mEnemyIds.assign(size_t(sEnemy::kWorkIdNum), HandIdEntry{});
    for (s32 i = 1; i < sEnemy::kWorkIdNum; ++i)
      if (const sWork::WorkIdEntry* entry = enemies->getEntryInfo(i); entry && entry->mpUnit.get()) return false;
    h.mShellStates.clear();
    for (const cUnitRef<uNoxModel>& ref : sShell::get()->getWorkList())
      h.mShellStates.push_back(ref.get() ? ref.get()->getState() : u32(cUnit::kStateDelete));
    for (s32 n = 0; n < sEnemy::kCounterNum; ++n) {
      h.mCounter[n].mCount = enemies->getCounter(n);
      h.mCounter[n].mMax = enemies->getCounterMax(n);
    }
    h.mLivingNum = enemies->getLivingNum();
    h.mDeadNum = enemies->getDeadNum();
    h.mFocusFlag[0] = enemies->getFocusPlayer().mFlag ? 1 : 0;
    h.mFocusFlag[1] = enemies->getFocusPlayer2().mFlag ? 1 : 0;
    h.mFocusTimer[0] = enemies->getFocusPlayer().mTimer;
    h.mFocusTimer[1] = enemies->getFocusPlayer2().mTimer;
    h.mbArmyWait = enemies->mArmyWaitFlag ? 1 : 0;
    h.mArmyTimer = enemies->mArmyWaitTimer;
    h.mLodTimer = enemies->mLodCtrl.mLODTimer;
    h.mLodPeriod = enemies->mLodCtrl.mLODPeriod;
    h.mbScope = enemies->mLodCtrl.mbScope;
    h.mbNoUpdate = (mMain.mStatusFlag & sEnemy::kStatusNoUpdate) ? 1 : 0;
    h.mbPromptStop = (mMain.getStopFlag(sNoxMain::kStopMix) & sItem::kStopPrompt) ? 1 : 0;
    h.mForceTimer = items->mForceTimer;
    for (s32 kind = 0; kind < sItem::kPromptKindNum; ++kind)
      for (s32 slot = 0; slot < sItem::kSlotNum; ++slot)
        h.mPromptFirst[kind][slot] = items->getPromptDesc(kind, slot).mFirst;
    const sFps* fps = sFps::get();
    h.mDeltaSec = fps ? fps->mDeltaSec : 0.0f;
    h.mItemDeltaSec = fps ? fps->mDeltaSec : 1.0f / 30.0f;
    h.mDeltaFrames = mMain.mDeltaTime;
    for (ZoneRecord& z : mZoneRecords) z.mResult = 0;
    for (size_t z = 0; z < mZones.size(); ++z) mZoneRecords[z].mResult = mZones[z]->mResult;
    return true;
  }

  // The work-list update step over one kind of record: drop the removed and
  // the ones no longer kept, in order (nothing is pending in this world).
  template <class Rec, class Keep>
  static void handUpdate(std::vector<Rec>& list, Keep keep) {
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].mbRemoveQueued || !keep(list[i])) continue;
      if (kept != i) list[kept] = list[i];
      ++kept;
    }
    list.resize(kept);
  }
  static void handReleaseDead(std::vector<HandIdEntry>& table, const std::vector<HandItem>* items) {
    for (HandIdEntry& e : table) {
      if (!e.mbInUse) continue;
      if (!items || e.mUnit < 0 || !liveState((*items)[size_t(e.mUnit)].mState)) e = HandIdEntry{};
    }
  }

  void handEnemyMove() {
    HandSide& h = mHand;
    h.mLivingNum = 0;
    handUpdate(h.mEnemies, [&](const HandEnemy& e) {
      if (!liveState(e.mState) || !e.mbKind) return false;
      if (e.mLife > 0) ++h.mLivingNum;
      return true;
    });
    handReleaseDead(h.mEnemyIds, nullptr);
    // Focus players: no players in this world, so a set preference is dropped.
    for (s32 f = 0; f < 2; ++f)
      if (h.mFocusFlag[f]) {
        h.mFocusFlag[f] = 0;
        h.mFocusTimer[f] = sEnemy::kFocusFrames;
      }
    // Army wait at level 0 (no active player).
    h.mArmyTimer += h.mDeltaSec;
    if (h.mArmyTimer > (h.mbArmyWait ? 3.0f : 15.0f)) {
      h.mbArmyWait = !h.mbArmyWait;
      h.mArmyTimer = 0.0f;
    }
    // Token exchange.
    for (HandEnemy& e : h.mEnemies) {
      if (e.mTokenCountdown > 0) {
        --e.mTokenCountdown;
      } else {
        e.mToken = 0;
        e.mTokenCountdown = 0;
      }
      if (e.mTokenRequest == 0) continue;
      bool held = false;
      for (const HandEnemy& o : h.mEnemies)
        if (&o != &e && o.mToken == e.mTokenRequest) {
          held = true;
          break;
        }
      if (!held) {
        e.mToken = e.mTokenRequest;
        e.mTokenCountdown = 3;
      }
      e.mTokenRequest = 0;
    }
    // LOD: a pass every period; no view is shown, so nobody is in view.
    if (!h.mbNoUpdate) {
      h.mbScope = 0;
      if (h.mLodTimer < h.mLodPeriod) {
        h.mLodTimer += h.mDeltaSec;
      } else {
        for (HandEnemy& e : h.mEnemies) {
          e.mbInView = 0;
          e.mViewMask = 0;
        }
        for (HandEnemy& e : h.mEnemies) {
          if (!e.mbLodEnable) {
            std::fill(std::begin(e.mViewLod), std::end(e.mViewLod), u8(uEnemy::kLodNone));
            continue;
          }
          if (!e.mbInView) e.mRenderLod = -1;
        }
        h.mLodTimer = 0.0f;
      }
    }
    // No water plane: no splash test. Dead report.
    for (HandEnemy& e : h.mEnemies) {
      if (e.mLife > 0 || e.mbDeadReported) continue;
      e.mbDeadReported = 1;
      ++h.mDeadNum;
    }
    // Attack slots: only the slots of active players count down, and no
    // player is active in this world.
    for (s32 slot = 0; slot < sEnemy::kPlayerNum; ++slot)
      if (h.mAttackCount[slot] < 0 || !h.mbPlayerActive[slot]) continue;
    std::fill(std::begin(h.mSoundCount), std::end(h.mSoundCount), u8(0));
  }

  void handItemMove() {
    HandSide& h = mHand;
    handUpdate(h.mItems, [](const HandItem& it) { return liveState(it.mState) && it.mbKind; });
    handReleaseDead(h.mItemIds, &h.mItems);
    if (!h.mbPromptStop) {
      // The nearest active zone per slot whose last result holds the slot;
      // the probes of empty slots stand at the origin.
      s32 index[sItem::kSlotNum];
      f32 dist2[sItem::kSlotNum];
      std::fill(std::begin(index), std::end(index), -1);
      std::fill(std::begin(dist2), std::end(dist2), 1e12f);
      for (size_t i = 0; i < h.mItems.size(); ++i) {
        const HandItem& it = h.mItems[i];
        if (it.mZone < 0 || !mZones[size_t(it.mZone)]->mbEnable) continue;
        const ZoneRecord& z = mZoneRecords[size_t(it.mZone)];
        const u32 mask = z.mResult & 0xf;
        for (s32 slot = 0; slot < sItem::kSlotNum; ++slot) {
          if (!(mask >> slot & 1)) continue;
          const ZeVector3 d = ZeVector3(0, 0, 0) - z.mCentre;
          const f32 d2 = d.x * d.x + d.y * d.y + d.z * d.z;
          if (d2 < dist2[slot]) {
            dist2[slot] = d2;
            index[slot] = s32(i);
          }
        }
      }
      for (s32 kind = 0; kind < sItem::kPromptKindNum; ++kind)
        for (s32 slot = 0; slot < sItem::kSlotNum; ++slot) {
          if (index[slot] < 0) {
            h.mPromptFirst[kind][slot] = 0;
            continue;
          }
          if (h.mItems[size_t(index[slot])].mItemId == sItem::kNoItem) break;
          // No player in the slot: the prompt stays as it was.
        }
    }
    // No active notice; the force timer runs down.
    if (h.mForceTimer > 0.0f) {
      h.mForceTimer -= h.mItemDeltaSec;
      if (h.mForceTimer < 0.0f) h.mForceTimer = 0.0f;
    }
  }

  // The units' setter calls: the enemies' clamped counters, the items'
  // reservation bits (both hand-written sides).
  static void handSetters(HandManagers& h, u32 enemyNum, u32 itemNum) {
    const u32 total = enemyNum + itemNum;
    for (u32 i = 0; i < total; ++i) {
      if (i < enemyNum) {
        HandCounter& c = h.mCounter[i % 3];
        c.mCount = std::min(std::max(c.mCount + 1, 0), std::max(c.mMax, 0));
        c.mCount = std::min(std::max(c.mCount - 1, 0), std::max(c.mMax, 0));
      } else {
        HandIdEntry& e = h.mItemIds[kItemIdFirst + (i - enemyNum)];
        if (!(e.mReserve & 1)) e.mReserve = u8(e.mReserve | 1);
        e.mReserve = u8(e.mReserve & ~1u);
      }
    }
  }

  void handFrame() {
    handEnemyMove();
    handItemMove();
    handZones();
    // The shell list's update step (the delete request is never set here).
    size_t live = 0;
    for (u32 state : mHand.mShellStates) live += liveState(state) ? 1 : 0;
    benchmark::DoNotOptimize(live);
    handSetters(mHand, u32(mEnemies.size()), u32(mItems.size()));
    benchmark::ClobberMemory();
  }

  // The managers' list sizes, counts, counters and timers against a side's.
  static bool managersAgree(const HandManagers& h, size_t enemyNum, size_t itemNum) {
    sEnemy* enemies = sEnemy::get();
    const sWork::UnitList& el = enemies->getWorkList();
    if (el.size() != enemyNum || sItem::get()->getWorkList().size() != itemNum) return false;
    if (enemies->getLivingNum() != h.mLivingNum || enemies->getDeadNum() != h.mDeadNum) return false;
    for (s32 n = 0; n < sEnemy::kCounterNum; ++n)
      if (enemies->getCounter(n) != h.mCounter[n].mCount) return false;
    if (enemies->mArmyWaitFlag != bool(h.mbArmyWait) || enemies->mArmyWaitTimer != h.mArmyTimer) return false;
    if (enemies->mLodCtrl.mLODTimer != h.mLodTimer) return false;
    return enemies->getFocusPlayer().mTimer == h.mFocusTimer[0] && enemies->getFocusPlayer2().mTimer == h.mFocusTimer[1];
  }

  // Both sides' outputs after the same frames.
  bool handAgrees() {
    const HandSide& h = mHand;
    sEnemy* enemies = sEnemy::get();
    sItem* items = sItem::get();
    const sWork::UnitList& el = enemies->getWorkList();
    if (!managersAgree(h, h.mEnemies.size(), h.mItems.size())) return false;
    for (size_t i = 0; i < el.size(); ++i) {
      const uEm10* em = el[i].get() ? el[i].get()->castTo<uEm10>() : nullptr;
      const HandEnemy& r = h.mEnemies[i];
      if (!em || em->mbDeadReported != r.mbDeadReported || em->mbInView != r.mbInView ||
          em->mViewMask != r.mViewMask || em->mRenderInfo.mLOD != r.mRenderLod || em->mToken != r.mToken ||
          em->mTokenCountdown != r.mTokenCountdown || !std::equal(std::begin(r.mViewLod), std::end(r.mViewLod), em->mViewLod))
        return false;
    }
    for (s32 i = 0; i < sEnemy::kSoundKindNum; ++i)
      if (enemies->getSoundCount(i) != h.mSoundCount[i]) return false;
    for (s32 kind = 0; kind < sItem::kPromptKindNum; ++kind)
      for (s32 slot = 0; slot < sItem::kSlotNum; ++slot)
        if (items->getPromptDesc(kind, slot).mFirst != h.mPromptFirst[kind][slot]) return false;
    if (items->mForceTimer != h.mForceTimer) return false;
    for (s32 id = 0; id < sItem::kWorkIdNum; ++id) {
      const sWork::WorkIdEntry* entry = items->getEntryInfo(id);
      const u8 reserve = entry ? entry->mReserve : 0;
      if (reserve != h.mItemIds[size_t(id)].mReserve) return false;
    }
    for (size_t i = 0; i < mZones.size(); ++i)
      if (mZones[i]->mResult != mZoneRecords[i].mResult) return false;
    return true;
  }

  void handZones() {
    for (ZoneRecord& z : mZoneRecords) {
      u32 result = 0;
      for (u32 n = 0; n < kPlayerNum; ++n) {
        ZeVector3 p = gPlayers[n]->mPos;
        p.y += 25.0f;  // the zones test a unit 25 above its position
        const ZeVector3 d = p - z.mCentre;
        if (d.dot(d) <= z.mRadius2) result |= 1u << n;
      }
      z.mResult = result ? result | cAreaHit::kResultPlayer : 0;
    }
  }

  // ---- The reference with the goal: the same per-frame steps written out as
  // plain loops over std::vectors of the same records: units of the same
  // classes made the same way (each 4.5 KB, where the game keeps its state)
  // and zones with the same sphere shapes, none held by a manager. Only the
  // manager's own bookkeeping is plain here (counters, id records), as a
  // hand-written loop would keep it. The compact side above copies the few
  // fields it reads into small records instead; the managers cannot, since
  // the units own their state, so that pair is shown without a goal.
  struct SameSide : HandManagers {
    std::vector<uEm10*> mEnemies;  // owned
    std::vector<uItem*> mItems;    // owned
    std::vector<cAreaHit*> mZones;  // owned, not listed in the area-hit system
    std::vector<cUnit*> mShells;    // the shell pool's units (read only); id entries' mUnit: index into mItems
    f32 mDeltaSec = 0, mItemDeltaSec = 0;
  } mSame;

  // Makes the same side's records once: a unit per game unit, a zone per
  // game zone, the same fields.
  void makeSame() {
    SameSide& h = mSame;
    for (size_t i = 0; i < mEnemies.size(); ++i) h.mEnemies.push_back(new uEm10);
    for (size_t i = 0; i < mItems.size(); ++i) h.mItems.push_back(new mgrbench::uBenchItem0301);
    for (cAreaHit* zone : mZones) {
      auto* copy = new cAreaHit;
      copy->init(zone->getShapeType(), nullptr);
      h.mZones.push_back(copy);
    }
  }

  // Copies the game side's state into the same side's records (the same
  // world checks as syncHand).
  bool syncSame() {
    if (!syncHand()) return false;
    SameSide& h = mSame;
    const HandSide& c = mHand;
    sEnemy* enemies = sEnemy::get();
    sItem* items = sItem::get();
    const sWork::UnitList& el = enemies->getWorkList();
    const sWork::UnitList& il = items->getWorkList();
    if (el.size() != h.mEnemies.size() || il.size() != h.mItems.size()) return false;
    for (size_t i = 0; i < el.size(); ++i) {
      const uEm10* em = static_cast<const uEm10*>(el[i].get());
      uEm10* r = h.mEnemies[i];
      r->setState(em->getState());
      r->mbWorkRemoveQueued = em->mbWorkRemoveQueued;
      r->mbDeadReported = em->mbDeadReported;
      r->mbLodEnable = em->mbLodEnable;
      r->mbInView = em->mbInView;
      r->mLife = em->mLife;
      r->mViewMask = em->mViewMask;
      std::copy(std::begin(em->mViewLod), std::end(em->mViewLod), r->mViewLod);
      r->mRenderInfo.mLOD = em->mRenderInfo.mLOD;
      r->mToken = em->mToken;
      r->mTokenCountdown = em->mTokenCountdown;
      r->mTokenRequest = em->mTokenRequest;
    }
    for (size_t z = 0; z < mZones.size(); ++z) {
      const cAreaHit* zone = mZones[z];
      cAreaHit* r = h.mZones[z];
      const auto* sphere = zone->getShape() ? zone->getShape()->castTo<AHShapeSphere>() : nullptr;
      if (!sphere || zone->mOffset != ZeVector3(0, 0, 0) || (zone->mFlags & ~cAreaHit::kFlagPlayer)) return false;
      r->mbEnable = zone->mbEnable;
      r->mFlags = zone->mFlags;
      r->mResult = zone->mResult;
      r->setShapeSize(sphere->mRadius, 0.0f);
      r->setPos(sphere->mCenterPos);
    }
    for (size_t i = 0; i < il.size(); ++i) {
      const uItem* item = static_cast<const uItem*>(il[i].get());
      uItem* r = h.mItems[i];
      r->setState(item->getState());
      r->mbWorkRemoveQueued = item->mbWorkRemoveQueued;
      r->mItemSerial = item->mItemSerial;
      r->mDropItem.mpAreaHit = c.mItems[i].mZone >= 0 ? h.mZones[size_t(c.mItems[i].mZone)] : nullptr;
    }
    h.mEnemyIds = c.mEnemyIds;
    h.mItemIds = c.mItemIds;
    h.mShells.clear();
    for (const cUnitRef<uNoxModel>& ref : sShell::get()->getWorkList()) h.mShells.push_back(ref.get());
    std::copy(std::begin(c.mCounter), std::end(c.mCounter), h.mCounter);
    h.mLivingNum = c.mLivingNum;
    h.mDeadNum = c.mDeadNum;
    std::copy(std::begin(c.mFocusFlag), std::end(c.mFocusFlag), h.mFocusFlag);
    std::copy(std::begin(c.mFocusTimer), std::end(c.mFocusTimer), h.mFocusTimer);
    h.mbArmyWait = c.mbArmyWait;
    h.mArmyTimer = c.mArmyTimer;
    h.mLodTimer = c.mLodTimer;
    h.mLodPeriod = c.mLodPeriod;
    h.mbScope = c.mbScope;
    h.mbNoUpdate = c.mbNoUpdate;
    h.mbPromptStop = c.mbPromptStop;
    h.mForceTimer = c.mForceTimer;
    std::copy(&c.mPromptFirst[0][0], &c.mPromptFirst[0][0] + sItem::kPromptKindNum * sItem::kSlotNum,
              &h.mPromptFirst[0][0]);
    h.mDeltaSec = c.mDeltaSec;
    h.mItemDeltaSec = c.mItemDeltaSec;
    return true;
  }

  void sameEnemyMove() {
    SameSide& h = mSame;
    h.mLivingNum = 0;
    // Update step: the removed and the ones no longer alive leave, in order.
    size_t kept = 0;
    for (size_t i = 0; i < h.mEnemies.size(); ++i) {
      uEm10* e = h.mEnemies[i];
      if (e->mbWorkRemoveQueued || !liveState(e->getState())) continue;
      if (e->mLife > 0) ++h.mLivingNum;
      h.mEnemies[kept++] = e;
    }
    h.mEnemies.resize(kept);
    handReleaseDead(h.mEnemyIds, nullptr);
    for (s32 f = 0; f < 2; ++f)
      if (h.mFocusFlag[f]) {
        h.mFocusFlag[f] = 0;
        h.mFocusTimer[f] = sEnemy::kFocusFrames;
      }
    h.mArmyTimer += h.mDeltaSec;
    if (h.mArmyTimer > (h.mbArmyWait ? 3.0f : 15.0f)) {
      h.mbArmyWait = !h.mbArmyWait;
      h.mArmyTimer = 0.0f;
    }
    for (uEm10* e : h.mEnemies) {
      if (e->mTokenCountdown > 0) {
        --e->mTokenCountdown;
      } else {
        e->mToken = 0;
        e->mTokenCountdown = 0;
      }
      if (e->mTokenRequest == 0) continue;
      bool held = false;
      for (const uEm10* o : h.mEnemies)
        if (o != e && o->mToken == e->mTokenRequest) {
          held = true;
          break;
        }
      if (!held) {
        e->mToken = e->mTokenRequest;
        e->mTokenCountdown = 3;
      }
      e->mTokenRequest = 0;
    }
    if (!h.mbNoUpdate) {
      h.mbScope = 0;
      if (h.mLodTimer < h.mLodPeriod) {
        h.mLodTimer += h.mDeltaSec;
      } else {
        for (uEm10* e : h.mEnemies) {
          e->mbInView = 0;
          e->mViewMask = 0;
        }
        for (uEm10* e : h.mEnemies) {
          if (!e->mbLodEnable) {
            std::fill(std::begin(e->mViewLod), std::end(e->mViewLod), u8(uEnemy::kLodNone));
            continue;
          }
          if (!e->mbInView) e->mRenderInfo.mLOD = -1;
        }
        h.mLodTimer = 0.0f;
      }
    }
    for (uEm10* e : h.mEnemies) {
      if (e->mLife > 0 || e->mbDeadReported) continue;
      e->mbDeadReported = 1;
      ++h.mDeadNum;
    }
    for (s32 slot = 0; slot < sEnemy::kPlayerNum; ++slot)
      if (h.mAttackCount[slot] < 0 || !h.mbPlayerActive[slot]) continue;
    std::fill(std::begin(h.mSoundCount), std::end(h.mSoundCount), u8(0));
  }

  void sameItemMove() {
    SameSide& h = mSame;
    size_t kept = 0;
    for (size_t i = 0; i < h.mItems.size(); ++i) {
      uItem* it = h.mItems[i];
      if (it->mbWorkRemoveQueued || !liveState(it->getState())) continue;
      h.mItems[kept++] = it;
    }
    h.mItems.resize(kept);
    for (HandIdEntry& e : h.mItemIds) {
      if (!e.mbInUse) continue;
      if (e.mUnit < 0 || size_t(e.mUnit) >= h.mItems.size() || !liveState(h.mItems[size_t(e.mUnit)]->getState()))
        e = HandIdEntry{};
    }
    if (!h.mbPromptStop) {
      s32 index[sItem::kSlotNum];
      f32 dist2[sItem::kSlotNum];
      std::fill(std::begin(index), std::end(index), -1);
      std::fill(std::begin(dist2), std::end(dist2), 1e12f);
      for (size_t i = 0; i < h.mItems.size(); ++i) {
        const cAreaHit* zone = h.mItems[i]->mDropItem.mpAreaHit;
        if (!zone || !zone->mbEnable) continue;
        const u32 mask = zone->mResult & 0xf;
        if (!mask) continue;
        const ZeVector3 centre = static_cast<const AHShapeSphere*>(zone->getShape())->mCenterPos;
        for (s32 slot = 0; slot < sItem::kSlotNum; ++slot) {
          if (!(mask >> slot & 1)) continue;
          const ZeVector3 d = ZeVector3(0, 0, 0) - centre;
          const f32 d2 = d.x * d.x + d.y * d.y + d.z * d.z;
          if (d2 < dist2[slot]) {
            dist2[slot] = d2;
            index[slot] = s32(i);
          }
        }
      }
      for (s32 kind = 0; kind < sItem::kPromptKindNum; ++kind)
        for (s32 slot = 0; slot < sItem::kSlotNum; ++slot) {
          if (index[slot] < 0) {
            h.mPromptFirst[kind][slot] = 0;
            continue;
          }
          if (uItem::getItemId(h.mItems[size_t(index[slot])]) == sItem::kNoItem) break;
        }
    }
    if (h.mForceTimer > 0.0f) {
      h.mForceTimer -= h.mItemDeltaSec;
      if (h.mForceTimer < 0.0f) h.mForceTimer = 0.0f;
    }
  }

  void sameZones() {
    ZeVector3 points[kPlayerNum];
    for (u32 n = 0; n < kPlayerNum; ++n) {
      points[n] = gPlayers[n]->mPos;
      points[n].y += 25.0f;  // the zones test a unit 25 above its position
    }
    for (cAreaHit* zone : mSame.mZones) {
      if (!zone->mbEnable) continue;
      const auto* sphere = static_cast<const AHShapeSphere*>(zone->getShape());
      const f32 radius2 = sphere->mRadius * sphere->mRadius;
      u32 result = 0;
      for (u32 n = 0; n < kPlayerNum; ++n) {
        const ZeVector3 d = points[n] - sphere->mCenterPos;
        if (d.dot(d) <= radius2) result |= 1u << n;
      }
      zone->mResult = result ? result | cAreaHit::kResultPlayer : 0;
    }
  }

  void sameFrame() {
    sameEnemyMove();
    sameItemMove();
    sameZones();
    size_t live = 0;
    for (const cUnit* shell : mSame.mShells) live += shell && liveState(shell->getState()) ? 1 : 0;
    benchmark::DoNotOptimize(live);
    handSetters(mSame, u32(mSame.mEnemies.size()), u32(mSame.mItems.size()));
    benchmark::ClobberMemory();
  }

  // Both sides' outputs after the same frames, unit by unit.
  bool sameAgrees() {
    const SameSide& h = mSame;
    sEnemy* enemies = sEnemy::get();
    sItem* items = sItem::get();
    const sWork::UnitList& el = enemies->getWorkList();
    if (!managersAgree(h, h.mEnemies.size(), h.mItems.size())) return false;
    for (size_t i = 0; i < el.size(); ++i) {
      const uEm10* em = static_cast<const uEm10*>(el[i].get());
      const uEm10* r = h.mEnemies[i];
      if (!em || em->mbDeadReported != r->mbDeadReported || em->mbInView != r->mbInView ||
          em->mViewMask != r->mViewMask || em->mRenderInfo.mLOD != r->mRenderInfo.mLOD || em->mToken != r->mToken ||
          em->mTokenCountdown != r->mTokenCountdown ||
          !std::equal(std::begin(r->mViewLod), std::end(r->mViewLod), em->mViewLod))
        return false;
    }
    for (s32 i = 0; i < sEnemy::kSoundKindNum; ++i)
      if (enemies->getSoundCount(i) != h.mSoundCount[i]) return false;
    for (s32 kind = 0; kind < sItem::kPromptKindNum; ++kind)
      for (s32 slot = 0; slot < sItem::kSlotNum; ++slot)
        if (items->getPromptDesc(kind, slot).mFirst != h.mPromptFirst[kind][slot]) return false;
    if (items->mForceTimer != h.mForceTimer) return false;
    for (s32 id = 0; id < sItem::kWorkIdNum; ++id) {
      const sWork::WorkIdEntry* entry = items->getEntryInfo(id);
      if ((entry ? entry->mReserve : 0) != h.mItemIds[size_t(id)].mReserve) return false;
    }
    for (size_t i = 0; i < mZones.size(); ++i)
      if (mZones[i]->mResult != h.mZones[i]->mResult) return false;
    return true;
  }
};

std::unique_ptr<World> gWorld;
World& world() {
  if (!gWorld) gWorld = std::make_unique<World>();
  return *gWorld;
}

void BM_ManagerFrame(benchmark::State& state) {
  World& w = world();
  w.useThreads(u32(state.range(0)));
  w.frame();  // the first frame sizes what it keeps
  const u64 before = benchHeapAllocations();
  for (auto _ : state) w.frame();
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}
// At one job thread every job runs on the calling thread, so its CPU time is
// the whole frame's cost, and it is not inflated by other processes the way
// the wall clock is on a shared machine; more threads need the wall clock.
BENCHMARK(BM_ManagerFrame)->Arg(1);
BENCHMARK(BM_ManagerFrame)->Arg(2)->Arg(4)->Arg(8)->UseRealTime();

// The reference with the goal: the same records (units and zones).
void BM_HandWrittenFrame(benchmark::State& state) {
  World& w = world();
  w.syncSame();
  for (auto _ : state) w.sameFrame();
}
BENCHMARK(BM_HandWrittenFrame);

// Shown beside it: the steps over compact copies of the fields they read.
void BM_HandWrittenCompactFrame(benchmark::State& state) {
  World& w = world();
  w.syncHand();
  for (auto _ : state) w.handFrame();
}
BENCHMARK(BM_HandWrittenCompactFrame);

// The zone tests alone: the area-hit system's move at n job threads.
void BM_ZoneTests(benchmark::State& state) {
  World& w = world();
  w.useThreads(u32(state.range(0)));
  sAreaHit* zones = sAreaHit::get();
  for (auto _ : state) zones->move();
}
BENCHMARK(BM_ZoneTests)->Arg(1)->Arg(4)->UseRealTime()->MeasureProcessCPUTime();

// The fixed cost of one job run of n empty shares (shown, no goal): what the
// zone tests on n threads pay before any zone is tested.
void BM_EmptyJobRun(benchmark::State& state) {
  World& w = world();
  const u32 n = u32(state.range(0));
  w.useThreads(n);
  for (auto _ : state) {
    for (u32 i = 0; i < n; ++i) w.mMain.addJob(&w, [](void*, std::uintptr_t) {}, i);
    w.mMain.executeJobs(sMain::kJobCallArg);
  }
}
BENCHMARK(BM_EmptyJobRun)->Arg(4)->UseRealTime();

// The units' locked setter calls alone, one job run at n job threads (shown,
// no goal): the lock hand-overs between the job threads.
void BM_SetterRun(benchmark::State& state) {
  World& w = world();
  w.useThreads(u32(state.range(0)));
  for (auto _ : state) w.runSetterJobs();
}
BENCHMARK(BM_SetterRun)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->MeasureProcessCPUTime();

// The same zones' updates in one loop on one thread: the work of one share
// holding every zone (the players read once, then each zone tested), without
// the job threads.
void BM_ZoneLoopOneThread(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    cAreaHit::PlayerPoints players;
    cAreaHit::readPlayerPoints(&players);
    for (cAreaHit* zone : w.mZones) zone->updateWith(players);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ZoneLoopOneThread)->UseRealTime()->MeasureProcessCPUTime();

// The same loop spread over an OpenMP team of n threads (the thread-pool
// reference): the players read once, the zones shared out in equal runs.
void zoneLoopOpenMp(const std::vector<cAreaHit*>& zones, int threads) {
  cAreaHit::PlayerPoints players;
  cAreaHit::readPlayerPoints(&players);
  const int n = int(zones.size());
#pragma omp parallel for num_threads(threads)
  for (int i = 0; i < n; ++i) zones[size_t(i)]->updateWith(players);
}

void BM_ZoneLoopOpenMp(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    zoneLoopOpenMp(w.mZones, int(state.range(0)));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ZoneLoopOpenMp)->Arg(4)->UseRealTime()->MeasureProcessCPUTime();

// The same pair at the area-hit system's full reserve, 2,048 zones (shown, no
// goal): 1,548 more zones join for these runs and leave after them.
struct ExtraZones {
  ExtraZones() {
    Scatter scatter;
    sAreaHit* zones = sAreaHit::get();
    while (zones->getNum() < sAreaHit::kReserveNum) {
      sAreaHit::Desc desc;
      desc.mType = AreaHitShape::kSphere;
      desc.mFlags = cAreaHit::kFlagPlayer;
      const f32 x = scatter.next();
      const f32 z = scatter.next();
      desc.mPos = ZeVector3(x, 0, z);
      desc.mShapeSize = kZoneRadius;
      cAreaHit* zone = zones->createFromDesc(desc, nullptr);
      if (!zone) break;
      mZones.push_back(zone);
    }
  }
  ~ExtraZones() {
    for (cAreaHit* zone : mZones) sAreaHit::get()->remove(zone);
  }
  std::vector<cAreaHit*> mZones;
};

void BM_ZoneTestsFull(benchmark::State& state) {
  World& w = world();
  w.useThreads(u32(state.range(0)));
  ExtraZones extra;
  sAreaHit* zones = sAreaHit::get();
  for (auto _ : state) zones->move();
}
BENCHMARK(BM_ZoneTestsFull)->Arg(4)->UseRealTime()->MeasureProcessCPUTime();

void BM_ZoneLoopFull(benchmark::State& state) {
  world();
  ExtraZones extra;
  const std::vector<cAreaHit*>& list = sAreaHit::get()->getList();
  for (auto _ : state) {
    cAreaHit::PlayerPoints players;
    cAreaHit::readPlayerPoints(&players);
    for (cAreaHit* zone : list) zone->updateWith(players);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ZoneLoopFull)->UseRealTime()->MeasureProcessCPUTime();

void BM_ZoneLoopFullOpenMp(benchmark::State& state) {
  world();
  ExtraZones extra;
  for (auto _ : state) {
    zoneLoopOpenMp(sAreaHit::get()->getList(), int(state.range(0)));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ZoneLoopFullOpenMp)->Arg(4)->UseRealTime()->MeasureProcessCPUTime();

// The frame's parts on one thread, shown beside it (no goal): where the time goes.
void BM_EnemyMove(benchmark::State& state) {
  world().useThreads(1);
  for (auto _ : state) sEnemy::get()->move();
}
BENCHMARK(BM_EnemyMove)->UseRealTime();

void BM_ItemMove(benchmark::State& state) {
  world().useThreads(1);
  for (auto _ : state) sItem::get()->move();
}
BENCHMARK(BM_ItemMove)->UseRealTime();

void BM_ShellMove(benchmark::State& state) {
  world().useThreads(1);
  for (auto _ : state) sShell::get()->move();
}
BENCHMARK(BM_ShellMove)->UseRealTime();

// A weapon taking a shell (the pool's search; the shell is not marked, as no weapon holds it).
void BM_TakeShell(benchmark::State& state) {
  world();
  sShell* shells = sShell::get();
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    uWpShellCommon* shell = shells->takeShell();
    benchmark::DoNotOptimize(shell);
  }
  state.counters["allocs_per_take"] =
      benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TakeShell);

// Both sides must give the same output before any time is compared: the
// records take the game side's state, both run 40 frames (past two LOD
// passes and the dead report), then counters, timers, LOD levels, tokens,
// prompts, reservations and zone results are compared. 0: agree; 1: the world
// is not one the hand-written steps cover; 2: they differ.
int sidesAgree() {
  World& w = world();
  w.useThreads(4);
  w.frame();
  w.makeSame();
  if (!w.syncSame()) return 1;
  for (int i = 0; i < 40; ++i) {
    w.mClock.advanceFrame();
    w.frame();
    w.handFrame();
    w.sameFrame();
  }
  return w.handAgrees() && w.sameAgrees() ? 0 : 2;
}

// The zone tests of the job threads and of the OpenMP team leave every zone
// the same result.
bool zoneLoopsAgree() {
  World& w = world();
  w.useThreads(4);
  sAreaHit::get()->move();
  std::vector<u32> ours;
  for (cAreaHit* zone : w.mZones) {
    ours.push_back(zone->mResult);
    zone->mResult = 0;
  }
  zoneLoopOpenMp(w.mZones, 4);
  for (size_t i = 0; i < w.mZones.size(); ++i)
    if (w.mZones[i]->mResult != ours[i]) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!zoneLoopsAgree()) {
    std::fprintf(stderr, "the zone results of the job threads and the OpenMP loop differ\n");
    gWorld.reset();
    return 1;
  }
  if (const int agree = sidesAgree(); agree != 0) {
    std::fprintf(stderr, agree == 1 ? "the hand-written frame does not cover this world\n"
                                    : "the outputs of the two sides differ\n");
    gWorld.reset();
    return 1;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_ManagerFrame/1", "BM_HandWrittenFrame", 0.8, "manager frame, 1 job thread"},
       {"BM_ManagerFrame/2/real_time", "BM_HandWrittenFrame", 0, "manager frame, 2 job threads"},
       {"BM_ManagerFrame/4/real_time", "BM_HandWrittenFrame", 0, "manager frame, 4 job threads"},
       {"BM_ManagerFrame/8/real_time", "BM_HandWrittenFrame", 0, "manager frame, 8 job threads"},
       {"BM_ManagerFrame/1", "BM_HandWrittenCompactFrame", 0,
        "manager frame, 1 job thread, vs compact copies"},
       {"BM_ZoneTests/4/process_time/real_time", "BM_ZoneLoopOpenMp/4/process_time/real_time", 0,
        "zone tests, 4 job threads vs an OpenMP team of 4"},
       {"BM_ZoneTestsFull/4/process_time/real_time", "BM_ZoneLoopFullOpenMp/4/process_time/real_time", 0,
        "2,048 zones, 4 job threads vs an OpenMP team of 4"}},
      {{"BM_ManagerFrame/1", "allocs_per_frame", 0, "heap allocations per frame, 1 thread"},
       {"BM_ManagerFrame/2/real_time", "allocs_per_frame", 0, "heap allocations per frame, 2 threads"},
       {"BM_ManagerFrame/4/real_time", "allocs_per_frame", 0, "heap allocations per frame, 4 threads"},
       {"BM_ManagerFrame/8/real_time", "allocs_per_frame", 0, "heap allocations per frame, 8 threads"},
       {"BM_TakeShell", "allocs_per_take", 0, "heap allocations per takeShell"}},
      // Scaling: the zone tests at least twice as fast on 4 job threads as one
      // loop on one thread, where 4 cores serve them (0.5x per core).
      {{"BM_ZoneTests/4/process_time/real_time", "BM_ZoneLoopOneThread/process_time/real_time", 4, 0.5, 0,
        "zone tests, 4 job threads vs one loop"},
       {"BM_ZoneTestsFull/4/process_time/real_time", "BM_ZoneLoopFull/process_time/real_time", 4, 0, 0,
        "2,048 zones, 4 job threads vs one loop"},
       {"BM_SetterRun/4/process_time/real_time", "BM_SetterRun/1/process_time/real_time", 4, 0, 0,
        "locked setters, 4 job threads vs 1"},
       {"BM_SetterRun/8/process_time/real_time", "BM_SetterRun/1/process_time/real_time", 8, 0, 0,
        "locked setters, 8 job threads vs 1"}});
  gWorld.reset();
  return result;
}
