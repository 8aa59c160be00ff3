// The authoring passes over the intermediate nodes: one node per walk-mesh
// triangle, welding, dropping degenerate nodes, linking coincident sides,
// joining node pairs into convex polygons and inserting touching corners.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/ZeError.h"
#include "game/ai/resource/rNavigationMeshDae.h"
#include "game/ai/resource/rNavigationMeshXml.h"

namespace navAuthor {

// Turns a distance between centres into a link cost: 250 units apart costs 2.5. buildFromDae and
// setCentreCosts share it, so costs from either can be compared.
constexpr f32 kCostScale = 0.01f;
// Compared with the area spanned by a node's centre and its first two corners. For a triangle that
// is a third of its area, so triangles of up to about 0.003 are dropped.
constexpr f32 kDegenerate = 0.001f;
constexpr f32 kRadToDeg = 57.295776f;
constexpr f32 kCountAngle = 173.0f;
constexpr f32 kStraightAngle = 178.0f;
// Slack for the plane test in linkCoincidentSides: a corner 0.0005 under the plane still counts as
// on it.
constexpr f32 kBelowPlane = -0.001f;

using Node = rNavigationMeshXml::IntermidiateNode;

// A zero vector comes back as ZeVector3() instead of being divided by its length, so a node
// without area gets a normal that callers can still compare.
ZeVector3 normalised(const ZeVector3& v) {
  const f32 length = v.length();
  return length > 0.0f ? v * (1.0f / length) : ZeVector3();
}

// Degrees between two directions.
f32 angleBetween(const ZeVector3& a, const ZeVector3& b) {
  const f32 la = a.length(), lb = b.length();
  // A direction without length has no angle and gives 0, which callers meet when two corners
  // coincide. Written as a negated test so that a NaN length also ends here.
  if (!(la > 0.0f) || !(lb > 0.0f)) return 0.0f;
  // Rounding can push the quotient just past 1 for parallel vectors, and acos would then return
  // NaN; the clamp prevents that.
  return std::acos(std::clamp(a.dot(b) / (la * lb), -1.0f, 1.0f)) * kRadToDeg;
}

// Both directions of a side give one key: (7, 3) and (3, 7) both become 3 in the high half and 7
// in the low half. The casts to u32 keep a negative index from spreading its sign into the other
// half.
u64 sideKey(s32 a, s32 b) { return u64(u32(std::min(a, b))) << 32 | u32(std::max(a, b)); }

// Appends the valid links of `from` across `side` to `to`'s slots from
// `links` on, crossing `to`'s side `position`; false when a 33rd slot is needed.
bool bringLinks(const Node& from, u32 side, Node& to, u32 position, u32& links) {
  const u32 slots = from.getLinkSlotCount();
  for (u32 k = 0; k < slots; ++k) {
    if (from.linkNode[k] < 0 || from.portalNumber[k] != side) continue;
    // The links already copied stay in place and are counted in `links`, so on false the caller
    // has to discard `to`.
    if (links >= rNavigationMeshXml::kSlots) return false;
    to.linkNode[links] = from.linkNode[k];
    to.attribute[links] = from.attribute[k];
    to.portalNumber[links] = position;
    to.linkCost[links] = from.linkCost[k];
    ++links;
  }
  return true;
}

}  // namespace navAuthor

// Creates node j from triangle j, so node and triangle numbers agree and a triangle's neighbours
// can be used directly as link targets. Fails without a source, or when a triangle needs more than
// kSlots links; in the second case the nodes after it are left unfilled.
bool rNavigationMeshXml::buildFromDae(u32 kind, u32 attributeNum, rNavigationMeshDae* dae) {
  using namespace navAuthor;
  mbOverflow = false;
  if (dae) mpNavigationMeshDae.set(dae);
  rNavigationMeshDae* source = getNavigationMeshDae();
  if (!source) return false;
  mCoreHeader.magic = kMagic;
  mCoreHeader.version = kVersion;
  mCoreHeader.type = kind;
  mpVertex = source->mVertex;
  mpNodeInfo.assign(source->mGroup.size(), nodeInfo());
  for (size_t g = 0; g < source->mGroup.size(); ++g) {
    // A triangle number serves as a node offset because the nodes are made one per triangle in the
    // same order.
    mpNodeInfo[g].mNodeOffset = source->mGroup[g].firstTriangle;
    mpNodeInfo[g].mAABB.min = source->mGroup[g].min;
    mpNodeInfo[g].mAABB.max = source->mGroup[g].max;
  }
  const std::vector<rNavigationMeshDae::Triangle>& tri = source->mTriangle;
  const u32 count = u32(tri.size());
  resizeIntermidiate(count);
  // The triangles on each edge, in triangle order, as one flat list with
  // each edge's run found through its offset.
  const size_t edgeNum = source->mEdge.size();
  std::vector<u32> offset(edgeNum + 1, 0), onEdge;
  auto onEdgeOf = [&](u32 j, int k) {
    const s32 e = tri[j].edge[k];
    // A side on the same edge as an earlier side of its triangle counts once.
    for (int m = 0; m < k; ++m)
      if (tri[j].edge[m] == e) return -1;
    return e >= 0 && size_t(e) < edgeNum ? e : -1;
  };
  // Counts go one place up, so the running sum turns them into starts: edges with 2, 1 and 3
  // triangles give offsets 0, 2, 3, 6, and edge e owns the entries from offset[e] up to offset[e +
  // 1].
  for (u32 j = 0; j < count; ++j)
    for (int k = 0; k < 3; ++k)
      if (const s32 e = onEdgeOf(j, k); e >= 0) ++offset[size_t(e) + 1];
  for (size_t e = 0; e < edgeNum; ++e) offset[e + 1] += offset[e];
  onEdge.resize(offset[edgeNum]);
  // A moving write position per edge, starting at each run's begin; `offset` itself has to stay
  // intact for the lookups below. The last offset is the total and starts no run.
  std::vector<u32> fill(offset.begin(), offset.end() - 1);
  for (u32 j = 0; j < count; ++j)
    for (int k = 0; k < 3; ++k)
      if (const s32 e = onEdgeOf(j, k); e >= 0) onEdge[fill[size_t(e)]++] = j;
  std::vector<u32> others;
  for (u32 j = 0; j < count; ++j) {
    Node& node = mpIntermidiate[j];
    node.mIndex = s32(j);
    node.mpAttribute.assign(attributeNum, 0);
    node.mNumberOfIndex = 3;
    for (int k = 0; k < 3; ++k) node.mVertexIndex[k] = tri[j].corner[k];
    auto linked = [&](s32 b) {
      for (u32 k = 0; k < node.mNumberOfLink; ++k)
        if (node.linkNode[k] == b) return true;
      return false;
    };
    // Links are packed in order of arrival, so the slot number does not tell the side;
    // portalNumber does. False means all kSlots are taken.
    auto addLink = [&](u32 b, u32 portal) {
      if (node.mNumberOfLink >= kSlots) return false;
      const u32 slot = node.mNumberOfLink++;
      node.linkNode[slot] = s32(b);
      node.attribute[slot] = 0;
      node.portalNumber[slot] = portal;
      node.linkCost[slot] = kCostScale * (tri[j].centroid - tri[b].centroid).length();
      return true;
    };
    for (u32 w = 0; w < 3; ++w)
      if (tri[j].neighbour[w] >= 0 && !addLink(u32(tri[j].neighbour[w]), w)) mbOverflow = true;
    // The other triangles on this one's edges, in triangle order, each once.
    // On an edge of two triangles the other one is the neighbour, linked above.
    others.clear();
    for (s32 e : tri[j].edge)
      if (e >= 0 && size_t(e) < edgeNum && offset[size_t(e) + 1] - offset[size_t(e)] > 2)
        for (u32 at = offset[size_t(e)]; at < offset[size_t(e) + 1]; ++at)
          if (onEdge[at] != j) others.push_back(onEdge[at]);
    std::sort(others.begin(), others.end());
    others.erase(std::unique(others.begin(), others.end()), others.end());
    for (u32 b : others) {
      // A triangle may share a many-sided edge and also be a direct neighbour; it must not take a
      // second slot.
      if (linked(s32(b))) continue;
      bool done = false;
      // The first edge the two triangles share decides the portal, which is the side number in j's
      // own order, not in b's.
      for (int side = 0; side < 3 && !done; ++side)
        for (u32 e = 0; e < 3 && !done; ++e)
          if (tri[b].edge[side] == tri[j].edge[e]) {
            if (!addLink(b, e)) mbOverflow = true;
            done = true;
          }
    }
    if (mbOverflow) {
      ZeMessageSink::report(ZeMessageSink::kOutputError, "%s: triangle %u needs over 32 links\n", getPath(), j);
      return false;
    }
  }
  return true;
}

// Returns true when no vertex was merged, so true means nothing changed rather than that work was
// done. Welding can leave a node naming one vertex twice; removeDegenerateNodes drops triangles
// collapsed that way.
bool rNavigationMeshXml::weldVertices(f32 distance) {
  using namespace navAuthor;
  // Taken before weldPoints changes the array, because the corners still hold old numbers and
  // `renumber` is indexed by those.
  const size_t n = mpVertex.size();
  std::vector<u32> renumber;
  rNavigationMeshDae::weldPoints(mpVertex, distance, renumber);
  for (Node& node : mpIntermidiate)
    for (u32 k = 0; k < node.mNumberOfIndex && k < kSlots; ++k)
      if (node.mVertexIndex[k] >= 0 && size_t(node.mVertexIndex[k]) < n)
        node.mVertexIndex[k] = s32(renumber[size_t(node.mVertexIndex[k])]);
  return mpVertex.size() == n;
}

// The mean of the corners, not the centre of area. Corners with an invalid vertex number are left
// out of both sum and divisor; with none left, or n out of range, the result is ZeVector3().
ZeVector3 rNavigationMeshXml::getIntermidiateCenter(u32 n) const {
  using namespace navAuthor;
  if (n >= mpIntermidiate.size()) return ZeVector3();
  const Node& node = mpIntermidiate[n];
  ZeVector3 sum;
  u32 used = 0;
  for (u32 k = 0; k < node.mNumberOfIndex && k < kSlots; ++k)
    if (node.mVertexIndex[k] >= 0 && size_t(node.mVertexIndex[k]) < mpVertex.size())
      sum += mpVertex[size_t(node.mVertexIndex[k])], ++used;
  return used ? sum * (1.0f / f32(used)) : sum;
}

void rNavigationMeshXml::getIntermidiateBox(const IntermidiateNode& node, ZeVector3& boxMin, ZeVector3& boxMax) const {
  using namespace navAuthor;
  boxMin = boxMax = ZeVector3();
  bool first = true;
  for (u32 k = 0; k < node.mNumberOfIndex && k < kSlots; ++k) {
    if (node.mVertexIndex[k] < 0 || size_t(node.mVertexIndex[k]) >= mpVertex.size()) continue;
    const ZeVector3& p = mpVertex[size_t(node.mVertexIndex[k])];
    // The box starts at the first valid corner; growing it from the initial value would always
    // include that point. A node without valid corners keeps both ends at ZeVector3().
    if (first) boxMin = boxMax = p;
    for (int axis = 0; axis < 3; ++axis) {
      boxMin[axis] = std::min(boxMin[axis], p[axis]);
      boxMax[axis] = std::max(boxMax[axis], p[axis]);
    }
    first = false;
  }
}

// Works in two passes. The first marks the nodes to drop, gives the kept ones consecutive new
// numbers and clears links that point at dropped nodes; the second copies the kept nodes with
// their targets renumbered. Link clearing compares old numbers, so renumbering has to wait until
// every node was judged.
bool rNavigationMeshXml::removeDegenerateNodes() {
  using namespace navAuthor;
  const u32 count = u32(mpIntermidiate.size());
  std::vector<s32> renumber(count, -1);
  std::vector<u8> removed(count, 0);
  s32 kept = 0;
  for (u32 n = 0; n < count; ++n) {
    Node& node = mpIntermidiate[n];
    const ZeVector3 c = getIntermidiateCenter(n);
    f32 measure = 0.0f;
    if (node.mNumberOfIndex >= 2) {
      const auto corner = [&](u32 k) {
        const s32 v = node.mVertexIndex[k];
        return v >= 0 && size_t(v) < mpVertex.size() ? mpVertex[size_t(v)] : ZeVector3();
      };
      measure = (corner(0) - c).cross(corner(1) - c).length() * 0.5f;
    }
    // With legs of 0.1 and 0.05 the area is 0.0025 and the measure about 0.0008, so the triangle
    // goes; with legs of 1 and 0.01 it is about 0.0017 and stays. A NaN measure fails the test and
    // is dropped too.
    if (measure > kDegenerate) {
      renumber[n] = kept++;
      continue;
    }
    removed[n] = 1;
    // Its neighbours let go of it.
    for (u32 k = 0; k < node.mNumberOfIndex && k < kSlots; ++k) {
      const s32 other = node.linkNode[k];
      if (other < 0 || u32(other) >= count) continue;
      Node& neighbour = mpIntermidiate[size_t(other)];
      if (neighbour.mNumberOfIndex == 0) continue;
      for (u32 l = 0; l < neighbour.mNumberOfIndex && l < kSlots; ++l)
        if (neighbour.linkNode[l] == node.mIndex && node.mIndex >= 0) {
          // Emptied; the slot keeps its side.
          neighbour.linkNode[l] = -1;
          neighbour.linkCost[l] = 0.0f;
          neighbour.attribute[l] = 0;
          if (neighbour.mNumberOfLink > 0) --neighbour.mNumberOfLink;
        }
    }
  }
  std::vector<Node> out;
  out.reserve(size_t(kept));
  for (u32 n = 0; n < count; ++n) {
    if (removed[n]) continue;
    const Node& from = mpIntermidiate[n];
    Node to;
    to.mIndex = renumber[n];
    to.mpAttribute = from.mpAttribute;
    to.mNumberOfIndex = from.mNumberOfIndex;
    to.mNumberOfLink = from.mNumberOfLink;
    for (u32 k = 0; k < kSlots; ++k) to.mVertexIndex[k] = from.mVertexIndex[k];
    u32 valid = 0;
    for (u32 k = 0; k < from.mNumberOfIndex && k < kSlots; ++k) {
      const s32 target = from.linkNode[k];
      // Copied before the target is checked, so an emptied slot still carries its side number.
      // Slots are not closed up here.
      to.portalNumber[k] = from.portalNumber[k];
      if (target < 0 || u32(target) >= count || renumber[size_t(target)] < 0) continue;
      to.linkNode[k] = renumber[size_t(target)];
      to.attribute[k] = from.attribute[k];
      to.linkCost[k] = from.linkCost[k];
      ++valid;
    }
    // Links past the corner slots, or to a removed node that did not link
    // back, are gone: the count says what is left.
    to.mNumberOfLink = std::min(to.mNumberOfLink, valid);
    out.push_back(to);
  }
  mpIntermidiate.swap(out);
  return true;
}

// Compares the sum of the corner angles with (n - 2) * 180, within 3 degrees. The measured angle
// never exceeds 180, so a reflex corner of 210 counts as 150 and a quad sums to 300 instead of
// 360: not convex. The result depends on the corner order being that of the outline.
bool rNavigationMeshXml::isConvexPolygon(const IntermidiateNode& node, f32 tolerance, u32* counter) const {
  using namespace navAuthor;
  const u32 n = std::min(node.mNumberOfIndex, kSlots);
  if (n < 3) return false;
  auto at = [&](u32 k) {
    const s32 v = node.mVertexIndex[k % n];
    return v >= 0 && size_t(v) < mpVertex.size() ? mpVertex[size_t(v)] : ZeVector3();
  };
  f32 sum = 0.0f;
  for (u32 k = 0; k < n; ++k) {
    const ZeVector3 p = at(k);
    const f32 angle = angleBetween(at(k + 1) - p, at(k + n - 1) - p);
    // The count is added to what the caller passes in, not reset. Nearly straight corners, at 173
    // degrees or more, are not counted.
    if (counter && angle < kCountAngle) ++*counter;
    // Corners at or below 180 - tolerance are left out, which makes the sum fall short. A
    // tolerance of 120 therefore refuses a polygon with a corner of 60 degrees or less, even if it
    // is convex.
    if (angle > 180.0f - tolerance) sum += angle;
  }
  const f32 expected = f32(n - 2) * 180.0f;
  return sum > expected - 3.0f && sum < expected + 3.0f;
}

// Slots belong to sides here: slot k to side k.
bool rNavigationMeshXml::linkCoincidentSides() {
  using namespace navAuthor;
  const u32 count = u32(mpIntermidiate.size());
  struct Side {
    u32 node, side;
  };
  std::unordered_map<u64, std::vector<Side>> sides;
  // Wraps round, so the last side ends at corner 0. The lower bound of 1 avoids a remainder by
  // zero for a node without corners.
  auto corner = [&](const Node& node, u32 k) { return node.mVertexIndex[k % std::max(1u, node.mNumberOfIndex)]; };
  for (u32 i = 0; i < count; ++i) {
    const Node& node = mpIntermidiate[i];
    for (u32 j = 0; j < node.mNumberOfIndex && j < kSlots; ++j)
      sides[sideKey(corner(node, j), corner(node, j + 1))].push_back({i, j});
  }
  auto normalOf = [&](const Node& node) {
    const auto p = [&](u32 k) {
      const s32 v = node.mVertexIndex[k];
      return v >= 0 && size_t(v) < mpVertex.size() ? mpVertex[size_t(v)] : ZeVector3();
    };
    return normalised((p(1) - p(0)).cross(p(2) - p(0)));
  };
  // True when a corner of `of` lies behind the plane through the other node's first corner, seen
  // along that node's normal. Without a valid first corner there is no plane and the answer is
  // false.
  auto anyBelow = [&](const Node& of, const Node& plane) {
    const ZeVector3 n = normalOf(plane);
    const s32 v0 = plane.mVertexIndex[0];
    if (v0 < 0 || size_t(v0) >= mpVertex.size()) return false;
    const f32 d = n.dot(mpVertex[size_t(v0)]);
    for (u32 k = 0; k < of.mNumberOfIndex && k < kSlots; ++k) {
      const s32 v = of.mVertexIndex[k];
      if (v >= 0 && size_t(v) < mpVertex.size() && n.dot(mpVertex[size_t(v)]) - d < kBelowPlane) return true;
    }
    return false;
  };
  for (u32 i = 0; i < count; ++i) {
    for (u32 j = 0; j < mpIntermidiate[i].mNumberOfIndex && j < kSlots; ++j) {
      Node& a = mpIntermidiate[i];
      if (a.mNumberOfIndex < 3) break;
      const s32 va = corner(a, j), vb = corner(a, j + 1);
      // The entry exists already, since this side was filed in the loop above; the lookup adds
      // nothing to the map while it is walked.
      for (const Side& s : sides[sideKey(va, vb)]) {
        if (s.node == i) continue;
        Node& b = mpIntermidiate[s.node];
        const s32 wa = corner(b, s.side), wb = corner(b, s.side + 1);
        if (!((wa == va && wb == vb) || (wa == vb && wb == va))) continue;
        const u32 l = s.side;
        // Read before b's slot is overwritten below; a replaced link must not raise b's count
        // again.
        const bool bFree = b.linkNode[l] < 0;
        if (a.linkNode[j] >= 0) {
          const s32 u = a.linkNode[j];
          if (u < 0 || u32(u) >= count || u32(u) == s.node) continue;
          const ZeVector3 na = normalOf(a);
          // Distance of the angle between the normals from 90 degrees: 90 for coplanar nodes, 0
          // for perpendicular ones. If the present link folds by 60 degrees it scores 30, and a
          // candidate folding by 20 scores 70 and may take over.
          const f32 cu = std::fabs(90.0f - std::fabs(angleBetween(na, normalOf(mpIntermidiate[size_t(u)]))));
          const f32 ck = std::fabs(90.0f - std::fabs(angleBetween(na, normalOf(b))));
          // On a tie the later candidate wins. It is refused if either node has a corner below the
          // other's plane.
          if (!(ck >= cu) || anyBelow(b, a) || anyBelow(a, b)) continue;
        } else if (a.mNumberOfLink < a.mNumberOfIndex) {
          ++a.mNumberOfLink;
        }
        if (bFree && b.mNumberOfLink < b.mNumberOfIndex) ++b.mNumberOfLink;
        // Stores mIndex, while the code above uses linkNode as a position in mpIntermidiate. The
        // two must be equal, so a pass that reorders nodes has to renumber mIndex as well.
        a.linkNode[j] = b.mIndex;
        a.portalNumber[j] = j;
        b.linkNode[l] = a.mIndex;
        b.portalNumber[l] = l;
      }
    }
  }
  return true;
}

namespace navAuthor {

// Packs a node's valid links to the front, renumbered through the map, and
// drops those that now name the node itself.
void packLinks(Node& node, const std::vector<s32>& map, s32 self) {
  // Built in a copy because the slots are still being read from `node`. Two links to old nodes
  // that were joined into one both survive, each with its own side.
  Node packed = node;
  u32 survived = 0;
  const u32 slots = node.getLinkSlotCount();
  for (u32 k = 0; k < rNavigationMeshXml::kSlots; ++k) packed.clearLink(k);
  for (u32 k = 0; k < slots; ++k) {
    const s32 target = node.linkNode[k];
    if (target < 0 || size_t(target) >= map.size() || map[size_t(target)] < 0 || map[size_t(target)] == self) continue;
    packed.linkNode[survived] = map[size_t(target)];
    packed.attribute[survived] = node.attribute[k];
    packed.portalNumber[survived] = node.portalNumber[k];
    packed.linkCost[survived] = node.linkCost[k];
    ++survived;
  }
  packed.mNumberOfLink = survived;
  node.assign(packed);
}

}  // namespace navAuthor

// Each node takes part in at most one join per call. True means no pair could be joined, so a
// caller can repeat the pass until it returns true; false also stands for an overflow, told apart
// by mbOverflow. On overflow mpIntermidiate keeps its old nodes, as the result is built in `out`.
bool rNavigationMeshXml::mergeNodePairs(f32 normalLimit, f32 tolerance) {
  using namespace navAuthor;
  mbOverflow = false;
  const u32 count = u32(mpIntermidiate.size());
  std::vector<ZeVector3> normal(count);
  for (u32 n = 0; n < count; ++n) {
    const Node& node = mpIntermidiate[n];
    const ZeVector3 c = getIntermidiateCenter(n);
    auto p = [&](u32 k) {
      const s32 v = node.mVertexIndex[k];
      return v >= 0 && size_t(v) < mpVertex.size() ? mpVertex[size_t(v)] : ZeVector3();
    };
    normal[n] = node.mNumberOfIndex >= 3 ? normalised((p(1) - c).cross(p(2) - c)) : ZeVector3();
  }
  std::vector<u8> merged(count, 0);
  std::vector<s32> map(count, -1);
  std::vector<Node> out;
  out.reserve(count);
  bool joined = false;
  for (u32 i = 0; i < count && !mbOverflow; ++i) {
    if (merged[i]) continue;
    const Node& a = mpIntermidiate[i];
    const u32 na = std::min(a.mNumberOfIndex, kSlots);
    // The slots that hold its valid links (empty ones may lie between them).
    const u32 slots = a.getLinkSlotCount();
    for (u32 slot = 0; slot < slots && na >= 3; ++slot) {
      const s32 j = a.linkNode[slot];
      if (j < 0 || u32(j) >= count || u32(j) == i || merged[size_t(j)]) continue;
      // The difference of two unit normals has length 2 * sin(angle / 2), so a limit of 0.1 admits
      // a fold of about 5.7 degrees.
      if ((normal[i] - normal[size_t(j)]).length() > normalLimit) continue;
      const Node& b = mpIntermidiate[size_t(j)];
      const u32 nb = std::min(b.mNumberOfIndex, kSlots);
      const u32 s = a.portalNumber[slot];
      if (s >= na || nb < 3) continue;
      // b's copies of the shared side's corners: it runs the other way there.
      const s32 vs = a.mVertexIndex[s], vs1 = a.mVertexIndex[(s + 1) % na];
      u32 p = nb;
      for (u32 k = 0; k < nb; ++k)
        if (b.mVertexIndex[k] == vs && b.mVertexIndex[(k + nb - 1) % nb] == vs1) p = k;
      // If b does not run the shared side in the opposite direction, the two outlines cannot be
      // strung together by the loops below.
      if (p == nb) continue;
      // The two shared corners would be counted twice: triangles give 3 + 3 - 2 = 4. Nodes of 17
      // corners each just fit with 32.
      if (na + nb - 2 > kSlots) {
        mbOverflow = true;
        break;
      }
      Node joint;
      joint.mpAttribute = a.mpAttribute;
      for (size_t w = 0; w < joint.mpAttribute.size() && w < b.mpAttribute.size(); ++w)
        joint.mpAttribute[w] |= b.mpAttribute[w];
      u32 links = 0;
      // A corner brings the valid links of the side that starts at it.
      auto bring = [&](const Node& from, u32 side) {
        const u32 position = joint.mNumberOfIndex;
        joint.mVertexIndex[joint.mNumberOfIndex++] = from.mVertexIndex[side];
        if (!bringLinks(from, side, joint, position, links)) mbOverflow = true;
      };
      // Each node leaves out the corner at which its shared side starts; the other node supplies
      // that corner. With a = (1, 2, 3), b = (3, 2, 4) and s = 1, p is 1: a brings 3 and 1, b
      // brings 2 and 4, and the joint runs 3, 1, 2, 4.
      for (u32 k = 1; k < na; ++k) bring(a, (s + k) % na);
      for (u32 k = 0; k + 1 < nb; ++k) bring(b, (p + k) % nb);
      if (mbOverflow) break;
      joint.mNumberOfLink = links;
      // A pair that fails is given up, and the node's next link is tried.
      if (!isConvexPolygon(joint, tolerance, nullptr)) continue;
      joint.mIndex = s32(out.size());
      merged[i] = merged[size_t(j)] = 1;
      map[i] = map[size_t(j)] = joint.mIndex;
      out.push_back(joint);
      joined = true;
      break;
    }
    if (!merged[i]) {
      map[i] = s32(out.size());
      out.push_back(a);
      out.back().mIndex = map[i];
    }
  }
  if (mbOverflow) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "%s: a joined node needs over 32 slots\n", getPath());
    return false;
  }
  // Has to wait until the loop is done, since links may lead to nodes that only got their new
  // number later. It also drops the link between the two halves of a joint, as both now map to the
  // node itself.
  for (Node& node : out) packLinks(node, map, node.mIndex);
  // Needs packed and renumbered links: two sides that led to different nodes may now lead to the
  // same joint, and only then can the corner between them go.
  for (Node& node : out) removeStraightCorners(node);
  mpIntermidiate.swap(out);
  // Reads mpIntermidiate, so it must follow the swap.
  setCentreCosts();
  return !joined;
}

// Drops corners of more than 178 degrees, but only where the sides before and after lead to the
// same node or both lead nowhere; otherwise the corner marks where one link's side ends and
// another's begins. Stops at three corners. Expects the links packed at the front.
void rNavigationMeshXml::removeStraightCorners(IntermidiateNode& node) const {
  using namespace navAuthor;
  auto at = [&](u32 k) {
    const s32 v = node.mVertexIndex[k % node.mNumberOfIndex];
    return v >= 0 && size_t(v) < mpVertex.size() ? mpVertex[size_t(v)] : ZeVector3();
  };
  auto linkOn = [&](u32 side) {
    for (u32 k = 0; k < node.mNumberOfLink && k < kSlots; ++k)
      if (node.linkNode[k] >= 0 && node.portalNumber[k] == side) return s32(k);
    return -1;
  };
  for (u32 k = 0; k < node.mNumberOfIndex && node.mNumberOfIndex > 3;) {
    const u32 n = node.mNumberOfIndex;
    const ZeVector3 p = at(k);
    // Only a corner that stays advances k. After a removal the next corner has moved into place k
    // and is tested there.
    if (!(angleBetween(at(k + n - 1) - p, at(k + 1) - p) > kStraightAngle)) {
      ++k;
      continue;
    }
    const s32 starting = linkOn(k), ending = linkOn((k + n - 1) % n);
    const s32 startNode = starting >= 0 ? node.linkNode[starting] : -1;
    const s32 endNode = ending >= 0 ? node.linkNode[ending] : -1;
    if (startNode != endNode) {
      ++k;
      continue;
    }
    // Both sides lead to the same node, so one link is enough for the merged side. The one on the
    // ending side stays, and the later slots move down to keep the links packed.
    if (starting >= 0) {
      for (u32 m = u32(starting); m + 1 < kSlots; ++m) {
        node.linkNode[m] = node.linkNode[m + 1];
        node.attribute[m] = node.attribute[m + 1];
        node.portalNumber[m] = node.portalNumber[m + 1];
        node.linkCost[m] = node.linkCost[m + 1];
      }
      node.clearLink(kSlots - 1);
      --node.mNumberOfLink;
    }
    // The corner goes; the sides after it move down by one.
    for (u32 m = 0; m < kSlots; ++m)
      if (node.linkNode[m] >= 0 && node.portalNumber[m] > k) --node.portalNumber[m];
    for (u32 m = k; m + 1 < n; ++m) node.mVertexIndex[m] = node.mVertexIndex[m + 1];
    node.mVertexIndex[n - 1] = -1;
    --node.mNumberOfIndex;
  }
}

// Each link costs 0.01 times the way between the two nodes' centres, the
// measure the path search estimates by: a link cheaper than that (the way
// to the middle of the side is) lets the search settle on a costlier path.
void rNavigationMeshXml::setCentreCosts() {
  using namespace navAuthor;
  const u32 count = u32(mpIntermidiate.size());
  std::vector<ZeVector3> centre(count);
  for (u32 n = 0; n < count; ++n) centre[n] = getIntermidiateCenter(n);
  for (u32 n = 0; n < count; ++n) {
    Node& node = mpIntermidiate[n];
    // Visits every slot rather than the first mNumberOfLink, because a node may have empty slots
    // between its links.
    for (u32 k = 0; k < kSlots; ++k) {
      const s32 to = node.linkNode[k];
      if (to < 0 || u32(to) >= count) continue;
      node.linkCost[k] = kCostScale * (centre[size_t(to)] - centre[n]).length();
    }
  }
}

// Splits each unlinked side at the corners of other nodes that touch it, using those nodes' vertex
// numbers, so that the pieces can match sides across by number. Linked sides are left whole. The
// nodes are read from mpIntermidiate and written to `out`, so the result does not depend on node
// order, and an overflow leaves the nodes as they were.
bool rNavigationMeshXml::repairSides(f32 tolerance) {
  using namespace navAuthor;
  mbOverflow = false;
  const u32 count = u32(mpIntermidiate.size());
  auto pos = [&](s32 v) { return v >= 0 && size_t(v) < mpVertex.size() ? mpVertex[size_t(v)] : ZeVector3(); };
  auto hasLink = [](const Node& node, u32 side) {
    const u32 slots = node.getLinkSlotCount();
    for (u32 k = 0; k < slots; ++k)
      if (node.linkNode[k] >= 0 && node.portalNumber[k] == side) return true;
    return false;
  };
  std::vector<ZeVector3> normal(count), lo(count), hi(count);
  for (u32 n = 0; n < count; ++n) {
    const Node& node = mpIntermidiate[n];
    normal[n] = node.mNumberOfIndex >= 3 ? normalised((pos(node.mVertexIndex[1]) - pos(node.mVertexIndex[0]))
                                                          .cross(pos(node.mVertexIndex[2]) - pos(node.mVertexIndex[0])))
                                         : ZeVector3();
    getIntermidiateBox(node, lo[n], hi[n]);
  }
  std::vector<Node> out(count);
  for (u32 n = 0; n < count; ++n) {
    const Node& node = mpIntermidiate[n];
    const u32 corners = std::min(node.mNumberOfIndex, kSlots);
    Node rebuilt;
    rebuilt.mIndex = node.mIndex;
    rebuilt.mpAttribute = node.mpAttribute;
    u32 links = 0;
    auto hasCorner = [&](s32 v) {
      for (u32 k = 0; k < rebuilt.mNumberOfIndex; ++k)
        if (rebuilt.mVertexIndex[k] == v) return true;
      return false;
    };
    auto addCorner = [&](s32 v) {
      if (rebuilt.mNumberOfIndex >= kSlots) {
        mbOverflow = true;
        return false;
      }
      rebuilt.mVertexIndex[rebuilt.mNumberOfIndex++] = v;
      return true;
    };
    for (u32 k = 0; k < corners && !mbOverflow; ++k) {
      const s32 v = node.mVertexIndex[k];
      // A vertex number that the rebuilt node already has is taken once only.
      if (hasCorner(v)) continue;
      // Inserted corners shift the later ones, so the links of old side k move to the place its
      // first corner has now.
      const u32 position = rebuilt.mNumberOfIndex;
      if (!addCorner(v)) break;
      if (!bringLinks(node, k, rebuilt, position, links)) {
        mbOverflow = true;
        break;
      }
      if (hasLink(node, k)) continue;
      // Corners of other nodes' unlinked sides lying on this unlinked side.
      const ZeVector3 a = pos(v), b = pos(node.mVertexIndex[(k + 1) % corners]);
      const f32 length = (b - a).length();
      if (!(length > 0.0f)) continue;
      std::vector<std::pair<f32, s32>> found;
      for (u32 o = 0; o < count; ++o) {
        // Two opposite unit normals add up to nearly zero: nodes lying back to back do not split
        // each other.
        if (o == n || (normal[o] + normal[n]).length() < 0.1f) continue;
        bool apart = false;
        // A cheap rejection before the corner tests: the other node's box must come within 0.001
        // of the side's own box on all three axes.
        for (int axis = 0; axis < 3; ++axis)
          apart = apart || hi[o][axis] < std::min(a[axis], b[axis]) - 0.001f ||
                  lo[o][axis] > std::max(a[axis], b[axis]) + 0.001f;
        if (apart) continue;
        const Node& other = mpIntermidiate[o];
        const u32 oc = std::min(other.mNumberOfIndex, kSlots);
        for (u32 l = 0; l < oc; ++l) {
          if (hasLink(other, l)) continue;
          for (u32 end = 0; end < 2; ++end) {
            const s32 pv = other.mVertexIndex[(l + end) % oc];
            const ZeVector3 p = pos(pv);
            const f32 da = (p - a).length(), db = (p - b).length();
            // Keeps corners between the ends: nearer to both a and b than they are to each other,
            // and not on either of them.
            if (!(da < length && db < length) || da == 0.0f || db == 0.0f) continue;
            // The angles at both ends have to be small. On a side of length 10, a corner 4 along
            // and 0.05 off gives about 0.7 and 0.5 degrees: taken at a tolerance of 1, refused at
            // 0.6.
            const f32 at = angleBetween(b - a, p - a), bt = angleBetween(a - b, p - b);
            const bool onA = at < tolerance || at > 180.0f - tolerance;
            const bool onB = bt < tolerance || bt > 180.0f - tolerance;
            if (onA && onB) found.push_back({da, pv});
          }
        }
      }
      // Sorted by distance from a, the corners enter in outline order: finds at 7 and 3 go in as
      // 3, then 7.
      std::sort(found.begin(), found.end());
      for (const auto& [d, pv] : found) {
        // One corner is often found twice, as the end of one side and the start of the next.
        if (hasCorner(pv)) continue;
        if (!addCorner(pv)) break;
      }
    }
    rebuilt.mNumberOfLink = links;
    out[n] = rebuilt;
    if (mbOverflow) break;
  }
  if (mbOverflow) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "%s: a repaired node needs over 32 corners\n", getPath());
    return false;
  }
  mpIntermidiate.swap(out);
  setCentreCosts();  // the inserted corners moved the centres
  return true;
}
