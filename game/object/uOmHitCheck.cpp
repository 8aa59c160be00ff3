// The hit volume: its node built at init from the placed members, the hits
// it takes, and the attack it arms every frame.
#include "game/object/uOmHitCheck.h"

#include "game/pawn/hit/DmgInfo.h"

// Builds one hit node from the placed type, shape, points and radius, and turns the hits on it
// into a flag and a loss of life. The waiting action arms the same hit set for attack while the
// attack switch is 1. The setters write the member as well as the live node, so a value given
// before init() reaches the node when it is built, and a later one takes effect at once.
ZE_DTI_DEFINE(uOmHitCheck, uObjModel, 0, 0x06f10000u)
ZE_DTI_DEFINE(uOmHitCheck::cActWait, cAction, 0, 0)

namespace {

const uPawn::ActionRow kHitCheckRows[1] = {{&uOmHitCheck::cActWait::DTI, 0}};

}  // namespace

uOmHitCheck::uOmHitCheck() {
  mHitSetGroup[0] = kHitWordA;
  mHitSetGroup[1] = kHitWordB;
}

uOmHitCheck::~uOmHitCheck() { clearActions(); }

const uPawn::ActionRow* uOmHitCheck::getActionTable() { return kHitCheckRows; }

void uOmHitCheck::init() {
  uObjModel::init();
  // A volume stays where it is placed, inside a post or a wall as well: no
  // stage push-out moves it.
  mScrAdj.mbSleep = true;
  // Cleared first, so that the node added below is node 0, the one the radius and point setters
  // look up.
  mHit.clear();
  if (mHit.setup(this, 1, true)) {
    if (cHit::Node* node = mHit.addNode(mType, mShape)) {
      // Joints -1: the points stand in the unit's space.
      node->setJnt0(cNoxTree::Node::kJointWorld);
      node->setJnt1(cNoxTree::Node::kJointWorld);
      node->setOffset(0, mPos0);
      node->setOffset(1, mPos1);
      node->mRadius = mRadius;
      node->mContactByte = 0;
      node->mAttackMask = mHitSetGroup[0];
      node->mDamageMask = mHitSetGroup[1];
      node->setUnit(this);
      node->mpSource = this;
      node->mpHit = &mHit;
      node->mpDmgInfo = mHit.getDmgInfo();
      node->mpAttackCallback = &cHit::onAttackHit;
      node->mpDamageCallback = &cHit::onDamageHit;
      // A volume of type 0 still gets its node, but with mEntry off.
      node->mEntry = mType != 0;
    }
  }
  buildActionTable(getActionTable(), getActionCount());
  // A hit volume pushes nothing out.
  mObjAdj.setAllSkip(true);
  requestAction(0, 0, nullptr, -1, 0);
}

// The flag falls first, so a refused hit leaves it 0 and the life untouched. A hit is refused when
// it comes from this unit or its parent while mbIgnoreOwn is set, or when it shares any attribute
// bit with mIgnoreMask: mask 6 refuses attribute 4, mask 0 refuses nothing.
bool uOmHitCheck::onDamage() {
  mbHit = 0;
  const DmgInfo* record = mHit.getDmgInfo();
  if (!record || !record->Flag) return false;
  if (mbIgnoreOwn) {
    const cUnit* attacker = cHit::getAttackerRoot(record);
    if (attacker && (attacker == this || attacker == getParentWork())) return false;
  }
  if (record->Attribute1 & mIgnoreMask) return false;
  addLife(-record->DmgPoint);
  mbHit = 1;
  return true;
}

void uOmHitCheck::cActWait::move() {
  uOmHitCheck* owner = getOwner() ? getOwner()->castTo<uOmHitCheck>() : nullptr;
  if (owner && owner->mAttack == 1) owner->mHit.enableAllAttackNodes(true, kAttackParam, kAttackMask);
}

void uOmHitCheck::setCheckWord(f32 radius) {
  mRadius = radius;
  if (cHit::Node* node = mHit.getNode(0)) {
    node->mRadius = radius;
    node->mContactByte = 0;
  }
}

void uOmHitCheck::setCheckPointA(const ZeVector3& p) {
  // A refused point leaves both the member and the node at their earlier value, so the two stay
  // equal.
  if (!cNetRecordObjModel::isInRange({p.x, p.y, p.z})) return;
  mPos0 = p;
  if (cHit::Node* node = mHit.getNode(0)) node->setOffset(0, p);
}

void uOmHitCheck::setCheckPointB(const ZeVector3& p) {
  if (!cNetRecordObjModel::isInRange({p.x, p.y, p.z})) return;
  mPos1 = p;
  if (cHit::Node* node = mHit.getNode(0)) node->setOffset(1, p);
}

void uOmHitCheck::setHitWordA(u32 word) {
  // Before init() has made the node the loop has nothing to visit, and the word waits in the
  // member.
  mHitSetGroup[0] = word;
  for (u32 i = 0; i < mHit.getUsedCount(); ++i)
    if (cHit::Node* node = mHit.getNode(i)) node->mAttackMask = word;
}

void uOmHitCheck::setHitWordB(u32 word) {
  mHitSetGroup[1] = word;
  for (u32 i = 0; i < mHit.getUsedCount(); ++i)
    if (cHit::Node* node = mHit.getNode(i)) node->mDamageMask = word;
}
