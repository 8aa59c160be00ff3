// The push-out volume: one push-out shape in the unit's space (sphere,
// capsule, box or oriented box from two points and a radius) that keeps
// characters out, entered every frame as stage collision too, so that the
// stage queries and a unit's stage push-out stop at it. No model, no
// resources.
#pragma once

#include "core/math/ZeVector.h"
#include "game/object/uObjModel.h"
#include "game/pawn/work/cAction.h"
#include "geometry/collision/sCollisionNode.h"

class uOmObjAdjust : public uObjModel {
  ZE_DTI_DECLARE(uOmObjAdjust)
public:
  // Row 0: enters push-out shape 0 as stage collision every frame.
  class cActWait : public cAction {
    ZE_DTI_DECLARE(cActWait)
  public:
    void move() override;
  };
  // The node's attribute (other units' shapes cannot push it) and weight.
  static constexpr u32 kNodeAttr = 2;
  static constexpr f32 kNodeWeight = 100.0f;

  uOmObjAdjust() = default;
  ~uOmObjAdjust() override;
  void init() override;
  void preDelete() override { clearActions(); }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 1; }

  // Setters of the placement applier: the members the node is built from
  // at init. A point at or beyond 1e8 is refused.
  void setRadius(f32 radius) { mRadius = radius; }
  void setPoint0(const ZeVector3& p);
  void setPoint1(const ZeVector3& p);

  u8 mShape = 0;
  f32 mRadius = 100.0f;
  ZeVector3 mPos0{0, 0, 0};
  ZeVector3 mPos1{0, 0, 0};
  sCollision::Node mCollNode;
};
