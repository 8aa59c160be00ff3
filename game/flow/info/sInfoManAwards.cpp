// Information manager: the awards it unlocks on the online service, the
// checks that decide them, and the compiled-in tables that map weapons,
// enemies, areas and collectibles to statistics slots and flag bits.
#include <algorithm>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sStorage.h"
#include "platform/online/Online.h"

namespace {

using WeaponStatRow = sInfoMan::WeaponStatRow;
using EnemyStatRow = sInfoMan::EnemyStatRow;
using AreaRow = sInfoMan::AreaRow;
using CollectibleRow = sInfoMan::CollectibleRow;
using WeaponKindRow = sInfoMan::WeaponKindRow;

// {slot, display index, flags, item id}; several ids share a slot.
constexpr WeaponStatRow kWeaponRows[sInfoMan::kWeaponRowNum] = {
    {0, 77, {1, 0}, 256},  {1, 4, {0, 1}, 258},   {2, 5, {0, 1}, 272},   {3, 6, {0, 1}, 273},
    {4, 8, {0, 1}, 286},   {5, 7, {0, 1}, 287},   {6, 95, {0, 1}, 297},  {7, 9, {0, 1}, 260},
    {8, 10, {0, 1}, 278},  {9, 11, {0, 1}, 279},  {10, 12, {0, 1}, 281}, {11, 16, {0, 1}, 259},
    {12, 17, {0, 1}, 275}, {13, 18, {0, 1}, 265}, {14, 19, {0, 1}, 285}, {15, 20, {0, 1}, 326},
    {15, 20, {0, 1}, 277}, {16, 13, {0, 1}, 261}, {17, 14, {0, 1}, 288}, {18, 15, {0, 1}, 284},
    {19, 21, {0, 1}, 267}, {20, 22, {0, 1}, 282}, {21, 23, {0, 1}, 283}, {22, 24, {0, 0}, 320},
    {22, 24, {0, 0}, 321}, {22, 24, {0, 0}, 322}, {22, 24, {0, 0}, 333}, {22, 24, {0, 0}, 334},
    {22, 24, {0, 0}, 335}, {22, 24, {0, 0}, 323}, {22, 24, {0, 0}, 268}, {23, 25, {0, 0}, 324},
    {23, 25, {0, 0}, 332}, {23, 25, {0, 0}, 269}, {24, 26, {1, 0}, 290}, {25, 27, {0, 1}, 325},
    {25, 27, {0, 1}, 271}, {26, 28, {1, 0}, 270}, {26, 28, {1, 0}, 292}, {26, 28, {1, 0}, 291},
    {26, 28, {1, 0}, 257}, {27, 76, {0, 1}, 330}, {27, 76, {0, 1}, 300}, {27, 76, {0, 1}, 327},
    {27, 76, {0, 1}, 301}, {27, 76, {0, 1}, 328}, {27, 76, {0, 1}, 302}, {27, 76, {0, 1}, 329},
    {27, 76, {0, 1}, 303}, {28, 29, {1, 0}, 262}, {29, 30, {1, 0}, 263}, {30, 31, {1, 0}, 264},
    {31, 32, {1, 0}, 266},
};

// Values of EnemyStatKey::mKind. The enemy rows below all carry kind 3, so a player unit gets a
// row only after findEnemyStatRow has swapped its id for an enemy id.
constexpr u8 kEnemy = 3, kPlayer = 1;

// {slot, name message, kind, enemy id, variant (0 any)}.
constexpr EnemyStatRow kEnemyRows[sInfoMan::kEnemyRowNum] = {
    {0, 1468, 3, 16, 336}, {0, 1468, 3, 16, 341}, {0, 1468, 3, 16, 337}, {0, 1468, 3, 16, 371},
    {0, 1468, 3, 16, 370}, {0, 1468, 3, 16, 346}, {0, 1468, 3, 16, 339}, {0, 1468, 3, 16, 345},
    {0, 1468, 3, 16, 369}, {0, 1468, 3, 16, 364}, {0, 1468, 3, 16, 340}, {0, 1468, 3, 16, 338},
    {0, 1468, 3, 16, 256}, {1, 1469, 3, 18, 351}, {1, 1469, 3, 18, 352}, {1, 1469, 3, 18, 350},
    {1, 1469, 3, 18, 354}, {1, 1469, 3, 18, 372}, {1, 1469, 3, 18, 256}, {2, 1471, 3, 20, 357},
    {2, 1471, 3, 20, 353}, {2, 1471, 3, 20, 362}, {2, 1471, 3, 20, 360}, {3, 1472, 3, 32, 0},
    {4, 1473, 3, 34, 0},   {5, 1474, 3, 35, 0},   {6, 1485, 3, 80, 0},   {7, 1470, 3, 19, 0},
    {8, 1475, 3, 36, 0},   {9, 1502, 3, 38, 0},   {10, 1466, 3, 13, 0},  {11, 1467, 3, 14, 0},
    {12, 1464, 3, 11, 0},  {13, 1465, 3, 12, 0},  {14, 1477, 3, 50, 0},  {15, 1503, 3, 52, 0},
    {16, 1482, 3, 68, 0},  {17, 1483, 3, 69, 0},  {18, 1481, 3, 67, 0},  {19, 1478, 3, 64, 0},
    {20, 1479, 3, 65, 0},  {21, 1480, 3, 66, 0},  {22, 1484, 3, 70, 0},  {23, 1501, 3, 131, 0},
    {24, 1498, 3, 128, 0}, {25, 1476, 3, 48, 0},  {26, 1492, 3, 102, 0}, {27, 1491, 3, 101, 0},
    {28, 1496, 3, 112, 0}, {29, 1488, 3, 97, 0},  {30, 1489, 3, 98, 0},  {31, 1490, 3, 99, 0},
    {32, 1493, 3, 108, 0}, {33, 1494, 3, 109, 0}, {34, 1495, 3, 111, 0},
};

// {key, area flag index, area number, name message}; the ordinal is key + 1.
constexpr AreaRow kAreaRows[sInfoMan::kAreaRowNum] = {
    {0, 49, 601, 1626},  {1, 0, 100, 1628},   {2, 18, 115, 1629},  {3, 19, 115, 1630},  {4, 20, 116, 1631},
    {5, 15, 114, 1632},  {6, 16, 114, 1633},  {7, 1, 102, 1634},   {8, 2, 102, 1635},   {9, 21, 117, 1636},
    {10, 3, 103, 1637},  {11, 22, 118, 1638}, {12, 4, 105, 1679},  {12, 5, 105, 1679},  {12, 6, 105, 1679},
    {13, 7, 106, 1639},  {14, 59, 615, 1641}, {15, 8, 108, 1642},  {16, 9, 108, 1643},  {17, 10, 108, 1644},
    {18, 11, 109, 1645}, {19, 12, 111, 1646}, {20, 13, 111, 1647}, {21, 14, 111, 1648}, {22, 51, 606, 1649},
    {23, 23, 203, 1650}, {24, 24, 203, 1651}, {25, 25, 209, 1652}, {26, 26, 209, 1653}, {27, 28, 204, 1655},
    {28, 52, 607, 1654}, {29, 29, 205, 1656}, {30, 41, 313, 1657}, {31, 31, 300, 1680}, {31, 30, 300, 1680},
    {32, 58, 614, 1658}, {33, 40, 312, 1659}, {34, 32, 304, 1660}, {35, 33, 304, 1661}, {36, 34, 304, 1662},
    {37, 39, 310, 1663}, {38, 35, 308, 1664}, {39, 36, 309, 1665}, {40, 37, 309, 1666}, {41, 38, 309, 1667},
    {42, 53, 609, 1668}, {43, 42, 501, 1669}, {44, 57, 613, 1670}, {45, 43, 503, 1671}, {46, 48, 512, 1672},
    {47, 56, 612, 1673}, {48, 44, 506, 1674}, {49, 54, 610, 1675}, {50, 45, 508, 1676}, {51, 47, 508, 1677},
    {52, 55, 611, 1678},
};

// Bit n of the system record's set I stands for row n.
constexpr CollectibleRow kCollectibles[sInfoMan::kCollectibleNum] = {
    {102, 78, 0}, {117, 78, 0}, {103, 78, 0}, {118, 78, 0}, {104, 78, 0}, {113, 78, 0},
    {113, 78, 1}, {105, 78, 0}, {119, 78, 0}, {107, 78, 0}, {108, 78, 0}, {200, 78, 0},
    {200, 78, 1}, {200, 78, 2}, {202, 78, 0}, {201, 78, 0}, {209, 78, 0}, {204, 78, 0},
    {313, 78, 0}, {300, 78, 0}, {301, 78, 0}, {303, 78, 0}, {312, 78, 0}, {307, 73, 0},
    {308, 78, 0}, {315, 78, 0}, {311, 78, 0}, {500, 78, 0}, {500, 78, 1}, {501, 78, 0},
};

// {kind, upgrade flag, item id}.
constexpr WeaponKindRow kWeaponKinds[sInfoMan::kWeaponKindRowNum] = {
    {0, 1, 258},  {1, 1, 272},  {2, 1, 273},  {3, 1, 286},  {4, 1, 260},  {5, 1, 278},  {6, 1, 279},
    {7, 1, 281},  {8, 1, 259},  {9, 1, 285},  {10, 1, 275}, {11, 1, 265}, {12, 1, 261}, {13, 1, 288},
    {14, 1, 284}, {15, 1, 267}, {16, 1, 282}, {17, 1, 283}, {18, 0, 277}, {19, 0, 293}, {19, 0, 294},
    {19, 0, 295}, {19, 0, 313}, {19, 0, 314}, {19, 0, 315}, {20, 0, 269}, {21, 0, 290}, {22, 0, 271},
    {23, 0, 262}, {24, 0, 263}, {25, 0, 264}, {26, 0, 266},
};
// Kinds 0 to 17 are the rows of kWeaponKinds whose upgrade flag is 1; checkUpgradeAward walks
// exactly these.
constexpr s32 kUpgradeKindNum = 18;
// Sizes the owned array in checkWeaponKindAward, which is indexed by mKind, so it has to stay
// above the highest kind in the table, 26.
constexpr s32 kWeaponKindNum = sInfoMan::kWeaponKindThreshold + 1;

// The first 18 ids follow the order of kinds 0 to 17 in kWeaponKinds, so index and kind agree
// there. The last entry breaks the pattern: 269 has index 18 here but kind 20 there.
constexpr u16 kUpgradeIds[sInfoMan::kUpgradeIdNum] = {258, 272, 273, 286, 260, 278, 279, 281, 259, 285,
                                                      275, 265, 261, 288, 284, 267, 282, 283, 269};

// Item ids that must all be owned together for the award in checkItemSetAward.
constexpr u16 kAwardSetA[] = {310, 316, 317, 318};
// Both ends are inclusive. The first range holds 15 ids and the other seven hold 5 each, 50 in
// total, which collectionIndexOf numbers without gaps from 0 to 49.
constexpr u16 kCollectionRanges[][2] = {{1047, 1061}, {1104, 1108}, {1111, 1115}, {1118, 1122},
                                        {1125, 1129}, {1132, 1136}, {1139, 1143}, {1146, 1150}};

// Award ids the checks write directly are one above the index that
// unlockAward takes.
constexpr s32 indexOfAwardId(s32 id) { return id - 1; }

// Thresholds of the statistics checks.
constexpr u32 kSpecialKillGoal = 20;
// checkSetAAward requires bits 0 to 45 of set A.
constexpr s32 kSetABits = 46;

// A key can have several rows: key 12 has three and key 31 has two. The first one decides, so the
// order of those rows in the table matters. An unknown key gives null, and each caller then falls
// back to the values of key 0.
const AreaRow* firstAreaRow(s32 key) {
  for (const AreaRow& row : kAreaRows)
    if (row.mKey == key) return &row;
  return nullptr;
}

// Whether the id is in either player's checkpoint inventory or in the stock.
bool ownsItem(const cGameInfo& game, const cSystemInfo& sys, u32 id) {
  // Items are looked up in the checkpoint copy of the inventory, so something picked up since that
  // copy was made is not seen here.
  const cPlayerInfo::PlayerBlock& block = game.mPlayer.block(cPlayerInfo::kCheckpoint);
  for (u32 slot = 0; slot < 2; ++slot) {
    // The stored count is clamped before use, so a negative count reads nothing and an oversized
    // one cannot run past the end of mItem.
    const u32 count = u32(std::clamp<s32>(block.mItemCount[slot], 0, s32(cPlayerInfo::kItemNum)));
    for (u32 i = 0; i < count; ++i)
      if (block.mItem[slot][i].mId == id) return true;
  }
  // The stock belongs to the system record, not to the game record, which is why both are passed
  // in.
  for (const cSystemInfo::StockEntry& entry : sys.mLive.mStock)
    if (entry.mId == id) return true;
  return false;
}

}  // namespace

// ---- Tables

const sInfoMan::WeaponStatRow* sInfoMan::weaponStatRow(s32 row) {
  // The row getters hand out pointers into constant tables, so the caller neither frees nor
  // changes them. A row outside the table gives null, which lets a caller count up until null.
  return row >= 0 && row < kWeaponRowNum ? &kWeaponRows[row] : nullptr;
}
const sInfoMan::EnemyStatRow* sInfoMan::enemyStatRow(s32 row) {
  return row >= 0 && row < kEnemyRowNum ? &kEnemyRows[row] : nullptr;
}
const sInfoMan::AreaRow* sInfoMan::areaRow(s32 row) {
  return row >= 0 && row < kAreaRowNum ? &kAreaRows[row] : nullptr;
}
const sInfoMan::CollectibleRow* sInfoMan::collectibleRow(s32 row) {
  return row >= 0 && row < kCollectibleNum ? &kCollectibles[row] : nullptr;
}
const sInfoMan::WeaponKindRow* sInfoMan::weaponKindRow(s32 row) {
  return row >= 0 && row < kWeaponKindRowNum ? &kWeaponKinds[row] : nullptr;
}

// Returns a row number, which is not the slot: item 277 sits in row 16 but belongs to slot 15.
// Each item id occurs once in the table, so the first hit is the sole one.
s32 sInfoMan::weaponStatRowOfItem(u32 id) {
  for (s32 r = 0; r < kWeaponRowNum; ++r)
    if (kWeaponRows[r].mItemId == id) return r;
  return -1;
}

// Goes from item to row to slot, so ids that share a slot give the same answer: 326 and 277 both
// give 15. An unlisted id gives -1.
s32 sInfoMan::weaponStatSlotOfItem(u32 id) {
  const s32 r = weaponStatRowOfItem(id);
  return r < 0 ? -1 : kWeaponRows[r].mSlot;
}

// Rows that share a slot carry the same pair of flags, so reading the first is enough. Keep them
// equal when adding a row. The result is 0 or 1, or -1 for an unknown slot or a selector other
// than 0 and 1.
s32 sInfoMan::weaponStatSlotFlag(s32 slot, s32 which) {
  if (which != 0 && which != 1) return -1;
  for (const WeaponStatRow& row : kWeaponRows)
    if (row.mSlot == slot) return row.mFlag[which];
  return -1;
}

// Plain table lookup without the id folding of findEnemyStatRow, and it returns the slot, not the
// row. A row variant of 0 accepts any variant, otherwise the match must be exact: kind 3, id 16,
// variant 341 gives slot 0, but the same id with variant 0 gives -1.
s32 sInfoMan::enemyStatSlotOf(u8 kind, u8 id, u16 variant) {
  for (const EnemyStatRow& row : kEnemyRows)
    if (row.mKind == kind && row.mId == id && (row.mVariant == 0 || row.mVariant == variant))
      return row.mSlot;
  return -1;
}

// For a key with several rows this is the first flag index, so key 12 gives 4 and not 5 or 6. The
// fallback 49 is the flag index of key 0.
s32 sInfoMan::areaFlagIndex(s32 key) {
  const AreaRow* row = firstAreaRow(key);
  return row ? row->mFlagIndex : 49;
}
// Falls back to 601, the area number of key 0, so the result cannot tell an unknown key from key
// 0.
s32 sInfoMan::areaNumber(s32 key) {
  const AreaRow* row = firstAreaRow(key);
  return row ? row->mArea : 601;
}
// Falls back to the name message of key 0.
s32 sInfoMan::areaMessage(s32 key) {
  const AreaRow* row = firstAreaRow(key);
  return row ? row->mMessage : 1626;
}
// Counts from 1. Keys run without gaps, so the ordinal does too; an unknown key gives 1, the same
// as key 0.
s32 sInfoMan::areaOrdinal(s32 key) {
  const AreaRow* row = firstAreaRow(key);
  return row ? row->mKey + 1 : 1;
}

// Counts table rows, found or not. Area 200 gives 3 because its rows differ in variant; an area
// without rows gives 0.
s32 sInfoMan::collectibleCountOfArea(s32 area) {
  return s32(std::count_if(std::begin(kCollectibles), std::end(kCollectibles),
                           [area](const CollectibleRow& row) { return row.mArea == area; }));
}

// The found part of collectibleCountOfArea, taken from the live user's record. Area 200, for
// example, tests bits 11, 12 and 13. Since the bit number is the row number, moving a row would
// change what an already set bit means.
s32 sInfoMan::collectiblesFoundInArea(s32 area) const {
  const cSystemInfo& sys = mSystem[mLiveUser];
  s32 found = 0;
  for (u32 n = 0; n < u32(kCollectibleNum); ++n)
    if (kCollectibles[n].mArea == area && sys.testBit(cSystemInfo::kSetI, n)) ++found;
  return found;
}

// Returns 0 outside the table; 0 is not an id in it, so it can serve as the end mark.
u32 sInfoMan::upgradeIdAt(s32 index) { return index >= 0 && index < kUpgradeIdNum ? kUpgradeIds[index] : 0; }

// Inverse of upgradeIdAt, with -1 for an id that is not listed.
s32 sInfoMan::upgradeIndexOf(u32 id) {
  for (s32 i = 0; i < kUpgradeIdNum; ++i)
    if (kUpgradeIds[i] == id) return i;
  return -1;
}

// Turns a sparse id into a dense index by adding up the sizes of the ranges passed over. Id 1106
// skips the first range, so base is 15, and lies 2 into the second, which gives 17. Ids in the
// gaps, such as 1109, give -1.
s32 sInfoMan::collectionIndexOf(u32 id) {
  s32 base = 0;
  for (const auto& range : kCollectionRanges) {
    if (id >= range[0] && id <= range[1]) return base + s32(id - range[0]);
    // The extra 1 is there because the upper end belongs to the range.
    base += range[1] - range[0] + 1;
  }
  return -1;
}

void sInfoMan::fillStatisticsSlots() {
  cSystemInfo& sys = getLiveSystemInfo();
  // Where ids share a slot, table order picks the id that stays: slot 15 ends with 277, not 326,
  // and slot 26 ends with 257.
  for (const WeaponStatRow& row : kWeaponRows) sys.setWeaponId(row.mSlot, row.mItemId);  // the last row wins
  // Entry s is copied from row s, not from the rows whose mSlot is s. This is the numbering that
  // findEnemyStatRow returns. The table needs at least kEnemyNum rows.
  for (u32 s = 0; s < cSystemInfo::kEnemyNum; ++s)
    sys.setEnemy(s, kEnemyRows[s].mKind, kEnemyRows[s].mId, kEnemyRows[s].mVariant);
}

// Takes a flag index but sets the bit of the row's key, so flag indexes 4, 5 and 6 all set bit 12.
// An index that no row has sets nothing.
void sInfoMan::markAreaVisited(s32 flagIndex) {
  cSystemInfo& sys = getLiveSystemInfo();
  for (const AreaRow& row : kAreaRows)
    if (row.mFlagIndex == flagIndex) sys.setBit(cSystemInfo::kSetB, row.mKey);
}

// ---- Enemy statistics row of a unit

s32 sInfoMan::findEnemyStatRow(const EnemyStatKey& key, bool flag) const {
  // Works on copies of the id and variant: first units that count as another enemy are folded into
  // that enemy's id, then the table is searched. A result of -1 means the unit has no statistics
  // row.
  u16 id = key.mId;
  u16 variant = 0;
  if (key.mKind == kPlayer) {
    // A player unit counts as an enemy in story mode alone, and then just for ids 2 and 3, which
    // become 131 and 128. Without a game system the mode is unknown, so nothing matches.
    const cGameSys* game = env().mpGameSys;
    if (!game || game->mPlayMode != cGameSys::kModeStory) return -1;
    if (id == 2)
      id = 131;
    else if (id == 3)
      id = 128;
    else
      return -1;
  } else if (key.mKind == kEnemy) {
    // Ids not listed here go on unchanged. The early returns exclude units that have a table row,
    // or would be folded into one, but must not be counted in this form.
    switch (id) {
      case 17:
      case 21:
      case 29:
      case 30:
      case 31:
      case 33:
      case 146:
        id = 16;
        break;
      case 49:
        id = 48;
        break;
      // Variants 0 and 1 of id 65 are accepted, higher ones are not.
      case 65:
        if (key.mVariant > 1) return -1;
        break;
      // The caller's flag lifts the variant test for id 66; without it just variant 0 passes.
      case 66:
        if (!flag && key.mVariant != 0) return -1;
        break;
      case 52:
      case 64:
        if (key.mVariant != 0) return -1;
        break;
      case 82:
        id = 80;
        break;
      case 129:
      case 130:
        id = 128;
        break;
      case 132:
        id = 131;
        break;
      // These four ids count as 70 when the flag is set, while 195 below counts as 70 regardless
      // of it.
      case 192:
      case 193:
      case 194:
      case 196:
        if (!flag) return -1;
        id = 70;
        break;
      case 195:
        id = 70;
        break;
      case 197:
        if (!flag) return -1;
        id = 67;
        break;
      default:
        break;
    }
    // Only this branch sets a variant. Rows for ids 16, 18 and 20 all name one, so a unit with
    // those ids and without mbEm10 keeps variant 0 and ends at -1.
    if (key.mbEm10) {
      // A special form overrides the id found above. The rows for 13 and 14 accept any variant, so
      // leaving variant at 0 is enough.
      if (key.mSpecialForm == 1 || key.mSpecialForm == 2) {
        id = key.mSpecialForm == 1 ? 13 : 14;
      } else {
        // Some bodies share the row of another body; the rest are looked up by their own number.
        // Id 17 with body 361, for example, becomes id 16 with variant 336 and gives row 0.
        switch (key.mBody) {
          case 355:
            variant = 352;
            break;
          case 361:
            variant = 336;
            break;
          case 367:
            variant = 351;
            break;
          case 373:
            variant = 256;
            break;
          default:
            variant = key.mBody;
            break;
        }
      }
    }
  } else {
    return -1;
  }
  // Returns the row, not its slot: id 18 with body 355 becomes variant 352 and gives row 14, whose
  // slot is 1.
  for (s32 r = 0; r < kEnemyRowNum; ++r) {
    const EnemyStatRow& row = kEnemyRows[r];
    if (row.mKind == kEnemy && row.mId == id && (row.mVariant == 0 || row.mVariant == variant)) return r;
  }
  return -1;
}

// ---- Award writers

void sInfoMan::unlockAward(s32 n) {
  const cGameSys* game = env().mpGameSys;
  // The index counts from 0. Anything outside the award range is dropped, and so is every unlock
  // during demo play.
  if ((game && game->mDemoPlay) || n < 0 || n >= kAwardNum) return;
  // The checks below already hold this lock when they call in here, so it has to be one that the
  // same thread can take again.
  auto guard = lock();
  const sStorage* storage = sStorage::getBase();
  // Writes for the live user, and only if storage exists and names that user as an award user. The
  // service counts awards from 1, hence n + 1. Nothing here remembers earlier unlocks, so a check
  // that still holds writes the same award again.
  if (storage && storage->isAwardUser(mLiveUser)) online::get().writeAward(u32(mLiveUser), u32(n + 1));
}

// Unlocks for the users behind the active slots instead of the current live user. A negative slot
// means every active slot; otherwise just that one is served. Slots without a valid, signed-in
// user are passed over.
void sInfoMan::unlockAwardForPlayers(s32 n, s32 slot) {
  const cGameSys* game = env().mpGameSys;
  if (!game) return;
  auto guard = lock();
  for (s32 s = 0; s < cGameSys::kSlotNum; ++s) {
    if (!game->isActiveSlot(s) || (slot >= 0 && s != slot)) continue;
    const s32 user = game->getUserIndex(s);
    if (user < 0 || user >= kUserNum || !isSignedIn(user)) continue;
    // A user the stack refuses is not pushed, and so is not popped either.
    const s32 depth = mStackDepth;
    // unlockAward reads mLiveUser, so each user has to be made live around the call. The pop must
    // follow on every path where the push took effect, or the wrong user stays live.
    pushUser(user);
    if (mStackDepth == depth) continue;
    unlockAward(n);
    popUser();
  }
}

// Sets the matching bit for each active, signed-in player, so both players of a shared game get
// credit for one pickup. A combination that is not in the table sets no bit, and a repeated pickup
// sets a bit that is already set.
void sInfoMan::recordCollectible(u8 kind, u16 variant) {
  const cGameSys* game = env().mpGameSys;
  if (!game) return;
  auto guard = lock();
  // Read before the first push, so that all players are matched against the stage of the game that
  // was live on entry.
  const s32 stage = getLiveGameInfo().mProgress.mStage;
  for (s32 s = 0; s < cGameSys::kSlotNum; ++s) {
    if (!game->isActiveSlot(s)) continue;
    const s32 user = game->getUserIndex(s);
    if (user < 0 || user >= kUserNum || !isSignedIn(user)) continue;
    const s32 depth = mStackDepth;
    pushUser(user);
    if (mStackDepth == depth) continue;
    // Has to be fetched after the push, since it then refers to the pushed user's record.
    cSystemInfo& sys = getLiveSystemInfo();
    for (u32 n = 0; n < u32(kCollectibleNum); ++n) {
      const CollectibleRow& row = kCollectibles[n];
      if (row.mArea == stage && row.mKind == kind && row.mVariant == variant)
        sys.setBit(cSystemInfo::kSetI, n);
    }
    // Must run before the pop, because it tests the bits of whoever is live.
    checkCollectibleAward();
    popUser();
  }
}

// ---- Award checks (each reads the live user's records)

void sInfoMan::checkChapterAwards(s32 chapter) {
  // Chapters 0 to 15 use award indexes 0 to 15 directly; the difficulty awards start right after
  // them at 16.
  if (chapter < 0 || chapter > 15) return;
  auto guard = lock();
  const cGameInfo& game = getLiveGameInfo();
  // Goes by slot, so a player whose statistics are not valid gets no chapter award.
  for (s32 s = 0; s < cGameSys::kSlotNum; ++s)
    if (game.mStats[s].mValid) unlockAwardForPlayers(chapter, s);
  const cSystemInfo& sys = getLiveSystemInfo();
  if (!sys.isAllChaptersCleared()) return;
  // The weakest chapter decides. Starting at 3 caps the result at four awards. With every chapter
  // at 2 except one at 1, lowest becomes 1 and indexes 16 and 17 are unlocked: a harder clear also
  // earns the easier awards. These go to the live user alone.
  s32 lowest = 3;
  for (s32 c = 0; c < 16; ++c) lowest = std::min(lowest, sys.getHighestDifficulty(c));
  for (s32 d = 0; d <= lowest; ++d) unlockAward(16 + d);
}

// The items may be spread over both inventories and the stock; they need not be held by one
// player.
void sInfoMan::checkItemSetAward() {
  auto guard = lock();
  const cGameInfo& game = getLiveGameInfo();
  const cSystemInfo& sys = getLiveSystemInfo();
  if (std::all_of(std::begin(kAwardSetA), std::end(kAwardSetA),
                  [&](u16 id) { return ownsItem(game, sys, id); }))
    unlockAward(indexOfAwardId(21));
}

void sInfoMan::checkFlagWordAward() {
  auto guard = lock();
  const cSystemInfo& sys = getLiveSystemInfo();
  // Needs the low four bits of both words, eight flags in all. Higher bits are ignored, and a word
  // of 0x7 fails because bit 3 is missing.
  if ((sys.mLive.mFlagWord[0] & 0xF) == 0xF && (sys.mLive.mFlagWord[1] & 0xF) == 0xF)
    unlockAward(indexOfAwardId(22));
}

void sInfoMan::checkWeaponKindAward() {
  auto guard = lock();
  const cGameInfo& game = getLiveGameInfo();
  const cSystemInfo& sys = getLiveSystemInfo();
  bool owned[kWeaponKindNum] = {};
  // One item is enough for a kind: any of the six ids of kind 19 marks it as owned. Kinds already
  // marked skip the inventory search.
  for (const WeaponKindRow& row : kWeaponKinds)
    if (!owned[row.mKind] && ownsItem(game, sys, row.mItemId)) owned[row.mKind] = true;
  // The array has one entry more than the threshold, so a count above it means that every entry is
  // true.
  if (std::count(std::begin(owned), std::end(owned), true) > kWeaponKindThreshold)
    unlockAward(indexOfAwardId(23));
}

void sInfoMan::checkUpgradeAward() {
  auto guard = lock();
  const cSystemInfo& sys = getLiveSystemInfo();
  // Kind k is recorded in bit 55 + k of set E, so bits 55 to 72 must all be set. The first clear
  // bit ends the check.
  for (u32 kind = 0; kind < u32(kUpgradeKindNum); ++kind)
    if (!sys.testBit(cSystemInfo::kSetE, 55 + kind)) return;
  unlockAward(indexOfAwardId(24));
}

void sInfoMan::checkCollectionAward() {
  auto guard = lock();
  const u32* list = getLiveSystemInfo().mLive.mList;
  // Each of the 50 ids must occur somewhere in the list; their order and position there do not
  // matter.
  for (const auto& range : kCollectionRanges)
    for (u32 id = range[0]; id <= range[1]; ++id)
      if (std::find(list, list + cSystemInfo::kListNum, id) == list + cSystemInfo::kListNum) return;
  unlockAward(indexOfAwardId(25));
}

void sInfoMan::checkCollectibleAward() {
  auto guard = lock();
  const cSystemInfo& sys = getLiveSystemInfo();
  // Covers every row of kCollectibles, so a new row also becomes a condition for this award.
  for (u32 n = 0; n < u32(kCollectibleNum); ++n)
    if (!sys.testBit(cSystemInfo::kSetI, n)) return;
  unlockAward(indexOfAwardId(26));
}

void sInfoMan::checkSetAAward() {
  auto guard = lock();
  const cSystemInfo& sys = getLiveSystemInfo();
  for (u32 n = 0; n < u32(kSetABits); ++n)
    if (!sys.testBit(cSystemInfo::kSetA, n)) return;
  unlockAward(indexOfAwardId(27));
}

// Indexes are passed directly here: 27 and 28 reach the service as awards 28 and 29, following
// award 27 from checkSetAAward. Each needs a count of at least 10.
void sInfoMan::checkAverageAwards() {
  auto guard = lock();
  const cSystemInfo& sys = getLiveSystemInfo();
  if (sys.mLive.mAverageCount[0] > 9) unlockAward(27);
  if (sys.mLive.mAverageCount[2] > 9) unlockAward(28);
}

void sInfoMan::checkWeaponKillAwards() {
  auto guard = lock();
  const cSystemInfo::WeaponRecord* weapon = getLiveSystemInfo().mLive.mWeapon;
  u32 special = 0;
  for (u32 s = 0; s < cSystemInfo::kWeaponNum; ++s)
    special += std::min(weapon[s].mSpecialKills, kSpecialKillGoal);
  if (special >= kSpecialKillGoal) unlockAward(indexOfAwardId(30));
  // The subscripts are the weapon slots of kWeaponRows, so slot 15, for instance, covers items 326
  // and 277. Renumbering slots in that table means changing them here too.
  if (weapon[26].mKills > 4) unlockAward(30);
  if (weapon[24].mKills >= 30) unlockAward(31);
  if (weapon[15].mKills >= 30) unlockAward(32);
  if (weapon[25].mKills >= 30) unlockAward(33);
  if (weapon[0].mKills >= 20) unlockAward(34);
}
