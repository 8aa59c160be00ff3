// The collider: nine node lists fed by list masks every frame, the frame's
// contact passes in a fixed order, and the dynamic half of stage queries.
#pragma once

#include "geometry/collision/sCollisionNodeList.h"

class sCollision::Collider : public ZeObject {
  ZE_DTI_DECLARE(Collider)
public:
  static constexpr u32 kListNum = 9;
  static constexpr u32 kQueryList = 8;     // the list stage queries search
  static constexpr u32 kQueryListBit = 0x80000000u;
  static constexpr f32 kDefaultTreeExtent = 10000.0f;

  Collider();
  ~Collider() override;
  void registerProperties(ZePropertyList* list) override;

  void init();
  bool addNodeToLists(Node* node, u32 mask);
  bool postRequest(Node* node, u32 mask, ZeObject* user, ContactRequest::Callback callback, u32 userValue,
                   u8 allContacts);
  bool reserve(u32 mask, u32 nodeCapacity, u32 requestCapacity);
  void beginFrame(u16 frame);
  void step();
  u32 queryDynamic(QueryCallbacks* callbacks);
  void getTreeBox(ZeAABB& out) const;

  NodeList* getList(u32 i) const { return mNodeList.getList(i); }
  cColTree& getTree() { return mNodeList.mColTree; }
  // "Tree Mode" and "Tree Level": writing rebuilds the shared tree.
  u32 getTreeMode() const { return mNodeList.mColTree.getMode(); }
  u32 getTreeLevel() const { return mNodeList.mColTree.getLevel(); }
  void setTreeMode(u32 mode);
  void setTreeLevel(u32 level);
  void rebuildTree();
  u32 getTreeMemory() const { return 0; }  // "Tree Memory" always reads 0
  u32 getContactPassBit() const { return mContactPassBit; }

  cNodeListArrayBP mNodeList;
  u8 mFlgTreeAABBSet = 0;
  ZeAABB mTreeAABB{ZeVector3(-kDefaultTreeExtent, -kDefaultTreeExtent, -kDefaultTreeExtent),
                   ZeVector3(kDefaultTreeExtent, kDefaultTreeExtent, kDefaultTreeExtent)};
  u8 mBuildAABB = 0;    // "BuildAABB": box refresh on jobs
  u8 mCorrectSAP = 0;   // "CorrectSAP": sweep-and-prune build on jobs
  u8 mContact = 0;      // "Contact": request tests on jobs
  u8 mContactSCR = 0;   // "Contact SCR": read by no pass
  u8 mContactEnd = 0;   // "Contact End": end pass on jobs
  u32 mContactPassBit = 1;

private:
  static void buildSweepJob(void* list);
};
