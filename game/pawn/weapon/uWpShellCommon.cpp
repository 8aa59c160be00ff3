// The pooled shot: its record, its single capsule node, the segment steps of
// its flight with pierce and contact, its physics rays and its return to the
// pool.
#include "game/pawn/weapon/uWpShellCommon.h"

#include <cmath>

#include "game/flow/physics/sHavok.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWpShell.h"

// Carries one shot from launch to its return to the pool through the stage in the step byte, which
// moveActive dispatches on. Each flight step stretches node 0 over the next piece of the line to
// the target. The hit record of that node is read one step later, and it decides whether the shot
// goes on, pierces or ends. The physics ray is stored with the segment and queued on the following
// step. A shot leaves the start stage only after launch has aimed it and mInUse has been set.
ZE_DTI_DEFINE(uWpShellCommon, uWeapon, 0, uWpShellCommon::kKindId)

namespace wp_shell_common {

constexpr f32 kFramesPerSecond = 30.0f;
constexpr s32 kSePlayerHit = 1;

cAtkParam* contactOf(cHit::Node* node) { return node ? node->getAtkParam() : nullptr; }

}  // namespace wp_shell_common

uWpShellCommon::uWpShellCommon() {
  // These two words become the attack and damage masks of node 0 in init; nothing in this class
  // copies them again, so a change after init does not reach the node.
  mHitSetGroup[0] = 0xFFFF09F0u;
  mHitSetGroup[1] = 15;
  // A shot is never picked up: it has no drop record's pick-up area.
  mbAreaWanted = false;
}

void uWpShellCommon::init() {
  uWeapon::init();
  mHit.clear();
  // If the setup or the node fails, getNode(0) has nothing to give, and moveActive keeps the shot
  // waiting in the start stage.
  if (!mHit.setup(this, 1, true)) return;
  cHit::Node* node = mHit.addNode(cHit::Node::kTypeAttack, cNoxTree::kShapeCapsule);
  if (!node) return;
  node->setOffset(0, ZeVector3(0, 0, 0));
  node->setOffset(1, ZeVector3(0, 0, 1.0f));
  // With no joint bound, the two offsets count as world points, which is what stepSegment writes
  // into them each step.
  node->setJnt0(cNoxTree::Node::kJointNone);
  node->setJnt1(cNoxTree::Node::kJointNone);
  node->mRadius = 1.0f;
  node->mAttackMask = mHitSetGroup[0];
  node->mDamageMask = mHitSetGroup[1];
  node->setUnit(this);
  node->mpSource = this;
  node->mpHit = &mHit;
  node->mpDmgInfo = mHit.getDmgInfo();
  node->mpAttackCallback = &cHit::onAttackHit;
  node->mpDamageCallback = &cHit::onDamageHit;
  node->mContactByte = 0;
}

void uWpShellCommon::aliveStart() {
  uWeapon::aliveStart();
  resetPosition();
  setDrawEnable(mVisible != 0);
}

// Neither the stage nor mInUse is touched here. The flight begins only from kStageStart with
// mInUse set, so the caller has to see to both.
void uWpShellCommon::launch(const ZeVector3& start, const ZeVector3& target, f32 stepLength, cUnit*) {
  mHit.mbResolved = false;
  mStepLength = stepLength;
  setPosChecked(start);
  mTargetPos = target;
  mTargeted = 1;
  // A reused shot starts its end count again.
  mTimer[1] = 0.0f;
  resetPosition();
}

void uWpShellCommon::clearForPool() {
  // mTargeted keeps its value in the pool, so this flag is what holds a free shot in the start
  // stage.
  mInUse.store(0, std::memory_order_relaxed);
  setDrawEnable(false);
  setMoveEnable(false);
  setAdhesionEnable(0);
  mAltModelLatest.release();
  mAltModelFirst.release();
  mTimer[1] = 0.0f;
}

// Ends the shot from whichever stage it is in. stepEnd does the same without touching the two
// contact words.
void uWpShellCommon::returnToPool() {
  // The hit set's two contact words: this frame's victim and hitting node.
  mHit.mpVictim = nullptr;
  mHit.mpHitNode = nullptr;
  clearForPool();
  setStep(kStageStart);
}

void uWpShellCommon::setRay(const ZeVector3& start, const ZeVector3& end, cUnit* owner, s32 value, bool extend) {
  // The ray is only stored here and goes out with queueRay, so a second call before that replaces
  // the first.
  mRayFrom = start;
  mRayTo = extend ? uWpShell::reachPast(start, end) : end;
  mRayValue = value;
  mRayOwner = owner;
}

bool uWpShellCommon::playerHitSe() {
  const cAtkParam* contact = wp_shell_common::contactOf(mHit.getNode(0));
  // Only the first struck unit is looked at; a player further down the record gives no sound.
  if (!contact || contact->mHitNum == 0) return false;
  cUnit* struck = contact->mHitUnit[0].mpUnit.get();
  if (!struck || !struck->castTo<uPlayer>()) return false;
  playSeAt(wp_shell_common::kSePlayerHit, contact->mHitUnit[0].mPos);
  return true;
}

bool uWpShellCommon::stepSegment() {
  cHit::Node* node = mHit.getNode(0);
  const ZeVector3 from = mPos;
  const ZeVector3 toTarget = mTargetPos - from;
  const f32 distance = toTarget.length();
  // With a step of 10 and 25 to go, two calls advance mPos by 10 each; the third finds 5 left,
  // ends the segment on the target and returns true without moving mPos. A distance of zero also
  // counts as reached, which keeps it out of the division below.
  const bool reached = !(distance > mStepLength);
  ZeVector3 end = mTargetPos;
  if (!reached) {
    end = from + toTarget * (mStepLength / distance);
    setPosChecked(end);
  }
  if (node) {
    node->setOffset(0, from);
    node->setOffset(1, end);
    node->setUnit(this);
    node->mContactByte = 1;
    // The segment takes part in this frame's hit test (the weapon's last
    // pass leaves every attack node out again).
    node->mEntry = true;
  }
  cUnit* owner = getParentWork();
  // The ray needs an owner, so a shot without a parent stands in for it itself.
  setRay(from, end, owner ? owner : this, 1, false);
  return reached;
}

void uWpShellCommon::queueRay() {
  if (sHavok* physics = sHavok::get()) physics->queueRayCast(mRayFrom, mRayTo, mRayOwner.get(), mRayValue);
}

void uWpShellCommon::endAtContact() {
  const cAtkParam* contact = wp_shell_common::contactOf(mHit.getNode(0));
  // The end of the stored segment is the fallback for a shot that reached its target without
  // touching a unit or the stage.
  ZeVector3 point = mRayTo;
  if (contact && contact->mHitNum > 0 && contact->mHitUnit[0].mpUnit.get())
    point = contact->mHitUnit[0].mPos;
  else if (contact && contact->mStageHit)
    point = contact->mStagePos;
  setRay(mRayFrom, point, mRayOwner.get(), mRayValue, true);
  queueRay();
}

void uWpShellCommon::moveUntargeted() {
  using namespace wp_shell_common;
  const f32 dt = getItemStep();
  uModel::Joint joint;
  joint.mQuat = mQuat;
  ZeMatrix rotation;
  joint.getLocalMat(&rotation);
  // mVelocity is in units per frame at 30 frames a second, while mCarrierVel is per unit of dt. A
  // dt of 1/30 makes the factor 1, so -65 moves the shot 65 units; a dt of 1/60 moves it 32.5.
  const ZeVector3 flown = mPos + rotation.transformVector(mVelocity) * (dt * kFramesPerSecond);
  if (isPosInRange(flown)) mPos = flown;
  const ZeVector3 drifted = mPos + mCarrierVel * dt;
  // Tested apart from the flight move, so one of the two can be dropped for leaving the range
  // while the other still applies.
  if (isPosInRange(drifted)) mPos = drifted;
}

void uWpShellCommon::moveActive() {
  stepAction();
  cHit::Node* node = mHit.getNode(0);
  switch (getStep()) {
    case kStageStart:
      // A shot not handed out, not aimed, or without its node waits here.
      if (mInUse.load(std::memory_order_relaxed) && mTargeted == 1 && node)
        setStep(stepSegment() ? kStageContact : kStageFly);
      break;
    case kStageFly:
      if (!mFrozen) stepFly(node);
      break;
    case kStageContact:
      if (node) endAtContact();
      else queueRay();
      playerHitSe();
      mHit.mbResolved = true;
      setStep(kStageEnd);
      // The contact frame already counts as the first of the twenty end frames.
      stepEnd();
      break;
    case kStageEnd:
      stepEnd();
      break;
    default:
      break;
  }
  reportPendingHit();
}

void uWpShellCommon::stepFly(cHit::Node* node) {
  if (!mTargeted) {
    moveUntargeted();
    return;
  }
  cAtkParam* contact = wp_shell_common::contactOf(node);
  cUnit* struck = contact && contact->mHitNum > 0 ? contact->mHitUnit[0].mpUnit.get() : nullptr;
  const bool none = !contact || (!struck && !contact->mStageHit);
  // A stage hit always ends the flight, pierce or not.
  const bool pierce = struck && !contact->mStageHit && (node->mFlagByte & cHit::Node::kFlagPierce) &&
                      node->mPierceCount > 0;
  playerHitSe();
  if (none || pierce) {
    // Each target passed takes one of the pierce count.
    if (pierce) --node->mPierceCount;
    // Queued before stepSegment, which overwrites the stored ray with the next segment.
    queueRay();
    // A pierce count of 2 lets two struck units pass; at the third the count is 0, pierce is false
    // and the flight ends below.
    if (stepSegment()) setStep(kStageContact);
    return;
  }
  endAtContact();
  mHit.mbResolved = true;
  setStep(kStageContact);
}

void uWpShellCommon::stepEnd() {
  mTimer[1] += 1.0f;
  if (mTimer[1] < kEndFrames) return;
  clearForPool();
  setStep(kStageStart);
}
