// Position lists: the class records and the document form.
#include "game/flow/script/resource/rPos.h"

#include "game/flow/script/resource/cGameResource.h"

ZE_DTI_DEFINE(rPos, cResource, 0, 0)
ZE_DTI_DEFINE(cPos, ZeObject, 0, 0)

void rPos::registerProperties(ZePropertyList* list) { cGameResource::registerResourcePart(list, this); }

bool rPos::load(ZeStream* stream) {
  mPos.clear();
  return cGameResource::loadBinary(stream, kTag, this);
}

bool rPos::save(ZeStream* stream) {
  cGameResource::saveBinary(stream, kTag, this);
  return true;
}
