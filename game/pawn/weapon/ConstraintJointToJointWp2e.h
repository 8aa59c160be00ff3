// The joint constraint of the vehicle gun 0x12E: joint 8 rides its target
// joint as usual, while joints 6 and 7 (the ammunition belt's guides) follow
// the gun's base and barrel joints, blending between them as the barrel
// swings up or down.
#pragma once

#include "game/pawn/sub/ConstraintJointToJoint.h"

class ConstraintJointToJointWp2e : public ConstraintJointToJoint {
  ZE_DTI_DECLARE(ConstraintJointToJointWp2e)
public:
  ConstraintJointToJointWp2e() = default;
  // Nothing on a model that lacks any of joints 0-2 and 5-8.
  void apply(uModel::Joint* joint, uModel* owner) override;

  // The guide joints' offsets in the frame of the base (A) or barrel (C) joint.
  static constexpr ZeVector3 kGuideOffsetA{24.322f, 11.152f, -13.753f};
  static constexpr ZeVector3 kGuideOffsetC{24.322f, -34.381f, -13.753f};
  static constexpr ZeVector3 kBeltOffsetA{50.352f, 5.141f, -44.654f};
  static constexpr ZeVector3 kBeltOffsetGuide{26.03f, -6.378f, -30.0901f};

private:
  void placeGuide(uModel::Joint* joint, const uModel::Joint& base, const uModel::Joint& barrel, f32 swing);
  void placeBelt(uModel::Joint* joint, const uModel::Joint& base, const uModel::Joint& guide, f32 swing);
};
