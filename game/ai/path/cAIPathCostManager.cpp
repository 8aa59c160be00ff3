// Path cost managers: the counters, their decay and the job split.
#include "game/ai/path/cAIPathCostManager.h"

#include "core/app/sMain.h"
#include "core/object/ZePropertyList.h"
#include "game/ai/sAI.h"

// Keeps, for each node of a graph, one counter and timer per kind of cost, raised at positions and
// worn down over time. setCostInfoCount() has to run before setNodeCount(), which sizes each
// node's counters from the cost list and cuts the nodes into job ranges. Changes find their node
// through getNodeIndex(), which the nav mesh manager answers from its path finding. move() then
// lowers the counters, either in one loop or as jobs over those ranges, and getNodeCost() turns a
// count into a cost.
ZE_DTI_DEFINE(cAIPathCostManager, cAIModule, 0, 0)
ZE_DTI_DEFINE(cAINavMeshCostManager, cAIPathCostManager, 0, 0)
ZE_DTI_DEFINE(cAIPathCostManager::CostInfo, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAIPathCostManager::NodeCostJobInfo, ZeObject, 0, 0)

void cAIPathCostManager::CostInfo::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mName", ZeProperty::kString, &mName);
  list->addMember(this, "mCost", ZeProperty::kF32, &mCost);
  list->addMember(this, "mMaxCount", ZeProperty::kS32, &mMaxCount);
  list->addMember(this, "mLifeTime", ZeProperty::kF32, &mLifeTime);
  list->addMember(this, "mAttribute", ZeProperty::kU32, &mAttribute);
}

void cAIPathCostManager::NodeCostJobInfo::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mIndex", ZeProperty::kU32, &mIndex);
  list->addMember(this, "mCount", ZeProperty::kU32, &mCount);
}

void cAIPathCostManager::registerProperties(ZePropertyList* list) {
  cAIModule::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "Setting");
  list->addMember(this, "mMaxNodeCost", ZeProperty::kF32, &mMaxNodeCost);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "Cost Info");
  // The list is registered as a bare class array, so the element type is attached afterwards,
  // provided a property came back.
  if (ZeProperty* p =
          list->addArrayAccessor<&cAIPathCostManager::getCostInfoAt, &cAIPathCostManager::setCostInfoAt,
                                 &cAIPathCostManager::getCostInfoNum, &cAIPathCostManager::resizeCostInfos>(
              this, "mCostInfoList", ZeProperty::kClass))
    p->mpClass = &CostInfo::DTI;
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "Node Cost Job Info");
  list->addAccessor<&cAIPathCostManager::getNodeCostInfoNum>(
      this, "mNodeCostInfoListLength", ZeProperty::kU32,
      ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored);
  // No setter is given: the job ranges follow from the node count and are recomputed by
  // setNodeCount().
  if (ZeProperty* p = list->addArrayAccessor<&cAIPathCostManager::getJobInfoAt, nullptr,
                                             &cAIPathCostManager::getJobInfoNum>(
          this, "mNodeCostJobInfoList", ZeProperty::kClass,
          ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored))
    p->mpClass = &NodeCostJobInfo::DTI;
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMember(this, "mIsParallelUpdate", ZeProperty::kBool, &mIsParallelUpdate);
  list->addEvent<&cAIPathCostManager::clearCost>(this, "Clear Cost");
}

void cAIPathCostManager::setCostInfoAt(ZeObject* object, u32 n) {
  // The type check has to precede the cast below. An entry assigned to itself is skipped, since
  // its name would otherwise be read from the very string being written.
  if (!object || n >= mCostInfoList.size() || !object->isKindOf(&CostInfo::DTI) ||
      object == &mCostInfoList[n])
    return;
  const CostInfo& from = *static_cast<const CostInfo*>(object);
  setCostInfo(n, from.mName.getText(), from.mCost, from.mLifeTime, from.mMaxCount, from.mAttribute);
}

bool cAIPathCostManager::setNodeCount(u32 n) {
  // New vectors replace the old ones, so every call discards all earlier counts.
  mNodeCostInfoList = std::vector<NodeCostInfo>(n);
  for (u32 i = 0; i < n; ++i) {
    mNodeCostInfoList[i].mIndex = i;
    mNodeCostInfoList[i].mCounter = std::vector<CostInfoCounter>(mCostInfoList.size());
  }
  mNodeCostJobInfoList.clear();
  // Splits the nodes evenly and gives the remainder a job of its own. If kJobNum were 8, 83 nodes
  // would make eight jobs of 10 and a ninth starting at 80 with 3. Fewer nodes than kJobNum go
  // into a single job, and no nodes make no job.
  const u32 each = n / kJobNum;
  if (each == 0) {
    if (n > 0) mNodeCostJobInfoList.emplace_back(0, n);
    return true;
  }
  for (u32 j = 0; j < kJobNum; ++j) mNodeCostJobInfoList.emplace_back(j * each, each);
  if (n % kJobNum) mNodeCostJobInfoList.emplace_back(kJobNum * each, n - kJobNum * each);
  return true;
}

bool cAIPathCostManager::setCostInfoCount(u32 n) {
  // All descriptions are reset, while the nodes' counters keep their old number until
  // setNodeCount() runs again. That is why the readers check both sizes.
  mCostInfoList = std::vector<CostInfo>(n);
  return true;
}

bool cAIPathCostManager::setCostInfo(u32 i, const char* name, f32 cost, f32 lifeTime, s32 maxCount,
                                     u32 attribute) {
  if (i >= mCostInfoList.size()) return false;
  CostInfo& info = mCostInfoList[i];
  // A null name is stored as an empty one.
  info.mName = name ? name : "";
  info.mCost = cost;
  info.mLifeTime = lifeTime;
  info.mMaxCount = maxCount;
  info.mAttribute = attribute;
  return true;
}

// Shared path of setting and adding: finds the node, checks every index and applies the given
// change to one counter. False means that nothing was changed.
template <class Change>
bool cAIPathCostManager::changeNodeCostAt(const ZeVector3& position, u32 i, Change change) {
  if (i >= mCostInfoList.size()) return false;
  const s32 face = getNodeIndex(position);
  if (face < 0 || u32(face) >= mNodeCostInfoList.size()) return false;
  std::vector<CostInfoCounter>& counters = mNodeCostInfoList[u32(face)].mCounter;
  if (i >= counters.size()) return false;
  // Held around the change alone, after the node search. It keeps two callers that add at the same
  // node from both reading the same count and losing one addition.
  std::lock_guard<std::mutex> guard(mLock);
  change(counters[i], mCostInfoList[i]);
  return true;
}

bool cAIPathCostManager::setNodeCostAt(const ZeVector3& position, u32 i) {
  return changeNodeCostAt(position, i, [](CostInfoCounter& counter, const CostInfo& info) {
    // Sets the count to 1 but never above the maximum: a maximum of 5 or 1 gives 1, while 0 or a
    // negative one gives 0. A higher count already there is overwritten, not kept.
    const s32 count = 1 < info.mMaxCount ? 1 : (info.mMaxCount > 0 ? info.mMaxCount : 0);
    counter.mCount.store(count, std::memory_order_relaxed);
    counter.mTimer.store(info.mLifeTime, std::memory_order_relaxed);
  });
}

bool cAIPathCostManager::addNodeCostAt(const ZeVector3& position, u32 i) {
  return changeNodeCostAt(position, i, [](CostInfoCounter& counter, const CostInfo& info) {
    const s32 count = counter.mCount.load(std::memory_order_relaxed);
    // At the maximum the count stays, yet the timer below still restarts. With a maximum of 3, a
    // fourth call leaves 3 and delays the next loss by a full life time.
    if (count < info.mMaxCount) counter.mCount.store(count + 1, std::memory_order_relaxed);
    counter.mTimer.store(info.mLifeTime, std::memory_order_relaxed);
  });
}

s32 cAIPathCostManager::getNodeCount(u32 face, u32 i) const {
  // Unknown nodes or kinds read as a count of 0, and so as no cost.
  if (face >= mNodeCostInfoList.size() || i >= mNodeCostInfoList[face].mCounter.size()) return 0;
  return mNodeCostInfoList[face].mCounter[i].mCount.load(std::memory_order_relaxed);
}

f32 cAIPathCostManager::getNodeCost(u32 face, u32 i) const {
  if (i >= mCostInfoList.size()) return 0.0f;
  // The cost grows linearly with the count: 3 at a cost of 2.5 gives 7.5. mMaxNodeCost is not
  // applied here.
  return f32(getNodeCount(face, i)) * mCostInfoList[i].mCost;
}

void cAIPathCostManager::clearCost() {
  for (NodeCostInfo& node : mNodeCostInfoList)
    for (CostInfoCounter& counter : node.mCounter) {
      counter.mCount.store(0, std::memory_order_relaxed);
      counter.mTimer.store(0.0f, std::memory_order_relaxed);
    }
}

void cAIPathCostManager::decay(u32 first, u32 count, f32 dt) {
  // The range is cut at the end of the node list, so a job range that reaches past it is harmless.
  const u32 end = first + count < mNodeCostInfoList.size() ? first + count : u32(mNodeCostInfoList.size());
  for (u32 n = first; n < end; ++n) {
    std::vector<CostInfoCounter>& counters = mNodeCostInfoList[n].mCounter;
    for (u32 i = 0; i < counters.size() && i < mCostInfoList.size(); ++i) {
      CostInfoCounter& counter = counters[i];
      const s32 value = counter.mCount.load(std::memory_order_relaxed);
      // An empty counter has nothing to lose, and its timer stands still until a change starts it
      // again.
      if (value == 0) continue;
      const f32 timer = counter.mTimer.load(std::memory_order_relaxed) - dt;
      counter.mTimer.store(timer, std::memory_order_relaxed);
      if (timer > 0.0f) continue;
      const CostInfo& info = mCostInfoList[i];
      // With this attribute the whole count goes when the timer runs out, instead of one at a
      // time.
      if (info.mAttribute & kAttrDropAll) {
        counter.mCount.store(0, std::memory_order_relaxed);
        counter.mTimer.store(0.0f, std::memory_order_relaxed);
      } else {
        // The timer starts over at the full life time, and any overrun is dropped, so one step
        // takes at most one count. With a life time of 30, steps of 1 and a count of 2, the count
        // is 1 after 30 steps and 0 after 60. A life time of 0 loses one count per step.
        counter.mTimer.store(info.mLifeTime, std::memory_order_relaxed);
        counter.mCount.store(value - 1, std::memory_order_relaxed);
      }
    }
  }
}

// The job argument is an index into the job list, not a node number; the step comes from mJobDelta
// because the call has no room for it.
void cAIPathCostManager::decayJob(void* object, std::uintptr_t job) {
  auto* self = static_cast<cAIPathCostManager*>(object);
  const NodeCostJobInfo& info = self->mNodeCostJobInfoList[job];
  self->decay(info.mIndex, info.mCount, self->mJobDelta);
}

void cAIPathCostManager::move() {
  if (mNodeCostInfoList.empty()) return;
  sMain* main = sMain::get();
  const f32 dt = main ? main->mDeltaTime : 1.0f;
  // The jobs need the main system's queue, so without one the whole list is worked through here.
  if (!mIsParallelUpdate || !main) {
    decay(0, u32(mNodeCostInfoList.size()), dt);
    return;
  }
  // Must be set before the first job is added, since every job reads it. The job ranges do not
  // overlap, so no two jobs lower the same counter.
  mJobDelta = dt;
  // A job the queue refuses (a call from inside a job run) is run here.
  for (u32 j = 0; j < mNodeCostJobInfoList.size(); ++j)
    if (!main->addJob(this, &cAIPathCostManager::decayJob, std::uintptr_t(j))) decayJob(this, j);
  main->executeJobs(sMain::kJobCallArg);
}

// Looks up the path finding once and keeps it for later calls. A path finding without a graph
// still succeeds, with 0 nodes. Each successful call resets the counters, and the cost kinds must
// already be in place.
bool cAINavMeshCostManager::prepare() {
  if (!mpPathFinding) {
    const sAI* ai = sAI::get();
    mpPathFinding = ai ? ai->findPathFinding(nullptr) : nullptr;
    if (!mpPathFinding) return false;
  }
  const cAIGraph* graph = mpPathFinding->getGraph();
  return setNodeCount(graph ? graph->mNodeNum : 0);
}

// The graph node leads through mpObject to the path finding's own node, whose mIndex selects the
// counters. A missing path finding, node or object gives -1, which makes the setting and adding
// calls return false.
s32 cAINavMeshCostManager::getNodeIndex(const ZeVector3& position) {
  const cAIGraph::Node* node = mpPathFinding ? mpPathFinding->findNodeAt(position, true) : nullptr;
  const auto* face = node ? static_cast<const cAIPathFinding::Node*>(node->mpObject) : nullptr;
  return face ? face->mIndex : -1;
}
