// Following a path trace: the distance walk along its points, the target
// forms whose arrival is a radius or a vertical capsule, and, for traces
// registered with the dynamic path finding, detours around obstacle groups.
#include "game/ai/path/cAIDynamicPathFinding.h"
#include "game/ai/path/cAIPathTrace.h"
#include "game/ai/sAI.h"
#include "geometry/ZeGeom.h"

namespace cAIPathTraceFollowWork {

// Moves a unit along the points of a trace in two styles: moveAlong slides a position by distance
// along the segments, while advanceInRadius and advanceInCylinder hand out the point to head for
// and step on once it counts as reached. Both styles go through startAdvance, which must yield at
// least two points, and both return 0 for no usable path, 1 for under way and 2 at the end, where
// the trace resets itself. A registered trace branches into advanceAvoiding, where checkObstacle
// finds the group entered and buildDetour lays points round its outline.
constexpr f32 kSegmentMinSq = 1e-12f;
constexpr f32 kEntryFarthest = 1.0e7f;
constexpr f32 kExitFarthest = 1.0e6f;

cAIDynamicPathFinding* dynamicPathFinding() {
  const sAI* ai = sAI::get();
  return ai ? ai->findModule<cAIDynamicPathFinding>() : nullptr;
}

bool isInside(const ZeAABB& box, const ZeVector3& p) {
  return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y && p.z >= box.min.z &&
         p.z <= box.max.z;
}

f32 distanceXZSq(const ZeVector3& a, const ZeVector3& b) {
  const f32 dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}

}  // namespace cAIPathTraceFollowWork

void cAIPathTrace::setTracePoints(const ZeVector3* points, u32 n) {
  mTracePoint.resize(n);
  for (u32 k = 0; k < n; ++k) mTracePoint[k].mPosition = points[k];
  mSearchState = kSearchFound;
  mCurrent = 0;
  mMoveDistance = 0.0f;
}

bool cAIPathTrace::startAdvance(const ZeVector3& current, bool withCost) {
  // Sampled before updateSearch runs, so it tells the state on entry: points are built from the
  // current position only if no search was pending or running then.
  const bool searched = mSearchState & (kSearchPending | kSearchRunning);
  if (!updateSearch(current, withCost)) return false;
  if (mTracePoint.empty() && !searched) buildTracePoints(current);
  return mTracePoint.size() >= 2;
}

u32 cAIPathTrace::moveAlong(ZeVector3& out, const ZeVector3& current, f32 step) {
  if (!startAdvance(current, true)) return 0;
  const u32 n = u32(mTracePoint.size());
  auto segment = [this](u32 i) { return mTracePoint[i + 1].mPosition - mTracePoint[i].mPosition; };
  // A zero-length segment has no direction: it is passed over.
  auto passEmpty = [&] {
    // The bound stops at the last segment, which is kept even when empty so that mCurrent + 1
    // stays a valid index.
    while (mCurrent + 2 < n && segment(mCurrent).lengthSq() <= cAIPathTraceFollowWork::kSegmentMinSq)
      ++mCurrent;
  };
  passEmpty();
  const bool lastSegment = mCurrent + 2 >= n;
  mMoveDistance += step;
  if (!lastSegment) {
    const f32 length = segment(mCurrent).length();
    // At most one segment with length is left per call; the rest of a long step stays in
    // mMoveDistance for the next one. With points at x = 0, 3 and 10 and steps of 2, the first
    // call gives x = 2; the second reaches 4 > 3, moves on to segment 1 with 1 left over and gives
    // x = 4.
    if (mMoveDistance > length) {
      ++mCurrent;
      mMoveDistance -= length;
      passEmpty();
    }
  }
  const ZeVector3 along = segment(mCurrent);
  const f32 length = along.length();
  const ZeVector3 unit = length > 0.0f ? along * (1.0f / length) : ZeVector3();
  out = mTracePoint[mCurrent].mPosition + unit * mMoveDistance;
  if (lastSegment && mMoveDistance > length) {
    reset();
    return 2;
  }
  return 1;
}

template <class Reached>
u32 cAIPathTrace::advanceToTarget(ZeVector3& out, const ZeVector3& current, bool chain, Reached reached) {
  if (!startAdvance(current, false)) return 0;
  // Point 0 is where the unit stood when the points were built.
  if (mCurrent == 0) mCurrent = 1;
  if (mRegistered) return advanceAvoiding(out, current, reached);
  const u32 n = u32(mTracePoint.size());
  out = mTracePoint[mCurrent].mPosition;
  // With chain, every point already within reach is passed in one call. Without it one point is
  // passed at most, and the next is handed out even if it is within reach too.
  while (reached(out)) {
    if (++mCurrent >= n) {
      reset();
      return 2;
    }
    out = mTracePoint[mCurrent].mPosition;
    if (!chain) break;
  }
  return 1;
}

u32 cAIPathTrace::advanceInRadius(ZeVector3& out, const ZeVector3& current, f32 radius, bool chain) {
  return advanceToTarget(out, current, chain, [&](const ZeVector3& target) {
    return (target - current).lengthSq() < radius * radius;
  });
}

u32 cAIPathTrace::advanceInCylinder(ZeVector3& out, const ZeVector3& current, f32 radius, f32 up, f32 down,
                                    bool chain) {
  const ZeCapsule capsule(ZeVector3(current.x, current.y - down, current.z),
                          ZeVector3(current.x, current.y + up, current.z), radius);
  return advanceToTarget(out, current, chain,
                         [&](const ZeVector3& target) { return ZeGeom::testCapsulePoint(capsule, target); });
}

template <class Reached>
u32 cAIPathTrace::advanceAvoiding(ZeVector3& out, const ZeVector3& current, Reached reached) {
  if (!mDetour) mObstacleMet = checkObstacle(current);
  if (mReplan.load(std::memory_order_relaxed)) {
    // checkObstacle skips the last group; forgetting it lets the same group be met again and a new
    // detour be built.
    mLastGroup = -1;
    mObstacleMet = checkObstacle(current);
    mReplan.store(0, std::memory_order_relaxed);
    mDetourIndex = 0;
    mDetourPoint.clear();
    // Without its points the detour is over; the obstacle met decides anew.
    mDetour = false;
  }
  if (mObstacleMet) {
    // beyond is the trace point where the walk resumes after the detour. 0 can only mean failure,
    // as mCurrent is at least 1 here; the unit then keeps heading for its old trace point.
    const u32 beyond = buildDetour(mCurrent, getLastGroup(), current);
    mDetour = beyond != 0 && !mDetourPoint.empty();
    if (mDetour) mCurrent = beyond;
    mObstacleMet = false;
  }
  out = mDetour ? mDetourPoint[mDetourIndex].mPosition : mTracePoint[mCurrent].mPosition;
  if (!reached(out)) return 1;
  if (mDetour) {
    if (++mDetourIndex >= mDetourPoint.size()) {
      mDetourPoint.clear();
      mDetourIndex = 0;
      mDetour = false;
    }
    return 1;
  }
  mDetourIndex = 0;
  if (++mCurrent >= mTracePoint.size()) {
    reset();
    return 2;
  }
  return 1;
}

void cAIPathTrace::setAvoidance(bool on) {
  cAIDynamicPathFinding* module = cAIPathTraceFollowWork::dynamicPathFinding();
  if (!module) return;
  if (on && module->getDynamicPathResource()) {
    module->addTrace(this);
    mRegistered = true;
    return;
  }
  mRegistered = false;
  if (!on) module->removeTrace(this);
}

bool cAIPathTrace::checkObstacle(const ZeVector3& position) {
  cAIDynamicPathFinding* module = cAIPathTraceFollowWork::dynamicPathFinding();
  if (!module) return false;
  auto guard = module->lock();
  const ZeVector3 probe(position.x, position.y + 1.0f, position.z);
  for (u32 g = 0; g < module->getGroupNum(); ++g) {
    // The group met last is passed over, so a unit still standing in its box does not start the
    // same detour at every call. Where boxes overlap, the lowest index wins.
    if (s32(g) == getLastGroup() || !cAIPathTraceFollowWork::isInside(module->getGroup(g)->mBox, probe)) continue;
    mLastGroup = s32(g);
    return true;
  }
  return false;
}

bool cAIPathTrace::collectHitGroups(const ZeSegment& segment, u32& last) {
  cAIDynamicPathFinding* module = cAIPathTraceFollowWork::dynamicPathFinding();
  if (!module) return false;
  auto guard = module->lock();
  const u32 groupNum = module->getGroupNum();
  u32 found = 0;
  for (u32 g = 0; g < groupNum; ++g)
    if (ZeGeom::testSegmentAABB(module->getGroup(g)->mBox, segment)) {
      // last ends as the highest index hit, not the nearest group. With no hit, last and mHitGroup
      // both keep their old contents.
      last = g;
      ++found;
    }
  if (found == 0) return false;
  mHitGroup.clear();
  for (u32 g = 0; g < groupNum; ++g)
    if (ZeGeom::testSegmentAABB(module->getGroup(g)->mBox, segment)) mHitGroup.push_back(g);
  auto distanceSq = [&](u32 g) {
    const ZeAABB& box = module->getGroup(g)->mBox;
    return ((box.min + box.max) * 0.5f - segment.a).lengthSq();
  };
  for (size_t a = 0; a < mHitGroup.size(); ++a)
    for (size_t b = a + 1; b < mHitGroup.size(); ++b)
      if (distanceSq(mHitGroup[b]) < distanceSq(mHitGroup[a])) std::swap(mHitGroup[a], mHitGroup[b]);
  return true;
}

u32 cAIPathTrace::buildDetour(u32 i, s32 g, const ZeVector3& current) {
  using namespace cAIPathTraceFollowWork;
  cAIDynamicPathFinding* module = dynamicPathFinding();
  if (!module || mTracePoint.empty()) return 0;
  auto guard = module->lock();
  const cAIDynamicPathFinding::Group* group = g >= 0 ? module->getGroup(u32(g)) : nullptr;
  if (!group) return 0;
  const u32 n = u32(mTracePoint.size());
  if (i >= n) i = n - 1;
  while (i + 1 < n && isInside(group->mBox, mTracePoint[i].mPosition)) ++i;
  // This is the first trace point from i on that lies outside the box, or the trace's last point
  // even if that is inside.
  const ZeVector3 exitPoint = mTracePoint[i].mPosition;
  const std::vector<ZeVector3>& outline = group->mOutline;
  const u32 m = u32(outline.size());
  if (m == 0) return 0;

  // Entry: the nearest outline point that does not lie behind the unit
  // as it faces the point beyond the group.
  const ZeVector3 toExit = exitPoint - current;
  s32 entry = -1;
  f32 best = kEntryFarthest;
  for (u32 k = 0; k < m; ++k) {
    const ZeVector3 to = outline[k] - current;
    const f32 distance = to.length();
    if (to.dot(toExit) >= 0.0f && distance < best) {
      best = distance;
      entry = s32(k);
    }
  }
  if (entry < 0) return 0;
  s32 exit = -1;
  best = kExitFarthest;
  for (u32 k = 0; k < m; ++k) {
    const f32 distance = (outline[k] - exitPoint).length();
    if (distance < best) {
      best = distance;
      exit = s32(k);
    }
  }
  if (exit < 0) return 0;

  // The two ways round between the lower and the higher index; an edge
  // leaving the mesh counts double.
  const u32 lo = u32(std::min(entry, exit)), hi = u32(std::max(entry, exit));
  f32 inside = 0.0f, outside = 0.0f;
  for (u32 k = 0; k < m; ++k) {
    f32 length = (outline[(k + 1) % m] - outline[k]).length();
    if (!isOnMesh(outline[k])) length *= 2.0f;
    (k >= lo && k < hi ? inside : outside) += length;
  }
  const bool wayInside = inside < outside;
  // Edge k runs from point k to k + 1. On a square outline with sides of 10, all on the mesh,
  // entry 0 and exit 3 give inside 30 and outside 10; entry is lo but the way is not inside, so
  // step is -1 and the walk goes from 0 straight to 3.
  s32 step = (wayInside == (u32(entry) == lo)) ? 1 : -1;
  // When the exit is nearer in plan, the same way is walked from its other end. Swapping the ends
  // has to flip the step too, or the walk would take the other way round.
  if (distanceXZSq(outline[u32(exit)], current) < distanceXZSq(outline[u32(entry)], current)) {
    std::swap(entry, exit);
    step = -step;
  }

  mDetourPoint.clear();
  mDetourIndex = 0;
  ZeVector3 projected;
  // Adding m keeps the remainder from going negative at index 0. The exit is added after the loop,
  // so equal entry and exit still give one point. Points that do not project are dropped, which
  // can leave the detour empty.
  for (u32 k = u32(entry); k != u32(exit); k = u32((s32(k) + step + s32(m)) % s32(m)))
    if (projectToMesh(outline[k], projected)) mDetourPoint.emplace_back().mPosition = projected;
  if (projectToMesh(outline[u32(exit)], projected)) mDetourPoint.emplace_back().mPosition = projected;
  return i;
}
