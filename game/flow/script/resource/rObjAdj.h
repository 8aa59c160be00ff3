// The push-out node resource of a pawn: the shape, joints, size, attributes
// and weight of each push-out node. This form is filled in memory (tools and
// tests build it node by node); the pawn's push-out set builds its nodes from it.
#pragma once

#include <vector>

#include "core/math/ZeVector.h"
#include "resource/cResource.h"

class cNoxTree;

class rObjAdj : public cResource {
  ZE_DTI_DECLARE(rObjAdj)
public:
  class Node;

  rObjAdj() = default;
  ~rObjAdj() override;
  rObjAdj(const rObjAdj&) = delete;
  rObjAdj& operator=(const rObjAdj&) = delete;

  u32 getNodeNum() const { return u32(mNodes.size()); }
  // Node record n; null past the count.
  ZeObject* getNode(u32 n) const { return n < mNodes.size() ? mNodes[n] : nullptr; }
  // Appends a record; the resource owns it from here.
  void addNode(ZeObject* node) { mNodes.push_back(node); }

private:
  std::vector<ZeObject*> mNodes;
};

class rObjAdj::Node : public ZeObject {
  ZE_DTI_DECLARE(Node)
public:
  Node() = default;
  void registerProperties(ZePropertyList* list) override;
  // The record's shape data onto a created collision node: end points,
  // joints, radius and attribute words; a push-out node also takes the weight.
  virtual void apply(ZeObject* node) const;

  u8 mShape = 0;
  s8 mType = 0;
  f32 mWeight = 100.0f;
  ZeVector3 mPoint[2];
  s16 mJoint[2] = {-2, -2};
  f32 mRadius = 1.0f;
  u32 mAttr[3] = {};
};
