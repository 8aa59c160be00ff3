// Goal-position lists: the class records and the document form.
#include "game/flow/script/resource/rGoalPos.h"

#include "game/flow/script/resource/cGameResource.h"

ZE_DTI_DEFINE(rGoalPos, cResource, 0, 0)
ZE_DTI_DEFINE(cGoalPos, ZeObject, 0, 0)

void rGoalPos::registerProperties(ZePropertyList* list) { cGameResource::registerResourcePart(list, this); }

bool rGoalPos::load(ZeStream* stream) { return cGameResource::loadBinary(stream, kTag, this); }

bool rGoalPos::save(ZeStream* stream) {
  cGameResource::saveBinary(stream, kTag, this);
  return true;
}
