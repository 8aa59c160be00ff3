// The motion and attribute sound tables and their records.
#include "game/flow/script/resource/rSoundMotionSe.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/script/resource/cGameResource.h"

// Implements two tables of sound records, one searched by motion event number and one indexed by
// record and attribute kind. Both keep their records in an owning array that documents fill
// through the registered properties, and both use soundTableCheck to judge the result. Lookups go
// through getData, which gives null for a missing record or one of another class, so the other
// readers test for null first.
ZE_DTI_DEFINE(rSoundMotionSe, cResource, 0, 0)
ZE_DTI_DEFINE(rSoundMotionSe::cSoundMotionSeData, ZeObject, 0, 0)
ZE_DTI_DEFINE(rSoundAttributeSe, cResource, 0, 0)
ZE_DTI_DEFINE(rSoundAttributeSe::cSoundAttributeSeData, ZeObject, 0, 0)

namespace {
// The arrays own their records whatever a document says of them, and hold
// no more than `max` of them.
bool soundTableCheck(cResource* table, ZeArray& array, u32 max) {
  // Set before the tests, so the array owns its records even when the table is then refused.
  array.mAutoDelete = true;
  // Exactly `max` records pass, one more fails. A record held twice must be refused because an
  // owning array would delete it twice.
  return array.mLength <= max && cGameResource::holdsNoResource(array) && cGameResource::holdsEachOnce(table);
}
}  // namespace

// ---- motion sounds

void rSoundMotionSe::cSoundMotionSeData::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "Comment", ZeProperty::kString, &Comment);
  // Goes through the getter and setter rather than the member's address, so that assigning a
  // request also updates the references held.
  list->addCustomAccessor<&cSoundMotionSeData::getSoundRequest, &cSoundMotionSeData::setSoundRequest>(
      this, "SoundRequest", cResource::kPropertyTypeName);
  list->addMember(this, "UniqueID", ZeProperty::kS16, &UniqueID);
  list->addMember(this, "SeReqID", ZeProperty::kU32, &SeReqID);
  list->addMember(this, "SeJointID", ZeProperty::kS32, &SeJointID);
  list->addMember(this, "Attribute", ZeProperty::kU32, &Attribute);
  list->addMember(this, "UpOfsetY", ZeProperty::kF32, &UpOfsetY);
  list->addMember(this, "DownOfsetY", ZeProperty::kF32, &DownOfsetY);
  list->addMember(this, "FreeWork", ZeProperty::kU32, &FreeWork);
}

rSoundMotionSe::rSoundMotionSe() {
  mAttr = kAttr;
  mMotionSe.mAutoDelete = true;
}

rSoundMotionSe::~rSoundMotionSe() { clearRecords(); }

void rSoundMotionSe::registerProperties(ZePropertyList* list) {
  cGameResource::registerResourcePart(list, this);
  list->addMember(this, "mMotionSe", ZeProperty::kClass, &mMotionSe);
}

void rSoundMotionSe::clearRecords() {
  mMotionSe.deleteAll();
  // Puts ownership back on for the next records, whatever value a document left in the flag.
  mMotionSe.mAutoDelete = true;
}

bool rSoundMotionSe::checkRecords() { return soundTableCheck(this, mMotionSe, kRecordMax); }

bool rSoundMotionSe::load(ZeStream* stream) {
  return cGameResource::loadRecords(stream, kTag, nullptr, this);
}

rSoundMotionSe::cSoundMotionSeData* rSoundMotionSe::getData(u32 n) const {
  return cGameResource::recordAt<cSoundMotionSeData>(mMotionSe, n);
}

const rSoundMotionSe::cSoundMotionSeData* rSoundMotionSe::findData(s32 uniqueId) const {
  // A linear scan in which the first match wins, so a later record with the same number is not
  // found. UniqueID is 16 bits wide and widened for the comparison: 70000 matches nothing, while
  // -1 finds the first record still at its default. Entries of another class are skipped.
  for (u32 n = 0; n < mMotionSe.mLength; ++n)
    if (const cSoundMotionSeData* data = getData(n); data && data->UniqueID == uniqueId) return data;
  return nullptr;
}

bool rSoundMotionSe::addData(cSoundMotionSeData* data) {
  // The array takes at most kRecordMax records, the same limit checkRecords applies to a loaded
  // document; the caller should look at the result before giving up its pointer.
  return cGameResource::addOwned(mMotionSe, data, kRecordMax);
}

// ---- attribute sounds

void rSoundAttributeSe::cSoundAttributeSeData::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addCustomAccessor<&cSoundAttributeSeData::getReqResource, &cSoundAttributeSeData::setReqResource>(
      this, "mpReqResource", cResource::kPropertyTypeName);
  // The property list keeps the name pointers: one static text per kind.
  static constexpr const char* kNames[kKindNum] = {"SeReqID_00", "SeReqID_01", "SeReqID_02", "SeReqID_03",
                                                   "SeReqID_04", "SeReqID_05", "SeReqID_06", "SeReqID_07",
                                                   "SeReqID_08", "SeReqID_09", "SeReqID_10", "SeReqID_11",
                                                   "SeReqID_12", "SeReqID_13", "SeReqID_14", "SeReqID_15"};
  // Each array element becomes a separate property, so entry k of kNames must describe SeReqID[k].
  // If kKindNum grows, add names as well, or the new entries will be null pointers.
  for (u32 k = 0; k < kKindNum; ++k) list->addMember(this, kNames[k], ZeProperty::kU32, &SeReqID[k]);
}

rSoundAttributeSe::rSoundAttributeSe() {
  mAttr = kAttr;
  mArray.mAutoDelete = true;
}

rSoundAttributeSe::~rSoundAttributeSe() { clearRecords(); }

void rSoundAttributeSe::registerProperties(ZePropertyList* list) {
  cGameResource::registerResourcePart(list, this);
  list->addMember(this, "mArray", ZeProperty::kClass, &mArray);
}

void rSoundAttributeSe::clearRecords() {
  mArray.deleteAll();
  mArray.mAutoDelete = true;
}

bool rSoundAttributeSe::checkRecords() { return soundTableCheck(this, mArray, kRecordMax); }

bool rSoundAttributeSe::load(ZeStream* stream) {
  return cGameResource::loadRecords(stream, kTag, nullptr, this);
}

rSoundAttributeSe::cSoundAttributeSeData* rSoundAttributeSe::getData(u32 n) const {
  return cGameResource::recordAt<cSoundAttributeSeData>(mArray, n);
}

u32 rSoundAttributeSe::getSeReqId(u32 n, u32 kind) const {
  const cSoundAttributeSeData* data = getData(n);
  if (!data) return 0;
  // Kind 15 reads its own entry, while kind 16 or above falls back to entry 0 and so cannot read
  // past the array. A result of 0 can mean a missing record or a stored 0.
  return data->SeReqID[kind < kKindNum ? kind : 0];
}

cResource* rSoundAttributeSe::getRequestResource(u32 n) const {
  const cSoundAttributeSeData* data = getData(n);
  // A missing record also gives null, so callers cannot tell it from a record without a request.
  return data ? data->getReqResource() : nullptr;
}

bool rSoundAttributeSe::addData(cSoundAttributeSeData* data) {
  return cGameResource::addOwned(mArray, data, kRecordMax);
}
