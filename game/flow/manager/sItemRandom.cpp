// The random drop: the compiled-in table of 18 droppable items, the choice of
// its variant and active rows, the roll and the quantities. The roll reads the
// qualifying players' inventories and the items lying near player 0, and
// allocates nothing.
#include "core/math/ZeRandom.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/param/sParameter.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"

namespace sitemrandom {

using Row = sItem::ITEM_DROP_INFO;
// A drop count of D means the variant sets no amount of its own, so getDropQuantity falls through
// to the item's parameter record.
constexpr u16 D = sItem::kDropNumDefault;

// Rows in order; variants: difficulty 0-3 x (progress below 8,000, from
// 8,000), then the online session; each {drop count, maximum, weight}.
// clang-format off
constinit const Row kDropTable[sItem::kDropRowNum] = {
    Row(0x201, {{D, 20, 30}, {D, 20, 20}, {D, 20, 32}, {D, 20, 21}, {D, 20, 26},
               {D, 20, 21}, {20, 20, 20}, {20, 20, 18}, {15, 20, 20}},
        {0x102, 0x110, 0x111, 0x11e, 0x129, 0x11f, 0, 0}),
    Row(0x202, {{D, 10, 18}, {40, 20, 19}, {D, 10, 16}, {40, 20, 19}, {D, 10, 20},
               {40, 20, 19}, {40, 20, 23}, {40, 20, 24}, {50, 30, 15}},
        {0x103, 0x109, 0x113, 0x11d, 0, 0, 0, 0}),
    Row(0x203, {{D, 5, 18}, {10, 10, 20}, {D, 5, 17}, {10, 5, 21}, {D, 5, 18},
               {10, 5, 21}, {10, 5, 22}, {10, 5, 22}, {8, 5, 15}},
        {0x104, 0x116, 0x117, 0x119, 0, 0, 0, 0}),
    Row(0x204, {{D, 5, 18}, {10, 5, 20}, {D, 5, 16}, {10, 5, 17}, {D, 5, 17},
               {10, 5, 17}, {10, 5, 18}, {10, 5, 18}, {8, 3, 15}},
        {0x105, 0x120, 0x11c, 0, 0, 0, 0, 0}),
    Row(0x301, {{D, 0, 2}, {D, 0, 4}, {D, 0, 3}, {D, 0, 3}, {D, 0, 3},
               {D, 0, 3}, {D, 0, 0}, {D, 0, 0}, {D, 0, 2}},
        {0, 0, 0, 0, 0, 0, 0, 0}),
    Row(0x106, {{D, 0, 4}, {D, 0, 4}, {D, 0, 4}, {D, 0, 4}, {D, 0, 4},
               {D, 0, 4}, {D, 0, 4}, {D, 0, 5}, {D, 0, 5}},
        {0, 0, 0, 0, 0, 0, 0, 0}),
    Row(0x107, {{D, 0, 3}, {D, 0, 2}, {D, 0, 5}, {D, 0, 2}, {D, 0, 5},
               {D, 0, 2}, {D, 0, 5}, {D, 0, 2}, {D, 0, 2}},
        {0, 0, 0, 0, 0, 0, 0, 0}),
    Row(0x108, {{D, 0, 3}, {D, 0, 5}, {D, 0, 2}, {D, 0, 5}, {D, 0, 2},
               {D, 0, 5}, {D, 0, 3}, {D, 0, 5}, {D, 0, 2}},
        {0, 0, 0, 0, 0, 0, 0, 0}),
    Row(0x209, {{D, 0, 1}, {D, 0, 2}, {D, 0, 2}, {D, 0, 4}, {D, 0, 2},
               {D, 0, 4}, {D, 0, 4}, {D, 0, 5}, {6, 3, 5}},
        {0x10b, 0x11a, 0x11b, 0, 0, 0, 0, 0}),
    Row(0x10a, {{D, 0, 0}, {D, 0, 0}, {D, 0, 0}, {D, 0, 0}, {D, 0, 0},
               {D, 0, 0}, {D, 0, 0}, {D, 0, 0}, {D, 0, 2}},
        {0, 0, 0, 0, 0, 0, 0, 0}),
    Row(0x302, {{D, 0, 1}, {D, 0, 2}, {D, 0, 1}, {D, 0, 2}, {D, 0, 1},
               {D, 0, 2}, {D, 0, 0}, {D, 0, 0}, {D, 0, 2}},
        {0, 0, 0, 0, 0, 0, 0, 0}),
    Row(0x136, {{D, 0, 2}, {D, 0, 2}, {D, 0, 2}, {D, 0, 2}, {D, 0, 2},
               {D, 0, 2}, {D, 0, 1}, {D, 0, 1}, {D, 0, 2}},
        {0, 0, 0, 0, 0, 0, 0, 0}),
    Row(0x206, {{D, 0, 0}, {D, 0, 0}, {D, 0, 0}, {D, 0, 0}, {D, 0, 0},
               {D, 0, 0}, {D, 0, 0}, {D, 0, 0}, {6, 0, 2}},
        {0x10c, 0x125, 0, 0, 0, 0, 0, 0}),
    Row(0x207, {{D, 0, 0}, {D, 0, 0}, {D, 0, 0}, {D, 0, 0}, {D, 0, 0},
               {D, 0, 0}, {D, 0, 0}, {D, 0, 0}, {6, 0, 2}},
        {0x10c, 0x126, 0, 0, 0, 0, 0, 0}),
    Row(0x208, {{D, 0, 0}, {D, 0, 0}, {D, 0, 0}, {D, 0, 0}, {D, 0, 0},
               {D, 0, 0}, {D, 0, 0}, {D, 0, 0}, {3, 0, 2}},
        {0x10c, 0x127, 0, 0, 0, 0, 0, 0}),
    Row(0x20e, {{D, 0, 0}, {D, 0, 0}, {D, 0, 0}, {D, 0, 0}, {D, 0, 0},
               {D, 0, 0}, {D, 0, 0}, {D, 0, 0}, {6, 0, 2}},
        {0x10c, 0x139, 0, 0, 0, 0, 0, 0}),
    Row(0x20f, {{D, 0, 0}, {D, 0, 0}, {D, 0, 0}, {D, 0, 0}, {D, 0, 0},
               {D, 0, 0}, {D, 0, 0}, {D, 0, 0}, {6, 0, 2}},
        {0x10c, 0x13a, 0, 0, 0, 0, 0, 0}),
    Row(0x210, {{D, 0, 0}, {D, 0, 0}, {D, 0, 0}, {D, 0, 0}, {D, 0, 0},
               {D, 0, 0}, {D, 0, 0}, {D, 0, 0}, {6, 0, 2}},
        {0x10c, 0x13b, 0, 0, 0, 0, 0, 0}),
};
// clang-format on

constexpr u32 kHerbRow = 4;
// The row constants are positions in kDropTable counted from 0: 4 is 0x301, 8 is 0x209 and 11 is
// 0x136. Inserting or moving a row above them without changing these numbers would hand the
// special cases to another item.
constexpr u32 kAlwaysOfflineRow = 8;
constexpr u32 kRollFlagOffRow = 11;
// Money has no row in kDropTable. It is what the weighted roll yields when it lands on a disabled
// row.
constexpr u32 kMoney = 0x402;
constexpr u32 kHerb = 0x301;
constexpr u32 kBlankAmmo = 0x201;
constexpr f32 kHerbLifeRatio = 0.25f;

// Carried count of an id (0x305 and 0x306 count as 0x301 and 0x302).
s32 carried(const cItemManager& items, u32 mappedId) {
  s32 sum = 0;
  // Only the carried id is mapped here, so the caller has to pass an id that already went through
  // mapItemId.
  for (const cItem& e : items.mItem)
    if (e.Alive && sItem::mapItemId(e.Id) == mappedId) sum += e.Num;
  return sum;
}

// The recovery items a player carries.
s32 carriedRecovery(const cItemManager& items) {
  s32 sum = 0;
  // This compares raw ids without mapItemId, which is why 0x305 is listed beside 0x301.
  for (const cItem& e : items.mItem)
    if (e.Alive && (e.Id == 0x301 || e.Id == 0x304 || e.Id == 0x305 || e.Id == 0x307 || e.Id == 0x309))
      sum += e.Num;
  return sum;
}

// A weapon at an infinite level does not count, so a player who holds only such a copy does not
// enable the rows listing it. One finite copy is enough.
bool holdsFiniteWeapon(const cItemManager& items, u32 weaponId) {
  for (const cItem& e : items.mItem)
    if (e.Alive && e.Id == weaponId && !cItem::hasInfiniteLevel(&e)) return true;
  return false;
}

// A player at 25 of 100 gives 0.25, which still counts as nearly dead in rollDrop because the test
// there is <=.
f32 lifeRatio(const uPlayer* player) {
  // A player without a maximum is never counted as nearly dead.
  return player->mLifeMax > 0 ? f32(player->mLife) / f32(player->mLifeMax) : 1.0f;
}

}  // namespace sitemrandom

// The pointer leads to the first of kDropRowNum constant rows in static storage, so it stays valid
// for the whole run and must not be freed.
const sItem::ITEM_DROP_INFO* sItem::getDropTable() { return sitemrandom::kDropTable; }

// Sets the tuning values as well as the last result; rollDrop clears only the result. With these
// values a RandDrop up to 0.3 gives a weighted item, up to 0.2 + 0.3 = 0.5 gives money, and above
// that an offline roll gives something only when rollFlag is set.
void sItem::resetDropState() {
  DROP_RAND_NONE = 0.5f;
  DROP_RAND_MONEY = 0.2f;
  DROP_RAND_ITEM = 0.3f;
  DROP_RAND_FORCE = 0.5f;
  DROP_RAND_BLANK = 0.5f;
  // With 0 here a herb is forced only when the players carry no recovery item and no counted herb
  // lies around.
  DROP_NUM_HERB = 0;
  DROP_ITEM_DIST = 2000.0f;
  TIMER_FORCE = 1.0f;
  for (ITEM_DROP_TBL& row : mItemDropTbl) row.clear();
  ItemId = 0;
  ItemNum = 0;
  RatioMin = 0.0f;
  RandItem = RandDrop = RandForce = RandBlank = RandMoney = 0.0f;
  DropMode = kDropNothing;
  // A timer at zero lets the very first roll force a drop; rollDrop skips forced drops while it is
  // above zero.
  mForceTimer = 0.0f;
}

// The active rows are a prefix of the table, so row order decides what becomes available first.
// Later tests override earlier ones: 5,000 plays at stage 150 gives 8 rows offline and 18 online,
// but a stage below 100 gives 12 in either case.
u32 sItem::getActiveDropCount() {
  const s32 plays = getPlayCount();
  u32 n = plays < 4000 ? 7 : plays < 6000 ? 8 : 12;
  if (isOnlineSession()) n = 18;
  if (getStageNo() < 100) n = 12;
  return n;
}

// Difficulty 2 with 8,500 plays gives 2 * 2 + 1 = 5, and an online session gives 8, the last of
// the nine variants.
u32 sItem::getVariantIndex() {
  if (isOnlineSession()) return 8;
  const s32 difficulty = getDifficulty();
  // Without this check a negative difficulty would turn into a huge index in the unsigned
  // conversion below.
  if (difficulty < 0 || difficulty > 3) return 0;
  return u32(difficulty) * 2 + (getPlayCount() >= 8000 ? 1 : 0);
}

const sItem::DropVariant& sItem::getEntryForDifficulty(const ITEM_DROP_INFO& row) {
  return row.mVariant[getVariantIndex()];
}

// Both sides are mapped, so 0x305 finds the row of 0x301. An id whose row lies past the active
// count gives null, and its quantity then comes from the parameter record.
const sItem::ITEM_DROP_INFO* sItem::findDropInfo(u32 id) {
  const u32 active = getActiveDropCount();
  const u32 mapped = mapItemId(id);
  for (u32 i = 0; i < active; ++i)
    if (mapItemId(sitemrandom::kDropTable[i].mItemId) == mapped) return &sitemrandom::kDropTable[i];
  return nullptr;
}

// The sources are tried in order: money tiers, the active row's variant, then the parameter
// record. An id known to none of them gives 0.
s32 sItem::getDropQuantity(u32 id) {
  if (id == kNoItem) return 0;
  if (id == sitemrandom::kMoney) {
    // RandMoney must already be drawn, as rollDrop does before it asks for a quantity. A roll of
    // 0.85 gives 200, doubled to 400 at difficulty 3.
    const s32 base = RandMoney < 0.8f ? 100 : RandMoney < 0.95f ? 200 : 300;
    return getDifficulty() == 3 ? base * 2 : base;
  }
  if (const ITEM_DROP_INFO* row = findDropInfo(id)) {
    const DropVariant& v = getEntryForDifficulty(*row);
    if (v.mNum != kDropNumDefault) return v.mNum;
  }
  const sParameter::ITEM_INFO_STRUCT* info = sParameter::findItemInfo(id);
  return info ? info->mNum : 0;
}

// Packs the qualifying players at the front of out, which needs room for kSlotNum pointers. A null
// requester accepts players of every team.
u32 sItem::collectDropPlayers(uPlayer* requester, uPlayer** out) {
  u32 n = 0;
  for (s32 slot = 0; slot < kSlotNum; ++slot) {
    uPlayer* player = getPlayer(slot);
    if (!player || player->getState() != cUnit::kStateActive) continue;
    if (requester && player->mTeamNo != requester->mTeamNo) continue;
    out[n++] = player;
  }
  return n;
}

// Draws one drop in fixed priority: forced herb, forced supply, weighted row, then offline money
// or blank ammunition. Returns false with id 0 and count -1 when nothing drops; either output
// pointer may be null.
bool sItem::rollDrop(u32* outId, s32* outCount, bool rollFlag, uPlayer* requester) {
  using namespace sitemrandom;
  u32 id = 0;
  s32 count = -1;
  // Rows past the active count are not visited below, so they must be cleared here or they would
  // keep the flags and counts of an earlier roll.
  for (ITEM_DROP_TBL& row : mItemDropTbl) row.clear();
  ItemId = 0;
  ItemNum = 0;
  RatioMin = 0.0f;
  RandItem = RandDrop = RandForce = RandBlank = RandMoney = 0.0f;
  DropMode = kDropNothing;

  uPlayer* players[kSlotNum];
  const u32 playerNum = collectDropPlayers(requester, players);
  const bool online = isOnlineSession();
  // The row count and variant are read once, so the weight sum and the later pick walk the same
  // rows with the same weights.
  const u32 active = getActiveDropCount();
  const u32 variant = getVariantIndex();

  // Which rows may drop: those whose weapons someone holds at a finite level.
  for (u32 i = 0; playerNum > 0 && i < active; ++i) {
    // The order of the tests matters. Row 8 offline skips its weapon list, and row 11, which has
    // no list, must be refused before the empty-list test would enable it.
    bool enable = false;
    if (!online && i == kAlwaysOfflineRow) {
      enable = true;
    } else if (rollFlag && i == kRollFlagOffRow) {
      enable = false;
    } else if (kDropTable[i].mWeapon[0] == 0) {
      enable = true;
    } else {
      // A weapon list ends at its first 0, and the search stops at the first player holding a
      // listed weapon at a finite level.
      for (u32 w = 0; !enable && w < kDropWeaponMax && kDropTable[i].mWeapon[w] != 0; ++w)
        for (u32 p = 0; !enable && p < playerNum; ++p)
          enable = holdsFiniteWeapon(players[p]->mItemManager, kDropTable[i].mWeapon[w]);
    }
    mItemDropTbl[i].mbDropEnable = enable;
  }

  // Offline a disabled row keeps its weight and pays money when hit; online it is left out. With
  // variant 0 and 7 active rows the weights add up to 93, so a disabled row 0 turns 30 parts in 93
  // into money.
  f32 weightSum = 0.0f;
  for (u32 i = 0; i < active; ++i)
    if (!online || mItemDropTbl[i].mbDropEnable) weightSum += kDropTable[i].mVariant[variant].mRate;

  // The five rolls, always drawn in this order.
  RandDrop = ZeRandom::nextFloat();
  RandItem = weightSum * ZeRandom::nextFloat();
  RandForce = ZeRandom::nextFloat();
  RandBlank = ZeRandom::nextFloat();
  RatioMin = 1.0f;
  RandMoney = ZeRandom::nextFloat();

  // Supply: what the players carry and what lies near player 0. The lying
  // items are walked once, each counted toward the first active row of its
  // (mapped) id.
  s32 lyingByRow[kDropRowNum] = {};
  u32 mappedRow[kDropRowNum];
  for (u32 i = 0; i < active; ++i) mappedRow[i] = mapItemId(kDropTable[i].mItemId);
  if (playerNum > 0) {
    uPlayer* first = getPlayer(0);
    const f32 maxDist2 = DROP_ITEM_DIST * DROP_ITEM_DIST;
    for (size_t i = 0; i < getWorkList().size(); ++i) {
      const uItem* item = itemAt(i);
      if (!item || !item->IsErase || !item->isPickUpActive()) continue;
      // Without a player in slot 0 there is no distance limit and every lying item that can be
      // picked up is counted.
      if (first) {
        const ZeVector3 d = item->mPos - first->mPos;
        if (d.x * d.x + d.y * d.y + d.z * d.z > maxDist2) continue;
      }
      const u32 id = uItem::getItemId(item);
      const u32 mapped = mapItemId(id);
      for (u32 i = 0; i < active; ++i) {
        if (mappedRow[i] != mapped) continue;
        s32 num = item->mDropItem.mItemSetInfo.ItemNum;
        // A stored count of -1 stands for the item's default amount, taken from its parameter
        // record.
        if (num == -1) {
          const sParameter::ITEM_INFO_STRUCT* info = sParameter::findItemInfo(id);
          num = info ? info->mNum : 0;
        }
        lyingByRow[i] += num;
        break;
      }
    }
  }
  for (u32 i = 0; i < active; ++i) {
    ITEM_DROP_TBL& state = mItemDropTbl[i];
    // Disabled rows keep zero counts. Row 4 lists no weapon, so the herb count read below is
    // filled in whenever there is a player.
    if (!state.mbDropEnable) continue;
    s32 have = 0;
    for (u32 p = 0; p < playerNum; ++p) have += carried(players[p]->mItemManager, mappedRow[i]);
    const s32 lying = lyingByRow[i];
    // The sums are clamped because the fields are 16 bits wide: 70,000 would otherwise wrap to
    // 4,464.
    state.mNumHave = u16(have < 0 ? 0 : have > 0xffff ? 0xffff : have);
    state.mNumDrop = u16(lying < 0 ? 0 : lying > 0xffff ? 0xffff : lying);
    const u16 max = kDropTable[i].mVariant[variant].mMax;
    // A maximum of 0 keeps a row out of the supply choice, and so does more lying around than the
    // maximum. With a maximum of 20, 4 lying and 6 carried give a ratio of 0.5.
    if (max > 0 && max >= state.mNumDrop) {
      state.mHaveRatio = f32(state.mNumDrop + state.mNumHave) / f32(max);
      // RatioMin starts at 1, so a row at or above its maximum is not picked, and the strict
      // comparison keeps the earlier row on a tie. ItemId serves as the candidate until the end of
      // the roll overwrites it.
      if (state.mHaveRatio < RatioMin) {
        RatioMin = state.mHaveRatio;
        ItemId = u16(kDropTable[i].mItemId);
      }
    }
  }

  bool chosen = false;
  // Forced drops are off at difficulty 3 and while the timer from the previous forced drop is
  // still running.
  if (getDifficulty() != 3 && mForceTimer <= 0.0f) {
    s32 recovery = 0;
    f32 lowestLife = 1.0f;
    for (u32 p = 0; p < playerNum; ++p) {
      recovery += carriedRecovery(players[p]->mItemManager);
      const f32 ratio = lifeRatio(players[p]);
      if (ratio < lowestLife) lowestLife = ratio;
    }
    if (playerNum > 0 && DROP_NUM_HERB >= recovery && DROP_NUM_HERB >= s32(mItemDropTbl[kHerbRow].mNumDrop) &&
        lowestLife <= kHerbLifeRatio) {
      id = kHerb;
      count = getDropQuantity(kHerb);
      mForceTimer = TIMER_FORCE;
      DropMode = kDropHerb;
      chosen = true;
    } else if (RatioMin < 1.0f && DROP_RAND_FORCE > RandForce && ItemId != 0) {
      id = ItemId;
      count = getDropQuantity(id);
      mForceTimer = TIMER_FORCE;
      DropMode = kDropSupply;
      chosen = true;
    }
  }

  const cGameSys* sys = sInfoMan::env().mpGameSys;
  // Besides the chance in RandDrop, survivor versus play and an online roll with rollFlag take
  // this branch every time no drop was forced.
  if (!chosen && (DROP_RAND_ITEM >= RandDrop || (sys && sys->isVersusSurvivor()) || (online && rollFlag))) {
    f32 sum = 0.0f;
    // Money remains the result if no row's running sum reaches RandItem.
    id = kMoney;
    for (u32 i = 0; i < active; ++i) {
      if (!online || mItemDropTbl[i].mbDropEnable) sum += kDropTable[i].mVariant[variant].mRate;
      // The sum must skip the same rows as weightSum did. With weights 30 and 18, a RandItem of 40
      // passes 30 and stops at 48, on row 1. A RandItem of 0 stops on row 0 even if it is
      // disabled, and the enable test below then gives money.
      if (sum >= RandItem) {
        id = mItemDropTbl[i].mbDropEnable ? kDropTable[i].mItemId : kMoney;
        break;
      }
    }
    count = getDropQuantity(id);
    DropMode = kDropWeighted;
    chosen = true;
  }
  // Online there is no such fallback, so an online roll that missed the branches above drops
  // nothing.
  if (!chosen && !online) {
    if (RandDrop <= DROP_RAND_MONEY + DROP_RAND_ITEM) {
      id = kMoney;
      count = getDropQuantity(id);
      DropMode = kDropMoney;
      chosen = true;
    } else if (rollFlag) {
      if (DROP_RAND_BLANK > RandBlank) {
        id = kBlankAmmo;
        // Blank ammunition comes in half the usual amount, rounded down: a row count of 20 gives
        // 10.
        count = getDropQuantity(kBlankAmmo) / 2;
      } else {
        id = kMoney;
        count = getDropQuantity(id);
      }
      DropMode = kDropBlank;
      chosen = true;
    }
  }
  if (!chosen) {
    id = 0;
    count = -1;
    DropMode = kDropNothing;
  }
  ItemId = u16(id);
  // With nothing chosen the count of -1 is stored as 0xffff here, while outCount receives -1.
  ItemNum = u16(count);
  if (outId) *outId = id;
  if (outCount) *outCount = count;
  return chosen;
}
