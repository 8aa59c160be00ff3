// The hit node resource and its records.
#include "game/flow/script/resource/rHit.h"

#include "core/object/ZePropertyList.h"
#include "game/pawn/hit/cNoxTree.h"

ZE_DTI_DEFINE(rHit, rNoxTree, 0, 0)
ZE_DTI_DEFINE(rHit::Node, rNoxTree::Node, 0, 0)
ZE_DTI_DEFINE(rHitXml, rHit, 0, 0)

rHit::~rHit() {
  for (ZeObject* node : mNodes) delete node;
}

void rHit::Node::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mShape", ZeProperty::kS8, &mShape);
  list->addMember(this, "mJnt0", ZeProperty::kS16, &mJnt0);
  list->addMember(this, "mJnt1", ZeProperty::kS16, &mJnt1);
  list->addMember(this, "mAttr", ZeProperty::kU32, &mAttr);
  list->addMember(this, "mRadius", ZeProperty::kF32, &mRadius);
  list->addMember(this, "mX0", ZeProperty::kF32, &mX0);
  list->addMember(this, "mY0", ZeProperty::kF32, &mY0);
  list->addMember(this, "mZ0", ZeProperty::kF32, &mZ0);
  list->addMember(this, "mX1", ZeProperty::kF32, &mX1);
  list->addMember(this, "mY1", ZeProperty::kF32, &mY1);
  list->addMember(this, "mZ1", ZeProperty::kF32, &mZ1);
  list->addMember(this, "mType", ZeProperty::kS8, &mType);
}

void rHit::Node::fill(ZeObject* target) const {
  cNoxTree::Node* node = target ? target->castTo<cNoxTree::Node>() : nullptr;
  if (!node) return;
  const ZeVector3 p0(mX0, mY0, mZ0), p1(mX1, mY1, mZ1);
  node->setJnt0(mJnt0);
  node->setJnt1(mJnt1);
  node->setOffset(0, p0);
  node->setOffset(1, p1);
  node->mAttr1 = mAttr;
  node->mAttr2 = 0;
  node->mRadius = mRadius;
  node->mRadiusTimeNow = 0;
  node->setShapeFromPoints(mRadius, &p0, &p1);
}
