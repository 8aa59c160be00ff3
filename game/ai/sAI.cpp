// The AI system: the module list, its lookups and the per-frame pass.
#include "game/ai/sAI.h"

#include "core/ZeError.h"
#include "core/ZeString.h"
#include "core/app/sMain.h"
#include "core/object/ZePropertyList.h"
#include "game/ai/toolkit/cAIBlackBoard.h"
#include "game/ai/fsm/cAIFSMManager.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/toolkit/cAIWayPoint.h"
#include "game/ai/path/cAIPathCostManager.h"
#include "game/ai/path/cAIPositionPickUp.h"
#include "game/ai/resource/rNavigationMesh.h"
#include "resource/sResource.h"

namespace {

// Class records are the same class when their name texts are the same
// pointer; a module answers for each of its ancestors.
bool isModuleOfClass(const ZeDTI* own, const ZeDTI* requested) {
  // A null `own` gives false, but `requested` is dereferenced and must not be null.
  for (const ZeDTI* at = own; at; at = at->getParent())
    if (at->getName() == requested->getName()) return true;
  return false;
}

}  // namespace

ZE_DTI_DEFINE(sAI, cSystem, 0, 0)
ZE_DTI_DEFINE(sAI::Iterator, ZeObject, 0, 0)

sAI* sAI::spInstance = nullptr;

sAI::sAI() { spInstance = this; }

// Modules are deleted while spInstance is still set, so their destructors can still reach this
// object through it. The pointer is cleared only if it is this object's, because a later sAI may
// have replaced it.
sAI::~sAI() {
  deleteAllModules();
  if (spInstance == this) spInstance = nullptr;
}

// Exposes the module list as an array and the two default registrations as events. The array's
// element class is set to cAIModule, the same class setModuleAt checks for.
void sAI::registerProperties(ZePropertyList* list) {
  cSystem::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "RegistModule");
  list->addEvent<&sAI::registerBlackBoard>(this, "setBB");
  list->addEvent<&sAI::registerPathFinding>(this, "setPath");
  if (ZeProperty* p = list->addArrayAccessor<&sAI::getModuleAt, &sAI::setModuleAt, &sAI::getModuleCount,
                                             &sAI::resizeModules>(this, "mpModule", ZeProperty::kClassRef))
    p->mpClass = &cAIModule::DTI;
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

ZeObject* sAI::getModuleAt(u32 n) { return getModule(n); }

// "add" of the property list: a module given at the end of the list joins it.
void sAI::setModuleAt(ZeObject* module, u32 n) {
  // Only the index just past the end is accepted: with three modules, n must be 3. A smaller index
  // replaces nothing.
  if (module && n == getModuleNum() && module->isKindOf(&cAIModule::DTI))
    appendModule(static_cast<cAIModule*>(module));
}

// ---- Registration and removal ---------------------------------------------------------

void sAI::registerModule(const ZeDTI* record, const char* name) {
  if (!record || !record->getParent()) return;
  // The test starts at the parent, so cAIModule itself is refused and only classes derived from it
  // pass. It also has to come before the static_cast below, which checks nothing.
  if (!isModuleOfClass(record->getParent(), &cAIModule::DTI)) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "sAI: %s is no AI module class; \"%s\" not registered\n",
                          record->getName(), name ? name : "");
    return;
  }
  ZeObject* object = const_cast<ZeDTI*>(record)->newInstance();
  if (!object) return;
  cAIModule* module = static_cast<cAIModule*>(object);
  module->setName(name);
  appendModule(module);
}

// The list owns what is appended: removal and the destructor delete it. Modules go to the tail, so
// move() runs them in order of registration and lookups prefer the earliest.
void sAI::appendModule(cAIModule* module) {
  if (!module) return;
  module->mpNextModule = nullptr;
  if (!mpModule) {
    module->mpPrevModule = nullptr;
    mpModule = module;
    return;
  }
  cAIModule* last = mpModule;
  while (last->mpNextModule) last = last->mpNextModule;
  last->mpNextModule = module;
  module->mpPrevModule = last;
}

void sAI::registerBlackBoard() { registerModule(&cAIBlackBoard::DTI, kBlackBoardName); }

void sAI::registerPathFinding() { registerModule(&cAIPathFinding::DTI, kPathFindingName); }

void sAI::loadNavigationMesh(const char* path) { addPathFinding(path, kPathFindingName); }

// The module is registered before the mesh is loaded, so it stays in the list without this mesh if
// loading fails.
void sAI::addPathFinding(const char* path, const char* name) {
  registerModule(&cAIPathFinding::DTI, name);
  sResource* resources = sResource::get();
  cResource* mesh = resources ? resources->getResource(&rNavigationMesh::DTI, path, sResource::kLoadNow) : nullptr;
  if (!mesh) return;
  if (cAIPathFinding* finder = findPathFinding(name)) finder->setNavigationMesh(mesh);
  // Gives back the hold from getResource, whether or not a finder took the mesh.
  mesh->release();
}

// Only takes the module out of the list; deleting it is up to the caller. The module must be in
// this list, since one without a predecessor is taken for the head.
void sAI::unlinkModule(cAIModule* module) {
  if (module->mpPrevModule) module->mpPrevModule->mpNextModule = module->mpNextModule;
  else mpModule = module->mpNextModule;
  if (module->mpNextModule) module->mpNextModule->mpPrevModule = module->mpPrevModule;
  module->mpNextModule = module->mpPrevModule = nullptr;
}

// Removes the first module of the class or of one derived from it, and leaves the others.
bool sAI::removeModule(const ZeDTI* record) {
  if (!record) return false;
  for (cAIModule* module = mpModule; module; module = module->mpNextModule)
    if (isModuleOfClass(module->getDTI(), record)) {
      unlinkModule(module);
      delete module;
      // Returning here also keeps the loop from reading mpNextModule of the deleted module.
      return true;
    }
  return false;
}

bool sAI::removeModuleByName(const char* name) {
  cAIModule* module = findModuleByName(name);
  if (!module) return false;
  unlinkModule(module);
  delete module;
  return true;
}

// Later modules move down by one, so an index kept from before the call names a different module.
bool sAI::removeModuleAt(u32 n) {
  cAIModule* module = getModule(n);
  if (!module) return false;
  unlinkModule(module);
  delete module;
  return true;
}

void sAI::deleteAllModules() {
  cAIModule* module = mpModule;
  // The list is emptied first, so a lookup made from a module's destructor finds nothing instead
  // of a half-deleted chain.
  mpModule = nullptr;
  while (module) {
    cAIModule* next = module->mpNextModule;
    module->mpNextModule = module->mpPrevModule = nullptr;
    delete module;
    module = next;
  }
}

// ---- Lookup ---------------------------------------------------------------------------------

cAIModule* sAI::findModule(const ZeDTI* record, const char* name) const {
  for (cAIModule* module = mpModule; module; module = module->mpNextModule) {
    if (record && !isModuleOfClass(module->getDTI(), record)) continue;
    if (!name || module->isNamed(name)) return module;
  }
  return nullptr;
}

cAIModule* sAI::findModuleByName(const char* name) const {
  for (cAIModule* module = mpModule; module; module = module->mpNextModule)
    if (module->isNamed(name)) return module;
  return nullptr;
}

// Walks n links from the head and returns null when n is at or past the count.
cAIModule* sAI::getModule(u32 n) const {
  cAIModule* module = mpModule;
  for (; module && n > 0; --n) module = module->mpNextModule;
  return module;
}

// Counted anew on each call, so there is no stored number to keep in step with the list.
u32 sAI::getModuleNum() const {
  u32 count = 0;
  for (cAIModule* module = mpModule; module; module = module->mpNextModule) ++count;
  return count;
}

cAIPathFinding* sAI::findPathFinding(const char* name) const { return findModule<cAIPathFinding>(name); }
cAINavMeshCostManager* sAI::findNavModule() const { return findModule<cAINavMeshCostManager>(); }
cAIWayPoint* sAI::findWayPoint() const { return findModule<cAIWayPoint>(); }
cAIPositionPickUp* sAI::findPositionPickUp(const char* name) const { return findModule<cAIPositionPickUp>(name); }
cAIFSMManager* sAI::findFSMManager(const char* name) const { return findModule<cAIFSMManager>(name); }

// ---- The frame --------------------------------------------------------------------------------

void sAI::cleanup() {
  for (cAIModule* module = mpModule; module; module = module->mpNextModule) module->cleanup();
}

void sAI::move() {
  const sMain* main = sMain::get();
  // A pause holds back all modules at once. Without an sMain there is nothing to ask and the
  // modules still run.
  if (main && main->isPaused()) return;
  // The step to the next module reads mpNextModule after move() returns, so a module must not
  // delete itself from within its own move().
  for (cAIModule* module = mpModule; module; module = module->mpNextModule) module->move();
}
