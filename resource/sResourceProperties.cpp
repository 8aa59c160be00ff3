// Property lists of the resource classes and the manager, and the "resource"
// custom property type.
#include "resource/rArchive.h"
#include "resource/sResource.h"

void cResource::registerProperties(ZePropertyList* list) { ZeObject::registerProperties(list); }

u64 cResource::getFileTime(const char* path) {
  ZeFile::FileInfo info;
  return info.find(path) ? u64(info.mLastWrite) : 0;
}

void rArchive::registerProperties(ZePropertyList* list) { cResource::registerProperties(list); }

void sResource::registerProperties(ZePropertyList* list) { cSystem::registerProperties(list); }

void sResource::TypeInfo::registerProperties(ZePropertyList* list) { ZeObject::registerProperties(list); }

void sResource::RemoteInfo::registerProperties(ZePropertyList* list) { ZeObject::registerProperties(list); }

void sResource::registerResourcePropertyType() {}

void sResource::saveRemoteInfo() {}
