// Stage collision mesh writer: median-split trees laid out in pre-order, the
// part tree first at node 0, then each part's triangle tree.
#include "tools/collision/SbcBuilder.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>

#include "geometry/collision/rCollision.h"

namespace {

// Starts inside out, so the first point taken sets both corners. A box that took nothing stays
// inside out and contains no point.
struct SbcBox {
  ZeVector3 min{FLT_MAX, FLT_MAX, FLT_MAX};
  ZeVector3 max{-FLT_MAX, -FLT_MAX, -FLT_MAX};

  void take(const ZeVector3& p) {
    for (int a = 0; a < 3; ++a) {
      min[a] = std::min(min[a], p[a]);
      max[a] = std::max(max[a], p[a]);
    }
  }
  // Needs a box that has taken a point: an untouched one would hand over both FLT_MAX corners and
  // stretch this box over the whole range.
  void take(const SbcBox& b) {
    take(b.min);
    take(b.max);
  }
  ZeVector3 centre() const { return (min + max) * 0.5f; }
};

// leaf is a part's index in the part tree, and a triangle's index within its part in a triangle
// tree.
struct SbcItem {
  SbcBox box;
  u32 leaf;
};

// Builds one tree over items; node indices are relative to the tree's root.
class SbcTreeWriter {
public:
  explicit SbcTreeWriter(std::vector<rCollision::Node>& nodes) : mNodes(nodes) {}

  // False when the tree does not fit 16-bit child indices or the depth limit.
  bool build(std::vector<SbcItem>& items) {
    // Trees share one node vector, so child indices count from here: with the root at node 40, a
    // child at node 41 is stored as 1. The 16-bit limit thus holds per tree, not for the whole
    // file.
    mRoot = u32(mNodes.size());
    mOk = true;
    const u32 root = newNode();
    if (items.empty()) {
      setAbsent(root, 0);
      setAbsent(root, 1);
      return true;
    }
    if (items.size() == 1) {
      setLeaf(root, 0, items[0]);
      setAbsent(root, 1);
      return mOk;
    }
    fill(root, items.data(), items.data() + items.size(), 1);
    return mOk;
  }

private:
  // Returns an index because push_back may move the nodes and leave a reference dangling. The
  // zeroing lets setLeaf() OR its flag in.
  u32 newNode() {
    rCollision::Node node;
    std::memset(static_cast<void*>(&node), 0, sizeof(node));
    mNodes.push_back(node);
    return u32(mNodes.size() - 1);
  }

  static void setBox(rCollision::Node& node, u32 k, const SbcBox& box) {
    ZeVector3& lo = k == 0 ? node.mMin0 : node.mMin1;
    ZeVector3& hi = k == 0 ? node.mMax0 : node.mMax1;
    lo = ZeVector3(box.min.x, box.min.y, box.min.z, 0);
    hi = ZeVector3(box.max.x, box.max.y, box.max.z, 0);
  }

  void setLeaf(u32 node, u32 k, const SbcItem& item) {
    rCollision::Node& n = mNodes[node];
    setBox(n, k, item.box);
    n.mFlags |= k == 0 ? rCollision::Node::kLeaf0 : rCollision::Node::kLeaf1;
    if (item.leaf > 0xFFFF) mOk = false;
    n.mChild[k] = u16(item.leaf);
  }

  // Absent means an inside-out box, no leaf flag and index 0, which no inner child can have since
  // the root takes it.
  void setAbsent(u32 node, u32 k) {
    setBox(mNodes[node], k, SbcBox());
    mNodes[node].mChild[k] = 0;
  }

  // Items [begin, end) with at least two items go below `node`.
  void fill(u32 node, SbcItem* begin, SbcItem* end, u32 depth) {
    // The root is depth 1. Halving by count keeps the tree shallow: 5 items split into 2 and 3,
    // the 3 into 1 and 2, and the last pair sits at depth 3.
    if (depth > rCollision::kMaxTreeDepth) {
      mOk = false;
      return;
    }
    // The axis follows the spread of the centres, not of the boxes; ties go to x, then y.
    SbcBox centres;
    for (SbcItem* it = begin; it != end; ++it) centres.take(it->box.centre());
    const ZeVector3 extent = centres.max - centres.min;
    const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
    SbcItem* mid = begin + (end - begin) / 2;
    // Partitions around the median without a full sort. Splitting by position leaves neither half
    // empty even when the centres coincide. The caller's items are reordered, but their leaf
    // fields keep the original indices.
    std::nth_element(begin, mid, end, [axis](const SbcItem& a, const SbcItem& b) {
      return a.box.centre()[axis] < b.box.centre()[axis];
    });
    SbcItem* halves[3] = {begin, mid, end};
    for (u32 k = 0; k < 2; ++k) {
      SbcItem* lo = halves[k];
      SbcItem* hi = halves[k + 1];
      if (hi - lo == 1) {
        setLeaf(node, k, *lo);
        continue;
      }
      SbcBox box;
      for (SbcItem* it = lo; it != hi; ++it) box.take(it->box);
      // Adding the child before its subtree, and finishing that subtree before the second child,
      // gives the pre-order. mNodes[node] is looked up afresh afterwards, as the vector may have
      // moved.
      const u32 child = newNode();
      if (child - mRoot > 0xFFFF) mOk = false;
      setBox(mNodes[node], k, box);
      mNodes[node].mChild[k] = u16(child - mRoot);
      fill(child, lo, hi, depth + 1);
    }
  }

  std::vector<rCollision::Node>& mNodes;
  u32 mRoot = 0;
  bool mOk = true;
};

template <class T>
void sbcAppend(std::vector<u8>& out, const T* data, size_t count) {
  const u8* bytes = reinterpret_cast<const u8*>(data);
  out.insert(out.end(), bytes, bytes + sizeof(T) * count);
}

}  // namespace

void SbcBuilder::Part::addTriangle(const ZeVector3& a, const ZeVector3& b, const ZeVector3& c, u32 attr,
                                   u32 ground) {
  // The three vertices are the triangle's own, not shared. The index wraps past 0xFFFF, but
  // build() rejects a part of more than 0x10000 vertices, so 21845 such triangles are the most it
  // accepts.
  const u16 first = u16(mVertices.size());
  mVertices.push_back(a);
  mVertices.push_back(b);
  mVertices.push_back(c);
  Triangle t;
  t.mVertex[0] = first;
  t.mVertex[1] = u16(first + 1);
  t.mVertex[2] = u16(first + 2);
  t.mAttr = attr;
  t.mGround = ground;
  mTriangles.push_back(t);
}

void SbcBuilder::Part::addQuad(const ZeVector3& a, const ZeVector3& b, const ZeVector3& c, const ZeVector3& d,
                               u32 attr, u32 ground) {
  addTriangle(a, b, c, attr, ground);
  addTriangle(a, c, d, attr, ground);
}

std::vector<u8> SbcBuilder::build(const Mesh& mesh) {
  if (mesh.mParts.size() > 0xFFFF) return {};
  std::vector<rCollision::Node> nodes;
  std::vector<rCollision::Parts> parts(mesh.mParts.size());
  std::vector<rCollision::Triangle> triangles;
  std::vector<ZeVector3> vertices;
  SbcBox bounds;
  std::vector<SbcItem> partItems;
  std::vector<SbcBox> partBoxes(mesh.mParts.size());
  // A first pass for checks and boxes: the part tree needs each part's box and must be laid out
  // before the triangle trees.
  for (u32 p = 0; p < mesh.mParts.size(); ++p) {
    const Part& part = mesh.mParts[p];
    if (part.mVertices.size() > 0x10000) return {};
    for (const Triangle& t : part.mTriangles) {
      for (u16 v : t.mVertex)
        if (v >= part.mVertices.size()) return {};
      for (u16 v : t.mVertex) partBoxes[p].take(part.mVertices[v]);
    }
    // A part without triangles still gets a leaf, so it takes a single point; its untouched box
    // would blow up bounds.
    if (part.mTriangles.empty()) partBoxes[p].take(ZeVector3());
    bounds.take(partBoxes[p]);
    partItems.push_back({partBoxes[p], p});
  }
  if (mesh.mParts.empty()) bounds.take(ZeVector3());
  SbcTreeWriter writer(nodes);
  if (!mesh.mParts.empty() && !writer.build(partItems)) return {};
  for (u32 p = 0; p < mesh.mParts.size(); ++p) {
    const Part& part = mesh.mParts[p];
    rCollision::Parts& record = parts[p];
    std::memset(&record, 0, sizeof(record));
    record.mTriangleStart = u32(triangles.size());
    record.mVertexStart = u32(vertices.size());
    record.mKey = part.mKey;
    for (int a = 0; a < 3; ++a) {
      record.mMin[a] = partBoxes[p].min[a];
      record.mMax[a] = partBoxes[p].max[a];
    }
    std::vector<SbcItem> items;
    for (u32 i = 0; i < part.mTriangles.size(); ++i) {
      SbcBox box;
      for (u16 v : part.mTriangles[i].mVertex) box.take(part.mVertices[v]);
      items.push_back({box, i});
    }
    // Read before build() appends the root. This index is absolute, unlike the child indices; a
    // part without triangles gets a root with two absent children.
    record.mNodeRoot = u32(nodes.size());
    if (!SbcTreeWriter(nodes).build(items)) return {};
    for (const Triangle& t : part.mTriangles) {
      rCollision::Triangle out;
      std::memset(&out, 0, sizeof(out));
      std::memcpy(out.mVertex, t.mVertex, sizeof(out.mVertex));
      out.mAttr = t.mAttr;
      // The four attribute words follow the filter word; word 0 is the ground's.
      std::memcpy(out.mUnused1, &t.mGround, sizeof(t.mGround));
      triangles.push_back(out);
    }
    for (const ZeVector3& v : part.mVertices) vertices.push_back(ZeVector3(v.x, v.y, v.z, 0));
  }
  rCollision::Header header;
  std::memset(&header, 0, sizeof(header));
  std::memcpy(header.mMagic, rCollision::kMagic, sizeof(header.mMagic));
  header.mVersion = rCollision::kVersion;
  header.mPartsNum = u16(parts.size());
  header.mNodeNum = u32(nodes.size());
  header.mTriangleNum = u32(triangles.size());
  header.mVertexNum = u32(vertices.size());
  for (int a = 0; a < 3; ++a) {
    header.mMin[a] = bounds.min[a];
    header.mMax[a] = bounds.max[a];
  }
  std::vector<u8> out;
  out.reserve(size_t(rCollision::getFileSize(header)));
  sbcAppend(out, &header, 1);
  sbcAppend(out, nodes.data(), nodes.size());
  sbcAppend(out, parts.data(), parts.size());
  sbcAppend(out, triangles.data(), triangles.size());
  sbcAppend(out, vertices.data(), vertices.size());
  return out;
}

bool SbcBuilder::buildInto(const Mesh& mesh, rCollision& out) {
  const std::vector<u8> bytes = build(mesh);
  return !bytes.empty() && out.loadFromMemory(bytes.data(), u32(bytes.size()));
}

bool SbcBuilder::writeFile(const Mesh& mesh, const std::string& path) {
  const std::vector<u8> bytes = build(mesh);
  if (bytes.empty()) return false;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose() runs even after a short write, and its result counts because buffered bytes may fail
  // to be written until then.
  return std::fclose(file) == 0 && ok;
}
