// Shape lists: the owned records, their document and their checked lookup.
#include "game/flow/script/areahit/rAreaHitShape.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/resource/cGameResource.h"

// Keeps a list of owned area-hit shapes and loads and saves it as a tagged document. Lookups check
// the class of each record, and checkRecords tests that the list and its polygons can own what
// they hold.
ZE_DTI_DEFINE(rAreaHitShape, cResource, 0, 0)

rAreaHitShape::rAreaHitShape() {
  mAttr = kAttr;
  mArray.mAutoDelete = true;
}

rAreaHitShape::~rAreaHitShape() { clearRecords(); }

void rAreaHitShape::registerProperties(ZePropertyList* list) {
  cGameResource::registerResourcePart(list, this);
  list->addMember(this, "mArray", ZeProperty::kClass, &mArray);
}

void rAreaHitShape::clearRecords() {
  mArray.deleteAll();
  mArray.mAutoDelete = true;
}

// The list owns its shapes, and each polygon its triangles, whatever a
// document says of their arrays.
bool rAreaHitShape::checkRecords() {
  mArray.mAutoDelete = true;
  if (!cGameResource::holdsNoResource(mArray)) return false;
  // Other shape classes and empty slots are skipped; only polygons have an inner array to check
  // here.
  for (u32 n = 0; n < mArray.mLength; ++n)
    if (auto* polygon = getShape(n) ? getShape(n)->castTo<AHShapePolygon>() : nullptr) {
      polygon->ownTriangles();
      if (!cGameResource::holdsNoResource(polygon->mIndex)) return false;
    }
  // A shape listed twice would be deleted twice by the owning array.
  return cGameResource::holdsEachOnce(this);
}

bool rAreaHitShape::load(ZeStream* stream) { return cGameResource::loadRecords(stream, kTag, nullptr, this); }

bool rAreaHitShape::save(ZeStream* stream) {
  cGameResource::saveBinary(stream, kTag, this);
  return true;
}

AreaHitShape* rAreaHitShape::getShape(u32 n) const {
  ZeObject* record = mArray.at(n);
  return record ? record->castTo<AreaHitShape>() : nullptr;
}

// Takes ownership at once: a record that cannot be added is deleted here, and null is ignored. The
// class is not checked until getShape, which gives null for a record that is no shape.
void rAreaHitShape::addShape(ZeObject* record) {
  if (record && !mArray.push(record)) delete record;
}
