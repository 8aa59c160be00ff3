// Path trace: the graph search over the path finder and the straight pulling
// of its faces into trace points; the straight-walk form for the intels (a
// breadth-first walk for the shared path test, a cheapest-path search with
// the walkers' callbacks and a walk along its points).
#include "game/ai/path/cAIPathTrace.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "game/ai/path/cAIPathCostManager.h"
#include "game/ai/resource/rNavigationMesh.h"
#include "game/ai/sAI.h"
#include "geometry/ZeGeom.h"

// Moves a walker over a navigation mesh in two ways that share one class but not their state. A
// query armed in mSearchState is advanced by updateSearch, which on success turns the found faces
// into portals and then into mTracePoint. The walk armed by setup in mState runs search on its
// first step, keeps face centres in the fixed mPoint array and moves mTarget along them. Resetting
// one leaves the other alone. The cost-managing trace changes only what the A* search pays for a
// face, not the walk's own search.
ZE_DTI_DEFINE(cAIPathTrace, cAIModule, 0, 0)
ZE_DTI_DEFINE(cAIPathTrace::TracePoint, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAICostManagePathTrace, cAIPathTrace, 0, 0)

namespace cAIPathTraceWork {

// The 2D cross product of (q - p) and (r - p) on the plane that drops axis `drop`.
f32 side(const ZeVector3& p, const ZeVector3& q, const ZeVector3& r, u32 drop) {
  auto u = [drop](const ZeVector3& v) { return drop == 0 ? v.y : v.x; };
  auto w = [drop](const ZeVector3& v) { return drop == 2 ? v.y : v.z; };
  return (u(q) - u(p)) * (w(r) - w(p)) - (w(q) - w(p)) * (u(r) - u(p));
}

// The straight line from the apex to the aim crosses the portal strictly
// inside both: on the plane that drops the largest component of the normal
// of (apex, a, b); z unless x or y is strictly the largest.
bool passesPortal(const ZeVector3& apex, const ZeVector3& aim, const ZeVector3& a, const ZeVector3& b) {
  // An apex in line with the portal gives a zero normal and zero products, so the strict tests
  // fail. Dropping the largest component keeps the projected triangle from collapsing to a line on
  // steep or flat ground.
  const ZeVector3 n = (a - apex).cross(b - apex);
  const f32 x = std::fabs(n.x), y = std::fabs(n.y), z = std::fabs(n.z);
  const u32 drop = (x > y && x > z) ? 0 : (y > x && y > z) ? 1 : 2;
  return side(apex, aim, a, drop) * side(apex, aim, b, drop) < 0.0f &&
         side(a, b, apex, drop) * side(a, b, aim, drop) < 0.0f;
}

// Where the portal edge meets the vertical plane through `through` that holds
// the apex; the plane projection of the nearer end when the edge stops short.
// Apex and `through` one above the other make no plane: the edge's point
// nearest `through` stands in.
ZeVector3 crossVertical(const ZeVector3& a, const ZeVector3& b, const ZeVector3& apex, const ZeVector3& through) {
  // Horizontal normal, square to the way from apex to `through`. With the apex at the origin and
  // `through` at (0, 0, 2) it is (-2, 0, 0), which scales to (-1, 0, 0): the plane x = 0.
  ZeVector3 n(-(through.z - apex.z), 0.0f, through.x - apex.x);
  const f32 length = n.length();
  const ZeSegment edge(a, b);
  if (!(length > 0.0f)) {
    f32 along = 0.0f;
    ZeGeom::distSqPointSegment(edge, through, &along);
    ZeVector3 out;
    return edge.pointAtDistance(out, along);
  }
  // The signed distances below are real lengths only with a unit normal, and the projection
  // subtracts them directly.
  n = n * (1.0f / length);
  ZePlane plane;
  plane.setNormalPoint(n, through);
  f32 time = 0.0f;
  ZeContact hit;
  if (ZeGeom::intersectSegmentPlane(edge, plane, &time, &hit, nullptr)) return hit.point;
  const f32 da = plane.distance(a), db = plane.distance(b);
  // On the plane x = 0, an edge from (1, 0, 1) to (3, 0, 1) never crosses; its first end is nearer
  // and lands on (0, 0, 1). The result may therefore lie off the edge itself.
  return std::fabs(da) <= std::fabs(db) ? a - n * da : b - n * db;
}

ZeVector3 midpoint(const ZeVector3& a, const ZeVector3& b) { return (a + b) * 0.5f; }

}  // namespace cAIPathTraceWork

cAIPathTrace::cAIPathTrace(cAIPathFinding* finder) : mpFinder(finder) {
  mpAStar = new cAIAStar_Share;
  // The search calls back into this object through the bound `this`, so the trace must stay at its
  // address; copying is deleted for the same reason as the owned pointer.
  mpAStar->mEstimateCallback.set<&cAIPathTrace::estimateCost>(this);
  mpAStar->mCostCallback.set<&cAIPathTrace::adjustCost>(this);
  mpAStar->mFilterCallback.set<&cAIPathTrace::filterLink>(this);
}

cAIPathTrace::~cAIPathTrace() {
  // Unregister while the object is still whole. forgetAvoidance clears the flag when the module
  // goes first, and then this is skipped.
  if (mRegistered) setAvoidance(false);
  delete mpAStar;
}

void cAIPathTrace::registerProperties(ZePropertyList* list) {
  cAIModule::registerProperties(list);
  list->addMember(this, "mSharing", ZeProperty::kBool, &mSharing);
  list->addMember(this, "mpAStar", ZeProperty::kClassRef, &mpAStar, ZeProperty::kAttrNotStored);
  list->addMember(this, "mpStartNode", ZeProperty::kClassRef, &mpStartNode, ZeProperty::kAttrNotStored);
  list->addMember(this, "mpEndNode", ZeProperty::kClassRef, &mpEndNode, ZeProperty::kAttrNotStored);
}

f32 cAIPathTrace::estimateCost(ZeObject* a, ZeObject* b) {
  const auto* from = static_cast<const cAIPathFinding::Node*>(a);
  const auto* to = static_cast<const cAIPathFinding::Node*>(b);
  // The scale keeps the estimate far below the straight distance: centres 500 apart give 5. A null
  // on either side estimates 0.
  return from && to ? kEstimateScale * (from->mCenter - to->mCenter).length() : 0.0f;
}

void cAIPathTrace::adjustCost(ZeObject* object, f32* cost) {
  if (mUserCost.isSet()) mUserCost(object, cost);
}

bool cAIPathTrace::filterLink(ZeObject* neighbour, ZeObject* current) {
  return mUserFilter.isSet() ? mUserFilter(neighbour, current) : true;
}

// Leaves mTotalCost, both positions and mSharing as they were, so the query setters write those
// after calling it. The walk's point list and mState are not touched either.
void cAIPathTrace::reset() {
  mTracePoint.clear();
  mDetourPoint.clear();
  mDetourIndex = 0;
  mDetour = false;
  mpStartNode = nullptr;
  mpEndNode = nullptr;
  mCurrent = 0;
  mTotalLength = 0.0f;
  mMoveDistance = 0.0f;
  mSearchState = kSearchPending;
}

void cAIPathTrace::setQuery(cAIGraph::Node* startNode, cAIGraph::Node* goalNode, bool sharing) {
  reset();
  // A null node, or one without a face object, yields a default ZeVector3 as its position.
  auto centreOf = [](const cAIGraph::Node* node) {
    const auto* face = node ? static_cast<const cAIPathFinding::Node*>(node->mpObject) : nullptr;
    return face ? face->mCenter : ZeVector3();
  };
  mStartPosition = centreOf(startNode);
  mGoalPosition = centreOf(goalNode);
  mTotalLength = 0.0f;
  mTotalCost = 0.0f;
  mpStartNode = startNode;
  mpEndNode = goalNode;
  mSharing = sharing;
}

void cAIPathTrace::setQueryByPosition(const ZeVector3& startPosition, const ZeVector3& goalPosition, bool sharing) {
  // Returns before the reset, so without a path finder the previous query and its trace points
  // stay in force.
  if (!mpFinder) return;
  reset();
  mStartPosition = startPosition;
  mGoalPosition = goalPosition;
  mTotalLength = 0.0f;
  mTotalCost = 0.0f;
  mpStartNode = mpFinder->findNodeAt(startPosition, true);
  mpEndNode = mpFinder->findNodeAt(goalPosition, true);
  mSharing = sharing;
}

void cAIPathTrace::setSearchNodeNum() {
  if (const cAIGraph* graph = mpFinder ? mpFinder->getGraph() : nullptr) mpAStar->mNodeNum = graph->mNodeNum;
}

bool cAIPathTrace::canReach() { return canReachBetween(mpStartNode, mpEndNode); }

bool cAIPathTrace::canReachBetween(cAIGraph::Node* a, cAIGraph::Node* b) {
  setSearchNodeNum();
  // The qualified call bypasses the sharing override and finishes in one go. It overwrites the
  // path that getPathNode reads, so a path still needed must be turned into trace points first.
  return mpAStar->cAIAStar::findPath(b, a, nullptr) != kSearchNoPath;
}

bool cAIPathTrace::updateSearch(const ZeVector3& current, bool withCost) {
  // Once the state is found this block is skipped: later calls return true at once, ignore
  // `current` and keep the points already built.
  if (mSearchState & (kSearchPending | kSearchRunning)) {
    setSearchNodeNum();
    f32* cost = withCost ? &mTotalCost : nullptr;
    // Both forms store into the same A* object, but in opposite order; getPathNode undoes that by
    // looking at mSharing, so the flag must not change between the search and the reading.
    mSearchState = mSharing ? mpAStar->findPath(mpStartNode, mpEndNode, cost)
                            : mpAStar->cAIAStar::findPath(mpStartNode, mpEndNode, cost);
    // A caller that polls sees false and a pending state here, not kSearchNoPath, and its next
    // call starts the search over.
    if (mSearchState & kSearchNoPath) mSearchState = kSearchPending;
    if (mSearchState != kSearchFound) return false;
    buildTracePoints(current);
  }
  return mSearchState == kSearchFound;
}

const cAIPathFinding::Node* cAIPathTrace::getPathNode(u32 m) const {
  const u32 length = mpAStar->getPathLength();
  if (m >= length) return nullptr;
  // With sharing, a path of 5 faces is read from the back: m = 0 takes object 4, m = 4 takes
  // object 0.
  return static_cast<const cAIPathFinding::Node*>(mpAStar->getPathObject(mSharing ? length - 1 - m : m));
}

void cAIPathTrace::buildTracePoints(const ZeVector3& current) {
  mTracePoint.clear();
  if (!mpFinder) {
    const sAI* ai = sAI::get();
    // The module found is kept in mpFinder, so later calls use it without a lookup.
    mpFinder = ai ? static_cast<cAIPathFinding*>(ai->findModule(&cAIPathFinding::DTI, nullptr)) : nullptr;
  }
  const rNavigationMesh* mesh = mpFinder ? mpFinder->getMesh() : nullptr;
  // Without a mesh the point list stays empty although the search state reads found, so the number
  // of points has to be checked separately.
  if (!mesh) return;
  // The list opens at the walker's present position, while the pulling below starts from the
  // query's mStartPosition.
  mTracePoint.emplace_back().mPosition = current;
  mPortal.clear();
  const u32 length = mpAStar->getPathLength();
  for (u32 m = 0; m + 1 < length; ++m) {
    const cAIPathFinding::Node* from = getPathNode(m);
    const cAIPathFinding::Node* to = getPathNode(m + 1);
    const rNavigationMesh::nodeData* face = from ? mesh->getNode(u32(from->mIndex)) : nullptr;
    // A face without corners would make the modulo below divide by zero.
    if (!face || !to || face->getNumberOfIndex() == 0) continue;
    u32 edge = 0;
    for (u32 k = 0; k < face->getNumberOfLink(); ++k)
      if (face->getLink(k).linkNode == to->mIndex) {
        edge = face->getLink(k).portalNumber;
        break;
      }
    const u32 corners = face->getNumberOfIndex();
    Portal portal;
    portal.mEnd[0] = mesh->getVertex(u32(face->getVertexIndex(edge % corners)));
    // The modulo closes the outline: edge 2 of a triangle runs from corner 2 to corner 3 % 3 = 0.
    portal.mEnd[1] = mesh->getVertex(u32(face->getVertexIndex((edge + 1) % corners)));
    // Edges shorter than 0.0001 (its square is 1e-8) are dropped, since no line can pass strictly
    // between two ends that coincide.
    if ((portal.mEnd[1] - portal.mEnd[0]).lengthSq() < kPortalMinSq) continue;
    mPortal.push_back(portal);
  }
  if (mPortal.size() >= 2)
    pullStraight(
        mStartPosition, mGoalPosition, mPortal.data(), u32(mPortal.size()),
        [](void* trace, const ZeVector3& point) {
          static_cast<cAIPathTrace*>(trace)->mTracePoint.emplace_back().mPosition = point;
        },
        this);
  // Adds the goal that pullStraight does not hand over. The loop after it adds to mTotalLength,
  // counting on reset having zeroed it.
  mTracePoint.emplace_back().mPosition = mGoalPosition;
  for (size_t n = 1; n < mTracePoint.size(); ++n)
    mTotalLength += (mTracePoint[n].mPosition - mTracePoint[n - 1].mPosition).length();
}

void cAIPathTrace::pullStraight(const ZeVector3& start, const ZeVector3& goal, const Portal* portal, u32 portalNum,
                                PointSink sink, void* context) {
  using namespace cAIPathTraceWork;
  ZeVector3 apex = start;
  // Moving the apex with each point handed out makes the next crossing start from there; the final
  // run below avoids this by copying the apex first.
  auto append = [&](const ZeVector3& point) {
    sink(context, point);
    apex = point;
  };
  // Index of the first portal still to be crossed. It only grows, as each restart sets it to an i
  // above it, so the loop ends.
  u32 w = 0;
  while (w + 1 < portalNum) {
    bool restarted = false;
    for (u32 i = w + 1; i < portalNum && !restarted; ++i) {
      const bool last = i == portalNum - 1;
      const ZeVector3 aim = last ? goal : midpoint(portal[i].mEnd[0], portal[i].mEnd[1]);
      bool passes = true;
      // Aims grow one portal at a time, and each aim is tested against every portal from w up to
      // the one before it. With w = 0 and i = 2, portals 0 and 1 must both be passed.
      for (u32 j = w; j < i && passes; ++j) passes = passesPortal(apex, aim, portal[j].mEnd[0], portal[j].mEnd[1]);
      if (!passes) {
        // Turn at the portal before the failed aim: cross the portals up to
        // it on the straight line towards its midpoint.
        const ZeVector3 turn = midpoint(portal[i - 1].mEnd[0], portal[i - 1].mEnd[1]);
        for (u32 j = w; j < i && (apex - turn).lengthSq() >= kPortalMinSq; ++j)
          append(crossVertical(portal[j].mEnd[0], portal[j].mEnd[1], apex, turn));
        // The apex now sits on portal i - 1, where the strict test would fail, so the next round
        // begins one portal further.
        w = i;
        restarted = true;
      } else if (last) {
        if ((apex - goal).lengthSq() > kPortalMinSq) {
          // Every crossing lies on the one plane through the goal and this apex.
          const ZeVector3 from = apex;
          for (u32 j = w; j < portalNum; ++j)
            append(crossVertical(portal[j].mEnd[0], portal[j].mEnd[1], from, goal));
        }
        return;
      }
    }
    if (!restarted) return;
  }
}

bool cAIPathTrace::projectToMesh(const ZeVector3& position, ZeVector3& out) const {
  ZeVector3 corner[3];
  const cAIGraph::Node* node = mpFinder ? mpFinder->findNodeAt(position, true) : nullptr;
  if (!node || !mpFinder->getGraphNodeTriangle(node, corner)) return false;
  const ZePlane plane(corner[0], corner[1], corner[2]);
  // The distance is signed, so this works from above and below: over a level face at height 2, a
  // point at height 5 comes down by 3.
  out = position - plane.n * plane.distance(position);
  return true;
}

bool cAIPathTrace::isOnMesh(const ZeVector3& position) {
  const sAI* ai = sAI::get();
  const cAIPathFinding* finder = ai ? ai->findPathFinding(nullptr) : nullptr;
  // Passes false where the query passes true for its nearest-face fallback, so a position beside
  // the mesh does not count.
  return finder && finder->findNodeAt(position, false);
}

namespace aipathtrace {
// Shared by all traces and not owned; whoever installs a script must set null before destroying
// it.
cAIPathTrace::Script* gScript = nullptr;
}  // namespace aipathtrace

void cAIPathTrace::setScript(Script* script) { aipathtrace::gScript = script; }

// Breadth-first, so the route has the fewest faces, not the shortest length. The faces come from
// the path finder's query; `from` and `to` only decide arrival.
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
  // The start is its own predecessor, which marks it as seen; -1 means not yet reached.
  cameFrom[size_t(start)] = start;
  // Walks by index because push_back may move the vector's storage while the loop runs.
  for (size_t head = 0; head < open.size(); ++head) {
    const s32 at = open[head];
    if (at == goal) break;
    nodes[size_t(at)].forEachNeighbour([&](s32 link) {
      if (link < 0 || size_t(link) >= nodes.size() || cameFrom[size_t(link)] >= 0) return;
      cameFrom[size_t(link)] = at;
      open.push_back(link);
    });
  }
  if (cameFrom[size_t(goal)] < 0) return kFailed;
  // Steps back from the goal to the face entered straight from the start. For the chain 0, 1, 2 it
  // goes from 2 to 1 and stops, so the centre of face 1 is the next point.
  s32 next = goal;
  while (cameFrom[size_t(next)] != start) next = cameFrom[size_t(next)];
  mNextPoint = nodes[size_t(next)].getCenter();
  return kNextPoint;
}

// search calls the function only when both unit and function are set, so passing null for either
// switches the callback off.
void cAIPathTrace::setCostCallback(cUnit* object, CostFunc func) {
  mCost.mObject = object;
  mCost.mpFunc = func;
}

void cAIPathTrace::setPassCallback(cUnit* object, PassFunc func) {
  mPass.mObject = object;
  mPass.mpFunc = func;
}

// Callbacks stay bound across setups. The faces are borrowed from the path finder and must remain
// in its node list while the walk uses them.
void cAIPathTrace::setup(const Node* start, const Node* end, u32 value) {
  mpStart = start;
  mpEnd = end;
  mValue = value;
  mState = kStateSetUp;
  mTarget = 0;
  mPointNum = 0;
  mNodeNum = 0;
}

cAIPathFinding* cAIPathTrace::finder() const {
  if (mpFinder) return mpFinder;
  const sAI* ai = sAI::get();
  // Unlike buildTracePoints, the module found is not stored, so each search asks for it again.
  return ai ? ai->findPathFinding(nullptr) : nullptr;
}

cAICostManagePathTrace::cAICostManagePathTrace(cAIPathFinding* finder) : cAIPathTrace(finder) {
  // Replaces the binding made by the base constructor. addNodeCost ends in adjustCost, so the
  // user's cost hook still runs.
  mpAStar->mCostCallback.set<&cAICostManagePathTrace::addNodeCost>(this);
}

bool cAICostManagePathTrace::allocNodeFlags() {
  if (!mpCostManager) return false;
  // Rounds up to whole words: 32 cost kinds need one, 33 need two. assign also clears bits set
  // earlier.
  mNodeFlagWord.assign((mpCostManager->getCostInfoCount() + 31) / 32, 0u);
  return true;
}

void cAICostManagePathTrace::setNodeFlag(u32 i, bool on) {
  // The word check covers flags that were freed, or allocated before the manager's count grew.
  if (!mpCostManager || i >= mpCostManager->getCostInfoCount() || i / 32 >= mNodeFlagWord.size()) return;
  u32& word = mNodeFlagWord[i / 32];
  // For i = 37 this is bit 5 of word 1.
  word = on ? (word | (1u << (i % 32))) : (word & ~(1u << (i % 32)));
}

void cAICostManagePathTrace::addNodeCost(ZeObject* object, f32* cost) {
  const auto* face = static_cast<const cAIPathFinding::Node*>(object);
  if (mpCostManager && face && face->mIndex >= 0) {
    f32 sum = 0.0f;
    for (u32 i = 0; i < mpCostManager->getCostInfoCount(); ++i)
      if (getNodeFlag(i)) sum += mpCostManager->getNodeCost(u32(face->mIndex), i);
    *cost += mpCostManager->clampCost(sum);
  }
  adjustCost(object, cost);
}

// Sets only the list. In kStateSetUp the next walk would search and overwrite it, so setWalk has
// to give another state.
void cAIPathTrace::setPoints(const ZeVector3* points, u32 n) {
  mPointNum = std::min(n, kPointMax);
  std::copy(points, points + mPointNum, mPoint);
}

void cAIPathTrace::setNodes(const Node* const* nodes, u32 n) {
  mNodeNum = std::min(n, kPointMax);
  std::copy(nodes, nodes + mNodeNum, mpNode);
}

bool cAIPathTrace::search(u32 limit, u32) {
  // Emptied first, so after a failed search walk finds no points and answers kFailed instead of
  // following an old path.
  mPointNum = 0;
  mNodeNum = 0;
  mTarget = 0;
  const cAIPathFinding* graph = finder();
  const s32 start = graph ? graph->getNodeIndex(mpStart) : -1;
  const s32 end = graph ? graph->getNodeIndex(mpEnd) : -1;
  if (start < 0 || end < 0) return false;
  const std::vector<Node>& nodes = graph->mNode;
  // Negative means not reached yet, which only works while path costs stay at zero or above.
  std::vector<f32> cost(nodes.size(), -1.0f);
  std::vector<s32> cameFrom(nodes.size(), -1);
  std::vector<bool> closed(nodes.size(), false);
  cost[size_t(start)] = 0.0f;
  cameFrom[size_t(start)] = start;
  // The weak handles are resolved once per search; a deleted unit gives null and its callback is
  // skipped.
  cUnit* costObject = mCost.mObject.get();
  cUnit* passObject = mPass.mObject.get();
  // The walk opens every face it must: a cap on the faces opened refused the
  // far side of a finely cut yard whose path crosses a few dozen faces. The
  // limit bounds the path found instead. The open faces wait in a heap, the
  // cheapest (of equal costs the lowest index) first; a face whose cost fell
  // after it was queued is queued again, and its older entry, dearer, is
  // passed over once the face is closed.
  using Open = std::pair<f32, s32>;
  std::priority_queue<Open, std::vector<Open>, std::greater<Open>> open;
  open.push({0.0f, start});
  while (!open.empty()) {
    const s32 at = open.top().second;
    open.pop();
    if (closed[size_t(at)]) continue;
    closed[size_t(at)] = true;
    if (at == end) break;
    const Node& from = nodes[size_t(at)];
    from.forEachNeighbour([&](s32 link) {
      if (link < 0 || size_t(link) >= nodes.size() || closed[size_t(link)]) return;
      const Node& to = nodes[size_t(link)];
      if (passObject && mPass.mpFunc && !mPass.mpFunc(passObject, from, to)) return;
      f32 step = (to.getCenter() - from.getCenter()).length();
      // The callback edits the link's length in place. It must not leave a negative step, because
      // closed faces are never opened again.
      if (costObject && mCost.mpFunc) mCost.mpFunc(costObject, to, step);
      const f32 total = cost[size_t(at)] + step;
      if (cost[size_t(link)] >= 0.0f && cost[size_t(link)] <= total) return;
      cost[size_t(link)] = total;
      cameFrom[size_t(link)] = at;
      open.push({total, link});
    });
  }
  if (!closed[size_t(end)]) return false;
  std::vector<s32> path;
  for (s32 n = end; n != start; n = cameFrom[size_t(n)]) path.push_back(n);
  path.push_back(start);
  // Both ends count: a route with one face between start and end has 3.
  if (path.size() > limit) return false;
  std::reverse(path.begin(), path.end());
  // A path longer than the list keeps its first faces and the goal face.
  // The goal face's centre closes the list twice: the walk's last point and
  // the end marker behind it.
  if (path.size() > kPointMax - 1) path.erase(path.begin() + (kPointMax - 2), path.end() - 1);
  for (s32 n : path) {
    mpNode[mNodeNum++] = &nodes[size_t(n)];
    mPoint[mPointNum++] = nodes[size_t(n)].getCenter();
  }
  mPoint[mPointNum++] = nodes[size_t(end)].getCenter();
  mState = kStateFound;
  return true;
}

u32 cAIPathTrace::step(ZeVector3& position, const ZeVector3& goal, f32 range, s32 arg, s32, s32) {
  if (aipathtrace::gScript) return aipathtrace::gScript->step(*this, position, goal, range, arg);
  // `position` changes only when there is a next point, and then becomes that point; on arrival or
  // failure it is left as it was.
  ZeVector3 next = position;
  const u32 result = walk(next, position, &goal, range);
  if (result == kNextPoint) position = next;
  return result;
}

u32 cAIPathTrace::stepWayPoint(ZeVector3& wayPoint, const ZeVector3& position, f32 range, s32 arg) {
  if (aipathtrace::gScript) return aipathtrace::gScript->step(*this, wayPoint, position, range, arg);
  // With no goal passed, arrival is judged by the last point of the list instead.
  return walk(wayPoint, position, nullptr, range);
}

u32 cAIPathTrace::walk(ZeVector3& out, const ZeVector3& at, const ZeVector3* goal, f32 range) {
  // The search comes before the arrival test, so a goal within range still fails when no path
  // leads to the end face.
  if (mState == kStateSetUp && !search(kDefaultSearchLimit, 0)) return kFailed;
  if (mPointNum == 0) return kFailed;
  const f32 rangeSq = range * range;
  if (goal && (*goal - at).lengthSq() <= rangeSq) return kArrived;
  if (mState != kStateFollow) {
    mState = kStateFollow;
    // Point 0 is the centre of the start face, where the walker already is, and heading for it
    // could lead backwards.
    mTarget = mPointNum > 1 ? 1 : 0;
  }
  while (mTarget + 1 < mPointNum && (mPoint[mTarget] - at).lengthSq() <= rangeSq) ++mTarget;
  // With a goal given this is passed over: the walker keeps heading for the last point until the
  // goal itself comes within range.
  if (!goal && mTarget + 1 == mPointNum && (mPoint[mTarget] - at).lengthSq() <= rangeSq) return kArrived;
  out = mPoint[mTarget];
  return kNextPoint;
}
