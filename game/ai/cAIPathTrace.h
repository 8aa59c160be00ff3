// A path trace over a path-finding module: from a start face toward a goal
// face, one step at a time. This form finds whether the faces connect, keeps
// the found path as a short list of points (face centres, start to goal) and
// walks it; the walkers' cost and passability rules reach the search through
// two callback slots. A test may script the walk (setScript).
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"
#include "core/unit/cUnitHandle.h"
#include "game/ai/path/cAIPathFinding.h"

class cAIPathCostManager;

class cAIPathTrace : public ZeObject {
  ZE_DTI_DECLARE(cAIPathTrace)
public:
  using Node = cAIPathFinding::Node;
  enum Result : u32 { kFailed, kNextPoint, kArrived };
  // State word: 0 set up (no search yet), 1 searched, 2 following the points.
  enum State : u32 { kStateSetUp, kStateFound, kStateFollow };
  static constexpr u32 kPointMax = 64;
  static constexpr u32 kDefaultSearchLimit = 100;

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

  explicit cAIPathTrace(cAIPathFinding* finder = nullptr) : mpFinder(finder) {}
  ~cAIPathTrace() override = default;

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
  // Searches the path (at most `limit` faces opened) honouring both
  // callbacks; true when it reaches the end face. Keeps the points.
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
  void setNodeFlag(u32 n, bool on);
  bool getNodeFlag(u32 n) const { return n < 32 && (mNodeFlag & (1u << n)); }

  // For scripts and tests: the point list and the walk state as given.
  void setPoints(const ZeVector3* points, u32 n);
  void setWalk(u32 state, u32 current) {
    mState = state;
    mTarget = current > 0 ? current - 1 : 0;
  }

protected:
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
  u32 mNodeFlag = 0;
  ZeVector3 mPoint[kPointMax];
};

// The trace that the intels embed and the game's routines build on the stack.
class cAICostManagePathTrace : public cAIPathTrace {
  ZE_DTI_DECLARE(cAICostManagePathTrace)
public:
  using cAIPathTrace::cAIPathTrace;
};
