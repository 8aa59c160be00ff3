// The AI system: its module table.
#include "game/ai/sAI.h"

#include <cstring>

#include "game/ai/cAIModule.h"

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

cAIModule* sAI::findModule(const ZeDTI* dti, const char* name) const {
  for (u32 i = 0; i < mModuleNum; ++i) {
    cAIModule* module = mpModule[i];
    if (dti && !module->isKindOf(dti)) continue;
    if (!name || std::strcmp(module->getName(), name) == 0) return module;
  }
  return nullptr;
}

cAIPathFinding* sAI::findPathFinding(const char* key) const { return findModule<cAIPathFinding>(key); }
