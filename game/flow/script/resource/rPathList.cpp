// Path-list resource: the entries' properties and the document form.
#include "game/flow/script/resource/rPathList.h"

#include "core/object/ZePropertyList.h"

// Keeps the entries of a path list in one owning array and leaves document work to the
// cGameResource helpers. A load fills the list and its entries through their registered
// properties, so the setters below also shape what a document brings in. To write its binary form,
// the editable list lends its entries to a temporary rPathList and must take them back before that
// list is destroyed, as the destructor deletes whatever the array holds.
ZE_DTI_DEFINE(rPathList, cResource, 0, 0)
ZE_DTI_DEFINE(rPathList::PathInfo, ZeObject, 0, 0)
ZE_DTI_DEFINE(rPathListXml, rPathList, 0, 0)

void rPathList::PathInfo::hold(cResourceRef& held, cResource* resource) {
  // Compares with what is held now. Once an editable resource has given way to its binary form,
  // passing the editable one again no longer matches and runs both steps again.
  if (resource == held.get()) return;
  held.set(resource);
  cGameResource::holdBinaryForm(held);
}

void rPathList::PathInfo::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  const char* kResource = cResource::kPropertyTypeName;
  list->addCustomAccessor<&PathInfo::getPathList, &PathInfo::setPathList>(this, "PathList", kResource);
  list->addCustomAccessor<&PathInfo::getPathModel, &PathInfo::setPathModel>(this, "PathModel", kResource);
  list->addCustomAccessor<&PathInfo::getPathMtg, &PathInfo::setPathMtg>(this, "PathMtg", kResource);
  list->addCustomAccessor<&PathInfo::getPathMotionList, &PathInfo::setPathMotionList>(this, "PathMotionList",
                                                                                      kResource);
  // Goes through the setter so that a stored value is clamped too: 1.5 becomes 1 and -0.2 becomes
  // 0. The numbers below are written straight to their members, unchecked.
  list->addAccessor<&PathInfo::getStart, &PathInfo::setStart>(this, "Start", ZeProperty::kF32);
  list->addMember(this, "ReStartSec", ZeProperty::kF32, &ReStartSec);
  list->addMember(this, "XYScale", ZeProperty::kF32, &XYScale);
  list->addMember(this, "LengthScale", ZeProperty::kF32, &LengthScale);
  list->addMember(this, "Speed", ZeProperty::kF32, &Speed);
  list->addMember(this, "UVSpeed", ZeProperty::kF32, &UVSpeed);
  list->addMember(this, "HalfEnd", ZeProperty::kF32, &HalfEnd);
  list->addMember(this, "HalfEndPct", ZeProperty::kF32, &HalfEndPct);
  list->addMember(this, "MontageNo", ZeProperty::kU32, &MontageNo);
}

rPathList::rPathList() {
  mAttr = kAttr;
  mPathInfos.mAutoDelete = true;
}

rPathList::~rPathList() { clearRecords(); }

void rPathList::clearRecords() {
  mPathInfos.deleteAll();
  mPathInfos.mAutoDelete = true;
}

bool rPathList::checkRecords() {
  mPathInfos.mAutoDelete = true;
  // The count comes first, so an oversized list fails before its entries are walked: 65536 entries
  // pass, 65537 do not.
  return mPathInfos.mLength <= kPathInfoMax && cGameResource::holdsNoResource(mPathInfos) &&
         cGameResource::holdsEachOnce(this);
}

rPathList::PathInfo* rPathList::getPathInfo(u32 i) const {
  return cGameResource::recordAt<PathInfo>(mPathInfos, i);
}

bool rPathList::addPathInfo(PathInfo* info) {
  // The same limit as in checkRecords, so appending cannot build a list whose count a load would
  // refuse.
  return cGameResource::addOwned(mPathInfos, info, kPathInfoMax);
}

void rPathList::registerProperties(ZePropertyList* list) {
  cGameResource::registerResourcePart(list, this);
  list->addMember(this, "rPathList", ZeProperty::kClass, &mPathInfos);
  list->addMember(this, "PathSpeed", ZeProperty::kF32, &PathSpeed);
  list->addMember(this, "UVSpeed", ZeProperty::kF32, &UVSpeed);
  list->addMember(this, "PathScale", ZeProperty::kF32, &PathScale);
  list->addMember(this, "PathZScale", ZeProperty::kF32, &PathZScale);
}

bool rPathList::load(ZeStream* stream) { return cGameResource::loadRecords(stream, kTag, nullptr, this); }

bool rPathList::save(ZeStream* stream) { return cGameResource::saveBinary(stream, kTag, this); }

void rPathListXml::lendRecords(rPathList& binary) {
  // Numbers are copied and need no return; only the array is lent.
  binary.PathScale = PathScale;
  binary.PathZScale = PathZScale;
  binary.UVSpeed = UVSpeed;
  binary.PathSpeed = PathSpeed;
  ZeArray* from[] = {&mPathInfos};
  ZeArray* to[] = {&binary.mPathInfos};
  cGameResource::lendArrays(from, to, 1);
}

void rPathListXml::takeRecordsBack(rPathList& binary) {
  ZeArray* lent[] = {&binary.mPathInfos};
  cGameResource::takeArraysBack(lent, 1);
}
