// Sound-effect generator layouts: the class records and the document form.
#include "game/flow/script/resource/rSoundSeGenerator.h"

#include "game/flow/script/resource/cGameResource.h"

ZE_DTI_DEFINE(rSoundSeGenerator, cResource, 0, 0)
ZE_DTI_DEFINE(rSoundSeGenerator::LayoutInfo, ZeObject, 0, 0)
ZE_DTI_DEFINE(rSoundSeGenerator::BigBoxInfo, ZeObject, 0, 0)

void rSoundSeGenerator::registerProperties(ZePropertyList* list) { cGameResource::registerResourcePart(list, this); }

bool rSoundSeGenerator::load(ZeStream* stream) { return cGameResource::loadBinary(stream, kTag, this); }
