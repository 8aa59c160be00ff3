// Reverb slot maps: the class record and the document form.
#include "game/flow/script/resource/rSoundReverbTable.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/script/resource/cGameResource.h"

ZE_DTI_DEFINE(rSoundReverbTable, cResource, 0, 0)

void rSoundReverbTable::registerProperties(ZePropertyList* list) {
  cGameResource::registerResourcePart(list, this);
  list->addArray(this, "mIdx", ZeProperty::kS16, mIdx);
}

bool rSoundReverbTable::load(ZeStream* stream) { return cGameResource::loadBinary(stream, kTag, this); }
