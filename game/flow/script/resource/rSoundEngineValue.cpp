// Engine sound values: the class records and the document form.
#include "game/flow/script/resource/rSoundEngineValue.h"

#include "game/flow/script/resource/cGameResource.h"

ZE_DTI_DEFINE(rSoundEngineValue, cResource, 0, 0)
ZE_DTI_DEFINE(rSoundEngineValue::cValueData, ZeObject, 0, 0)

void rSoundEngineValue::registerProperties(ZePropertyList* list) { cGameResource::registerResourcePart(list, this); }

bool rSoundEngineValue::load(ZeStream* stream) { return cGameResource::loadBinary(stream, kTag, this); }
