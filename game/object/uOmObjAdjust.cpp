// The push-out volume: its node built at init from the placed members, and
// the node's shape as stage collision every frame.
#include "game/object/uOmObjAdjust.h"

#include "game/object/CoopShutLeaf.h"

ZE_DTI_DEFINE(uOmObjAdjust, uObjModel, 0, 0x06f10100u)
ZE_DTI_DEFINE(uOmObjAdjust::cActWait, cAction, 0, 0)

namespace {

const uPawn::ActionRow kObjAdjustRows[1] = {{&uOmObjAdjust::cActWait::DTI, 0}};

}  // namespace

// The collision node is entered for one frame at a time: its own destructor
// is all it needs.
uOmObjAdjust::~uOmObjAdjust() { clearActions(); }

const uPawn::ActionRow* uOmObjAdjust::getActionTable() { return kObjAdjustRows; }

void uOmObjAdjust::setPoint0(const ZeVector3& p) {
  if (cNetRecordObjModel::isInRange({p.x, p.y, p.z})) mPos0 = p;
}

void uOmObjAdjust::setPoint1(const ZeVector3& p) {
  if (cNetRecordObjModel::isInRange({p.x, p.y, p.z})) mPos1 = p;
}

void uOmObjAdjust::init() {
  uObjModel::init();
  // Its own shape is stage collision: a stage push-out would push the
  // volume out of itself, a shape's width every frame.
  mScrAdj.mbSleep = true;
  mObjAdj.clearNodes();
  if (mObjAdj.setup(this, 1)) {
    if (cObjAdj::Node* node = mObjAdj.addNode(cObjAdj::Node::kTypeFixed, cObjAdj::Node::kDefaultPri, mShape)) {
      node->mEntry = true;
      node->mAttr1 = kNodeAttr;
      node->setJnt0(cNoxTree::Node::kJointWorld);
      node->setJnt1(cNoxTree::Node::kJointWorld);
      node->setOffset(0, mPos0);
      node->setOffset(1, mPos1);
      node->mRadius = mRadius;
      node->mWeight = kNodeWeight;
    }
  }
  mObjAdj.enableAll();
  buildActionTable(getActionTable(), getActionCount());
  mObjAdj.setAllSkip(false);
  requestAction(0, 0, nullptr, -1, 0);
}

void uOmObjAdjust::cActWait::move() {
  uOmObjAdjust* owner = getOwner() ? getOwner()->castTo<uOmObjAdjust>() : nullptr;
  if (owner && !owner->mObjAdj.isAllSkip()) coopobject::enterShape0(owner->mObjAdj, owner->mCollNode);
}
