// Stage music maps: the class records and the document form.
#include "game/flow/script/resource/rNoxBgmMap.h"

#include "game/flow/script/resource/cGameResource.h"

ZE_DTI_DEFINE(rNoxBgmMap, cResource, 0, 0)
ZE_DTI_DEFINE(rNoxBgmMap::BGM_ENTRY, ZeObject, 0, 0)

void rNoxBgmMap::registerProperties(ZePropertyList* list) { cGameResource::registerResourcePart(list, this); }

bool rNoxBgmMap::load(ZeStream* stream) { return cGameResource::loadBinary(stream, kTag, this); }
