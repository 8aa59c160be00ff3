// The pawn's resources, render flags, sounds and hit sync: resources routed
// from the resource table to their holders, the draw-pass mask by the view
// layout, sound requests, the co-op copy of the last hit and the damage
// record made from the peer's copy, and the scripted-order object.
#include "game/flow/area/aGame.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/order/cFSMOrderPawn.h"
#include "game/flow/script/cFSMTaskCtrl.h"
#include "game/flow/script/uFSMTask.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rPos.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/sound/sNoxSound.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/hit/cHit.h"
#include "game/pawn/work/uPawn.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/sound/uSoundMotionSe.h"
#include "render/resource/rModel.h"
#include "sound/rSoundRequest.h"

namespace pawnstate {
constexpr u32 kDrawPassOneView = 0x2F;
constexpr u32 kDrawPassSplit = 0x0F;
constexpr u32 kViewportShift = 24;
// The parameter a switched-on adhesion starts from.
constexpr u32 kAdhesionGroup = 4, kAdhesionBit = 1;
}  // namespace pawnstate

using namespace pawnstate;

// Tested in this order; holders take a reference of their own (the loader
// gives its own back afterwards).
bool uPawn::setResource(cResource* resource, s32 index) {
  if (!resource) return false;
  if (rObjAdj* objAdj = resource->castTo<rObjAdj>()) {
    mObjAdj.buildFromResource(this, objAdj);
    mObjAdj.enableAll();
    return true;
  }
  if (rHit* hit = resource->castTo<rHit>()) {
    // Attack and damage callbacks both go to this pawn's own mHit, and the parent work is read
    // now, so a parent set later does not reach this call.
    mHit.setupFromResource(this, hit, mHitSetGroup[0], mHitSetGroup[1], getParentWork(), &mHit, &cHit::onAttackHit,
                           &cHit::onDamageHit);
    mHit.enablePassiveNodes();
    return true;
  }
  // The comma runs the set first and then returns true, whatever the set did; the similar lines
  // below work the same way.
  if (resource->isKindOf(&rSoundRequest::DTI)) return mSoundResource.set(resource), true;
  if (rSoundMotionSe* table = resource->castTo<rSoundMotionSe>()) return mpSoundMotion->setSeResource(table), true;
  if (rSoundAttributeSe* table = resource->castTo<rSoundAttributeSe>())
    return mpSoundMotion->setAttributeSeResource(table), true;
  if (resource->isKindOf(&rCommonEffect::DTI)) {
    mCommonEffectResource.set(resource);
    createCommonEffects();
    return true;
  }
  if (resource->isKindOf(&rAdhesion::DTI)) return mAdhesionResource.set(resource), true;
  if (resource->isKindOf(&rAreaHitShape::DTI)) return mAreaHitShapeResource.set(resource), true;
  if (resource->isKindOf(&rPos::DTI)) return mPosResource.set(resource), true;
  // Models are noted here but not claimed: control falls through to uWork, which installs the
  // model and takes motion lists as well. The first model stays in mAltModelFirst, while
  // mAltModelLatest follows each new one.
  if (resource->isKindOf(&rModel::DTI)) {
    mAltModelLatest.set(resource);
    if (!mAltModelFirst.get()) mAltModelFirst.set(resource);
  }
  return uWork::setResource(resource, index);
}

void uPawn::initRenderFlags() {
  const sNoxCamera* cameras = sNoxCamera::get();
  // A single active view gets one pass bit more, 0x20, than the split layout. No camera system, or
  // a count other than 1, gets the split mask.
  setTransMode(cameras && cameras->countActiveViews() == 1 ? kDrawPassOneView : kDrawPassSplit);
}

// The mask fills the top byte and the low 24 bits are kept: mask 0x03 becomes 0x03000000.
void uPawn::setViewportMask(u8 mask) { mFlags = (mFlags & 0x00FFFFFFu) | (u32(mask) << kViewportShift); }

void uPawn::clearHitFlag() {
  if (DmgInfo* record = mHit.getDmgInfo()) record->Flag = false;
}

// ---- Sounds

void uPawn::playSe(s32 n) {
  sNoxSound* sound = sNoxSound::get();
  if (sound && mSoundResource.get()) sound->playSe(mSoundResource.get(), n, this);
}

void uPawn::playSeAt(s32 n, const ZeVector3& position) {
  sNoxSound* sound = sNoxSound::get();
  const f32 at[3] = {position.x, position.y, position.z};
  if (sound && mSoundResource.get()) sound->playSeAt(mSoundResource.get(), n, this, at);
}

s32 uPawn::playSeEx(s32 n, cUnit* unit, s32 joint) {
  sNoxSound* sound = sNoxSound::get();
  // -1 means nothing was requested. Otherwise the caller gets its own request number back, not a
  // handle to the playing sound.
  if (!sound || !mSoundResource.get()) return -1;
  sound->playSeOnJoint(mSoundResource.get(), n, this, unit, joint);
  return n;
}

// ---- Hit sync

void uPawn::sendHitNet() {
  sNoxNetwork* network = sNoxNetwork::get();
  const DmgInfo* record = mHit.getDmgInfo();
  // On an early exit mHitSend keeps the values of the hit before.
  if (!network || !network->isSessionUp() || !record) return;
  mHitSend.mDmgVec = record->DmgVec;
  mHitSend.mDmgPoint = record->DmgPoint;
  mHitSend.mNodeNo = record->NodeNo;
  // The id travels as 8 high and 16 low bits: 0x123456 is sent as 0x12 and 0x3456. Bits 24 to 31
  // are lost, so ids have to fit in 24 bits.
  mHitSend.mHitIdHigh = u8(u32(record->mHitParamId) >> 16);
  mHitSend.mHitIdLow = u16(u32(record->mHitParamId));
  mHitSend.mUnique = u32(record->mWord[0]);
  mHitSend.mCriticalRatio = record->CriticalRatio;
  uCoord* root = cHit::getAttackerRoot(record);
  // An attacker whose root is not a pawn is sent as null.
  mHitSend.mpAttacker = root ? root->castTo<uPawn>() : nullptr;
  mHitSend.mbSent = 1;
  network->sendHit(this, 0);
}

void uPawn::buildReceivedDmgInfo(DmgInfo* out) {
  if (!out) return;
  const HitNetRecord& in = mHitRecv;
  // Reverses the split made in sendHitNet: 0x12 and 0x3456 give 0x123456 again.
  const u32 hitId = (u32(in.mHitIdHigh) << 16) | in.mHitIdLow;
  out->DmgVec = in.mDmgVec;
  out->DmgPoint = in.mDmgPoint;
  out->setAttacker(in.mpAttacker.get());
  out->mWord[0] = s32(in.mUnique);
  out->NodeNo = in.mNodeNo;
  out->mHitParamId = s32(hitId);
  out->DrPoint = 0;
  // Marks the record as holding a hit; clearHitFlag takes the mark away again.
  out->Flag = true;
  // The timer and attributes are not sent but looked up here by id. For an id without a parameter
  // row they become zero, and the ratio becomes 1 in place of the one sent.
  if (const HIT_PARAM* param = HIT_PARAM::find(hitId)) {
    out->MutekiTimer = param->MutekiTimer;
    out->Attribute1 = param->Attribute1;
    out->Attribute2 = param->Attribute2;
    out->Attribute3 = param->Attribute3;
    out->CriticalRatio = in.mCriticalRatio;
  } else {
    out->MutekiTimer = 0.0f;
    out->CriticalRatio = 1.0f;
    out->Attribute1 = out->Attribute2 = out->Attribute3 = 0;
  }
  // DmgPos is worked out from this pawn's own hit nodes as they stand here, whereas DmgPoint is
  // the sender's value.
  out->DmgPos = hitNodeCentre(in.mNodeNo);
}

// The centre of hit node n; the pawn's position for a node past the set.
ZeVector3 uPawn::hitNodeCentre(u32 n) const {
  const cHitTree::Node* node = mHit.getNode(n);
  if (!node || node->mShape == cNoxTree::kShapeNone) return mPos;
  if (node->mShape == cNoxTree::kShapeSphere) return node->getJointPoint(0);
  // Other shapes are taken at the midpoint of their two joint points: ends at y 0 and y 40 give
  // 20.
  return (node->getJointPoint(0) + node->getJointPoint(1)) * 0.5f;
}

// Overwrites the hit set's own record with the peer's hit; without a record the call does nothing.
void uPawn::resolveLastHit() { buildReceivedDmgInfo(mHit.getDmgInfo()); }

void uPawn::bindHitNode(cHitTree::Node* node) {
  // Does nothing while no hit is pending. A null node stands for the first node of the set.
  if (!mPendingHit) return;
  if (!node) node = mHit.getNode(0);
  if (!node) return;
  node->mpHit = &mHit;
  node->mpDamageCallback = &cHit::onDamageHit;
}

// The set's hit is the victim its attack reached this frame; the pending
// word goes with it as the hit part.
void uPawn::reportPendingHit() {
  // The pending word survives until a node is actually hitting, so a call made too early loses
  // nothing.
  if (!mPendingHit || !mHit.getHittingNode()) return;
  sNoxArea* areas = sNoxArea::get();
  if (aGame* game = areas ? areas->isGameArea() : nullptr) {
    // A dead victim is passed as null, but the hit is still counted.
    cUnit* victim = mHit.getVictim();
    game->countHit(this, victim && victim->isAlive() ? victim : nullptr, s32(mPendingHit));
  }
  // Cleared even when no game area was there to count it, so one pending word is reported at most
  // once.
  mPendingHit = 0;
}

// ---- Scripted orders

cFSMOrder* uPawn::createFsmOrder() { return new cFSMOrderPawn(this); }

void uPawn::attachFsmOrder() {
  // One order per pawn: a second call leaves the existing order and its task alone.
  if (mpFsmOrder) return;
  mpFsmOrder = createFsmOrder();
  sNoxArea* areas = sNoxArea::get();
  aStageBase* stage = areas ? areas->getStageArea() : nullptr;
  if (!mpFsmOrder || !stage) return;
  uFSMTask* task = stage->getTaskCtrl()->addTask();
  // The task is given the order, and the pawn keeps a link to the task; clearFsmOrderLink drops
  // both of the pawn's links together.
  task->mpOrder = mpFsmOrder;
  mFsmTask = task;
}

void uPawn::clearFsmOrderLink(const cFSMOrder* order) {
  // Only the order the pawn currently holds can clear the links, so a late call from an earlier
  // order does not cut off a newer one.
  if (mpFsmOrder != order) return;
  mpFsmOrder = nullptr;
  mFsmTask.clear();
}

// ---- Adhesion

void uPawn::setAdhesionEnable(u8 on) {
  // The switch is remembered even when there is no adhesion resource to act on.
  mbAdhesionOn = on;
  const rAdhesion* resource = mAdhesionResource.getAs<rAdhesion>();
  if (!resource) return;
  // Entry 0 is stopped before any start, so switching on twice restarts the adhesion. A value
  // other than 1 only stops it.
  mAdhesion.stopEntry(0);
  if (on != 1) return;
  mAdhesion.setOwner(this);
  mAdhesion.startEntry(mAdhesionDir, mAdhesionPos, resource->getParam(kAdhesionGroup, kAdhesionBit));
}
