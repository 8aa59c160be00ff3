// The player's item queries over 4 full inventories: the taking rule for 512
// ids, the usable test of slots 0-9 and the first firearm. Beside them a
// hand-written loop over a std::vector<cItem> copy of each inventory applies
// the same rules with the same parameter tables. Both sides give the same
// answers for every id and slot (checked before timing).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/uPlayer.h"

namespace {

// Fills four inventories once in World, then puts the same questions to the uPlayer methods and to
// the ref functions, each side writing its replies into an Answers. The ref functions read vector
// copies taken when the inventories were complete, so an inventory must not change afterwards or
// the two sides drift apart. main lets agree() compare both sides first, which also builds the
// World outside the timed loops. Both benchmarks then repeat the same full pass.
constexpr u32 kPlayerNum = 4, kIdNum = 512, kSlotNum = 10;
constexpr s32 kFirearmSlotNone = cItemManager::kSlotNoEquip;

// One pass's answers: the taken ids, usable slots and first firearm slots.
struct Answers {
  u32 mTake[kPlayerNum][kIdNum] = {};
  u8 mUsable[kPlayerNum][kSlotNum] = {};
  s32 mFirearm[kPlayerNum] = {};
  bool operator==(const Answers& o) const {
    for (u32 p = 0; p < kPlayerNum; ++p) {
      for (u32 i = 0; i < kIdNum; ++i)
        if (mTake[p][i] != o.mTake[p][i]) return false;
      for (u32 s = 0; s < kSlotNum; ++s)
        if (mUsable[p][s] != o.mUsable[p][s]) return false;
      if (mFirearm[p] != o.mFirearm[p]) return false;
    }
    return true;
  }
};

// ---- The hand-written side

bool refHas(const std::vector<cItem>& items, u32 id) {
  for (const cItem& e : items)
    if (e.Alive && e.Id == id) return true;
  return false;
}
bool refSlotTaken(const std::vector<cItem>& items, u32 slot) {
  for (const cItem& e : items)
    if (e.Alive && e.SlotNo == slot) return true;
  return false;
}
// Ids of kind 2 (the high byte, so 0x201 >> 8 is 2) and four single ids look at even ring slots
// first; other ids start with the odd ones.
bool refPrefersEven(u32 id) { return (id >> 8) == 2 || id == 0x302 || id == 0x306 || id == 0x601 || id == 0x606; }

// The order of the tests is part of the rule: the refusals for a held weapon come before the early
// acceptances, and the search for a free slot comes last.
u32 refTake(const std::vector<cItem>& items, u32 id, s32 forPickUp) {
  if (id == cItem::kNoId) return 1;
  id = sItem::mapItemId(id);
  if ((id >> 8) == 1) {
    const sParameter::WEAPON_INFO_STRUCT* weapon = sParameter::findWeaponInfo(id);
    if (weapon && !weapon->mbSecondCopy && refHas(items, id)) return 0;
  }
  // Id 268 is 0x10C, which each of the four inventories holds in its ring, so these six ids are
  // refused for all four players.
  if (((id >= 293 && id <= 295) || (id >= 313 && id <= 315)) && refHas(items, 268)) return 0;
  const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(id);
  if (row && row->mExSlotFlag == 3) return 1;
  (void)forPickUp;  // the pick-up rules ask a partner; these players have none
  // Room is summed over all live entries of the id, so one full entry does not refuse it: 6 of 10
  // and 5 of 5 give 11 < 15. Without room the id is not refused yet but goes on to the kind and
  // slot tests.
  if (row && row->mbStack) {
    s32 num = 0, max = 0;
    for (const cItem& e : items)
      if (e.Alive && e.Id == id) num += e.Num, max += e.Max;
    if (num < max) return 1;
  }
  const u32 kind = id >> 8;
  if (kind >= 4 && kind <= 6) return 1;
  for (u32 slot = refPrefersEven(id) ? 0 : 1; slot < u32(cItemManager::kRingSlotNum); slot += 2)
    if (!refSlotTaken(items, slot)) return 1;
  for (u32 slot = 0; slot < u32(cItemManager::kRingSlotNum); ++slot)
    if (!refSlotTaken(items, slot)) return 1;
  return 0;
}

// A ready kind of 1, 2 or 7 is usable even with Num at 0, so that test must stay before the one on
// Num. The lock on slot 9 comes before both.
u8 refUsable(const std::vector<cItem>& items, u32 slot, bool knifeLocked) {
  const cItem* entry = nullptr;
  for (const cItem& e : items)
    if (e.Alive && e.SlotNo == slot) {
      entry = &e;
      break;
    }
  if (!entry || entry->Id == cItem::kNoId) return 0;
  const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(entry->Id);
  if (!row) return 0;
  if (slot == 9 && knifeLocked) return 0;
  if (row->mItemReadyX == 1 || row->mItemReadyX == 2 || row->mItemReadyX == 7) return 1;
  if (entry->Num <= 0) return 0;
  return row->mItemReadyX != 0 || row->mItemReadyB != 0;
}

// Goes by entry order, not slot order, and returns the slot of the first match. Player 2 has 0x201
// in entry 0, which is not kind 1, so the search passes on to 0x10C in slot 1.
s32 refFirearm(const std::vector<cItem>& items) {
  for (const cItem& e : items) {
    if (!e.Alive || e.EquipType == 3 || e.EquipType == 4 || e.SlotNo >= 9) continue;
    const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(e.Id);
    if (!row || !row->mbEquip || (e.Id >> 8) != 1) continue;
    const u32 id = e.Id;
    if (id == 262 || id == 263 || id == 264 || id == 266 || id == 316 || id == 317 || id == 318) continue;
    return s32(e.SlotNo);
  }
  return kFirearmSlotNone;
}

// ---- The scene

struct World {
  // Members are destroyed in reverse order, so the players go while the item system, parameters
  // and units still exist.
  cGameSys gameSys;
  sUnit units;
  std::unique_ptr<sParameter> parameter = std::make_unique<sParameter>();
  sItem items;
  std::vector<std::unique_ptr<uPlayer>> players;
  std::vector<std::vector<cItem>> copies;
  u32 ids[kIdNum] = {};

  World() {
    sInfoMan::env().mpGameSys = &gameSys;
    gameSys.mPlayMode = cGameSys::kModeStory;
    // Ring slots 0-8, the knife's slot 9, then stacks outside the ring: every
    // one of the 24 entries in use.
    const u32 ring[] = {0x102, 0x104, 0x201, 0x10C, 0x202, 0x301, 0x106, 0x110, 0x203, 0x10F, 0x204, 0x116};
    const u32 stacks[] = {0x201, 0x202, 0x203, 0x204, 0x205, 0x206, 0x301, 0x302, 0x305, 0x402, 0x209};
    for (u32 p = 0; p < kPlayerNum; ++p) {
      players.push_back(std::make_unique<uPlayer>());
      uPlayer& player = *players.back();
      player.setState(cUnit::kStateActive);
      player.mPlayerNo = u8(p);
      s32 n = 0;
      // Entries are filled in sequence through n, so entries 0-9 hold the slots of the same
      // number.
      const auto give = [&](u32 id, u32 slot, s32 num, s32 max) {
        cItem& e = player.mItemManager.mItem[n++];
        e.Id = id;
        e.SlotNo = slot;
        e.Num = num;
        e.Max = max;
        e.Alive = true;
      };
      // The ring list is turned by one place per player, and Num cycles through 0-3 to include
      // empty entries: player 1's slot 3 gets ring[4], 0x202, with Num 0.
      for (u32 s = 0; s < 9; ++s) give(ring[(s + p) % std::size(ring)], s, s32((s + p) % 4), 10);
      give(0x101, 9, 1, 1);
      // Mixes stacks with room, full ones and ones above Max: entry 10 has 6 of 10, entry 11 has 7
      // of 5 and entry 15 has 5 of 5.
      for (s32 k = n; k < cItemManager::kItemNum; ++k)
        give(stacks[(u32(k) + p) % std::size(stacks)], cItem::kNoSlot, 5 + k % 3, k % 2 ? 5 : 10);
      player.mItemManager.mItem[0].EquipType = 1;
      copies.emplace_back(std::begin(player.mItemManager.mItem), std::end(player.mItemManager.mItem));
    }
    // 37 shares no factor with 0x500, so the ids after the first are distinct and spread over
    // 0x100-0x5FF; i = 35 gives 1295 % 1280 = 15, thus 0x10F.
    for (u32 i = 0; i < kIdNum; ++i) ids[i] = i == 0 ? cItem::kNoId : 0x100 + (i * 37) % 0x500;
  }
  ~World() { sInfoMan::env() = sInfoMan::Environment(); }

  void ours(Answers& a) {
    for (u32 p = 0; p < kPlayerNum; ++p) {
      uPlayer& player = *players[p];
      for (u32 i = 0; i < kIdNum; ++i) a.mTake[p][i] = u32(player.canTakeItem(ids[i], s32(i & 1), 1));
      for (u32 s = 0; s < kSlotNum; ++s) a.mUsable[p][s] = player.isSlotUsable(s32(s)) ? 1 : 0;
      a.mFirearm[p] = player.findFirearmSlot();
    }
  }
  void reference(Answers& a) {
    // Worked out once per pass from player 0 and applied to all four players.
    const bool knifeLocked = players[0]->getLiveStageNo() >= 100 && sItem::getPlayCount() < 1177;
    for (u32 p = 0; p < kPlayerNum; ++p) {
      const std::vector<cItem>& items = copies[p];
      for (u32 i = 0; i < kIdNum; ++i) a.mTake[p][i] = refTake(items, ids[i], s32(i & 1));
      for (u32 s = 0; s < kSlotNum; ++s) a.mUsable[p][s] = refUsable(items, s, knifeLocked);
      a.mFirearm[p] = refFirearm(items);
    }
  }
};

World& world() {
  static World* w = new World;  // lives to the end of the program
  return *w;
}

bool agree() {
  auto ours = std::make_unique<Answers>(), theirs = std::make_unique<Answers>();
  world().ours(*ours);
  world().reference(*theirs);
  u32 taken = 0, usable = 0;
  for (u32 p = 0; p < kPlayerNum; ++p) {
    for (u32 i = 0; i < kIdNum; ++i) taken += ours->mTake[p][i];
    for (u32 s = 0; s < kSlotNum; ++s) usable += ours->mUsable[p][s];
  }
  std::printf("item rules: %u of %u takes allowed, %u of %u slots usable, first firearms %d %d %d %d; %s\n", taken,
              kPlayerNum * kIdNum, usable, kPlayerNum * kSlotNum, ours->mFirearm[0], ours->mFirearm[1],
              ours->mFirearm[2], ours->mFirearm[3], *ours == *theirs ? "same as the vector loop" : "DIFFERENT");
  // Equal answers alone do not pass: some takes must be allowed and some refused, so a rule that
  // gives one constant reply fails.
  return *ours == *theirs && taken > 0 && taken < kPlayerNum * kIdNum;
}

void BM_PlayerItemRules(benchmark::State& state) {
  // One Answers serves all iterations, since a pass overwrites each of its elements.
  auto a = std::make_unique<Answers>();
  for (auto _ : state) {
    world().ours(*a);
    benchmark::DoNotOptimize(a.get());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlayerItemRules);

void BM_VectorItemRules(benchmark::State& state) {
  auto a = std::make_unique<Answers>();
  for (auto _ : state) {
    world().reference(*a);
    benchmark::DoNotOptimize(a.get());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_VectorItemRules);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!agree()) return 1;
  return runBenchmarksWithRatios({{"BM_PlayerItemRules", "BM_VectorItemRules", 0.8,
                                   "taking rule, usable slots and first firearm, 4 full inventories x 512 ids, "
                                   "vs a loop over std::vector<cItem>"}});
}
