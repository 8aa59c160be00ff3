// The AI system's modules: names, properties and their heap; the layered
// module list.
#include "game/ai/toolkit/cAIModule.h"

#include "core/ZeError.h"
#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"

// Holds modules in eight layers, each a doubly linked list threaded through links stored in the
// modules themselves, so a module can sit in only one list at a time. The list-wide calls pick a
// layer by number or search the layers in order, then leave the relinking to that layer. Removing
// one module always unlinks it first and deletes it second, while emptying a layer drops the whole
// chain at once. A layer deletes whatever it still holds when it is destroyed.
ZE_DTI_DEFINE(cAIModule, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAIModuleList, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAIModuleList::Layer, ZeObject, 0, 0)

// ---- The module base --------------------------------------------------------------------

cAIModule::cAIModule(const char* name) { setName(name); }

void* cAIModule::operator new(size_t size) noexcept {
  // Since this operator is noexcept, a null from alloc makes the new-expression yield null without
  // running the constructor. The matching delete has to return the block to this same slot.
  return ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->alloc(u32(size), 16);
}

void cAIModule::operator delete(void* p) noexcept { ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->free(p); }

void cAIModule::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mModuleName", ZeProperty::kString, &mModuleName);
  list->addMember(this, "mpNextModule", ZeProperty::kClassRef, &mpNextModule, ZeProperty::kAttrNotStored);
  list->addMember(this, "mpPrevModule", ZeProperty::kClassRef, &mpPrevModule, ZeProperty::kAttrNotStored);
}

bool cAIModule::namesMatch(const ZeString& name, const char* text) {
  const ZeString request(text);
  // An unnamed side is settled here: two unnamed sides match, one unnamed side never does.
  if (name.isEmpty() || request.isEmpty()) return name.isEmpty() && request.isEmpty();
  if (name.getLength() != request.getLength()) return false;
  // Folding by byte range keeps the result independent of the locale. "Door" matches "dOOR", while
  // "Door1" has already failed on length.
  auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  const char* a = name.getText();
  const char* b = request.getText();
  for (u32 i = 0; i < name.getLength(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

// ---- One layer ----------------------------------------------------------------------------

void cAIModuleList::Layer::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mName", ZeProperty::kString, &mName);
  list->addAccessor<&Layer::getModuleCount>(this, "ModuleNum", ZeProperty::kU32);
  if (ZeProperty* p = list->addArrayAccessor<&Layer::getModuleAt, &Layer::appendModule, &Layer::getModuleCount>(
          this, "Module", ZeProperty::kClassRef, ZeProperty::kAttrReadOnly))
    p->mpClass = &cAIModule::DTI;
}

// The count is walked afresh on each call, so no stored number has to follow the links, but a loop
// that calls this and getModuleAt per index costs quadratic time.
u32 cAIModuleList::Layer::getModuleCount() {
  u32 count = 0;
  for (cAIModule* module = mpFirstModule; module; module = module->mpNextModule) ++count;
  return count;
}

cAIModule* cAIModuleList::Layer::getModuleAt(u32 i) {
  cAIModule* module = mpFirstModule;
  // Stops at whichever comes first, i steps or the end: with two modules, i = 1 gives the second
  // and i = 2 gives null.
  for (; module && i > 0; --i) module = module->mpNextModule;
  return module;
}

// The module must not be in a list already, because its links are overwritten without repairing
// its old neighbours.
cAIModule* cAIModuleList::Layer::appendModule(cAIModule* module) {
  if (!module) return nullptr;
  module->mpNextModule = nullptr;
  module->mpPrevModule = mpLastModule;
  if (mpLastModule) mpLastModule->mpNextModule = module;
  else mpFirstModule = module;
  mpLastModule = module;
  return module;
}

void cAIModuleList::Layer::addModuleFront(cAIModule* module) {
  if (!module) return;
  module->mpPrevModule = nullptr;
  module->mpNextModule = mpFirstModule;
  if (mpFirstModule) mpFirstModule->mpPrevModule = module;
  else mpLastModule = module;
  mpFirstModule = module;
}

// The module must belong to this layer: a missing neighbour is taken to mean the end of this list,
// so the layer's own first or last pointer is rewritten.
void cAIModuleList::Layer::unlinkModule(cAIModule* module) {
  if (module->mpPrevModule) module->mpPrevModule->mpNextModule = module->mpNextModule;
  else mpFirstModule = module->mpNextModule;
  if (module->mpNextModule) module->mpNextModule->mpPrevModule = module->mpPrevModule;
  else mpLastModule = module->mpPrevModule;
  module->mpNextModule = module->mpPrevModule = nullptr;
}

void cAIModuleList::Layer::destroyAllModules() {
  cAIModule* module = mpFirstModule;
  // The layer is already empty before the first delete, so it never points at a destroyed module.
  mpFirstModule = mpLastModule = nullptr;
  while (module) {
    // The successor has to be read before the links are cleared and the module is gone.
    cAIModule* next = module->mpNextModule;
    module->mpNextModule = module->mpPrevModule = nullptr;
    delete module;
    module = next;
  }
}

// ---- The eight layers -------------------------------------------------------------------

cAIModuleList::cAIModuleList() {
  for (u32 n = 0; n < kLayerNum; ++n) {
    mLayer[n].mNumber = n;
    mLayer[n].mName.format("Layer%d", int(n));
  }
}

void cAIModuleList::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addArray(this, "mLayer", ZeProperty::kClass, mLayer);
}

cAIModuleList::Layer* cAIModuleList::checkedLayer(u32 n, const char* operation) {
  // The number is unsigned, so a negative value converted to it becomes huge and fails this one
  // test too.
  if (n < kLayerNum) return &mLayer[n];
  ++mRefusedLayerNum;
  ZeMessageSink::report(ZeMessageSink::kOutputError, "cAIModuleList: %s refused: layer %u is not 0 to 7\n",
                        operation, n);
  return nullptr;
}

bool cAIModuleList::addModuleFront(u32 n, cAIModule* module) {
  Layer* layer = checkedLayer(n, "addModuleFront");
  if (!layer) return false;
  layer->addModuleFront(module);
  return true;
}

bool cAIModuleList::addModuleBack(u32 n, cAIModule* module) {
  Layer* layer = checkedLayer(n, "addModuleBack");
  if (!layer) return false;
  // A null module is ignored by the layer, yet the call still answers true, since only the layer
  // number decides the result.
  layer->appendModule(module);
  return true;
}

void cAIModuleList::removeModuleAt(u32 n, u32 i) {
  Layer* layer = checkedLayer(n, "removeModuleAt");
  cAIModule* module = layer ? layer->getModuleAt(i) : nullptr;
  if (!module) return;
  layer->unlinkModule(module);
  delete module;
}

void cAIModuleList::removeFirstMatch(bool (*match)(const cAIModule& module, const void* key), const void* key) {
  for (Layer& layer : mLayer)
    for (cAIModule* module = layer.getFirstModule(); module; module = module->mpNextModule)
      if (match(*module, key)) {
        // Returning straight after the delete matters: the loop step would otherwise read the next
        // link of a destroyed module.
        layer.unlinkModule(module);
        delete module;
        return;
      }
}

void cAIModuleList::removeModuleByClass(const ZeDTI* record) {
  if (!record) return;
  removeFirstMatch([](const cAIModule& m, const void* key) { return m.isKindOf(static_cast<const ZeDTI*>(key)); },
                   record);
}

// There is no null check as in the class variant, because a null name is a valid key that matches
// the first unnamed module.
void cAIModuleList::removeModuleByName(const char* name) {
  removeFirstMatch([](const cAIModule& m, const void* key) { return m.isNamed(static_cast<const char*>(key)); },
                   name);
}

void cAIModuleList::destroyAllModules() {
  for (Layer& layer : mLayer) layer.destroyAllModules();
}
