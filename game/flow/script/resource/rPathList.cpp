// Path-list resource.
#include "game/flow/script/resource/rPathList.h"

ZE_DTI_DEFINE(rPathList, cResource, 0, 0)
ZE_DTI_DEFINE(rPathList::PathInfo, ZeObject, 0, 0)
ZE_DTI_DEFINE(rPathListXml, rPathList, 0, 0)

rPathList::~rPathList() { clearRecords(); }

void rPathList::clearRecords() {
  for (PathInfo* info : mPathInfo) delete info;
  mPathInfo.clear();
}

void rPathList::registerProperties(ZePropertyList* list) { cGameResource::registerResourcePart(list, this); }

bool rPathList::load(ZeStream* stream) {
  clearRecords();
  return cGameResource::loadBinary(stream, kTag, this);
}

bool rPathList::save(ZeStream* stream) { return cGameResource::saveBinary(stream, kTag, this); }
