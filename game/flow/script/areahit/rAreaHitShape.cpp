// Shape lists: the owned records and their checked lookup.
#include "game/flow/script/areahit/rAreaHitShape.h"

#include "game/flow/script/areahit/AreaHitShape.h"

ZE_DTI_DEFINE(rAreaHitShape, cResource, 0, 0)

rAreaHitShape::~rAreaHitShape() {
  for (ZeObject* record : mArray) delete record;
}

AreaHitShape* rAreaHitShape::getShape(u32 n) const {
  if (n >= mArray.size() || !mArray[n]) return nullptr;
  return mArray[n]->castTo<AreaHitShape>();
}

void rAreaHitShape::addShape(ZeObject* record) {
  if (record) mArray.push_back(record);
}
