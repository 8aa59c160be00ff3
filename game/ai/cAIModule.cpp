// The AI system's modules: names, their heap and the cost table.
#include "game/ai/cAIModule.h"

#include <cstdio>

#include "core/memory/ZeAllocator.h"

// Registers the class records of the module family, gives modules their own heap and fills the
// navigation cost table, whose index is checked before any write.
ZE_DTI_DEFINE(cAIModule, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAIPathFinding, cAIModule, 0, 0)
ZE_DTI_DEFINE(cAIWayPoint, cAIPathFinding, 0, 0)
ZE_DTI_DEFINE(cAINavMeshCostManager, cAIModule, 0, 0)
ZE_DTI_DEFINE(cAIFlockManager, cAIModule, 0, 0)
ZE_DTI_DEFINE(cAIFSMManager, cAIModule, 0, 0)

cAIModule::cAIModule(const char* name) { setName(name); }

void cAIModule::setName(const char* name) { std::snprintf(mName, sizeof(mName), "%s", name ? name : ""); }

void* cAIModule::operator new(size_t size) noexcept {
  // This operator is noexcept, so a null block makes the new expression yield null without running
  // the constructor.
  return ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->alloc(u32(size), 16);
}

// Must name the same slot as operator new, or the block goes back to a heap that did not give it
// out.
void cAIModule::operator delete(void* p) noexcept { ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->free(p); }

bool cAINavMeshCostManager::setCostInfo(u32 index, const char* name, f32 value0, f32 value1, s32 limit, u32 flag) {
  if (index >= kCostMax) return false;
  CostInfo& info = mCost[index];
  std::snprintf(info.mName, sizeof(info.mName), "%s", name ? name : "");
  info.mValue[0] = value0;
  info.mValue[1] = value1;
  info.mLimit = limit;
  info.mFlag = flag;
  info.mbUsed = true;
  return true;
}

void cAIPathFinding::setNavigationMesh(cResource* mesh) { mMesh.set(mesh); }

bool cAINavMeshCostManager::prepare() {
  if (!mpPathFinding || !mpPathFinding->hasGraph()) return false;
  ++mPrepareCount;
  return true;
}
