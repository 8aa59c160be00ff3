// The editable navigation mesh: the intermediate nodes, the property lists of
// its XML document, loading, saving and the conversion to the native nodes.
#include "game/ai/resource/rNavigationMeshXml.h"

#include <algorithm>

#include "core/ZeError.h"
#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeObjectSerializer.h"
#include "core/object/ZePropertyList.h"
#include "game/ai/resource/rNavigationMeshDae.h"
#include "game/ai/toolkit/cAIQuadTree.h"
#include "resource/sResource.h"

// Keeps an editable polygon mesh as fixed-slot nodes, moves it to and from an XML document, and
// turns it into the native node array. The registered property lists decide what a document holds,
// and the serializer fills or reads the objects through the accessors named there. Loading empties
// the mesh, reads the document, checks node counts and indices, and only then builds the cell
// tree. Conversion works on the same nodes and leaves the inherited vertices and groups as they
// are. The resource attribute bit kAttrNative sends load and save to the base class instead.
ZE_DTI_DEFINE(rNavigationMeshXml, rNavigationMesh, 0, 0)
ZE_DTI_DEFINE(rNavigationMeshXml::IntermidiateNode, ZeObject, 0, 0)

// ---- Intermediate nodes --------------------------------------------------------------

rNavigationMeshXml::IntermidiateNode::IntermidiateNode() {
  // The slot arrays have no initializers of their own. The two index arrays start at -1 because 0
  // is a valid vertex or node number, so a zeroed slot would read as a link to node 0.
  std::fill_n(mVertexIndex, kSlots, -1);
  std::fill_n(linkNode, kSlots, -1);
  std::fill_n(attribute, kSlots, 0u);
  std::fill_n(portalNumber, kSlots, 0u);
  std::fill_n(linkCost, kSlots, 0.0f);
}

// The base is default-constructed, so only the node's own data is copied. The slot arrays hold
// nothing defined until assign fills them.
rNavigationMeshXml::IntermidiateNode::IntermidiateNode(const IntermidiateNode& other) : ZeObject() { assign(other); }

void rNavigationMeshXml::IntermidiateNode::assign(const IntermidiateNode& other) {
  if (&other == this) return;
  mIndex = other.mIndex;
  mpAttribute = other.mpAttribute;
  mNumberOfIndex = other.mNumberOfIndex;
  mNumberOfLink = other.mNumberOfLink;
  // Whole arrays are copied, not just the counted part, because valid links may sit behind empty
  // slots.
  std::copy_n(other.mVertexIndex, kSlots, mVertexIndex);
  std::copy_n(other.linkNode, kSlots, linkNode);
  std::copy_n(other.attribute, kSlots, attribute);
  std::copy_n(other.portalNumber, kSlots, portalNumber);
  std::copy_n(other.linkCost, kSlots, linkCost);
}

rNavigationMeshXml::IntermidiateNode* rNavigationMeshXml::IntermidiateNode::clone() const {
  return new IntermidiateNode(*this);
}

// Each empty slot met inside the range pushes the end one further. With mNumberOfLink 2 and
// linkNode 5, -1, 7, the count goes from 2 to 3 at slot 1, and 3 is returned. When too few slots
// are filled the count keeps growing until the walk ends, and the result is capped at 32.
u32 rNavigationMeshXml::IntermidiateNode::getLinkSlotCount() const {
  u32 c = mNumberOfLink;
  for (u32 k = 0; k < c && k < kSlots; ++k)
    if (linkNode[k] < 0) ++c;
  return c < kSlots ? c : kSlots;
}

u32 rNavigationMeshXml::IntermidiateNode::getUsedLinkNum() const {
  u32 n = 0;
  for (u32 k = 0; k < kSlots; ++k) n += linkNode[k] >= 0;
  return n;
}

// mNumberOfLink is not changed here. A caller that clears a counted link has to lower it too, or
// the next filled slot further on takes the free place in the count.
void rNavigationMeshXml::IntermidiateNode::clearLink(u32 slot) {
  if (slot >= kSlots) return;
  linkNode[slot] = -1;
  attribute[slot] = 0;
  portalNumber[slot] = 0;
  linkCost[slot] = 0.0f;
}

void rNavigationMeshXml::IntermidiateNode::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mIndex", ZeProperty::kS32, &mIndex, ZeProperty::kAttrReadOnly);
  list->addAccessor<&IntermidiateNode::getNumberOfAttribute, &IntermidiateNode::setNumberOfAttribute>(
      this, "mNumberOfAttribute", ZeProperty::kU32);
  // The resize has to come before the elements are set, since setAttributeAt drops an index past
  // the current size.
  list->addArrayAccessor<&IntermidiateNode::getAttributeAt, &IntermidiateNode::setAttributeAt,
                         &IntermidiateNode::getNumberOfAttribute, &IntermidiateNode::resizeAttribute>(
      this, "mpAttribute", ZeProperty::kU32);
  list->addMember(this, "mNumberOfIndex", ZeProperty::kU32, &mNumberOfIndex, ZeProperty::kAttrReadOnly);
  // resizeVertexIndex stores the length in mNumberOfIndex unclamped, and setVertexIndexAt ignores
  // entries from slot 32 on. An oversized count therefore survives reading and is caught by
  // checkDocument.
  list->addArrayAccessor<&IntermidiateNode::getVertexIndexAt, &IntermidiateNode::setVertexIndexAt,
                         &IntermidiateNode::getVertexIndexCount, &IntermidiateNode::resizeVertexIndex>(
      this, "mVertexIndex", ZeProperty::kS32);
  list->addMember(this, "mNumberOfLink", ZeProperty::kU32, &mNumberOfLink, ZeProperty::kAttrReadOnly);
  // The four link arrays share one length, so entry k describes the same link in each, and gaps
  // keep their place. That length depends on linkNode itself, which is still being filled during a
  // read, so resizeLink ignores the incoming size and the setters accept any of the 32 slots.
  list->addArrayAccessor<&IntermidiateNode::getLinkNodeAt, &IntermidiateNode::setLinkNodeAt,
                         &IntermidiateNode::getLinkCount, &IntermidiateNode::resizeLink>(this, "linkNode",
                                                                                        ZeProperty::kS32);
  list->addArrayAccessor<&IntermidiateNode::getLinkAttributeAt, &IntermidiateNode::setLinkAttributeAt,
                         &IntermidiateNode::getLinkCount, &IntermidiateNode::resizeLink>(this, "attribute",
                                                                                        ZeProperty::kU32);
  list->addArrayAccessor<&IntermidiateNode::getPortalNumberAt, &IntermidiateNode::setPortalNumberAt,
                         &IntermidiateNode::getLinkCount, &IntermidiateNode::resizeLink>(this, "portalNumber",
                                                                                        ZeProperty::kU32);
  list->addArrayAccessor<&IntermidiateNode::getLinkCostAt, &IntermidiateNode::setLinkCostAt,
                         &IntermidiateNode::getLinkCount, &IntermidiateNode::resizeLink>(this, "linkCost",
                                                                                        ZeProperty::kF32);
}

// ---- The resource -------------------------------------------------------------------------

rNavigationMeshXml::rNavigationMeshXml() { mAttr = kAttr; }

rNavigationMeshXml::~rNavigationMeshXml() = default;

// The native mesh's own entries are not part of the document.
void rNavigationMeshXml::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  list->addAccessor<&rNavigationMeshXml::getNumberOfVertex, &rNavigationMeshXml::setNumberOfVertex>(
      this, "mNumberOfVertex", ZeProperty::kU32);
  list->addArrayAccessor<&rNavigationMeshXml::getVertexAt, &rNavigationMeshXml::setVertexAt,
                         &rNavigationMeshXml::getVertexCount, &rNavigationMeshXml::resizeVertexArray>(
      this, "mpVertex", ZeProperty::kVector3);
  list->addAccessor<&rNavigationMeshXml::getNumberOfNodeInfo, &rNavigationMeshXml::setNumberOfNodeInfo>(
      this, "mNumberOfNodeInfo", ZeProperty::kU32);
  if (ZeProperty* p = list->addArrayAccessor<&rNavigationMesh::getNodeInfoAt, &rNavigationMesh::setNodeInfoAt,
                                             &rNavigationMesh::getNodeInfoCount, &rNavigationMesh::resizeNodeInfo>(
          this, "mpNodeInfo", ZeProperty::kClassRef))
    p->mpClass = &nodeInfo::DTI;
  list->addAccessor<&rNavigationMeshXml::getNumberOfIntermidiate, &rNavigationMeshXml::setNumberOfIntermidiate>(
      this, "mNumberOfIntermidiate", ZeProperty::kU32);
  if (ZeProperty* p =
          list->addArrayAccessor<&rNavigationMeshXml::getIntermidiateAt, &rNavigationMeshXml::setIntermidiateAt,
                                 &rNavigationMeshXml::getIntermidiateCount, &rNavigationMeshXml::resizeIntermidiate>(
              this, "mpIntermidiate", ZeProperty::kClassRef))
    p->mpClass = &IntermidiateNode::DTI;
  // Not stored, so the source mesh stays out of the document; create or the setter supplies it.
  if (ZeProperty* p = list->addAccessor<&rNavigationMeshXml::getNavigationMeshDaeObject,
                                        &rNavigationMeshXml::setNavigationMeshDaeObject>(
          this, "mpNavigationMeshDae", ZeProperty::kClassRef, ZeProperty::kAttrNotStored))
    p->mpClass = &rNavigationMeshDae::DTI;
}

// The content is copied into the existing element, so the caller keeps its own node. The class
// test must come before the static_cast.
void rNavigationMeshXml::setIntermidiateAt(ZeObject* node, u32 n) {
  if (!node || n >= mpIntermidiate.size() || !node->isKindOf(&IntermidiateNode::DTI)) return;
  mpIntermidiate[n].assign(*static_cast<IntermidiateNode*>(node));
}

// Swapping in a new vector discards the old nodes even when the size stays the same, so each
// element starts blank and nothing from an earlier mesh shows through. Pointers handed out by
// getIntermidiateAt are invalid afterwards.
bool rNavigationMeshXml::resizeIntermidiate(u32 n) {
  std::vector<IntermidiateNode> fresh(n);
  mpIntermidiate.swap(fresh);
  return true;
}

rNavigationMeshDae* rNavigationMeshXml::getNavigationMeshDae() const {
  return mpNavigationMeshDae.getAs<rNavigationMeshDae>();
}

ZeObject* rNavigationMeshXml::getNavigationMeshDaeObject() { return mpNavigationMeshDae.get(); }

void rNavigationMeshXml::setNavigationMeshDaeObject(ZeObject* dae) {
  mpNavigationMeshDae.set(dae ? dae->castTo<rNavigationMeshDae>() : nullptr);
}

bool rNavigationMeshXml::create() {
  // Dropped first, so a failure further down leaves no source held.
  mpNavigationMeshDae.release();
  sResource* manager = sResource::get();
  if (!manager) return false;
  // Asked only when its file is there: a load-now of a missing file would end the program.
  cResource* dae = manager->getPresentResource(&rNavigationMeshDae::DTI, getPath());
  if (!dae) return false;
  if (dae->isFailed()) {
    dae->release();
    return false;
  }
  mpNavigationMeshDae.set(dae);
  dae->release();  // the holder keeps the one reference
  return true;
}

// The held source mesh is not released, so it outlives a reload.
void rNavigationMeshXml::unload() {
  resizeVertex(0);
  resizeNode(0);
  resizeNodeInfo(0);
  mpIntermidiate.clear();
  mpCellTree.reset();
}

bool rNavigationMeshXml::load(ZeStream* stream) {
  if (mAttr & kAttrNative) return rNavigationMesh::load(stream);
  // Runs before the stream is tested, so a null stream also leaves the mesh empty.
  unload();
  ZeObjectSerializer serializer;
  // The serializer fills this very object, and any other result counts as failure. Part of the
  // document may already have been stored by then, hence the second unload.
  if (!stream || serializer.loadXml(stream, getDTI()->getName(), this, ZeObjectSerializer::kKindScene) != this) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "%s: navigation mesh document refused: not read\n", getPath());
    unload();
    return false;
  }
  if (!checkDocument()) {
    unload();
    return false;
  }
  buildCellTree();
  return true;
}

// What the intermediate nodes say must hold for the conversion and the
// passes: group 0 for the cell tree, corners and valid links within the slots
// and the mesh.
bool rNavigationMeshXml::checkDocument() {
  auto refuse = [&](const char* what, u32 n) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "%s: navigation mesh document refused: %s (node %u)\n",
                          getPath(), what, n);
    return false;
  };
  if (mpNodeInfo.empty()) return refuse("no group", 0);
  const u32 vertexNum = getVertexNum(), nodeNum = u32(mpIntermidiate.size());
  for (u32 n = 0; n < nodeNum; ++n) {
    const IntermidiateNode& node = mpIntermidiate[n];
    // Must precede the corner loop, which would otherwise read past the 32 slots.
    if (node.mNumberOfIndex > kSlots) return refuse("over 32 corners", n);
    // Guarantees that the link loop below finds as many filled slots as the count promises.
    if (node.mNumberOfLink > node.getUsedLinkNum()) return refuse("more links than its slots hold", n);
    for (u32 k = 0; k < node.mNumberOfIndex; ++k)
      if (node.mVertexIndex[k] < 0 || u32(node.mVertexIndex[k]) >= vertexNum) return refuse("corner outside", n);
    // Only counted links are tested. With a count of 1 and linkNode 3, 99 in a mesh of 10 nodes,
    // the 3 is checked and the 99 is passed over, just as the conversion passes over it.
    for (u32 k = 0, taken = 0; k < kSlots && taken < node.mNumberOfLink; ++k) {
      if (node.linkNode[k] < 0) continue;
      if (u32(node.linkNode[k]) >= nodeNum) return refuse("link outside", n);
      ++taken;
    }
  }
  return true;
}

bool rNavigationMeshXml::save(ZeStream* stream) {
  if (mAttr & kAttrNative) return rNavigationMesh::save(stream);
  // Put together in memory and handed over at once, so a stream that takes
  // less than the whole document is seen.
  ZeMemoryStream document;
  ZeObjectSerializer serializer;
  if (!stream || !serializer.saveXml(&document, getDTI()->getName(), this, ZeObjectSerializer::kKindScene)) return false;
  // The write position after saving is the document's length in bytes.
  const u32 size = document.tell();
  if (stream->write(document.getBuffer(), size) != size) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "%s: navigation mesh document write failed\n", getPath());
    return false;
  }
  stream->flush();
  return true;
}

bool rNavigationMeshXml::convert(ZeStream* stream, u32) {
  convertToNavigationMesh();
  return rNavigationMesh::save(stream);
}

bool rNavigationMeshXml::convertToNavigationMesh() {
  mCoreHeader.magic = kMagic;
  mCoreHeader.version = kVersion;
  mCoreHeader.type = 0;
  const u32 count = u32(mpIntermidiate.size());
  // Native node n comes from intermediate node n, so link targets carry over without renumbering.
  resizeNode(count);
  for (u32 n = 0; n < count; ++n) {
    const IntermidiateNode& from = mpIntermidiate[n];
    nodeData& to = mpNode[n];
    const u32 corners = from.mNumberOfIndex < kSlots ? from.mNumberOfIndex : kSlots;
    to.mpVertexIndex.resize(corners);
    // Corners must not be negative here: -1 would turn into 4294967295. checkDocument ensures this
    // for loaded documents.
    for (u32 k = 0; k < corners; ++k) to.mpVertexIndex[k] = u32(from.mVertexIndex[k]);
    to.mIndex = from.mIndex;
    to.mpAttribute = from.mpAttribute;
    // Links are appended below, so the list has to start empty.
    to.mpLink.clear();
    // Gaps are squeezed out: linkNode 5, -1, 7 with a count of 2 gives native links 0 and 1
    // leading to 5 and 7. A native link's position is therefore not its slot number.
    for (u32 k = 0; k < kSlots && to.mpLink.size() < from.mNumberOfLink; ++k) {
      if (from.linkNode[k] < 0) continue;
      linkData link;
      link.linkNode = from.linkNode[k];
      link.attribute = from.attribute[k];
      link.portalNumber = from.portalNumber[k];
      link.linkCost = from.linkCost[k];
      to.mpLink.push_back(link);
    }
  }
  // Comes last because the tree is built over the nodes just filled.
  return buildCellTree();
}
