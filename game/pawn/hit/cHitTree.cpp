// The hit trees' nodes: parameter blocks, HIT_PARAM records and the frame reset.
#include "game/pawn/hit/cHitTree.h"

#include "core/object/ZePropertyList.h"
#include "game/pawn/hit/cHitParam.h"

// Gives shape nodes their role as attack, damage or sensor and guards the parameter block that
// goes with it. The type decides which block class mpParam is cast to, so the two have to be set
// to match. The getters return null for the wrong type, which lets the setters ignore such nodes.
ZE_DTI_DEFINE(cHitTree, cNoxTree, 0, 0)
ZE_DTI_DEFINE(cHitTree::Node, cNoxTree::Node, 0, 0)

cNoxTree::Node* cHitTree::createNode() { return new Node; }

cHitTree::Node::~Node() { delete mpParam; }

void cHitTree::Node::registerProperties(ZePropertyList* list) {
  list->addMember(this, "mType", ZeProperty::kU32, &mType);
  cNoxTree::Node::registerProperties(list);
}

cAtkParam* cHitTree::Node::getAtkParam() const {
  // The cast is unchecked and rests on mType alone.
  return (isAttack() || isSensor()) && mpParam ? static_cast<cAtkParam*>(mpParam) : nullptr;
}

cDmgParam* cHitTree::Node::getDmgParam() const {
  return isDamage() && mpParam ? static_cast<cDmgParam*>(mpParam) : nullptr;
}

void cHitTree::Node::resetResult() {
  mResult = false;
  if (cAtkParam* block = getAtkParam()) {
    block->reset();
  } else if (cDmgParam* damage = getDmgParam()) {
    damage->mHitNum = 0;
    damage->mpHitNode = nullptr;
    damage->mByte = 0;
  }
}

void cHitTree::Node::setHitParam(s32 id) {
  cAtkParam* block = isAttack() ? getAtkParam() : nullptr;
  if (!block || id == -1) return;
  block->mHitParamId = id;
  // For an unknown id the block keeps its earlier values, and the lines below still copy those
  // attribute words to the node.
  if (const HIT_PARAM* record = HIT_PARAM::find(u32(id))) {
    block->mHitParam.AtckPoint = record->AtckPoint;
    block->mHitParam.MutekiTimer = record->MutekiTimer;
    block->mHitParam.CriticalRatio = record->CriticalRatio;
    block->mHitParam.Attribute1 = record->Attribute1;
    block->mHitParam.Attribute2 = record->Attribute2;
    block->mHitParam.Attribute3 = record->Attribute3;
  }
  // The node has its own copy because the pair tests read the bits from the node.
  mAttr1 = block->mHitParam.Attribute1;
  mAttr2 = block->mHitParam.Attribute2;
  mAttr3 = block->mHitParam.Attribute3;
}

s32 cHitTree::Node::getHitParamId() const {
  const cAtkParam* block = isAttack() ? getAtkParam() : nullptr;
  return block ? block->mHitParamId : -1;
}

void cHitTree::Node::setAtkPoint(s32 points) {
  if (cAtkParam* block = isAttack() ? getAtkParam() : nullptr) block->mHitParam.AtckPoint = points;
}

void cHitTree::Node::setAtkPriority(s32 priority) {
  if (cAtkParam* block = isAttack() ? getAtkParam() : nullptr) block->mPriority = priority;
}

bool cHitTree::Node::update() {
  // Cleared at each frame start, so recordHit sees a count of 0 and accepts the first hit whatever
  // its points.
  if (cDmgParam* damage = getDmgParam()) {
    damage->mHitNum = 0;
    damage->mHitParam.AtckPoint = 0;
  }
  cNoxTree::Node::update();
  return true;
}
