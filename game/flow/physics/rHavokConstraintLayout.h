// Constraint layouts ("hcl.xml"): one record per body with its shape, mass
// properties and the constraint to its parent.
#pragma once

#include "core/math/ZeVector.h"
#include "game/flow/physics/rHavokLayout.h"

class rHavokConstraintLayout : public rHavokLayoutOf<rHavokConstraintLayout> {
  ZE_DTI_DECLARE(rHavokConstraintLayout)
public:
  static constexpr u32 kListNum = 8;

  class LayoutInfo : public ZeObject {
    ZE_DTI_DECLARE(LayoutInfo)
  public:
    void registerProperties(ZePropertyList* list) override;
    void copyFrom(const LayoutInfo& other);

    u32 mShape = 4;
    s8 mReference = 0;
    ZeVector3 mSetPos, mSize, mSize2;
    f32 mRadius = 0, mMass = 0, mLinearDamping = 0, mAngularDamping = 0, mFriction = 0, mRestitution = 0;
    u32 mConstraint = 0;
    s8 mParent = 0;
    ZeVector3 mPivot, mAxis, mTwistAxis, mPlaneAxis;
    f32 mAngularMin = 0, mAngularMax = 0, mConeMin = 0, mConeMax = 0;
    f32 mPlaneMin = 0, mPlaneMax = 0, mTwistMin = 0, mTwistMax = 0;
    s8 mReferenceList[kListNum] = {};
    s8 mParentList[kListNum] = {};
  };

  const char* getExtension() override { return "hcl.xml"; }
  const char* getRootName() const override { return "rHavokConstraintLayout"; }
  static void copyLayoutInfo(LayoutInfo* to, const LayoutInfo& from) { to->copyFrom(from); }

private:
  friend rHavokLayoutOf;
  Store<LayoutInfo> mStore;
};
