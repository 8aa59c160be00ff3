// Interface sprite layouts: the document form.
#include "game/interface/base/rLayoutSpr.h"

#include <cstdio>

#include "core/io/ZeObjectSerializer.h"
#include "core/object/ZePropertyList.h"

// Reads and writes one sprite layout as an object document, handing the resource itself to the
// serializer as the object to fill or store.
ZE_DTI_DEFINE(rLayoutSpr, cResource, 0, 0)

rLayoutSpr::rLayoutSpr() { mAttr = kAttr; }

void rLayoutSpr::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  list->addMember(this, "mLayoutSpr", ZeProperty::kClass, &mLayoutSpr);
}

bool rLayoutSpr::load(ZeStream* stream) {
  // Earlier sprites go first, so a failed read does not leave the previous layout in place.
  mLayoutSpr.resizeSprites(0);
  ZeObjectSerializer serializer;
  if (serializer.loadBinary(stream, kTag, this) == nullptr) return false;
  // The 16 spare characters cover the fixed text of 13 and the terminator.
  char what[kPathSize + 16];
  std::snprintf(what, sizeof what, "rLayoutSpr \"%s\"", mPath);
  return mLayoutSpr.adoptLoaded(what);
}

bool rLayoutSpr::save(ZeStream* stream) {
  ZeObjectSerializer serializer;
  return serializer.saveBinary(stream, kTag, this, ZeObjectSerializer::kKindScene);
}
