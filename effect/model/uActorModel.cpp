// The actor model: construction, properties, the move with its offset,
// montage and emitters, constraints and the kill.
#include "effect/model/uActorModel.h"

#include "core/object/ZePropertyList.h"
#include "effect/system/sEffect.h"
#include "render/resource/rModelMontage.h"

// Runs a model whose matrices are built at an offset from its stored position, then adjusted by a
// montage and followed by effect emitters. Constraints link themselves into the model's joints and
// copy a matrix from the parent when applied. move depends on its order, because the montage and
// the emitters come after the matrices.
ZE_DTI_DEFINE(uActorModel, uModel, 0, 0)
ZE_DTI_DEFINE(uActorModel::Constraint, uModel::Constraint, 0, 0)

// ---- Constraints

void uActorModel::Constraint::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  list->addMember(this, "mParentJntNo", P::kU32, &mParentJntNo);
  // Goes through the setter because a new number must also relink the joints. The parent's number
  // needs no link: apply looks it up each time.
  list->addAccessor<&Constraint::getJntNo, &Constraint::setJntNo>(this, "mJntNo", P::kU32, 0x80);
}

void uActorModel::Constraint::setJntNo(u32 no) {
  // The old joint is cleared only if it still points here, since another constraint may have
  // claimed it meanwhile.
  if (mpModel)
    if (Joint* old = mpModel->getJoint(s32(mJntNo)); old && old->mpConstraint == this) old->mpConstraint = nullptr;
  mJntNo = no;
  if (mpModel)
    if (Joint* joint = mpModel->getJoint(s32(no))) joint->mpConstraint = this;
}

void uActorModel::Constraint::apply(Joint* joint, uModel* model) {
  uCoord* parent = model ? model->getParent() : nullptr;
  if (!parent || !joint) return;
  // Replaces the joint's world matrix outright; without a parent the joint keeps its own.
  joint->mWorldMat = parent->getJointMatrix(s32(mParentJntNo));
}

// ---- The model

uActorModel::uActorModel() {
  for (Constraint& c : mConstraint) c.mpModel = this;
  for (Motion& layer : mMotion) layer.mAttr = kLayerAttr;
  if (sEffect* effects = sEffect::get()) {
    // The count is stored with the array because the effect system's number may differ later.
    mEmitterNum = effects->getEmitterNum();
    mpEmitter = new EffectEmitter[mEmitterNum];
  }
}

uActorModel::~uActorModel() {
  delete[] mpEmitter;
  if (mpMontage) mpMontage->release();
  // Unlinks the joints, which would otherwise point at constraints that are being destroyed.
  for (Constraint& c : mConstraint) c.setJntNo(kNoJoint);
}

void uActorModel::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uModel::registerProperties(list);
  list->addMember(this, "mOffsetPos", P::kVector3, &mOffsetPos);
  list->addMarker(this, P::kGroup, "Montage", 6);
  list->addAccessor<&uActorModel::getMontageObject, &uActorModel::setMontageObject>(this, "mpMontage", P::kClassRef);
  list->addMember(this, "mMontageNo", P::kU32, &mMontageNo);
  list->addMarker(this, P::kGroupEnd, "", 2);
  list->addMarker(this, P::kGroup, "Constraint", 6);
  list->addArray(this, "mConstraint", P::kClass, mConstraint, kConstraintNum, u16(0x20));
  list->addMarker(this, P::kGroupEnd, "", 2);
  if (sEffect::get() && mpEmitter) {
    list->addMarker(this, P::kGroup, "EffectEmitter", 6);
    list->addArrayAccessor<&uActorModel::getEmitterObject, nullptr, &uActorModel::getEmitterCount>(
        this, "mEffectEmitter", P::kClassRef, 0xa0);
    list->addMarker(this, P::kGroupEnd, "", 2);
  }
}

void uActorModel::setMontage(rModelMontage* montage) {
  // Setting the same montage again must stop here, or the release below could drop its last
  // reference before addRef.
  if (montage == mpMontage) return;
  if (mpMontage) mpMontage->release();
  mpMontage = montage;
  if (montage) montage->addRef();
}

void uActorModel::setMontageObject(ZeObject* object) {
  setMontage(object ? object->castTo<rModelMontage>() : nullptr);
}

u32 uActorModel::getEffectEmitterNum() const {
  const sEffect* effects = sEffect::get();
  if (!effects || !mpEmitter) return 0;
  const u32 n = effects->getEmitterNum();
  // The smaller count wins: eight emitters allocated and twelve reported gives 8, five reported
  // gives 5.
  return n < mEmitterNum ? n : mEmitterNum;
}

uActorModel::EffectEmitter* uActorModel::getEffectEmitter(u32 i) const {
  return i < getEffectEmitterNum() ? &mpEmitter[i] : nullptr;
}

void uActorModel::move() {
  mShape.updateWeights(mDeltaTime);
  updateMotion();
  // The offset reaches the matrices and joints; the stored position stays.
  mPos += mOffsetPos;
  // Both matrix updates must run while the offset is still added to the position.
  updateLocalMatrix();
  updateWorldMatrix();
  mPos -= mOffsetPos;
  if (mpMontage) mpMontage->apply(this, mMontageNo);
  updateEmitters();
}

void uActorModel::updateEmitters() {
  for (u32 i = 0, n = getEffectEmitterNum(); i < n; ++i) mpEmitter[i].update(this);
}

void uActorModel::kill() {
  cUnit::kill();
  // Releases the emitters but keeps their array, which the destructor frees.
  for (u32 i = 0, n = getEffectEmitterNum(); i < n; ++i) mpEmitter[i].release();
}

ZeObject* uActorModel::getMontageObject() { return mpMontage; }
