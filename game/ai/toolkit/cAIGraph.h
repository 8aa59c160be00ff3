// The search graph of the AI toolkit: one node per object of the caller (a
// navigation-mesh face, a way point, any object), each with a list of
// weighted links in creation order, built from the caller's objects through
// callbacks. `cAIAStar` searches it.
#pragma once

#include <memory>
#include <vector>

#include "core/object/ZeObject.h"
#include "game/ai/toolkit/cAICallback.h"

class ZeProperty;

class cAIGraph : public ZeObject {
  ZE_DTI_DECLARE(cAIGraph)
public:
  // Node ids are 16 bits wide; link counts 8.
  static constexpr u32 kNodeMax = 0x10000;
  static constexpr u32 kLinkMax = 255;

  class Node;
  struct Link {
    Node* mpTarget = nullptr;
    f32 mCost = 0.0f;
    Link* mpNext = nullptr;
    u32 mValue = 0;   // the builder's value (an edge or portal number of the caller)
    u8 mEnable = 1;   // 0: every search ignores the link
    u8 mPooled = 0;   // 1: in its graph's link blocks, freed with them
  };

  class Node : public ZeObject {
    ZE_DTI_DECLARE(Node)
  public:
    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node() override { clearLinks(); }
    void registerProperties(ZePropertyList* list) override;

    // Target of link i; null when i is not below `mNumberOfLink`.
    Node* getLinkTarget(u32 i) const;
    Link* getLink(u32 i) const;
    // Appends a link; null (nothing added) for a node that has 255 already.
    Link* addLink(Node* target, f32 cost, u32 value);
    void clearLinks();
    // Appends a link made by the caller, below the 255, after `last` (the
    // node's last link, null for none).
    void appendLink(Link* link, Link* last);

    ZeObject* mpObject = nullptr;  // compared by identity only
    u16 mID = 0;
    u8 mNumberOfLink = 0;
    Link* mpLink = nullptr;
  };

  // The builders' callbacks. Iterator: (object, cursor, target index, cost,
  // value) -> true for one more link; pairs: (object i, object j, cost,
  // value) -> true to link i to j; getter: (i) -> object of node i.
  using IteratorCallback = cAICallback<bool(ZeObject* object, u32* cursor, u32* target, f32* cost, u32* value)>;
  using PairCallback = cAICallback<bool(ZeObject* from, ZeObject* to, f32* cost, u32* value)>;
  using GetterCallback = cAICallback<ZeObject*(u32 i)>;

  cAIGraph() = default;
  cAIGraph(const cAIGraph&) = delete;
  cAIGraph& operator=(const cAIGraph&) = delete;
  ~cAIGraph() override;

  // Fresh nodes without objects or links (old objects are not deleted);
  // refused (false, one diagnostic, graph unchanged) above 65,536 nodes.
  bool setNodeCount(u32 n);
  // Node i stands for the object (an owning graph deletes the old one).
  void setNode(ZeObject* object, u32 i);
  Node* getNode(u32 i) const { return i < mNodeArraySize ? &mpNode[i] : nullptr; }

  // Every build empties each node's links before adding its own. Links that
  // name no node, and a node's links past 255, are refused and counted.
  void buildLinksByIterator(const IteratorCallback& callback);
  void buildLinksByPairs(const PairCallback& callback);
  // Node i's object is the address base + i * strideWords * 4; then every
  // ordered pair is offered to the callback. An equal count keeps the nodes.
  bool buildFromArray(const void* base, u32 count, u32 strideWords, const PairCallback& callback);
  // The property's elements as objects; only for a plain array (attribute exactly 0x20).
  bool buildFromProperty(ZeProperty* property, const PairCallback& callback);
  bool buildFromGetter(const GetterCallback& getter, u32 count, const PairCallback& callback);

  // The first node whose object is the pointer; null when none.
  Node* findNode(const ZeObject* object) const;
  u32 getRefusedLinkNum() const { return mRefusedLinkNum; }

private:
  // The builders' links, in blocks in creation order, so that a node's links
  // lie together; declared before the nodes, which walk them when they go.
  static constexpr u32 kLinkBlock = 4096;
  std::vector<std::unique_ptr<Link[]>> mLinkBlock;
  u32 mLinkUsed = 0;

public:
  u8 mOwnObject = 0;  // 1: the graph deletes the objects it replaces and, at the end, all of them
  std::unique_ptr<Node[]> mpNode;
  // Sizes the searches' state. An owner searching another graph's nodes sets
  // it to that graph's count; the node array keeps its own size.
  u32 mNodeNum = 0;

private:
  // Keeps the nodes when the count is unchanged (deleting owned objects),
  // else makes fresh ones; then fills the objects from `objectAt` and links pairs.
  template <class ObjectAt>
  bool buildNodes(u32 count, ObjectAt objectAt, const PairCallback& callback);
  void deleteOwnedObjects();
  void clearAllLinks();
  // Builders add a node's links in one run and keep its last link.
  void addCountedLink(Node& from, Link*& last, Node* to, f32 cost, u32 value);

  u32 mNodeArraySize = 0;
  u32 mRefusedLinkNum = 0;
};
