// The state machines' function registry module.
#include "game/ai/fsm/cAIFSMManager.h"

#include <new>

ZE_DTI_DEFINE(cAIFSMManager, cAIModule, 0, 0)

cAIFSMManager::~cAIFSMManager() { clearInfos(); }

cAIFSMManager::ActionInfo* cAIFSMManager::findActionInfo(const char* name) const {
  for (ActionInfo* info : mActionInfo)
    if (ZeString::compareText(info->mActionName, name) == 0) return info;
  return nullptr;
}

cAIFSMManager::OwnerInfo* cAIFSMManager::findOwnerInfoByClass(const ZeDTI* ownerClass) const {
  for (OwnerInfo* info : mOwnerInfo)
    if (info->mpOwnerClass == ownerClass) return info;
  return nullptr;
}

cAIFSMManager::OwnerInfo* cAIFSMManager::getOwnerInfo(const ZeDTI* ownerClass) {
  if (!ownerClass) return nullptr;
  if (OwnerInfo* found = findOwnerInfoByClass(ownerClass)) return found;
  OwnerInfo* info = new (std::nothrow) OwnerInfo;
  if (!info) return nullptr;
  info->mpOwnerClass = ownerClass;
  mOwnerInfo.push_back(info);
  return info;
}

cAIFSMManager::ActionInfo* cAIFSMManager::registerAction(const char* name, const ZeDTI* ownerClass,
                                                         Function enter, Function update,
                                                         const ZeDTI* paramClass) {
  ActionInfo* info = findActionInfo(name);
  if (!info) {
    info = new (std::nothrow) ActionInfo;
    if (!info) return nullptr;
    mActionInfo.push_back(info);
  }
  info->mActionName = name;
  info->mpOwnerClass = ownerClass;
  info->mEnterFunc = enter;
  info->mUpdateFunc = update;
  info->mpParamClass = paramClass;
  getOwnerInfo(ownerClass);
  return info;
}

void cAIFSMManager::clearInfos() {
  for (ActionInfo* info : mActionInfo) delete info;
  for (OwnerInfo* info : mOwnerInfo) delete info;
  mActionInfo.clear();
  mOwnerInfo.clear();
}
