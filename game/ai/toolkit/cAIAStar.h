// A* over a `cAIGraph`: `cAIAStar` runs a whole search per call and keeps the
// path found (start to goal); `cAIAStar_Share` keeps its open and closed
// lists between calls, so that one search spreads over several frames with a
// bounded number of expansions per call (path goal to start). Owners steer
// both through three optional callbacks: a link filter (plain search only),
// a cost adjuster and an estimate.
#pragma once

#include <deque>
#include <vector>

#include "core/object/ZeArray.h"
#include "game/ai/toolkit/cAIGraph.h"

class cAIAStar : public cAIGraph {
  ZE_DTI_DECLARE(cAIAStar)
public:
  enum Result : u32 { kFound = 2, kNotFound = 4, kRunning = 8 };
  static constexpr f32 kSecurityCostDefault = 200.0f;

  // The search record of one graph node.
  class AStarNode : public ZeObject {
    ZE_DTI_DECLARE(AStarNode)
  public:
    AStarNode* mpParent = nullptr;  // the record it was reached from; null for the start
    u32* mpLinkValue = nullptr;     // `mValue` of the link it was reached through; null for the start
    Node* mpNode = nullptr;
    f32 mCost = 0.0f;      // g: accumulated link cost
    f32 mEstimate = 0.0f;  // h
    // Search bookkeeping: opening order (ties go to the earlier), place in
    // the resumable search's open heap, and its list (0 none, 1 open, 2 closed).
    u32 mOrder = 0;
    u32 mHeapIndex = 0;
    u8 mList = 0;
  };

  struct PathEntry {
    u8 mFlag = 0;  // 0 when the path is built; the path's user may mark entries
    Node* mpNode = nullptr;
    u32* mpLinkValue = nullptr;
  };

  // adjuster(object being opened, cost): may change the cost; filter(neighbour,
  // current) -> false skips the link; estimate(a, b) -> h; predicate(object) -> goal.
  using CostCallback = cAICallback<void(ZeObject* object, f32* cost)>;
  using FilterCallback = cAICallback<bool(ZeObject* neighbour, ZeObject* current)>;
  using EstimateCallback = cAICallback<f32(ZeObject* a, ZeObject* b)>;
  using PredicateCallback = cAICallback<bool(ZeObject* object)>;

  cAIAStar() = default;
  ~cAIAStar() override = default;
  void registerProperties(ZePropertyList* list) override;

  // 2 found, 4 not: null start or goal, an id not below `mNodeNum`, no
  // way, or the record chosen next estimated above `mSecurityCost` (the
  // goal test comes first). The old path stays on 4.
  u32 findPath(Node* start, Node* goal, f32* outCost);
  // The goal is the first chosen node whose object the predicate accepts; h
  // is estimate(chosen, neighbour).
  u32 findPathByPredicate(Node* start, const PredicateCallback& predicate, f32* outCost);

  // Null past the path.
  ZeObject* getPathObject(u32 i) const;
  // Also writes the entry's link value (0 for the start entry); nothing past the path.
  ZeObject* getPathEntry(u32 i, u32* outValue) const;
  const PathEntry* getPathEntryAt(u32 i) const { return i < mPathLength ? &mpPath[i] : nullptr; }
  u32 getPathLength() const { return mPathLength; }

  // The open-list order of the resumable search: true when a costs more than b.
  static bool compareCost(ZeObject* a, ZeObject* b, void* user);

  f32 mSecurityCost = kSecurityCostDefault;
  std::vector<PathEntry> mpPath;  // entries past `mPathLength` are spare room
  u32 mPathLength = 0;
  CostCallback mCostCallback;
  FilterCallback mFilterCallback;
  EstimateCallback mEstimateCallback;

protected:
  // Writes the chain from `found` through the parents, the found end first.
  void storePath(const AStarNode& found);
  f32 estimate(ZeObject* a, ZeObject* b) const { return mEstimateCallback.isSet() ? mEstimateCallback(a, b) : 0.0f; }

private:
  // An open record: its g + h, when it was opened, and its node id.
  struct OpenItem {
    f32 mKey;
    u32 mOrder;
    u32 mID;
    bool isAfter(const OpenItem& other) const;
  };
  // The whole search's record of one node, by id: the parent as an id.
  struct SearchSlot {
    Node* mpNode;
    u32* mpLinkValue;
    f32 mCost;
    f32 mEstimate;
    u32 mParent;
    u32 mOrder;
  };
  static constexpr u32 kStampMax = 0x3FFFFFFF;
  static constexpr u32 kNoParent = ~0u;

  template <class GoalTest>
  u32 search(Node* start, GoalTest isGoal, ZeObject* goalObject, f32* outCost);
  void openPush(const OpenItem& item);
  void openPopTop();
  void storeSlotPath(u32 found);

  // One record per node id, and per id the search stamp and list (stamp <<
  // 2 | 0 none, 1 open, 2 closed). All kept from search to search, so a
  // warmed search allocates nothing.
  std::vector<SearchSlot> mSlot;
  std::vector<u32> mState;
  std::vector<OpenItem> mOpenHeap;
  u32 mStamp = 0;
};

class cAIAStar_Share : public cAIAStar {
  ZE_DTI_DECLARE(cAIAStar_Share)
public:
  static constexpr u32 kStepLimitDefault = 256;

  cAIAStar_Share() = default;
  ~cAIAStar_Share() override;

  // 2 found, 4 not, 8 not finished after `mStepLimit` expansions (call
  // again with the same goal; the start is then ignored). The goal test
  // comes before the limit test. A search that ends (2 or 4) empties both
  // lists. The filter is not consulted.
  u32 findPath(Node* start, Node* goal, f32* outCost);
  u32 findPathByPredicate(Node* start, const PredicateCallback& predicate, f32* outCost);
  bool isRunning() const { return mOpenList.mLength != 0; }
  // Drops a search in progress.
  void cancel() { endSearch(); }

  u32 mStepLimit = kStepLimitDefault;
  // The open list is a heap on (`mCost`, opening order): element 0 is the
  // record chosen next. Neither list owns its records.
  ZeArray mOpenList;
  ZeArray mCloseList;

private:
  template <class GoalTest>
  u32 search(Node* start, GoalTest isGoal, f32* outCost);
  AStarNode* newRecord();
  AStarNode* findRecord(const Node* node) const;
  void endSearch();

  // Records come from a pool that keeps its storage; the id table finds a
  // node's record at once (nodes sharing an id fall back to the lists).
  std::deque<AStarNode> mPool;
  u32 mPoolUsed = 0;
  std::vector<AStarNode*> mRecordById;
};
