// Unit shape trees: the factory of one family of joint-bound collision nodes
// (push-out, attack, damage), and the node every family extends: a dynamic
// collision node with its owning unit, a shape kind, attribute masks, two
// joint bindings and a timed radius change.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "geometry/collision/sCollisionNode.h"

class cUnit;
struct ZeContact;

class cNoxTree : public ZeObject {
  ZE_DTI_DECLARE(cNoxTree)
public:
  class Node;
  enum Shape : u32 { kShapeSphere, kShapeCapsule, kShapeBox, kShapeOrientedBox, kShapeNone = 0xFFFFFFFFu };

  cNoxTree() = default;
  // A new default-constructed node of the tree's node class; null when memory
  // runs out. The base tree makes none.
  virtual Node* createNode() { return nullptr; }

  // A node of the unit with a new geometry of the kind in shape slot 0, the
  // unit as its group, disabled; null (and nothing left behind) when the node
  // or its geometry cannot be allocated.
  Node* createSphereNode(cUnit* unit) { return createShapeNode(unit, kShapeSphere); }
  Node* createCapsuleNode(cUnit* unit) { return createShapeNode(unit, kShapeCapsule); }
  Node* createBoxNode(cUnit* unit) { return createShapeNode(unit, kShapeBox); }
  Node* createOrientedBoxNode(cUnit* unit) { return createShapeNode(unit, kShapeOrientedBox); }
  Node* createShapeNode(cUnit* unit, u32 shape);

  // One contact point for an overlap of node a (the asking node) with node b,
  // from the reference point the collision system reported for the pair.
  static void getContactPoint(ZeVector3& out, const Node* a, const Node* b, const ZeVector3& reference);
  // The point of segment a-b nearest the point (clamped to the segment; a
  // segment of squared length up to 2^-23 gives a).
  static ZeVector3 closestPointOnSegment(const ZeVector3& point, const ZeVector3& a, const ZeVector3& b);
  // The unclamped parameter of the point's projection onto the line a-b.
  static f32 segmentParameter(const ZeVector3& point, const ZeVector3& a, const ZeVector3& b);
};

class cNoxTree::Node : public sCollision::Node {
  ZE_DTI_DECLARE(Node)
public:
  // Joint bindings: none (identity), the unit's own world matrix, else a joint.
  static constexpr s16 kJointNone = -2, kJointWorld = -1;

  Node() = default;
  ~Node() override;
  // Nodes come from the "Unit" heap, 32-byte aligned.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;
  void registerProperties(ZePropertyList* list) override;
  virtual void resetResult() { mResult = false; }

  // The world matrix end point i (0 or 1) follows.
  ZeMatrix getJointMatrix(u32 i) const;
  // End point i in world space: its offset through that matrix.
  ZeVector3 getJointPoint(u32 i) const;
  // Advances a running radius change by one frame; the radius.
  f32 stepRadius();
  // Rewrites the slot-0 geometry of the node's kind from the values given
  // (null keeps a sphere's centre or a capsule end; boxes need both points).
  void setShapeFromPoints(f32 radius, const ZeVector3* p0, const ZeVector3* p1);
  // The setters it picks by the geometry's type word; a geometry of another
  // type is left alone. A sphere keeps its centre and a capsule an end
  // without a point; a box changes only with both points.
  static void setSphere(ZeGeometry* geometry, f32 radius, const ZeVector3* point);
  static void setCapsule(ZeGeometry* geometry, f32 radius, const ZeVector3* p0, const ZeVector3* p1);
  static void setBoxFromPoints(ZeGeometry* geometry, const ZeVector3* p0, const ZeVector3* p1);
  // The oriented box of the Jnt0 matrix over the local corners p and q.
  void setOrientedBoxFromJoint(const ZeVector3* p, const ZeVector3* q);
  // Refreshes the geometry from the joints and clears the result.
  void update();
  void releaseShape();
  bool testSegment(const ZeSegment& segment) const;
  // True when the segment meets the shape and does not start inside it.
  bool castSegment(const ZeSegment& segment, f32* distance, ZeContact* contact1, ZeContact* contact2) const;

  cUnit* getUnit() const { return mpUnit.get(); }
  void setUnit(cUnit* unit) { mpUnit = unit; }
  ZeVector3 getOffset(u32 i) const { return i == 0 ? ZeVector3(X0, Y0, Z0) : ZeVector3(X1, Y1, Z1); }
  void setOffset(u32 i, const ZeVector3& p);
  s32 getJnt0() const { return Jnt0; }
  void setJnt0(s32 j) { Jnt0 = s16(j); }
  s32 getJnt1() const { return Jnt1; }
  void setJnt1(s32 j) { Jnt1 = s16(j); }
  f32 getRadius() const { return mRadius; }

  f32 X0 = 0, Y0 = 0, Z0 = 0;
  f32 X1 = 0, Y1 = 0, Z1 = 0;
  // Weak: the node outlives no unit it could still read.
  cUnitHandle mpUnit;
  u32 mShape = kShapeNone;
  u32 mAttr1 = 0, mAttr2 = 0, mAttr3 = 0;
  s32 mHandle = -1;
  f32 mRadius = 1.0f;
  f32 mRadiusBase = 0;
  f32 mRadiusChange = 0;
  s16 mRadiusTimeMax = 0;
  s16 mRadiusTimeNow = 0;
  s16 Jnt0 = kJointNone, Jnt1 = kJointNone;
  bool mResult = false;
  bool mEntry = false;
  bool mActiveOld = false;

private:
  cUnit* getUnitProperty() const { return mpUnit.get(); }
  void setUnitProperty(cUnit* unit) { mpUnit = unit; }
};
