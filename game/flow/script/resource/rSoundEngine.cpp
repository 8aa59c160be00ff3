// Engine sounds: the class records and the document form.
#include "game/flow/script/resource/rSoundEngine.h"

ZE_DTI_DEFINE(rSoundEngine, cResource, 0, 0)
ZE_DTI_DEFINE(rSoundEngine::EngineCurveData, ZeObject, 0, 0)
ZE_DTI_DEFINE(rSoundEngine::EnginePointData, ZeObject, 0, 0)
ZE_DTI_DEFINE(rSoundEngineXml, rSoundEngine, 0, 0)

void rSoundEngine::registerProperties(ZePropertyList* list) { cGameResource::registerResourcePart(list, this); }

bool rSoundEngine::load(ZeStream* stream) { return cGameResource::loadBinary(stream, kTag, this); }
