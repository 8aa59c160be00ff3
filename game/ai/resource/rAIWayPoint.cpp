// Way-point resources: the node model and property lists, the "way" file,
// the cell tree build, the nearest-node search and the triangulation that
// links authored positions.
#include "game/ai/resource/rAIWayPoint.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/ZeError.h"
#include "core/object/ZePropertyList.h"
#include "game/ai/toolkit/cAIQuadTree.h"
#include "game/ai/resource/cAIFileCursor.h"

// Keeps the nodes in mNodeList and a quad tree whose cell entries point at those same nodes, so
// the tree must not outlive them. loadBinary fills both from a file and swaps them in at the end,
// while buildCellTree derives a tree from the positions the nodes have at that moment. After nodes
// are added or moved it has to run again before findNearestNode or saveBinary uses the tree.
// linkByTriangulation stands apart: it works on the caller's arrays and touches no resource.
ZE_DTI_DEFINE(rAIWayPoint, cResource, 0, 0)
ZE_DTI_DEFINE(rAIWayPoint::Node, ZeObject, 0, 0)

namespace {

// File record sizes: the smallest node (id, position, two zero counts) and a
// cell entry (node number, value).
constexpr u32 kWayNodeMinBytes = 24;
constexpr u32 kWayEntryBytes = 8;
// Start value of the search for the nearest node: a node at this distance or farther is never
// chosen.
constexpr f32 kWayNoNode = 100000.0f;

// Boxes a tree can be laid over: ordered numbers, with an extent along x and z.
bool isUsableWayBox(const ZeVector3& lo, const ZeVector3& hi) {
  // A NaN on either side makes its comparison false, so such a box is refused. The box may be flat
  // in y, as the cells divide only x and z.
  return lo.x < hi.x && lo.z < hi.z && lo.y <= hi.y;
}

}  // namespace

// ---- Nodes -----------------------------------------------------------------------------------

void rAIWayPoint::Node::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mID", ZeProperty::kU32, &mID);
  // Writing this count runs resizeLink, which zeroes the links. It stands before mpLink, because a
  // reader that writes in list order would otherwise wipe the links it had just read.
  list->addAccessor<&Node::getLinkCount, &Node::resizeLink>(this, "mNumberOfLink", ZeProperty::kU32);
  list->addMember(this, "mPos", ZeProperty::kVector3, &mPos);
  list->addMember(this, "mNormal", ZeProperty::kVector3, &mNormal);
  list->addArrayAccessor<&Node::getAttributeAt, &Node::setAttributeAt, &Node::getAttributeCount,
                         &Node::resizeAttribute>(this, "mpAttribute", ZeProperty::kU32);
  list->addArrayAccessor<&Node::getLinkAt, &Node::setLinkAt, &Node::getLinkCount, &Node::resizeLink>(
      this, "mpLink", ZeProperty::kU32);
}

void rAIWayPoint::Node::resizeLink(u32 n) {
  // The swap with an empty vector also releases the old storage. A count of 65536 gives that many
  // zeros; 65537 gives an empty list, not a shortened one.
  std::vector<u32>().swap(mpLink);
  if (n <= kMaxList) mpLink.assign(n, 0);
}

void rAIWayPoint::Node::resizeAttribute(u32 n) {
  std::vector<u32>().swap(mpAttribute);
  if (n <= kMaxList) mpAttribute.assign(n, 0);
}

// ---- The resource ----------------------------------------------------------------------------

rAIWayPoint::rAIWayPoint() { mAttr = kAttr; }

// Defined here, where cAIQuadTree is complete; the header only declares it, and the unique_ptr
// needs the full type to delete the tree.
rAIWayPoint::~rAIWayPoint() = default;

void rAIWayPoint::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  list->addMember(this, "mCoreHeader.magic", ZeProperty::kU32, &mCoreHeader.magic);
  list->addMember(this, "mCoreHeader.version", ZeProperty::kU32, &mCoreHeader.version);
}

// A node added after a build is in no cell, so findNearestNode misses it until buildCellTree runs
// again.
rAIWayPoint::Node* rAIWayPoint::addNode(Node* node) { return mNodeList.push(node) ? node : nullptr; }

void rAIWayPoint::resizeNodes(u32 n) {
  // The tree goes first, since its entries point at the nodes that the resize deletes.
  mpCellTree.reset();
  mNodeList.resize(n);
}

void rAIWayPoint::setNodeAt(ZeObject* node, u32 n) {
  // getNode casts table entries to Node without a check, so objects of another type are kept out
  // here. A null passes.
  if (node && !node->isKindOf(&Node::DTI)) return;
  mNodeList.set(node, n);
}

bool rAIWayPoint::load(ZeStream* stream) { return loadBinary(stream); }

bool rAIWayPoint::save(ZeStream* stream) { return saveBinary(stream); }

// ---- The "way" file ---------------------------------------------------------------------------

bool rAIWayPoint::loadBinary(ZeStream* stream) {
  cFileImage image;
  if (!image.read(stream, getPath())) return false;
  cAIFileCursor in(image);
  CoreHeader header;
  if (!in.readU32(header.magic, "magic")) return false;
  // A file that ends after its first four bytes still records the magic, while mCoreHeader.version
  // keeps its old value.
  const bool versionRead = in.readU32(header.version, "version");
  mCoreHeader.magic = header.magic;  // as read, even when refused
  if (versionRead) mCoreHeader.version = header.version;
  if (!versionRead) return false;
  if (header.magic != kMagic) return in.fail("magic", header.magic);
  if (header.version != kVersion) return in.fail("version", header.version);

  u32 nodeNum = 0;
  if (!in.readCount(nodeNum, kWayNodeMinBytes, "node count")) return false;
  // The local list owns the nodes until the swap at the end. Each node is pushed before its fields
  // are read, so a return halfway through a record leaves none without an owner.
  cAIOwnedList nodes;
  nodes.mItems.reserve(nodeNum);
  for (u32 n = 0; n < nodeNum; ++n) {
    Node* node = new Node;
    nodes.mItems.push_back(node);
    u32 attributeNum = 0, linkNum = 0;
    // The counts are added as u64 because a u32 sum could wrap: 0xFFFFFFFF attributes and 1 link
    // would ask for no room at all.
    if (!in.readU32(node->mID, "node id") || !in.readVector(node->mPos, "node position") ||
        !in.readU32(attributeNum, "attribute count") || !in.readU32(linkNum, "link count") ||
        !in.checkRoom(u64(attributeNum) + linkNum, 4, "node lists"))
      return false;
    node->mpAttribute.resize(attributeNum);
    node->mpLink.resize(linkNum);
    // The results of these reads go unchecked because checkRoom has already covered both lists at
    // 4 bytes a word.
    for (u32& word : node->mpAttribute) in.readU32(word, "attribute");
    for (u32& link : node->mpLink) in.readU32(link, "link");
  }

  u8 depth = 0;
  u32 cellNum = 0;  // what the writer had; the depth alone sizes the tree
  ZeVector3 hi, lo;
  if (!in.readU8(depth, "tree depth")) return false;
  if (depth == 0 || depth > cAIQuadTree::kLevelMax) return in.fail("tree depth", depth);
  // The upper corner comes first in the file, and saveBinary writes it in the same order.
  // Exchanging the two would make isUsableWayBox refuse every box.
  if (!in.readU32(cellNum, "cell count") || !in.readVector(hi, "tree box") || !in.readVector(lo, "tree box"))
    return false;
  if (!isUsableWayBox(lo, hi)) return in.fail("tree box");
  auto tree = std::make_unique<cAIQuadTree>();
  if (!tree->initFromBox(ZeAABB(lo, hi), depth, 0)) return in.fail("tree box");
  // The file holds one entry list for each cell in index order, without cell numbers, so the tree
  // must have its final depth before this loop.
  for (u32 c = 0; c < tree->getCellNum(); ++c) {
    u32 entryNum = 0;
    if (!in.readCount(entryNum, kWayEntryBytes, "cell entry count")) return false;
    cAIQuadTree::Node& cell = *tree->getCellByIndex(c);
    for (u32 e = 0; e < entryNum; ++e) {
      u32 node = 0, value = 0;
      in.readU32(node, "cell node");
      in.readU32(value, "cell value");
      // The number indexes the table just read: with 3 nodes, 0 to 2 pass and 3 refuses the file.
      if (node >= nodeNum) return in.fail("cell node", node);
      cell.add(nodes.mItems[node], value);
    }
  }
  // Everything held: the resource takes it.
  mNodeList.mItems.swap(nodes.mItems);
  // The old nodes now sit in the local list, which lives until the return. The old tree is
  // therefore deleted while the nodes it points at still exist.
  mpCellTree = std::move(tree);
  return true;
}

bool rAIWayPoint::saveBinary(ZeStream* stream) {
  if (!mpCellTree) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "%s: way points without a cell tree not written\n",
                          getPath());
    return false;
  }
  // Cell entries hold pointers but the file holds table positions, so this maps one to the other.
  // Filling it also finds empty slots, for which the file has no form, before any byte is
  // produced.
  std::unordered_map<const ZeObject*, u32> position;
  for (u32 n = 0; n < getNodeNum(); ++n) {
    if (!getNode(n)) {
      ZeMessageSink::report(ZeMessageSink::kOutputError, "%s: way point %u is missing; not written\n", getPath(), n);
      return false;
    }
    position.emplace(getNode(n), n);
  }
  // Everything is gathered here and reaches the stream only in writeTo, so a refusal further down
  // leaves the stream untouched.
  cAIFileBytes out;
  out.u32v(kMagic), out.u32v(kVersion), out.u32v(getNodeNum());
  for (u32 n = 0; n < getNodeNum(); ++n) {
    const Node& node = *getNode(n);
    out.u32v(node.mID), out.vector3(node.mPos);
    out.u32v(node.getAttributeNum()), out.u32v(node.getLinkNum());
    for (u32 word : node.mpAttribute) out.u32v(word);
    // Links go out as stored; unlike the cell entries, they are not translated through the
    // position map.
    for (u32 link : node.mpLink) out.u32v(link);
  }
  const cAIQuadTree& tree = *mpCellTree;
  ZeVector3 lo, hi;
  lo = tree.getOrigin(), hi = lo + tree.getSize();
  out.u8v(tree.getLevelNum()), out.u32v(tree.getCellNum()), out.vector3(hi), out.vector3(lo);
  for (u32 c = 0; c < tree.getCellNum(); ++c) {
    const cAIQuadTree::Node& cell = *tree.getCellByIndex(c);
    out.u32v(cell.getCount());
    for (const cAIQuadTree::Entry& entry : cell.mEntry) {
      // The reader takes the number as a table position, so that is what is
      // written, whatever the node's mID says.
      auto found = position.find(entry.mpObject);
      if (found == position.end()) {
        ZeMessageSink::report(ZeMessageSink::kOutputError, "%s: cell %u names no way point of the table\n",
                              getPath(), c);
        return false;
      }
      out.u32v(found->second), out.u32v(entry.mValue);
    }
  }
  return out.writeTo(stream, getPath());
}

// ---- Cell tree and the nearest node -----------------------------------------------------------

bool rAIWayPoint::buildCellTree() {
  // Without any node, this box of 50 units around the origin is the one used.
  ZeVector3 lo(-kBuildMargin, -kBuildMargin, -kBuildMargin), hi(kBuildMargin, kBuildMargin, kBuildMargin);
  bool first = true;
  for (u32 n = 0; n < getNodeNum(); ++n) {
    const Node* node = getNode(n);
    if (!node) continue;
    const ZeVector3 a = node->mPos - ZeVector3(kBuildMargin, kBuildMargin, kBuildMargin);
    const ZeVector3 b = node->mPos + ZeVector3(kBuildMargin, kBuildMargin, kBuildMargin);
    // The first node replaces the default box instead of growing it. A single node at x = 1000
    // gives 950 to 1050; growing would give -50 to 1050 and much wider cells.
    if (first) lo = a, hi = b, first = false;
    lo = ZeVector3(std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z));
    hi = ZeVector3(std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z));
  }
  auto tree = std::make_unique<cAIQuadTree>();
  if (!isUsableWayBox(lo, hi) || !tree->initFromBox(ZeAABB(lo, hi), kBuildDepth, 1)) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "%s: way points span no usable box\n", getPath());
    return false;
  }
  for (u32 n = 0; n < getNodeNum(); ++n)
    if (Node* node = getNode(n)) tree->insertAtPoint(node, node->mPos);
  // The old tree is replaced only now, so a failed build leaves it in place.
  mpCellTree = std::move(tree);
  return true;
}

rAIWayPoint::Node* rAIWayPoint::findNearestNode(const ZeVector3& p) const {
  if (!mpCellTree) return nullptr;
  const cAIQuadTree& tree = *mpCellTree;
  ZeVector3 lo, hi;
  lo = tree.getOrigin(), hi = lo + tree.getSize();
  // Written as a negated test so that a NaN in p also returns null. Height counts too, although
  // the cells lie on the ground plane.
  if (!(p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z)) return nullptr;
  const s32 side = tree.getDivideNum();
  const f32 width = (hi.x - lo.x) / f32(side);
  const f32 depth = (hi.z - lo.z) / f32(side);
  // Levels count from 0, so a tree of kBuildDepth 5 is searched at level 4.
  const u8 deepest = u8(tree.getLevelNum() - 1);
  Node* best = nullptr;
  f32 bestDistance = kWayNoNode;
  // Ring 1 takes the whole block of 3 by 3 cells, p's own included; later rings take only their
  // border, 16 cells for ring 2. The test on ring == 1 lets the first ring run even when there is
  // one cell per side.
  for (s32 ring = 1; ring == 1 || ring < side; ++ring) {
    for (s32 dz = -ring; dz <= ring; ++dz)
      for (s32 dx = -ring; dx <= ring; ++dx) {
        if (std::max(std::abs(dx), std::abs(dz)) != ring && ring > 1) continue;
        const ZeVector3 sample(p.x + f32(dx) * width, p.y, p.z + f32(dz) * depth);
        const cAIQuadTree::Node* cell = tree.getCellAt(sample, deepest);
        if (!cell) continue;
        for (const cAIQuadTree::Entry& entry : cell->mEntry) {
          Node* node = static_cast<Node*>(entry.mpObject);
          const f32 distance = (node->mPos - p).length();
          if (distance < bestDistance) best = node, bestDistance = distance;
        }
      }
    // Stops after a full ring, so a nearer node one ring out can lose. With cells of 10 units
    // starting at 0 and p at x 9, z 1, a node at -8, 18 (24 away) wins over one at 21, 1 (12
    // away).
    if (best) break;
  }
  return best;
}

// ---- Triangulation ------------------------------------------------------------------------------

namespace {

// The looser limit compares triangle sides and finds a position's own sides; the tighter one
// recognises starting corners and the node at a side's other end. Both are strict distances in
// three dimensions.
constexpr f32 kWayEndMatch = 0.001f;
constexpr f32 kWayCornerMatch = 0.0001f;

// Corners are held by value without their index, which is why the links have to be found again by
// comparing positions.
struct WayTriangle {
  ZeVector3 p[3];
};

bool nearWay(const ZeVector3& a, const ZeVector3& b, f32 limit) { return (a - b).length() < limit; }

// Either direction counts, since two neighbouring triangles can run along their common side in
// opposite directions.
bool sameWaySide(const ZeVector3& a0, const ZeVector3& a1, const ZeVector3& b0, const ZeVector3& b1) {
  return (nearWay(a0, b0, kWayEndMatch) && nearWay(a1, b1, kWayEndMatch)) || (nearWay(a0, b1, kWayEndMatch) && nearWay(a1, b0, kWayEndMatch));
}

// Whether p lies no farther from the circumcentre than the circumradius
// (in three dimensions); a triangle without area holds nothing.
bool circleHoldsWay(const WayTriangle& t, const ZeVector3& p) {
  // The corner is taken as f64, so the differences below are formed in double precision, relative
  // to that corner.
  const f64 ax = t.p[0].x, ay = t.p[0].y, az = t.p[0].z;
  const f64 u[3] = {t.p[1].x - ax, t.p[1].y - ay, t.p[1].z - az};
  const f64 v[3] = {t.p[2].x - ax, t.p[2].y - ay, t.p[2].z - az};
  const f64 w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const f64 ww = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
  if (ww == 0.0) return false;
  const f64 uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
  const f64 vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  // centre - a = (|u|² (v × w) + |v|² (w × u)) / (2 |w|²)
  const f64 vw[3] = {v[1] * w[2] - v[2] * w[1], v[2] * w[0] - v[0] * w[2], v[0] * w[1] - v[1] * w[0]};
  const f64 wu[3] = {w[1] * u[2] - w[2] * u[1], w[2] * u[0] - w[0] * u[2], w[0] * u[1] - w[1] * u[0]};
  f64 c[3], r2 = 0.0, d2 = 0.0;
  const f64 pp[3] = {p.x - ax, p.y - ay, p.z - az};
  // With u = (2,0,0) and v = (0,0,2), w is (0,-4,0) and ww 16. That puts the centre at (1,0,1)
  // with r2 = 2, so the point (2,0,2), with d2 = 2, counts as held.
  for (int k = 0; k < 3; ++k) {
    c[k] = (uu * vw[k] + vv * wu[k]) / (2.0 * ww);
    r2 += c[k] * c[k];
    d2 += (pp[k] - c[k]) * (pp[k] - c[k]);
  }
  return d2 <= r2;
}

// Inside (edges included) the triangle's shadow on the ground plane.
bool groundHoldsWay(const WayTriangle& t, const ZeVector3& p) {
  auto cross = [&](const ZeVector3& a, const ZeVector3& b) {
    return f64(b.x - a.x) * f64(p.z - a.z) - f64(b.z - a.z) * f64(p.x - a.x);
  };
  // The sign tells on which side of an edge p lies. All three must agree, in either sense, because
  // the triangles come in both windings; 0 means p is on the edge's line.
  const f64 c0 = cross(t.p[0], t.p[1]), c1 = cross(t.p[1], t.p[2]), c2 = cross(t.p[2], t.p[0]);
  return (c0 >= 0 && c1 >= 0 && c2 >= 0) || (c0 <= 0 && c1 <= 0 && c2 <= 0);
}

}  // namespace

// Inserts the positions one by one, keeping triangles whose circumcircle holds no later position.
// wayPoints must have room for count nodes. With fewer than three positions no triangle is left at
// the end, so the nodes get no links.
void rAIWayPoint::linkByTriangulation(const ZeVector3* positions, u32 count, Node* wayPoints) {
  if (!positions || !wayPoints || count == 0) return;
  ZeVector3 lo = positions[0], hi = positions[0];
  for (u32 k = 1; k < count; ++k) {
    const ZeVector3& q = positions[k];
    lo = ZeVector3(std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z));
    hi = ZeVector3(std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z));
  }
  // The starting corners scale about the origin, and C and D negate the
  // minimum rather than take the maximum: positions can lie outside the two
  // starting triangles, which is reported.
  const ZeVector3 a = hi * 1.01f, b = lo * 1.01f;
  const ZeVector3 c = ZeVector3(lo.x, lo.y, -lo.z) * 1.01f, d = ZeVector3(-lo.x, lo.y, lo.z) * 1.01f;
  // Both triangles share the side from a to b. Bounds of -100 to 100 on x and z put the four
  // corners at 101 either way.
  std::vector<WayTriangle> list = {{{b, a, d}}, {{c, b, a}}};
  u32 outside = 0, firstOutside = 0;
  for (u32 k = 0; k < count; ++k)
    if (!groundHoldsWay(list[0], positions[k]) && !groundHoldsWay(list[1], positions[k]) && outside++ == 0)
      firstOutside = k;
  if (outside)
    ZeMessageSink::report(ZeMessageSink::kOutputWarning,
                          "rAIWayPoint::linkByTriangulation: %u of %u positions (first %u) lie outside the starting "
                          "triangles; their links may be missing\n",
                          outside, count, firstOutside);

  for (u32 k = 0; k < count; ++k) {
    const ZeVector3& p = positions[k];
    std::vector<WayTriangle> removed, kept;
    // If no circle holds p, nothing is removed and the list stays as it is, so p becomes no
    // triangle's corner.
    for (const WayTriangle& t : list) (circleHoldsWay(t, p) ? removed : kept).push_back(t);
    for (u32 r = 0; r < removed.size(); ++r)
      for (int s = 0; s < 3; ++s) {
        const ZeVector3& e0 = removed[r].p[s];
        const ZeVector3& e1 = removed[r].p[(s + 1) % 3];
        // A side shared by two removed triangles lies inside the hole and is dropped; the others
        // form its outline and are joined to p. Two triangles with one common side leave four
        // outline sides, hence four new triangles.
        bool shared = false;
        for (u32 o = 0; o < removed.size() && !shared; ++o)
          for (int t = 0; t < 3 && o != r && !shared; ++t)
            shared = sameWaySide(e0, e1, removed[o].p[t], removed[o].p[(t + 1) % 3]);
        if (!shared) kept.push_back({{e0, e1, p}});
      }
    list.swap(kept);
  }

  std::vector<WayTriangle> finished;
  for (const WayTriangle& t : list) {
    // The starting corners are not positions, so triangles that touch one are dropped. A side
    // between two positions survives only through a triangle made of positions alone.
    bool starting = false;
    for (const ZeVector3& corner : t.p)
      for (const ZeVector3* s : {&a, &b, &c, &d}) starting = starting || nearWay(corner, *s, kWayCornerMatch);
    if (!starting) finished.push_back(t);
  }
  std::vector<std::pair<ZeVector3, ZeVector3>> sides;
  for (const WayTriangle& t : finished)
    for (int s = 0; s < 3; ++s) {
      const ZeVector3& e0 = t.p[s];
      const ZeVector3& e1 = t.p[(s + 1) % 3];
      // Neighbouring triangles both bring their common side; listing it once keeps a node from
      // getting the same link twice.
      bool listed = false;
      for (const auto& side : sides) listed = listed || sameWaySide(e0, e1, side.first, side.second);
      if (!listed) sides.emplace_back(e0, e1);
    }

  for (u32 k = 0; k < count; ++k) {
    Node& node = wayPoints[k];
    node.mID = k;
    node.mPos = positions[k];
    std::vector<u32> links;
    for (const auto& side : sides) {
      const bool atFirst = nearWay(side.first, positions[k], kWayEndMatch);
      if (!atFirst && !nearWay(side.second, positions[k], kWayEndMatch)) continue;
      const ZeVector3& other = atFirst ? side.second : side.first;
      // The link is the position's index, which is also the mID given to that node. The lowest
      // matching index is taken.
      for (u32 m = 0; m < count; ++m)
        if (m != k && nearWay(positions[m], other, kWayCornerMatch)) {
          links.push_back(m);
          break;
        }
    }
    // Replaces earlier links, while mNormal and mpAttribute keep what the caller had in them.
    node.mpLink.swap(links);
  }
}
