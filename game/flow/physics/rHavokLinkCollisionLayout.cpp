// Link-collision layouts: the record's properties and the record array.
#include "game/flow/physics/rHavokLinkCollisionLayout.h"
#include "game/flow/physics/sHavok.h"

#include "core/object/ZePropertyList.h"

// Describes a link collision record to the property system and copies records: registerProperties
// binds stored names to members, copyFrom copies one record into another, and copyLayoutInfo
// leaves its copy to sHavok.
ZE_DTI_DEFINE(rHavokLinkCollisionLayout, rHavokLayout, 0, 0)
ZE_DTI_DEFINE(rHavokLinkCollisionLayout::LayoutInfo, ZeObject, 0, 0)

void rHavokLinkCollisionLayout::LayoutInfo::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  // The "p->" prefix is part of each registered name, so the bare member name is a different
  // string and would not match it.
  list->addMember(this, "p->mShape", ZeProperty::kU32, &mShape);
  list->addMember(this, "p->mSetPos", ZeProperty::kVector3, &mSetPos);
  list->addMember(this, "p->mSize", ZeProperty::kVector3, &mSize);
  list->addMember(this, "p->mSize2", ZeProperty::kVector3, &mSize2);
  list->addMember(this, "p->mRadius", ZeProperty::kF32, &mRadius);
  list->addMember(this, "p->mWeight", ZeProperty::kF32, &mWeight);
  list->addMember(this, "p->mLDamp", ZeProperty::kF32, &mLDamp);
  list->addMember(this, "p->mADamp", ZeProperty::kF32, &mADamp);
  list->addMember(this, "p->mFric", ZeProperty::kF32, &mFric);
  list->addMember(this, "p->mRest", ZeProperty::kF32, &mRest);
  list->addMember(this, "p->mSetFlag", ZeProperty::kU32, &mSetFlag);
  list->addMember(this, "p->mSetAng", ZeProperty::kVector3, &mSetAng);
  list->addMember(this, "p->mJoint", ZeProperty::kS32, &mJoint);
}

// Handles the same members that registerProperties lists. A new member has to be added in both
// places, or a copied record keeps the target's old value for it.
void rHavokLinkCollisionLayout::LayoutInfo::copyFrom(const LayoutInfo& o) {
  mShape = o.mShape;
  copyXyz(mSetPos, o.mSetPos);
  copyXyz(mSize, o.mSize);
  copyXyz(mSize2, o.mSize2);
  mRadius = o.mRadius;
  mWeight = o.mWeight;
  mLDamp = o.mLDamp;
  mADamp = o.mADamp;
  mFric = o.mFric;
  mRest = o.mRest;
  mSetFlag = o.mSetFlag;
  copyXyz(mSetAng, o.mSetAng);
  mJoint = o.mJoint;
}

void rHavokLinkCollisionLayout::copyLayoutInfo(LayoutInfo* to, const LayoutInfo& from) {
  sHavok::copyLinkLayoutEntry(to, from);
}
