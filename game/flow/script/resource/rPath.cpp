// Paths: the class records and the document form.
#include "game/flow/script/resource/rPath.h"

ZE_DTI_DEFINE(rPath, cResource, 0, 0)
ZE_DTI_DEFINE(rPath::PathJoint, ZeObject, 0, 0)
ZE_DTI_DEFINE(rPath::Path, ZeObject, 0, 0)
ZE_DTI_DEFINE(rPathXml, rPath, 0, 0)

void rPath::registerProperties(ZePropertyList* list) { cGameResource::registerResourcePart(list, this); }

bool rPath::load(ZeStream* stream) { return cGameResource::loadBinary(stream, kTag, this); }

bool rPath::save(ZeStream* stream) { return cGameResource::saveBinary(stream, kTag, this); }
