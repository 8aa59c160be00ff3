// Dynamic path finding: registration of moving obstacles and traces, the
// timed regrouping (one-pass labelling of overlapping grouping boxes) and the
// convex outline of each changed group.
#include "game/ai/path/cAIDynamicPathFinding.h"

#include <algorithm>
#include <cmath>

#include "core/app/sMain.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/uCoord.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/path/cAIPathTrace.h"
#include "game/ai/resource/rAIDynamicLayout.h"
#include "geometry/ZeGeom.h"

// Merges registered units into numbered groups by overlapping boxes and gives each group a world
// box and a convex outline in x and z. Control enters through move(), which runs the timer and
// calls updateGroups(); that drops deleted units, labels the rest, marks the groups that differ,
// tells detouring traces to re-plan and lets buildOutline() redo the marked groups while the
// others are carried over. Adding or removing a unit just edits the list and raises flags that the
// next regrouping consumes. A group's index is its label, so units and traces refer to groups by
// number.
ZE_DTI_DEFINE(cAIDynamicPathFinding, cAIModule, 0, 0)
ZE_DTI_DEFINE(cAIDynamicPathFinding::GroupManagement, ZeObject, 0, 0)

namespace cAIDynamicPathFindingWork {


// Compares squared lengths, which spares a square root; a distance of exactly kMoveEpsilon still
// counts as the same place.
bool isApart(const ZeVector3& a, const ZeVector3& b) {
  return (a - b).lengthSq() > cAIDynamicPathFinding::kMoveEpsilon * cAIDynamicPathFinding::kMoveEpsilon;
}

}  // namespace cAIDynamicPathFindingWork

void cAIDynamicPathFinding::GroupManagement::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  // The range goes through its setter so that an edit raises mChanged; the delay below is a plain
  // member, read when the timer is next restarted.
  list->addAccessor<&GroupManagement::getRange, &GroupManagement::setRange>(this, "mRange", ZeProperty::kF32);
  list->addMember(this, "mDeltaTime", ZeProperty::kF32, &mDeltaTime);
}

cAIDynamicPathFinding::~cAIDynamicPathFinding() {
  // Traces still registered keep no pointer back; they find no module once it is gone.
  for (cAIPathTrace* trace : mGroup.mTraces.mTrace) trace->forgetAvoidance();
}

void cAIDynamicPathFinding::registerProperties(ZePropertyList* list) {
  cAIModule::registerProperties(list);
  list->addMember(this, "mGroup", ZeProperty::kClass, &mGroup);
  list->addCustomAccessor<&cAIDynamicPathFinding::getDynamicPathAccessor,
                          &cAIDynamicPathFinding::setDynamicPathResource>(
      this, "mpDynamicPath", cResource::kPropertyTypeName);
}

rAIDynamicLayout* cAIDynamicPathFinding::getDynamicLayout() const {
  return mpDynamicPath.getAs<rAIDynamicLayout>();
}

void cAIDynamicPathFinding::setDynamicPathResource(cResource* resource) {
  auto guard = lock();
  // Groups are dropped but the units stay registered. With the group list empty, the next
  // regrouping builds every outline anew, whatever group numbers the units still hold.
  if (mpDynamicPath.get()) {
    mpDynamicPath.release();
    mGroup.mGroup.clear();
    mGroup.mTimer = 0.0f;
  }
  mpDynamicPath.set(resource);
}

void cAIDynamicPathFinding::addUnit(uCoord* unit, const ZeOBB& shape) {
  if (!unit) return;
  auto guard = lock();
  for (const GroupManagement::Unit& entry : mGroup.mUnits.mUnit)
    if (entry.mpUnit.get() == unit) {
      // The new shape is ignored here, but the groups are still marked for rebuilding.
      mGroup.mChanged = true;
      return;
    }
  GroupManagement::Unit& entry = mGroup.mUnits.mUnit.emplace_back();
  entry.mpUnit = unit;
  entry.mShape = shape;
  // Starting from the current position keeps a new unit from counting as moved. Its group of -1
  // differs from any label, and that is what marks the group it joins.
  entry.mLastPosition = unit->mPos;
  mGroup.mChanged = true;
}

bool cAIDynamicPathFinding::addUnitFromResource(uCoord* unit) {
  const rAIDynamicLayout* layout = getDynamicLayout();
  u32 index = 0;
  // The name lookup fills the index that getOBB() then uses, so it has to succeed first. True is
  // also returned for a unit already registered, which keeps its earlier shape.
  if (!unit || !layout || !layout->findPath(unit->getDTI()->getName(), &index)) return false;
  addUnit(unit, layout->getOBB(index));
  return true;
}

void cAIDynamicPathFinding::removeUnit(uCoord* unit) {
  auto guard = lock();
  std::vector<GroupManagement::Unit>& units = mGroup.mUnits.mUnit;
  for (size_t n = 0; n < units.size(); ++n)
    if (units[n].mpUnit.get() == unit) {
      units.erase(units.begin() + std::ptrdiff_t(n));
      break;
    }
  // Labels are handed out in list order, so taking one unit out can renumber groups or shrink one
  // without any remaining unit changing its label. Every group is therefore refreshed. Both flags
  // are raised even when the unit was not found.
  mGroup.mRefreshAll = true;
  mGroup.mChanged = true;
}

void cAIDynamicPathFinding::addTrace(cAIPathTrace* trace) {
  if (!trace) return;
  auto guard = lock();
  for (const cAIPathTrace* entry : mGroup.mTraces.mTrace)
    if (entry == trace) return;
  // The list holds plain pointers and owns nothing, so a trace must be removed before it is
  // destroyed.
  mGroup.mTraces.mTrace.push_back(trace);
}

void cAIDynamicPathFinding::removeTrace(cAIPathTrace* trace) {
  auto guard = lock();
  std::vector<cAIPathTrace*>& traces = mGroup.mTraces.mTrace;
  for (size_t n = 0; n < traces.size(); ++n)
    if (traces[n] == trace) {
      traces.erase(traces.begin() + std::ptrdiff_t(n));
      return;
    }
}

void cAIDynamicPathFinding::requestReplan() {
  auto guard = lock();
  for (cAIPathTrace* trace : mGroup.mTraces.mTrace)
    if (trace->isDetouring()) trace->requestReplan();
}

void cAIDynamicPathFinding::move() {
  const sMain* main = sMain::get();
  // Without a main system a call counts as one whole step.
  updateGroupsTimed(main ? main->mDeltaTime : 1.0f);
}

bool cAIDynamicPathFinding::updateGroupsTimed(f32 dt) {
  // The test comes before the subtraction, so the call that takes the timer below zero does not
  // regroup; the one after it does. With a delay of 30 and steps of 1, 31 calls bring the timer to
  // -1 and the 32nd regroups. The timer restarts even when updateGroups() found nothing to do.
  if (mGroup.mTimer < 0.0f) {
    const bool regrouped = updateGroups();
    mGroup.mTimer = mGroup.mDeltaTime;
    return regrouped;
  }
  mGroup.mTimer -= dt;
  return false;
}

bool cAIDynamicPathFinding::updateGroups() {
  using namespace cAIDynamicPathFindingWork;
  auto guard = lock();
  std::vector<GroupManagement::Unit>& units = mGroup.mUnits.mUnit;
  // Units deleted since the last regrouping leave as a removal would.
  for (size_t n = units.size(); n-- > 0;)
    if (!units[n].mpUnit.get()) {
      // The walk runs from the back, so erasing an entry shifts only units already checked.
      units.erase(units.begin() + std::ptrdiff_t(n));
      mGroup.mRefreshAll = true;
      mGroup.mChanged = true;
    }
  const u32 unitNum = u32(units.size());
  if (unitNum == 0) return false;
  mMoved.assign(unitNum, 0);
  bool anyMoved = false;
  for (u32 i = 0; i < unitNum; ++i) {
    mMoved[i] = isApart(units[i].mpUnit->mPos, units[i].mLastPosition);
    anyMoved = anyMoved || mMoved[i];
  }
  if (!anyMoved && !mGroup.mChanged) return false;
  mGroup.mChanged = false;

  // One pass: a unit joins a later unit already labelled that it overlaps,
  // else opens a label; then labels the later free units it overlaps.
  mGroupingBox.resize(unitNum);
  for (u32 i = 0; i < unitNum; ++i) {
    const ZeVector3& p = units[i].mpUnit->mPos;
    const ZeVector3& h = units[i].mShape.h;
    // Each box grows by the range on every side, so two units meet while the gap between their
    // half sizes is below twice the range on each axis: 20 for a range of 10.
    const ZeVector3 reach(h.x + mGroup.mRange, h.y + mGroup.mRange, h.z + mGroup.mRange);
    mGroupingBox[i] = ZeAABB(p - reach, p + reach);
  }
  mLabel.assign(unitNum, -1);
  s32 labelNum = 0;
  for (u32 i = 0; i < unitNum; ++i) {
    if (mLabel[i] >= 0) continue;
    // Example along x with a reach of 15: A at 0, B at 50, C at 25. A opens label 0 and hands it
    // to C. B does not touch A, but finds C already labelled and overlapping, so it joins label 0
    // too. A label, once given, is not changed later in the pass.
    for (u32 j = unitNum; j-- > i + 1;)
      if (mLabel[j] >= 0 && ZeGeom::testAABBAABB(mGroupingBox[i], mGroupingBox[j])) {
        mLabel[i] = mLabel[j];
        break;
      }
    if (mLabel[i] < 0) mLabel[i] = labelNum++;
    for (u32 j = i + 1; j < unitNum; ++j)
      if (mLabel[j] < 0 && ZeGeom::testAABBAABB(mGroupingBox[i], mGroupingBox[j])) mLabel[j] = mLabel[i];
  }

  const u32 oldNum = u32(mGroup.mGroup.size());
  // Sized for the larger of the old and new counts, so that an old group that has vanished can
  // still be marked. With three groups before and two now, index 2 remains valid for the traces
  // that avoided it.
  mChangedGroup.assign(std::max(u32(labelNum), oldNum), mGroup.mRefreshAll ? 1 : 0);
  mGroup.mRefreshAll = false;
  for (u32 i = 0; i < unitNum; ++i) {
    GroupManagement::Unit& unit = units[i];
    if (mLabel[i] == unit.mGroup) {
      if (mMoved[i]) {
        mChangedGroup[u32(mLabel[i])] = 1;
        unit.mLastPosition = unit.mpUnit->mPos;
      }
    } else {
      mChangedGroup[u32(mLabel[i])] = 1;
      // A unit that changes group alters both the one it leaves and the one it joins. The bound
      // matters because a unit can keep a number from a group list that has since been cleared.
      if (unit.mGroup >= 0 && u32(unit.mGroup) < mChangedGroup.size()) mChangedGroup[u32(unit.mGroup)] = 1;
    }
    unit.mGroup = mLabel[i];
  }

  for (cAIPathTrace* trace : mGroup.mTraces.mTrace) {
    // Traces remember the avoided group by number, so a marked number means their detour was
    // planned around an outline that no longer holds.
    const s32 avoided = trace->getLastGroup();
    if (trace->isDetouring() && avoided >= 0 && u32(avoided) < mChangedGroup.size() &&
        mChangedGroup[u32(avoided)])
      trace->requestReplan();
  }

  std::vector<Group> groups(static_cast<size_t>(labelNum));
  for (u32 g = 0; g < u32(labelNum); ++g) {
    // An unmarked group has the same units at the same places, so its box and outline are moved
    // over instead of computed again. A label beyond the old count has nothing to take over and is
    // always built.
    if (!mChangedGroup[g] && g < oldNum)
      groups[g] = std::move(mGroup.mGroup[g]);
    else
      buildOutline(groups[g], g, mLabel);
  }
  mGroup.mGroup.swap(groups);
  return true;
}

// Gathers the box corners of the units with this label, then wraps them in a Graham scan. The
// corner list is a shared work list even though the method is const, so the caller must hold the
// lock.
void cAIDynamicPathFinding::buildOutline(Group& group, u32 label, const std::vector<s32>& labels) const {
  const std::vector<GroupManagement::Unit>& units = mGroup.mUnits.mUnit;
  mCorner.clear();
  group.mBox = ZeAABB();
  group.mOutline.clear();
  for (u32 i = 0; i < units.size(); ++i) {
    if (labels[i] != s32(label)) continue;
    const ZeVector3& h = units[i].mShape.h;
    const ZeMatrix& world = units[i].mpUnit->mWorldMat;
    for (u32 c = 0; c < 8; ++c) {
      // The three bits of c pick the signs: c = 5 gives +x, -y, +z. The shape's matrix then takes
      // the corner into the unit's space, and the world matrix takes it from there into the world.
      const ZeVector3 corner((c & 1) ? h.x : -h.x, (c & 2) ? h.y : -h.y, (c & 4) ? h.z : -h.z);
      const ZeVector3 p =
          cAIPathFinding::transformPoint(&world, cAIPathFinding::transformPoint(&units[i].mShape.m, corner));
      group.mBox.min = ZeVector3(std::min(group.mBox.min.x, p.x), std::min(group.mBox.min.y, p.y),
                                 std::min(group.mBox.min.z, p.z));
      group.mBox.max = ZeVector3(std::max(group.mBox.max.x, p.x), std::max(group.mBox.max.y, p.y),
                                 std::max(group.mBox.max.z, p.z));
      // Upper and lower corners meet on the plane: each place is kept once
      // (the pivot's twin would have no angle).
      const ZeVector3 flat(p.x, 0.0f, p.z);
      bool seen = false;
      for (const ZeVector3& q : mCorner) seen = seen || !cAIDynamicPathFindingWork::isApart(q, flat);
      if (!seen) mCorner.push_back(flat);
    }
  }
  const u32 n = u32(mCorner.size());
  if (n < 3) return;
  u32 pivot = 0;
  // The corner with the lowest z is certain to lie on the hull, and it leaves all others at angles
  // from 0 to 180 degrees around it.
  for (u32 k = 1; k < n; ++k)
    if (mCorner[k].z < mCorner[pivot].z) pivot = k;
  std::swap(mCorner[0], mCorner[pivot]);
  const ZeVector3 origin = mCorner[0];
  // Over that half circle the cosine falls steadily as the angle grows, so it can order the
  // corners without an arc function.
  auto cosine = [&origin](const ZeVector3& p) {
    const f32 dx = p.x - origin.x, dz = p.z - origin.z;
    return dx / std::sqrt(dx * dx + dz * dz);
  };
  // Rising cosine means falling angle: around pivot (0,0) the corners of a 4 by 4 square come as
  // (0,4), (4,4), (4,0). The hull below therefore turns clockwise, with x to the right and z up.
  for (u32 a = 1; a < n; ++a)
    for (u32 b = a + 1; b < n; ++b)
      if (cosine(mCorner[b]) < cosine(mCorner[a])) std::swap(mCorner[a], mCorner[b]);
  std::vector<ZeVector3>& hull = group.mOutline;
  hull.reserve(n);
  hull.assign(mCorner.begin(), mCorner.begin() + 3);
  for (u32 k = 3; k < n; ++k) {
    const ZeVector3& p = mCorner[k];
    while (hull.size() >= 2) {
      const ZeVector3& s = hull[hull.size() - 2];
      const ZeVector3& top = hull.back();
      // Zero or more means a clockwise or straight step, so the last point stays. With s (0,4),
      // top (1,2) and p (4,4) the value is -2 * 4 - 0 * 1 = -8: the point is a dent and is
      // dropped, and the test repeats one point further back.
      if ((top.z - s.z) * (p.x - s.x) - (p.z - s.z) * (top.x - s.x) >= 0.0f) break;
      hull.pop_back();
    }
    hull.push_back(p);
  }
  for (ZeVector3& point : hull) point.y = group.mBox.max.y;
}
