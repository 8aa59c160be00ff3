// The AI system: its module table.
#include "game/ai/sAI.h"

#include "game/ai/cAIModule.h"
#include "game/ai/cAIPositionPickUp.h"

namespace {
// Module names match byte for byte with ASCII letters folded: the same
// length, so a request one character short finds nothing.
bool sameModuleName(const char* a, const char* b) {
  auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  for (; *a && *b; ++a, ++b)
    if (fold(*a) != fold(*b)) return false;
  return *a == *b;
}
}  // namespace

ZE_DTI_DEFINE(sAI, cSystem, 0, 0)

sAI* sAI::spInstance = nullptr;

sAI::sAI() { spInstance = this; }

sAI::~sAI() {
  // Later modules may refer to earlier ones: they go first.
  for (u32 i = mModuleNum; i-- > 0;) delete mpModule[i];
  if (spInstance == this) spInstance = nullptr;
}

bool sAI::registerModule(cAIModule* module) {
  if (!module) return false;
  if (mModuleNum == kModuleMax) {
    delete module;
    ++mRefusedModules;
    return false;
  }
  mpModule[mModuleNum++] = module;
  return true;
}

bool sAI::registerModule(const ZeDTI* dti, const char* name) {
  // Only a class below the module base: the test starts at the record's parent.
  if (!dti || !dti->getParent() || !dti->getParent()->isKindOf(&cAIModule::DTI)) return false;
  ZeObject* object = const_cast<ZeDTI*>(dti)->newInstance();
  if (!object) return false;
  cAIModule* module = object->castTo<cAIModule>();
  if (!module) {
    delete object;
    return false;
  }
  module->setName(name);
  return registerModule(module);
}

bool sAI::registerPathFinding() { return registerModule(&cAIPathFinding::DTI, kPathFindingName); }

cAIModule* sAI::findModule(const ZeDTI* dti, const char* name) const {
  for (u32 i = 0; i < mModuleNum; ++i) {
    cAIModule* module = mpModule[i];
    if (dti && !module->isKindOf(dti)) continue;
    if (!name || sameModuleName(module->getName(), name)) return module;
  }
  return nullptr;
}

cAIPathFinding* sAI::findPathFinding(const char* name) const { return findModule<cAIPathFinding>(name); }
cAINavMeshCostManager* sAI::findNavModule() const { return findModule<cAINavMeshCostManager>(); }
cAIWayPoint* sAI::findWayPoint() const { return findModule<cAIWayPoint>(); }
cAIPositionPickUp* sAI::findPositionPickUp(const char* name) const { return findModule<cAIPositionPickUp>(name); }
cAIFSMManager* sAI::findFSMManager(const char* name) const { return findModule<cAIFSMManager>(name); }
