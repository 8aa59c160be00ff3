// Flock finding: neighbours, grouping by shared neighbours, and each flock's
// outline (a convex hull in the x-z plane).
#include "game/ai/toolkit/cAIFlockFinder.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>

#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/path/cAIPathTrace.h"
#include "game/ai/sAI.h"
#include "game/ai/toolkit/cAIFlockManager.h"
#include "geometry/ZeGeom.h"

// Works from the manager's read buffer, so a build sees the bodies registered before the latest
// move. buildFlocks gives each body a bit set of those it touches, joins the sets and writes one
// record per flock. buildHulls then turns a record's member points into an outline, which
// scaleHulls and pushHulls reshape in place and the triangle tests read. Each build empties the
// outlines, so buildHulls has to run again before a test can hit. The first mFlockNum entries of
// mpFlockOrder are the live flocks.
ZE_DTI_DEFINE(cAIFlockFinder, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAIFlockFinder::NeighborInfo, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAIFlockFinder::FlockInfo, ZeObject, 0, 0)

namespace {
constexpr f32 kPushEpsilon = 1.1920929e-7f;

// Both sides of the fan test go through this, so a difference in height cannot keep them apart.
ZeVector3 flat(const ZeVector3& p) { return ZeVector3(p.x, 0.0f, p.z); }
}  // namespace

// ---- Neighbour sets ---------------------------------------------------------------------------

bool cAIFlockFinder::NeighborInfo::shares(const NeighborInfo& other) const {
  // Both sets need the same word count, because the loop runs to this set's size and indexes the
  // other with it. The constructor sizes them all alike.
  for (size_t w = 0; w < mpBits.size(); ++w)
    if (mpBits[w] & other.mpBits[w]) return true;
  return false;
}

void cAIFlockFinder::NeighborInfo::merge(const NeighborInfo& other) {
  for (size_t w = 0; w < mpBits.size(); ++w) mpBits[w] |= other.mpBits[w];
}

// ---- One flock --------------------------------------------------------------------------------

void cAIFlockFinder::FlockInfo::reset() {
  mMemberNum = 0;
  mWeight = 0;
  mCenter = ZeVector3(0, 0, 0);
  mRadius = 0.0f;
  mMin = ZeVector3(FLT_MAX, FLT_MAX, FLT_MAX);
  mMax = ZeVector3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
  mHullNum = 0;
}

void cAIFlockFinder::FlockInfo::sortByAngle() {
  const u32 n = getMemberPointNum();
  if (n == 0) return;
  // With the smallest z as pivot no other point has a negative z offset, so the bearings stay
  // within a half turn and sort without wrapping round. A bearing of 0 points along +z, and
  // negative ones lie towards -x.
  u32 pivot = 0;
  for (u32 i = 1; i < n; ++i)
    if (mpMemberPoint[i].z < mpMemberPoint[pivot].z) pivot = i;
  std::swap(mpMemberPoint[0], mpMemberPoint[pivot]);
  const MemberPoint& p0 = mpMemberPoint[0];
  for (u32 i = 1; i < n; ++i)
    mpMemberPoint[i].angle = std::atan2(mpMemberPoint[i].x - p0.x, mpMemberPoint[i].z - p0.z);
  // The pivot stays out of the sort, since buildHull needs it at index 0 as the start and end of
  // the outline.
  std::sort(mpMemberPoint.begin() + 1, mpMemberPoint.begin() + n,
            [](const MemberPoint& a, const MemberPoint& b) { return a.angle < b.angle; });
}

// Scans the points in order of bearing and keeps a stack of outline corners, dropping those that
// turn inwards. It reorders mpMemberPoint, which is no longer in body order afterwards.
void cAIFlockFinder::FlockInfo::buildHull() {
  mHullNum = 0;
  const u32 n = getMemberPointNum();
  if (n == 0 || mHullCapacity == 0 || mMemberNum == 0) return;
  sortByAngle();
  auto at = [this](u32 i) {
    const MemberPoint& m = mpMemberPoint[i];
    return ZeVector3(m.x, m.y, m.z);
  };
  const u32 first = std::min(n, 3u);
  for (u32 i = 0; i < first; ++i) mpHull[i] = at(i);
  // One or two members leave mHullNum at 0, so overlapsTriangle never reports such a flock.
  if (n < 3) return;
  u32 h = 3;
  // The scan ends at the first point again, which closes the outline.
  for (u32 i = 3; i <= n; ++i) {
    const ZeVector3 p = at(i % n);
    while (h >= 2) {
      const ZeVector3& q = mpHull[h - 1];
      const ZeVector3& r = mpHull[h - 2];
      const f32 ux = q.x - r.x, uz = q.z - r.z, vx = p.x - q.x, vz = p.z - q.z;
      // The cross product of the last edge and the step to p; negative means corner q lies inside.
      // With pivot (0,0) and x,z points (-2,2), (0,1), (2,2), reaching (2,2) gives -1*2 - 2*1 = -4
      // and drops (0,1). The outline ends as (0,0), (-2,2), (2,2), (0,0), so mHullNum is 4.
      // Corners on a straight line give 0 and stay.
      if (uz * vx - ux * vz >= 0.0f) break;
      --h;
    }
    if (h >= mHullCapacity) break;  // cannot happen: the hull never outgrows its members plus one
    mpHull[h++] = p;
  }
  mHullNum = h;
}

// Overwrites the bearings from the pivot that sortByAngle left with bearings from the centre; the
// order of the points does not change.
void cAIFlockFinder::FlockInfo::computeMemberAngles() {
  for (u32 i = 0; i < getMemberPointNum(); ++i) {
    MemberPoint& m = mpMemberPoint[i];
    m.angle = std::atan2(m.x - mCenter.x, m.z - mCenter.z);
  }
}

bool cAIFlockFinder::FlockInfo::overlapsTriangle(const ZeTriangle& triangle) const {
  // The box test uses the triangle's real heights, and it is the only step here in which height
  // counts.
  ZeAABB box;
  box.min = mMin, box.max = mMax;
  if (!ZeGeom::testTriangleAABB(triangle, box)) return false;
  if (mHullNum < 2) return false;
  const ZeTriangle flatTriangle(flat(triangle.p0), flat(triangle.p1), flat(triangle.p2));
  const ZeVector3 centre = flat(mCenter);
  for (u32 i = 0; i < mHullNum; ++i) {
    // The outline is covered by triangles from the centre to each edge. As the outline repeats its
    // first point at the end, the wrapped last triangle has no area.
    const ZeTriangle fan(centre, flat(mpHull[i]), flat(mpHull[(i + 1) % mHullNum]));
    if (ZeGeom::testTriangleTriangle(flatTriangle, fan)) return true;
  }
  return false;
}

// ---- The finder -------------------------------------------------------------------------------

cAIFlockFinder::cAIFlockFinder(const char* managerName) {
  sAI* ai = sAI::get();
  mpManager = ai ? ai->findModule<cAIFlockManager>(managerName) : nullptr;
  if (!mpManager) return;
  const u32 capacity = mpManager->getCapacity();
  // Rounded up to whole words: 33 bodies need (33 + 31) / 32 = 2.
  const u32 words = (capacity + 31) / 32;
  mpNeighbor.resize(capacity);
  for (NeighborInfo& info : mpNeighbor) info.mpBits.assign(words, 0);
  mpFlock.resize(capacity);
  mpFlockOrder.resize(capacity);
  mpRoot.resize(capacity);
  // Any flock may hold every body, so each record gets room for all of them and memory grows with
  // the square of the capacity: 100 bodies take 10,000 member points. The extra outline slot is
  // for the repeated first point.
  for (u32 i = 0; i < capacity; ++i) {
    FlockInfo& flock = mpFlock[i];
    flock.mMemberPointCapacity = capacity;
    flock.mpMemberPoint.resize(capacity);
    flock.mHullCapacity = capacity + 1;
    flock.mpHull.resize(capacity + 1);
    // These pointers go into mpFlock, which must not be resized from here on.
    mpFlockOrder[i] = &flock;
  }
}

void cAIFlockFinder::findNeighbors(u32 i) {
  NeighborInfo& info = mpNeighbor[i];
  std::fill(info.mpBits.begin(), info.mpBits.end(), 0u);
  // A body's own bit makes a lone body a flock of one, and it is what carries each member into its
  // head's set.
  info.set(i);
  const cAIFlockManager::ElementInfo& a = *mpManager->getElement(i);
  const f32 bottomA = a.getBottom(), topA = a.getTop();
  const f32 ax = a.mPos.x + a.mLowerOffset.x, az = a.mPos.z + a.mLowerOffset.z;
  const u32 n = mpManager->getElementNum();
  // Each pair is tested once, so a set names only its own body and later ones; mergeNeighbors
  // makes the relation work both ways.
  for (u32 j = i + 1; j < n; ++j) {
    const cAIFlockManager::ElementInfo& b = *mpManager->getElement(j);
    const f32 bottomB = b.getBottom(), topB = b.getTop();
    const f32 low = std::min(bottomA, bottomB);
    // The second term reads the later body's bottom, not its top: a later
    // body lying wholly below the earlier one does not count as touching.
    const bool heights = !(std::max(topA - low, bottomB - low) > (topB - bottomB) + (topA - bottomA));
    const f32 dx = ax - (b.mPos.x + b.mLowerOffset.x), dz = az - (b.mPos.z + b.mLowerOffset.z);
    const f32 reach = a.mRadius + b.mRadius;
    // Squares are compared to avoid a root, and circles that just meet count: radii 1 and 2 at
    // distance 3 give 9 > 9, which is false. Body j = 37 is then bit 5 of word 1.
    const bool circles = !(dx * dx + dz * dz > reach * reach);
    // Without branches: which pairs touch is no pattern a predictor learns.
    info.mpBits[j >> 5] |= u32(heights & circles) << (j & 31);
  }
}

// Every body's set grows to its whole flock (the bodies reached through
// shared neighbours) in the first body of that flock, the flock's head; the
// others stop being heads. Joining through a union-find whose roots are the
// smallest index gives the heads and sets that merging the sets pass by pass
// until none share a bit would give, in one pass over the neighbour bits.
void cAIFlockFinder::mergeNeighbors(u32 n) {
  // Halves the path on the way up by pointing each visited entry at its grandparent, which keeps
  // later lookups short.
  auto root = [this](u32 i) {
    while (mpRoot[i] != i) i = mpRoot[i] = mpRoot[mpRoot[i]];
    return i;
  };
  for (u32 i = 0; i < n; ++i) mpRoot[i] = i;
  for (u32 i = 0; i < n; ++i) {
    const NeighborInfo& info = mpNeighbor[i];
    for (u32 w = 0; w < info.mpBits.size(); ++w)
      for (u32 bits = info.mpBits[w]; bits; bits &= bits - 1) {
        const u32 j = w * 32 + u32(std::countr_zero(bits));
        if (j >= n) break;
        // The smaller root wins, so a root is the first body of its flock. With sets {0,2}, {1,2}
        // and {2}, body 0 takes 2, then body 1 meets root 0 through 2 and joins it; head 0 ends
        // with {0,1,2}.
        const u32 a = root(i), b = root(j);
        if (a < b) mpRoot[b] = a;
        else mpRoot[a] = b;
      }
  }
  // Runs after all joins, when the roots are final. Only heads receive bits, so the sets merged
  // into them are still as findNeighbors left them.
  for (u32 i = 0; i < n; ++i) {
    NeighborInfo& info = mpNeighbor[i];
    const u32 head = root(i);
    info.mVisited = 1;
    info.mHead = head == i;
    if (head != i) mpNeighbor[head].merge(info);
  }
}

void cAIFlockFinder::collectFlocks(u32 n, u32 flags) {
  for (u32 k = 0; k < n; ++k) {
    const NeighborInfo& head = mpNeighbor[k];
    if (!head.mHead) continue;
    // The slot is taken before the member count is known; a dropped single flock gives it back
    // below and the next head reuses it.
    FlockInfo& flock = *mpFlockOrder[mFlockNum++];
    flock.reset();
    ZeVector3 sum(0, 0, 0);
    // The members in body order: the set bits below n.
    for (u32 w = 0, j = 0; w * 32 < n; ++w)
      for (u32 bits = head.mpBits[w]; bits && (j = w * 32 + u32(std::countr_zero(bits))) < n;
           bits &= bits - 1) {
        const cAIFlockManager::ElementInfo& e = *mpManager->getElement(j);
        flock.mWeight += e.mWeight;
        if (flock.mMemberNum < flock.mMemberPointCapacity)
          flock.mpMemberPoint[flock.mMemberNum] = {e.mPos.x, e.mPos.y, e.mPos.z, 0.0f};
        sum = sum + e.mPos;
        // The box spans the members' base and top points; their radius does not widen it.
        for (const ZeVector3& corner : {e.mPos + e.mLowerOffset, e.mPos + e.mUpperOffset}) {
          flock.mMin = ZeVector3(std::min(flock.mMin.x, corner.x), std::min(flock.mMin.y, corner.y),
                                 std::min(flock.mMin.z, corner.z));
          flock.mMax = ZeVector3(std::max(flock.mMax.x, corner.x), std::max(flock.mMax.y, corner.y),
                                 std::max(flock.mMax.z, corner.z));
        }
        ++flock.mMemberNum;
      }
    if ((flags & 1) && flock.mMemberNum <= 1) {
      --mFlockNum;
      continue;
    }
    // The plain mean of the positions, not weighted by mWeight. A head has at least its own bit,
    // so the count is not zero.
    flock.mCenter = sum * (1.0f / f32(flock.mMemberNum));
    for (u32 i = 0; i < flock.getMemberPointNum(); ++i) {
      const FlockInfo::MemberPoint& m = flock.mpMemberPoint[i];
      flock.mRadius = std::max(flock.mRadius, (ZeVector3(m.x, m.y, m.z) - flock.mCenter).length());
    }
  }
}

void cAIFlockFinder::buildFlocks(u32 flags) {
  if (!mpManager) return;
  // The result is written into records that the next build reuses, so a FlockInfo pointer from
  // getFlock describes its flock only until then.
  const u32 n = std::min(mpManager->getElementNum(), u32(mpNeighbor.size()));
  mFlockNum = 0;
  if (n == 0) return;
  // A sort of the previous build reordered the records; each build starts in order.
  for (u32 i = 0; i < mpFlock.size(); ++i) mpFlockOrder[i] = &mpFlock[i];
  for (u32 i = 0; i < n; ++i) {
    mpNeighbor[i].mHead = 1;
    findNeighbors(i);
  }
  mergeNeighbors(n);
  collectFlocks(n, flags);
}

void cAIFlockFinder::buildHulls() {
  for (u32 i = 0; i < mFlockNum; ++i) mpFlockOrder[i]->buildHull();
}

void cAIFlockFinder::sortFlocks(u32 mode) {
  if (mFlockNum <= 1) return;
  // Only the pointers move, not the records with their vectors. Flocks that compare equal may end
  // up in any order.
  auto first = mpFlockOrder.begin(), last = mpFlockOrder.begin() + mFlockNum;
  if (mode == 0)
    std::sort(first, last, [](const FlockInfo* a, const FlockInfo* b) { return a->mWeight > b->mWeight; });
  else if (mode == 1)
    std::sort(first, last, [](const FlockInfo* a, const FlockInfo* b) { return a->mMemberNum > b->mMemberNum; });
}

// Works on the outline as it stands, so repeated calls multiply: a factor of 2 applied twice gives
// 4.
void cAIFlockFinder::scaleHulls(f32 factor) {
  for (u32 i = 0; i < mFlockNum; ++i) {
    FlockInfo& flock = *mpFlockOrder[i];
    for (u32 h = 0; h < flock.mHullNum; ++h)
      flock.mpHull[h] = flock.mCenter + (flock.mpHull[h] - flock.mCenter) * factor;
  }
}

void cAIFlockFinder::pushHulls(f32 distance) {
  for (u32 i = 0; i < mFlockNum; ++i) {
    FlockInfo& flock = *mpFlockOrder[i];
    for (u32 h = 0; h < flock.mHullNum; ++h) {
      ZeVector3 away = flock.mpHull[h] - flock.mCenter;
      const f32 length = away.length();
      // A corner practically on the centre has no usable direction; left unnormalised it hardly
      // moves, and the division by zero is avoided. Otherwise a corner at (3,0,4) from the centre
      // pushed by 5 moves along (0.6,0,0.8) to (6,0,8).
      if (length >= kPushEpsilon) away = away * (1.0f / length);
      flock.mpHull[h] = flock.mpHull[h] + away * distance;
    }
  }
}

bool cAIFlockFinder::overlapsAnyFlock(const ZeTriangle& triangle) const {
  for (u32 i = 0; i < mFlockNum; ++i)
    if (mpFlockOrder[i]->overlapsTriangle(triangle)) return true;
  return false;
}

void cAIFlockFinder::addFlockCost(ZeObject* node, f32* cost) {
  const auto* face = node ? node->castTo<cAIPathFinding::Node>() : nullptr;
  ZeVector3 corner[3];
  if (!cost || !mpPathFinding || !face || !mpPathFinding->getNodeTriangle(face, corner)) return;
  // Added once per face, however many flocks cover it. Without a path finding set, the cost stays
  // as it was.
  if (overlapsAnyFlock(ZeTriangle(corner[0], corner[1], corner[2]))) *cost += mPenalty;
}

void cAIFlockFinder::setCostHook(cAIPathTrace* trace) {
  // The callback holds a bare pointer to this finder, which therefore has to outlive the trace's
  // use of the hook.
  if (trace) trace->setUserCostHook(cAIAStar::CostCallback::bind<&cAIFlockFinder::addFlockCost>(this));
}
