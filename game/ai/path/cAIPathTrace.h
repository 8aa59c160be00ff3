// A path trace over the path finder: a start and a goal, the A* search over
// the path finder's graph (whole or spread over calls), and the found chain of
// faces pulled straight through their shared edges into a few trace points.
// The straight-walk form the intels use (step, stepWayPoint over the face
// list, scriptable for tests) lives beside it.
#pragma once

#include <atomic>
#include <vector>

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"
#include "core/unit/cUnitHandle.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/toolkit/cAIAStar.h"

class cAIPathCostManager;
struct ZeSegment;

class cAIPathTrace : public cAIModule {
  ZE_DTI_DECLARE(cAIPathTrace)
public:
  // One trace point.
  class TracePoint : public ZeObject {
    ZE_DTI_DECLARE(TracePoint)
  public:
    ZeVector3 mPosition;
  };
  // Search states.
  enum SearchState : u32 { kSearchPending = 1, kSearchFound = 2, kSearchNoPath = 4, kSearchRunning = 8 };
  static constexpr f32 kEstimateScale = 0.01f;
  static constexpr f32 kPortalMinSq = 1e-8f;

  using Node = cAIPathFinding::Node;
  enum Result : u32 { kFailed, kNextPoint, kArrived };
  // State word: 0 set up (no search yet), 1 searched, 2 following the points.
  enum State : u32 { kStateSetUp, kStateFound, kStateFollow };
  static constexpr u32 kPointMax = 64;
  // The longest path a walk's search takes, in faces: the A* search's own
  // default step count.
  static constexpr u32 kDefaultSearchLimit = cAIAStar_Share::kStepLimitDefault;

  // The callbacks: a unit held by a weak handle (a deleted unit is no
  // callback) and a function given that unit.
  using CostFunc = void (*)(cUnit* object, const Node& node, f32& cost);
  using PassFunc = bool (*)(cUnit* object, const Node& from, const Node& to);
  struct CostCallback {
    cUnitHandle mObject;
    CostFunc mpFunc = nullptr;
  };
  struct PassCallback {
    cUnitHandle mObject;
    PassFunc mpFunc = nullptr;
  };

  // A test's walk: when installed, step and stepWayPoint answer from it.
  class Script {
  public:
    virtual ~Script() = default;
    virtual u32 step(cAIPathTrace& trace, ZeVector3& point, const ZeVector3& toward, f32 range, s32 arg) = 0;
  };
  static void setScript(Script* script);

  explicit cAIPathTrace(cAIPathFinding* finder = nullptr);
  cAIPathTrace(const cAIPathTrace&) = delete;
  cAIPathTrace& operator=(const cAIPathTrace&) = delete;
  ~cAIPathTrace() override;
  void registerProperties(ZePropertyList* list) override;

  // Arms a search between two graph nodes; the positions are their faces' centres.
  void setQuery(cAIGraph::Node* startNode, cAIGraph::Node* goalNode, bool sharing);
  // Arms a search between the faces under two positions (nearest face when
  // none lies under one); nothing without a path finder.
  void setQueryByPosition(const ZeVector3& startPosition, const ZeVector3& goalPosition, bool sharing);
  void setPathFinding(cAIPathFinding* pathFinder) { mpFinder = pathFinder; }
  cAIPathFinding* getPathFinding() const { return mpFinder; }
  // Whether the start can be reached, searched from the goal; neither form
  // changes the trace's state (only the search's stored path).
  bool canReach();
  bool canReachBetween(cAIGraph::Node* a, cAIGraph::Node* b);
  virtual void reset();
  // One step of the armed search; true once the path is found and the trace
  // points (from `current`) are built. No path re-arms the search. The total
  // cost is written only for `moveAlong`'s form (`withCost`).
  bool updateSearch(const ZeVector3& current, bool withCost);
  void buildTracePoints(const ZeVector3& current);
  // The advance forms: 0 not ready (no path yet, still searching, no path,
  // no mesh; nothing written), 1 following (out written), 2 arrived (the
  // trace is reset). One search step per call.
  // Walks `step` further along the points (one segment per call; the out
  // point may pass a corner); zero-length segments are passed over.
  virtual u32 moveAlong(ZeVector3& out, const ZeVector3& current, f32 step);
  // The point to head for; passed once inside the vertical capsule from
  // (x, y - down, z) to (x, y + up, z) of the radius around the current
  // position, with `chain` every point passed in one call.
  virtual u32 advanceInCylinder(ZeVector3& out, const ZeVector3& current, f32 radius, f32 up, f32 down,
                                bool chain);
  // The same with a radius around the current position.
  virtual u32 advanceInRadius(ZeVector3& out, const ZeVector3& current, f32 radius, bool chain);
  u32 getCurrentTraceIndex() const { return mCurrent; }

  // Steering around groups of moving obstacles. On registers the trace with
  // the first dynamic path finding, when that holds its resource (else the
  // trace stays unregistered); off unregisters it. No such module: nothing.
  void setAvoidance(bool on);
  bool isAvoiding() const { return mRegistered; }
  // Whether (x, y + 1, z) lies in a group's box (bounds inclusive), skipping
  // the group met last; the group found becomes the last met.
  bool checkObstacle(const ZeVector3& position);
  // Every group whose box the segment meets, each written to `last` as
  // found; the trace's hit list becomes them, nearest box centre first.
  // False (list kept) when none.
  bool collectHitGroups(const ZeSegment& segment, u32& last);
  u32 getHitGroupNum() const { return u32(mHitGroup.size()); }
  const u32* getHitGroups() const { return mHitGroup.data(); }
  // Detour points around group g's outline from the current position to the
  // first trace point from i on outside the group's box; answers that
  // point's index, 0 when no detour can be built.
  u32 buildDetour(u32 i, s32 g, const ZeVector3& current);
  bool isDetouring() const { return mDetour.load(std::memory_order_relaxed); }
  s32 getLastGroup() const { return mLastGroup.load(std::memory_order_relaxed); }
  u32 getDetourPointNum() const { return u32(mDetourPoint.size()); }
  const ZeVector3* getDetourPoint(u32 n) const {
    return n < mDetourPoint.size() ? &mDetourPoint[n].mPosition : nullptr;
  }
  u32 getDetourIndex() const { return mDetourIndex; }
  // Set by the dynamic path finding when the group being avoided changed.
  void requestReplan() { mReplan.store(1, std::memory_order_relaxed); }
  bool isReplanRequested() const { return mReplan.load(std::memory_order_relaxed) != 0; }
  // The module the trace was registered with is going away.
  void forgetAvoidance() { mRegistered = false; }
  // For scripts and tests: found trace points as given.
  void setTracePoints(const ZeVector3* points, u32 n);

  // The shared edge crossed from one face of a found path to the next.
  struct Portal {
    ZeVector3 mEnd[2];
  };
  using PointSink = void (*)(void* context, const ZeVector3& point);
  // Pulls the way from start to goal through the portals straight: every
  // point after the start is handed to the sink (the goal is not).
  static void pullStraight(const ZeVector3& start, const ZeVector3& goal, const Portal* portal, u32 portalNum,
                           PointSink sink, void* context);

  // The position projected onto the plane of the face under it; false when none.
  bool projectToMesh(const ZeVector3& position, ZeVector3& out) const;
  static bool isOnMesh(const ZeVector3& position);

  // The user's hooks, forwarded only when both context and function are set.
  void setUserCostHook(const cAIAStar::CostCallback& hook) { mUserCost = hook; }
  void setUserFilterHook(const cAIAStar::FilterCallback& hook) { mUserFilter = hook; }

  u32 getSearchState() const { return mSearchState; }
  u32 getTracePointNum() const { return u32(mTracePoint.size()); }
  const ZeVector3* getTracePoint(u32 n) const {
    return n < mTracePoint.size() ? &mTracePoint[n].mPosition : nullptr;
  }
  f32 getTotalLength() const { return mTotalLength; }
  f32 getTotalCost() const { return mTotalCost; }
  cAIGraph::Node* getStartGraphNode() const { return mpStartNode; }
  cAIGraph::Node* getEndGraphNode() const { return mpEndNode; }
  const ZeVector3& getStartPosition() const { return mStartPosition; }
  const ZeVector3& getGoalPosition() const { return mGoalPosition; }
  cAIAStar_Share* getAStar() const { return mpAStar; }

  bool mSharing = false;

  // One step from `from` toward `to`: arrived within the reach distance or on
  // the goal face, else the next point along the connected faces, else failed.
  // Over the query of the path finder (the shared path test).
  u32 step(const ZeVector3& from, const ZeVector3& to, f32 reach, bool chain);
  const ZeVector3& getNextPoint() const { return mNextPoint; }

  void bindCostManager(cAIPathCostManager* manager) { mpCostManager = manager; }
  cAIPathCostManager* getCostManager() const { return mpCostManager; }
  void setCostCallback(cUnit* object, CostFunc func);
  void setPassCallback(cUnit* object, PassFunc func);
  const CostCallback& getCostCallback() const { return mCost; }
  const PassCallback& getPassCallback() const { return mPass; }

  // A trace from the start face to the end face; forgets the last path.
  void setup(const Node* start, const Node* end, u32 value);
  // Searches the path honouring both callbacks; true when it reaches the end
  // face over at most `limit` faces (start and end included). Keeps the points.
  bool search(u32 limit, u32 flag);
  // One walk step: `position` walks toward `goal`. Searches first when the
  // trace has no path yet; arrived when the goal lies within the range;
  // otherwise passes the points within the range and writes the next one into
  // `position`. The two spare words are kept for the path users.
  u32 step(ZeVector3& position, const ZeVector3& goal, f32 range, s32 arg, s32 spare0, s32 spare1);
  // The way-point form: the way point (in and out) for a walker at `position`;
  // arrived once the last point lies within the range.
  u32 stepWayPoint(ZeVector3& wayPoint, const ZeVector3& position, f32 range, s32 arg);

  u32 getState() const { return mState; }
  u32 getPointNum() const { return mPointNum; }
  const ZeVector3* getPoint(u32 n) const { return n < mPointNum ? &mPoint[n] : nullptr; }
  // The current point index: the point walked to, plus one, while following;
  // 0 before.
  u32 getCurrentIndex() const { return mState == kStateFollow ? mTarget + 1 : 0; }
  const Node* getStartNode() const { return mpStart; }
  const Node* getEndNode() const { return mpEnd; }

  // The faces of the walk's path, start first (as many as its points but
  // the end marker); null past the last.
  u32 getNodeNum() const { return mNodeNum; }
  const Node* getNode(u32 n) const { return n < mNodeNum ? mpNode[n] : nullptr; }

  // For scripts and tests: the point list, the face list and the walk state as given.
  void setPoints(const ZeVector3* points, u32 n);
  void setNodes(const Node* const* nodes, u32 n);
  void setWalk(u32 state, u32 current) {
    mState = state;
    mTarget = current > 0 ? current - 1 : 0;
  }

protected:
  // The search object's callbacks.
  f32 estimateCost(ZeObject* a, ZeObject* b);
  void adjustCost(ZeObject* object, f32* cost);
  bool filterLink(ZeObject* neighbour, ZeObject* current);
  void setSearchNodeNum();
  // The found faces, start first, from the search that ran.
  const cAIPathFinding::Node* getPathNode(u32 m) const;
  // The advance forms' common start: true once trace points exist.
  bool startAdvance(const ZeVector3& current, bool withCost);
  template <class Reached>
  u32 advanceToTarget(ZeVector3& out, const ZeVector3& current, bool chain, Reached reached);
  template <class Reached>
  u32 advanceAvoiding(ZeVector3& out, const ZeVector3& current, Reached reached);

  cAIAStar_Share* mpAStar = nullptr;  // owned
  u32 mCurrent = 0;
  std::vector<TracePoint> mTracePoint;
  f32 mMoveDistance = 0.0f;
  u32 mSearchState = kSearchPending;
  cAIGraph::Node* mpStartNode = nullptr;
  cAIGraph::Node* mpEndNode = nullptr;
  ZeVector3 mStartPosition;
  ZeVector3 mGoalPosition;
  f32 mTotalLength = 0.0f;
  f32 mTotalCost = 0.0f;
  cAIAStar::CostCallback mUserCost;
  cAIAStar::FilterCallback mUserFilter;
  // The portals of the last build (kept for their storage).
  std::vector<Portal> mPortal;

  bool mRegistered = false;
  // The dynamic path finding's regrouping reads the detour and the group met
  // and writes the re-plan request from its own thread.
  std::atomic<bool> mDetour{false};
  std::atomic<u8> mReplan{0};
  bool mObstacleMet = false;
  u32 mDetourIndex = 0;
  std::vector<TracePoint> mDetourPoint;
  std::vector<u32> mHitGroup;
  std::atomic<s32> mLastGroup{-1};

  cAIPathFinding* finder() const;
  u32 walk(ZeVector3& out, const ZeVector3& at, const ZeVector3* goal, f32 range);

  cAIPathFinding* mpFinder;
  ZeVector3 mNextPoint;
  cAIPathCostManager* mpCostManager = nullptr;
  CostCallback mCost;
  PassCallback mPass;
  const Node* mpStart = nullptr;
  const Node* mpEnd = nullptr;
  u32 mValue = 0;
  u32 mState = kStateSetUp;
  u32 mTarget = 0;  // the point walked to
  u32 mPointNum = 0;
  ZeVector3 mPoint[kPointMax];
  u32 mNodeNum = 0;
  const Node* mpNode[kPointMax] = {};
};

// The trace that the intels embed and the game's routines build on the
// stack: entering a face costs, on top of the link, the weighted counters of
// the cost kinds whose bit the trace has set (at most `mMaxNodeCost`).
class cAICostManagePathTrace : public cAIPathTrace {
  ZE_DTI_DECLARE(cAICostManagePathTrace)
public:
  explicit cAICostManagePathTrace(cAIPathFinding* finder = nullptr);
  // One bit per cost info of the bound manager, all clear; false without a manager.
  bool allocNodeFlags();
  void freeNodeFlags() { mNodeFlagWord.clear(); }
  // Bit i, when below the manager's cost-info count and the bits exist.
  void setNodeFlag(u32 i, bool on);
  bool getNodeFlag(u32 i) const {
    return i / 32 < mNodeFlagWord.size() && (mNodeFlagWord[i / 32] >> (i % 32)) & 1u;
  }

private:
  void addNodeCost(ZeObject* object, f32* cost);
  std::vector<u32> mNodeFlagWord;
};
