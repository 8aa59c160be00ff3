// A joint constraint that pins a model's joint to a joint (or the root) of
// another model, with a position and angle offset: weapons in hands, parts
// riding a boss, props fixed to a character.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "render/model/uModel.h"

class ConstraintJointToJoint : public uModel::Constraint {
  ZE_DTI_DECLARE(ConstraintJointToJoint)
public:
  ConstraintJointToJoint() = default;

  void registerProperties(ZePropertyList* list) override;
  // Replaces the joint's world matrix; nothing without a model or target joint.
  void apply(uModel::Joint* joint, uModel* owner) override;

  uModel* getModel() const { return mpModel.get(); }
  void setModel(uModel* model) { mpModel = model; }

  // Held weakly: a deleted model reads as none.
  cUnitRef<uModel> mpModel;
  s32 mJointNo = -1;  // negative: the model's root; numbers are taken modulo 256
  ZeVector3 mPosOfs;
  ZeVector3 mAngOfs;
};

