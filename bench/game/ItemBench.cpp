// The item manager's random drop roll beside a hand-written loop that walks
// the same drop table over plain copies of the same players and lying items
// (std::vector records) and draws the same five rolls. Both sides give the
// same item, count and drop mode for every generator state (checked before
// timing); the manager's roll must not allocate, and neither must a round
// of the inventory's own operations (adding, equipping, stacks, ammunition,
// combining, supply, the save image's entries).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchItemClass.h"
#include "core/math/ZeRandom.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/param/sParameter.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"

// The lying items are the game's own item classes; the weapon 0x106 is the
// game's bomb class, so this one is variant 0x80.
GW_BENCH_ITEM_CLASS(bWp06, 0x07010680)

namespace {

// One timed iteration rolls once for each of these states, so heap_allocs is a figure per 256
// rolls. The label in main writes that number out by hand and has to follow a change here.
constexpr u32 kStateNum = 256;
constexpr u32 kLyingNum = 64;

// mId is stored already mapped through sItem::mapItemId and mNum has its default resolved, so the
// reference compares and sums without looking anything up.
struct RefItem {
  u32 mId;
  ZeVector3 mPos;
  s32 mNum;
};
struct RefPlayer {
  s32 mTeam;
  s32 mLife, mLifeMax;
  ZeVector3 mPos;
  std::vector<cItem> mItems;
};
// The defaults are the reference's answer for a roll that drops nothing. oursRoll starts from the
// same values, so a miss compares equal if rollDrop leaves them alone or writes the same ones.
struct RefResult {
  u32 mId = 0;
  s32 mCount = -1;
  u32 mMode = 0;
};

struct BenchWorld {
  BenchWorld() {
    sInfoMan::env().mpGameSys = &gameSys;
    items.mbActive = 1;
    // Set before the player function is installed: the lambda captures nothing and finds the
    // players through this pointer.
    gWorld = this;
    cAreaHit::setPlayerFunc(
        [](s32 slot) -> cUnit* { return slot >= 0 && slot < 2 ? gWorld->players[slot] : nullptr; });
    // A row is item id, count and the value for mLevel[3]. The two kits hold different ids, so
    // what is carried has to be gathered over both players.
    const u32 kit0[][3] = {{0x102, 10, 1}, {0x103, 6, 0}, {0x201, 30, 0}, {0x301, 1, 0}, {0x106, 1, 0}};
    const u32 kit1[][3] = {{0x104, 5, 0}, {0x202, 1, 0}, {0x110, 8, 14}};
    for (s32 slot = 0; slot < 2; ++slot) {
      uPlayer* player = new uPlayer;
      (void)units.addUnit(0, player);
      player->setState(cUnit::kStateActive);
      player->mPlayerNo = u8(slot);
      // 80 of 100 is a life ratio of 0.8, above the 0.25 at which refRoll gives a herb, so this
      // setup exercises the supply, weighted and money rules rather than the herb one.
      player->mLife = 80;
      player->mLifeMax = 100;
      player->mPos = ZeVector3{f32(slot) * 100.0f, 0, 0};
      players[slot] = player;
      s32 n = 0;
      auto give = [&](const u32(&e)[3]) {
        cItem& item = player->mItemManager.mItem[n++];
        item.Id = e[0];
        item.Num = s32(e[1]);
        item.mLevel[3] = u8(e[2]);
        item.Alive = true;
      };
      if (slot == 0)
        for (const auto& e : kit0) give(e);
      else
        for (const auto& e : kit1) give(e);
    }
    // Eight ids over a grid eight wide put one id in each column: 0x201 lies at x = 0 and 0x402 at
    // x = 2000, with z running from 0 to 2100. The distance limit therefore cuts off part of a
    // column or all of it.
    const u32 lyingIds[] = {0x201, 0x202, 0x203, 0x204, 0x305, 0x402, 0x209, 0x106};
    for (u32 i = 0; i < kLyingNum; ++i) {
      const u32 id = lyingIds[i % std::size(lyingIds)];
      const ZeVector3 pos{f32(i % 8) * 400.0f, 0, f32(i / 8) * 300.0f};
      uItem* item = items.createAt(pos, 0, id, s32(1 + i % 2));
      item->setState(cUnit::kStateActive);
      // Items 0, 3, 6 and so on have IsErase cleared and are left out of the reference copies;
      // items 0, 7, 14 and so on get a disabled zone. The roll thus meets items it must not count
      // as well as ones it must.
      item->IsErase = i % 3 != 0;
      zones[i].mbEnable = i % 7 != 0;
      item->mDropItem.mpAreaHit = &zones[i];
    }
    // The copies below are taken once, after this update. A later change to a player, an inventory
    // or a lying item would not reach them, and the two sides would then decide from different
    // data.
    items.update();
    // The plain copies the reference walks.
    for (uPlayer* player : players) {
      RefPlayer ref{player->mTeamNo, player->mLife, player->mLifeMax, player->mPos, {}};
      for (const cItem& e : player->mItemManager.mItem) ref.mItems.push_back(e);
      refPlayers.push_back(ref);
    }
    for (const cUnitRef<uNoxModel>& r : items.getWorkList()) {
      const uItem* item = r.get()->castTo<uItem>();
      if (!item->IsErase || !item->isPickUpActive()) continue;
      s32 num = item->mDropItem.mItemSetInfo.ItemNum;
      // A count of -1 stands for the item's default, which is looked up here so that refRoll can
      // add mNum directly.
      if (num == -1) num = sParameter::findItemInfo(uItem::getItemId(item))->mNum;
      refItems.push_back(RefItem{sItem::mapItemId(uItem::getItemId(item)), item->mPos, num});
    }
    // The fixed seed gives the same states on every run, so a mismatch can be reproduced. Setting
    // the low bit keeps every word nonzero.
    std::mt19937 gen(2024);
    for (auto& state : states)
      for (u32& w : state) w = gen() | 1u;
  }
  static inline BenchWorld* gWorld = nullptr;
  cGameSys gameSys;
  sUnit units;
  sItem items;
  uPlayer* players[2] = {};
  // The lying items hold raw pointers to these elements, so the array is sized once and must not
  // be reallocated while they exist.
  std::unique_ptr<cAreaHit[]> zones{new cAreaHit[kLyingNum]};
  std::vector<RefPlayer> refPlayers;
  std::vector<RefItem> refItems;
  u32 states[kStateNum][4];
};

BenchWorld& world() {
  static BenchWorld* w = new BenchWorld;  // lives to the end of the program
  return *w;
}

RefResult oursRoll(const u32 (&state)[4]) {
  BenchWorld& w = world();
  ZeRandom::setState(state);
  // Cleared before every roll because refRoll is written for a force timer of 0; a value left by
  // an earlier roll would make the result depend on more than the generator state.
  w.items.mForceTimer = 0.0f;
  RefResult r;
  w.items.rollDrop(&r.mId, &r.mCount, false, nullptr);
  r.mMode = w.items.DropMode;
  return r;
}

// The caller passes an id that is already mapped. Entries are mapped before the comparison, so
// different raw ids that map to the same item add up.
s32 refCarried(const RefPlayer& p, u32 mapped) {
  s32 sum = 0;
  for (const cItem& e : p.mItems)
    if (e.Alive && sItem::mapItemId(e.Id) == mapped) sum += e.Num;
  return sum;
}

// Money ignores the table: a randMoney of 0.9 gives 200, or 400 at difficulty 3. For other items
// the first row with the same mapped id decides, and a row marked kDropNumDefault falls through to
// the item's own count, or 0 if it has no info.
s32 refQuantity(const sItem::ITEM_DROP_INFO* table, u32 active, u32 variant, u32 id, f32 randMoney) {
  if (id == 0x402) {
    const s32 base = randMoney < 0.8f ? 100 : randMoney < 0.95f ? 200 : 300;
    return sItem::getDifficulty() == 3 ? base * 2 : base;
  }
  for (u32 i = 0; i < active; ++i)
    if (sItem::mapItemId(table[i].mItemId) == sItem::mapItemId(id)) {
      if (table[i].mVariant[variant].mNum != sItem::kDropNumDefault) return table[i].mVariant[variant].mNum;
      break;
    }
  const sParameter::ITEM_INFO_STRUCT* info = sParameter::findItemInfo(id);
  return info ? info->mNum : 0;
}

// The same decision, written out over the plain copies (offline, no roll
// flag, no requester, force timer 0).
RefResult refRoll(const u32 (&state)[4]) {
  BenchWorld& w = world();
  ZeRandom::setState(state);
  const sItem::ITEM_DROP_INFO* table = sItem::getDropTable();
  const u32 active = w.items.getActiveDropCount();
  const u32 variant = w.items.getVariantIndex();
  bool enable[sItem::kDropRowNum] = {};
  for (u32 i = 0; i < active; ++i) {
    // Row 8 and rows that name no weapon are open to everyone. The others need a live entry of a
    // listed weapon without an infinite level; that test uses raw ids, unlike the counts below.
    if (i == 8 || table[i].mWeapon[0] == 0) {
      enable[i] = true;
      continue;
    }
    for (u32 k = 0; !enable[i] && k < sItem::kDropWeaponMax && table[i].mWeapon[k]; ++k)
      for (const RefPlayer& p : w.refPlayers)
        for (const cItem& e : p.mItems)
          if (e.Alive && e.Id == table[i].mWeapon[k] && !cItem::hasInfiniteLevel(&e)) enable[i] = true;
  }
  f32 sum = 0;
  // Disabled rows are included in the sum. Their share of the weight is not spread over the other
  // rows but turns into money when the weighted pick lands on them.
  for (u32 i = 0; i < active; ++i) sum += table[i].mVariant[variant].mRate;
  // The order of the five draws is part of the decision. Swapping two of them, or dropping the
  // unused fourth, would hand the later rolls different numbers from the manager's.
  const f32 randDrop = ZeRandom::nextFloat();
  const f32 randItem = sum * ZeRandom::nextFloat();
  const f32 randForce = ZeRandom::nextFloat();
  ZeRandom::nextFloat();  // the blank roll: not used without the roll flag
  const f32 randMoney = ZeRandom::nextFloat();

  // Lying items are measured from the first player alone, while carried counts are summed over
  // both.
  const ZeVector3 first = w.refPlayers[0].mPos;
  const f32 maxDist2 = w.items.DROP_ITEM_DIST * w.items.DROP_ITEM_DIST;
  // Starting at 1 means a row must be short of its maximum to be chosen, and an id of 0 means that
  // none was.
  f32 ratioMin = 1.0f;
  u32 ratioId = 0;
  s32 herbDrop = 0;
  for (u32 i = 0; i < active; ++i) {
    if (!enable[i]) continue;
    const u32 mapped = sItem::mapItemId(table[i].mItemId);
    s32 have = 0;
    for (const RefPlayer& p : w.refPlayers) have += refCarried(p, mapped);
    s32 lying = 0;
    for (const RefItem& item : w.refItems) {
      if (item.mId != mapped) continue;
      const ZeVector3 d = item.mPos - first;
      if (d.x * d.x + d.y * d.y + d.z * d.z <= maxDist2) lying += item.mNum;
    }
    if (i == 4) herbDrop = lying;
    const u16 max = table[i].mVariant[variant].mMax;
    // A maximum of 0 takes the row out, and so does more lying nearby than the maximum. With a
    // maximum of 100, 20 lying and 30 carried, the ratio is 0.5. The strict comparison below keeps
    // the earlier row on a tie.
    if (max > 0 && max >= lying) {
      const f32 ratio = f32(lying + have) / f32(max);
      if (ratio < ratioMin) {
        ratioMin = ratio;
        ratioId = table[i].mItemId;
      }
    }
  }
  RefResult r;
  // Difficulty 3 skips both the herb and the supply rule and goes straight to the weighted roll.
  if (sItem::getDifficulty() != 3) {
    s32 recovery = 0;
    f32 lowest = 1.0f;
    for (const RefPlayer& p : w.refPlayers) {
      for (const cItem& e : p.mItems)
        if (e.Alive && (e.Id == 0x301 || e.Id == 0x304 || e.Id == 0x305 || e.Id == 0x307 || e.Id == 0x309))
          recovery += e.Num;
      const f32 ratio = p.mLifeMax > 0 ? f32(p.mLife) / f32(p.mLifeMax) : 1.0f;
      if (ratio < lowest) lowest = ratio;
    }
    if (w.items.DROP_NUM_HERB >= recovery && w.items.DROP_NUM_HERB >= herbDrop && lowest <= 0.25f)
      return RefResult{0x301, refQuantity(table, active, variant, 0x301, randMoney), sItem::kDropHerb};
    if (ratioMin < 1.0f && w.items.DROP_RAND_FORCE > randForce && ratioId != 0)
      return RefResult{ratioId, refQuantity(table, active, variant, ratioId, randMoney), sItem::kDropSupply};
  }
  if (w.items.DROP_RAND_ITEM >= randDrop) {
    // Walks the running sum until it reaches randItem: with rates 10, 20 and 30 and a randItem of
    // 25, the sums 10 and 30 select the second row. If that row is disabled the item becomes
    // 0x402, but the mode stays kDropWeighted.
    f32 run = 0;
    u32 id = 0x402;
    for (u32 i = 0; i < active; ++i) {
      run += table[i].mVariant[variant].mRate;
      if (run >= randItem) {
        id = enable[i] ? table[i].mItemId : 0x402;
        break;
      }
    }
    return RefResult{id, refQuantity(table, active, variant, id, randMoney), sItem::kDropWeighted};
  }
  // The two chances are stacked on one draw: with 0.3 for items and 0.2 for money, a randDrop
  // above 0.3 and up to 0.5 gives money, and anything higher gives nothing.
  if (randDrop <= w.items.DROP_RAND_MONEY + w.items.DROP_RAND_ITEM)
    return RefResult{0x402, refQuantity(table, active, variant, 0x402, randMoney), sItem::kDropMoney};
  return r;
}

// The roll is a template argument, so both sides run through the same loop and the compiler sees
// the callee directly.
template <RefResult (*Roll)(const u32 (&)[4])>
void runRolls(benchmark::State& state) {
  BenchWorld& w = world();
  u64 fold = 0;
  // One pass before the allocation count is read keeps first-use allocations out of the result.
  for (const auto& s : w.states) fold += Roll(s).mId;  // warm
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    for (const auto& s : w.states) {
      const RefResult r = Roll(s);
      fold += r.mId + u32(r.mCount) + r.mMode;
    }
  }
  benchmark::DoNotOptimize(fold);
  state.counters["heap_allocs"] =
      benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * int64_t(kStateNum));
}

void BM_ItemDropRoll(benchmark::State& state) { runRolls<oursRoll>(state); }
void BM_HandDropRoll(benchmark::State& state) { runRolls<refRoll>(state); }
BENCHMARK(BM_ItemDropRoll)->Repetitions(5);
BENCHMARK(BM_HandDropRoll)->Repetitions(5);

// One round of inventory operations on entries without units; the answers
// are folded so that none is left out.
// `empty` reads an entry back (into a slot nobody holds there).
u64 inventoryRound(cItemManager& inv, cItemManager& empty, cPlayerInfo::Item (&image)[cPlayerInfo::kItemNum]) {
  static constexpr u8 kNoLevels[cItem::kLevelNum] = {};
  static constexpr u8 kLevels[cItem::kLevelNum] = {2, 1, 1, 1, 0, 0, 0, 0, 0};
  constexpr s32 kAnySlot = cItemManager::kSlotAny;
  u64 fold = 0;
  // Every round starts from cleared entries, so repeated rounds do the same work instead of
  // filling the inventory up.
  inv.resetEntries();
  const cItem* gun = inv.addItem(0x102, -2, 99, -1, -1, kAnySlot, kLevels, nullptr, -1, nullptr);
  inv.addItem(0x201, 20, -1, -1, -1, kAnySlot, kNoLevels, nullptr, -1, nullptr);
  inv.addItem(0x201, 48, -1, -1, -1, kAnySlot, kNoLevels, nullptr, -1, nullptr);
  // Two entries of the same id are added so that the lookups by index 0 and 1 below have a pair to
  // move together.
  inv.addItem(0x305, -1, -1, -1, -1, kAnySlot, kNoLevels, nullptr, -1, nullptr);
  inv.addItem(0x305, -1, -1, -1, -1, kAnySlot, kNoLevels, nullptr, -1, nullptr);
  inv.addItem(0x10C, 4, 6, -1, -1, kAnySlot, kNoLevels, nullptr, -1, nullptr);
  inv.addItem(0x210, 5, -1, -1, -1, kAnySlot, kNoLevels, nullptr, -1, nullptr);
  fold += inv.findFreeSlotNo(0x301, false) + inv.findFreeSlotNo(0x103, true);
  inv.setEquip(0);
  inv.setEquip(3);
  fold += u32(inv.addToStacks(0x201, 40)) + u32(inv.consumeItem(0x201, 12));
  fold += u32(inv.countAmmoFor(gun)) + inv.canReload(gun) + inv.findReloadableSlot();
  fold += inv.chooseSupplyItem(400, true, true) + cItemManager::getCombineResult(0x210, 0x10C);
  const u32 herb = inv.findItem(0x305, 0) ? inv.findItem(0x305, 0)->SlotNo : 0;
  const u32 otherHerb = inv.findItem(0x305, 1) ? inv.findItem(0x305, 1)->SlotNo : 0;
  // The && lets moveOnto run only when canMoveOnto agrees. A herb that is not found is given slot
  // 0, so the call still has a valid number to test.
  fold += inv.canMoveOnto(s32(herb), s32(otherHerb)) && inv.moveOnto(nullptr, s32(herb), s32(otherHerb));
  fold += inv.getSlotNo(cItemManager::kSelectEquip1) + inv.getSlotNo(cItemManager::kSelectCarried);
  inv.writeEntries(image);
  // The saved record restored whole, as a loaded game does.
  empty.setup(image, 0, nullptr, -1);
  fold += u32(empty.countLive()) + empty.mItem[0].Id;
  return fold + u32(inv.countLive());
}

void BM_InventoryOperations(benchmark::State& state) {
  cItemManager inv, empty;
  cPlayerInfo::Item image[cPlayerInfo::kItemNum] = {};
  // This first round runs outside the counted frames and leaves both inventories and the image in
  // the state that later rounds find.
  u64 fold = inventoryRound(inv, empty, image);
  runFramesCountingAllocations(state, [&] { fold += inventoryRound(inv, empty, image); }, "heap_allocs");
  benchmark::DoNotOptimize(fold);
}
BENCHMARK(BM_InventoryOperations);

}  // namespace

int main(int argc, char** argv) {
  // Both sides must decide alike for every state before their times mean anything.
  u32 modes[6] = {};
  // This also builds the world, ahead of any benchmark, so its construction is in neither the
  // times nor the allocation counts.
  for (const auto& s : world().states) {
    const RefResult a = oursRoll(s);
    const RefResult b = refRoll(s);
    if (a.mId != b.mId || a.mCount != b.mCount || a.mMode != b.mMode) {
      std::fprintf(stderr, "drop roll differs: ours %x/%d/%u, hand-written %x/%d/%u\n", a.mId, a.mCount,
                   a.mMode, b.mId, b.mCount, b.mMode);
      return 1;
    }
    // A mode outside the six known ones is counted under 0, which keeps the index inside the
    // array.
    ++modes[a.mMode < 6 ? a.mMode : 0];
  }
  // The inventory round must really fill the inventory it measures.
  {
    cItemManager inv, empty;
    cPlayerInfo::Item image[cPlayerInfo::kItemNum] = {};
    inventoryRound(inv, empty, image);
    // Without this check, adds that all failed would still give a fast round with no allocations,
    // and the benchmark would pass while measuring nothing.
    if (inv.countLive() < 5 || !inv.findItem(0x102, 0)) {
      std::fprintf(stderr, "inventory round left %d entries\n", inv.countLive());
      return 1;
    }
  }
  std::printf("drop modes over %u states: none %u, money %u, weighted %u, herb %u, supply %u, blank %u\n",
              kStateNum, modes[0], modes[1], modes[2], modes[3], modes[4], modes[5]);
  benchmark::Initialize(&argc, argv);
  // The names must match the registered ones exactly, including the /repeats:5 that Repetitions(5)
  // appends.
  return runBenchmarksWithRatios(
      {{"BM_ItemDropRoll/repeats:5", "BM_HandDropRoll/repeats:5", 0.8,
        "random drop roll over 2 players and 64 lying items"}},
      {{"BM_ItemDropRoll/repeats:5", "heap_allocs", 0, "drop roll: heap allocations per 256 rolls"},
       {"BM_InventoryOperations", "heap_allocs", 0, "inventory operations: heap allocations per round"}});
}
