// Path trace: a breadth-first walk over the search graph's face links.
#include "game/ai/cAIPathTrace.h"

#include <vector>

#include "game/ai/cAIModule.h"

ZE_DTI_DEFINE(cAIPathTrace, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAICostManagePathTrace, cAIPathTrace, 0, 0)

u32 cAIPathTrace::step(const ZeVector3& from, const ZeVector3& to, f32 reach, bool) {
  if (!mpFinder) return kFailed;
  const cAIPathFinding::Query& query = mpFinder->getQuery();
  const s32 start = mpFinder->getNodeIndex(query.mpStart);
  const s32 goal = mpFinder->getNodeIndex(query.mpGoal);
  if (start < 0 || goal < 0) return kFailed;
  if (start == goal || (to - from).lengthSq() <= reach * reach) return kArrived;
  const std::vector<cAIPathFinding::Node>& nodes = mpFinder->mNode;
  std::vector<s32> cameFrom(nodes.size(), -1);
  std::vector<s32> open{start};
  cameFrom[size_t(start)] = start;
  for (size_t head = 0; head < open.size(); ++head) {
    const s32 at = open[head];
    if (at == goal) break;
    for (s32 link : nodes[size_t(at)].mLink) {
      if (link < 0 || size_t(link) >= nodes.size() || cameFrom[size_t(link)] >= 0) continue;
      cameFrom[size_t(link)] = at;
      open.push_back(link);
    }
  }
  if (cameFrom[size_t(goal)] < 0) return kFailed;
  s32 next = goal;
  while (cameFrom[size_t(next)] != start) next = cameFrom[size_t(next)];
  mNextPoint = nodes[size_t(next)].getCenter();
  return kNextPoint;
}
