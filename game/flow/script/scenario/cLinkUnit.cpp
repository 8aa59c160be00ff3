// Link units: target lists and their effects.
#include "game/flow/script/scenario/cLinkUnit.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/math/ZeMath.h"
#include "core/math/ZeRandom.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/order/cFSMOrder.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/stage/cStartPosTable.h"
#include "game/object/uObjModel.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"

// Turns target records into live units through the player, enemy, object and item managers, and
// runs the link's virtual apply on them. Control comes in two ways: applyAll and applyTarget start
// from the records and look for units, while applyToUnit starts from a unit and looks for a record
// that designates it. Both meet in apply, which the state machine, display, parent and position
// links override. The unit-first path relies on a remembered check of the list entries, so code
// that frees a record must call forgetCheckedTargets. Effects take hold at once, except the state
// machine start, which goes through a scenario trigger and checks its unit again when it runs.
ZE_DTI_DEFINE(cLinkUnit, ZeObject, 0, 0)
ZE_DTI_DEFINE(cLinkUnit::cTarget, ZeObject, 0, 0)
ZE_DTI_DEFINE(cLinkUnit::cTargetBase, cLinkUnit::cTarget, 0, 0)
ZE_DTI_DEFINE(cLinkUnit::cTargetEnemy, cLinkUnit::cTarget, 0, 0)
ZE_DTI_DEFINE(cLinkUnit::cTargetObjModel, cLinkUnit::cTarget, 0, 0)
ZE_DTI_DEFINE(cLinkUnitNone, cLinkUnit, 0, 0)
ZE_DTI_DEFINE(cLinkUnitOne, cLinkUnit, 0, 0)
ZE_DTI_DEFINE(cLinkUnitEnemy, cLinkUnitNone, 0, 0)
ZE_DTI_DEFINE(cLinkUnitObjModel, cLinkUnitNone, 0, 0)
ZE_DTI_DEFINE(cLinkUnitFSM, cLinkUnit, 0, 0)
ZE_DTI_DEFINE(cLinkUnitFSM::cScenarioArg_SetFSM, cScenarioArg, 0, 0)
ZE_DTI_DEFINE(cLinkUnitDispAttr, cLinkUnit, 0, 0)
ZE_DTI_DEFINE(cLinkUnitParent, cLinkUnit, 0, 0)
ZE_DTI_DEFINE(cLinkUnitPosAngle, cLinkUnit, 0, 0)


namespace {
constexpr u16 kLinkGroupAttr = 0x6;
constexpr u16 kLinkGroupEndAttr = 0x2;
constexpr u16 kLinkEventAttr = 0xb;
constexpr u16 kLinkTextAttr = 0x83;
constexpr u16 kLinkKindAttr = 0x1;
// 180 divided by pi; used only to show radians as degrees in the "Data" text.
constexpr f32 kLinkRadToDeg = 57.29578f;
// The player manager's count of slots that a class target walks.
constexpr s32 kLinkPlayerSlots = 4;

// Null counts as not ready, so callers may test the state before they use the pointer.
bool linkUnitIsState12(const cUnit* unit) {
  return unit && (unit->getState() == cUnit::kStateInit || unit->getState() == cUnit::kStateActive);
}

// The attribute goes to the kind alone; both numbers keep the default. The plain record passes 0,
// the enemy and object records pass kLinkKindAttr because their kind is fixed by their class.
void registerTargetKey(cLinkUnit::cTarget* target, ZePropertyList* list, u16 kindAttr) {
  list->addMember(target, "mType", ZeProperty::kU8, &target->mType, kindAttr);
  list->addMember(target, "mNo0", ZeProperty::kS32, &target->mNo0);
  list->addMember(target, "mNo1", ZeProperty::kS32, &target->mNo1);
}
}  // namespace

// ---- Target records.

void cLinkUnit::cTarget::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  registerTargetKey(this, list, 0);
  list->addMember(this, "mName", ZeProperty::kString, &mName);
}

// The remembered class lookup is left as it is: getNamedClass compares names before it uses the
// result, so an old lookup cannot answer for a new name.
void cLinkUnit::cTarget::clear() {
  mType = kNone;
  mNo0 = -1;
  mNo1 = -1;
  mName = "";
}

void cLinkUnit::cTargetEnemy::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  registerTargetKey(this, list, kLinkKindAttr);
}

// Gives the same key as the constructor, (2, 0, 0), not the base record's (0, -1, -1).
void cLinkUnit::cTargetEnemy::clear() {
  mType = kEnemy;
  mNo0 = 0;
  mNo1 = 0;
}

void cLinkUnit::cTargetObjModel::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  registerTargetKey(this, list, kLinkKindAttr);
}

void cLinkUnit::cTargetObjModel::clear() {
  mType = kObject;
  mNo0 = 0;
  mNo1 = 0;
}

// Looks the unit up on every call and keeps nothing, so the answer follows units as they come and
// go. A missing manager gives null like a missing unit.
cUnit* cLinkUnit::cTarget::getUnit() const {
  sWork* manager = nullptr;
  switch (mType) {
    case kPlayer: {
      sPlayer* players = sPlayer::get();
      // The slot is checked against 0 to 3 before the manager is asked; the record's default of -1
      // therefore gives null.
      return players && mNo0 >= 0 && mNo0 < kLinkPlayerSlots ? players->getPlayer(mNo0) : nullptr;
    }
    case kEnemy:
      manager = sEnemy::get();
      break;
    case kObject:
      manager = sObjModel::get();
      break;
    case kItem:
      manager = sItem::get();
      break;
    default:
      return nullptr;
  }
  // The numbers are cut to the widths of a placement key: group 258 is searched as 2, and number
  // 65535 as -1.
  return manager ? manager->findBySetNo(u8(mNo0), s16(mNo1)) : nullptr;
}

bool cLinkUnit::cTarget::keyOfUnit(cUnit* unit, u8* type, s32* no0, s32* no1) {
  return unit && keyOfClass(unit, unit->getDTI(), type, no0, no1);
}

// Takes the class record apart from the unit so that a caller with several class tests reads it
// once. The outputs are written only just before a true return, so a caller can preset them with
// the key it wants for a unit of no kind.
bool cLinkUnit::cTarget::keyOfClass(const cUnit* unit, const ZeDTI* own, u8* type, s32* no0, s32* no1) {
  // The equality test answers the exact class without asking isKindOf.
  const auto is = [own](const ZeDTI* base) { return own == base || own->isKindOf(base); };
  if (is(&uPlayer::DTI)) {
    *type = kPlayer;
    *no0 = static_cast<const uPlayer*>(unit)->mPlayerNo;
    *no1 = -1;
    return true;
  }
  // Tried in this order after the player test, and the first class that fits settles the kind,
  // even if a later row would fit too.
  static const struct {
    const ZeDTI* mpClass;
    u8 mKind;
  } kKinds[] = {
      {&uEnemy::DTI, kEnemy}, {&uItem::DTI, kItem}, {&uObjModel::DTI, kObject}};
  for (const auto& kind : kKinds) {
    if (!is(kind.mpClass)) continue;
    // The placement group and number are read through uNoxModel, so the cast below needs this
    // test. A unit that fails it has no key, and the later rows are not tried.
    if (!is(&uNoxModel::DTI)) return false;
    const uNoxModel* model = static_cast<const uNoxModel*>(unit);
    *type = kind.mKind;
    *no0 = model->mSetGroup;
    *no1 = model->mSetNo;
    return true;
  }
  return false;
}

// clear is virtual, so a unit of no kind, or null, leaves the defaults of the record's own class.
// For a plain record, the player in slot 1 gives (1, 1, -1).
void cLinkUnit::cTarget::setFromUnit(cUnit* unit) {
  clear();
  u8 type = mType;
  s32 no0 = mNo0, no1 = mNo1;
  if (!keyOfUnit(unit, &type, &no0, &no1)) return;
  mType = type;
  mNo0 = no0;
  // A player's key keeps the class's second number.
  if (type != kPlayer) mNo1 = no1;
}

// Null for a record of another kind, for an empty name and for a name no class has.
const ZeDTI* cLinkUnit::cTarget::getNamedClass() const {
  const char* name = mName.getText();
  if (mType != kClass || name[0] == 0) return nullptr;
  // The lookup walks every class record: done again only when the name changed.
  const char* resolved = mResolvedName.getText();
  // The pointer comparison comes first, so strcmp runs only when the two texts lie at different
  // addresses.
  if (!mbResolved || (resolved != name && std::strcmp(resolved, name) != 0)) {
    // A failed lookup is remembered as well: null is returned without another search until the
    // name changes.
    mpResolved = ZeDTI::findByName(name, nullptr);
    mResolvedName = mName;
    mbResolved = true;
  }
  return mpResolved;
}

// ---- The link unit.

cLinkUnit::~cLinkUnit() { clearTargets(); }

// Shared by every link that registers through cLinkUnit; the enemy and object lists use
// registerPureList instead.
void cLinkUnit::registerCommon(ZePropertyList* list) {
  list->addMarker(this, ZeProperty::kGroup, "Target List", kLinkGroupAttr);
  list->addMember(this, "mArray", ZeProperty::kClass, &mArray);
  list->addMarker(this, ZeProperty::kGroupEnd, "", kLinkGroupEndAttr);
  list->addEvent<&cLinkUnit::openLot>(this, "Open Lot", kLinkEventAttr);
  list->addMarker(this, ZeProperty::kGroup, "Add Player", kLinkGroupAttr);
  static const char* const kAddNames[kLinkPlayerSlots] = {"Add Dorin", "Add Ilse", "Add PL3", "Add PL4"};
  // The index is both the button's name and the event's argument, so button 2 adds the key (1, 2,
  // -1). The table above must stay in slot order.
  for (u32 n = 0; n < u32(kLinkPlayerSlots); ++n)
    list->addEvent32<&cLinkUnit::addPlayerEvent>(this, kAddNames[n], n, kLinkEventAttr);
  list->addMarker(this, ZeProperty::kGroupEnd, "", kLinkGroupEndAttr);
  list->addMarker(this, ZeProperty::kGroup, "", kLinkGroupEndAttr);
  // The text is built by the reader each time the property is read, so it follows the list without
  // any update call.
  list->addAccessor<&cLinkUnit::getListTextProperty>(this, "List", ZeProperty::kString, kLinkTextAttr);
  list->addAccessor<&cLinkUnit::getDataTextProperty>(this, "Data", ZeProperty::kString, kLinkTextAttr);
  list->addMarker(this, ZeProperty::kGroupEnd, "", kLinkGroupEndAttr);
}

void cLinkUnit::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  registerCommon(list);
}

cLinkUnit::cTarget* cLinkUnit::getLink(u32 n) const {
  ZeObject* entry = mArray.at(n);
  return entry ? entry->castTo<cTarget>() : nullptr;
}

cUnit* cLinkUnit::getLinkedUnit(u32 n) const {
  const cTarget* target = getLink(n);
  return target ? target->getUnit() : nullptr;
}

// Compares kind and numbers only. The name takes no part, so two class targets with the same
// numbers have the same key whatever classes they name.
s32 cLinkUnit::findTarget(u8 type, s32 no0, s32 no1) const {
  for (u32 n = 0; n < mArray.mLength; ++n)
    if (const cTarget* target = getLink(n); target && target->hasKey(type, no0, no1)) return s32(n);
  return -1;
}

s32 cLinkUnit::findTargetOf(const cTarget* target) const {
  return target ? findTarget(target->mType, target->mNo0, target->mNo1) : -1;
}

const ZeDTI* cLinkUnit::findTargetClass(const cTarget* target) {
  return target ? target->getNamedClass() : nullptr;
}

// Copies the raw entries beside their cast results. The raw copy lets a later walk notice an entry
// that was swapped or replaced while the storage and length stayed the same, as shuffle does.
void cLinkUnit::checkTargets() const {
  const u32 length = mArray.mLength;
  mCheckedEntries.assign(mArray.mpArray, mArray.mpArray + length);
  mCheckedTargets.resize(length);
  for (u32 n = 0; n < length; ++n) mCheckedTargets[n] = getLink(n);
  mCheckedArray = mArray.mpArray;
  mCheckedLength = length;
}

s32 cLinkUnit::findTargetIndexOfUnit(cUnit* unit) const {
  if (!unit) return -1;
  // One walk: an exact key anywhere wins over the first class target. The
  // unit's class record is read once for its key and every class test.
  const ZeDTI* own = unit->getDTI();
  // These presets stay when the unit has no kind, so such a unit is searched as (0, -1, -1) and
  // matches a cleared record.
  u8 type = kNone;
  s32 no0 = -1, no1 = -1;
  cTarget::keyOfClass(unit, own, &type, &no0, &no1);
  // A null mCheckedArray means the check was forgotten. An empty list without storage also lands
  // here each time, which costs nothing as there are no entries to cast.
  if (!mCheckedArray || mCheckedArray != mArray.mpArray || mCheckedLength != mArray.mLength) checkTargets();
  s32 byClass = -1;
  for (u32 n = 0; n < mCheckedLength; ++n) {
    // An entry replaced in place since the check: the whole list is checked again.
    if (mCheckedEntries[n] != mArray.mpArray[n]) {
      checkTargets();
      // The new check has just copied the present entries, so the second walk finds them equal and
      // does not come back here.
      return findTargetIndexOfUnit(unit);
    }
    const cTarget* target = mCheckedTargets[n];
    if (!target) continue;
    // Returns at once, while a class match is only noted. With the list {class uEnemy, enemy (2,
    // 3, 5)}, the enemy of group 3 and number 5 gives index 1; an enemy of group 4 gives index 0.
    if (target->hasKey(type, no0, no1)) return s32(n);
    if (byClass < 0 && target->mType == kClass)
      if (const ZeDTI* dti = target->getNamedClass(); dti && (own == dti || own->isKindOf(dti))) byClass = s32(n);
  }
  return byClass;
}

// Players are written by name in list order, the other kinds as counts behind them, and a count of
// zero is left out. Player 0, two enemies and one class target give "DORIN EM(2) DTI(1) ".
const char* cLinkUnit::getListText() {
  static const char* const kNames[kLinkPlayerSlots] = {"DORIN ", "ILSE ", "PL3 ", "PL4 "};
  std::string text;
  u32 enemies = 0, objects = 0, items = 0, classes = 0;
  for (u32 n = 0; n < mArray.mLength; ++n) {
    const cTarget* target = getLink(n);
    if (!target) continue;
    switch (target->mType) {
      case kPlayer:
        text += target->mNo0 >= 0 && target->mNo0 < kLinkPlayerSlots ? kNames[target->mNo0] : "PL? ";
        break;
      case kEnemy:
        ++enemies;
        break;
      case kObject:
        ++objects;
        break;
      case kItem:
        ++items;
        break;
      case kClass:
        ++classes;
        break;
      default:
        break;
    }
  }
  // The longest entry is "DTI(" with an 11-character number and ") ", 17 characters and the end
  // mark.
  char buffer[32];
  const struct {
    const char* mFormat;
    u32 mCount;
  } kCounts[] = {{"EM(%d) ", enemies}, {"OM(%d) ", objects}, {"IT(%d) ", items}, {"DTI(%d) ", classes}};
  for (const auto& count : kCounts) {
    if (!count.mCount) continue;
    std::snprintf(buffer, sizeof(buffer), count.mFormat, s32(count.mCount));
    text += buffer;
  }
  // Kept in a member because the local string ends with the call. The returned pointer is good
  // until the list text is built again.
  mListText = text.c_str();
  return mListText.getText();
}

// The duplicate test runs before the allocation, so a refused key costs no record.
bool cLinkUnit::addTarget(u8 type, s32 no0, s32 no1) {
  if (findTarget(type, no0, no1) >= 0) return false;
  cTarget* target = new cTarget(type, no0, no1);
  if (!target) return false;
  // The list owns the record only once push succeeds; until then it must be deleted here.
  if (mArray.push(target)) return true;
  delete target;
  return false;
}

// Calls the virtual addTarget, so on a cLinkUnitOne it replaces the target. Null stands for the
// cleared key.
bool cLinkUnit::addTargetFrom(const cTarget* target) {
  return target ? addTarget(target->mType, target->mNo0, target->mNo1) : addTarget(kNone, -1, -1);
}

// A null unit or one of no kind leaves the key cleared, so (0, -1, -1) is added the first time and
// refused after that.
bool cLinkUnit::addUnit(cUnit* unit) {
  cTarget key;
  key.setFromUnit(unit);
  return addTarget(key.mType, key.mNo0, key.mNo1);
}

// Searches by address, not by key. A record that is not in this list is left alone and not
// deleted.
void cLinkUnit::removeTarget(cTarget* target) {
  if (!target) return;
  for (u32 n = 0; n < mArray.mLength; ++n)
    if (mArray.at(n) == target) {
      // The entry leaves the array before its record is freed, so the list never holds a freed
      // pointer.
      mArray.eraseAt(n);
      forgetCheckedTargets();
      delete target;
      return;
    }
}

void cLinkUnit::clearTargets() {
  // The list owns its records but not through the array's own delete, so a
  // record two lists were handed stays a question of the lists' owners.
  forgetCheckedTargets();
  // On for this one call, so that deleteAll frees the records, then off again to keep the array
  // from deleting them at other times.
  mArray.mAutoDelete = true;
  mArray.deleteAll();
  mArray.mAutoDelete = false;
}

void cLinkUnit::shuffle() {
  const u32 n = mArray.mLength;
  // Leaves before the remainder by zero below, and draws nothing from the generator.
  if (n == 0) return;
  for (u32 i = 0; i < n; ++i) {
    // Two statements fix the order of the draws, which a single expression would not. With three
    // records, draws of 7 and 5 swap entries 1 and 2; equal indices change nothing.
    const u32 drawA = ZeRandom::next();
    const u32 drawB = ZeRandom::next();
    const u32 a = drawA % n, b = drawB % n;
    ZeObject* held = mArray.mpArray[a];
    mArray.mpArray[a] = mArray.mpArray[b];
    mArray.mpArray[b] = held;
  }
}

void cLinkUnit::copyFrom(cLinkUnit* source) {
  if (!source || source == this) return;
  cSub::copyProperties(this, source, ZeProperty::kAttrNotStored);
}

// Membership is tested by key, so a record from outside the list also passes when an entry here
// has the same key.
void cLinkUnit::applyTarget(cTarget* target) {
  if (!target || findTargetOf(target) < 0) return;
  if (target->mType != kClass) {
    // The unit may be null when it is not on the stage; apply must accept that.
    apply(target->getUnit());
    return;
  }
  const ZeDTI* dti = findTargetClass(target);
  if (!dti) return;
  // The named class chooses where to search: players first, then the enemy or the object manager.
  // A class that fits none of these reaches no unit.
  if (dti->isKindOf(&uPlayer::DTI)) {
    sPlayer* players = sPlayer::get();
    const s32 count = players ? players->getPlayerNum() : 0;
    for (s32 slot = 0; slot < count; ++slot)
      if (uPlayer* player = players->getPlayer(slot); player && player->isKindOf(dti)) apply(player);
    return;
  }
  sWork* manager = nullptr;
  if (dti->isKindOf(&uEnemy::DTI))
    manager = sEnemy::get();
  else if (dti->isKindOf(&uObjModel::DTI))
    manager = sObjModel::get();
  if (!manager) return;
  // Empty work slots are skipped, and each unit is tested because the manager may also hold units
  // of other classes.
  for (s32 n = 0; n < manager->getWorkNum(); ++n)
    if (uNoxModel* unit = manager->getWork(n); unit && unit->isKindOf(dti)) apply(unit);
}

// Works entry by entry, so a unit designated by its own key and also by a class target gets the
// effect twice. applyToUnit runs it once.
void cLinkUnit::applyAll() {
  for (u32 n = 0; n < mArray.mLength; ++n) applyTarget(getLink(n));
}

s32 cLinkUnit::applyToUnit(cUnit* unit) {
  // Also answers -1 for a null unit, so apply gets a real one here.
  const s32 index = findTargetIndexOfUnit(unit);
  if (index < 0) return -1;
  apply(unit);
  return index;
}

// ---- Pure lists.

void cLinkUnit::registerPureList(ZePropertyList* list, const char* openName) {
  // Calls ZeObject's registration, not cLinkUnit's, so these lists show neither the "Add Player"
  // buttons nor the "Data" text.
  ZeObject::registerProperties(list);
  list->addAccessor<&cLinkUnit::getListTextProperty>(this, "List", ZeProperty::kString, kLinkTextAttr);
  list->addMarker(this, ZeProperty::kGroup, "Target List", kLinkGroupAttr);
  list->addMember(this, "mArray", ZeProperty::kClass, &mArray);
  list->addMarker(this, ZeProperty::kGroupEnd, "", kLinkGroupEndAttr);
  list->addEvent<&cLinkUnit::openLot>(this, openName, kLinkEventAttr);
}

void cLinkUnitEnemy::registerProperties(ZePropertyList* list) { registerPureList(list, "Open Enemy Lot"); }

void cLinkUnitObjModel::registerProperties(ZePropertyList* list) { registerPureList(list, "Open ObjModel Lot"); }

// The call is qualified because virtual dispatch does not reach derived classes during
// construction. The first key (0, 0, -1) differs from a cleared one, so a unit of no kind does not
// match it, and getUnit gives null for it.
cLinkUnitOne::cLinkUnitOne() { cLinkUnitOne::addTarget(kNone, 0, -1); }

// Emptying the list first means the duplicate test cannot refuse the key. The old record is freed
// here, so pointers to it end with this call. The key comes by value, so addTargetFrom may be
// given this link's own record.
bool cLinkUnitOne::addTarget(u8 type, s32 no0, s32 no1) {
  clearTargets();
  return cLinkUnit::addTarget(type, no0, no1);
}

// ---- State machines.

void cLinkUnitFSM::registerProperties(ZePropertyList* list) {
  cLinkUnit::registerProperties(list);
  list->addMember(this, "MainFSM", ZeProperty::kClass, &MainFSM);
  list->addMember(this, "mSubFSMList", ZeProperty::kClass, &mSubFSMList, ZeProperty::kAttrNotStored);
}

// The start is put off to a trigger. The argument carries all that the task needs, so the task
// never returns to this link.
void cLinkUnitFSM::apply(cUnit* unit) {
  if (!unit || !unit->isKindOf(&uPawn::DTI) || !linkUnitIsState12(unit)) return;
  sScenario* scenario = sScenario::get();
  // Tested before the argument is made, so there is nothing to free on this way out.
  if (!scenario) return;
  cScenarioArg_SetFSM* arg = new cScenarioArg_SetFSM;
  if (!arg) return;
  arg->mUnit = unit;
  arg->mFSMName = MainFSM.mFSMName;
  // The trigger owns the argument from here, made or not.
  scenario->entryAreaHit(&cLinkUnitFSM::setFsmTask, nullptr, 0, arg, nullptr, kStartMask, kStartRow);
}

// The pawn may have gone or changed state since apply, so both tests are made again. The trigger
// finishes either way, and a start that is missed is not tried later.
s32 cLinkUnitFSM::setFsmTask(cScenarioArg* arg) {
  cScenarioArg_SetFSM* start = arg ? arg->castTo<cScenarioArg_SetFSM>() : nullptr;
  cUnit* unit = start ? start->mUnit.get() : nullptr;
  // The state test comes first because it also turns away null.
  if (linkUnitIsState12(unit) && unit->isKindOf(&uPawn::DTI))
    cFSMOrder::applyPawnFSM(static_cast<uPawn*>(unit), start->mFSMName.getText());
  return cScenarioArg::kTaskFinished;
}

// ---- Display attributes.

void cLinkUnitDispAttr::registerProperties(ZePropertyList* list) {
  cLinkUnit::registerProperties(list);
  list->addMember(this, "mSetLightGroup", ZeProperty::kBool, &mSetLightGroup);
  list->addMember(this, "mLightGroup", ZeProperty::kU32, &mLightGroup);
  list->addMember(this, "mSetTransMode", ZeProperty::kBool, &mSetTransMode);
  list->addMember(this, "mTransMode", ZeProperty::kU32, &mTransMode);
  list->addMember(this, "mSetShadowCastGroup", ZeProperty::kBool, &mSetShadowCastGroup);
  list->addMember(this, "mShadowCastGroup", ZeProperty::kU32, &mShadowCastGroup);
  list->addMember(this, "mSetShadowRecvGroup", ZeProperty::kBool, &mSetShadowRecvGroup);
  list->addMember(this, "mShadowRecvGroup", ZeProperty::kU32, &mShadowRecvGroup);
}

// Each value has its own switch: one that is off leaves the model's present value, while one that
// is on writes the value even if it is 0.
void cLinkUnitDispAttr::apply(cUnit* unit) {
  if (!unit || !unit->isKindOf(&uModel::DTI)) return;
  uModel* model = static_cast<uModel*>(unit);
  if (mSetLightGroup) model->mLightGroup = mLightGroup;
  // Only the low 8 bits are passed, so 0x102 sets mode 2.
  if (mSetTransMode) model->setTransMode(mTransMode & 0xFF);
  if (mSetShadowCastGroup) model->mShadowCastGroup = mShadowCastGroup;
  if (mSetShadowRecvGroup) model->mShadowRecvGroup = mShadowRecvGroup;
}

// ---- Parent.

void cLinkUnitParent::registerProperties(ZePropertyList* list) {
  cLinkUnit::registerProperties(list);
  list->addMember(this, "mParent", ZeProperty::kClass, &mParent);
  list->addMember(this, "mPartsNo", ZeProperty::kS32, &mPartsNo);
}

// The parent is looked up at the moment of the call. If it is not there yet, the unit keeps the
// parent it has, and nothing tries again.
void cLinkUnitParent::apply(cUnit* unit) {
  const cTarget* first = mParent.getLink(0);
  if (!unit || !first) return;
  cUnit* parent = first->getUnit();
  // Both units must be uCoord, as both casts below depend on it.
  if (!parent || !parent->isKindOf(&uCoord::DTI) || !unit->isKindOf(&uCoord::DTI)) return;
  static_cast<uCoord*>(unit)->setParent(static_cast<uCoord*>(parent), mPartsNo);
}

// ---- Position and angle.

void cLinkUnitPosAngle::registerProperties(ZePropertyList* list) {
  cLinkUnit::registerProperties(list);
  list->addMember(this, "mPosType", ZeProperty::kU8, &mPosType);
  list->addMember(this, "mSetPos", ZeProperty::kBool, &mSetPos);
  list->addMember(this, "mPos", ZeProperty::kVector3, &mPos);
  list->addMember(this, "mSetAngle", ZeProperty::kBool, &mSetAngle);
  list->addMember(this, "mAngle", ZeProperty::kVector3, &mAngle);
  list->addMember(this, "mStartPosNo", ZeProperty::kU32, &mStartPosNo);
}

const char* cLinkUnitPosAngle::getDataText() {
  char buffer[128];
  // Stays empty for a position type other than the two below.
  buffer[0] = 0;
  if (mPosType == kPosFixed)
    std::snprintf(buffer, sizeof(buffer), "P(%d,%d,%d) A(%d,%d,%d)", ZeMath::truncateToS32(mPos.x),
                  ZeMath::truncateToS32(mPos.y), ZeMath::truncateToS32(mPos.z),
                  ZeMath::truncateToS32(mAngle.x * kLinkRadToDeg), ZeMath::truncateToS32(mAngle.y * kLinkRadToDeg),
                  ZeMath::truncateToS32(mAngle.z * kLinkRadToDeg));
  else if (mPosType == kPosStart)
    std::snprintf(buffer, sizeof(buffer), "P:stp[%d] ", s32(mStartPosNo));
  mDataText = buffer;
  return mDataText.getText();
}

// The caller must pass a real unit. A unit that is not a uCoord is left unchanged.
void cLinkUnitPosAngle::place(cUnit* unit, const ZeVector3& pos, const ZeVector3& angle) const {
  if (!unit->isKindOf(&uCoord::DTI)) return;
  uCoord* coord = static_cast<uCoord*>(unit);
  // The old parent is dropped before the position and angle are set, and also when both switches
  // are off.
  coord->setParent(nullptr, -1);
  if (mSetPos) coord->setPosChecked(pos);
  if (mSetAngle) coord->setAngle(angle);
  if (!unit->isKindOf(&uPawn::DTI)) return;
  uPawn* pawn = static_cast<uPawn*>(unit);
  // Comes after the new position and angle are in place. A player whose action is not 0 is then
  // asked to go back to action 0.
  pawn->resetPosition();
  // Players count by the kind byte of their class id.
  if ((pawn->getDTI()->getId() >> 24) == 0x01 && pawn->mActionNo != 0)
    pawn->requestAction(0, 1, nullptr, -1, 0);
}

void cLinkUnitPosAngle::apply(cUnit* unit) {
  if (!unit) return;
  if (mPosType == kPosFixed) {
    place(unit, mPos, mAngle);
    return;
  }
  // Start positions are for players only; enemies and objects offered to such a link stay where
  // they are.
  if (mPosType != kPosStart || !unit->isKindOf(&uPlayer::DTI)) return;
  // Entry mStartPosNo of the live stage's start positions (the table's
  // default entry where the stage has none); the second player stands at
  // the entry's partner place.
  const cStartPosTable* table = cStartPosTable::get();
  sInfoMan* info = sInfoMan::get();
  if (!table || !info) return;
  const s32 stage = info->getLiveGameInfo().mProgress.mStage;
  // The stage number is split by hundreds: 305 asks for 3 and 5.
  const cStartPosTable::Record* entry = table->getRecord(stage / 100, stage % 100, s32(mStartPosNo));
  if (!entry) return;
  // Slot 1 is the partner; every other slot takes the entry's own place.
  const bool partner = static_cast<uPlayer*>(unit)->mPlayerNo == 1;
  const ZeVector3 pos = partner ? entry->partnerPos() : ZeVector3(entry->mPos.x, entry->mPos.y, entry->mPos.z);
  // Only the yaw comes from the table, the other two angles are 0. The link's mPos and mAngle are
  // not used here, but mSetPos and mSetAngle still decide what is written.
  place(unit, pos, ZeVector3(0, partner ? entry->partnerYaw() : entry->mAngle.y, 0));
}
