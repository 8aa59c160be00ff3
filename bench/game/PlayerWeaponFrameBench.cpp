// The players' armed frame: four players made by the player system in slots
// 0-3 (control kinds local pad, computer partner, network, local pad), each
// carrying four real guns and their stock, run through the unit manager's
// passes. A seeded script per player walks it on the stick, opens and closes
// the weapon-slot ring and picks a gun with a pad direction, changes to it,
// readies and fires in modes 1-4 (a mode per cycle), reloads and stands. A
// first pass through the whole script grows every pool and list and must
// reach every path; over the next 600 frames heap allocations per frame must
// be none.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchPlayerPasses.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/cPad.h"
#include "game/pawn/player/uPlayer.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

// The benchmark's player kind: the player unit alone, under a variant no
// character class uses, firing in the mode the script sets (the weapon rows
// hold modes 0 and 1 only, so the script writes the mode into the held
// gun's row as it fires).
namespace playerweaponbench {
class uBenchGunner : public uPlayer {
  ZE_DTI_DECLARE(uBenchGunner)
public:
  s32 mMode = 1;
};
}  // namespace playerweaponbench
ZE_DTI_DEFINE(playerweaponbench::uBenchGunner, uPlayer, 0, 0x010000fd)

namespace {

using playerweaponbench::uBenchGunner;

constexpr s32 kPlayerNum = 4;
constexpr s32 kControlKind[kPlayerNum] = {uPlayer::kControlPad, uPlayer::kControlComputer,
                                          uPlayer::kControlNetwork, uPlayer::kControlPad};
constexpr s64 kFrames = 600;
constexpr s32 kCycle = 150;  // frames of one pass through the script
constexpr s32 kGunNum = 4;
// The ring's cells the guns sit in, and the pad direction that picks each.
constexpr u32 kGunSlot[kGunNum] = {1, 7, 3, 5};
constexpr u32 kDirectKey[kGunNum] = {0x10, 0x40, 0x80, 0x20};
constexpr s32 kActWait = 0, kActWalk = 2, kActReady = 28, kActFire = 30, kActReload = 31, kActChange = 32;

// Guns that use a round a shot and have a level row (fire mode aside).
u32 gunAfter(u32 from) {
  for (u32 id = from + 1; id < 0x150; ++id) {
    const auto* row = sParameter::findWeaponInfo(id);
    const auto* item = sParameter::findItemInfo(id);
    if (row && item && item->mItemReadyX == 1 && sParameter::findWeaponLevel(id) && id != 0x105 &&
        id != 0x10D)
      return id;
  }
  return 0;
}

// What the script reached, counted from the inventories each frame.
struct Reached {
  u64 mShots[5] = {};  // rounds used per fire mode
  u64 mReloads = 0, mChanges = 0, mRingOpens = 0, mWalkFrames = 0;
};

struct Player {
  uBenchGunner* mUnit = nullptr;
  cPad mPad;
  u32 mSeed = 1;
  s32 mSince = 0;  // frames since the script's last request: the motion clock
  cItem* mGun[kGunNum] = {};
  s32 mRounds[kGunNum] = {};
  u32 mEquipped = 0;
  u8 mRingRno = 0;
  ZeVector3 mPos{0, 0, 0};

  u32 next() {
    mSeed = mSeed * 1664525u + 1013904223u;
    return mSeed >> 8;
  }
};

struct World {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  Player mPlayers[kPlayerNum];
  s32 mFrameNo = 0;
  Reached mReached;
  bool mbReady = false;
  // The rows whose fire mode the script writes, kept as they were.
  sParameter::WEAPON_INFO_STRUCT mSavedRows[sParameter::kWeaponRows];

  World() {
    std::copy(std::begin(sParameter::sWeaponTable), std::end(sParameter::sWeaponTable), mSavedRows);
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 200;
    u32 guns[kGunNum] = {};
    for (s32 g = 0; g < kGunNum; ++g)
      if (!(guns[g] = gunAfter(g ? guns[g - 1] : 0x100))) {
        std::fprintf(stderr, "fewer than %d guns in the weapon rows\n", kGunNum);
        return;
      }
    sPlayer* players = sPlayer::get();
    for (s32 n = 0; n < kPlayerNum; ++n) {
      Player& pl = mPlayers[n];
      pl.mSeed = 0x9e3779b9u * u32(n + 1);
      pl.mUnit = static_cast<uBenchGunner*>(players->createPlayer(&uBenchGunner::DTI, n));
      if (!pl.mUnit) {
        std::fprintf(stderr, "player %d was not made\n", n);
        return;
      }
      pl.mUnit->mControlKind = kControlKind[n];
      for (s32 g = 0; g < kGunNum; ++g) {
        // A full magazine; the set-up below equips the first gun.
        pl.mGun[g] = put(*pl.mUnit, guns[g], kGunSlot[g], 0);
        pl.mGun[g]->Num = cItemManager::getCapacity(pl.mGun[g]);
      }
    }
    // The first moves run every player's set-up; a few more settle the frame.
    for (int i = 0; i < 4; ++i) passes();
    for (Player& pl : mPlayers) {
      for (s32 g = 0; g < kGunNum; ++g) {
        // The stock of the gun's rounds, deep enough for every reload.
        const u32 ammo = pl.mUnit->mItemManager.getAmmoIdOf(pl.mGun[g]);
        if (ammo) put(*pl.mUnit, ammo, 9 + u32(g), 9000, 9999, false);
      }
      pl.mUnit->equipSlot(s32(kGunSlot[0]), 1);
      pl.mEquipped = pl.mUnit->mItemManager.getSlotNo(cItemManager::kSelectEquip1);
      for (s32 g = 0; g < kGunNum; ++g) pl.mRounds[g] = pl.mGun[g]->Num;
    }
    mbReady = true;
  }
  ~World() {
    std::copy(std::begin(mSavedRows), std::end(mSavedRows), sParameter::sWeaponTable);
    sPlayer* players = sPlayer::get();
    for (s32 n = 0; n < kPlayerNum; ++n) players->removePlayerAt(n);
  }

  static cItem* put(uPlayer& p, u32 id, u32 slot, s32 num, s32 max = 15, bool unit = true) {
    cItem* e = p.mItemManager.takeEntry(cItemManager::kTakeFirstFree);
    e->Id = id;
    e->SlotNo = slot;
    e->Num = num;
    e->Max = max;
    e->EquipType = 0;
    e->Alive = true;
    if (unit)
      if (uItem* item = sItem::get()->createById(uItem::kKindItem, id, 0, 1)) {
        item->setState(cUnit::kStateActive);
        sItem::get()->update();
        e->mpUnit = item;
      }
    return e;
  }

  void request(Player& pl, s32 no) {
    pl.mUnit->requestAction(no, uPawn::kNetFlagLocal);
    pl.mSince = 0;
  }

  // One frame of one player's script, before the passes run.
  void script(Player& pl, s32 n) {
    uBenchGunner& p = *pl.mUnit;
    const s32 t = (mFrameNo + n * 7) % kCycle;
    const s32 cycle = (mFrameNo + n * 7) / kCycle;
    pl.mPad.Trg = 0;
    if (t == 0) request(pl, kActWalk);
    if (t < 30) {
      const u32 angle = pl.next() % 360;
      const u32 side = pl.next() % 201;
      p.mCtlWalkAngleY = f32(s32(angle) - 180);
      p.mCtlWalkSideRate = f32(s32(side) - 100) * 0.01f;
    } else {
      p.mCtlWalkAngleY = 0.0f;
      p.mCtlWalkSideRate = 0.0f;
    }
    if (t == 30) request(pl, kActWait);
    // Open the ring, close it, then pick a gun by its pad direction once the
    // ring is past its start delay.
    if (t == 31 || t == 35) pl.mPad.Trg = cOpeWepSlot::kBitOpen;
    if (t == 48) {
      const u32 pick = pl.next() % kGunNum;
      pl.mPad.Trg = kDirectKey[pick];
    }
    if (t == 49) request(pl, kActChange);
    if (t == 64) request(pl, kActReady);
    if (t == 66) {
      p.mMode = 1 + (cycle + n) % 4;
      if (const cItem* held = p.mItemManager.getSlot(cItemManager::kSelectEquip1); held && held->isWeapon())
        sParameter::sWeaponTable[held->Id - 0x100].mBurstMode = u32(p.mMode);
      request(pl, kActFire);
    }
    if (t == 86) request(pl, kActReload);  // the motion's end at the latest refills
    if (t == 146) request(pl, kActWait);
    pl.mPad.On = pl.mPad.Trg;
    p.mpOpeWepSlot->update(&p, &pl.mPad);
    // The motion clock of layer 0, as a playing motion would leave it (this
    // player kind loads no motions).
    uModel::Motion& layer = p.mMotion[0];
    layer.mFrame = f32(pl.mSince % 60);
    layer.mFrameMax = 60.0f;
    constexpr u16 kEnd = uModel::Motion::kStateReachedEnd | uModel::Motion::kStatePassEnd;
    layer.mState = pl.mSince % 60 == 59 ? u16(layer.mState | kEnd) : u16(layer.mState & ~kEnd);
    ++pl.mSince;
  }

  // What the frame did, read from the inventory and the ring.
  void tally(Player& pl) {
    uBenchGunner& p = *pl.mUnit;
    for (s32 g = 0; g < kGunNum; ++g) {
      const s32 now = pl.mGun[g]->Num;
      if (now < pl.mRounds[g]) mReached.mShots[p.mMode] += u64(pl.mRounds[g] - now);
      if (now > pl.mRounds[g]) ++mReached.mReloads;
      pl.mRounds[g] = now;
    }
    const u32 equipped = p.mItemManager.getSlotNo(cItemManager::kSelectEquip1);
    if (equipped != pl.mEquipped) ++mReached.mChanges;
    pl.mEquipped = equipped;
    const u8 rno = u8(p.mpOpeWepSlot->mRno);
    if (rno == cOpeWepSlot::kOwnGrid && pl.mRingRno != cOpeWepSlot::kOwnGrid) ++mReached.mRingOpens;
    pl.mRingRno = rno;
    // A walking frame: the walk runs and the player moved.
    const ZeVector3 d = p.mPos - pl.mPos;
    if (p.mActionNo == kActWalk && d.x * d.x + d.y * d.y + d.z * d.z > 0.0f) ++mReached.mWalkFrames;
    pl.mPos = p.mPos;
  }

  void passes() { runPlayerFramePasses(); }

  void frame() {
    for (s32 n = 0; n < kPlayerNum; ++n) script(mPlayers[n], n);
    passes();
    for (Player& pl : mPlayers) tally(pl);
    ++mFrameNo;
  }

  // Every path reached at least once in what ran so far.
  bool reachedAll() const {
    const Reached& r = mReached;
    std::fprintf(stderr,
                 "walk frames %llu, ring opens %llu, changes %llu, shots by mode 1-4: %llu %llu %llu %llu, "
                 "reloads %llu\n",
                 (unsigned long long)r.mWalkFrames, (unsigned long long)r.mRingOpens,
                 (unsigned long long)r.mChanges, (unsigned long long)r.mShots[1],
                 (unsigned long long)r.mShots[2], (unsigned long long)r.mShots[3],
                 (unsigned long long)r.mShots[4], (unsigned long long)r.mReloads);
    bool all = r.mWalkFrames > 0 && r.mRingOpens > 0 && r.mChanges > 0 && r.mReloads > 0;
    for (s32 m = 1; m <= 4; ++m) all = all && r.mShots[m] > 0;
    return all;
  }
};

std::unique_ptr<World> gWorld;

void BM_PlayerWeaponFrame(benchmark::State& state) {
  World& w = *gWorld;
  runFramesCountingAllocations(
      state, [&w] { w.frame(); }, "allocs_per_frame");
  state.counters["time_per_player"] = benchmark::Counter(
      double(kPlayerNum), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlayerWeaponFrame)->Iterations(kFrames)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  gWorld = std::make_unique<World>();
  if (!gWorld->mbReady) return 1;
  // The warm-up: one whole run of the script, which must reach every path.
  for (s64 f = 0; f < kFrames; ++f) gWorld->frame();
  if (!gWorld->reachedAll()) {
    std::fprintf(stderr, "the warm-up did not reach every path of the script\n");
    return 1;
  }
  gWorld->mReached = Reached{};
  const int result = runBenchmarksWithRatios(
      {},
      {{"BM_PlayerWeaponFrame/iterations:600/real_time", "allocs_per_frame", 0,
        "heap allocations per frame, 4 players walking, ringing, firing modes 1-4, reloading, changing"}});
  const bool timedReached = gWorld->reachedAll();
  gWorld.reset();
  if (!timedReached) {
    std::fprintf(stderr, "the timed frames did not reach every path of the script\n");
    return 1;
  }
  return result;
}
