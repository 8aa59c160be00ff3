// The intel root: the unit that thinks for one owner pawn. Enemy intels and
// the player's control unit derive from it. It keeps the think state every
// brain shares, forwards action requests to its owner, and traces paths over
// the navigation mesh with its own cost and passability rules. Intels run in
// move line 5, before the pawns they drive.
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"
#include "game/ai/path/cAIPathTrace.h"
#include "game/ai/path/cAIPositionPickUpWork.h"

class uPawn;

class uIntel : public cUnit {
  ZE_DTI_DECLARE(uIntel)
public:
  using Node = cAIPathFinding::Node;
  static constexpr u32 kMoveLine = 5;
  // Unit flag: the unit manager does not kill the intel on its own; only
  // release clears it.
  static constexpr u32 kFlagOwned = kFlagFix;
  enum Mode : u32 { kModeHere = 1, kModeElsewhere = 2 };
  // startPathTrace's answers.
  enum TraceStart : u32 { kTraceNone, kTraceStarted, kTraceSameNode };
  // Positions are looked up on the mesh this far above the feet.
  static constexpr f32 kTraceRaise = 50.0f;
  static constexpr u32 kTraceStepMax = 256;
  // The longest path the path test accepts, in faces.
  static constexpr u32 kPathSearchLimit = 100;
  // Node attribute bits of the cost and passability rules.
  static constexpr u32 kAttrCostly = 0x100;
  static constexpr u32 kAttrCostExempt = 0xE000;
  static constexpr u32 kAttrForbidden = 0x80000000u;
  static constexpr u32 kAttrNoDrop = 0x8000;
  static constexpr u32 kAttrBlocked = 0x80000;
  static constexpr u32 kAttrClosed = 0x100000;
  static constexpr f32 kForbiddenCost = 10000.0f;
  static constexpr f32 kDropLimit = 20.0f;
  static constexpr f32 kResetCostAdd = 200.0f;

  uIntel();
  ~uIntel() override;

  void registerProperties(ZePropertyList* list) override;
  void move() override;
  bool getPosition(ZeVector3*) override { return false; }

  // Hooks and services the brains share (see the source for each rule).
  virtual void cleanup() {}
  virtual void release();
  virtual void updateAuthority() {}
  virtual void setThinkReqNo(s32 n) { mThinkReqNo = n; }
  virtual void setTargetPawn(uPawn* unit);
  virtual bool requestOwnerAction(s32 action);
  virtual bool isDamageAction(s32 action) { return false; }
  virtual bool isInEventAction(uPawn* pawn);
  virtual void resetPathTrace();
  virtual void installPathCallbacks(cAIPathTrace* trace);
  virtual void getPathCost(const Node& node, f32& cost);
  virtual bool isPathPassable(const Node& from, const Node& to);

  // The factories' attach steps: flag 0x2000, owner, mode 1, move line 5.
  // Null for a null intel or owner (a made intel is deleted).
  static uIntel* attach(uIntel* intel, uPawn* owner);
  template <class T>
  static T* create(uPawn* owner) {
    return owner ? static_cast<T*>(attach(new T, owner)) : nullptr;
  }

  uPawn* getOwner() const;
  void setOwner(uPawn* owner);
  // The owner when its class is or derives from the record; else null.
  uPawn* getOwnerOfKind(const ZeDTI* record) const;
  uPawn* getTargetPawn() const;

  u32 startPathTrace(ZeVector3 from, ZeVector3 to);
  // The range and the argument go to the tracer's step with the two spare words.
  u32 stepPathTrace(ZeVector3& position, ZeVector3 goal, f32 range, s32 arg, s32 spare0, s32 spare1);
  bool checkPathBetween(ZeVector3 from, ZeVector3 to);

  cUnitRef<uPawn> mpOwner;
  u32 mMode = ~0u;
  u32 mThinkMode = ~0u;
  bool mThinkEnableFlag = false;
  s32 mThinkReqNo = 0;
  cUnitRef<uPawn> mpTargetPawn;
  f32 mActionTimer = 0.0f;
  cAICostManagePathTrace mPathTrace;
  cAICostManagePathTrace mPathTmp;
  const Node* mpStartNode = nullptr;
  const Node* mpEndNode = nullptr;
  cAIPositionPickUpWork mPickUpWork;
  bool mbTraceArrived = false;
  bool mbTraceEnd = false;
  bool mbTraceShared = false;
  u32* mpTraceShared = nullptr;  // a counted block: the count is its first word
  f32 mPathCostAdd = 0.0f;
  f32 mSpareF32[3] = {};
  u32 mSpareU32[4] = {};
  // The mode machine of an intel that runs one (the player's control unit):
  // the intel mode (0 initialise, 1 main, 2 and 3 idle), the main sub-mode,
  // two flag bytes and a word the modes reset, the cached owner, and the
  // search radius of the intel reset.
  u8 mIntelMode = 0, mIntelSubMode = 0, mIntelFlag[2] = {};
  u32 mIntelWord = 0;
  cUnitRef<uPawn> mpCachedOwner;
  f32 mSearchRange = 0.0f;
  static constexpr f32 kSearchRangeReset = 200.0f;
  // The intel reset: the search radius back to 200, the path state cleared.
  virtual void resetIntel() {
    mSearchRange = kSearchRangeReset;
    resetPathTrace();
  }

private:
  void releaseTraceShared();
  // The path finder's node under the position (already raised), or null.
  static const Node* findNodeUnder(const ZeVector3& position);
  u32 traceSteps(ZeVector3& position, const ZeVector3& goal, f32 range, s32 arg, s32 spare0, s32 spare1);
  u32 lookAhead(const ZeVector3& position, u32 index) const;
  s32 getTraceIndex(const cAIPathTrace& trace) const;
  s32 getStartNodeProperty() const;
  s32 getEndNodeProperty() const;

protected:
  // The property list's view of the owner, the target and the trace nodes.
  cUnit* getOwnerProperty() const;
  void setOwnerProperty(cUnit* unit);
  cUnit* getTargetProperty() const;
  void setTargetProperty(cUnit* unit);
};
