// Path cost managers: per navigation face and per kind of cost, a counter
// that callers raise and that decays with the frames; cost-managed traces add
// the weighted counters of the kinds they care about to the cost of entering
// a face. The navigation-mesh manager sizes its counters to the path finder.
#pragma once

#include <mutex>
#include <vector>

#include "core/ZeString.h"
#include "core/math/ZeVector.h"
#include "game/ai/path/cAIPathFinding.h"

class cAIPathCostManager : public cAIModule {
  ZE_DTI_DECLARE(cAIPathCostManager)
public:
  static constexpr s32 kMaxCountDefault = 2147483647;
  static constexpr u32 kJobNum = 8;
  static constexpr u32 kAttrDropAll = 0x1;  // the time running out drops every count at once

  // One kind of cost.
  class CostInfo : public ZeObject {
    ZE_DTI_DECLARE(CostInfo)
  public:
    void registerProperties(ZePropertyList* list) override;
    ZeString mName;
    f32 mCost = 0.0f;      // per count
    f32 mLifeTime = 0.0f;  // frames one count lasts
    s32 mMaxCount = kMaxCountDefault;
    u32 mAttribute = 0;
  };
  // Counters cross threads without the lock (raised under it, decayed by the
  // jobs, read by searches): relaxed atomics.
  struct CostInfoCounter {
    std::atomic<s32> mCount{0};
    std::atomic<f32> mTimer{0.0f};
  };
  struct NodeCostInfo {
    u32 mIndex = 0;
    std::vector<CostInfoCounter> mCounter;
  };
  class NodeCostJobInfo : public ZeObject {
    ZE_DTI_DECLARE(NodeCostJobInfo)
  public:
    NodeCostJobInfo() = default;
    NodeCostJobInfo(u32 index, u32 count) : mIndex(index), mCount(count) {}
    void registerProperties(ZePropertyList* list) override;
    u32 mIndex = 0;
    u32 mCount = 0;
  };

  using cAIModule::cAIModule;
  void registerProperties(ZePropertyList* list) override;
  // The decay of every counter (on the job threads with `mIsParallelUpdate`).
  void move() override;
  // Sizes the counters to the navigation faces; false in the base.
  virtual bool prepare() { return false; }
  // The face index of a position; -1 in the base.
  virtual s32 getNodeIndex(const ZeVector3& position) { return -1; }
  // Run by the stage loader after the path finder got a new mesh.
  void refresh() {
    ++mRefreshCount;
    prepare();
  }
  u32 getRefreshCount() const { return mRefreshCount; }

  // n faces with one counter per cost info each, and the jobs that decay
  // them: eight of n / 8 faces and one of the rest (fewer than 8 faces: one job).
  bool setNodeCount(u32 n);
  bool setCostInfoCount(u32 n);
  bool setCostInfo(u32 i, const char* name, f32 cost, f32 lifeTime, s32 maxCount, u32 attribute);
  const CostInfo* getCostInfo(u32 i) const { return i < mCostInfoList.size() ? &mCostInfoList[i] : nullptr; }
  u32 getCostInfoCount() const { return u32(mCostInfoList.size()); }
  // Counter i of the face under the position: count 1 (set) or one more
  // below the maximum (add); the timer restarts. False off the mesh or out of range.
  bool setNodeCostAt(const ZeVector3& position, u32 i);
  bool addNodeCostAt(const ZeVector3& position, u32 i);
  f32 getNodeCost(u32 face, u32 i) const;
  s32 getNodeCount(u32 face, u32 i) const;
  f32 clampCost(f32 x) const { return x < mMaxNodeCost ? x : mMaxNodeCost; }
  // Every counter of every face back to count 0 and timer 0 ("Clear Cost").
  void clearCost();
  void clearCostInfos() { mCostInfoList.clear(); }
  void clearNodeCostInfos() { mNodeCostInfoList.clear(); }
  void clearJobInfos() { mNodeCostJobInfoList.clear(); }
  u32 getNodeCostInfoListLength() const { return u32(mNodeCostInfoList.size()); }
  const std::vector<NodeCostJobInfo>& getJobInfos() const { return mNodeCostJobInfoList; }
  // The decay of faces [first, first + count) by dt.
  void decay(u32 first, u32 count, f32 dt);

  f32 mMaxNodeCost = 3.4028235e38f;
  bool mIsParallelUpdate = true;

private:
  // The property list's views of the arrays.
  ZeObject* getCostInfoAt(u32 n) { return n < mCostInfoList.size() ? &mCostInfoList[n] : nullptr; }
  void setCostInfoAt(ZeObject* object, u32 n);
  u32 getCostInfoNum() { return getCostInfoCount(); }
  void resizeCostInfos(u32 n) { setCostInfoCount(n); }
  ZeObject* getJobInfoAt(u32 n) {
    return n < mNodeCostJobInfoList.size() ? &mNodeCostJobInfoList[n] : nullptr;
  }
  u32 getJobInfoNum() { return u32(mNodeCostJobInfoList.size()); }
  u32 getNodeCostInfoNum() { return getNodeCostInfoListLength(); }

  template <class Change>
  bool changeNodeCostAt(const ZeVector3& position, u32 i, Change change);
  static void decayJob(void* object, std::uintptr_t job);

  std::vector<NodeCostInfo> mNodeCostInfoList;
  std::vector<CostInfo> mCostInfoList;
  std::vector<NodeCostJobInfo> mNodeCostJobInfoList;
  std::mutex mLock;
  f32 mJobDelta = 0.0f;
  u32 mRefreshCount = 0;
};

// The cost manager of the stage's path finder.
class cAINavMeshCostManager : public cAIPathCostManager {
  ZE_DTI_DECLARE(cAINavMeshCostManager)
public:
  using cAIPathCostManager::cAIPathCostManager;
  void setPathFinding(cAIPathFinding* module) { mpPathFinding = module; }
  cAIPathFinding* getPathFinding() const { return mpPathFinding; }
  void setEnable(bool on) { mbEnable = on; }
  bool isEnable() const { return mbEnable; }
  bool prepare() override;
  s32 getNodeIndex(const ZeVector3& position) override;
  // The face that holds the position gets one more count of the cost info.
  bool markNodeAt(const ZeVector3& position, u32 layer) { return addNodeCostAt(position, layer); }

private:
  cAIPathFinding* mpPathFinding = nullptr;
  bool mbEnable = false;
};
