// Interface sprite layouts: the document form.
#include "game/interface/rLayoutSpr.h"

#include "core/io/ZeObjectSerializer.h"

ZE_DTI_DEFINE(rLayoutSpr, cResource, 0, 0)

rLayoutSpr::rLayoutSpr() { mAttr = kAttrNative; }

bool rLayoutSpr::load(ZeStream* stream) {
  ZeObjectSerializer serializer;
  return serializer.loadBinary(stream, kTag, this) != nullptr;
}

bool rLayoutSpr::save(ZeStream* stream) {
  ZeObjectSerializer serializer;
  return serializer.saveBinary(stream, kTag, this, ZeObjectSerializer::kKindScene);
}
