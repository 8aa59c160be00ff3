// The stage hiding resource and its records.
#include "game/flow/script/resource/rScrHiding.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/script/areahit/AreaHitShape.h"

// Holds hide areas and hide lists in two owning arrays and passes them to the cGameResource
// helpers for loading, saving and lending. Ownership is a tree: the resource deletes areas and
// lists, an area deletes its shape and a list its entries. An area refers to its list by number,
// so several areas can use one list without owning it. An object held in two places would be
// deleted twice, which is why checkRecords looks for repeats.
ZE_DTI_DEFINE(ScrHideNo, ZeObject, 0, 0)
ZE_DTI_DEFINE(ScrHideList, ZeObject, 0, 0)
ZE_DTI_DEFINE(ScrHideArea, ZeObject, 0, 0)
ZE_DTI_DEFINE(rScrHiding, cResource, 0, 0)
ZE_DTI_DEFINE(rScrHidingXml, rScrHiding, 0, 0)

namespace {
constexpr u32 kScrHidingAttr = 22;

template <class Record>
Record* scrHidingRecord(const ZeArray& array, u32 n) {
  ZeObject* object = array.at(n);
  // A slot with a record of another class also gives null, so a loop up to the count must still
  // test each result.
  return object ? object->castTo<Record>() : nullptr;
}

// An owning array takes the record or it is freed.
bool scrHidingAdd(ZeArray& array, ZeObject* record) {
  if (!record) return false;
  if (array.push(record)) return true;
  // A record that could not be stored is already freed here, so the caller must not touch or
  // delete it after a false result.
  delete record;
  return false;
}
}  // namespace

void ScrHideNo::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mSdlNo", ZeProperty::kS32, &mSdlNo);
  list->addMember(this, "mName", ZeProperty::kString, &mName);
  list->addMember(this, "mCenter", ZeProperty::kVector3, &mCenter);
  list->addMember(this, "mRadius", ZeProperty::kF32, &mRadius);
}

void ScrHideList::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  // The number is derived from the array's length, so it is shown but neither stored nor writable.
  list->addAccessor<&ScrHideList::getHideNum>(this, "HideNum", ZeProperty::kU32,
                                              ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored);
  list->addMember(this, "mArray", ZeProperty::kClass, &mArray);
}

ScrHideNo* ScrHideList::getEntry(u32 n) const { return scrHidingRecord<ScrHideNo>(mArray, n); }

bool ScrHideList::add(ScrHideNo* entry) { return scrHidingAdd(mArray, entry); }

ScrHideArea::~ScrHideArea() { delete mpArea; }

void ScrHideArea::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  if (ZeProperty* p = list->addAccessor<&ScrHideArea::getArea, &ScrHideArea::setArea>(this, "mpArea",
                                                                                    ZeProperty::kClassRef))
    p->mpClass = &AreaHitShape::DTI;
  // Stored as read, without a range check. The default -1 passed to getList becomes 4294967295,
  // which lies past the count and gives null.
  list->addMember(this, "HideListNo", ZeProperty::kS32, &HideListNo);
}

// A document may hold one shape from two areas; the area it drops must not
// delete the shape the other still holds, so the read decides what goes.
void ScrHideArea::setArea(AreaHitShape* area) { cGameResource::setOwned(mpArea, area); }

rScrHiding::rScrHiding() {
  mAttr = kScrHidingAttr;
  mHideArea.mAutoDelete = true;
  mHideList.mAutoDelete = true;
}

rScrHiding::~rScrHiding() { clearRecords(); }

void rScrHiding::clearRecords() {
  // The destructors of the records free shapes and entries, so these two calls empty the whole
  // tree.
  mHideArea.deleteAll();
  mHideList.deleteAll();
  mHideArea.mAutoDelete = mHideList.mAutoDelete = true;
}

// The arrays own their records whatever a document says of them.
bool rScrHiding::checkRecords() {
  mHideArea.mAutoDelete = mHideList.mAutoDelete = true;
  // Each list's own array is a property as well, so its flag is set again like the outer two.
  // Slots that hold no ScrHideList are skipped.
  for (u32 n = 0; n < mHideList.mLength; ++n)
    if (ScrHideList* list = getList(n)) list->mArray.mAutoDelete = true;
  return cGameResource::holdsEachOnce(this);
}

bool rScrHiding::load(ZeStream* stream) { return cGameResource::loadRecords(stream, kTag, nullptr, this); }

bool rScrHiding::save(ZeStream* stream) { return cGameResource::saveBinary(stream, kTag, this); }

void rScrHidingXml::lendRecords(rScrHiding& binary) {
  // Both tables must keep the same order, since they are matched by index, and the count passed
  // below must equal their length.
  ZeArray* const from[] = {&mHideArea, &mHideList};
  ZeArray* const to[] = {&binary.mHideArea, &binary.mHideList};
  cGameResource::lendArrays(from, to, 2);
}

// Has to run before the temporary is destroyed; its destructor would otherwise delete records this
// form still uses.
void rScrHidingXml::takeRecordsBack(rScrHiding& binary) {
  ZeArray* const lent[] = {&binary.mHideArea, &binary.mHideList};
  cGameResource::takeArraysBack(lent, 2);
}

void rScrHiding::registerProperties(ZePropertyList* list) {
  cGameResource::registerResourcePart(list, this);
  list->addMember(this, "mHideArea", ZeProperty::kClass, &mHideArea);
  list->addMember(this, "mHideList", ZeProperty::kClass, &mHideList);
}

ScrHideArea* rScrHiding::getArea(u32 n) const { return scrHidingRecord<ScrHideArea>(mHideArea, n); }
ScrHideList* rScrHiding::getList(u32 n) const { return scrHidingRecord<ScrHideList>(mHideList, n); }
bool rScrHiding::addArea(ScrHideArea* area) { return scrHidingAdd(mHideArea, area); }
bool rScrHiding::addList(ScrHideList* list) { return scrHidingAdd(mHideList, list); }
