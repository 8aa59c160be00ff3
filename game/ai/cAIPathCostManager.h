// Path cost modules: the costs a path tracer adds per navigation node. The
// navigation-mesh cost manager keeps one cost entry per kind of mover over a
// path finder's graph and marks the nodes game code reports. This form keeps
// the entries and a journal of the marks; the costs themselves are not here yet.
#pragma once

#include <vector>

#include "core/math/ZeVector.h"
#include "game/ai/path/cAIPathFinding.h"

class cAIPathCostManager : public cAIModule {
  ZE_DTI_DECLARE(cAIPathCostManager)
public:
  // One mark of the node holding a position, on a layer.
  struct Mark {
    ZeVector3 mPosition;
    u32 mLayer = 0;
  };

  using cAIModule::cAIModule;
  // Run after the path finder was handed a new navigation mesh.
  virtual void refresh() { ++mRefreshCount; }
  // Marks the navigation node that holds the position.
  void markNodeAt(const ZeVector3& position, u32 layer) { mMark.push_back({position, layer}); }

  u32 getRefreshCount() const { return mRefreshCount; }
  const std::vector<Mark>& getMarks() const { return mMark; }
  void clearMarks() { mMark.clear(); }

private:
  u32 mRefreshCount = 0;
  std::vector<Mark> mMark;
};

// Path costs over a path-finding module: one cost entry per kind of mover.
class cAINavMeshCostManager : public cAIPathCostManager {
  ZE_DTI_DECLARE(cAINavMeshCostManager)
public:
  static constexpr u32 kCostMax = 4;
  struct CostInfo {
    char mName[16] = {};
    f32 mValue[2] = {};
    s32 mLimit = 0;
    u32 mFlag = 0;
    bool mbUsed = false;
  };
  using cAIPathCostManager::cAIPathCostManager;
  void setPathFinding(cAIPathFinding* module) { mpPathFinding = module; }
  cAIPathFinding* getPathFinding() const { return mpPathFinding; }
  void setEnable(bool on) { mbEnable = on; }
  bool isEnable() const { return mbEnable; }
  // False for an index past the table (nothing is written).
  bool setCostInfo(u32 index, const char* name, f32 value0, f32 value1, s32 limit, u32 flag);
  const CostInfo* getCostInfo(u32 index) const { return index < kCostMax ? &mCost[index] : nullptr; }

private:
  cAIPathFinding* mpPathFinding = nullptr;
  bool mbEnable = false;
  CostInfo mCost[kCostMax];
};
