// The motion and attribute sound tables.
#include "game/flow/script/resource/rSoundMotionSe.h"

#include "game/flow/script/resource/cGameResource.h"

ZE_DTI_DEFINE(rSoundMotionSe, cResource, 0, 0)
ZE_DTI_DEFINE(rSoundMotionSe::cSoundMotionSeData, ZeObject, 0, 0)
ZE_DTI_DEFINE(rSoundAttributeSe, cResource, 0, 0)
ZE_DTI_DEFINE(rSoundAttributeSe::cSoundAttributeSeData, ZeObject, 0, 0)

void rSoundMotionSe::registerProperties(ZePropertyList* list) { cGameResource::registerResourcePart(list, this); }

bool rSoundMotionSe::load(ZeStream* stream) {
  mData.clear();
  return cGameResource::loadBinary(stream, kTag, this);
}

const rSoundMotionSe::Data* rSoundMotionSe::getData(s32 n) const {
  for (const Data& data : mData)
    if (data.mEventNo == n) return &data;
  return nullptr;
}

void rSoundAttributeSe::registerProperties(ZePropertyList* list) { cGameResource::registerResourcePart(list, this); }

bool rSoundAttributeSe::load(ZeStream* stream) {
  mRequest.clear();
  return cGameResource::loadBinary(stream, kTag, this);
}

void rSoundAttributeSe::setRequest(u32 attribute, s32 request) {
  if (attribute >= mRequest.size()) mRequest.resize(attribute + 1, -1);
  mRequest[attribute] = request;
}
