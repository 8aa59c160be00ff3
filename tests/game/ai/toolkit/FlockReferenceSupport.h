// Hand-written references for flock finding, shared by the flock tests and
// the flock benchmark: the neighbour rule over two registered bodies, a
// union-find that groups a frame's bodies by it, and Andrew's monotone chain
// over (x, z) for the outlines.
#pragma once

#include <algorithm>
#include <numeric>
#include <tuple>
#include <vector>

#include "game/ai/toolkit/cAIFlockManager.h"

namespace FlockReference {

using PointXZ = std::tuple<f32, f32>;

// Whether `a` and the later body `b` touch: their base circles meet, and the
// later body's bottom (not its top) is read against the earlier one's top.
inline bool touches(const cAIFlockManager::ElementInfo& a, const cAIFlockManager::ElementInfo& b) {
  const f32 low = std::min(a.getBottom(), b.getBottom());
  const bool heights = std::max(a.getTop() - low, b.getBottom() - low) <=
                       (b.getTop() - b.getBottom()) + (a.getTop() - a.getBottom());
  const f32 dx = (a.mPos.x + a.mLowerOffset.x) - (b.mPos.x + b.mLowerOffset.x);
  const f32 dz = (a.mPos.z + a.mLowerOffset.z) - (b.mPos.z + b.mLowerOffset.z);
  const f32 reach = a.mRadius + b.mRadius;
  return heights && dx * dx + dz * dz <= reach * reach;
}

class UnionFind {
public:
  void reset(u32 n) {
    mParent.resize(n);
    std::iota(mParent.begin(), mParent.end(), 0u);
  }
  u32 root(u32 i) {
    while (mParent[i] != i) i = mParent[i] = mParent[mParent[i]];
    return i;
  }
  void join(u32 a, u32 b) { mParent[root(a)] = root(b); }

private:
  std::vector<u32> mParent;
};

// Joins every touching pair of the bodies the manager reads.
inline void groupBodies(const cAIFlockManager& manager, UnionFind& sets) {
  const u32 n = manager.getElementNum();
  sets.reset(n);
  for (u32 i = 0; i < n; ++i)
    for (u32 j = i + 1; j < n; ++j)
      if (touches(*manager.getElement(i), *manager.getElement(j))) sets.join(i, j);
}

// The convex hull's corners of `points` (sorted in place), counter-clockwise
// from the smallest; collinear points are left out. Cross products in double.
inline void monotoneChain(std::vector<PointXZ>& points, std::vector<PointXZ>& hull) {
  std::sort(points.begin(), points.end());
  hull.clear();
  if (points.size() < 3) {
    hull.assign(points.begin(), points.end());
    return;
  }
  auto cross = [](const PointXZ& o, const PointXZ& a, const PointXZ& b) {
    return (f64(std::get<0>(a)) - std::get<0>(o)) * (f64(std::get<1>(b)) - std::get<1>(o)) -
           (f64(std::get<1>(a)) - std::get<1>(o)) * (f64(std::get<0>(b)) - std::get<0>(o));
  };
  for (const PointXZ& p : points) {
    while (hull.size() >= 2 && cross(hull[hull.size() - 2], hull.back(), p) <= 0) hull.pop_back();
    hull.push_back(p);
  }
  const size_t lower = hull.size() + 1;
  for (size_t i = points.size() - 1; i-- > 0;) {
    while (hull.size() >= lower && cross(hull[hull.size() - 2], hull.back(), points[i]) <= 0) hull.pop_back();
    hull.push_back(points[i]);
  }
  hull.pop_back();  // the smallest point again
}

}  // namespace FlockReference
