// Test support for the AI graph and its searches: a table of numbered
// objects and directed links that builds a graph through the iterator
// builder, per-node estimates, and the path as node numbers.
#pragma once

#include <string>
#include <vector>

#include "game/ai/toolkit/cAIAStar.h"

namespace AIGraphTestSupport {

struct tiEdge {
  u32 mFrom, mTo;
  f32 mCost;
  u32 mValue;
};

// The objects nodes stand for, numbered by their place.
class tiGraphTable {
public:
  explicit tiGraphTable(u32 n) : mObject(n) {}
  u32 indexOf(const ZeObject* object) const {
    for (u32 i = 0; i < mObject.size(); ++i)
      if (&mObject[i] == object) return i;
    return ~0u;
  }
  // The iterator builder's callback: the cursor walks the edge table.
  bool nextLink(ZeObject* object, u32* cursor, u32* target, f32* cost, u32* value) {
    const u32 from = indexOf(object);
    for (u32 e = *cursor; e < mEdge.size(); ++e)
      if (mEdge[e].mFrom == from) {
        *cursor = e + 1;
        *target = mEdge[e].mTo;
        *cost = mEdge[e].mCost;
        *value = mEdge[e].mValue;
        return true;
      }
    return false;
  }
  // Fills the graph: node i stands for object i.
  void build(cAIGraph& graph) {
    graph.setNodeCount(u32(mObject.size()));
    for (u32 i = 0; i < mObject.size(); ++i) graph.setNode(&mObject[i], i);
    graph.buildLinksByIterator(cAIGraph::IteratorCallback::bind<&tiGraphTable::nextLink>(this));
  }
  // h of the second object (the node being opened) from a table; 0 when none.
  f32 estimate(ZeObject*, ZeObject* b) {
    const u32 i = indexOf(b);
    return i < mEstimate.size() ? mEstimate[i] : 0.0f;
  }
  void useEstimates(cAIAStar& search) {
    search.mEstimateCallback = cAIAStar::EstimateCallback::bind<&tiGraphTable::estimate>(this);
  }

  std::vector<ZeObject> mObject;
  std::vector<tiEdge> mEdge;
  std::vector<f32> mEstimate;
};

// The found path as "0,2,3".
inline std::string pathText(const cAIAStar& search, const tiGraphTable& table) {
  std::string text;
  for (u32 i = 0; i < search.getPathLength(); ++i)
    text += (i ? "," : "") + std::to_string(table.indexOf(search.getPathObject(i)));
  return text;
}

}  // namespace AIGraphTestSupport
