// Following a path trace: the distance walk along its points and the target
// forms whose arrival is a radius or a vertical capsule.
#include "game/ai/path/cAIPathTrace.h"
#include "geometry/ZeGeom.h"

namespace cAIPathTraceFollowWork {

constexpr f32 kSegmentMinSq = 1e-12f;

}  // namespace cAIPathTraceFollowWork

void cAIPathTrace::setTracePoints(const ZeVector3* points, u32 n) {
  mTracePoint.resize(n);
  for (u32 k = 0; k < n; ++k) mTracePoint[k].mPosition = points[k];
  mSearchState = kSearchFound;
  mCurrent = 0;
  mMoveDistance = 0.0f;
}

bool cAIPathTrace::startAdvance(const ZeVector3& current, bool withCost) {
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
    while (mCurrent + 2 < n && segment(mCurrent).lengthSq() <= cAIPathTraceFollowWork::kSegmentMinSq) ++mCurrent;
  };
  passEmpty();
  const bool lastSegment = mCurrent + 2 >= n;
  mMoveDistance += step;
  if (!lastSegment) {
    const f32 length = segment(mCurrent).length();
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
  const u32 n = u32(mTracePoint.size());
  out = mTracePoint[mCurrent].mPosition;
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
  return advanceToTarget(out, current, chain,
                         [&](const ZeVector3& target) { return (target - current).lengthSq() < radius * radius; });
}

u32 cAIPathTrace::advanceInCylinder(ZeVector3& out, const ZeVector3& current, f32 radius, f32 up, f32 down,
                                    bool chain) {
  const ZeCapsule capsule(ZeVector3(current.x, current.y - down, current.z),
                          ZeVector3(current.x, current.y + up, current.z), radius);
  return advanceToTarget(out, current, chain,
                         [&](const ZeVector3& target) { return ZeGeom::testCapsulePoint(capsule, target); });
}
