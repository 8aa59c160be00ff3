// The push-out tree's nodes and their contacts.
#include "game/pawn/adjust/cObjAdjTree.h"

#include "core/object/ZePropertyList.h"

// Gives the push-out tree nodes of its own class through createNode; each node fills a fixed
// contact array in order of arrival, and once that is full addContact overwrites by depth, so slot
// order then says nothing about age.
ZE_DTI_DEFINE(cObjAdjTree, cNoxTree, 0, 0)
ZE_DTI_DEFINE(cObjAdjTree::Node, cNoxTree::Node, 0, 0)
ZE_DTI_DEFINE(cObjAdjTree::Node::AdjUnit, ZeObject, 0, 0)

cNoxTree::Node* cObjAdjTree::createNode() { return new Node; }

void cObjAdjTree::Node::AdjUnit::clear() {
  mPoint = ZeVector3();
  mDir = ZeVector3();
  mpUnit.clear();
  mpNode = nullptr;
  mpOwn = nullptr;
  mDepth = FLT_MAX;
}

void cObjAdjTree::Node::registerProperties(ZePropertyList* list) {
  list->addMember(this, "mType", ZeProperty::kU32, &mType);
  list->addMember(this, "mAdjPri", ZeProperty::kU32, &mAdjPri);
  list->addMember(this, "mWeight", ZeProperty::kF32, &mWeight);
  cNoxTree::Node::registerProperties(list);
}

void cObjAdjTree::Node::clearContacts() {
  mAdjNum = 0;
  for (AdjUnit& unit : mAdjUnit) unit.clear();
}

void cObjAdjTree::Node::addContact(Node* other, const ZeContact& contact) {
  if (!other || !other->getUnit()) return;
  u32 slot = mAdjNum;
  // The count stops at eight, so it stays a valid bound for walking mAdjUnit.
  if (slot < kContactMax) {
    ++mAdjNum;
  } else {
    slot = 0;
    // The strict comparison keeps the lowest slot on a tie: depths 3, 1, 1 and five larger ones
    // give slot 1.
    for (u32 i = 1; i < kContactMax; ++i)
      if (mAdjUnit[i].mDepth < mAdjUnit[slot].mDepth) slot = i;
  }
  AdjUnit& unit = mAdjUnit[slot];
  unit.mPoint = ZeVector3(contact.point.x, contact.point.y, contact.point.z);
  unit.mDir = -ZeVector3(contact.normal.x, contact.normal.y, contact.normal.z);
  unit.mpUnit = other->getUnit();
  unit.mpNode = other;
  unit.mpOwn = this;
  unit.mDepth = contact.distance;
}
