// Shape trees of a pawn ("plt", own binary form, identifier "PLTR", version
// 100): a flat list of shape nodes bound to a model's joints, each given by a
// shape kind, two joints, two end points and a radius. The hit tree (rHit)
// and the push-out tree (rObjAdj) derive from it with larger records.
//
// File: identifier (4 bytes), version (u32), node count N (u32), the rest of
// the header of the class (rHit: 4 more bytes), then N records.
#pragma once

#include "core/ZeTypes.h"
#include "resource/cResource.h"

class ZeStreamReader;
class ZeStreamWriter;

class rNoxTree : public cResource {
  ZE_DTI_DECLARE(rNoxTree)
public:
  class Node;
  static constexpr const char* kExtension = "plt";
  static constexpr u32 kIdentifier = 0x52544C50;  // "PLTR"
  static constexpr u32 kVersion = 100;
  static constexpr u32 kAttr = 18;
  static constexpr u32 kHeaderSize = 12;
  // A document asks for at most this many node slots.
  static constexpr u32 kNodeMax = 65536;

  rNoxTree();
  ~rNoxTree() override;
  rNoxTree(const rNoxTree&) = delete;
  rNoxTree& operator=(const rNoxTree&) = delete;
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  // Drops the old nodes, reads the header and N records. A file whose N
  // records pass its end is refused: they would be read as zeros.
  bool load(ZeStream* stream) override;  // slot 8
  // The header with the number of nodes written, then every existing node
  // among the first node-count slots.
  bool save(ZeStream* stream) override;  // slot 9
  // The nodes stay until destruction or the next load.
  void unload() override {}  // slot 11

  virtual Node* createNode();                                // slot 14
  // A load's nodes: one node constructed at `at` (room for getNodeSize()
  // bytes), so that a file's nodes share one allocation.
  virtual Node* constructNode(void* at);
  virtual u32 getNodeSize() const;
  virtual void writeHeader(ZeStreamWriter& out, u32 count);  // slot 15
  virtual u32 readHeader(ZeStreamReader& in);                // slot 16: answers N
  virtual u32 getHeaderSize() const { return kHeaderSize; }
  virtual u32 getRecordSize() const;

  // Node n; null at or past the capacity.
  Node* getNode(u32 n) const { return mppNode && n < mNodeNum ? mppNode[n] : nullptr; }
  u32 getNodeNum() const { return mNodeNum; }
  u32 getUseNum() const { return mUseNum; }
  // Keeps the first min(old, n) nodes, deletes those past n (a document read
  // under way takes them instead) and fills new slots with default nodes;
  // false, with nothing changed, past kNodeMax or when the new array cannot
  // be had.
  bool resizeNodes(u32 n);
  // Appends a node (the tree owns it from here), growing the array by one.
  bool addNode(Node* node);

  // The document form's records: the old ones go first; a document that
  // holds a node twice is refused.
  void clearRecords();
  bool checkRecords();

  u8 mId[4] = {};
  u32 mVersion = kVersion;

protected:
  void registerTreeProperties(ZePropertyList* list);
  // Hands the node array to another tree and takes its array (the XML twins
  // lend theirs to a temporary binary tree).
  void swapNodes(rNoxTree& other);

private:
  ZeObject* getNodeObject(u32 n);
  void setNodeObject(ZeObject* object, u32 n);
  void setNodeNum(u32 n) { resizeNodes(n); }
  void deleteNodes();

  // Lets go of a node made on its own (deleted, or handed to a document
  // read under way); a node of the load's block stays constructed,
  // unreachable, until the block goes.
  void dropNode(Node* node);
  bool inBlock(const Node* node) const;
  void freeBlock();

  u32 mNodeNum = 0;  // capacity: the array's length
  u32 mUseNum = 0;   // nodes made by a load or a resize
  Node** mppNode = nullptr;
  // The block a load constructs its nodes in: mBlockNum nodes mBlockStride
  // bytes apart.
  u8* mpBlock = nullptr;
  u32 mBlockNum = 0;
  u32 mBlockStride = 0;
};

// One node record: shape kind, joints, attribute word, radius, end points.
class rNoxTree::Node : public ZeObject {
  ZE_DTI_DECLARE(Node)
public:
  static constexpr u32 kRecordSize = 38;

  Node() = default;
  void registerProperties(ZePropertyList* list) override;
  virtual void write(ZeStreamWriter& out) const;  // slot 5
  // Slot 6: one record from its kRecordSize bytes (a load reads all of a
  // file's records at once, then hands each node its own).
  virtual void read(const u8* record);
  // Onto a collision node (cNoxTree::Node): joints, end points, attribute
  // word and radius, the second attribute word and the radius timer
  // cleared. Kind and type are the tree's to pick before. Null does nothing.
  virtual void fillCollisionNode(ZeObject* target) const;  // slot 7

  s8 mShape = 1;
  s16 mJnt0 = -2, mJnt1 = -2;
  u8 mSpare = 0;  // stored in the binary form, not a property
  u32 mAttr = 0;
  f32 mRadius = 30.0f;
  f32 mX0 = 0, mY0 = 0, mZ0 = 0;
  f32 mX1 = 0, mY1 = 0, mZ1 = 0;
};
