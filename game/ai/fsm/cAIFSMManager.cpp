// The state machines' function registry module.
#include "game/ai/fsm/cAIFSMManager.h"

#include <cstring>

#include "game/ai/fsm/cAIFSM.h"
#include "game/ai/resource/rAIFSM.h"
#include "game/ai/sAI.h"

// Keeps three owning lists: actions by name, owner classes with their singleton, and finished
// machines. Registering an action also makes the record of its owner class, which registerOwner
// later completes with the object and its properties. Machines are filled from a resource or
// handed over, and resolveMachines then has each one bind its names. Lookups are linear and answer
// the first match.
ZE_DTI_DEFINE(cAIFSMManager, cAIModule, 0, 0)
ZE_DTI_DEFINE(cAIFSMManager::ActionInfo, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAIFSMManager::OwnerInfo, ZeObject, 0, 0)

void cAIFSMManager::ActionInfo::set(const char* name, const ZeDTI* ownerClass, Function enter, Function update,
                                    const ZeDTI* paramClass) {
  mActionName = name;
  mEnterFunc = cAIFSMFunc(name, ownerClass, enter);
  mUpdateFunc = cAIFSMFunc(name, ownerClass, update);
  mpParamClass = paramClass;
}

cAIFSMManager::cAIFSMManager(const char* name) : cAIModule(name), mLabel(kLabel) {
  mActionInfoList.mAutoDelete = true;
  mOwnerInfoList.mAutoDelete = true;
  mMachineList.mAutoDelete = true;
}

cAIFSMManager::~cAIFSMManager() {
  // Machines go before the action and owner records that they were resolved against.
  mMachineList.deleteAll();
  clearInfos();
}

void cAIFSMManager::registerProperties(ZePropertyList* list) {
  cAIModule::registerProperties(list);
  list->addMember(this, "mMachineList", ZeProperty::kClass, &mMachineList);
}

cAIFSMManager* cAIFSMManager::get() {
  sAI* ai = sAI::get();
  return ai ? ai->findFSMManager(nullptr) : nullptr;
}

// Answers the registry's own record, which stays valid until clearInfos; registering the name
// again rewrites that same record.
cAIFSMManager::ActionInfo* cAIFSMManager::findActionInfo(const char* name) const {
  for (u32 i = 0; i < mActionInfoList.mLength; ++i) {
    auto* info = static_cast<ActionInfo*>(mActionInfoList.mpArray[i]);
    if (ZeString::compareText(info->mActionName, name) == 0) return info;
  }
  return nullptr;
}

cAIFSMManager::OwnerInfo* cAIFSMManager::findOwnerInfoByClass(const ZeDTI* ownerClass) const {
  for (u32 i = 0; i < mOwnerInfoList.mLength; ++i) {
    auto* info = static_cast<OwnerInfo*>(mOwnerInfoList.mpArray[i]);
    if (info->mpOwnerClass == ownerClass) return info;
  }
  return nullptr;
}

cAIFSMManager::OwnerInfo* cAIFSMManager::findOwnerInfoByObject(const ZeObject* object) const {
  // Records made by registerAction alone have a null owner, so a null object would otherwise match
  // one of them.
  if (!object) return nullptr;
  for (u32 i = 0; i < mOwnerInfoList.mLength; ++i) {
    auto* info = static_cast<OwnerInfo*>(mOwnerInfoList.mpArray[i]);
    if (info->mpOwner == object) return info;
  }
  return nullptr;
}

cAIFSMManager::OwnerInfo* cAIFSMManager::findOwnerInfoByClassName(const char* name) const {
  for (u32 i = 0; i < mOwnerInfoList.mLength; ++i) {
    auto* info = static_cast<OwnerInfo*>(mOwnerInfoList.mpArray[i]);
    // A null name is compared as empty text, since strcmp needs a real string.
    if (std::strcmp(info->mpOwnerClass->getName(), name ? name : "") == 0) return info;
  }
  return nullptr;
}

cAIFSMManager::OwnerInfo* cAIFSMManager::getOwnerInfo(const ZeDTI* ownerClass) {
  if (!ownerClass) return nullptr;
  // Looking first keeps one record per class, however many actions the class registers.
  if (OwnerInfo* found = findOwnerInfoByClass(ownerClass)) return found;
  auto* info = new OwnerInfo;
  if (!info) return nullptr;
  info->mpOwnerClass = ownerClass;
  // The list did not take the record, so it is deleted here.
  if (!mOwnerInfoList.push(info)) {
    delete info;
    return nullptr;
  }
  return info;
}

cAIFSMManager::ActionInfo* cAIFSMManager::registerAction(const char* name, const ZeDTI* ownerClass,
                                                         Function enter, Function update,
                                                         const ZeDTI* paramClass) {
  ActionInfo* info = findActionInfo(name);
  if (!info) {
    info = new ActionInfo;
    if (!info) return nullptr;
    if (!mActionInfoList.push(info)) {
      delete info;
      return nullptr;
    }
  }
  // New and existing records are filled alike, so a repeated name replaces the functions, the
  // owner class and the parameter class together.
  info->set(name, ownerClass, enter, update, paramClass);
  // The result is not checked: an action with a null class is still registered, but without an
  // owner record, and its functions accept no object.
  getOwnerInfo(ownerClass);
  return info;
}

cAIFSMManager::OwnerInfo* cAIFSMManager::registerOwner(ZeObject* object) {
  // The record is found by the object's exact class, not by a base class it derives from.
  OwnerInfo* info = object ? getOwnerInfo(object->getDTI()) : nullptr;
  if (!info) return nullptr;
  info->mpOwner = object;
  // The list is not emptied first, so registering the same object twice lists its properties
  // twice.
  object->registerProperties(&info->mPropertyList);
  return info;
}

void cAIFSMManager::clearInfos() {
  mActionInfoList.deleteAll();
  mOwnerInfoList.deleteAll();
}

cAIFSM* cAIFSMManager::createMachine(rAIFSM* resource) {
  auto* machine = new cAIFSM;
  if (!machine) return nullptr;
  // The tests run in this order so that only a filled machine enters the list. Whichever one
  // fails, the machine is still held here alone and can be deleted.
  if (!resource || !resource->setupFsm(machine, false) || !mMachineList.push(machine)) {
    delete machine;
    return nullptr;
  }
  return machine;
}

// On false the list has not taken the machine, and the caller still has to dispose of it.
bool cAIFSMManager::addMachine(cAIFSM* machine) { return machine && mMachineList.push(machine); }

cAIFSM* cAIFSMManager::getMachine(u32 n) const {
  ZeObject* object = mMachineList.at(n);
  // The cast gives null for an element that is not a cAIFSM, which is why the loops over this list
  // test each result.
  return object ? object->castTo<cAIFSM>() : nullptr;
}

void cAIFSMManager::resolveMachines() {
  for (u32 i = 0; i < mMachineList.mLength; ++i)
    if (cAIFSM* machine = getMachine(i)) machine->resolve();
}

cAIFSM* cAIFSMManager::findMachine(const char* name) const {
  for (u32 i = 0; i < mMachineList.mLength; ++i) {
    cAIFSM* machine = getMachine(i);
    if (machine && ZeString::compareText(machine->mFSMName, name) == 0) return machine;
  }
  return nullptr;
}
