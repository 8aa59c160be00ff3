// Constraint layouts: the record's properties and the record array.
#include "game/flow/physics/rHavokConstraintLayout.h"

#include "core/object/ZePropertyList.h"

ZE_DTI_DEFINE(rHavokConstraintLayout, rHavokLayout, 0, 0)
ZE_DTI_DEFINE(rHavokConstraintLayout::LayoutInfo, ZeObject, 0, 0)

namespace {

const char* const kHclReferenceNames[rHavokConstraintLayout::kListNum] = {
    "p->mReferenceList[0]", "p->mReferenceList[1]", "p->mReferenceList[2]", "p->mReferenceList[3]",
    "p->mReferenceList[4]", "p->mReferenceList[5]", "p->mReferenceList[6]", "p->mReferenceList[7]"};
const char* const kHclParentNames[rHavokConstraintLayout::kListNum] = {
    "p->mParentList[0]", "p->mParentList[1]", "p->mParentList[2]", "p->mParentList[3]",
    "p->mParentList[4]", "p->mParentList[5]", "p->mParentList[6]", "p->mParentList[7]"};

}  // namespace

void rHavokConstraintLayout::LayoutInfo::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "p->mShape", ZeProperty::kU32, &mShape);
  list->addMember(this, "p->mReference", ZeProperty::kS8, &mReference);
  list->addMember(this, "p->mSetPos", ZeProperty::kVector3, &mSetPos);
  list->addMember(this, "p->mSize", ZeProperty::kVector3, &mSize);
  list->addMember(this, "p->mSize2", ZeProperty::kVector3, &mSize2);
  list->addMember(this, "p->mRadius", ZeProperty::kF32, &mRadius);
  list->addMember(this, "p->mMass", ZeProperty::kF32, &mMass);
  list->addMember(this, "p->mLinearDamping", ZeProperty::kF32, &mLinearDamping);
  list->addMember(this, "p->mAngularDamping", ZeProperty::kF32, &mAngularDamping);
  list->addMember(this, "p->mFriction", ZeProperty::kF32, &mFriction);
  list->addMember(this, "p->mRestitution", ZeProperty::kF32, &mRestitution);
  list->addMember(this, "p->mConstraint", ZeProperty::kU32, &mConstraint);
  list->addMember(this, "p->mParent", ZeProperty::kS8, &mParent);
  list->addMember(this, "p->mPivot", ZeProperty::kVector3, &mPivot);
  list->addMember(this, "p->mAxis", ZeProperty::kVector3, &mAxis);
  list->addMember(this, "p->mTwistAxis", ZeProperty::kVector3, &mTwistAxis);
  list->addMember(this, "p->mPlaneAxis", ZeProperty::kVector3, &mPlaneAxis);
  list->addMember(this, "p->mAngularMin", ZeProperty::kF32, &mAngularMin);
  list->addMember(this, "p->mAngularMax", ZeProperty::kF32, &mAngularMax);
  list->addMember(this, "p->mConeMin", ZeProperty::kF32, &mConeMin);
  list->addMember(this, "p->mConeMax", ZeProperty::kF32, &mConeMax);
  list->addMember(this, "p->mPlaneMin", ZeProperty::kF32, &mPlaneMin);
  list->addMember(this, "p->mPlaneMax", ZeProperty::kF32, &mPlaneMax);
  list->addMember(this, "p->mTwistMin", ZeProperty::kF32, &mTwistMin);
  list->addMember(this, "p->mTwistMax", ZeProperty::kF32, &mTwistMax);
  // In pairs, reference then parent, though each list is one array in memory.
  for (u32 i = 0; i < kListNum; ++i) {
    list->addMember(this, kHclReferenceNames[i], ZeProperty::kS8, &mReferenceList[i]);
    list->addMember(this, kHclParentNames[i], ZeProperty::kS8, &mParentList[i]);
  }
}

void rHavokConstraintLayout::LayoutInfo::copyFrom(const LayoutInfo& o) {
  mShape = o.mShape;
  mReference = o.mReference;
  copyXyz(mSetPos, o.mSetPos);
  copyXyz(mSize, o.mSize);
  copyXyz(mSize2, o.mSize2);
  mRadius = o.mRadius;
  mMass = o.mMass;
  mLinearDamping = o.mLinearDamping;
  mAngularDamping = o.mAngularDamping;
  mFriction = o.mFriction;
  mRestitution = o.mRestitution;
  mConstraint = o.mConstraint;
  mParent = o.mParent;
  copyXyz(mPivot, o.mPivot);
  copyXyz(mAxis, o.mAxis);
  copyXyz(mTwistAxis, o.mTwistAxis);
  copyXyz(mPlaneAxis, o.mPlaneAxis);
  mAngularMin = o.mAngularMin;
  mAngularMax = o.mAngularMax;
  mConeMin = o.mConeMin;
  mConeMax = o.mConeMax;
  mPlaneMin = o.mPlaneMin;
  mPlaneMax = o.mPlaneMax;
  mTwistMin = o.mTwistMin;
  mTwistMax = o.mTwistMax;
  for (u32 i = 0; i < kListNum; ++i) {
    mReferenceList[i] = o.mReferenceList[i];
    mParentList[i] = o.mParentList[i];
  }
}
