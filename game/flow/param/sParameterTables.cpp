// The compiled-in parameter tables and the key searches over them. The tables
// are made from the data files in param/; all but the weapon and weapon level
// tables are constant-initialised, so their rows exist before any static
// initialiser runs. The key searches read compact key arrays made from the
// same data files and answer the first matching row, as a scan from row 0 would.
#include "game/flow/param/sParameter.h"

#include <array>
#include <cstring>

#include "game/flow/info/sInfoMan.h"

namespace {

using ParamEnemyRow = sParameter::ENEMY_INFO_STRUCT;
using ParamItemRow = sParameter::ITEM_INFO_STRUCT;
using ParamLevelF = sParameter::LEVEL_PARAM_F;
using ParamLevelS = sParameter::LEVEL_PARAM_S;
using ParamItemWork = sParameter::ITEM_WORK;
using ITEM_WORK = sParameter::ITEM_WORK;  // as the loadout data files spell it

constexpr f32 kParamPi = 3.14159265358979f;
constexpr f32 kParamCovAwayStart = 700.0f;
constexpr f32 kParamCovAwayEnd = 1000.0f;
constexpr s32 kParamPlayerLife = 1000;
constexpr ZeVector3 kParamZero = {0.0f, 0.0f, 0.0f};
// Cartridge ejection shared by every weapon.
constexpr ZeVector3 kParamCartSpdOrg = {-200.0f, 100.0f, -50.0f};
constexpr ZeVector3 kParamCartSpdRnd = {30.0f, 30.0f, 30.0f};
constexpr ZeVector3 kParamCartRot = {0.0f, 2.0f * kParamPi, 2.0f * kParamPi};

// ---- Keys of the searched tables.

// Enemy and player rows are keyed by two values that all fit in 16 bits, so
// one 32-bit word holds a row's key; the array is padded to whole chunks of
// eight keys.
constexpr u32 kParamKeyChunk = 8;
constexpr u32 paramPaddedKeys(u32 rows) { return (rows + kParamKeyChunk - 1) / kParamKeyChunk * kParamKeyChunk; }
constexpr u32 paramPairKey(u32 a, u32 b) { return (a << 16) | b; }

alignas(32) constexpr u32 kParamEnemyKeys[paramPaddedKeys(sParameter::kEnemyRows)] = {
#define GW_ENEMY(id, variant, ...) paramPairKey(id, variant),
#include "game/flow/param/sParameterEnemy.inc"
#undef GW_ENEMY
    0, 0};  // the two empty rows
alignas(32) constexpr u32 kParamPlayerKeys[paramPaddedKeys(sParameter::kPlayerRows)] = {
#define GW_PLAYER(id, costume, ...) paramPairKey(id, costume),
#include "game/flow/param/sParameterPlayer.inc"
#undef GW_PLAYER
};
constexpr bool paramKeysFit() {
#define GW_ENEMY(id, variant, ...) if ((id | variant) > 0xffff) return false;
#include "game/flow/param/sParameterEnemy.inc"
#undef GW_ENEMY
#define GW_PLAYER(id, costume, ...) if ((id | costume) > 0xffff) return false;
#include "game/flow/param/sParameterPlayer.inc"
#undef GW_PLAYER
  return true;
}
static_assert(paramKeysFit(), "an enemy or player key no longer fits in 16 bits");

// Stage numbers are small: a table from stage number to its first row.
constexpr u32 kParamStageNos[sParameter::kStageRows] = {
#define GW_STAGE(stageNo, mag) stageNo,
#include "game/flow/param/sParameterStage.inc"
#undef GW_STAGE
};
constexpr u32 kParamStageNoEnd = [] {
  u32 end = 0;
  for (u32 n : kParamStageNos) end = n + 1 > end ? n + 1 : end;
  return end;
}();
constexpr u8 kParamNoStage = 0xff;
static_assert(sParameter::kStageRows < kParamNoStage);
constexpr auto kParamStageRowOf = [] {
  std::array<u8, kParamStageNoEnd> rowOf{};
  for (u8& r : rowOf) r = kParamNoStage;
  // From the last row back, so the first row of a number wins.
  for (u32 r = sParameter::kStageRows; r-- > 0;) rowOf[kParamStageNos[r]] = u8(r);
  return rowOf;
}();

// Section starts ascend strictly, so the first section that holds a progress
// number is found by halving.
constexpr u32 kParamSceNos[sParameter::kScenoRows] = {
#define GW_SCENO(sceNo, ...) sceNo,
#include "game/flow/param/sParameterSceno.inc"
#undef GW_SCENO
};
constexpr bool paramSceNosAscend() {
  for (u32 r = 1; r < sParameter::kScenoRows; ++r)
    if (kParamSceNos[r - 1] >= kParamSceNos[r]) return false;
  return true;
}
static_assert(paramSceNosAscend(), "story sections must ascend");

// Every item row's id, to check that each row sits where its id says.
constexpr u32 kParamItemIds[] = {
#define GW_ITEM(id, ...) id,
#include "game/flow/param/sParameterItem.inc"
#undef GW_ITEM
};
// Item tables lie one after another in one array of rows.
constexpr auto kParamItemTableStart = [] {
  std::array<u32, sParameter::kItemTableNum> start{};
  for (u32 t = 1; t < sParameter::kItemTableNum; ++t) start[t] = start[t - 1] + sParameter::kItemRows[t - 1];
  return start;
}();
constexpr bool paramItemRowsInOrder() {
  for (u32 t = 0; t < sParameter::kItemTableNum; ++t)
    for (u32 r = 0; r < sParameter::kItemRows[t]; ++r)
      if (kParamItemIds[kParamItemTableStart[t] + r] != ((t << 8) | r)) return false;
  return true;
}
static_assert(std::size(kParamItemIds) == kParamItemTableStart[7] + sParameter::kItemRows[7] && paramItemRowsInOrder(),
              "item rows out of order");

// First row below `rows` whose key equals `key`, eight keys a step; `rows`
// when none. Padding keys past `rows` may equal the key: the step that finds
// one looks at the real rows only.
using ParamKeyVec = u32 __attribute__((vector_size(16)));
u32 paramScanKeys(const u32* keys, u32 rows, u32 key) {
  const ParamKeyVec want = ParamKeyVec{} + key;
  for (u32 base = 0; base < rows; base += kParamKeyChunk) {
    ParamKeyVec low, high;
    std::memcpy(&low, keys + base, sizeof low);
    std::memcpy(&high, keys + base + 4, sizeof high);
    const auto hit = (low == want) | (high == want);
    u64 words[2];
    std::memcpy(words, &hit, sizeof words);
    if ((words[0] | words[1]) == 0) continue;
    for (u32 j = 0; j < kParamKeyChunk && base + j < rows; ++j)
      if (keys[base + j] == key) return base + j;
  }
  return rows;
}

// Level curves of the weapon level rows.
#define GW_LEVEL_F(...) ParamLevelF(__VA_ARGS__)
#define GW_LEVEL_S(...) ParamLevelS(__VA_ARGS__)
const ParamLevelF kParamFiller(1.0f);
const ParamLevelS kParamNoCapacity(0);

}  // namespace

// ---- Tables

constinit sParameter::ENEMY_INFO_STRUCT sParameter::sEnemyTable[kEnemyRows] = {
#define GW_ENEMY(id, variant, level, look, knife, pathCut, away, aslStart, aslEnd, w0, w1, w2, w3, w4, w5) \
  ParamEnemyRow("", id, variant, level, look, knife, pathCut, away, kParamCovAwayStart, kParamCovAwayEnd, aslStart, aslEnd, w0, w1,  \
           w2, w3, w4, w5),
#include "game/flow/param/sParameterEnemy.inc"
#undef GW_ENEMY
    ParamEnemyRow(), ParamEnemyRow()};

namespace {
constinit sParameter::ITEM_INFO_STRUCT sParamItemRows[] = {
#define GW_ITEM(id, ...) ParamItemRow("", __VA_ARGS__),
#include "game/flow/param/sParameterItem.inc"
#undef GW_ITEM
};
}  // namespace

sParameter::ITEM_INFO_STRUCT* const sParameter::sItemTableList[kItemTableNum] = {
    &sParamItemRows[kParamItemTableStart[0]], &sParamItemRows[kParamItemTableStart[1]], &sParamItemRows[kParamItemTableStart[2]],
    &sParamItemRows[kParamItemTableStart[3]], &sParamItemRows[kParamItemTableStart[4]], &sParamItemRows[kParamItemTableStart[5]],
    &sParamItemRows[kParamItemTableStart[6]], &sParamItemRows[kParamItemTableStart[7]]};

constinit sParameter::ITEM_EQUIP_OFS_INFO_STRUCT sParameter::sEquipOfsTable[kEquipOfsRows] = {
#define GW_EQUIP_OFS(...) ITEM_EQUIP_OFS_INFO_STRUCT("", __VA_ARGS__),
#include "game/flow/param/sParameterEquipOfs.inc"
#undef GW_EQUIP_OFS
};

constinit sParameter::ITEM_WORK sParameter::sItemListTable[kItemListNum][kItemWorkNum] = {
#include "game/flow/param/sParameterItemList.inc"
};

constinit sParameter::PLAYER_INFO_STRUCT sParameter::sPlayerTable[kPlayerRows] = {
#define GW_PLAYER(id, costume, sex, scale, handType, list) \
  PLAYER_INFO_STRUCT(id, costume, kParamPlayerLife, kParamPlayerLife, sex, scale, handType, sItemListTable[list], kItemWorkNum),
#include "game/flow/param/sParameterPlayer.inc"
#undef GW_PLAYER
};

namespace {
constexpr u32 kParamLoadoutRemapFirst = 14;
constexpr u32 kParamLoadoutRemapNum = 30;
constinit ParamItemWork sParamLoadoutLists[sParameter::kLoadoutNum][sParameter::kItemWorkNum] = {
#include "game/flow/param/sParameterLoadout.inc"
};
constexpr s32 kParamLoadoutRemap[kParamLoadoutRemapNum][sParameter::kItemWorkNum] = {
#include "game/flow/param/sParameterLoadoutRemap.inc"
};
constexpr sParameter::LOADOUT paramLoadoutOf(u32 n) {
  const ParamItemWork* list = n == 2 ? sParameter::sItemListTable[0] : n == 3 ? sParameter::sItemListTable[1] : sParamLoadoutLists[n];
  const bool remapped = n >= kParamLoadoutRemapFirst && n < kParamLoadoutRemapFirst + kParamLoadoutRemapNum;
  return {list, remapped ? kParamLoadoutRemap[n - kParamLoadoutRemapFirst] : nullptr, s32(sParameter::kItemWorkNum)};
}
}  // namespace

#define GW_LOADOUT8(n) paramLoadoutOf(n), paramLoadoutOf(n + 1), paramLoadoutOf(n + 2), paramLoadoutOf(n + 3), \
  paramLoadoutOf(n + 4), paramLoadoutOf(n + 5), paramLoadoutOf(n + 6), paramLoadoutOf(n + 7)
constinit const sParameter::LOADOUT sParameter::sLoadoutTable[kLoadoutNum] = {
    GW_LOADOUT8(0), GW_LOADOUT8(8), GW_LOADOUT8(16), GW_LOADOUT8(24), GW_LOADOUT8(32), GW_LOADOUT8(40),
    paramLoadoutOf(48), paramLoadoutOf(49), paramLoadoutOf(50), paramLoadoutOf(51), paramLoadoutOf(52), paramLoadoutOf(53)};
#undef GW_LOADOUT8

constinit HIT_PARAM sParameter::sHitTable0[kHitTable0Rows] = {
#include "game/flow/param/sParameterHit.inc"
};
constinit HIT_PARAM sParameter::sHitTable1[kHitTable1Rows] = {
#include "game/flow/param/sParameterHit1.inc"
};

// ---- Hit table 5 (begin)
namespace {
constexpr u32 kHitTable5Rows = 9;
constinit HIT_PARAM sHitTable5[kHitTable5Rows] = {
#include "game/flow/param/sParameterHit5.inc"
};
}  // namespace
// ---- Hit table 5 (end)

namespace {
constexpr u32 kHitTable6Rows = 4;
constinit HIT_PARAM sHitTable6[kHitTable6Rows] = {
#include "game/flow/param/sParameterHit6.inc"
};
}  // namespace

namespace {
constinit HIT_PARAM sHitTable30[sParameter::kObjectHitRows] = {
#include "game/flow/param/sParameterHit30.inc"
};
}  // namespace

// Tables 2-30 belong to the kinds that use them; those whose rows are not built
// in here answer no row (the counts are the recorded ones).
constinit const sParameter::HIT_TABLE sParameter::sHitTableList[kHitTableNum] = {
    {sHitTable0, kHitTable0Rows}, {sHitTable1, kHitTable1Rows}, {nullptr, 11}, {nullptr, 7}, {nullptr, 6},
    {sHitTable5, kHitTable5Rows},
    {sHitTable6, kHitTable6Rows}, {nullptr, 1}, {nullptr, 0}, {nullptr, 11}, {nullptr, 7}, {nullptr, 6}, {nullptr, 5},
    {nullptr, 3}, {nullptr, 1}, {nullptr, 0}, {nullptr, 11}, {nullptr, 7}, {nullptr, 6}, {nullptr, 5},
    {nullptr, 3}, {nullptr, 1}, {nullptr, 0}, {nullptr, 11}, {nullptr, 7}, {nullptr, 6}, {nullptr, 5},
    {nullptr, 3}, {nullptr, 1}, {nullptr, 0}, {sHitTable30, sParameter::kObjectHitRows}};

constinit sParameter::EX_ATTACK_STRUCT sParameter::sExAttackTable[kExAttackGroupNum * kExAttackNum] = {
#include "game/flow/param/sParameterExAttack.inc"
};

constinit sParameter::STAGE_INFO_STRUCT sParameter::sStageTable[kStageRows] = {
#define GW_STAGE(stageNo, mag) STAGE_INFO_STRUCT(stageNo, mag, mag),
#include "game/flow/param/sParameterStage.inc"
#undef GW_STAGE
};

constinit sParameter::SCENO_INFO_STRUCT sParameter::sScenoTable[kScenoRows] = {
#define GW_SCENO(sceNo, attack, keep, bomb) SCENO_INFO_STRUCT(sceNo, attack, keep, bomb),
#include "game/flow/param/sParameterSceno.inc"
#undef GW_SCENO
};

constinit sParameter::WEAPON_MOUSE_AIM_STRUCT sParameter::sMouseAimTable[kMouseAimRows] = {
#define GW_MOUSE_AIM(...) WEAPON_MOUSE_AIM_STRUCT(__VA_ARGS__),
#include "game/flow/param/sParameterMouseAim.inc"
#undef GW_MOUSE_AIM
};

// Built at start-up, row by row, through the value-taking constructor.
sParameter::WEAPON_INFO_STRUCT sParameter::sWeaponTable[kWeaponRows] = {
#include "game/flow/param/sParameterWeapon.inc"
};

// Built at start-up like the weapon table. Rows 0x40 and up stay
// default-constructed: every level of every column 0.
sParameter::WEAPON_LEVEL_STRUCT sParameter::sWeaponLevelTable[kWeaponLevelRows] = {
#include "game/flow/param/sParameterWeaponLevel.inc"
};
#undef GW_LEVEL_F
#undef GW_LEVEL_S

// ---- Key searches

const sParameter::ENEMY_INFO_STRUCT* sParameter::findEnemyInfo(u32 id, u32 variant) {
  if ((id | variant) > 0xffff) return nullptr;  // no row has such a key
  const u32 row = paramScanKeys(kParamEnemyKeys, kEnemyRows, paramPairKey(id, variant));
  return row < kEnemyRows ? &sEnemyTable[row] : nullptr;
}

const sParameter::PLAYER_INFO_STRUCT* sParameter::findPlayerInfo(u32 id, u32 costume) {
  if ((id | costume) > 0xffff) return nullptr;
  const u32 row = paramScanKeys(kParamPlayerKeys, kPlayerRows, paramPairKey(id, costume));
  return row < kPlayerRows ? &sPlayerTable[row] : nullptr;
}

const sParameter::STAGE_INFO_STRUCT* sParameter::findStageInfo(u32 stageNo) {
  if (stageNo >= kParamStageNoEnd) return nullptr;
  const u8 row = kParamStageRowOf[stageNo];
  return row != kParamNoStage ? &sStageTable[row] : nullptr;
}

u32 sParameter::findScenoIndex(u32 progress) {
  // Count the section starts at or below the progress number without
  // branching on the keys; the section is the last of them.
  const u32* base = kParamSceNos;
  for (u32 n = kScenoRows; n > 1;) {
    const u32 half = n / 2;
    base = base[half] <= progress ? base + half : base;
    n -= half;
  }
  const u32 starts = u32(base - kParamSceNos) + (*base <= progress ? 1 : 0);
  // None below the first start; the last row only closes the section before it.
  return starts >= 1 && starts < kScenoRows ? starts - 1 : kScenoNone;
}

const sParameter::SCENO_INFO_STRUCT* sParameter::findScenoInfo(u32 progress) {
  const u32 row = findScenoIndex(progress);
  return row < kScenoRows ? &sScenoTable[row] : nullptr;
}

u32 sParameter::getScenoIndex() {
  sInfoMan* info = sInfoMan::get();
  // The word is signed in the record; the sections compare it unsigned.
  return info ? findScenoIndex(u32(info->getLiveGameInfo().mProgress.mProgress)) : kScenoNone;
}

const sParameter::SCENO_INFO_STRUCT* sParameter::getScenoInfo() {
  const u32 row = getScenoIndex();
  return row < kScenoRows ? &sScenoTable[row] : nullptr;
}
