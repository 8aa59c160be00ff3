// Dynamic path finding: moving obstacles (registered units, each with a box
// placed relative to the unit) merged into groups of obstacles that stand
// close together. Each group keeps a box and a horizontal convex outline,
// which registered path traces test their positions against and walk around.
// Groups are rebuilt on a timer, and only after a change.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "game/ai/toolkit/cAIModule.h"
#include "geometry/ZeGeomRecords.h"
#include "resource/cResourceRef.h"

class cAIPathTrace;
class cResource;
class rAIDynamicLayout;
class uCoord;

class cAIDynamicPathFinding : public cAIModule {
  ZE_DTI_DECLARE(cAIDynamicPathFinding)
public:
  // Two positions closer than this count as the same (moves, outline points).
  static constexpr f32 kMoveEpsilon = 1e-4f;

  class GroupManagement : public ZeObject {
    ZE_DTI_DECLARE(GroupManagement)
  public:
    static constexpr f32 kDeltaTimeDefault = 30.0f;
    static constexpr f32 kRangeDefault = 10.0f;

    struct Group {
      ZeAABB mBox;
      // The convex outline on the horizontal plane, at the box's top height;
      // empty when the group's corners give fewer than three distinct points.
      std::vector<ZeVector3> mOutline;
      u32 getPointNum() const { return u32(mOutline.size()); }
    };
    struct Unit {
      cUnitRef<uCoord> mpUnit;  // a deleted unit leaves at the next regrouping
      ZeOBB mShape;             // placement relative to the unit and half sizes
      ZeVector3 mLastPosition;
      s32 mGroup = -1;
    };
    struct UnitManagement {
      std::vector<Unit> mUnit;
    };
    struct TraceManagement {
      std::vector<cAIPathTrace*> mTrace;
    };

    void registerProperties(ZePropertyList* list) override;
    f32 getRange() const { return mRange; }
    // Also marks the groups for rebuilding.
    void setRange(f32 range) {
      mRange = range;
      mChanged = true;
    }

    f32 mTimer = 0.0f;
    f32 mDeltaTime = kDeltaTimeDefault;
    f32 mRange = kRangeDefault;
    std::vector<Group> mGroup;
    UnitManagement mUnits;
    TraceManagement mTraces;
    bool mChanged = false;
    bool mRefreshAll = false;
  };
  using Group = GroupManagement::Group;

  using cAIModule::cAIModule;
  ~cAIDynamicPathFinding() override;
  void registerProperties(ZePropertyList* list) override;
  // Once a frame: regroups when the timer has run below 0, then waits
  // "mDeltaTime" frames of the main system's step.
  void move() override;

  // Registers the unit with a copy of the shape (a unit already registered
  // keeps its entry).
  void addUnit(uCoord* unit, const ZeOBB& shape);
  // The shape of the resource's entry named after the unit's class (letter
  // case ignored); false without a resource or such an entry.
  bool addUnitFromResource(uCoord* unit);
  void removeUnit(uCoord* unit);
  void addTrace(cAIPathTrace* trace);
  void removeTrace(cAIPathTrace* trace);
  u32 getUnitNum() const { return u32(mGroup.mUnits.mUnit.size()); }
  u32 getTraceNum() const { return u32(mGroup.mTraces.mTrace.size()); }

  // Holds the new resource (one reference); replacing one drops the groups.
  void setDynamicPathResource(cResource* resource);
  cResource* getDynamicPathResource() const { return mpDynamicPath.get(); }
  rAIDynamicLayout* getDynamicLayout() const;

  // Every registered trace that is detouring is told to re-plan.
  void requestReplan();

  u32 getGroupNum() const { return u32(mGroup.mGroup.size()); }
  const Group* getGroup(u32 n) const { return n < mGroup.mGroup.size() ? &mGroup.mGroup[n] : nullptr; }
  GroupManagement& getGroupManagement() { return mGroup; }
  // Rebuilds the groups when a unit moved or units or the range changed;
  // true when it did.
  bool updateGroups();
  // The timed form of the move: true when it regrouped.
  bool updateGroupsTimed(f32 dt);
  // A unit that moved: everything is regrouped.
  bool updateUnit(uCoord*) { return updateGroups(); }

  // Guards the unit and trace lists and the groups: registrations come from
  // any thread, and traces read the groups on their owners' threads.
  std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock<std::recursive_mutex>(mLock); }

private:
  cResource* getDynamicPathAccessor() const { return mpDynamicPath.get(); }
  void buildOutline(Group& group, u32 label, const std::vector<s32>& labels) const;

  GroupManagement mGroup;
  cResourceRef mpDynamicPath;
  std::recursive_mutex mLock;
  // The regrouping's work lists, kept for their storage.
  std::vector<s32> mLabel;
  std::vector<u8> mMoved;
  std::vector<u8> mChangedGroup;
  std::vector<ZeAABB> mGroupingBox;
  mutable std::vector<ZeVector3> mCorner;
};
