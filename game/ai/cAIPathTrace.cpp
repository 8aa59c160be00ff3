// Path trace: a breadth-first walk over the search graph's face links for the
// shared path test; a cheapest-path search with the walkers' callbacks and a
// walk along its points for the intels.
#include "game/ai/cAIPathTrace.h"

#include <algorithm>
#include <vector>

#include "game/ai/sAI.h"

// Finds a way between two faces of the path finder's graph and hands it out one point at a time.
// The step over the finder's own query searches anew on each call and keeps just the next point.
// The other way starts with setup, which names the faces; the first walk step searches and stores
// face centres, and later steps advance along them through the shared state word and target index.
// An installed script answers those walk steps in place of the search.
ZE_DTI_DEFINE(cAIPathTrace, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAICostManagePathTrace, cAIPathTrace, 0, 0)

namespace aipathtrace {
cAIPathTrace::Script* gScript = nullptr;
}  // namespace aipathtrace

void cAIPathTrace::setScript(Script* script) { aipathtrace::gScript = script; }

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
  // The start names itself as predecessor, which marks it visited, so no link enters it again.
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
  // Walks back until the predecessor is the start: over faces 0-1-2 cameFrom is {0, 0, 1}, so goal
  // 2 leads back to face 1.
  s32 next = goal;
  while (cameFrom[size_t(next)] != start) next = cameFrom[size_t(next)];
  mNextPoint = nodes[size_t(next)].getCenter();
  return kNextPoint;
}

void cAIPathTrace::setCostCallback(cUnit* object, CostFunc func) {
  mCost.mObject = object;
  mCost.mpFunc = func;
}

void cAIPathTrace::setPassCallback(cUnit* object, PassFunc func) {
  mPass.mObject = object;
  mPass.mpFunc = func;
}

// Callbacks, cost manager and node flags stay as they are for the next path.
void cAIPathTrace::setup(const Node* start, const Node* end, u32 value) {
  mpStart = start;
  mpEnd = end;
  mValue = value;
  mState = kStateSetUp;
  mTarget = 0;
  mPointNum = 0;
}

cAIPathFinding* cAIPathTrace::finder() const {
  if (mpFinder) return mpFinder;
  const sAI* ai = sAI::get();
  return ai ? ai->findPathFinding(nullptr) : nullptr;
}

void cAIPathTrace::setNodeFlag(u32 n, bool on) {
  if (n >= 32) return;
  mNodeFlag = on ? (mNodeFlag | (1u << n)) : (mNodeFlag & ~(1u << n));
}

// Leaves the state alone: follow with setWalk, since a walk in the set-up state searches first and
// overwrites these points.
void cAIPathTrace::setPoints(const ZeVector3* points, u32 n) {
  mPointNum = std::min(n, kPointMax);
  std::copy(points, points + mPointNum, mPoint);
}

// Scans all faces for the cheapest open one on each round. A cost of -1 means not reached, so the
// cost callback must keep totals at 0 or more. A failure clears the points but not the state.
bool cAIPathTrace::search(u32 limit, u32) {
  mPointNum = 0;
  mTarget = 0;
  const cAIPathFinding* graph = finder();
  const s32 start = graph ? graph->getNodeIndex(mpStart) : -1;
  const s32 end = graph ? graph->getNodeIndex(mpEnd) : -1;
  if (start < 0 || end < 0) return false;
  const std::vector<Node>& nodes = graph->mNode;
  std::vector<f32> cost(nodes.size(), -1.0f);
  std::vector<s32> cameFrom(nodes.size(), -1);
  std::vector<bool> closed(nodes.size(), false);
  cost[size_t(start)] = 0.0f;
  cameFrom[size_t(start)] = start;
  cUnit* costObject = mCost.mObject.get();
  cUnit* passObject = mPass.mObject.get();
  // The end face uses up a round too: a chain of three faces needs a limit of 3.
  for (u32 opened = 0; opened < limit; ++opened) {
    s32 at = -1;
    for (size_t i = 0; i < nodes.size(); ++i)
      if (!closed[i] && cost[i] >= 0.0f && (at < 0 || cost[i] < cost[size_t(at)])) at = s32(i);
    if (at < 0) break;
    closed[size_t(at)] = true;
    if (at == end) break;
    const Node& from = nodes[size_t(at)];
    for (s32 link : from.mLink) {
      if (link < 0 || size_t(link) >= nodes.size() || closed[size_t(link)]) continue;
      const Node& to = nodes[size_t(link)];
      // Refuses this crossing only; the face can still be entered from another neighbour.
      if (passObject && mPass.mpFunc && !mPass.mpFunc(passObject, from, to)) continue;
      f32 step = (to.getCenter() - from.getCenter()).length();
      if (costObject && mCost.mpFunc) mCost.mpFunc(costObject, to, step);
      const f32 total = cost[size_t(at)] + step;
      if (cost[size_t(link)] >= 0.0f && cost[size_t(link)] <= total) continue;
      cost[size_t(link)] = total;
      cameFrom[size_t(link)] = at;
    }
  }
  if (!closed[size_t(end)]) return false;
  std::vector<s32> path;
  for (s32 n = end; n != start; n = cameFrom[size_t(n)]) path.push_back(n);
  path.push_back(start);
  std::reverse(path.begin(), path.end());
  // A path longer than the list keeps its first faces and the goal face.
  // The goal face's centre closes the list twice: the walk's last point and
  // the end marker behind it.
  if (path.size() > kPointMax - 1) path.erase(path.begin() + (kPointMax - 2), path.end() - 1);
  // A path of 70 faces has lost entries 62 to 68 by now; the 63 left and the end marker fill the
  // 64 points.
  for (s32 n : path) mPoint[mPointNum++] = nodes[size_t(n)].getCenter();
  mPoint[mPointNum++] = nodes[size_t(end)].getCenter();
  mState = kStateFound;
  return true;
}

u32 cAIPathTrace::step(ZeVector3& position, const ZeVector3& goal, f32 range, s32 arg, s32, s32) {
  if (aipathtrace::gScript) return aipathtrace::gScript->step(*this, position, goal, range, arg);
  ZeVector3 next = position;
  const u32 result = walk(next, position, &goal, range);
  if (result == kNextPoint) position = next;
  return result;
}

u32 cAIPathTrace::stepWayPoint(ZeVector3& wayPoint, const ZeVector3& position, f32 range, s32 arg) {
  if (aipathtrace::gScript) return aipathtrace::gScript->step(*this, wayPoint, position, range, arg);
  return walk(wayPoint, position, nullptr, range);
}

u32 cAIPathTrace::walk(ZeVector3& out, const ZeVector3& at, const ZeVector3* goal, f32 range) {
  if (mState == kStateSetUp && !search(kDefaultSearchLimit, 0)) return kFailed;
  if (mPointNum == 0) return kFailed;
  const f32 rangeSq = range * range;
  if (goal && (*goal - at).lengthSq() <= rangeSq) return kArrived;
  // Point 0 is the centre of the start face itself, so following begins at point 1 when there is
  // one.
  if (mState != kStateFollow) {
    mState = kStateFollow;
    mTarget = mPointNum > 1 ? 1 : 0;
  }
  while (mTarget + 1 < mPointNum && (mPoint[mTarget] - at).lengthSq() <= rangeSq) ++mTarget;
  // With points A, B, C, C and the walker at C, the loop has moved on to the last C and this form
  // arrives.
  if (!goal && mTarget + 1 == mPointNum && (mPoint[mTarget] - at).lengthSq() <= rangeSq) return kArrived;
  out = mPoint[mTarget];
  return kNextPoint;
}
