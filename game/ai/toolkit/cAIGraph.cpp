// The search graph: nodes and their link lists, and the builders.
#include "game/ai/toolkit/cAIGraph.h"

#include "core/ZeError.h"
#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"

// Holds the nodes in one array, each with a singly linked list of directed links. The build
// functions set the node objects first and then ask a callback which nodes to link. Links made
// this way come from a pool of blocks that is rewound and refilled on each build, while
// Node::addLink allocates its links singly; mPooled tells the two apart when a list is cleared.
ZE_DTI_DEFINE(cAIGraph, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAIGraph::Node, ZeObject, 0, 0)

// ---- Nodes ----------------------------------------------------------------------------------

void cAIGraph::Node::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mID", ZeProperty::kU16, &mID, ZeProperty::kAttrReadOnly);
  list->addMember(this, "mNumberOfLink", ZeProperty::kU8, &mNumberOfLink, ZeProperty::kAttrReadOnly);
}

cAIGraph::Link* cAIGraph::Node::getLink(u32 i) const {
  if (i >= mNumberOfLink) return nullptr;
  Link* link = mpLink;
  for (; link && i > 0; --i) link = link->mpNext;
  return link;
}

cAIGraph::Node* cAIGraph::Node::getLinkTarget(u32 i) const {
  const Link* link = getLink(i);
  return link ? link->mpTarget : nullptr;
}

cAIGraph::Link* cAIGraph::Node::addLink(Node* target, f32 cost, u32 value) {
  if (mNumberOfLink >= kLinkMax) return nullptr;
  Link* link = new Link;
  link->mpTarget = target;
  link->mCost = cost;
  link->mValue = value;
  // Walks to the tail so that links keep the order they were added in, which getLink's index
  // relies on.
  Link* last = mpLink;
  while (last && last->mpNext) last = last->mpNext;
  appendLink(link, last);
  return link;
}

// last must be the list's real tail, and null only for an empty list; otherwise the links behind
// mpLink are lost.
void cAIGraph::Node::appendLink(Link* link, Link* last) {
  link->mpNext = nullptr;
  if (last) last->mpNext = link;
  else mpLink = link;
  ++mNumberOfLink;
}

void cAIGraph::Node::clearLinks() {
  for (Link* link = mpLink; link;) {
    Link* next = link->mpNext;
    // Pooled links belong to their block and must not be deleted singly.
    if (!link->mPooled) delete link;
    link = next;
  }
  mpLink = nullptr;
  mNumberOfLink = 0;
}

// ---- The graph ------------------------------------------------------------------------------

cAIGraph::~cAIGraph() {
  if (mOwnObject == 1) deleteOwnedObjects();
}

void cAIGraph::deleteOwnedObjects() {
  for (u32 i = 0; i < mNodeArraySize; ++i) {
    delete mpNode[i].mpObject;
    mpNode[i].mpObject = nullptr;
  }
}

bool cAIGraph::setNodeCount(u32 n) {
  if (n > kNodeMax) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "cAIGraph: %u nodes refused (at most %u)\n", n, kNodeMax);
    return false;
  }
  mpNode.reset(n ? new Node[n] : nullptr);
  // Rewinds the pool but keeps its blocks for the next links.
  mLinkUsed = 0;
  mNodeArraySize = mNodeNum = n;
  for (u32 i = 0; i < n; ++i) mpNode[i].mID = u16(i);
  return true;
}

void cAIGraph::setNode(ZeObject* object, u32 i) {
  Node* node = getNode(i);
  if (!node) return;
  // Setting the same object again must not delete it. With ownership on, an object may sit in one
  // node only, or it would be deleted twice.
  if (mOwnObject == 1 && node->mpObject != object) delete node->mpObject;
  node->mpObject = object;
  node->mID = u16(i);
}

void cAIGraph::clearAllLinks() {
  // The lists let go of their pooled links before the pool is rewound and hands them out again.
  for (u32 i = 0; i < mNodeArraySize; ++i) mpNode[i].clearLinks();
  mLinkUsed = 0;
}

void cAIGraph::addCountedLink(Node& from, Link*& last, Node* to, f32 cost, u32 value) {
  if (!to || from.mNumberOfLink >= kLinkMax) {
    ++mRefusedLinkNum;
    return;
  }
  // A new block is needed only when all existing ones are full. Blocks are allocated separately,
  // so earlier links keep their addresses as the pool grows.
  if (mLinkUsed == mLinkBlock.size() * kLinkBlock) mLinkBlock.emplace_back(new Link[kLinkBlock]);
  Link* link = &mLinkBlock[mLinkUsed / kLinkBlock][mLinkUsed % kLinkBlock];
  ++mLinkUsed;
  *link = Link();
  link->mpTarget = to;
  link->mCost = cost;
  link->mValue = value;
  link->mPooled = 1;
  from.appendLink(link, last);
  // The caller's tail moves along, so appending needs no walk through the list.
  last = link;
}

void cAIGraph::buildLinksByIterator(const IteratorCallback& callback) {
  clearAllLinks();
  if (!callback.isSet()) return;
  for (u32 i = 0; i < mNodeArraySize; ++i) {
    Node& node = mpNode[i];
    u32 cursor = 0, target = 0, value = 0;
    f32 cost = 0.0f;
    Link* last = nullptr;
    // The callback keeps its place in cursor and ends the loop by returning false; a refused link
    // does not end it. Cost and value carry over from one call to the next within a node.
    while (callback(node.mpObject, &cursor, &target, &cost, &value))
      addCountedLink(node, last, getNode(target), cost, value);
  }
}

void cAIGraph::buildLinksByPairs(const PairCallback& callback) {
  clearAllLinks();
  if (!callback.isSet()) return;
  for (u32 i = 0; i < mNodeArraySize; ++i) {
    Link* last = nullptr;
    // Each direction is asked separately, so 4 nodes make 12 calls and a link one way implies none
    // back.
    for (u32 j = 0; j < mNodeArraySize; ++j) {
      if (i == j) continue;
      f32 cost = 0.0f;
      u32 value = 0;
      if (callback(mpNode[i].mpObject, mpNode[j].mpObject, &cost, &value))
        addCountedLink(mpNode[i], last, &mpNode[j], cost, value);
    }
  }
}

template <class ObjectAt>
bool cAIGraph::buildNodes(u32 count, ObjectAt objectAt, const PairCallback& callback) {
  if (count != mNodeArraySize && !setNodeCount(count)) return false;
  mNodeNum = count;
  // All objects are in place before linking, because the pair callback receives both ends.
  for (u32 i = 0; i < count; ++i) setNode(objectAt(i), i);
  buildLinksByPairs(callback);
  return true;
}

bool cAIGraph::buildFromArray(const void* base, u32 count, u32 strideWords, const PairCallback& callback) {
  const char* bytes = static_cast<const char*>(base);
  return buildNodes(
      count,
      [&](u32 i) {
        // The stride counts 4-byte words: element 2 at stride 3 starts at byte 24. The nodes point
        // into the caller's array, which must outlive them and must not be combined with
        // mOwnObject 1.
        return reinterpret_cast<ZeObject*>(const_cast<char*>(bytes + size_t(i) * strideWords * 4u));
      },
      callback);
}

bool cAIGraph::buildFromProperty(ZeProperty* property, const PairCallback& callback) {
  if (!property || property->mAttribute != ZeProperty::kAttrArray) return false;
  return buildNodes(
      property->getCount(),
      [&](u32 i) {
        // The property is read through its own index, which stays at the last element afterwards.
        property->mIndex = i;
        return property->getObject();
      },
      callback);
}

bool cAIGraph::buildFromGetter(const GetterCallback& getter, u32 count, const PairCallback& callback) {
  if (!getter.isSet()) return false;
  return buildNodes(count, [&](u32 i) { return getter(i); }, callback);
}

cAIGraph::Node* cAIGraph::findNode(const ZeObject* object) const {
  // Linear search for the first match; null finds the first node without an object.
  for (u32 i = 0; i < mNodeArraySize; ++i)
    if (mpNode[i].mpObject == object) return &mpNode[i];
  return nullptr;
}
