// Lot selector resource: the records, their properties and the document form.
#include "game/flow/script/resource/rLotSelector.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/script/areahit/AreaHitShape.h"

// Holds two arrays, one of lots made of shapes and one of area hits that pair a shape with a lot
// number, and carries both through an object document. Ownership forms a tree: the resource owns
// the records and each record owns its shapes, so clearing the resource releases everything below
// it. Typed getters and add methods serve code, while the registered properties serve the
// serializer. The editable form lends both arrays to a binary resource for writing.
ZE_DTI_DEFINE(LOTAreaList, ZeObject, 0, 0)
ZE_DTI_DEFINE(LOTAreaNo, ZeObject, 0, 0)
ZE_DTI_DEFINE(rLotSelector, cResource, 0, 0)
ZE_DTI_DEFINE(rLotSelectorXml, rLotSelector, 0, 0)

LOTAreaList::LOTAreaList() { mAHLists.mAutoDelete = true; }
LOTAreaList::~LOTAreaList() { mAHLists.deleteAll(); }

void LOTAreaList::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  // The count is read from the array and not stored, so a document cannot carry a number that
  // disagrees with its shapes.
  list->addAccessor<&LOTAreaList::getAreaNum>(this, "AreaNum", ZeProperty::kU32,
                                              ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored);
  list->addMember(this, "mAHLists", ZeProperty::kClass, &mAHLists);
}

AreaHitShape* LOTAreaList::getArea(u32 n) const { return cGameResource::recordAt<AreaHitShape>(mAHLists, n); }

bool LOTAreaList::addArea(AreaHitShape* shape) {
  return cGameResource::addOwned(mAHLists, shape, kLotRecordMax);
}

LOTAreaNo::~LOTAreaNo() { delete mpAH; }

void LOTAreaNo::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  if (ZeProperty* p = list->addAccessor<&LOTAreaNo::getAHObject, &LOTAreaNo::setAHObject>(
          this, "mpAH", ZeProperty::kClassRef))
    p->mpClass = &AreaHitShape::DTI;
  list->addMember(this, "LOTListNo", ZeProperty::kS32, &LOTListNo);
}

void LOTAreaNo::setAH(AreaHitShape* shape) { cGameResource::setOwned(mpAH, shape); }

ZeObject* LOTAreaNo::getAHObject() const { return mpAH; }

void LOTAreaNo::setAHObject(ZeObject* object) {
  AreaHitShape* shape = object ? object->castTo<AreaHitShape>() : nullptr;
  // An object of another class leaves the present shape in place, whereas null passes this test
  // and goes on to setAH.
  if (object && !shape) return;
  setAH(shape);
}

rLotSelector::rLotSelector() {
  mAttr = kAttr;
  mLALists.mAutoDelete = mLANos.mAutoDelete = true;
}

rLotSelector::~rLotSelector() { clearRecords(); }

void rLotSelector::registerProperties(ZePropertyList* list) {
  cGameResource::registerResourcePart(list, this);
  list->addMember(this, "mLALists", ZeProperty::kClass, &mLALists);
  list->addMember(this, "mLANos", ZeProperty::kClass, &mLANos);
}

void rLotSelector::clearRecords() {
  mLALists.deleteAll();
  mLANos.deleteAll();
  mLALists.mAutoDelete = mLANos.mAutoDelete = true;
}

bool rLotSelector::checkRecords() {
  // Ownership is restored before any test can fail, so even a refused set of records sits in
  // owning arrays.
  mLALists.mAutoDelete = mLANos.mAutoDelete = true;
  // The tests stop at the first failure, so the length limits spare the later checks from
  // oversized arrays: 65536 records pass, 65537 do not. The last check takes the whole resource,
  // since a duplicate may lie across the two arrays.
  return mLALists.mLength <= kLotRecordMax && mLANos.mLength <= kLotRecordMax &&
         cGameResource::holdsNoResource(mLALists) && cGameResource::holdsNoResource(mLANos) &&
         cGameResource::holdsEachOnce(this);
}

LOTAreaList* rLotSelector::getAreaList(u32 n) const {
  return cGameResource::recordAt<LOTAreaList>(mLALists, n);
}
bool rLotSelector::addAreaList(LOTAreaList* list) {
  return cGameResource::addOwned(mLALists, list, kLotRecordMax);
}
LOTAreaNo* rLotSelector::getAreaNo(u32 n) const { return cGameResource::recordAt<LOTAreaNo>(mLANos, n); }
bool rLotSelector::addAreaNo(LOTAreaNo* record) {
  return cGameResource::addOwned(mLANos, record, kLotRecordMax);
}

bool rLotSelector::load(ZeStream* stream) { return cGameResource::loadRecords(stream, kTag, nullptr, this); }

bool rLotSelector::save(ZeStream* stream) { return cGameResource::saveBinary(stream, kTag, this); }

void rLotSelectorXml::lendRecords(rLotSelector& binary) {
  // Entry n of one list goes with entry n of the other. Swapping the order on one side would put
  // lots where area hits are expected, and the typed getters would then refuse them.
  ZeArray* from[] = {&mLALists, &mLANos};
  ZeArray* to[] = {&binary.mLALists, &binary.mLANos};
  cGameResource::lendArrays(from, to, 2);
}

void rLotSelectorXml::takeRecordsBack(rLotSelector& binary) {
  ZeArray* lent[] = {&binary.mLALists, &binary.mLANos};
  cGameResource::takeArraysBack(lent, 2);
}
