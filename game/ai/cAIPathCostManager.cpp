// Path cost modules: the class records and the cost entries.
#include "game/ai/cAIPathCostManager.h"

#include <cstdio>

// Registers the cost classes and fills a fixed table, where each accepted write replaces the whole
// entry.
ZE_DTI_DEFINE(cAIPathCostManager, cAIModule, 0, 0)
ZE_DTI_DEFINE(cAINavMeshCostManager, cAIPathCostManager, 0, 0)

bool cAINavMeshCostManager::setCostInfo(u32 index, const char* name, f32 value0, f32 value1, s32 limit,
                                        u32 flag) {
  if (index >= kCostMax) return false;
  CostInfo& info = mCost[index];
  // Keeps at most 15 characters and the terminator; a longer name is cut.
  std::snprintf(info.mName, sizeof(info.mName), "%s", name ? name : "");
  info.mValue[0] = value0;
  info.mValue[1] = value1;
  info.mLimit = limit;
  info.mFlag = flag;
  info.mbUsed = true;
  return true;
}
