// Move resource: the records, their properties and the document form.
#include "game/flow/script/resource/rLotSelectorMove.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/script/areahit/AreaHitShape.h"

// Holds records that each combine a scene number, a list of shapes and a fixed table of show or
// hide flags, and carries them through an object document. The resource owns the records and each
// record owns its shapes, so deletion runs down from clearRecords. Shapes and flags are tied only
// by index. The editable form lends its single array to a binary resource and takes it back
// afterwards.
ZE_DTI_DEFINE(LOMList, ZeObject, 0, 0)
ZE_DTI_DEFINE(rLotSelectorMove, cResource, 0, 0)
ZE_DTI_DEFINE(rLotSelectorMoveXml, rLotSelectorMove, 0, 0)

LOMList::LOMList() { mAHLists.mAutoDelete = true; }
LOMList::~LOMList() { mAHLists.deleteAll(); }

void LOMList::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addAccessor<&LOMList::getAreaNum>(this, "AreaNum", ZeProperty::kU32,
                                          ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored);
  list->addMember(this, "mSceNo", ZeProperty::kU32, &mSceNo);
  list->addMember(this, "mAHLists", ZeProperty::kClass, &mAHLists);
  // The table always has 64 entries, however many shapes there are, while addArea passes a far
  // larger limit. Shape 63 therefore reads the last flag and shape 64 gets -1 from getTag.
  list->addArray(this, "mEnableList", ZeProperty::kBool, mEnableList);
}

AreaHitShape* LOMList::getArea(u32 n) const { return cGameResource::recordAt<AreaHitShape>(mAHLists, n); }

bool LOMList::addArea(AreaHitShape* shape) { return cGameResource::addOwned(mAHLists, shape, kLotRecordMax); }

rLotSelectorMove::rLotSelectorMove() {
  mAttr = kAttr;
  mLomList.mAutoDelete = true;
}

rLotSelectorMove::~rLotSelectorMove() { clearRecords(); }

void rLotSelectorMove::registerProperties(ZePropertyList* list) {
  cGameResource::registerResourcePart(list, this);
  list->addMember(this, "mLomList", ZeProperty::kClass, &mLomList);
}

void rLotSelectorMove::clearRecords() {
  mLomList.deleteAll();
  mLomList.mAutoDelete = true;
}

bool rLotSelectorMove::checkRecords() {
  mLomList.mAutoDelete = true;
  // Length is tested first, so the two helper checks run only on a list within the limit. An empty
  // list passes the length test.
  return mLomList.mLength <= kLotRecordMax && cGameResource::holdsNoResource(mLomList) &&
         cGameResource::holdsEachOnce(this);
}

LOMList* rLotSelectorMove::getList(u32 n) const { return cGameResource::recordAt<LOMList>(mLomList, n); }
bool rLotSelectorMove::addList(LOMList* record) {
  return cGameResource::addOwned(mLomList, record, kLotRecordMax);
}

bool rLotSelectorMove::load(ZeStream* stream) {
  return cGameResource::loadRecords(stream, kTag, nullptr, this);
}

bool rLotSelectorMove::save(ZeStream* stream) { return cGameResource::saveBinary(stream, kTag, this); }

void rLotSelectorMoveXml::lendRecords(rLotSelectorMove& binary) {
  ZeArray* from[] = {&mLomList};
  ZeArray* to[] = {&binary.mLomList};
  cGameResource::lendArrays(from, to, 1);
}

void rLotSelectorMoveXml::takeRecordsBack(rLotSelectorMove& binary) {
  // Only the borrower's array is named. Its destructor runs clearRecords on that array, so the
  // lent records have to be taken out before the borrower goes away.
  ZeArray* lent[] = {&binary.mLomList};
  cGameResource::takeArraysBack(lent, 1);
}
