// Navigation mesh resources: the node model, the property lists, the NAV file
// and the cell tree build.
#include "game/ai/resource/rNavigationMesh.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/ZeError.h"
#include "core/io/ZeStream.h"
#include "core/object/ZePropertyList.h"
#include "game/ai/resource/cAIFileCursor.h"
#include "game/ai/toolkit/cAIQuadTree.h"
#include "resource/cFileImage.h"

// Loads, saves and edits a navigation mesh and builds the quad tree over its polygons. Loading
// takes the whole file into memory, fills local arrays through the bounded reader and swaps them
// into the mesh after the last check, so a refused file changes no more than the header words.
// Saving writes the fields in the order loading reads them and needs a tree. The tree's entries
// are plain pointers into the node array, so code that replaces that array must drop or replace
// the tree with it, and a new tree has to be built before the next save.
ZE_DTI_DEFINE(rNavigationMesh, cResource, 0, 0)
ZE_DTI_DEFINE(rNavigationMesh::nodeData, ZeObject, 0, 0)
ZE_DTI_DEFINE(rNavigationMesh::nodeInfo, ZeObject, 0, 0)

namespace {

// File record sizes: the smallest node (mIndex and three zero counts), a
// link, a group (offset and a box of two padded corners), a cell entry.
constexpr u32 kVertexBytes = 12;
constexpr u32 kNodeMinBytes = 16;
constexpr u32 kLinkBytes = 16;
// 4 + 2 * (12 + 4) = 36: the offset, then each corner with its four bytes of padding.
constexpr u32 kGroupBytes = 36;
constexpr u32 kEntryBytes = 8;
// The tree build takes corners 0, 1 and 2 of a node unasked, so both the reader and the build
// refuse a node with fewer.
constexpr u32 kCornerMin = 3;

// The root box of the cell tree: group 0's box grown at both ends by the unit
// vector along its half diagonal.
void growRootBox(const ZeAABB& box, ZeVector3& lo, ZeVector3& hi) {
  // A box from (0, 0, 0) to (6, 0, 8) has the centre (3, 0, 4), a half diagonal of length 5 and
  // the unit vector (0.6, 0, 0.8), so the root box runs from (-0.6, 0, -0.8) to (6.6, 0, 8.8).
  const ZeVector3 centre = (box.min + box.max) * 0.5f;
  const ZeVector3 half = box.max - centre;
  const f32 length = half.length();
  // A box without extent gets a zero vector in place of a division by zero and is not grown.
  const ZeVector3 unit = length > 0.0f ? ZeVector3(half.x / length, half.y / length, half.z / length) : ZeVector3();
  lo = box.min - unit;
  hi = box.max + unit;
}

// The group boxes the cell tree can be built over: ordered corners that are
// numbers, with an extent along x and z.
bool isUsableGroupBox(const ZeAABB& box) {
  // The test is written as a negated <= so that a NaN corner, for which every comparison is false,
  // is refused as well.
  for (int axis = 0; axis < 3; ++axis)
    if (!(box.min[axis] <= box.max[axis])) return false;
  // Height is left out on purpose: a flat floor, with equal y in both corners, is a usable group.
  return box.max.x > box.min.x && box.max.z > box.min.z;
}

}  // namespace

// ---- The bounded reader --------------------------------------------------------------

// Reads the NAV file's fields in order from the whole file kept in memory;
// every count is checked against the bytes left before anything is made
// from it. The first failed check gives the one diagnostic line.
class rNavigationMeshReader : public cAIFileCursor {
public:
  using cAIFileCursor::cAIFileCursor;

  // These run in file order, since each goes on from where the one before stopped; load itself
  // reads the three array counts between the header and the vertices.
  bool readHeader(rNavigationMesh::CoreHeader& header);
  bool readVertices(std::vector<ZeVector3>& vertices, u32 count);
  bool readNode(rNavigationMesh::nodeData& node, u32 vertexNum, u32 nodeNum);
  bool readGroups(std::vector<rNavigationMesh::nodeInfo>& groups, u32 count);
  bool readTree(cAIQuadTree& tree, const ZeAABB& box, std::vector<rNavigationMesh::nodeData>& nodes);
};

bool rNavigationMeshReader::readHeader(rNavigationMesh::CoreHeader& header) {
  // One check covers the three words, which is why the results of the reads below are not tested.
  if (!mImage.checkRange(0, 3, 4, 1, "header")) return false;
  readU32(header.magic, "magic");
  readU32(header.version, "version");
  readU32(header.type, "type");
  // The words are compared after all three are read, so the caller gets the complete header even
  // when this refuses it.
  if (header.magic != rNavigationMesh::kMagic) return fail("magic", header.magic);
  if (header.version != rNavigationMesh::kVersion) return fail("version", header.version);
  return true;
}

bool rNavigationMeshReader::readVertices(std::vector<ZeVector3>& vertices, u32 count) {
  // The check comes before the resize: 1000 vertices need 12000 more bytes in the file, and a
  // count beyond that is refused before memory is taken for it.
  if (!mImage.checkRange(mAt, count, kVertexBytes, 1, "vertex count")) return false;
  vertices.resize(count);
  for (ZeVector3& v : vertices)
    if (!readVector(v, "vertex")) return false;
  return true;
}

bool rNavigationMeshReader::readNode(rNavigationMesh::nodeData& node, u32 vertexNum, u32 nodeNum) {
  u32 index = 0, count = 0;
  if (!readU32(index, "node index")) return false;
  // The stored index is not compared with the node's place in the array; links and cell entries go
  // by the place.
  node.mIndex = s32(index);
  if (!readCount(count, 4, "attribute count")) return false;
  node.mpAttribute.resize(count);
  for (u32& word : node.mpAttribute)
    if (!readU32(word, "attribute")) return false;
  if (!readCount(count, 4, "corner count")) return false;
  if (count < kCornerMin) return fail("corner count", count);
  node.mpVertexIndex.resize(count);
  for (u32& corner : node.mpVertexIndex) {
    if (!readU32(corner, "corner")) return false;
    // Corners are checked here once, against the vertices already read.
    if (corner >= vertexNum) return fail("corner", corner);
  }
  if (!readCount(count, kLinkBytes, "link count")) return false;
  node.mpLink.resize(count);
  for (rNavigationMesh::linkData& link : node.mpLink) {
    u32 target = 0;
    if (!readU32(target, "link node")) return false;
    // A link may name a node further on in the file, so it is held against the declared node count
    // and not against the nodes read so far.
    if (target >= nodeNum) return fail("link node", target);
    link.linkNode = s32(target);
    if (!readU32(link.attribute, "link") || !readU32(link.portalNumber, "link") || !readF32(link.linkCost, "link"))
      return false;
  }
  return true;
}

bool rNavigationMeshReader::readGroups(std::vector<rNavigationMesh::nodeInfo>& groups, u32 count) {
  if (!mImage.checkRange(mAt, count, kGroupBytes, 1, "group count")) return false;
  groups.resize(count);
  for (rNavigationMesh::nodeInfo& group : groups) {
    f32 reserved = 0.0f;  // the padding after each corner is not kept
    if (!readU32(group.mNodeOffset, "group") || !readVector(group.mAABB.min, "group") ||
        !readF32(reserved, "group") || !readVector(group.mAABB.max, "group") || !readF32(reserved, "group"))
      return false;
    // Every group must pass, although only group 0's box shapes the tree.
    if (!isUsableGroupBox(group.mAABB)) return fail("group box");
  }
  return true;
}

bool rNavigationMeshReader::readTree(cAIQuadTree& tree, const ZeAABB& box,
                                     std::vector<rNavigationMesh::nodeData>& nodes) {
  // The nodes must already be in an array of final size, because the entries take the addresses of
  // its elements. The file holds no root box: it is derived from group 0's box with the same
  // growth the build uses, so both trees have the same cells.
  u8 depth = 0;
  u32 cellNum = 0;
  if (!readU8(depth, "tree depth")) return false;
  if (depth == 0 || depth > cAITreeBase::kLevelMax) return fail("tree depth", depth);
  if (!readCount(cellNum, 4, "cell count")) return false;
  // Fewer cells than a full tree of this depth are accepted, more are not.
  if (cellNum > cAIQuadTree::getFullCellNum(depth)) return fail("cell count", cellNum);
  ZeVector3 lo, hi;
  growRootBox(box, lo, hi);
  if (!tree.initWithCellCount(ZeAABB(lo, hi), depth, cellNum, 1)) return fail("tree box");
  for (u32 n = 0; n < cellNum; ++n) {
    u32 entryNum = 0;
    if (!readCount(entryNum, kEntryBytes, "cell entry count")) return false;
    cAIQuadTree::Node& cell = *tree.getCellByIndex(n);
    cell.mEntry.resize(entryNum);
    for (cAIQuadTree::Entry& entry : cell.mEntry) {
      u32 node = 0;
      if (!readU32(node, "cell node")) return false;
      if (node >= nodes.size()) return fail("cell node", node);
      if (!readU32(entry.mValue, "cell tag")) return false;
      // In the file an entry names its node by position, in memory by address; save turns the
      // address back through getNodePosition.
      entry.mpObject = &nodes[node];
    }
  }
  return true;
}

// ---- Nodes and groups ------------------------------------------------------------------

void rNavigationMesh::nodeData::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mIndex", ZeProperty::kS32, &mIndex);
  list->addAccessor<&nodeData::getNumberOfAttribute, &nodeData::setNumberOfAttribute>(this, "mNumberOfAttribute",
                                                                                      ZeProperty::kU32);
  // Corners and links are not registered here, so through this list a node shows its index and
  // attribute words but not its shape.
  list->addArrayAccessor<&nodeData::getAttributeAt, &nodeData::setAttribute, &nodeData::getNumberOfAttribute,
                         &nodeData::resizeAttribute>(this, "mpAttribute", ZeProperty::kU32);
}

bool rNavigationMesh::nodeData::resizeAttribute(u32 n) {
  mpAttribute.resize(n, 0);
  return true;
}

void rNavigationMesh::nodeData::copyFrom(const nodeData& other) {
  // Corners and links are copied as numbers. They keep meaning positions in the arrays of the mesh
  // they came from, so the target mesh must number its vertices and nodes the same way.
  mIndex = other.mIndex;
  mpAttribute = other.mpAttribute;
  mpVertexIndex = other.mpVertexIndex;
  mpLink = other.mpLink;
}

void rNavigationMesh::nodeInfo::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mNodeOffset", ZeProperty::kU32, &mNodeOffset);
  list->addMember(this, "mAABB", ZeProperty::kAabb, &mAABB);
}

// ---- The mesh ----------------------------------------------------------------------------

rNavigationMesh::rNavigationMesh() { mAttr = kAttr; }

// Defined here because the header only declares cAIQuadTree, and the unique_ptr needs the complete
// type to delete it.
rNavigationMesh::~rNavigationMesh() = default;

void rNavigationMesh::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  list->addMember(this, "mCoreHeader.magic", ZeProperty::kU32, &mCoreHeader.magic);
  list->addMember(this, "mCoreHeader.version", ZeProperty::kU32, &mCoreHeader.version);
  list->addMember(this, "mCoreHeader.type", ZeProperty::kU32, &mCoreHeader.type);
  // setNodeAt looks at the type word at the moment it is called, so a type written earlier through
  // this list decides whether nodes are taken.
  if (ZeProperty* p = list->addArrayAccessor<&rNavigationMesh::getNodeAt, &rNavigationMesh::setNodeAt,
                                             &rNavigationMesh::getNodeCount, &rNavigationMesh::resizeNode>(
          this, "mpNode", ZeProperty::kClassRef))
    p->mpClass = &nodeData::DTI;
  if (ZeProperty* p = list->addArrayAccessor<&rNavigationMesh::getNodeInfoAt, &rNavigationMesh::setNodeInfoAt,
                                             &rNavigationMesh::getNodeInfoCount, &rNavigationMesh::resizeNodeInfo>(
          this, "mpNodeInfo", ZeProperty::kClassRef))
    p->mpClass = &nodeInfo::DTI;
}

// Only meshes of kind 0 (those made from the XML form) take nodes this way.
void rNavigationMesh::setNodeAt(ZeObject* node, u32 n) {
  // The slot must exist already: the array is sized by resizeNode, and anything that does not fit
  // is ignored without a message.
  if (!node || n >= mpNode.size() || mCoreHeader.type != 0 || !node->isKindOf(&nodeData::DTI)) return;
  // The node keeps its address, so tree entries still point at it, but they stay in the cells of
  // its former triangle until buildCellTree runs again.
  mpNode[n].copyFrom(*static_cast<nodeData*>(node));
}

void rNavigationMesh::setNodeInfoAt(ZeObject* info, u32 n) {
  if (!info || n >= mpNodeInfo.size() || !info->isKindOf(&nodeInfo::DTI)) return;
  const nodeInfo& from = *static_cast<nodeInfo*>(info);
  mpNodeInfo[n].mNodeOffset = from.mNodeOffset;
  // A changed box for group 0 calls for a new buildCellTree, since load derives the root box from
  // the saved group and expects the cells to match it.
  mpNodeInfo[n].mAABB = from.mAABB;
}

// The cell tree names nodes of the old array: it goes with them.
bool rNavigationMesh::resizeNode(u32 n) {
  mpCellTree.reset();
  // A new vector, unlike a resize of the old one, carries no former values over, and the old
  // storage is freed on return.
  std::vector<nodeData> fresh(n);
  mpNode.swap(fresh);
  return true;
}

bool rNavigationMesh::resizeNodeInfo(u32 n) {
  // The tree can stay, as its entries name nodes and not groups.
  mpNodeInfo.resize(n);
  return true;
}

ZeVector3 rNavigationMesh::getNodeCenter(u32 n) const {
  const nodeData* node = getNode(n);
  if (!node || node->mpVertexIndex.empty()) return ZeVector3();
  ZeVector3 sum;
  // The corners (0, 0, 0), (3, 0, 0) and (0, 0, 3) give the centre (1, 0, 1). All corners count,
  // not just the first three.
  for (u32 corner : node->mpVertexIndex) sum += getVertex(corner);
  return sum * (1.0f / f32(node->mpVertexIndex.size()));
}

// By address: the nodes are one array.
s32 rNavigationMesh::getNodePosition(const ZeObject* node) const {
  if (mpNode.empty() || !node) return -1;
  // Integers are used because ordering pointers that may belong to different arrays is not
  // defined. The cast to ZeObject makes both addresses refer to the same base part of a node.
  const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(static_cast<const ZeObject*>(mpNode.data()));
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(node);
  // The lower bound is tested first, as the unsigned difference would wrap. If a node took 96
  // bytes, an offset of 192 would give position 2, while 200 would fall inside a node and give -1.
  if (at < base || (at - base) % sizeof(nodeData) != 0 || (at - base) / sizeof(nodeData) >= mpNode.size()) return -1;
  return s32((at - base) / sizeof(nodeData));
}

bool rNavigationMesh::load(ZeStream* stream) {
  cFileImage image;
  if (!image.read(stream, getPath())) return false;
  rNavigationMeshReader reader(image);
  CoreHeader header;
  const bool headerRead = reader.readHeader(header);
  // A file shorter than the three words leaves the mesh's header alone, since the local one then
  // holds just its defaults.
  if (image.getSize() >= 3 * sizeof(u32)) mCoreHeader = header;  // as read, even when refused
  if (!headerRead) return false;
  std::vector<ZeVector3> vertices;
  u32 vertexNum = 0, nodeNum = 0, groupNum = 0;
  if (!reader.readU32(vertexNum, "vertex count") || !reader.readU32(nodeNum, "node count") ||
      !reader.readU32(groupNum, "group count"))
    return false;
  // The tree's root box comes from groups[0], so one group is the minimum.
  if (groupNum == 0) return reader.fail("group count", 0);
  // The vertices come first because the nodes' corners are checked against them, and the room for
  // the smallest possible nodes is checked before the node array is made.
  if (!reader.readVertices(vertices, vertexNum) || !reader.checkRoom(nodeNum, kNodeMinBytes, "node count"))
    return false;
  std::vector<nodeData> nodes(nodeNum);
  for (nodeData& node : nodes)
    if (!reader.readNode(node, u32(vertices.size()), nodeNum)) return false;
  std::vector<nodeInfo> groups;
  auto tree = std::make_unique<cAIQuadTree>();
  // The order of the two calls matters: groups[0] exists only once readGroups has succeeded.
  if (!reader.readGroups(groups, groupNum) || !reader.readTree(*tree, groups[0].mAABB, nodes)) return false;
  // Everything held: the mesh takes it (the tree's entries keep naming the
  // same nodes, whose array moves whole).
  mpVertex.swap(vertices);
  // The old nodes now live in the local vector until the return, so the old tree, replaced below,
  // goes before the nodes it points at.
  mpNode.swap(nodes);
  mpNodeInfo.swap(groups);
  mpCellTree = std::move(tree);
  return true;
}

// ---- Writing -------------------------------------------------------------------------------

namespace {

// The file is put together in memory and handed to the stream at once, so a
// stream that takes less is seen.
class NavBytes {
public:
  void u8v(u8 v) { mBytes.push_back(v); }
  void u32v(u32 v) {
    // Lowest byte first on any host: the magic 0x0056414E goes out as 4E 41 56 00.
    for (int b = 0; b < 4; ++b) mBytes.push_back(u8(v >> (8 * b)));
  }
  void f32v(f32 v) {
    u32 bits = 0;
    // The bit pattern is copied, so a value comes back from the file exactly as it was.
    std::memcpy(&bits, &v, sizeof bits);
    u32v(bits);
  }
  void vector3(const ZeVector3& v) { f32v(v.x), f32v(v.y), f32v(v.z); }
  const std::vector<u8>& bytes() const { return mBytes; }

private:
  std::vector<u8> mBytes;
};

}  // namespace

bool rNavigationMesh::save(ZeStream* stream) {
  if (!mpCellTree) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "%s: navigation mesh without a cell tree not written\n",
                          getPath());
    return false;
  }
  NavBytes out;
  // The header goes out as held, including a type word that came from a file.
  out.u32v(mCoreHeader.magic), out.u32v(mCoreHeader.version), out.u32v(mCoreHeader.type);
  out.u32v(u32(mpVertex.size())), out.u32v(u32(mpNode.size())), out.u32v(u32(mpNodeInfo.size()));
  for (const ZeVector3& v : mpVertex) out.vector3(v);
  for (const nodeData& node : mpNode) {
    out.u32v(u32(node.mIndex));
    out.u32v(u32(node.mpAttribute.size()));
    for (u32 word : node.mpAttribute) out.u32v(word);
    out.u32v(u32(node.mpVertexIndex.size()));
    for (u32 corner : node.mpVertexIndex) out.u32v(corner);
    out.u32v(u32(node.mpLink.size()));
    for (const linkData& link : node.mpLink)
      out.u32v(u32(link.linkNode)), out.u32v(link.attribute), out.u32v(link.portalNumber), out.f32v(link.linkCost);
  }
  for (const nodeInfo& group : mpNodeInfo) {
    // New files carry zeros in the padding after each corner.
    out.u32v(group.mNodeOffset);
    out.vector3(group.mAABB.min), out.u32v(0);
    out.vector3(group.mAABB.max), out.u32v(0);
  }
  out.u8v(mpCellTree->getLevelNum());
  out.u32v(mpCellTree->getCellNum());
  for (u32 n = 0; n < mpCellTree->getCellNum(); ++n) {
    const cAIQuadTree::Node& cell = *mpCellTree->getCellByIndex(n);
    out.u32v(cell.getCount());
    for (const cAIQuadTree::Entry& entry : cell.mEntry) {
      // The entry's place in the node array, which is its mIndex in every
      // mesh the tools make.
      const s32 position = getNodePosition(entry.mpObject);
      if (position < 0) {
        ZeMessageSink::report(ZeMessageSink::kOutputError, "%s: cell %u names a node outside the mesh\n", getPath(), n);
        // Nothing has reached the stream at this point, so a refused mesh leaves no partial file
        // behind.
        return false;
      }
      out.u32v(u32(position)), out.u32v(entry.mValue);
    }
  }
  const u32 size = u32(out.bytes().size());
  if (!stream || stream->write(out.bytes().data(), size) != size) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "%s: navigation mesh write failed\n", getPath());
    return false;
  }
  stream->flush();
  return true;
}

// ---- The cell tree -------------------------------------------------------------------------

bool rNavigationMesh::buildCellTree() {
  // The old tree goes first, so every return of false leaves the mesh without one and save refuses
  // it.
  mpCellTree.reset();
  if (mpNodeInfo.empty() || !isUsableGroupBox(mpNodeInfo[0].mAABB)) return false;
  // All nodes are checked before any is inserted, because the insertion below indexes corners and
  // vertices without a test. Corners after the third are not looked at, as the tree does not use
  // them.
  for (const nodeData& node : mpNode) {
    if (node.mpVertexIndex.size() < kCornerMin) return false;
    for (u32 k = 0; k < kCornerMin; ++k)
      if (node.mpVertexIndex[k] >= mpVertex.size()) return false;
  }
  auto tree = std::make_unique<cAIQuadTree>();
  ZeVector3 lo, hi;
  growRootBox(mpNodeInfo[0].mAABB, lo, hi);
  if (!tree->initFromBox(ZeAABB(lo, hi), kBuildDepth, 1)) return false;
  // The cell boxes are needed only while triangles are inserted, so they are made just before that
  // loop and released after it.
  tree->buildCellBoxes();
  for (nodeData& node : mpNode) {
    const u32* corner = node.mpVertexIndex.data();
    // The entry keeps the node's address, hence the loop by reference. A polygon with more than
    // three corners is placed by its first triangle alone.
    tree->insertTriangle(&node, ZeTriangle(mpVertex[corner[0]], mpVertex[corner[1]], mpVertex[corner[2]]), 0);
  }
  tree->releaseCellBoxes();
  mpCellTree = std::move(tree);
  return true;
}
