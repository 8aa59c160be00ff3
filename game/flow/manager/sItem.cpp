// The item manager: creation by class, id and set info, the stage's item
// placements, the item rules (permissions, fixed id lists, weapon level
// words), the queries and the frame step.
#include "game/flow/manager/sItem.h"

#include <cstring>

#include "core/ZeError.h"
#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/manager/sWorkUpdate.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sStorage.h"
#include "game/net/cNetRecord.h"
#include "game/pawn/item/uItem.h"
#include "game/flow/script/scenario/cSetInfoItem.h"
#include "game/pawn/player/uPlayer.h"

ZE_DTI_DEFINE(sItem, sWork, 0, 0)

sItem* sItem::spInstance = nullptr;
// Shared by every manager and never reset here, so serials go on counting when a manager is
// replaced. create() adds one before it assigns, so the first item gets 1.
u32 sItem::sItemSerial = 0;
std::atomic<u32> sItem::sOwnerLookupSerial{0};

namespace sitem {

// Zero-terminated in the program; here each list carries its own length.
constexpr u16 kFixedIds[] = {0x106, 0x107, 0x108, 0x10a, 0x136, 0x13c, 0x13d,
                             0x13e, 0x140, 0x141, 0x142, 0x14d, 0x14e, 0x14f};
// These count only in a session that is both versus survivor and versus team; isItemAllowed adds
// them to the fixed list there.
constexpr u16 kTeamSurvivorIds[] = {0x116, 0x11c, 0x11b, 0x10c, 0x125, 0x126,
                                    0x127, 0x139, 0x13a, 0x13b, 0x10d};
// Tested ahead of every session check in isItemAllowed, so these are refused even when there is no
// game system.
constexpr u16 kNeverIds[] = {0x115, 0x11f, 0x10f};

// Binds to the array itself, so the length is deduced and no end mark is needed; a list passed as
// a plain pointer would not compile.
template <size_t N>
bool contains(const u16 (&list)[N], u32 id) {
  for (u16 v : list)
    if (v == id) return true;
  return false;
}

cGameSys* gameSys() { return sInfoMan::env().mpGameSys; }

// Weapons whose default count is their magazine capacity at the set info's
// bullet level (the others take the item row's count).
bool countsByMagazine(u32 id) {
  // The gaps are the rule: 0x106-0x108, 0x10a, 0x136 and 0x13c-0x13e fall between the ranges and
  // take the item row's count, while 0x109 and 0x13f count by magazine.
  return (id >= 0x100 && id <= 0x105) || id == 0x109 || (id >= 0x10b && id <= 0x135) ||
         (id >= 0x137 && id <= 0x13b) || (id >= 0x13f && id <= 0x1ff);
}

}  // namespace sitem

// ---- Life

sItem::sItem() {
  spInstance = this;
  // The one set list is the item layout, list 0; spawnSet refuses any other list number.
  mSetListMax = 1;
  sWork::reset();
  createTable(kWorkIdNum);
  setPromptDefaults();
  resetDropState();
}

sItem::~sItem() {
  releasePrompts();
  // A manager made later, or one put in by setInstance, may hold the pointer by now, so it is
  // cleared only while it still names this one.
  if (spInstance == this) spInstance = nullptr;
}

void sItem::ITEM_DROP_TBL::registerProperties(ZePropertyList* list) {
  list->addMarker(this, ZeProperty::kGroup, "ITEM_DROP_INFO");
  // The trailing tabs are part of the registered name here and in the three members below.
  list->addMember(this, "mbDropEnable\t\t", ZeProperty::kBool, &mbDropEnable);
  list->addMember(this, "mNumHave\t\t\t", ZeProperty::kU16, &mNumHave);
  list->addMember(this, "mNumDrop\t\t\t", ZeProperty::kU16, &mNumDrop);
  list->addMember(this, "mHaveRatio\t\t", ZeProperty::kF32, &mHaveRatio);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

ZE_DTI_DEFINE(sItem::ITEM_DROP_TBL, ZeObject, 0, 0)
ZE_DTI_DEFINE(sItem::ITEM_DROP_INFO, ZeObject, 0, 0)

void sItem::registerProperties(ZePropertyList* list) {
  sWork::registerProperties(list);
  list->addMarker(this, ZeProperty::kPageBegin, "DropItem");
  list->addMarker(this, ZeProperty::kPageBegin, "mItemDropInfo");
  list->addMarker(this, ZeProperty::kPageEnd, "");
  list->addMarker(this, ZeProperty::kPageBegin, "mItemDropTbl");
  list->addArray(this, "mItemDropTbl", ZeProperty::kClass, mItemDropTbl);
  list->addMarker(this, ZeProperty::kPageEnd, "");
  list->addMarker(this, ZeProperty::kPageBegin, "ItemDropStr");
  list->addMember(this, "ItemId", ZeProperty::kU16, &ItemId);
  list->addMember(this, "ItemNum", ZeProperty::kU16, &ItemNum);
  list->addMember(this, "RatioMin", ZeProperty::kF32, &RatioMin);
  list->addMember(this, "RandDrop", ZeProperty::kF32, &RandDrop);
  list->addMember(this, "RandItem", ZeProperty::kF32, &RandItem);
  list->addMember(this, "RandForce", ZeProperty::kF32, &RandForce);
  list->addMember(this, "RandBlank", ZeProperty::kF32, &RandBlank);
  list->addMember(this, "RandMoney", ZeProperty::kF32, &RandMoney);
  list->addMember(this, "DropMode", ZeProperty::kU32, &DropMode);
  list->addMarker(this, ZeProperty::kPageEnd, "");
  list->addMarker(this, ZeProperty::kPageEnd, "");
  list->addMarker(this, ZeProperty::kPageBegin, "DropFIX");
  list->addMember(this, "DROP_RAND_NONE", ZeProperty::kF32, &DROP_RAND_NONE);
  list->addMember(this, "DROP_RAND_MONEY", ZeProperty::kF32, &DROP_RAND_MONEY);
  list->addMember(this, "DROP_RAND_ITEM", ZeProperty::kF32, &DROP_RAND_ITEM);
  list->addMember(this, "DROP_RAND_FORCE", ZeProperty::kF32, &DROP_RAND_FORCE);
  list->addMember(this, "DROP_RAND_BLANK", ZeProperty::kF32, &DROP_RAND_BLANK);
  list->addMember(this, "DROP_NUM_HERB", ZeProperty::kS32, &DROP_NUM_HERB);
  list->addMember(this, "DROP_ITEM_DIST", ZeProperty::kF32, &DROP_ITEM_DIST);
  list->addMember(this, "TIMER_FORCE", ZeProperty::kF32, &TIMER_FORCE);
  list->addMarker(this, ZeProperty::kPageEnd, "");
  list->addMarker(this, ZeProperty::kPageBegin, "ShellDelete");
  list->addMember(this, "mbRequestDeleteShell", ZeProperty::kBool, &mbRequestDeleteShell);
  list->addMarker(this, ZeProperty::kPageEnd, "");
}

void sItem::cleanup() {
  // The base must be named: clear() is overridden to call cleanup(), so an unqualified call here
  // would recurse without end.
  sWork::clear();
  clearNotices();
  releasePrompts();
}

void sItem::reset() {
  // The live items are removed (killed) before the lists are dropped: once
  // the base reset has emptied the live list there would be none left to
  // remove, and the items would stay in the stage unmanaged.
  for (const cUnitRef<uNoxModel>& ref : getWorkList())
    if (uNoxModel* unit = ref.get(); unit && unit->isKindOf(&uItem::DTI)) remove(unit);
  sWork::reset();
  rebuildPrompts();
  clearNotices();
  resetDropState();
  mbRequestDeleteShell = false;
}

// The base takes the units out first; cleanup() then drops the notices and prompts that could
// still refer to them.
void sItem::killAll() {
  sWork::killAll();
  cleanup();
}

uNoxModel* sItem::create(const ZeDTI* dti, u32 moveLine, bool append, u32 takeWorkId) {
  uNoxModel* unit = sWork::create(dti, moveLine, append, takeWorkId);
  // Units that are not items pass through without a serial. createByClass comes through here too,
  // so the items made by id, set info or point are all numbered in this one place.
  if (uItem* item = unit ? unit->castTo<uItem>() : nullptr) {
    Lock guard = lock();
    // The manager's lock covers both the count and its hand-over to the item, so two threads
    // creating through this manager can't give one serial twice.
    if (++sItemSerial == 0) sItemSerial = 1;  // 0 names no item
    item->mItemSerial = sItemSerial;
  }
  return unit;
}

// ---- Placements

bool sItem::keepWork(uNoxModel* unit) { return keepWorkOfKind(unit, getWorkKind(unit)); }

// The two bits are separate tests: one reads the kind id word, the other the class. itemAt relies
// on the class bit for its cast, keepWorkOfKind on the code bit.
u32 sItem::getWorkKind(uNoxModel* unit) {
  u32 kind = 0;
  if (uNoxModel::isUnitKind(unit, uItem::kKindItem << 24 | 0xffff00 | 0xff)) kind |= kWorkItemCode;
  if (unit->isKindOf(&uItem::DTI)) kind |= kWorkItem;
  return kind;
}

bool sItem::keepWorkOfKind(uNoxModel* unit, u32 kind) {
  const u32 state = unit->getState();
  // Only units waiting for their init or active are kept; any other state answers false whatever
  // the kind.
  return (state == cUnit::kStateInit || state == cUnit::kStateActive) && (kind & kWorkItemCode);
}

uItem* sItem::itemAt(size_t n) const {
  const UnitList& list = getWorkList();
  // The kind bits were taken with isKindOf, which is what makes the static_cast valid. The result
  // can still be null when the unit behind the reference is gone, so callers test it.
  return n < list.size() && (getWorkKindAt(n) & kWorkItem) ? static_cast<uItem*>(list[n].get()) : nullptr;
}

uItem* sItem::setItemAt(size_t n, s32 group, s32 no) const {
  uItem* item = itemAt(n);
  if (!item) return nullptr;
  const cItemSetInfo& info = item->mDropItem.mItemSetInfo;
  // -1 in either number means the item has no full placement. Such an item never matches, not even
  // when the caller asks for -1 and -1.
  if (info.SetLotNo == -1 || info.SetNo == -1 || info.SetLotNo != group || info.SetNo != no) return nullptr;
  return item;
}

bool sItem::isSpawnStopped() {
  const cNoxMainState* main = cNoxMainState::get();
  return main && (main->mSystemFlag & kSystemSpawnStop);
}

// The item flags are the third flag set of the live game record. The main
// system's accessors write them under its lock; without a main system (tools,
// tests) the live record's words are used directly.
namespace sitem {
// Gives the whole word that holds flag `no`; the caller picks the bit with flagMask. The callers
// check the range first, as the cast would turn a negative number into a huge one.
u32* itemFlagWord(s32 no) {
  sInfoMan* info = sInfoMan::get();
  return info ? info->getLiveGameInfo().mStage.getThirdFlagWord(u32(no)) : nullptr;
}
}  // namespace sitem

bool sItem::isSetDone(s32 list, s32 no) {
  // The list number plays no part, since there is one item list. A number outside 0-127 reads as
  // not done, so -1 (no placement) never blocks a creation.
  if (no < 0 || no >= kItemFlagNum) return false;
  if (const cNoxMainState* main = cNoxMainState::get()) return main->checkThirdFlag(u32(no));
  const u32* word = sitem::itemFlagWord(no);
  return word && (*word & cStageInfo::flagMask(u32(no)));
}

void sItem::setSetDone(s32 list, s32 no) {
  // Out of range numbers are ignored, which lets pickUpItem pass the -1 of an item that has no
  // placement. A flag already set is not written again.
  if (no < 0 || no >= kItemFlagNum || isSetDone(list, no)) return;
  if (cNoxMainState* main = cNoxMainState::get()) return main->setThirdFlag(u32(no));
  if (u32* word = sitem::itemFlagWord(no)) *word |= cStageInfo::flagMask(u32(no));
}

void sItem::clearSetDone(s32 list, s32 no) {
  if (no < 0 || no >= kItemFlagNum || !isSetDone(list, no)) return;
  if (cNoxMainState* main = cNoxMainState::get()) return main->clearThirdFlag(u32(no));
  if (u32* word = sitem::itemFlagWord(no)) *word &= ~cStageInfo::flagMask(u32(no));
}

uNoxModel* sItem::spawnSet(s32 list, s32 no) {
  // The flag may be asked before the range is checked, because isSetDone answers false for a
  // number outside its range.
  if (isSpawnStopped() || list != 0 || isSetDone(0, no) || no < 0 || no >= getSetCount(0)) return nullptr;
  ZeObject* object = getSetInfo(0, no);
  cSetInfoItem* record = object ? object->castTo<cSetInfoItem>() : nullptr;
  if (!record) return nullptr;
  // Made unlocked with group 0 and its own number. createFromSetInfo makes a second flag test, on
  // the record's ItemFlagNo, so null here can also mean that flag is set.
  uItem* item = createFromSetInfo(record->mItemSet, 0, no, true);
  if (!item) return nullptr;
  // Made from its placement record: its set-up takes the record's place and
  // turns its pick-up area on (an item never marked so is never picked up).
  item->mbPlaced = true;
  // Comes after mbPlaced is set and after the creation has copied the set info, so the record
  // works on a unit that is already filled in.
  record->applyToUnit(item);
  return item;
}

void sItem::spawnAll() {
  const s32 count = getSetCount(0);
  for (s32 no = 0; no < count; ++no) {
    ZeObject* object = getSetInfo(0, no);
    cSetInfoItem* record = object ? object->castTo<cSetInfoItem>() : nullptr;
    // The mode rule is applied here and not in spawnSet, so a direct spawnSet call is not filtered
    // by difficulty.
    if (!record || !isItemAllowedInMode(record->mItemSet.ItemId)) continue;
    const cItemSetInfo& info = record->mItemSet;
    // The starting values suit the locked types: kept locked, no pick-up lock, hit on reveal. Each
    // case below changes only what differs.
    u8 keepLocked = 1, pickUpLock = 0, hitOnReveal = 1;
    switch (info.SetType) {
      case cItemSetInfo::kSetFree:
        keepLocked = 0;
        // One number is enough to lock the pick-up: SetLotNo -1 with SetNo 4 gives 1, and only -1
        // with -1 gives 0.
        pickUpLock = info.SetLotNo != -1 || info.SetNo != -1 ? 1 : 0;
        break;
      case cItemSetInfo::kSetObjectHeld:
        pickUpLock = 1;
        break;
      case cItemSetInfo::kSetLocked4:
      case cItemSetInfo::kSetLocked6:
        break;
      case cItemSetInfo::kSetLocked5:
        hitOnReveal = 0;
        break;
      default:
        // Inside the switch this continues the for loop, so the placement is not spawned at all.
        continue;  // dropped later by the owner placement
    }
    uNoxModel* unit = spawnSet(0, no);
    // spawnSet creates the item unlocked, so the locks of its set type have to be written
    // afterwards. Null means the placement was done, spawning is stopped or the creation failed.
    if (uItem* item = unit ? unit->castTo<uItem>() : nullptr) {
      item->mbKeepLocked = keepLocked;
      item->mbPickUpLock = pickUpLock;
      item->mbHitOnReveal = hitOnReveal;
    }
  }
}

// ---- Creation

uItem* sItem::createByClass(const ZeDTI* dti, u32 takeWorkId) {
  // Takes the null of a failed findById as well, so createFromSetInfo can pass its lookup straight
  // in.
  if (!dti || !dti->isKindOf(&uItem::DTI)) return nullptr;
  // Bits 16-23 of the class id are the high byte of the item id. Id 0x109 sits there as 0x0109,
  // giving 1 and the weapon line; 0x401 gives 4 and the item line.
  const u32 line = ((dti->getId() >> 16) & 0xff) == 1 ? kLineWeapon : kLineItem;
  uNoxModel* unit = create(dti, line, true, takeWorkId);
  return unit ? unit->castTo<uItem>() : nullptr;
}

uItem* sItem::createById(u32 kind, u32 id, u32 variant, u32 takeWorkId) {
  // Kind in the top byte, id in the middle two, variant in the low one: kind 2, id 0x109, variant
  // 0 gives 0x02010900. Wider arguments are cut to their field.
  const u32 kindWord = (kind & 0xff) << 24 | (id & 0xffff) << 8 | (variant & 0xff);
  const ZeDTI* dti = ZeDTI::findById(kindWord);
  if (!dti) {
    // Placement and enemy weapon records may name ids the game has no class for.
    ZeMessageSink::report(ZeMessageSink::kOutputWarning, "items: no class for kind word 0x%08x\n", kindWord);
    return nullptr;
  }
  return createByClass(dti, takeWorkId);
}

uItem* sItem::createFromSetInfo(const cItemSetInfo& info, u8 setGroup, s32 setNo, bool unlocked) {
  if (isSetDone(0, info.ItemFlagNo)) return nullptr;
  uItem* item = createByClass(ZeDTI::findById(uItem::kindWordOf(info.ItemId)), 1);
  if (!item) return nullptr;
  // The sign casts turn the "none" values into -1: kSetGroupNone (255) becomes -1 as s8, and a set
  // number of 0xffff becomes -1 as s16.
  item->mSetGroup = s32(s8(setGroup));
  item->mSetNo = s32(s16(setNo));
  item->mbCreatedByManager = 1;
  if (!unlocked) {
    item->mbPickUpLock = 1;
    item->mbKeepLocked = 1;
  }
  item->mbHitOnReveal = 1;
  cItemSetInfo& own = item->mDropItem.mItemSetInfo;
  // The item works on its own copy from here on; the count changes below never reach the caller's
  // record.
  own = info;
  item->mPos = info.mPos;
  item->mPrevPos = info.mPos;
  item->setAngle(info.mAngle);

  if (own.ItemNum == cItemSetInfo::kNumDefault) {
    if (sitem::countsByMagazine(own.ItemId)) {
      // The set info's bullet level picks the capacity; a level out of range gives 0.
      own.ItemNum = getBulletMax(own.ItemId, own.LevelBulletMax);
    } else {
      const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(own.ItemId);
      own.ItemNum = row ? row->mNum : 0;
    }
  }
  // Money counts double on the hardest difficulty, on top of the random
  // drop's own doubling; a scripted amount is kept as given.
  if (own.ItemId >= 0x401 && own.ItemId <= 0x403 && getDifficulty() == 3 && !own.mbScriptDrop)
    own.ItemNum *= 2;
  // Placed and dropped items go to the stage's scripted-state dispatch.
  sEnemy::stagePort().dispatchUnitToFsm(item);
  return item;
}

uItem* sItem::createAt(const ZeVector3& point, f32 angle, u32 id, s32 count) {
  cItemSetInfo info;
  // The count may be kNumDefault, which createFromSetInfo then resolves from the magazine or the
  // item row.
  info.ItemId = id;
  info.ItemNum = count;
  info.mPos = point;
  info.mAngle = ZeVector3{0, angle, 0};
  return createFromSetInfo(info, kSetGroupNone, -1, true);
}

uItem* sItem::createAt(const ZeVector3& point, const ZeVector3& launch, u32 id, s32 count) {
  uItem* item = createAt(point, 0.0f, id, count);
  // Written after the creation has run, so the launch speed is not yet there when the item is
  // dispatched.
  if (item) item->mVelocity = launch;
  return item;
}

cItem* sItem::setupItem(cItemManager& inventory, u32 id, s32 num, s32 max, s32 numSub, s32 maxSub, s32 slot,
                        const u8 (&levels)[9], uNoxModel* owner, s32 joint, uNoxModel* unit) {
  Lock guard = lock();
  return inventory.addItem(id, num, max, numSub, maxSub, slot, levels, owner, joint, unit);
}

// ---- Item rules

u32 sItem::mapItemId(u32 id) {
  if (id == 0x301) return 0x305;
  if (id == 0x302) return 0x306;
  return id;
}

bool sItem::isInFixedIdList(u32 id) { return sitem::contains(sitem::kFixedIds, id); }

bool sItem::isSpentThrownItem(u32 id) {
  switch (id) {
    case 0x106:
    case 0x107:
    case 0x108:
    case 0x10a:
    case 0x132:
    case 0x133:
    case 0x169:
    case 0x16c:
    case 0x16d:
    case 0x16e:
    case 0x16f:
    case 0x18b:
      return true;
    default:
      // The holes between these ranges are not spent throws: 0x156 and 0x170, for example, answer
      // false.
      return (id >= 0x13f && id <= 0x155) || (id >= 0x157 && id <= 0x15f) || (id >= 0x171 && id <= 0x175) ||
             (id >= 0x180 && id <= 0x188);
  }
}

bool sItem::isItemAllowed(u32 id) {
  // Only ids 0x100-0x1ff are restricted; 0x200 shifts to 2 and passes at once.
  if ((id >> 8) != 1) return true;
  if (sitem::contains(sitem::kNeverIds, id)) return false;
  const cGameSys* sys = sitem::gameSys();
  if (!sys) return true;
  // Idle with either user signed out lifts the limit, and a missing storage counts as signed out.
  // In all other cases only the lists below let an id through.
  if (sys->isIdle()) {
    const sStorage* storage = sStorage::getBase();
    const bool signed0 = storage && storage->isSignedIn(sys->getUserIndex(0));
    const bool signed1 = storage && storage->isSignedIn(sys->getUserIndex(1));
    if (!signed0 || !signed1) return true;
  }
  if (isInFixedIdList(id)) return true;
  return sys->isVersusSurvivor() && sys->isVersusTeam() && sitem::contains(sitem::kTeamSurvivorIds, id);
}

bool sItem::isItemAllowedInMode(u32 id) {
  if (getDifficulty() != 3) return true;
  // On difficulty 3 this drops ids 0x106-0x108, 0x10a and the whole 0x200 block.
  return !((id >= 0x106 && id <= 0x108) || id == 0x10a || (id >= 0x200 && id <= 0x2ff));
}

u32 sItem::getWeaponParamWord(u32 id, u32 n) {
  const sParameter::WEAPON_LEVEL_STRUCT* row = sParameter::findWeaponLevel(id);
  // n below 2 is the head or the name. It must be refused before the subtraction below, which
  // would wrap round for an unsigned n.
  if (!row || n >= kWeaponParamWords || n < 2) return 0;
  // Eight columns of 15 words after the head and the name: the column's own
  // head, then its 14 level values.
  const u32 column = (n - 2) / 15;
  // Word 48 gives 46 % 15 = 1 in column 46 / 15 = 3: level 0 of the bullet column. The last word,
  // 121, gives column 7 and level 13.
  const u32 word = (n - 2) % 15;
  if (word == 0) return 0;
  const u32 level = word - 1;
  // The bullet column holds whole numbers and is returned by value; the others are floats,
  // returned as their bit pattern.
  if (column == 3) return u32(row->mBullletMax.mD[level]);
  const sParameter::LEVEL_PARAM_F* const columns[] = {&row->mPower, &row->mFireSpeed, &row->mReloadSpeed,
                                                      nullptr,      &row->mCritical,  &row->mThrough,
                                                      &row->mRange, &row->mScope};
  u32 bits = 0;
  // Copies the bits unconverted: 1.0 comes back as 0x3f800000, not as 1.
  std::memcpy(&bits, &columns[column]->mD[level], sizeof bits);
  return bits;
}

s32 sItem::getBulletMax(u32 id, u32 level) {
  // The bullet column's values are words 48-61 of the row.
  if (level >= sParameter::kLevelNum) return 0;
  return s32(getWeaponParamWord(id, 2 + 3 * 15 + 1 + level));
}

// ---- Queries

uItem* sItem::findBySerial(u32 serial) {
  if (serial == 0) return nullptr;
  for (size_t i = 0; i < getWorkList().size(); ++i) {
    uItem* item = itemAt(i);
    if (item && item->mItemSerial == serial) return item;
  }
  return nullptr;
}

cItemSetInfo* sItem::findPartBySerial(u32 serial) {
  uItem* item = findBySerial(serial);
  // Points into the item itself, so it is good only as long as the item lives.
  return item ? &item->mDropItem.mItemSetInfo : nullptr;
}

uItem* sItem::findByOwner(const cUnit* owner) {
  if (!owner) return nullptr;
  if (mOwnerLookupDepth > 0) {
    // Inside a hold the index is rebuilt only when the list or some parent has changed. Index and
    // walk give the same answer: the first item in list order.
    if (!isOwnerIndexCurrent()) buildOwnerIndex();
    const OwnerFound found = lookUpOwner(owner);
    if (!found.mbStale) return found.mpItem;
    // The item kept for this owner is gone, but a later one in the list may also belong to it. The
    // new build skips deleted items, so the second answer is final.
    buildOwnerIndex();
    return lookUpOwner(owner).mpItem;
  }
  for (size_t i = 0; i < getWorkList().size(); ++i) {
    uItem* item = itemAt(i);
    if (item && (item == owner || item->getParent() == owner)) return item;
  }
  return nullptr;
}

sItem::OwnerLookup::OwnerLookup(sItem* items) : mpItems(items) {
  // Only the hold that raises the depth from 0 takes a serial; nested ones just count up.
  if (!mpItems || mpItems->mOwnerLookupDepth++ > 0) return;
  u32 serial = ++sOwnerLookupSerial;
  // 0 stands for "no hold", so the value is skipped when the counter wraps.
  if (serial == 0) serial = ++sOwnerLookupSerial;
  mpItems->mOwnerLookupSerial = serial;
}

sItem::OwnerLookup::~OwnerLookup() {
  // Only the depth drops. The index stays for the next hold, which checks whether it is still
  // current.
  if (mpItems) --mpItems->mOwnerLookupDepth;
}

bool sItem::isOwnerIndexCurrent() const {
  return mbOwnerIndexBuilt && mOwnerIndexListVersion == getWorkListVersion() &&
         mOwnerIndexParentChanges == uCoord::getParentChangeCount();
}

void sItem::buildOwnerIndex() {
  // Each item adds itself and its parent: at most two owners an item, and
  // the table is kept at most half full.
  const size_t items = getWorkList().size();
  // The size stays a power of two because the probes wrap with size - 1 as a mask. 100 items give
  // 512 slots, of which at most 200 are filled.
  size_t capacity = 16;
  while (capacity < items * 4) capacity *= 2;
  if (mOwnerIndex.size() == capacity) {
    // Same size: only the slots the last build used are emptied, which is why the filled list may
    // be cleared only after this loop.
    for (const u32 at : mOwnerIndexFilled) mOwnerIndex[at] = OwnerSlot{nullptr, {}, 0};
  } else {
    mOwnerIndex.assign(capacity, OwnerSlot{nullptr, {}, 0});
    mOwnerIndexFilled.reserve(capacity / 2);
  }
  mOwnerIndexFilled.clear();
  for (size_t i = 0; i < items; ++i) {
    uItem* item = itemAt(i);
    if (!item) continue;
    // Going through the items in list order, and keeping the first entry of each owner, gives the
    // index the order of findByOwner's plain walk.
    addOwner(item, u32(i));
    if (const cUnit* parent = item->getParent()) addOwner(parent, u32(i));
  }
  mbOwnerIndexBuilt = true;
  mOwnerIndexListVersion = getWorkListVersion();
  mOwnerIndexParentChanges = uCoord::getParentChangeCount();
}

void sItem::addOwner(const cUnit* owner, u32 itemAt) {
  const size_t mask = mOwnerIndex.size() - 1;
  // The probe ends because at least half the slots are empty; lookUpOwner must use the same hash
  // and step to find what is stored here.
  for (size_t at = ownerHash(owner, mask);; at = (at + 1) & mask) {
    OwnerSlot& slot = mOwnerIndex[at];
    if (slot.mpOwner == owner) return;  // an earlier item of the list keeps it
    if (!slot.mpOwner) {
      slot = OwnerSlot{owner, cUnitHandle(const_cast<cUnit*>(owner)), itemAt};
      mOwnerIndexFilled.push_back(u32(at));
      return;
    }
  }
}

sItem::OwnerFound sItem::lookUpOwner(const cUnit* owner) const {
  const size_t mask = mOwnerIndex.size() - 1;
  for (size_t at = ownerHash(owner, mask);; at = (at + 1) & mask) {
    const OwnerSlot& slot = mOwnerIndex[at];
    // An empty slot ends the run: slots are never freed singly, so the owner can't lie beyond it.
    if (!slot.mpOwner) return OwnerFound{nullptr, false};
    if (slot.mpOwner != owner) continue;
    // The item itself is the owner it was indexed for (a live item is no
    // deleted owner's successor). Else a unit made since at a deleted
    // owner's address owns nothing: had it become a parent, the parent
    // count would have moved.
    uItem* item = itemAt(slot.mItemAt);
    if (item == owner) return OwnerFound{item, false};
    if (slot.mOwner.get() != owner) return OwnerFound{nullptr, false};
    return OwnerFound{item, item == nullptr};
  }
}

cItemSetInfo* sItem::findPartByOwner(const cUnit* owner) {
  uItem* item = findByOwner(owner);
  return item ? &item->mDropItem.mItemSetInfo : nullptr;
}

bool sItem::isManaged(uNoxModel* unit) {
  // The unit is read before the list is searched, so the pointer must be to a unit that still
  // exists, or null.
  if (!unit || !unit->isKindOf(&uItem::DTI)) return false;
  for (const cUnitRef<uNoxModel>& ref : getWorkList())
    if (ref.get() == unit) return true;
  return false;
}

void sItem::pickUpItem(u32 serial, bool removeIt) {
  uItem* item = findBySerial(serial);
  if (!item) return;
  // An item without a placement carries -1 here, which setSetDone ignores.
  setSetDone(0, item->mSetNo);
  if (removeIt) {
    // Sent while the item is still in the list, ahead of its removal.
    item->sendItemErase();
    remove(item);
  }
  uItem::setPickUpEnable(item, false);
}

uNoxModel* sItem::searchItem(const SearchParam& param) {
  uNoxModel* unit = search(param);
  // The kind is tested on the one unit the search returned. If that is no item the answer is null;
  // the search does not go on to the next candidate.
  return unit && uNoxModel::isUnitKind(unit, uItem::kKindItem << 24 | 0xffffff) ? unit : nullptr;
}

// ---- Environment

// The player manager's slot; without one, the zones' player hook (tools and
// tests install it).
uPlayer* sItem::getPlayer(s32 slot) {
  if (slot < 0 || slot >= kSlotNum) return nullptr;
  if (const sPlayer* players = sPlayer::get()) return players->getPlayer(slot);
  const cAreaHit::PlayerFunc func = cAreaHit::getPlayerFunc();
  cUnit* unit = func ? func(slot) : nullptr;
  return unit ? unit->castTo<uPlayer>() : nullptr;
}

s32 sItem::getDifficulty() { return sInfoMan::getLiveDifficulty(1); }

// The drop table's "play count" thresholds (4,000, 6,000, 8,000) are the
// story progress numbers of chapters 5, 8 and 11: the live user's progress
// number is what they are compared with.
s32 sItem::getPlayCount() { return sInfoMan::getLiveProgress(); }

s32 sItem::getStageNo() {
  sInfoMan* info = sInfoMan::get();
  return info ? info->getLiveGameInfo().mProgress.mStage : 0;
}

bool sItem::isOnlineSession() {
  const cGameSys* sys = sitem::gameSys();
  return sys && sys->mSessionWord[0] != 0;
}

bool sItem::isHost() {
  const cGameSys* sys = sitem::gameSys();
  // Without a game system the machine counts as host, so code that acts only on the host also runs
  // there.
  return !sys || sys->mMemberIndex == sys->mHostIndex;
}

f32 sItem::getDeltaSec() {
  const sFps* fps = sFps::get();
  // The fallback is one thirtieth of a second and not 0, so the notices and the force timer still
  // run down without a frame timer.
  return fps ? fps->mDeltaSec : 1.0f / 30.0f;
}

// ---- Frame

void sItem::deleteSpentShells() {
  for (const cUnitRef<uNoxModel>& ref : getWorkList()) {
    uNoxModel* unit = ref.get();
    if (!unit || !keepWork(unit)) continue;
    uItem* item = unit->castTo<uItem>();
    // An item with a parent is being held or carried, so it stays whatever its id.
    if (!item || item->getParent() || !isSpentThrownItem(uItem::getItemId(item))) continue;
    const cItemSetInfo& info = item->mDropItem.mItemSetInfo;
    // A placed item lies in its pick-up zone and belongs to its placement:
    // only a spent throw (no live zone, no owner placement) goes.
    if (item->isPickUpActive()) continue;
    // Both numbers must be set to keep the item here; with only one of them it can still go.
    if (info.SetLotNo != -1 && info.SetNo != -1) continue;
    if (info.SetType == 4 || info.SetType == 5 || info.SetType == 6) continue;
    unit->kill();
  }
}

void sItem::move() {
  // move() does not clear the request, so the clearing repeats each frame while it is set. It runs
  // ahead of the update step.
  if (mbRequestDeleteShell) deleteSpentShells();
  // Uses the kind bits stored when each unit joined, which saves working out the class again every
  // frame.
  updateWith([this](uNoxModel* unit, u32 kind) { return keepWorkOfKind(unit, kind); });
  // An inactive manager still updates its units; prompts, notices, the water check and the force
  // timer stand still.
  if (!mbActive) return;
  const cNoxMainState* main = cNoxMainState::get();
  // The stop bit holds back the prompts alone; notices and timers below go on. Without a main
  // system nothing holds them.
  if (!main || !(main->getStopFlag(cNoxMainState::kStopMix) & kStopPrompt)) refreshPrompts();
  const f32 delta = getDeltaSec();
  advanceNotices(delta);
  moveCheck();
  if (mForceTimer > 0.0f) {
    mForceTimer -= delta;
    // Cut to exactly 0, so a long frame can't leave a negative rest.
    if (mForceTimer < 0.0f) mForceTimer = 0.0f;
  }
}

void sItem::moveCheck() { checkWaterPlane(); }
