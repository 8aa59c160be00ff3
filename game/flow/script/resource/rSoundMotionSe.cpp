// The motion and attribute sound tables.
#include "game/flow/script/resource/rSoundMotionSe.h"

ZE_DTI_DEFINE(rSoundMotionSe, cResource, 0, 0)
ZE_DTI_DEFINE(rSoundAttributeSe, cResource, 0, 0)

const rSoundMotionSe::Data* rSoundMotionSe::getData(s32 n) const {
  for (const Data& data : mData)
    if (data.mEventNo == n) return &data;
  return nullptr;
}

void rSoundAttributeSe::setRequest(u32 attribute, s32 request) {
  if (attribute >= mRequest.size()) mRequest.resize(attribute + 1, -1);
  mRequest[attribute] = request;
}
