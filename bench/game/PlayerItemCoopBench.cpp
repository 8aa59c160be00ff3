// The players' item and co-op frame: four players made by the player system
// in slots 0-3 (control kinds local pad, computer partner, network, local
// pad; partners 0-1 and 2-3), each with a stage item of its own in reach, a
// recovery item and a launcher with its stock, run through the unit
// manager's passes. A fixed script asks for the first of each item pair (get,
// get and use, put, dump, use on self, use on the partner, hand to the
// partner, load) and lets it start its second at its sync frame, then runs
// the co-op moves: one pair treats (its event half on the partner) while the
// other offers its launcher, stops, and is loaded by its partner; the next
// round swaps the pairs' roles. A stage item that was taken is placed anew
// by the script, outside the counted passes. The warm-up runs the script
// twice and must start every action; over the next two rounds heap
// allocations per frame of the game's passes must be none (the physics step
// that closes each frame runs outside the count: Bullet's pair cache
// allocates when bodies meet or part). The outcome of each move (taken,
// used, handed, dumped, loaded, revived, round spent) is printed beside.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchPlainPlayer.h"
#include "bench/game/BenchPlayerPasses.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/action/cPlActionCoop.h"
#include "game/pawn/player/action/cPlActionItem.h"
#include "game/pawn/player/uPlayer.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace {

constexpr s32 kPlayerNum = 4;
constexpr s32 kControlKind[kPlayerNum] = {uPlayer::kControlPad, uPlayer::kControlComputer,
                                          uPlayer::kControlNetwork, uPlayer::kControlPad};
constexpr s32 kActionMax = 130;
constexpr u32 kStageItemId = 0x301;
constexpr u32 kRecoverySlot = 3, kLauncherSlot = 5, kRoundSlot = 7, kStockSlot = 9;

// What a step asks of a player: an action number, or one of these.
constexpr s32 kTreat = -1;     // the treat of the partner (its event half on the partner)
constexpr s32 kLoadCall = -2;  // the co-op load on the partner's launcher (120 on it, 121 here)
constexpr s32 kNothing = -3;   // the other half runs
// The second of an item pair, which the first starts itself at its sync frame.
constexpr s32 then(s32 no) { return -1000 - no; }
constexpr s32 waitedFor(s32 role) { return role <= -1000 ? -1000 - role : -1; }

// A step: per role (0: the pair's first, 1: its second; pair 0-1 and pair
// 2-3 take roles A and B, swapped each round), what to ask and for how many
// frames (the motion of each step ends in its last frame).
struct Step {
  s32 mA[2];
  s32 mB[2];
  s32 mFrames;
};
constexpr Step kScript[] = {
    {{87, 87}, {87, 87}, 34},  {{then(88), then(88)}, {then(88), then(88)}, 40},  {{0, 0}, {0, 0}, 4},
    {{89, 89}, {89, 89}, 34},  {{then(90), then(90)}, {then(90), then(90)}, 40},  {{0, 0}, {0, 0}, 4},
    {{91, 91}, {91, 91}, 50},  {{then(92), then(92)}, {then(92), then(92)}, 40},  {{0, 0}, {0, 0}, 4},
    {{93, 93}, {93, 93}, 20},  {{then(94), then(94)}, {then(94), then(94)}, 40},  {{0, 0}, {0, 0}, 4},
    {{95, 95}, {95, 95}, 30},  {{then(96), then(96)}, {then(96), then(96)}, 80},  {{0, 0}, {0, 0}, 4},
    {{97, 0}, {97, 0}, 30},    {{then(98), kNothing}, {then(98), kNothing}, 80},    {{0, 0}, {0, 0}, 4},
    {{99, 0}, {99, 0}, 30},    {{then(100), kNothing}, {then(100), kNothing}, 60},  {{0, 0}, {0, 0}, 4},
    {{101, 101}, {101, 101}, 40}, {{then(102), then(102)}, {then(102), then(102)}, 60}, {{0, 0}, {0, 0}, 4},
    {{kTreat, kNothing}, {119, 0}, 40},
    {{kNothing, kNothing}, {122, 0}, 30},
    {{kNothing, kNothing}, {kNothing, kLoadCall}, 90},
    {{0, 0}, {0, 0}, 10},
};
constexpr s32 kStepNum = s32(sizeof(kScript) / sizeof(kScript[0]));
constexpr s32 kCoopStep = 24;  // the first co-op step
constexpr s32 kRound = [] {
  s32 n = 0;
  for (const Step& s : kScript) n += s.mFrames;
  return n;
}();
// Timed: two whole rounds, both pairs in both co-op roles.
constexpr s64 kFrames = 2 * kRound;

struct Player {
  uPlayer* mUnit = nullptr;
  cUnitRef<uItem> mStage;  // the stage item in the player's reach
  cItem* mRecovery = nullptr;
  cItem* mLauncher = nullptr;
  cItem* mStock = nullptr;
  cItem* mRound = nullptr;
};

struct World {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  Player mPlayers[kPlayerNum];
  s32 mStep = 0, mSince = 0, mRoundNo = 0;
  u64 mRan[kActionMax] = {};  // frames each action number ran
  u64 mTreatRec = 0;          // frames the treat's event half ran
  // What the steps did, read from the inventories and lives as each ends.
  struct Outcome {
    u64 mUsedOnSelf = 0, mUsedOnPartner = 0, mHanded = 0, mPut = 0, mDumped = 0, mLoaded = 0, mRevived = 0,
        mCoopLoaded = 0, mRoundSpent = 0, mTaken = 0;
  } mDid;
  u64 mGameAllocations = 0;
  uPlayer* mTreated = nullptr;  // the partner of this round's treat
  u64 mStageItemsMade = 0;
  bool mCoop = false;  // the script is in its co-op part
  bool mbReady = false;

  World() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    sFps::get()->mDeltaFrame = 1.0f;
    sPlayer* players = sPlayer::get();
    for (s32 n = 0; n < kPlayerNum; ++n) {
      Player& pl = mPlayers[n];
      pl.mUnit = players->createPlayer(&uBenchPlainPlayer::DTI, n);
      if (!pl.mUnit) {
        std::fprintf(stderr, "player %d was not made\n", n);
        return;
      }
      pl.mUnit->mControlKind = kControlKind[n];
      // The pairs stand apart, each pair's two close together.
      pl.mUnit->mPos = {1000.0f * f32(n >> 1) + 120.0f * f32(n & 1), 0, 0};
    }
    // The first moves run every player's set-up; a few more settle the frame.
    for (int i = 0; i < 4; ++i) runPlayerFramePasses();
    for (s32 n = 0; n < kPlayerNum; ++n) {
      Player& pl = mPlayers[n];
      uPlayer& p = *pl.mUnit;
      if (!placeStageItem(pl)) {
        std::fprintf(stderr, "the stage item of player %d was not made\n", n);
        return;
      }
      // Each entry live before the next is taken (a free entry is taken again).
      fill(pl.mRecovery = entry(p), plitem::kIdRecovery, kRecoverySlot, 50);
      fill(pl.mLauncher = entry(p), plcoop::kIdLauncher, kLauncherSlot, 0);
      fill(pl.mStock = entry(p), p.mItemManager.getAmmoIdOf(pl.mLauncher), kStockSlot, 9000);
      fill(pl.mRound = entry(p), plcoop::kIdAmmo, kRoundSlot, 50);
    }
    mbReady = true;
  }
  ~World() {
    sPlayer* players = sPlayer::get();
    for (s32 n = 0; n < kPlayerNum; ++n) players->removePlayerAt(n);
  }

  // A new stage item for one the player took: the stage's work, done in the
  // script outside the counted passes (and counted apart).
  bool placeStageItem(Player& pl) {
    if (pl.mStage.get()) return true;
    uItem* item = sItem::get()->createById(uItem::kKindItem, kStageItemId, 0, 1);
    if (!item) return false;
    item->setState(cUnit::kStateActive);
    sItem::get()->update();
    pl.mStage = item;
    ++mStageItemsMade;
    return true;
  }

  static cItem* entry(uPlayer& p) { return p.mItemManager.takeEntry(cItemManager::kTakeFirstFree); }
  static void fill(cItem* e, u32 id, u32 slot, s32 num) {
    e->Id = id;
    e->SlotNo = slot;
    e->Num = num;
    e->Max = 9999;
    e->EquipType = 0;
    e->Alive = true;
  }

  // What a step needs in hand and in reach: refilled each time, as the
  // actions spend, drop and hand items on.
  void stock(Player& pl, s32 no) {
    uPlayer& p = *pl.mUnit;
    if (waitedFor(no) >= 0 || (no == kNothing && !mCoop)) return;
    // The pair's link: a request takes the partner number from the linked
    // partner, which the moves leave behind them.
    p.mpPartner[1] = mPlayers[p.mPlayerNo ^ 1].mUnit;
    p.mPartnerNo = u8(p.mPlayerNo ^ 1);
    fill(pl.mRecovery, plitem::kIdRecovery, kRecoverySlot, 50);
    fill(pl.mLauncher, plcoop::kIdLauncher, kLauncherSlot, 0);
    fill(pl.mStock, p.mItemManager.getAmmoIdOf(pl.mLauncher), kStockSlot, 9000);
    fill(pl.mRound, plcoop::kIdAmmo, kRoundSlot, 50);
    const bool launcher = no == 101 || no == 119 || no == kNothing;
    p.mItemManager.setEquip(s32(no == kLoadCall ? kRoundSlot : launcher ? kLauncherSlot : kRecoverySlot));
    // The stage item: the ammunition for the load, else a plain item, before
    // the player's feet (a new one where the last was taken). A pick-up is
    // answered as the player system answers it offline; a use or hand-over
    // is granted.
    if (!placeStageItem(pl)) return;
    pl.mStage->mDropItem.mItemSetInfo.ItemId = u16(no == 101 ? plcoop::kIdAmmo : kStageItemId);
    pl.mStage->mDropItem.mItemSetInfo.ItemNum = 1;
    pl.mStage->mPos = p.mPos + ZeVector3(0, 0, 30);
    p.mTargetItemSerial = pl.mStage->mItemSerial;
    if (no < 87 || no > 90) p.mItemGetResult = 1;
    // The treated partner down to its last point of life.
    if (no == kTreat) {
      uPlayer& partner = *mPlayers[p.mPlayerNo ^ 1].mUnit;
      partner.mLifeMax = 1000;
      partner.mLife = 1;
      mTreated = &partner;
    }
  }

  void ask(s32 n, s32 no) {
    Player& pl = mPlayers[n];
    uPlayer& p = *pl.mUnit;
    if (no == kTreat) {
      uPlayer::runCoopTreat(n);
    } else if (no == kLoadCall) {
      uPlayer::runCoopItemLoad(n, mPlayers[n ^ 1].mUnit);
    } else if (no >= 0) {
      p.requestAction(no, uPawn::kNetFlagLocal);
    }
  }

  s32 roleOf(s32 n, const Step& step) const {
    const bool pairA = ((n >> 1) ^ (mRoundNo & 1)) == 0;
    return pairA ? step.mA[n & 1] : step.mB[n & 1];
  }

  // One frame of the script, before the passes run.
  void script() {
    const Step& step = kScript[mStep];
    if (mSince == 0) {
      sPlayer::get()->mbCoopReady = false;
      mCoop = mStep >= kCoopStep;
      // A new round: the last round's treated partner back to full life.
      if (mStep == 0 && mTreated) mTreated->mLife = mTreated->mLifeMax;
      for (s32 n = 0; n < kPlayerNum; ++n) stock(mPlayers[n], roleOf(n, step));
      for (s32 n = 0; n < kPlayerNum; ++n) ask(n, roleOf(n, step));
    }
    // The pairs let go once both halves hold.
    if (mSince == 4) sPlayer::get()->mbCoopReady = true;
    // The motion clock of layer 0, as a playing motion would leave it (this
    // player kind loads no motions).
    // A first's motion does not end: its second takes over from its sync frame.
    const bool chained = waitedFor(kScript[(mStep + 1) % kStepNum].mA[0]) >= 0;
    for (Player& pl : mPlayers) {
      uModel::Motion& layer = pl.mUnit->mMotion[0];
      layer.mFrame = f32(mSince);
      layer.mFrameMax = f32(step.mFrames);
      constexpr u16 kEnd = uModel::Motion::kStateReachedEnd | uModel::Motion::kStatePassEnd;
      const bool last = !chained && mSince + 1 >= step.mFrames;
      layer.mState = last ? u16(layer.mState | kEnd) : u16(layer.mState & ~kEnd);
    }
    if (++mSince >= step.mFrames) {
      mSince = 0;
      if (++mStep >= kStepNum) {
        mStep = 0;
        ++mRoundNo;
      }
    }
  }

  // The outcome of the step that ends with this frame, by each player's part.
  void tally(const Step& step) {
    // The treat's partner is revived by the end of the round's co-op part.
    if (&step == &kScript[kStepNum - 1] && mTreated && mTreated->mLife >= 2) ++mDid.mRevived;
    for (s32 n = 0; n < kPlayerNum; ++n) {
      const Player& pl = mPlayers[n];
      const Player& partner = mPlayers[n ^ 1];
      const s32 role = roleOf(n, step);
      const s32 no = waitedFor(role) >= 0 ? waitedFor(role) : role;
      const bool recoveryLeft = pl.mRecovery->Alive && pl.mRecovery->Id == plitem::kIdRecovery;
      if ((no == 88 || no == 90 || no == 102) && !pl.mStage.get()) ++mDid.mTaken;
      if (no == 96 && recoveryLeft && pl.mRecovery->Num < 50) ++mDid.mUsedOnSelf;
      if (no == 98 && recoveryLeft && pl.mRecovery->Num < 50) ++mDid.mUsedOnPartner;
      if (no == 100 && partner.mUnit->mItemManager.sumNum(plitem::kIdRecovery) > 50) ++mDid.mHanded;
      // (An entry without an item unit is not laid down: the put then drops nothing.)
      if (no == 92 && (!recoveryLeft || pl.mRecovery->Num < 50)) ++mDid.mPut;
      if (no == 94 && !recoveryLeft) ++mDid.mDumped;
      if (no == 102 && pl.mLauncher->Num > 0) ++mDid.mLoaded;
      if (no == kLoadCall && partner.mLauncher->Num > 0) ++mDid.mCoopLoaded;
      if (no == kLoadCall && pl.mRound->Num < 50) ++mDid.mRoundSpent;
    }
  }

  void frame() {
    const Step& step = kScript[mStep];
    const bool ends = mSince + 1 >= step.mFrames;
    script();
    const u64 before = benchHeapAllocations();
    runPlayerUnitPasses();
    mGameAllocations += benchHeapAllocations() - before;
    sNoxHavok::get()->move();
    for (Player& pl : mPlayers) {
      const s32 no = pl.mUnit->mActionNo;
      if (no >= 0 && no < kActionMax) ++mRan[no];
      if (pl.mUnit->isEventActionOf(&cPlAction_pl_act_coop_treat_rec::DTI)) ++mTreatRec;
    }
    if (ends) tally(step);
  }

  // Every item and co-op action started in what ran so far; prints which.
  bool reachedAll(const char* when) const {
    static constexpr s32 kWanted[] = {87, 88, 89,  90,  91,  92,  93,  94,  95,  96, 97,
                                      98, 99, 100, 101, 102, 112, 119, 120, 121, 122};
    bool all = mTreatRec > 0;
    std::fprintf(stderr, "%s, frames per action:", when);
    for (s32 no : kWanted) {
      std::fprintf(stderr, " %d:%llu", no, (unsigned long long)mRan[no]);
      all = all && mRan[no] > 0;
    }
    std::fprintf(stderr, " treat event half:%llu\n", (unsigned long long)mTreatRec);
    const Outcome& d = mDid;
    std::fprintf(stderr,
                 "  ends with: taken %llu (stage items made %llu), used on self %llu, used on partner %llu, handed %llu, put %llu, dumped %llu, "
                 "loaded %llu, revived %llu, co-op loaded %llu, loader's round spent %llu\n",
                 (unsigned long long)d.mTaken, (unsigned long long)mStageItemsMade, (unsigned long long)d.mUsedOnSelf, (unsigned long long)d.mUsedOnPartner,
                 (unsigned long long)d.mHanded, (unsigned long long)d.mPut, (unsigned long long)d.mDumped, (unsigned long long)d.mLoaded,
                 (unsigned long long)d.mRevived, (unsigned long long)d.mCoopLoaded,
                 (unsigned long long)d.mRoundSpent);
    for (s32 no : kWanted)
      if (mRan[no] == 0) std::fprintf(stderr, "action %d never ran\n", no);
    if (mTreatRec == 0) std::fprintf(stderr, "the treat's event half never ran\n");
    return all;
  }
};

std::unique_ptr<World> gWorld;

// Counted: the whole frame, and the game's passes without the physics step.
void BM_PlayerItemCoopFrame(benchmark::State& state) {
  World& w = *gWorld;
  w.mGameAllocations = 0;
  runFramesCountingAllocations(
      state, [&w] { w.frame(); }, "allocs_per_frame");
  state.counters["game_allocs_per_frame"] = double(w.mGameAllocations) / double(state.iterations());
}
BENCHMARK(BM_PlayerItemCoopFrame)->Iterations(kFrames)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  gWorld = std::make_unique<World>();
  if (!gWorld->mbReady) return 1;
  // The warm-up: two rounds, so each pair takes both co-op roles.
  for (s64 f = 0; f < 2 * kRound; ++f) gWorld->frame();
  if (!gWorld->reachedAll("warm-up")) {
    std::fprintf(stderr, "the warm-up did not start every item and co-op action\n");
    return 1;
  }
  for (u64& n : gWorld->mRan) n = 0;
  gWorld->mTreatRec = 0;
  gWorld->mDid = {};
  gWorld->mStageItemsMade = 0;
  const int result = runBenchmarksWithRatios(
      {}, {{"BM_PlayerItemCoopFrame/iterations:" + std::to_string(kFrames) + "/real_time", "game_allocs_per_frame", 0,
            "heap allocations per frame of the game's passes, 4 players in item and co-op moves"}});
  const bool timedReached = gWorld->reachedAll("timed frames");
  gWorld.reset();
  if (!timedReached) {
    std::fprintf(stderr, "the timed frames did not start every item and co-op action\n");
    return 1;
  }
  return result;
}
