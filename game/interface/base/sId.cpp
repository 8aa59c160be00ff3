// The id system's maps and list resource, its slots and the hit queries that
// screens ask; the once-a-frame update is in sIdHits.cpp.
#include "game/interface/base/sId.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "core/ZeError.h"
#include "core/io/ZeObjectSerializer.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/view/pad/sNoxPad.h"
#include "input/sMouse.h"

// Answers screens' questions about which rectangle the mouse points at, presses or releases.
// Setting a list resource builds runtime copies of its maps, and slots name those copies by
// number. A screen gives a slot its map, the update stores the hits in the slot, and the getters
// return them once the update has seen that map. The hit tests also register the entries they ask
// about, which the update uses for the cursor shape and then clears.
ZE_DTI_DEFINE(sId, cSystem, 0, 0)
ZE_DTI_DEFINE(sId::Id, ZeObject, 0, 0)
ZE_DTI_DEFINE(sId::Map, ZeObject, 0, 0)
ZE_DTI_DEFINE(sId::rIdMapList, cResource, 0, 0)

sId* sId::spInstance = nullptr;

// ---- Entries and maps

void sId::Id::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mRect", ZeProperty::kRect, &mRect);
  list->addMember(this, "mMType", ZeProperty::kS32, &mMType);
}

sId::Map::~Map() { resizeEntries(0); }

void sId::Map::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mName", ZeProperty::kString, &mName);
  if (ZeProperty* p = list->addArrayAccessor<&Map::getEntryObject, &Map::setEntryObject, &Map::getEntryCount,
                                             &Map::resizeEntries>(this, "mIds", ZeProperty::kClassRef))
    p->mpClass = &Id::DTI;
}

// An entry given for a place out of range is neither stored nor destroyed. Setting the entry
// already held returns early, or it would be deleted while still in use.
void sId::Map::setEntry(Id* id, u32 i) {
  if (i >= mIds.size() || mIds[i] == id) return;
  Id* old = mIds[i];
  mIds[i] = id;
  if (id) delete old;
}

void sId::Map::setEntryObject(ZeObject* object, u32 i) {
  Id* id = object ? object->castTo<Id>() : nullptr;
  if (!object || id) setEntry(id, i);
}

void sId::Map::resizeEntries(u32 n) {
  for (Id* id : mIds) delete id;
  mIds.assign(std::min(n, kIdMax), nullptr);
}

// ---- The list resource

sId::rIdMapList::rIdMapList() { mAttr = kAttrNative; }

sId::rIdMapList::~rIdMapList() { resizeMaps(0); }

void sId::rIdMapList::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  if (ZeProperty* p = list->addArrayAccessor<&rIdMapList::getMapObject, &rIdMapList::setMapObject,
                                             &rIdMapList::getMapCount, &rIdMapList::resizeMaps>(
          this, "mMaps", ZeProperty::kClassRef))
    p->mpClass = &Map::DTI;
}

void sId::rIdMapList::setMap(Map* map, u32 i) {
  if (i >= mMaps.size() || mMaps[i] == map) return;
  Map* old = mMaps[i];
  mMaps[i] = map;
  if (map) delete old;
}

void sId::rIdMapList::setMapObject(ZeObject* object, u32 i) {
  Map* map = object ? object->castTo<Map>() : nullptr;
  if (!object || map) setMap(map, i);
}

void sId::rIdMapList::resizeMaps(u32 n) {
  for (Map* map : mMaps) delete map;
  mMaps.assign(std::min(n, kMapMax), nullptr);
}

// Maps and entries are deleted through plain owning pointers, so one held twice would be deleted
// twice. The two sets find such repeats and then serve as the list of what to free.
bool sId::rIdMapList::tidyLoaded() {
  std::unordered_set<Map*> maps;
  std::unordered_set<Id*> ids;
  bool shared = false;
  for (Map* map : mMaps) {
    if (!map) continue;
    if (!maps.insert(map).second) {
      shared = true;
      continue;
    }
    for (Id* id : map->mIds)
      if (id && !ids.insert(id).second) shared = true;
  }
  if (!shared) return true;
  // Each object once: the maps let go of their entries, the list of its maps.
  for (Map* map : maps) map->mIds.clear();
  mMaps.clear();
  // For one map of three entries held in two places this makes four deletes: three entries, then
  // the map, whose emptied vector leaves its destructor nothing to free.
  for (Id* id : ids) delete id;
  for (Map* map : maps) delete map;
  return false;
}

bool sId::rIdMapList::load(ZeStream* stream) {
  resizeMaps(0);
  ZeObjectSerializer serializer;
  if (serializer.loadBinary(stream, kTag, this) == nullptr) return false;
  if (tidyLoaded()) return true;
  ZeMessageSink::report(ZeMessageSink::kOutputError, "sId::rIdMapList \"%s\" refused: a map or an entry is held twice\n",
                        mPath);
  return false;
}

bool sId::rIdMapList::save(ZeStream* stream) {
  ZeObjectSerializer serializer;
  return serializer.saveBinary(stream, kTag, this, ZeObjectSerializer::kKindScene);
}

// ---- System

sId::sId() { spInstance = this; }

sId::~sId() {
  clearIdMapList();
  if (spInstance == this) spInstance = nullptr;
}

void sId::registerProperties(ZePropertyList* list) {
  cSystem::registerProperties(list);
  list->addCustomAccessor<&sId::getIdMapList, &sId::setIdMapList>(this, "mprIdm", "resource",
                                                                  ZeProperty::kAttrNotStored);
}

void sId::freeRuntimeMaps() {
  for (Map* map : mMaps) delete map;
  mMaps.clear();
}

void sId::setIdMapList(rIdMapList* list) {
  // The reference is taken before the old one is released: when the same list is set again, the
  // release could otherwise drop the last one.
  if (list) list->addRef();
  clearIdMapList();
  mpList = list;
  if (!list) return;
  // Runtime copies: the rectangles only; every entry takes part in the hits.
  for (u32 m = 0; m < list->getMapCount(); ++m) {
    auto* map = new Map;
    if (!map) break;
    // Added before the source is checked, so an empty place in the resource still gets a map and
    // later maps keep their numbers.
    mMaps.push_back(map);
    const Map* source = list->getMap(s32(m));
    if (!source) continue;
    map->mName = source->mName;
    for (u32 i = 0; i < source->getEntryCount(); ++i) {
      auto* id = new Id;
      if (!id) break;
      if (const Id* from = source->getEntry(s32(i))) id->mRect = from->mRect;
      map->addEntry(id);
    }
  }
}

void sId::clearIdMapList() {
  freeRuntimeMaps();
  if (mpList) mpList->release();
  mpList = nullptr;
}

// mMapSeen is left as it was, so a changed map makes the slot invalid until the update has seen
// it, while setting the same map again keeps its results. The offset is cleared, so setSlotOffset
// has to come after this call.
void sId::setMap(s32 map, s32 slot) {
  if (slot < 0 || slot >= kSlotNum) return;
  Slot& s = mSlot[slot];
  s.mDisabled = 0;
  s.mMap = map;
  s.mOffsetX = s.mOffsetY = 0;
}

void sId::resetSlots(u8 disabled, s32 first) {
  for (s32 i = std::max(first, 0); i < kSlotNum; ++i) {
    Slot& s = mSlot[i];
    s.mDisabled = disabled;
    s.mMap = 0;
    s.mOffsetX = s.mOffsetY = 0;
    s.mPointed = s.mMoved = s.mHeld = s.mReleased = s.mPressed = -1;
    s.mLongHold = s.mLastHeld = s.mPressPending = s.mClick = -1;
  }
}

// 0 is also a real map number, so the result does not tell a bad slot from one showing map 0.
s32 sId::getSlotMap(s32 slot) const { return slot >= 0 && slot < kSlotNum ? mSlot[slot].mMap : 0; }

void sId::setSlotOffset(s32 x, s32 y, s32 slot) {
  if (slot < 0 || slot >= kSlotNum) return;
  mSlot[slot].mOffsetX = x;
  mSlot[slot].mOffsetY = y;
}

void sId::setLongHoldTime(f32 seconds, s32 slot) {
  if (slot >= 0 && slot < kSlotNum) mSlot[slot].mLongHoldTime = seconds;
}

// Changes the runtime copy only: every slot showing that map sees it, and the next setIdMapList
// discards it.
void sId::setEntryRect(s32 map, s32 entry, const ZeRect& rect) {
  const Map* m = getRuntimeMap(map);
  if (Id* id = m ? m->getEntry(entry) : nullptr) id->mRect = rect;
}

// The rectangle comes without the slot's offset. An entry of a kind other than 0 gives false, as
// it cannot be hit.
bool sId::getEntryRect(s32 entry, ZeRect* out, s32 slot) const {
  if (!out || !isSlotValid(slot)) return false;
  const Map* m = getRuntimeMap(mSlot[slot].mMap);
  const Id* id = m ? m->getEntry(entry) : nullptr;
  if (!id || id->mMType != 0) return false;
  *out = id->mRect;
  return true;
}

// Unlike the hits, the count needs no valid slot, so it is already available in the frame a map is
// set.
u32 sId::getEntryCount(s32 slot) const {
  if (slot < 0 || slot >= kSlotNum) return 0;
  const Map* m = getRuntimeMap(mSlot[slot].mMap);
  return m ? m->getEntryCount() : 0;
}

bool sId::isAnySlotEnabled() const {
  return std::any_of(std::begin(mSlot), std::end(mSlot), [](const Slot& s) { return !s.mDisabled; });
}

bool sId::isMouseUnused() const {
  const sNoxPad* pad = sNoxPad::get();
  return !pad || !pad->isMouseUsed();
}

// Entries from 64 up are dropped here: they can still be hit, but do not change the cursor. The
// update clears the marks, so they must be set again each frame.
void sId::setRegistered(s32 slot, s32 entry, u8 value) {
  if (slot >= 0 && slot < kSlotNum && entry >= 0 && entry < kEntryMax) mRegistered[slot][entry] = value;
}

bool sId::isRegistered(s32 slot, s32 entry) const {
  return slot >= 0 && slot < kSlotNum && entry >= 0 && entry < kEntryMax && mRegistered[slot][entry];
}

void sId::clearRegistered(s32 slot, s32 entry) { setRegistered(slot, entry, 0); }

// ---- Mouse buttons

namespace {

u32 idButtonMask(const sId& id, s32 kind) {
  switch (kind) {
    case sId::kButtonDecide: return id.mDecideMask;
    case sId::kButtonCancel: return id.mCancelMask;
    case sId::kButtonThird: return id.mThirdMask;
    default: return 0;
  }
}

bool idSystemOff() {
  const cNoxMainState* main = cNoxMainState::get();
  return main && (main->mSystemFlag & sId::kSystemFlagOff);
}

}  // namespace

bool sId::isMouseButtonOn(s32 kind) const {
  const sMouse* mouse = sMouse::get();
  return mouse && !idSystemOff() && !isMouseUnused() && (mouse->mOn & idButtonMask(*this, kind));
}

bool sId::isMouseButtonTrg(s32 kind) const {
  const sMouse* mouse = sMouse::get();
  return mouse && !idSystemOff() && !isMouseUnused() && (mouse->mTrg & idButtonMask(*this, kind));
}

bool sId::isMouseButtonRel(s32 kind) const {
  const sMouse* mouse = sMouse::get();
  return mouse && !idSystemOff() && !isMouseUnused() && (mouse->mRel & idButtonMask(*this, kind));
}

// ---- Hit queries

bool sId::isSlotInactive(s32 slot, bool checkMap) const {
  if (slot < 0 || slot >= kSlotNum) return true;
  const sNoxPad* pad = sNoxPad::get();
  const Slot& s = mSlot[slot];
  // Hits are entry numbers of the map last tested. After a change from map 3 to map 5, a stored 2
  // would be taken for entry 2 of map 5, so checkMap rejects it until the next update.
  return isMouseUnused() || s.mDisabled || (pad && pad->getInputKind() == sNoxPad::kInputPad) ||
         (checkMap && s.mMap != s.mMapSeen);
}

bool sId::isSlotValid(s32 slot) const { return !isSlotInactive(slot, true); }

bool sId::isWheelLocked() const {
  const cNoxMainState* main = cNoxMainState::get();
  return main && main->mIdWheelLock;
}

s32 sId::getPointedId(s32 slot) const { return isSlotValid(slot) ? mSlot[slot].mPointed : -1; }
s32 sId::getMovedId(s32 slot) const { return isSlotValid(slot) ? mSlot[slot].mMoved : -1; }
s32 sId::getHeldId(s32 slot) const { return isSlotValid(slot) ? mSlot[slot].mHeld : -1; }
s32 sId::getReleasedId(s32 slot) const { return isSlotValid(slot) ? mSlot[slot].mReleased : -1; }
s32 sId::getClickedId(s32 slot) const { return isSlotValid(slot) ? mSlot[slot].mPressed : -1; }
s32 sId::getDoubleClickId(s32 slot) const { return isSlotValid(slot) ? mSlot[slot].mDoubleClick : -1; }
s32 sId::getRepeatId(s32 slot) const { return isSlotValid(slot) ? mSlot[slot].mRepeat : -1; }
s32 sId::getLongHoldId(s32 slot) const { return isSlotValid(slot) ? mSlot[slot].mLongHold : -1; }
s32 sId::getClickReleaseId(s32 slot) const { return isSlotValid(slot) ? mSlot[slot].mClick : -1; }

s32 sId::getWheelTargetId(s32 slot) const {
  return isSlotValid(slot) && !isWheelLocked() ? mSlot[slot].mWheelTarget : -1;
}

// The -1 of an invalid slot looks like a negative wheel movement, so the step methods check
// getWheelTargetId before they use it.
s32 sId::getWheelDelta(s32 slot) const { return isSlotValid(slot) && !isWheelLocked() ? mSlot[slot].mWheel : -1; }

s32 sId::hitOf(s32 kind, s32 slot) const {
  switch (kind) {
    case kHitPressed: return getClickedId(slot);
    case kHitHeld: return getHeldId(slot);
    case kHitReleased: return getReleasedId(slot);
    case kHitDoubleClick: return getDoubleClickId(slot);
    case kHitRepeat: return getRepeatId(slot);
    case kHitClick: return getClickReleaseId(slot);
    default: return -1;
  }
}

// Clamped to the marks a slot has: -5 to 70 marks 0 to 63, and a last below first marks nothing.
void sId::registerRange(s32 first, s32 last, s32 slot) {
  for (s32 n = std::max(first, 0); n <= last && n < kEntryMax; ++n) setRegistered(slot, n, 1);
}

// -1 means the last entry, 4 in a map of five. The entry is registered whether hit or not, so the
// cursor can change before a press.
bool sId::isIdHit(s32 n, s32 kind, s32 slot) {
  if (n == -1) n = s32(getEntryCount(slot)) - 1;
  registerRange(n, n, slot);
  const s32 hit = hitOf(kind, slot);
  // In an empty map n stays -1, and without the first test no hit would count as a hit.
  return hit != -1 && hit == n;
}

bool sId::isIdHitSecondLast(s32 n, s32 kind, s32 slot) {
  if (n == -1) n = s32(getEntryCount(slot)) - 2;
  registerRange(n, n, slot);
  const s32 hit = hitOf(kind, slot);
  return hit != -1 && hit == n;
}

bool sId::isIdHitUpTo(s32 n, s32 kind, s32 slot) {
  // -1 leaves out the last entry: a map of five is tested for 0 to 3.
  if (n == -1) n = s32(getEntryCount(slot)) - 2;
  registerRange(0, n, slot);
  const s32 hit = hitOf(kind, slot);
  return hit >= 0 && hit <= n;
}

bool sId::isIdHitInRange(s32 first, s32 last, s32 kind, s32 slot) {
  registerRange(first, last, slot);
  const s32 hit = hitOf(kind, slot);
  return hit != -1 && hit >= first && hit <= last;
}

// end is exclusive and comes before start: with start 10 and end 15, a moved entry 12 gives 2. The
// moved entry is set only when the mouse or its wheel moves, so a resting mouse gives the
// fallback.
s32 sId::getHitIndexInRange(s32 fallback, s32 end, s32 start, s32 slot) const {
  const s32 moved = getMovedId(slot);
  return moved != -1 && moved >= start && moved < end ? moved - start : fallback;
}

// Moves by one whatever the wheel's size, upwards for a positive wheel. With count 5 a value of 4
// stays at 4; min is applied last, so it wins over a smaller count - 1.
s32 sId::stepByWheel(s32 value, s32 entry, s32 count, s32 min, s32 slot) const {
  const s32 wheel = getWheelDelta(slot);
  if (entry < 0 || getWheelTargetId(slot) != entry || wheel == 0) return value;
  value += wheel > 0 ? 1 : -1;
  return std::max(std::min(value, count - 1), min);
}

// The sign is the reverse of stepByWheel, and max itself is allowed: 95 with step 10 and max 100
// becomes 100 on a negative wheel. The limits apply even when the wheel is still.
s32 sId::stepByWheelAmount(s32 value, s32 entry, s32 max, s32 min, s32 step, s32 slot) const {
  if (entry < 0 || getWheelTargetId(slot) != entry) return value;
  const s32 wheel = getWheelDelta(slot);
  if (wheel < 0) value += step;
  else if (wheel > 0) value -= step;
  return std::max(std::min(value, max), min);
}

s32 sId::cycleOnClick(s32 value, s32 entry, s32 count, s32 min, s32 slot) const {
  if (entry < 0 || getClickedId(slot) != entry) return value;
  ++value;
  // Past the last value it wraps to min: with count 3 and min 0, a click takes 2 to 0.
  return value > count - 1 || value < min ? min : value;
}

// An invalid slot has no clicked entry either, so a decide press counts as outside for it too.
bool sId::isClickedOutside(s32 slot) const { return isMouseButtonTrg(kButtonDecide) && getClickedId(slot) == -1; }
