// Area-hit camera lists: the records, their ownership and their document.
#include "game/flow/script/areahit/rAHCamera.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/script/areahit/AreaHitShape.h"

// Keeps a list of entries, each owning a camera description and an area, and loads and saves it as
// a tagged document. The registered properties expose the records to that document, and
// checkRecords tests that the arrays can own and delete what they hold. Lookups by index share one
// class-checked helper, so a slot of the wrong class reads as null. The editable form lends its
// array to a temporary binary list and takes it back afterwards.
ZE_DTI_DEFINE(CameraSequenceInfo, ZeObject, 0, 0)
ZE_DTI_DEFINE(AHCameraInfo, ZeObject, 0, 0)
ZE_DTI_DEFINE(AHCameraArea, ZeObject, 0, 0)
ZE_DTI_DEFINE(AHCameraElement, ZeObject, 0, 0)
ZE_DTI_DEFINE(rAHCamera, cResource, 0, 0)
ZE_DTI_DEFINE(rAHCameraXml, rAHCamera, 0, 0)

namespace {
// The arrays hold plain ZeObject pointers, so the class is checked on each lookup. An empty slot
// gives null too, and callers must test for it.
template <class Record>
Record* ahCameraRecord(const ZeArray& array, u32 n) {
  ZeObject* object = array.at(n);
  return object ? object->castTo<Record>() : nullptr;
}
}  // namespace

void CameraSequenceInfo::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  // The fields sit inside mValues but are listed flat, under literal names: renaming a field does
  // not change its listed name.
  list->addMember(this, "mCamera", ZeProperty::kVector3, &mValues.mCamera);
  list->addMember(this, "mTarget", ZeProperty::kVector3, &mValues.mTarget);
  list->addMember(this, "mRoll", ZeProperty::kF32, &mValues.mRoll);
  list->addMember(this, "mFov", ZeProperty::kF32, &mValues.mFov);
  list->addMember(this, "mTime", ZeProperty::kF32, &mValues.mTime);
  list->addMember(this, "mType", ZeProperty::kU32, &mValues.mType);
}

void AHCameraInfo::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "Id", ZeProperty::kU32, &Id);
  list->addMember(this, "Inter", ZeProperty::kF32, &Inter);
  list->addMember(this, "Array", ZeProperty::kClass, &Array);
}

const CameraSequenceInfo::Values* AHCameraInfo::getSequence(u32 n) const {
  const CameraSequenceInfo* sequence = ahCameraRecord<CameraSequenceInfo>(Array, n);
  return sequence ? &sequence->mValues : nullptr;
}

void AHCameraArea::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "No", ZeProperty::kS32, &No);
  list->addMember(this, "Target", ZeProperty::kU32, &Target);
  list->addMember(this, "Attr", ZeProperty::kU32, &Attr);
  list->addMember(this, "Array", ZeProperty::kClass, &Array);
}

AreaHitShape* AHCameraArea::getShape(u32 n) const { return ahCameraRecord<AreaHitShape>(Array, n); }

// Whatever is under way: what the element still holds is its own.
AHCameraElement::~AHCameraElement() {
  delete mpInfo;
  delete mpArea;
}

void AHCameraElement::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  // Writes through this property go by the setter, so they replace and delete the old info as a
  // direct call does. The class is filled in only if a property came back.
  if (ZeProperty* p = list->addAccessor<&AHCameraElement::getInfo, &AHCameraElement::setInfo>(
          this, "mpInfo", ZeProperty::kClassRef, ZeProperty::kAttrAccessor))
    p->mpClass = &AHCameraInfo::DTI;
  if (ZeProperty* p = list->addAccessor<&AHCameraElement::getArea, &AHCameraElement::setArea>(
          this, "mpArea", ZeProperty::kClassRef, ZeProperty::kAttrAccessor))
    p->mpClass = &AHCameraArea::DTI;
}

void AHCameraElement::clear() {
  setInfo(nullptr);
  setArea(nullptr);
}

void AHCameraElement::setInfo(AHCameraInfo* info) { cGameResource::setOwned(mpInfo, info); }

void AHCameraElement::setArea(AHCameraArea* area) { cGameResource::setOwned(mpArea, area); }

rAHCamera::rAHCamera() {
  mAttr = kAttr;
  Array.mAutoDelete = true;
}

rAHCamera::~rAHCamera() { clearRecords(); }

void rAHCamera::registerProperties(ZePropertyList* list) {
  cGameResource::registerResourcePart(list, this);
  list->addMember(this, "Array", ZeProperty::kClass, &Array);
}

void rAHCamera::clearRecords() {
  Array.deleteAll();
  // Set again after the deletion, so entries added later are owned even if a document had switched
  // the flag off.
  Array.mAutoDelete = true;
}

// Every array owns its records whatever a document says of it.
bool rAHCamera::checkRecords() {
  Array.mAutoDelete = true;
  if (!cGameResource::holdsNoResource(Array)) return false;
  for (u32 n = 0; n < Array.mLength; ++n) {
    // An empty slot, or an entry without an info or area, is passed over and does not fail the
    // check.
    if (AHCameraInfo* info = getInfo(n)) {
      info->Array.mAutoDelete = true;
      if (!cGameResource::holdsNoResource(info->Array)) return false;
    }
    if (AHCameraArea* area = getArea(n)) {
      area->Array.mAutoDelete = true;
      if (!cGameResource::holdsNoResource(area->Array)) return false;
      for (u32 s = 0; s < area->getShapeNum(); ++s)
        if (auto* polygon = area->getShape(s) ? area->getShape(s)->castTo<AHShapePolygon>() : nullptr) {
          polygon->ownTriangles();
          if (!cGameResource::holdsNoResource(polygon->mIndex)) return false;
        }
    }
  }
  // A record named in two places would be deleted by both owners, so a repeat must fail the check.
  return cGameResource::holdsEachOnce(this);
}

bool rAHCamera::load(ZeStream* stream) { return cGameResource::loadRecords(stream, kTag, nullptr, this); }

bool rAHCamera::save(ZeStream* stream) { return cGameResource::saveBinary(stream, kTag, this); }

AHCameraElement* rAHCamera::getElement(u32 n) const { return ahCameraRecord<AHCameraElement>(Array, n); }

AHCameraInfo* rAHCamera::getInfo(u32 n) const {
  const AHCameraElement* element = getElement(n);
  return element ? element->getInfo() : nullptr;
}

AHCameraArea* rAHCamera::getArea(u32 n) const {
  const AHCameraElement* element = getElement(n);
  return element ? element->getArea() : nullptr;
}

// The entry belongs to the list from the call on: a failed push deletes it here, so the caller
// must not delete it or count on it still existing. Null is ignored.
void rAHCamera::addElement(AHCameraElement* element) {
  if (element && !Array.push(element)) delete element;
}

// Must be paired with takeRecordsBack before the temporary is destroyed, because ~rAHCamera
// deletes whatever its array still holds.
void rAHCameraXml::lendRecords(rAHCamera& binary) {
  ZeArray* const from[] = {&Array};
  ZeArray* const to[] = {&binary.Array};
  cGameResource::lendArrays(from, to, 1);
}

void rAHCameraXml::takeRecordsBack(rAHCamera& binary) {
  ZeArray* const lent[] = {&binary.Array};
  cGameResource::takeArraysBack(lent, 1);
}
