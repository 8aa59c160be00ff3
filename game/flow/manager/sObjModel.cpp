// The object-model manager: spawning placed objects, the destroy-once table,
// the kind table, the cartridge pool and the per-frame move.
#include "game/flow/manager/sObjModel.h"

#include <algorithm>
#include <cstring>

#include "core/ZeError.h"
#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/script/scenario/cSetInfo.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/object/uOmDoor.h"
#include "game/view/sound/sNoxSound.h"
#include "game/net/cNetRecordObjModel.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmCartridge.h"
#include "game/object/uOmBreak.h"
#include "game/object/uOmCrouch.h"
#include "game/object/uOmJeep.h"
#include "game/object/uOmWallStick.h"
#include "game/pawn/hit/NodeSegmentContact.h"
#include "game/pawn/hit/ObjModelKind.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/camera/uCameraCtrl.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomAABB.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/ZeGeomOBB.h"
#include "geometry/ZeGeomSphere.h"
#include "geometry/ZeGeomRecords.h"

// Turns stage placement records into live object units and runs them each frame. A placement is
// looked up by list and number, checked against the destroy-once flags and spawned through create,
// which hands out serials. In network play the host spawns the synced classes and announces their
// work ids, which receiveSpawnRecord forces onto the receiving side's units. move rebuilds the
// sorted kind table when it is marked dirty; door updates and segment tests find their units
// through its ranges, so the table has to be built before they run. Lots, reflections, culling and
// the water check follow.
ZE_DTI_DEFINE(sObjModel, sWork, 0, 0)
ZE_DTI_DEFINE(sObjModel::CartridgeMgr, ZeObject, 0, 0)
ZE_DTI_DEFINE(sObjModel::ReflectionManager, ZeObject, 0, 0)

sObjModel* sObjModel::spInstance = nullptr;

namespace objmodel {

// Main-system system flag: spawning of objects and shells is stopped.
constexpr u32 kSystemSpawnStop = 0x40000000u;
// Kind byte of the object classes' kind id words.
constexpr u32 kObjectKind = 0x06;

// A class id word holds the kind in its top byte, the object id in bits 8-23 and the variant in
// the low byte: 0x06100005 is kind 6, object 0x1000, variant 5.
u32 objectIdOf(const ZeDTI* dti) { return (dti->getId() >> 8) & 0xffffu; }
u32 variantOf(const ZeDTI* dti) { return dti->getId() & 0xffu; }
bool isObjectClassId(u32 classId) { return (classId >> 24) == kObjectKind; }

template <size_t N>
bool contains(const u16 (&ids)[N], u32 id) {
  return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// Units of these classes are created with a work id, and spawnFromSetNet leaves them to the host.
// The search is linear, so the order of the list carries no meaning.
constexpr u16 kSyncedIds[] = {
    3,     20,    24,    42,    256,   2162,  2195,  2220,  2224,  2232,  2236,  2246,  2261,  2274,  2275,
    2276,  2317,  2322,  2329,  2340,  2349,  2350,  2361,  2369,  2394,  4096,  4112,  4355,  4868,  4870,
    4886,  40961, 40964, 40968, 40971, 40972, 40974, 40975, 40977, 40981, 40982, 56320, 61445, 61446, 61448,
    61698, 61699, 61700, 61702, 61713, 61714, 62208, 63490, 63493, 63495};
// Synced only with the given variant byte.
struct SyncedVariant {
  u16 mId;
  u8 mVariant;
};
// Here the variant has to match too: object 2314 is synced as variant 1 and stays local in its
// other variants.
constexpr SyncedVariant kSyncedVariants[] = {{2314, 1}, {61701, 1}, {61442, 136}, {63488, 0}, {63489, 21}};

// Membership decides which placements get an entry in buildSetTable, and the entry's index is also
// its flag number in the main state. Adding or removing an id therefore shifts the flags of the
// placements after it.
constexpr u16 kSetTableIds[] = {3,    24,   2162, 2195,  2236,  2274,  2276,  2394, 4096,
                                4112, 4355, 40968, 61445, 61446, 63490, 63491, 63493};
// These come back after being destroyed, with mbUsed set by spawnFromSet. The other ids of
// kSetTableIds, namely 4096, 40968, 63490, 63491 and 63493, stay away.
constexpr u16 kRespawnedIds[] = {3, 24, 2162, 2195, 2236, 2274, 2276, 2394, 4112, 4355, 61445, 61446};

constexpr u16 kLine3Ids[] = {2224, 2232, 2317, 2340, 4868, 4870, 4886, 4891, 4892, 40964, 40968, 40972};

// Object id of the doors whose update the manager runs.
constexpr u32 kDoorId = 0x1000;
// Light group of a placed object unless something set one before.
constexpr u32 kDefaultLightGroup = 0x8020;

// Bits 16-23 of a unit's flag word: the render byte of its kind.
constexpr u32 kRenderByteShift = 16, kRenderByteMask = 0xFFu << kRenderByteShift;
// A group with this value in a kind entry leaves the unit's own shadow group untouched.
constexpr u32 kNoGroup = 0xFFFFFFFFu;

// These two names say nothing about which class to build, so getSetClass refuses them.
bool isGenericModelClass(const ZeDTI* dti) {
  return std::strcmp(dti->getName(), "uNoxModel") == 0 || std::strcmp(dti->getName(), "uIm") == 0;
}

}  // namespace objmodel

using namespace objmodel;

// ---- Construction and the sWork slots

sObjModel::sObjModel() {
  spInstance = this;
  mSetListMax = kSetListMax;
  mLotSelector.setOwner(this);
  reset();
  createTable(kWorkIdNum);
}

// The cartridges live in the unit system as fixed units, so they have to be released here. The
// instance pointer is cleared only if it still refers to this manager.
sObjModel::~sObjModel() {
  mLotSelector.clear();
  mCartridge.killAll();
  if (spInstance == this) spInstance = nullptr;
}

// Goes further than clear: reset also restarts the object serials, the reflection chooser and the
// kind table.
void sObjModel::cleanup() {
  mLotSelector.clear();
  mCartridge.killAll();
  sWork::clear();
  reset();
}

void sObjModel::reset() {
  sWork::reset();
  mMoveLine = s32(kMoveLine);
  mObjSerial = 0;
  mReflection.reset();
  mStartDelay = kStartDelay;
  // Swapping with an empty list gives the storage back, which clearing the list would not do.
  UnitList().swap(mSortedList);
  mKindNum = 0;
  // Forces the next active move to build the kind table, which is empty until then.
  mbKindDirty = true;
}

void sObjModel::clear() {
  mLotSelector.clear();
  mCartridge.killAll();
  mStartDelay = kStartDelay;
  sWork::clear();
}

uNoxModel* sObjModel::create(const ZeDTI* dti, u32 moveLine, bool append, u32 takeWorkId) {
  uNoxModel* unit = sWork::create(dti, moveLine, append, takeWorkId);
  // Only units of uObjModel take a serial; any other model unit is returned without one, and a
  // failed create passes through as null.
  if (uObjModel* object = unit ? unit->castTo<uObjModel>() : nullptr) object->mObjSerial = newObjSerial();
  return unit;
}

// A path containing "_id312" gives 3 * 20 + 12 = 72, and a path without the marker or with fewer
// than three digits after it gives -1.
s32 sObjModel::getSetListIndex(const char* path) {
  // The stage-room code after the "_id" marker: one digit of the first part,
  // two of the second, packed as first x 20 + second; a first part of 5 or a
  // second of 20 or more packs with low byte 255, which no list index takes.
  static constexpr char kMarker[] = "_id";
  const char* marker = path ? std::strstr(path, kMarker) : nullptr;
  if (!marker) return -1;
  const char* p = marker + sizeof(kMarker) - 1;
  // The loop leaves at the first character that is no digit, the terminator included, so a path
  // that ends early is not read past its end.
  for (s32 i = 0; i < 3; ++i)
    if (p[i] < '0' || p[i] > '9') return -1;
  const s32 first = p[0] - '0';
  const s32 second = (p[1] - '0') * 10 + (p[2] - '0');
  if (first == 5 || second >= 20) return 0xff;
  return first * 20 + second;
}

// Units that are still starting up count as kept, unlike in isActiveObject.
bool sObjModel::keepUnit(uNoxModel* unit) const {
  return unit && (unit->getState() == cUnit::kStateInit || unit->getState() == cUnit::kStateActive);
}

// Without a main state nothing suppresses spawning.
bool sObjModel::isSpawnSuppressed() const {
  const cNoxMainState* main = cNoxMainState::get();
  return main && (main->mSystemFlag & kSystemSpawnStop);
}

// ---- Kind lists

bool sObjModel::isSyncedKind(u32 id, u32 variant) {
  if (contains(kSyncedIds, id)) return true;
  for (const SyncedVariant& entry : kSyncedVariants)
    if (entry.mId == id && entry.mVariant == variant) return true;
  return false;
}

// A null class counts as not synced, so spawnFromSetNet can pass on the result of getSetClass
// without testing it.
bool sObjModel::isSyncedKind(const ZeDTI* dti) { return dti && isSyncedKind(objectIdOf(dti), variantOf(dti)); }

bool sObjModel::isSetTableKind(u32 id) { return contains(kSetTableIds, id); }

bool sObjModel::isRespawnedWhenDestroyed(u32 id) { return contains(kRespawnedIds, id); }

u32 sObjModel::getMoveLineOf(const ZeDTI* dti) {
  const u32 id = objectIdOf(dti);
  const u32 variant = variantOf(dti);
  if (contains(kLine3Ids, id)) return 3;
  if (id == 2236 && (variant == 5 || variant == 6)) return 3;
  if (id == 61442 && (variant == 52 || variant == 56 || variant == 136)) return 3;
  if (id == 2322) return 5;
  if (id == 61699 || id == 61700) return 17;
  return kMoveLine;
}

// ---- Spawning

const ZeDTI* sObjModel::getSetClass(s32 list, s32 no) {
  // Returns null for a missing list, a bad number, an empty or unknown class name and the refused
  // classes alike, so callers need a single test.
  const rLayout* layout = getSetList(list);
  const rLayout::SetInfo* record = layout && no >= 0 ? layout->getSetInfo(u32(no)) : nullptr;
  if (!record || record->mUnitClass.isEmpty()) return nullptr;
  const ZeDTI* dti = ZeDTI::findByName(record->mUnitClass.getText(), nullptr);
  // Only model units: a lot naming any other class is refused.
  if (dti && !dti->isKindOf(&uNoxModel::DTI)) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "sObjModel: set %d/%d names %s, which is no model unit\n",
                          int(list), int(no), dti->getName());
    return nullptr;
  }
  // The generic model classes take their class from the record's model
  // sub-record, which these placement lists do not carry yet.
  if (dti && isGenericModelClass(dti)) return nullptr;
  return dti;
}

// On failure out is left as it was; only placements that carry coordinates have a position.
bool sObjModel::getSetPos(s32 list, s32 no, ZeVector3* out) {
  ZeObject* object = out ? getSetInfo(list, no) : nullptr;
  const cSetInfoCoord* coord = object ? object->castTo<cSetInfoCoord>() : nullptr;
  if (!coord) return false;
  *out = coord->mPosition;
  return true;
}

// Every reason to refuse is checked before create, so a refused placement leaves nothing to undo.
// Null means that no new unit was made, whatever the cause.
uNoxModel* sObjModel::spawnFromSet(s32 list, s32 no) {
  if (isSpawnSuppressed()) return nullptr;
  // The limits match the narrow types used below: the list must fit a byte other than 0xff and the
  // number a signed 16-bit value.
  if (list < 0 || list > 0xfe || no < 0 || no > 0x7fff) return nullptr;
  ZeObject* object = getSetInfo(list, no);
  cSetInfo* info = object ? object->castTo<cSetInfo>() : nullptr;
  if (!info) return nullptr;
  const ZeDTI* dti = getSetClass(list, no);
  if (!dti) return nullptr;
  // A placement has at most one live unit made here; a second request gives null and not the unit
  // that already exists.
  if (findBySetNo(u8(list), s16(no))) return nullptr;

  // Demo play shows no breakable object of the plain breakable family.
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  if (sys && sys->mDemoPlay && dti->getParent() && std::strcmp(dti->getParent()->getName(), "uOmBreak") == 0)
    return nullptr;

  const u32 id = objectIdOf(dti);
  // A destroyed placement is refused unless its id is in kRespawnedIds, and then it returns as a
  // used object.
  const bool destroyed = isSetDestroyed(list, no);
  if (destroyed && !isRespawnedWhenDestroyed(id)) return nullptr;

  uNoxModel* unit = create(dti, getMoveLineOf(dti), true, isSyncedKind(dti) ? 1 : 0);
  if (!unit) return nullptr;
  unit->mSetGroup = s32(s8(list));
  unit->mSetNo = s32(s16(no));
  info->applyToUnit(unit);
  // A coordinate placement names its unit; any other leaves the name empty.
  const cSetInfoCoord* coord = info->castTo<cSetInfoCoord>();
  unit->setName(coord ? coord->mName.getText() : "");
  // This comes after applyToUnit so that a light group already fixed on the unit is kept and only
  // an unset one is filled in.
  applyKindSettings(unit, ObjModelKind::findByClassId(dti));
  unit->mOrder = 4;
  sEnemy::stagePort().dispatchUnitToFsm(unit);
  if (destroyed && isObjectClassId(dti->getId()))
    if (uObjModel* object = unit->castTo<uObjModel>()) object->mbUsed = 1;
  return unit;
}

// A null kind still supplies the default light group and changes nothing else.
void sObjModel::applyKindSettings(uNoxModel* unit, const ObjModelKind* kind) {
  if (!unit->mbLightGroupFixed) {
    unit->mLightGroup = kind ? kind->mLightGroup : kDefaultLightGroup;
    unit->mbLightGroupFixed = true;
  }
  if (!kind) return;
  // Only bits 16-23 are replaced. A render byte of 0x12 puts 0x120000 there, and a byte of 0
  // leaves the flag word alone.
  if (kind->mRenderByte)
    unit->mFlags = (unit->mFlags & ~kRenderByteMask) | (kind->mRenderByte << kRenderByteShift & kRenderByteMask);
  if (kind->mShadowCastGroup != kNoGroup) unit->mShadowCastGroup = kind->mShadowCastGroup;
  if (kind->mShadowRecvGroup != kNoGroup) unit->mShadowRecvGroup = kind->mShadowRecvGroup;
}

// Without a game system this machine counts as the host, so synced placements are spawned locally.
bool sObjModel::isHost() {
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  return !sys || sys->mMemberIndex == sys->mHostIndex;
}

bool sObjModel::isGuest() { return !isHost(); }

// On the guest a synced placement gives null here and its unit comes through receiveSpawnRecord;
// other placements are spawned on both sides.
uNoxModel* sObjModel::spawnFromSetNet(s32 list, s32 no) {
  const bool synced = isSyncedKind(getSetClass(list, no));
  // The host spawns the synced objects and tells the guest their work ids.
  if (synced && isGuest()) return nullptr;
  uNoxModel* unit = spawnFromSet(list, no);
  sNoxNetwork* network = sNoxNetwork::get();
  // A work id of 0 means the unit has none, and without an id there is nothing the other side
  // could match.
  if (unit && synced && unit->mWorkId != 0 && network)
    if (const uObjModel* object = unit->castTo<uObjModel>()) network->sendObjectSpawn(*object);
  return unit;
}

void sObjModel::spawnAllNet() {
  for (s32 list = 0; list < mSetListMax; ++list) {
    const s32 count = getSetCount(list);
    for (s32 no = 0; no < count; ++no) spawnFromSetNet(list, no);
  }
}

// Spawns without the host check or any announcement and evaluates each new object's lot at once,
// unless its flags exclude it.
void sObjModel::spawnAllAndEvaluate() {
  for (s32 list = 0; list < mSetListMax; ++list) {
    const s32 count = getSetCount(list);
    for (s32 no = 0; no < count; ++no) {
      uObjModel* object = nullptr;
      if (uNoxModel* unit = spawnFromSet(list, no)) object = unit->castTo<uObjModel>();
      if (object && !isLotExcluded(object, 255)) mLotSelector.evaluateUnit(object);
    }
  }
}

// Handles three cases: a record with a class creates that class, a placement already live here
// changes its id, and any other placement is spawned. In each case the unit must end up with the
// host's work id or the record fails.
bool sObjModel::receiveSpawnRecord(const u8* data, size_t size) {
  cNetRecordObjModel::Spawn spawn;
  const ZeDTI* dti = nullptr;
  if (!cNetRecordObjModel::validateSpawn(data, size, *this, &spawn, &dti)) return false;
  // The re-entrant lock holds from the forced id to the spawn, so no other
  // create takes the id in between.
  Lock guard = lock();
  uNoxModel* unit = nullptr;
  if (dti) {
    // The request makes the next allocation use the host's id, so it has to be set directly before
    // the create that should consume it.
    setRequest(spawn.mWorkId);
    unit = create(dti, getMoveLineOf(dti), true, 1);
  } else if ((unit = findBySetNo(spawn.mList, spawn.mNo))) {
    // The guest's own unit of the placement takes the host's id.
    if (unit->mWorkId != spawn.mWorkId) {
      // The old id must be given back and the unit's field zeroed before the new id is entered, or
      // the table would hold two entries for one unit.
      if (WorkIdEntry* entry = getEntryOf(unit)) releaseWorkId(entry);
      unit->mWorkId = 0;
      if (entryWorkId(unit, spawn.mWorkId, 0) != spawn.mWorkId)
        return cNetRecord::report("game-flow 7", cNetRecord::kFaultWorkId);
    }
  } else {
    setRequest(spawn.mWorkId);
    // The host says the object exists, so a local destroyed flag must go first; with it set,
    // spawnFromSet would refuse the placement or bring it back as used.
    clearSetDestroyed(spawn.mList, spawn.mNo);
    unit = spawnFromSet(spawn.mList, spawn.mNo);
  }
  // The forced id serves one allocation only; an unspent request is dropped.
  clearRequest();
  if (!unit) return false;
  if (unit->mWorkId != spawn.mWorkId) {
    // Made without the host's id: a copy the host's records never reach is
    // not kept.
    releaseUnitIds(unit);
    unit->kill();
    return cNetRecord::report("game-flow 7", cNetRecord::kFaultWorkId);
  }
  uObjModel* object = unit->castTo<uObjModel>();
  return object && cNetRecordObjModel::applySpawn(spawn, *object);
}

// ---- Destroy-once table

void sObjModel::buildSetTable() {
  // If the allocation fails the table stays null. findSetEntry then finds nothing, no placement
  // counts as destroyed and marking has no effect.
  mpSetTable.reset(new (std::nothrow) SetEntry[kSetTableNum]);
  if (!mpSetTable) return;
  // Entries are numbered in walking order, by list and then by number, skipping classes outside
  // kSetTableIds. Since that number is the flag index, the same placements must be walked in the
  // same order for stored flags to keep their meaning.
  s32 next = 0;
  for (s32 list = 0; list < mSetListMax && next < kSetTableNum; ++list) {
    const s32 count = getSetCount(list);
    for (s32 no = 0; no < count && next < kSetTableNum; ++no) {
      const ZeDTI* dti = getSetClass(list, no);
      if (!dti || !isSetTableKind(objectIdOf(dti))) continue;
      mpSetTable[next].mList = u8(list);
      mpSetTable[next].mNo = s16(no);
      ++next;
    }
  }
}

// Returns kSetTableNum for a placement without an entry, so callers compare against it before
// using the result as a flag index.
s32 sObjModel::findSetEntry(s32 list, s32 no) const {
  if (!mpSetTable || list < 0 || list >= 0xff || no < 0 || no > 0x7fff) return kSetTableNum;
  for (s32 i = 0; i < kSetTableNum; ++i)
    if (mpSetTable[i].mList == u8(list) && mpSetTable[i].mNo == s16(no)) return i;
  return kSetTableNum;
}

bool sObjModel::isSetDestroyed(s32 list, s32 no) const {
  const s32 n = findSetEntry(list, no);
  const cNoxMainState* main = cNoxMainState::get();
  return n < kSetTableNum && main && main->checkObjFlag(u32(n));
}

// markDestroyedUnits calls this each frame while a dead unit remains in the list, and the flag
// test limits that to one write.
void sObjModel::markSetDestroyed(s32 list, s32 no) {
  const s32 n = findSetEntry(list, no);
  cNoxMainState* main = cNoxMainState::get();
  if (n < kSetTableNum && main && !main->checkObjFlag(u32(n))) main->setObjFlag(u32(n));
}

void sObjModel::clearSetDestroyed(s32 list, s32 no) {
  const s32 n = findSetEntry(list, no);
  cNoxMainState* main = cNoxMainState::get();
  if (n < kSetTableNum && main && main->checkObjFlag(u32(n))) main->clearObjFlag(u32(n));
}

// ---- Kind table

void sObjModel::buildKindTable() {
  // move raises the flag; on a frame without changes the ranges of the last build stay in use.
  if (!mbKindDirty) return;
  mbKindDirty = false;
  mKindNum = 0;
  // The copy keeps its storage, so a steady frame allocates nothing.
  const UnitList& live = getWorkList();
  mSortedList.assign(live.begin(), live.end());
  // Sorting by the whole word puts all variants of one object id side by side, which the range
  // scan below needs. References whose unit is gone get the highest key and end up last, and the
  // stable sort keeps list order among equal units.
  std::stable_sort(mSortedList.begin(), mSortedList.end(),
                   [](const cUnitRef<uNoxModel>& a, const cUnitRef<uNoxModel>& b) {
                     const uNoxModel* ua = a.get();
                     const uNoxModel* ub = b.get();
                     const u32 ka = ua ? ua->getKindWord() : 0xffffffffu;
                     const u32 kb = ub ? ub->getKindWord() : 0xffffffffu;
                     return ka < kb;
                   });
  const s32 count = s32(mSortedList.size());
  // The scan ends when the table is full; ids after that point get no range and lookupKindRange
  // reports them as absent.
  for (s32 i = 0; i < count && mKindNum < kKindTableMax;) {
    const uNoxModel* unit = mSortedList[size_t(i)].get();
    const u32 classId = unit ? unit->getKindWord() : 0;
    if (!unit || !isObjectClassId(classId)) {
      ++i;
      continue;
    }
    const u32 id = (classId >> 8) & 0xffffu;
    // Ranges are half open: doors at sorted places 4, 5 and 6 become the entry {0x1000, 4, 7}.
    s32 end = i + 1;
    while (end < count) {
      const uNoxModel* next = mSortedList[size_t(end)].get();
      if (!next || ((next->getKindWord() >> 8) & 0xffffu) != id || !isObjectClassId(next->getKindWord())) break;
      ++end;
    }
    mKindTable[mKindNum++] = KindEntry{id, i, end};
    i = end;
  }
}

// The id kKindEnd asks for the whole sorted list. When an id is not found the query also holds the
// full range, so the return value must be tested before looping.
bool sObjModel::lookupKindRange(KindQuery* query) const {
  if (!query) return false;
  query->mFirst = 0;
  query->mEnd = s32(mSortedList.size());
  if (query->mId == kKindEnd) return true;
  for (s32 i = 0; i < mKindNum; ++i)
    if (mKindTable[i].mId == query->mId) {
      query->mFirst = mKindTable[i].mFirst;
      query->mEnd = mKindTable[i].mEnd;
      return true;
    }
  return false;
}

// A unit can disappear after the table was built, so a valid index may still give null.
uNoxModel* sObjModel::getSortedWork(s32 n) const {
  return n >= 0 && size_t(n) < mSortedList.size() ? mSortedList[size_t(n)].get() : nullptr;
}

// ---- Queries and small operations

uNoxModel* sObjModel::findObject(u32 id, u32 variant, u32 flags, const ZeVector3& pos, f32 radius, f32 height,
                                 cUnit* requester, cUnit* exclude, const SearchKind* kinds, s32 kindNum,
                                 s32* count) {
  // The id filter of the search picks the same units as the kind range would.
  SearchParam param;
  param.mId = id;
  param.mVariant = variant;
  param.mFlags = flags;
  param.mPos = pos;
  param.mRadius = radius;
  param.mHeight = height;
  param.mpRequester = requester;
  param.mpExclude = exclude;
  param.mpKinds = kinds;
  param.mKindNum = kindNum;
  param.mpCount = count;
  uNoxModel* unit = search(param);
  // The kind is tested only on the unit the search returned. If that is not an object, the result
  // is null and the search is not repeated.
  return unit && isObjectClassId(unit->getKindWord()) ? unit : nullptr;
}

uNoxModel* sObjModel::findNearestObject(u32 id, u32 variant, u32 flags, const ZeVector3& pos, f32 dist, f32 height,
                                        f32 yaw, f32 halfAngle) {
  SearchParam param;
  param.mId = id;
  param.mVariant = variant;
  param.mFlags = flags;
  param.mPos = pos;
  param.mRadius = dist;
  param.mHeight = height;
  param.mYaw = yaw;
  // halfAngle becomes the yaw range of the search, centred on yaw.
  param.mYawRange = halfAngle;
  uNoxModel* unit = search(param);
  return unit && isObjectClassId(unit->getKindWord()) ? unit : nullptr;
}

uNoxModel* sObjModel::findObjectAt(u32 id, u32 variant, u32 flags, uCoord* reference, const ZeVector3& half,
                                   const ZeVector3& local, const ZeVector3& angleOffset) {
  // As in findObject, the id filter over the whole live list picks the units
  // the kind range would.
  uNoxModel* unit = findInBox(id, variant, flags, reference, half, local, angleOffset, 0, getWorkNum());
  return unit && isObjectClassId(unit->getKindWord()) ? unit : nullptr;
}

// ---- Segment tests against objects

namespace objmodelray {

// The objects a segment test looks at, in this order; the flag a test needs
// for the id (0: always tested).
struct RayKind {
  u32 mId;
  u32 mNeeds;
};
// Object 0x941 is looked at only when the caller's flags include 2, and 0x1103 and 0xf802 only
// with 8; the rest need no flag.
constexpr RayKind kRayKinds[] = {{0x1000, 0}, {0x1010, 0}, {0x919, 0}, {0x893, 0},  {0xf805, 0}, {0x939, 0},
                                 {0x3, 0},    {0xf005, 0}, {0x941, 2}, {0xa001, 0}, {0x1103, 8}, {0xf802, 8}};
// Segments shorter than this (squared, 2^-46) test nothing.
constexpr f32 kRayMinLengthSq = 1.0f / 70368744177664.0f;
// A hit nearer the start than this moves the end to this distance instead.
constexpr f32 kRayNearest = 0.1f;

bool contactNode(const ZeSegment& segment, const cObjAdj::Node& node, ZeContact* rec) {
  return nodecontact::contactSegment(segment, node, nullptr, rec);
}

}  // namespace objmodelray

// Each hit shortens the segment, so later units must lie nearer to register and the outputs
// finally hold the last accepted hit. Returns 4 for a hit and 0 for none, and without a hit the
// outputs are not written. Units come from the last built kind table.
s32 sObjModel::rayCastObjects(const ZeSegment& in, ZeVector3* hitPoint, ZeVector3* hitNormal, cUnit* exclude,
                              u32 flags) {
  using namespace objmodelray;
  ZeSegment segment = in;
  if ((segment.b - segment.a).lengthSq() < kRayMinLengthSq) return 0;
  bool hit = false;
  for (const RayKind& kind : kRayKinds) {
    if (kind.mNeeds && !(flags & kind.mNeeds)) continue;
    KindQuery query;
    query.mId = kind.mId;
    if (!lookupKindRange(&query)) continue;
    for (s32 i = query.mFirst; i < query.mEnd; ++i) {
      uNoxModel* work = getSortedWork(i);
      uObjModel* unit = work ? work->castTo<uObjModel>() : nullptr;
      if (!unit || unit == exclude) continue;
      // With flag 1 a door that is not in a solid state lets the line through.
      if (flags & 1)
        if (const uOmDoor* door = unit->castTo<uOmDoor>(); door && !(door->mDoorState & uOmDoor::kDoorSolid))
          continue;
      // Object 0xf005 is in the list without a condition, so flag 4 is the way to leave it out.
      if ((flags & 4) && unit->getObjectId() == 0xf005) continue;
      // An object whose push-out is asleep (an opened door lying flat) stops no line.
      const cObjAdj::Node* node = unit->mObjAdj.isAllSkip() ? nullptr : unit->mObjAdj.getNode(0);
      if (!node || !node->mEntry) continue;
      ZeContact rec;
      if (!contactNode(segment, *node, &rec)) continue;
      hit = true;
      if (hitPoint) *hitPoint = ZeVector3{rec.point.x, rec.point.y, rec.point.z, 1.0f};
      if (hitNormal) *hitNormal = ZeVector3{rec.normal.x, rec.normal.y, rec.normal.z, 1.0f};
      // Later units must lie nearer than this hit.
      const ZeVector3 along = rec.point - segment.a;
      // Keeps the remaining segment from shrinking to nothing: a hit at 0.03 leaves an end at 0.1.
      // Within that stretch a later unit can still replace the recorded hit.
      if (along.lengthSq() < kRayNearest * kRayNearest) {
        const ZeVector3 direction = segment.b - segment.a;
        segment.b = segment.a + direction * (kRayNearest / direction.length());
      } else {
        segment.b = rec.point;
      }
    }
  }
  return hit ? 4 : 0;
}

// Both ends are raised by height before the test. The limit is on the squared length, so lines
// shorter than 0.1 report no obstacle.
bool sObjModel::checkLine(const ZeVector3& from, const ZeVector3& to, f32 height, cUnit* exclude, u32 flags) {
  if ((to - from).lengthSq() < 0.01f) return false;
  const ZeVector3 up{0.0f, height, 0.0f};
  return rayCastObjects(ZeSegment(from + up, to + up), nullptr, nullptr, exclude, flags) != 0;
}

// The owner test refuses units that belong to another manager, even when their class fits.
bool sObjModel::isActiveObject(uNoxModel* unit) const {
  return unit && unit->mpWorkOwner == this && unit->castTo<uObjModel>() && unit->getState() == cUnit::kStateActive &&
         (unit->mFlags & cUnit::kFlagMove);
}

// At stages 200 and 204 the masked flags count only if kOmLotRule is set as well; elsewhere one
// matching bit is enough. A null unit is not excluded.
bool sObjModel::isLotExcluded(uObjModel* unit, u32 mask) const {
  if (!unit) return false;
  sInfoMan* info = sInfoMan::get();
  const s32 stage = info ? info->getLiveGameInfo().mProgress.mStage : 0;
  if (stage == 200 || stage == 204) return (unit->OmFlag & uObjModel::kOmLotRule) && (mask & unit->OmFlag);
  return (mask & unit->OmFlag) != 0;
}

void sObjModel::setUnitFlag(uObjModel* unit, u8 bits) {
  if (!unit) return;
  // The mask is read, changed and written back, so the lock is needed to keep two callers from
  // losing each other's bits.
  Lock guard = lock();
  unit->mPlayerMask = u8(unit->mPlayerMask | bits);
}

void sObjModel::clearUnitFlag(uObjModel* unit, u8 bits) {
  if (!unit) return;
  Lock guard = lock();
  unit->mPlayerMask = u8(unit->mPlayerMask & ~bits);
}

// Serials run from 1 to 255 and then return to 1, so 0 is not handed out. After a wrap two live
// objects can carry the same serial.
u8 sObjModel::newObjSerial() {
  Lock guard = lock();
  mObjSerial = mObjSerial >= 255 ? 1 : u8(mObjSerial + 1);
  return mObjSerial;
}

uOmCartridge* sObjModel::getNextCartridge() {
  // getNext advances the pool's position, and the lock keeps two callers from receiving the same
  // cartridge.
  Lock guard = lock();
  return mCartridge.getNext();
}

// ---- Per-frame move

void sObjModel::evaluateRequestedUnits() {
  for (const cUnitRef<uNoxModel>& ref : getWorkList()) {
    uObjModel* object = ref.get() ? ref.get()->castTo<uObjModel>() : nullptr;
    if (!object || !object->mLotRequest) continue;
    // Only objects from a placement are evaluated; for others the request is simply dropped.
    if (object->mSetGroup != uNoxModel::kNoSetGroup) {
      if (isLotExcluded(object, 255))
        std::fill(std::begin(object->mLotCounter), std::end(object->mLotCounter), 0);
      else
        mLotSelector.evaluateUnit(object);
    }
    // Clearing the request makes each one count once, whether or not it led to an evaluation.
    object->mLotRequest = 0;
  }
}

// Records placed objects whose life has run out, so that spawnFromSet can refuse them or bring
// them back as used.
void sObjModel::markDestroyedUnits() {
  for (const cUnitRef<uNoxModel>& ref : getWorkList()) {
    uObjModel* object = ref.get() ? ref.get()->castTo<uObjModel>() : nullptr;
    if (object && object->mLife <= 0 && object->mSetGroup != uNoxModel::kNoSetGroup)
      markSetDestroyed(object->mSetGroup, object->mSetNo);
  }
}

void sObjModel::updateDoors() {
  KindQuery query;
  query.mId = kDoorId;
  if (!lookupKindRange(&query)) return;
  for (s32 i = query.mFirst; i < query.mEnd; ++i) {
    uNoxModel* unit = getSortedWork(i);
    uOmDoor* door = unit ? unit->castTo<uOmDoor>() : nullptr;
    // A door that is neither starting nor active is passed over even if it asked for an update.
    if (door && keepUnit(door) && door->mDoorUpdateRequest) door->updateDoor();
  }
}

void sObjModel::move() {
  // update's result overwrites the flag, so a rebuild still owed from before is remembered and
  // restored below. Without this, a change seen while the manager is inactive would be forgotten,
  // since the return comes before buildKindTable.
  const bool wasDirty = mbKindDirty;
  mbKindDirty = update();
  if (mLotSelector.LosEnable) evaluateRequestedUnits();
  markDestroyedUnits();
  if (wasDirty) mbKindDirty = true;
  if (!mbActive) return;
  // updateDoors looks up the door range, so the table must match the live list first.
  buildKindTable();
  updateDoors();
  mLotSelector.update();
  const sFps* fps = sFps::get();
  // Without a frame timer the elapsed time is 0, and the reflection chooser's timer does not
  // advance.
  mReflection.update(this, fps ? fps->mDeltaSec : 0.0f);
  cullObjects();
  moveCheck();
}

namespace objmodel {

// Main-system status flag: the game is stopped (no water splash).
constexpr u32 kStatusNoSplash = 0x800;
// The stage whose splashes are its own effect (group 1, number 24).
constexpr s32 kStageOwnSplash = 407;
// The stage's own effect is addressed as {1, 0, 407, 24}, all other stages use {0, 0, 0, 78}; the
// sound is the same for both.
constexpr u32 kStageSplashNumber = 24;
constexpr u32 kSplashEffect = 78;
constexpr s32 kSplashSound = 9;
constexpr u32 kStageSplashOwners = 1024;
constexpr u32 kSplashOwners = 0x80000;

s32 stageNo() {
  sInfoMan* info = sInfoMan::get();
  return info ? info->getLiveGameInfo().mProgress.mStage : 0;
}

}  // namespace objmodel

// Plays a splash for each moving, visible object without a parent that sinks through the water
// plane in this frame. It stops early while the game is paused or the stage has no water plane.
void sObjModel::moveCheck() {
  const cNoxMainState* main = cNoxMainState::get();
  if (main && ((main->mStatusFlag & objmodel::kStatusNoSplash) || main->isPaused())) return;
  // The delay set by reset and clear holds back splashes after a start. The frame on which it
  // reaches zero goes on to the check.
  if (mStartDelay > 0.0f) {
    const sFps* fps = sFps::get();
    mStartDelay = std::max(0.0f, mStartDelay - (fps ? fps->mDeltaSec : 0.0f));
    if (mStartDelay > 0.0f) return;
  }
  sEnemy::StagePort& stage = sEnemy::stagePort();
  f32 plane = 0.0f;
  if (!stage.getWaterPlane(&plane)) return;
  const bool zoned = stage.hasWaterArea();
  const s32 stageNo = objmodel::stageNo();
  for (const cUnitRef<uNoxModel>& ref : getWorkList()) {
    uObjModel* unit = ref.get() ? ref.get()->castTo<uObjModel>() : nullptr;
    if (!unit || unit->getParent() || !unit->isMove() || !unit->isVisible()) continue;
    // If the stage defines water areas, crossing the plane's height outside them does not splash.
    if (zoned && !stage.isInWaterArea(unit->mPos)) continue;
    // The height at the unit's last move: its world matrix is rebuilt once a
    // move, so the previous one holds the height of the frame before.
    if (!sinksThroughPlane(unit->mPos.y, unit->mPrevWorldMat[3].y, plane)) continue;
    if (stageNo == objmodel::kStageOwnSplash)
      playSplash(unit->mPos, plane, {1, 0, u32(objmodel::kStageOwnSplash), objmodel::kStageSplashNumber},
                 objmodel::kStageSplashOwners, objmodel::kSplashSound);
    else
      playSplash(unit->mPos, plane, {0, 0, 0, objmodel::kSplashEffect}, objmodel::kSplashOwners,
                 objmodel::kSplashSound);
    unit->mFlag2 |= uObjModel::kFlag2Splashed;
  }
}

// ---- Camera views: reflection chooser and cull

namespace objmodel {

// Objects marked reflective by their placement's flag byte (bits 16-23 of the flag word).
constexpr u32 kFlagByteReflect = 0x2;
// A culled object stays in full detail while the camera that sees it is this near.
constexpr f32 kCullNearSq = 490000.0f;
// Objects whose per-view mask the cull keeps (0xf801-0xf803).
constexpr u32 kViewMaskFirstId = 63489, kViewMaskLastId = 63491;
// Main-system flag under which the cull does nothing.
constexpr u32 kSystemCullStop = 0x20000000u;

const uCameraCtrl* viewCamera(const sNoxCamera* camera, s32 view) {
  // A negative view means that none was found, and it must not reach the unsigned conversion.
  uCamera* unit = view >= 0 ? camera->getViewportCamera(u32(view)) : nullptr;
  return unit ? unit->castTo<uCameraCtrl>() : nullptr;
}

// A null camera sees nothing, so a true result also guarantees that the camera can be
// dereferenced, which both callers rely on.
bool seesObject(const uCameraCtrl* camera, uObjModel* unit) {
  return camera && camera->isSphereInView(ZeSphere(unit->mPos, unit->getCullRadius()));
}

f32 distSq(const ZeVector3& a, const ZeVector3& b) {
  const ZeVector3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace objmodel

// Each time mPeriod has passed, switches reflections on for the mMaxNum nearest pairs of object
// and view. Pairs are counted, so one object seen in two views uses up two places.
void sObjModel::ReflectionManager::update(sObjModel* owner, f32 deltaSec) {
  mTimer += deltaSec;
  if (mTimer < mPeriod) return;
  // Time beyond the period is dropped, so a long frame leads to one choice and not to several in a
  // row.
  mTimer = 0.0f;
  const sNoxCamera* camera = sNoxCamera::get();
  if (!owner || !camera) return;
  mCandidates.clear();
  const u32 viewNum = camera->countActiveViews();
  for (u32 n = 0; n < viewNum; ++n) {
    const s32 view = camera->findActiveView(n);
    // The view indexes mReflection, which is why it is limited to kViewNum.
    if (view < 0 || view >= uObjModel::kViewNum) continue;
    const uCameraCtrl* eye = viewCamera(camera, view);
    for (const cUnitRef<uNoxModel>& ref : owner->getWorkList()) {
      uObjModel* unit = ref.get() ? ref.get()->castTo<uObjModel>() : nullptr;
      if (!unit || !(unit->getTransMode() & kFlagByteReflect)) continue;
      // Switched off before the visibility test, so objects that left the view or lost their place
      // do not stay on; the chosen ones are set again at the end.
      unit->mReflection[view] = uObjModel::kReflectOff;
      if (seesObject(eye, unit))
        mCandidates.push_back(Candidate{unit, view, distSq(unit->mPos, eye->mCameraPos), u32(mCandidates.size())});
    }
  }
  // Nearest first, ties in gathering order; std::stable_sort would take a
  // temporary buffer from the heap on every choice.
  std::sort(mCandidates.begin(), mCandidates.end(), [](const Candidate& a, const Candidate& b) {
    return a.mDist < b.mDist || (a.mDist == b.mDist && a.mOrder < b.mOrder);
  });
  // A negative mMaxNum is treated as 0 before the conversion to an unsigned size.
  const size_t chosen = std::min(mCandidates.size(), size_t(std::max(mMaxNum, 0)));
  for (size_t i = 0; i < chosen; ++i) mCandidates[i].mpUnit->mReflection[mCandidates[i].mView] = uObjModel::kReflectOn;
}

// Sets the per-view masks and the out-of-view mark, and removes objects with mbViewCull that no
// active camera sees. With no active view it does nothing; otherwise every such object would be
// removed.
void sObjModel::cullObjects() {
  const sNoxCamera* camera = sNoxCamera::get();
  const cNoxMainState* main = cNoxMainState::get();
  const u32 viewNum = camera ? camera->countActiveViews() : 0;
  if (viewNum == 0 || (main && (main->mSystemFlag & kSystemCullStop))) return;
  for (const cUnitRef<uNoxModel>& ref : getWorkList()) {
    uObjModel* unit = ref.get() ? ref.get()->castTo<uObjModel>() : nullptr;
    if (!unit || !unit->isMove()) continue;
    const u32 id = unit->getObjectId();
    if (id >= kViewMaskFirstId && id <= kViewMaskLastId) {
      // The mask starts with all four view bits set, and each view whose camera is within the
      // object's camera distance loses its bit: near view 2 alone, 15 becomes 11.
      unit->mViewMask = 15;
      if (!unit->mbViewCull && !unit->mViewHold) {
        const f32 radius = unit->getCameraDist();
        for (u32 n = 0; n < viewNum; ++n) {
          const s32 view = camera->findActiveView(n);
          const uCameraCtrl* eye = viewCamera(camera, view);
          if (eye && view < 4 && distSq(unit->mPos, eye->mCameraPos) <= radius * radius)
            unit->mViewMask = u8(unit->mViewMask & ~(1u << view));
        }
      }
    }
    if (!unit->mbViewCull) continue;
    // Set first and cleared only by a seeing camera within 700 units, as 490,000 is 700 squared.
    // An object seen from farther away keeps the mark but is not removed.
    unit->mbOutOfView = 1;
    bool seen = false;
    for (u32 n = 0; n < viewNum && !seen; ++n) {
      const uCameraCtrl* eye = viewCamera(camera, camera->findActiveView(n));
      if (!seesObject(eye, unit)) continue;
      seen = true;
      if (distSq(unit->mPos, eye->mCameraPos) <= kCullNearSq) unit->mbOutOfView = 0;
    }
    // Out of every view: the object is gone for good.
    if (!seen) remove(unit);
  }
}

// ---- Reflection chooser properties

void sObjModel::ReflectionManager::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mTimer", ZeProperty::kF32, &mTimer);
  list->addMember(this, "mPeriod", ZeProperty::kF32, &mPeriod);
  list->addMember(this, "mMaxNum", ZeProperty::kS32, &mMaxNum);
}

// ---- Cartridge pool

void sObjModel::CartridgeMgr::create() {
  // Killing the old pool first lets create be called again without leaving earlier cartridges
  // behind in the unit system.
  killAll();
  sUnit* units = sUnit::get();
  if (!units) return;
  for (cUnitRef<uOmCartridge>& slot : mpCase) {
    uOmCartridge* unit = new uOmCartridge;
    if (!unit) continue;
    // If the unit system refuses the unit, nobody else owns it and it has to be deleted here; its
    // slot stays empty and getNext skips it.
    if (!units->addUnit(kMoveLine, unit)) {
      delete unit;
      continue;
    }
    // A pooled cartridge waits without moving or drawing. It is marked fixed, which killAll has to
    // undo.
    unit->setMove(false);
    unit->setDraw(false);
    unit->setFix(true);
    slot = unit;
  }
  mNext = 0;
}

// Hands out the cartridges in turn, so the one returned is the one used longest ago. With mNext 5
// and slot 5 empty it takes slot 6 and continues at 7 next time. Null means that every slot is
// empty.
uOmCartridge* sObjModel::CartridgeMgr::getNext() {
  for (s32 k = 0; k < kNum; ++k) {
    const s32 n = (mNext + k) % kNum;
    if (uOmCartridge* unit = mpCase[n].get()) {
      mNext = (n + 1) % kNum;
      return unit;
    }
  }
  return nullptr;
}

// The units stay in their slots, so the pool can be used again without another create.
void sObjModel::CartridgeMgr::hideAll() {
  for (cUnitRef<uOmCartridge>& slot : mpCase)
    if (uOmCartridge* unit = slot.get()) {
      unit->setMove(false);
      unit->setDraw(false);
    }
}

void sObjModel::CartridgeMgr::killAll() {
  for (cUnitRef<uOmCartridge>& slot : mpCase) {
    if (uOmCartridge* unit = slot.get()) {
      // The fixed mark is taken off before the kill, reversing what create set.
      unit->setFix(false);
      unit->kill();
    }
    slot.clear();
  }
  mNext = 0;
}

// An index outside the live list and a unit of another class both give null.
uOmJeep* sObjModel::getJeep(s32 n) const {
  uNoxModel* unit = n >= 0 && n < getWorkNum() ? getWork(n) : nullptr;
  return unit ? unit->castTo<uOmJeep>() : nullptr;
}

// Returns the first one in list order; the cost is a walk over the live list on each call.
uOmJeep* sObjModel::findJeep() const {
  for (s32 n = 0; n < getWorkNum(); ++n)
    if (uOmJeep* jeep = getJeep(n)) return jeep;
  return nullptr;
}

// ---- Cover spots in the live list

u32 sObjModel::getWorkKind(uNoxModel* unit) {
  // The unit must not be null. The crouch class is tested before the wall class, and a unit of
  // neither kind gives 0.
  if (unit->isKindOf(&uOmCrouch::DTI)) return kWorkCrouchSpot;
  if (unit->isKindOf(&uOmWallStick::DTI)) return kWorkWallSpot;
  return 0;
}
