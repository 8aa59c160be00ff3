// The push-out node resource and its records.
#include "game/flow/script/resource/rObjAdj.h"

#include "core/object/ZePropertyList.h"
#include "game/pawn/adjust/cObjAdjTree.h"

ZE_DTI_DEFINE(rObjAdj, rNoxTree, 0, 0)
ZE_DTI_DEFINE(rObjAdj::Node, rNoxTree::Node, 0, 0)
ZE_DTI_DEFINE(rObjAdjXml, rObjAdj, 0, 0)

rObjAdj::~rObjAdj() {
  for (ZeObject* node : mNodes) delete node;
}

void rObjAdj::Node::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mType", ZeProperty::kS8, &mType);
  list->addMember(this, "mWeight", ZeProperty::kF32, &mWeight);
}

void rObjAdj::Node::apply(ZeObject* target) const {
  cNoxTree::Node* node = target ? target->castTo<cNoxTree::Node>() : nullptr;
  if (!node) return;
  node->setOffset(0, mPoint[0]);
  node->setOffset(1, mPoint[1]);
  node->setJnt0(mJoint[0]);
  node->setJnt1(mJoint[1]);
  node->mRadius = mRadius;
  node->mAttr1 = mAttr[0];
  node->mAttr2 = mAttr[1];
  node->mAttr3 = mAttr[2];
  node->setShapeFromPoints(mRadius, &mPoint[0], &mPoint[1]);
  if (cObjAdjTree::Node* adj = node->castTo<cObjAdjTree::Node>()) adj->mWeight = mWeight;
}
