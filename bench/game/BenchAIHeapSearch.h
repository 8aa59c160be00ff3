// The hand-written A* reference of the AI benchmarks, over the grid of
// BenchAIGrid.h.
#pragma once

#include <algorithm>
#include <vector>

#include "bench/game/BenchAIGrid.h"

// The hand-written reference: links as flat arrays, a binary heap of
// (key, node) with stale entries skipped, per-node state stamped per search.
// Ordered by cost alone it keeps the resumable search's rule for a better
// way: a smaller g + h, h measured from the node being expanded.
class BenchHeapSearch {
public:
  explicit BenchHeapSearch(const BenchAIGrid& grid) : mGrid(grid) {
    const u32 n = u32(grid.mTriangle.size());
    mFirst.push_back(0);
    for (const BenchTriangle& t : grid.mTriangle) {
      for (s32 neighbour : t.mNeighbour)
        if (neighbour >= 0) {
          mTarget.push_back(u32(neighbour));
          mCost.push_back(BenchAIGrid::distanceCost(t, grid.mTriangle[u32(neighbour)]));
        }
      mFirst.push_back(u32(mTarget.size()));
    }
    mG.resize(n), mSum.resize(n), mParent.resize(n), mStamp.resize(n), mClosed.resize(n);
    mHeap.reserve(n * 3);
    mPath.reserve(n);
  }

  // byCost: order by g alone (h only for the cut), else by g + h(goal).
  // Answers the path's cost, negative when not found; fills the path.
  f32 search(u32 start, u32 goal, bool byCost) {
    ++mSearch;
    mHeap.clear();
    mPath.clear();
    open(start, start, 0.0f, 0.0f, 0.0f);
    const BenchTriangle& target = mGrid.mTriangle[goal];
    while (!mHeap.empty()) {
      std::pop_heap(mHeap.begin(), mHeap.end(), later);
      const Entry top = mHeap.back();
      mHeap.pop_back();
      if (mClosed[top.mNode] == mSearch || (byCost && top.mKey != mG[top.mNode])) continue;
      if (top.mNode == goal) {
        for (u32 at = goal;; at = mParent[at]) {
          mPath.push_back(at);
          if (at == start) break;
        }
        return mG[goal];
      }
      mClosed[top.mNode] = mSearch;
      const BenchTriangle& here = mGrid.mTriangle[top.mNode];
      for (u32 l = mFirst[top.mNode]; l < mFirst[top.mNode + 1]; ++l) {
        const u32 next = mTarget[l];
        if (mClosed[next] == mSearch) continue;
        const f32 g = mG[top.mNode] + mCost[l];
        const f32 h = BenchAIGrid::distanceCost(byCost ? here : target, mGrid.mTriangle[next]);
        if (mStamp[next] == mSearch && !(byCost ? mSum[next] > g + h : mG[next] > g)) continue;
        open(next, top.mNode, g, g + h, byCost ? g : g + h);
      }
    }
    return -1.0f;
  }
  const std::vector<u32>& path() const { return mPath; }  // goal to start

private:
  struct Entry {
    f32 mKey;
    u32 mNode;
  };
  static bool later(const Entry& a, const Entry& b) { return a.mKey > b.mKey; }
  void open(u32 node, u32 parent, f32 g, f32 sum, f32 key) {
    mStamp[node] = mSearch;
    mG[node] = g;
    mSum[node] = sum;
    mParent[node] = parent;
    mHeap.push_back({key, node});
    std::push_heap(mHeap.begin(), mHeap.end(), later);
  }

  const BenchAIGrid& mGrid;
  std::vector<u32> mFirst, mTarget;
  std::vector<f32> mCost, mG, mSum;
  std::vector<u32> mParent, mStamp, mClosed;
  std::vector<Entry> mHeap;
  std::vector<u32> mPath;
  u32 mSearch = 0;
};
