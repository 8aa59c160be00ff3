// The world interface and its modules.
#include "game/ai/toolkit/cAIWorldInterface.h"

#include "core/object/ZePropertyList.h"
#include "game/ai/toolkit/cAIModule.h"

ZE_DTI_DEFINE(cAIWorldInterfaceModule, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAIWorldInterfaceInputModule, cAIWorldInterfaceModule, 0, 0)
ZE_DTI_DEFINE(cAIWorldInterfaceOutputModule, cAIWorldInterfaceModule, 0, 0)
ZE_DTI_DEFINE(cAIWorldInterface, ZeObject, 0, 0)

void cAIWorldInterfaceModule::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mName", ZeProperty::kString, &mName);
  list->addMember(this, "mPacket", ZeProperty::kClass, &mPacket);
  list->addMember(this, "mAttribute", ZeProperty::kU32, &mAttribute);
}

// Deletes the slots below the count. A slot that was counted but never filled is null, and
// deleting null does nothing.
cAIWorldInterface::~cAIWorldInterface() {
  for (u32 i = 0; i < mNumberOfModule; ++i) delete mpModuleList[i];
}

void cAIWorldInterface::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addAccessor<&cAIWorldInterface::getNumberOfModule, &cAIWorldInterface::setNumberOfModule>(
      this, "mNumberOfModule", ZeProperty::kU32);
  if (ZeProperty* p = list->addArray(this, "mpModuleList", ZeProperty::kClassRef, mpModuleList))
    p->mpClass = &cAIWorldInterfaceModule::DTI;
}

// A count above kCapacity changes nothing but the refusal count and prints a diagnostic. Raising
// the count fills no slots, so counted entries can be null and the searches below test each one.
void cAIWorldInterface::setNumberOfModule(u32 n) {
  if (n > kCapacity) {
    ++mRefusedCount;
    ZeProperty::diagnostic("cAIWorldInterface: %u modules refused, the interface holds %u", n, kCapacity);
    return;
  }
  mNumberOfModule = n;
}

// Closes the gap so the order holds: removing index 0 from A, B, C leaves B, C, null. The pointer
// is saved before the shift overwrites it, and the module is deleted once the list no longer names
// it.
bool cAIWorldInterface::removeModuleAt(u32 i) {
  if (i >= mNumberOfModule) return false;
  cAIWorldInterfaceModule* module = mpModuleList[i];
  for (u32 k = i; k + 1 < mNumberOfModule; ++k) mpModuleList[k] = mpModuleList[k + 1];
  mpModuleList[--mNumberOfModule] = nullptr;
  delete module;
  return true;
}

// A null module gives -1 even when the list has null slots. The removes rely on this, since they
// pass in a failed search unchecked.
s32 cAIWorldInterface::indexOf(const cAIWorldInterfaceModule* module) const {
  for (u32 i = 0; module && i < mNumberOfModule; ++i)
    if (mpModuleList[i] == module) return s32(i);
  return -1;
}

cAIWorldInterfaceModule* cAIWorldInterface::findModuleByName(const char* text) const {
  for (u32 i = 0; i < mNumberOfModule; ++i)
    if (mpModuleList[i] && cAIModule::namesMatch(mpModuleList[i]->mName, text)) return mpModuleList[i];
  return nullptr;
}

// A module of a derived class matches as well, and the first in list order wins. Removing by class
// therefore takes out one module per call.
cAIWorldInterfaceModule* cAIWorldInterface::findModuleByClass(const ZeDTI* record) const {
  for (u32 i = 0; i < mNumberOfModule; ++i)
    if (mpModuleList[i] && mpModuleList[i]->isKindOf(record)) return mpModuleList[i];
  return nullptr;
}

bool cAIWorldInterface::removeModuleByClass(const ZeDTI* record) {
  const s32 i = indexOf(findModuleByClass(record));
  return i >= 0 && removeModuleAt(u32(i));
}

bool cAIWorldInterface::removeModuleByName(const char* text) {
  const s32 i = indexOf(findModuleByName(text));
  return i >= 0 && removeModuleAt(u32(i));
}
