// Path-list resource.
#include "game/flow/script/resource/rPathList.h"

ZE_DTI_DEFINE(rPathList, cResource, 0, 0)
ZE_DTI_DEFINE(rPathList::PathInfo, ZeObject, 0, 0)

rPathList::~rPathList() {
  for (PathInfo* info : mPathInfo) delete info;
}
