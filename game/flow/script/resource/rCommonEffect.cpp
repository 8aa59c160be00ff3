// The common-effect resource: the class records and the document form.
#include "game/flow/script/resource/rCommonEffect.h"

ZE_DTI_DEFINE(CommonEffectParam, ZeObject, 0, 0)
ZE_DTI_DEFINE(rCommonEffect, cResource, 0, 0)
ZE_DTI_DEFINE(rCommonEffectXml, rCommonEffect, 0, 0)

void rCommonEffect::registerProperties(ZePropertyList* list) { cGameResource::registerResourcePart(list, this); }

bool rCommonEffect::load(ZeStream* stream) {
  clearRecords();
  return cGameResource::loadBinary(stream, kTag, this);
}

bool rCommonEffect::save(ZeStream* stream) { return cGameResource::saveBinary(stream, kTag, this); }
