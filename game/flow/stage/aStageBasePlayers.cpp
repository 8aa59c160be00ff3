// The stage area's players phase (the session's costumes, upgrades and
// inventories written into the live player record before the player archives
// are asked for) and the archives that the stage's placement sets bring: each
// set's class, what an enemy's own set record adds, the items of the item
// sets and the stage's extra-archive rows.
#include <cstring>
#include <iterator>

#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/script/scenario/cSetInfo.h"
#include "game/flow/script/scenario/cSetInfoEnemy.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/sLoadMan.h"
#include "game/flow/script/scenario/cSetInfoItem.h"
#include "game/pawn/hit/ObjModelKind.h"

namespace aStageBasePlayers {

constexpr u32 kKindPlayer = 0x01;
constexpr u32 kKindEnemy = 0x03;
constexpr u32 kKindObject = 0x06;
constexpr u32 kKindItem = 0x07;
constexpr u32 kListPlayers = 3;
constexpr s32 kMenuReturnExtras = 2;
constexpr u32 kNoItem = 0xffff;

cGameSys* session() { return sInfoMan::env().mpGameSys; }

bool isExtrasReturn() {
  const cGameSys* sys = session();
  return sys && sys->mMenuReturn == kMenuReturnExtras;
}

bool isEmptyItem(u32 id) { return id == 0 || id == kNoItem; }

// A header that holds the character of its own number (header 0 character 0, …).
bool holdsOwnCharacter(const cPlayerInfo::PlayerBlock& block, u32 slot) {
  return slot < cPlayerInfo::kSlotNum && block.mHeader[slot].mPresent && block.mHeader[slot].mId == s32(slot);
}

const aStageBase::CostumeRow* costumeRow(s32 character) {
  return character >= 0 && u32(character) < aStageBase::kCostumeRowNum ? &aStageBase::kCostumeTable[character]
                                                                        : nullptr;
}

constexpr u32 kLevelUpgradeBit = 0x80000000u;  // bit 7 of the level byte (the word's top byte)

// The enemies of the uEm10 family, whose set records name weapons and companions.
bool isEm10Family(u32 id) { return (id >= 16 && id <= 21) || (id >= 29 && id <= 31) || id == 33 || id == 146; }

// Placed objects that bring no archive of their own: these classes and
// everything derived from them, then these exact classes.
constexpr const char* kSkipFamilies[] = {"uIm",          "uOmUseItem", "uOmArea",     "uOmLaserIllume_Ins",
                                         "uOmWallStick", "uOmCrouch",  "uOmHitCheck", "uOmObjAdjust"};
constexpr const char* kSkipClasses[] = {"uOmVex_S504", "uOmHeli_Opt", "uOmdd00_Pl1", "uOmdd01_Pl2",
                                        "uOmdd02_Pl3", "uOmdd03_Pl4", "uOmdd04_Npc", "uOmf303"};

bool isSkippedObject(const ZeDTI* dti) {
  for (const char* name : kSkipClasses)
    if (std::strcmp(dti->getName(), name) == 0) return true;
  for (const char* name : kSkipFamilies)
    if (const ZeDTI* family = ZeDTI::findByName(name, nullptr); family && dti->isKindOf(family)) return true;
  return false;
}

// The two generic model classes take their class from the set record.
bool isGenericModel(const ZeDTI* dti) {
  return std::strcmp(dti->getName(), "uNoxModel") == 0 || std::strcmp(dti->getName(), "uIm") == 0;
}

// Calls `visit(record, class)` for every record of every placement list of
// the manager that names a class. Every list slot is visited: the lists sit
// at the index their name gives, so filled slots need not be the first ones.
template <typename Visit>
void forEachSetRecord(sWork* manager, Visit visit) {
  if (!manager) return;
  for (s32 list = 0; list < manager->mSetListMax; ++list) {
    const rLayout* layout = manager->getSetList(list);
    if (!layout) continue;
    for (u32 i = 0; i < layout->getSetInfoCount(); ++i) {
      const rLayout::SetInfo* entry = layout->getSetInfo(i);
      if (entry) visit(*entry);
    }
  }
}

}  // namespace aStageBasePlayers

// ---- Costumes and inventories

const aStageBase::CostumeRow aStageBase::kCostumeTable[kCostumeRowNum] = {
    {{0, 1, 2, 3}, {4, 5, 6, 7}},
    {{0, 1, 2, 3}, {4, 6, 5, 7}},
};

bool aStageBase::applySlotOutfit(cPlayerInfo::PlayerBlock& block, u32 slot, const SlotOutfit& outfit) {
  if (!aStageBasePlayers::holdsOwnCharacter(block, slot)) return false;
  cPlayerInfo::Header& header = block.mHeader[slot];
  cPlayerInfo::Item* items = block.mItem[slot];
  if (const CostumeRow* row = aStageBasePlayers::costumeRow(header.mId)) {
    if (outfit.mCostumeChoice >= 1 && outfit.mCostumeChoice <= 3) {
      header.mVariant = row->mChoice[outfit.mCostumeChoice];
    } else if (outfit.mCostumeChoice == 0) {
      u32 armour = 0;
      for (u32 i = 0; i < kOutfitItemNum; ++i) {
        if (items[i].mId == kArmourItemA) armour |= 1;
        if (items[i].mId == kArmourItemB) armour |= 2;
      }
      header.mVariant = row->mArmour[armour];
    }
    // Any other choice is no costume of the table: the header keeps its own.
  }
  for (s32 j = 0; j < sInfoMan::kUpgradeIdNum; ++j) {
    const u32 id = sInfoMan::upgradeIdAt(j);
    const bool upgraded = outfit.mUpgradeMask >> j & 1;
    for (u32 i = 0; i < kOutfitItemNum; ++i) {
      if (items[i].mId != id) continue;
      if (upgraded)
        items[i].mLevelWord |= aStageBasePlayers::kLevelUpgradeBit;
      else
        items[i].mLevelWord &= ~aStageBasePlayers::kLevelUpgradeBit;
    }
  }
  if (outfit.mbStrip) {
    for (u32 i = 0; i < kInventoryNum; ++i) {
      cPlayerInfo::Item& item = items[i];
      item.mEquip = 0;
      if (item.mSlotNo == 9)
        item.mEquip = 1;
      else if (item.mSlotNo == 10 || item.mSlotNo == 11)
        continue;
      else if (item.mId != kArmourItemA && item.mId != kArmourItemB)
        item.mId = 0;
    }
  }
  return true;
}

bool aStageBase::applyPlainOutfit(cPlayerInfo::PlayerBlock& block, u32 slot) {
  if (!aStageBasePlayers::holdsOwnCharacter(block, slot)) return false;
  cPlayerInfo::Header& header = block.mHeader[slot];
  if (const CostumeRow* row = aStageBasePlayers::costumeRow(header.mId)) header.mVariant = row->mChoice[0];
  cPlayerInfo::Item* items = block.mItem[slot];
  for (u32 i = 0; i + 1 < kInventoryNum; ++i) items[i].mEquip = 0;
  items[kInventoryNum - 1].mId = kPlainItem;
  items[kInventoryNum - 1].mEquip = 1;
  return true;
}

// ---- Players phase

void aStageBase::requestPlayerPhase() {
  sLoadMan* load = sLoadMan::get();
  sInfoMan* info = sInfoMan::get();
  cGameSys* sys = aStageBasePlayers::session();
  if (load) load->selectList(aStageBasePlayers::kListPlayers);
  const bool extras = aStageBasePlayers::isExtrasReturn();
  if (info && sys && sys->mPlayMode == cGameSys::kModeStory && !sys->mDemoPlay) {
    info->loadSlotPlayers();
    cGameInfo& game = info->getLiveGameInfo();
    cPlayerInfo::PlayerBlock& live = game.mPlayer.block(cPlayerInfo::kLive);
    const bool strip = extras || sInfoMan::isSpecialStage(mStageNo);
    for (u32 slot = 0; slot < cPlayerInfo::kSlotNum; ++slot) {
      SlotOutfit outfit;
      outfit.mCostumeChoice = sys->mSlotValueC[slot];
      outfit.mUpgradeMask = u32(sys->mSlotValueD[slot]);
      outfit.mbStrip = strip;
      applySlotOutfit(live, slot, outfit);
    }
    requestPlayers();
    if (mStageNo >= 100 && game.mProgress.mProgress <= kPlainProgressMax && !extras) {
      for (u32 slot = 0; slot < cPlayerInfo::kSlotNum; ++slot) applyPlainOutfit(live, slot);
      requestPlayers();
    }
  } else {
    requestPlayers();
  }
  if (info) {
    info->loadSlotMoney();
    info->loadSlotLists();
  }
  if (!load) return;
  // The stage archive already held (a retry of the same stage) with new
  // player archives to load: the session notes it.
  if (load->commit() > 0 && load->findStageArchive(mStageNo) && sys) sys->mSessionByte[2] = 1;
}

u32 aStageBase::requestPlayers() {
  sLoadMan* load = sLoadMan::get();
  const cGameSys* sys = aStageBasePlayers::session();
  sInfoMan* info = sInfoMan::get();
  if (!load || !sys || !info) return 0;
  const cPlayerInfo::PlayerBlock& live = info->getLiveGameInfo().mPlayer.block(cPlayerInfo::kLive);
  u32 requested = 0;
  for (u32 n = 0; n < cPlayerInfo::kSlotNum; ++n) {
    const cPlayerInfo::Header& header = live.mHeader[n];
    if (!sys->isActiveSlot(s32(n)) || !header.mPresent) continue;
    load->addArchiveOfKind(aStageBasePlayers::kKindPlayer, u32(header.mId), u32(header.mVariant), false);
    // Weapons (kind byte 1 in bits 8-15) once each; the other items as they come.
    u32 weapons[cPlayerInfo::kItemNum];
    u32 others[cPlayerInfo::kItemNum];
    u32 weaponNum = 0, otherNum = 0;
    for (const cPlayerInfo::Item& item : live.mItem[n]) {
      if (aStageBasePlayers::isEmptyItem(item.mId) || item.mId > 0xffff) continue;
      if ((item.mId >> 8 & 0xff) != 1) {
        others[otherNum++] = item.mId;
        continue;
      }
      bool seen = false;
      for (u32 w = 0; w < weaponNum && !seen; ++w) seen = weapons[w] == item.mId;
      if (!seen) weapons[weaponNum++] = item.mId;
    }
    for (u32 w = 0; w < weaponNum; ++w) load->addArchiveOfKind(aStageBasePlayers::kKindItem, weapons[w], 0, false);
    for (u32 o = 0; o < otherNum; ++o) load->addArchiveOfKind(aStageBasePlayers::kKindItem, others[o], 0, false);
    requested += weaponNum + otherNum;
  }
  return requested;
}

// ---- Placement sets

u32 aStageBase::listEnemyExtras(u32 enemyId, const cSetInfoEm10* record, s32 stage, ExtraArchive* out) {
  using aStageBasePlayers::kKindEnemy;
  using aStageBasePlayers::kKindItem;
  using aStageBasePlayers::kKindObject;
  u32 n = 0;
  auto add = [&](u32 kind, u32 id) { out[n++] = ExtraArchive{u8(kind), u16(id), 0}; };
  if (!aStageBasePlayers::isEm10Family(enemyId)) return 0;
  add(kKindObject, 4610);
  add(kKindObject, 4611);
  if (!record) return n;
  // The arm's item id, the parasite it carries and its mask type.
  u32 weapon = u32(record->mArmId) & 0xffffu;
  if (weapon >= 336 && weapon <= 373) {
    if (stage / 100 == 3) {
      if (weapon == 351) weapon = 367;
      else if (weapon == 352) weapon = 355;
    }
    add(kKindItem, weapon);
  }
  switch (record->mSkarnType) {
    case 1:
      add(kKindEnemy, 13);
      break;
    case 2:
      add(kKindEnemy, 14);
      break;
    case 4:
      add(kKindEnemy, 12);
      break;
    case 8:
      add(kKindEnemy, 11);
      break;
    default:
      break;
  }
  static constexpr u16 kVariantObjects18[] = {4618, 4619, 4620, 4621, 4656};
  if (enemyId == 18 && u32(record->mMaskType) < std::size(kVariantObjects18))
    add(kKindObject, kVariantObjects18[u32(record->mMaskType)]);
  if (enemyId == 20 && record->mMaskType == 0) add(kKindObject, 4657);
  return n;
}

void aStageBase::requestEnemySets(bool force) {
  sLoadMan* load = sLoadMan::get();
  if (!load) return;
  sInfoMan* info = sInfoMan::get();
  const ProgressRow* row = info ? findProgressRow(info->getLiveGameInfo().mProgress.mProgress) : nullptr;
  if (!force && row && row->mSkipSets) return;
  const s32 stage = mStageNo;
  aStageBasePlayers::forEachSetRecord(sEnemy::get(), [&](const rLayout::SetInfo& record) {
    if (record.mUnitClass.isEmpty()) return;
    const ZeDTI* dti = ZeDTI::findByName(record.mUnitClass.getText(), nullptr);
    if (!dti) return;
    load->addArchiveOfClass(dti, false);
    if (dti->getId() >> 24 != aStageBasePlayers::kKindEnemy) return;
    const cSetInfoEm10* em10 = record.mpInfo ? record.mpInfo->castTo<cSetInfoEm10>() : nullptr;
    ExtraArchive rows[kEnemyExtraMax];
    const u32 count = listEnemyExtras(dti->getId() >> 8 & 0xffff, em10, stage, rows);
    for (u32 i = 0; i < count; ++i) load->addArchiveOfKind(rows[i].mKind, rows[i].mId, rows[i].mVariant, false);
  });
}

void aStageBase::requestObjects() {
  sLoadMan* load = sLoadMan::get();
  if (mNoSpawn || !load) return;
  aStageBasePlayers::forEachSetRecord(sObjModel::get(), [&](const rLayout::SetInfo& record) {
    if (record.mUnitClass.isEmpty()) return;
    const ZeDTI* dti = ZeDTI::findByName(record.mUnitClass.getText(), nullptr);
    if (!dti) return;
    // A coordinate-only record of a generic model class names its class by
    // its own kind id.
    if (aStageBasePlayers::isGenericModel(dti) && record.mpInfo &&
        record.mpInfo->getDTI() == &cSetInfoCoord::DTI) {
      const ObjModelKind* kind = static_cast<const cSetInfoCoord*>(record.mpInfo)->getKind();
      const u32 kindId = kind ? kind->getClassId() : 0;
      dti = kindId ? ZeDTI::findById(kindId) : nullptr;
      if (!dti) return;
    }
    if (!aStageBasePlayers::isSkippedObject(dti)) load->addArchiveOfClass(dti, false);
  });
}

void aStageBase::requestStageExtras() {
  sLoadMan* load = sLoadMan::get();
  if (mNoSpawn || !load) return;
  aStageBasePlayers::forEachSetRecord(sItem::get(), [&](const rLayout::SetInfo& record) {
    const cSetInfoItem* item = record.mpInfo ? record.mpInfo->castTo<cSetInfoItem>() : nullptr;
    if (!item) return;
    const u32 id = item->mItemSet.ItemId;
    if (!aStageBasePlayers::isEmptyItem(id))
      load->addArchiveOfKind(aStageBasePlayers::kKindItem, id, 0, false);
  });
  u32 count = 0;
  if (const ExtraArchive* rows = findStageExtras(mStageNo, &count))
    for (u32 i = 0; i < count; ++i) load->addArchiveOfKind(rows[i].mKind, rows[i].mId, rows[i].mVariant, false);
}
