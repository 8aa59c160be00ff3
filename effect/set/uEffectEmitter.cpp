// The effect emitter: the start of an effect from the list, its placement,
// the control bits that drive a held effect every frame, and its end.
#include "effect/set/uEffectEmitter.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "core/unit/uCoord.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/system/sEffectVFR.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "resource/sResource.h"

ZE_DTI_DEFINE(uEffectEmitter, cUnit, 0, 0)

namespace {

// A handle may still give a unit that is already dying, so both an empty handle and a dead unit
// count as not living.
bool living(const cUnitHandle& handle) {
  cUnit* unit = handle.get();
  return unit && unit->isAlive();
}

// mQuat's rotation with the translation `at`.
ZeMatrix rotationAt(const ZeQuaternion& q, const ZeVector3& at) {
  // The translation sits in the fourth row, so in a product `a * b` the transform `a` is applied
  // first. The matrix code below depends on this order.
  ZeMatrix m;
  uEffectVFR::quatToMatrix(ZeVector4(q.x, q.y, q.z, q.w), &m);
  m.m[3] = ZeVector4(at.x, at.y, at.z, 1);
  return m;
}

// Takes a reference through the resource manager when there is one, else on the list itself.
// dropList makes the same choice; each hold must be paired with one drop.
void holdList(rEffectList* list) {
  if (!list) return;
  if (sResource* manager = sResource::get())
    manager->addRefResource(list);
  else
    list->addRef();
}

void dropList(rEffectList* list) {
  if (!list) return;
  if (sResource* manager = sResource::get())
    manager->releaseResource(list);
  else
    list->release();
}

}  // namespace

// Only a starting value: it is not compared with the emitter's own line until init().
uEffectEmitter::uEffectEmitter() {
  const sEffectVFR* effects = sEffectVFR::get();
  mEffectMoveLine = u16(effects ? effects->getUnitMoveLine(11) : sEffectBase::kEffectMoveLine);
}

// Kills the held effect whatever mEndType says. After kill() both the handle and the list are
// already empty, so nothing is released twice.
uEffectEmitter::~uEffectEmitter() {
  if (uEffectVFR* held = getHeldEffect(); held && held->isAlive()) held->kill();
  dropList(mpEffectList);
}

// The caller owns the new effect until a unit line has taken it.
uEffectVFR* uEffectEmitter::createEffect() { return new uEffectVFR; }

// ---- Properties

void uEffectEmitter::setGroupBit(bool on, u32 n) {
  // An index of 32 or more is ignored, since shifting a 32-bit one that far is undefined.
  // Switching on index 3 sets 0x8.
  if (n < 32) mGroupMask = on ? (mGroupMask | (1u << n)) : (mGroupMask & ~(1u << n));
}

void uEffectEmitter::setMaterialBit(bool on, u32 n) {
  if (n < 32) mMaterialMask = on ? (mMaterialMask | (1u << n)) : (mMaterialMask & ~(1u << n));
}

ZeObject* uEffectEmitter::getEffectListObject() const { return mpEffectList; }
void uEffectEmitter::setEffectListObject(ZeObject* object) {
  // An object of another class casts to null and so clears the list, which also ends the held
  // effect.
  setEffectList(object ? object->castTo<rEffectList>() : nullptr);
}
// Any unit is accepted here; getParent() casts it to uCoord on use, so a unit without coordinates
// counts as no parent.
void uEffectEmitter::setParentObject(ZeObject* object) { mpParent = object ? object->castTo<cUnit>() : nullptr; }
void uEffectEmitter::setCameraObject(ZeObject* object) {
  setCamera(object ? object->castTo<uCamera>() : nullptr);
}
void uEffectEmitter::setCamera(uCamera* camera) { mpCamera = camera; }

uCoord* uEffectEmitter::getParent() const {
  cUnit* unit = mpParent.get();
  return unit ? unit->castTo<uCoord>() : nullptr;
}

// The effect returned may already be dying. Callers that end it test isAlive() first.
uEffectVFR* uEffectEmitter::getHeldEffect() const {
  cUnit* unit = mHeldEffect.get();
  return unit ? unit->castTo<uEffectVFR>() : nullptr;
}

void uEffectEmitter::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  using E = uEffectEmitter;
  cUnit::registerProperties(list);
  const u16 kGroupAttr = 6, kGroupEndAttr = 2, kNarrow = 128, kRef = 16;
  list->addMember(this, "mEmitFlag", P::kBool, &mEmitFlag);
  list->addMember(this, "mControlFlag", P::kU32, &mControlFlag);
  list->addMarker(this, P::kGroup, "ResourceFlag", 2);
  list->addArrayAccessor<&E::getGroupBit, &E::setGroupBit, &E::getMaskBitNum>(this, "Group", P::kBool, 160);
  list->addArrayAccessor<&E::getMaterialBit, &E::setMaterialBit, &E::getMaskBitNum>(this, "Material", P::kBool,
                                                                                    160);
  list->addMarker(this, P::kGroupEnd, "", kGroupEndAttr);
  list->addMarker(this, P::kGroup, "Resource", kGroupAttr);
  // Goes through setEffectList so that the reference counts stay right and a changed list ends the
  // held effect; a plain member would bypass both.
  list->addCustomAccessor<&E::getEffectListObject, &E::setEffectListObject>(this, "mpEffectList", "resource");
  list->addMarker(this, P::kGroupEnd, "", kGroupEndAttr);
  list->addMarker(this, P::kGroup, "Create", kGroupAttr);
  // The setter keeps the line behind the emitter's own, so the value read back can differ from the
  // one written.
  list->addAccessor<&E::getEffectMoveLineProperty, &E::setEffectMoveLine>(this, "mEffectMoveLine", P::kU32, kNarrow);
  list->addAccessor<&E::getKillNoProperty, &E::setKillNoProperty>(this, "mKillNo", P::kU32, kNarrow);
  list->addMember(this, "mEventMode", P::kBool, &mEventMode);
  list->addMember(this, "mSyncUpdateMode", P::kBool, &mSyncUpdateMode);
  list->addMember(this, "mTimerControlMode", P::kBool, &mTimerControlMode);
  list->addMember(this, "mUGInvalidMode", P::kBool, &mUGInvalidMode);
  list->addAccessor<&E::getParentObject, &E::setParentObject>(this, "mpParent", P::kClassRef, kRef);
  list->addAccessor<&E::getCameraObject, &E::setCameraObject>(this, "mpCamera", P::kClassRef, kRef);
  list->addAccessor<&E::getNarrow<&E::mParentConstType>, &E::setNarrow<&E::mParentConstType>>(
      this, "mParentConstType", P::kU32, kNarrow);
  list->addAccessor<&E::getNarrow<&E::mCameraConstType>, &E::setNarrow<&E::mCameraConstType>>(
      this, "mCameraConstType", P::kU32, kNarrow);
  list->addAccessor<&E::getNarrow<&E::mOrder>, &E::setNarrow<&E::mOrder>>(this, "mOrder", P::kU32, kNarrow);
  list->addAccessor<&E::getNarrow<&E::mAxisType>, &E::setNarrow<&E::mAxisType>>(this, "mAxisType", P::kU32,
                                                                                kNarrow);
  list->addAccessor<&E::getNarrow<&E::mRelationType>, &E::setNarrow<&E::mRelationType>>(this, "mRelationType",
                                                                                        P::kU32, kNarrow);
  list->addAccessor<&E::getNarrow<&E::mEndType>, &E::setNarrow<&E::mEndType>>(this, "mEndType", P::kU32, kNarrow);
  list->addAccessor<&E::getNarrow<&E::mLoopFrame>, &E::setNarrow<&E::mLoopFrame>>(this, "mLoopFrame", P::kU32,
                                                                                  kNarrow);
  list->addAccessor<&E::getNarrow<&E::mLifeFrame>, &E::setNarrow<&E::mLifeFrame>>(this, "mLifeFrame", P::kU32,
                                                                                  kNarrow);
  list->addAccessor<&E::getNarrow<&E::mWaitFrame>, &E::setNarrow<&E::mWaitFrame>>(this, "mWaitFrame", P::kU32,
                                                                                  kNarrow);
  list->addMarker(this, P::kGroupEnd, "", kGroupEndAttr);
  list->addMarker(this, P::kGroup, "Control", kGroupAttr);
  list->addMember(this, "mChainResetFlag", P::kBool, &mChainResetFlag);
  list->addMember(this, "mEffectTrans", P::kBool, &mEffectTrans);
  list->addAccessor<&E::getNarrow<&E::mEffectTransMode>, &E::setNarrow<&E::mEffectTransMode>>(
      this, "mEffectTransMode", P::kU32, kNarrow);
  list->addMember(this, "mParentNo", P::kS32, &mParentNo);
  list->addMember(this, "mPlaySpeed", P::kF32, &mPlaySpeed);
  list->addAccessor<&E::getNarrow<&E::mChildLoopFrame>, &E::setNarrow<&E::mChildLoopFrame>>(
      this, "mChildLoopFrame", P::kU32, kNarrow);
  list->addAccessor<&E::getNarrow<&E::mChildLifeFrame>, &E::setNarrow<&E::mChildLifeFrame>>(
      this, "mChildLifeFrame", P::kU32, kNarrow);
  list->addAccessor<&E::getNarrow<&E::mChildWaitFrame>, &E::setNarrow<&E::mChildWaitFrame>>(
      this, "mChildWaitFrame", P::kU32, kNarrow);
  list->addMember(this, "mTimer", P::kU32, &mTimer);
  list->addMember(this, "mParticleScale", P::kF32, &mParticleScale);
  list->addMember(this, "mParticle3DScale", P::kVector3, &mParticle3DScale);
  list->addMember(this, "mGeneratorScale", P::kVector3, &mGeneratorScale);
  list->addMember(this, "mPos", P::kVector3, &mPos);
  list->addMember(this, "mOfs", P::kVector3, &mOfs);
  list->addMember(this, "mQuat", P::kQuaternion, &mQuat);
  // No angle is stored: it is converted from and to mQuat in the axis order mOrder. Changing
  // mOrder later changes the angles read back, not the rotation, so mOrder has to be set before
  // mAngle.
  list->addAccessor<&E::getAngle, &E::setAngle>(this, "mAngle", P::kVector3, 130);
  list->addMember(this, "mDir", P::kVector3, &mDir);
  list->addMarker(this, P::kGroupEnd, "", kGroupEndAttr);
  list->addMember(this, "mShowMatrix", P::kBool, &mShowMatrix);
  list->addMember(this, "mShowSize", P::kF32, &mShowSize);
}

const ZeVector3* uEffectEmitter::getAngle(ZeVector3* out) const {
  return uEffectVFR::quatToEuler(ZeVector4(mQuat.x, mQuat.y, mQuat.z, mQuat.w), mOrder, out);
}

void uEffectEmitter::setAngle(const ZeVector3& angles) {
  ZeVector4 q;
  uEffectVFR::eulerToQuat(mOrder, angles, &q);
  mQuat = ZeQuaternion{q.x, q.y, q.z, q.w};
}

// ---- Set-up

void uEffectEmitter::setEffectMoveLine(u32 line) {
  const u32 own = getMoveLine();
  mEffectMoveLine = u16(line > own ? line : own < kLastLine ? own + 1 : kLastLine);
}

// Applies the rule to the number the constructor stored without a check.
void uEffectEmitter::init() { setEffectMoveLine(mEffectMoveLine); }

void uEffectEmitter::setEffectList(rEffectList* list) {
  // The held effect was started from the old list, so it is ended before that list is let go.
  if (list != mpEffectList) endEffect();
  // The new list is held before the old one is dropped. If both are the same list, the other order
  // could bring its count to zero and destroy it in between.
  holdList(list);
  dropList(mpEffectList);
  mpEffectList = list;
}

// ---- Ends

void uEffectEmitter::endEffect() {
  // An end type not listed leaves the effect running. In each case the handle is cleared
  // afterwards, so the emitter no longer steers an effect that plays on.
  if (uEffectVFR* held = getHeldEffect(); held && held->isAlive()) {
    switch (mEndType) {
      case kEndFinish: held->finish(); break;
      case kEndKill: held->kill(); break;
      // Looping stops: the hold is let go and the effect runs out.
      case kEndStopLoop: held->keepHoldOff(); break;
      default: break;
    }
  }
  mHeldEffect.clear();
}

void uEffectEmitter::kill() {
  cUnit::kill();
  // Killed outright, whatever mEndType says, and so is every effect it fired
  // (its creator): at once, since a held line (the stage's end holds the
  // effect lines) would reap none of them.
  sUnit* units = sUnit::get();
  // Null without a unit manager, and the loop then does not run; inside the loop `units` is
  // therefore known to be set.
  const sUnit::MoveLine* line = units ? units->getLine(mEffectMoveLine) : nullptr;
  cUnit* next = nullptr;
  for (cUnit* unit = line ? line->getTop() : nullptr; unit; unit = next) {
    // Read before the effect is ended, because ending it at once can take it out of the list being
    // walked.
    next = unit->mpNext;
    auto* effect = unit->castTo<uEffectVFR>();
    // Fired effects are known by mpWatchUnit, which move() sets to this emitter; effects of other
    // emitters on the same line are left alone.
    if (effect && (effect == getHeldEffect() || effect->mpWatchUnit.get() == this)) units->endUnitNow(effect);
  }
  // Catches a held effect that the walk did not meet, for example because mEffectMoveLine was
  // changed after it started.
  if (uEffectVFR* held = getHeldEffect(); held && held->isAlive()) held->kill();
  mHeldEffect.clear();
  dropList(mpEffectList);
  // Cleared so that the destructor does not drop the same reference again.
  mpEffectList = nullptr;
}

// ---- Frames

ZeMatrix uEffectEmitter::calcParentMatrix(s32 n) {
  const ZeMatrix a = rotationAt(mQuat, mOfs);
  uCoord* parent = getParent();
  if (!parent) return a;
  return a * (n >= 0 ? parent->getJointMatrix(n) : parent->mWorldMat);
}

uCamera* uEffectEmitter::pickCamera() const {
  // A set unit that is not a camera gives null here and does not fall back. Only an empty handle
  // leads to the camera of viewport 0.
  if (cUnit* unit = mpCamera.get()) return unit->castTo<uCamera>();
  sCamera* cameras = sCamera::get();
  return cameras ? cameras->getViewportCamera(0) : nullptr;
}

ZeMatrix uEffectEmitter::calcCameraMatrix() {
  const ZeMatrix a = rotationAt(mQuat, mOfs);
  uCamera* camera = pickCamera();
  if (!camera) return ZeMatrix();
  ZeVector3 d = camera->mTargetPos - camera->mCameraPos;
  // Levels the view, so the effect turns with the camera's heading but not with its pitch: (0, -3,
  // 4) becomes (0, 0, 4).
  if (mCameraConstType == 1) d.y = 0.0f;
  const f32 length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // Skips the division when target and camera coincide, or when a levelled view had only a
  // vertical part.
  if (length >= 1.1920929e-7f) d = d * (1.0f / length);
  // The shortest turn of +Z onto d; no roll. A view along -Z turns half
  // round +Y (Z x +X).
  const f32 c = d.z;
  ZeQuaternion q{0, 1, 0, 0};
  // Near c = -1 the root goes to 0 and the divisions below would blow up, so the fixed half turn
  // is used there. For d = (1, 0, 0), c is 0, s is 1.4142 and q is (0, 0.7071, 0, 0.7071), a
  // quarter turn round Y.
  if (c >= -0.999f) {
    const f32 s = std::sqrt(2.0f * (c + 1.0f));
    q = ZeQuaternion{-d.y / s, d.x / s, 0.0f, s * 0.5f};
  }
  // The emitter's transform is applied first, so mOfs is an offset in the camera's axes, carried
  // to the camera's position.
  return a * rotationAt(q, camera->mCameraPos);
}

// ---- Move

void uEffectEmitter::move() {
  // Dead units are dropped before anything uses the handles; for the rest of the frame a lost
  // parent counts as none.
  if (!living(mpParent)) mpParent.clear();
  if (mHeldEffect.isSet() && !living(mHeldEffect)) {
    mHeldEffect.clear();
    // Under control the flag normally stays up. It is lowered when the held effect is gone, or the
    // code below would start a new one in the same frame.
    if (mControlFlag) mEmitFlag = false;
  }
  if (!mpEffectList) return;
  if (!mEmitFlag) {
    // Lowering the flag ends the held effect only with this control bit. Without it the effect
    // plays on but gets no further control.
    if (mControlFlag & kCtrlEnd) endEffect();
    return;
  }
  // With control bits set, a living held effect is only steered. Creation is reached when none is
  // held.
  if (mControlFlag) {
    if (uEffectVFR* held = getHeldEffect()) {
      applyControl(*held);
      return;
    }
  } else {
    // One effect a raise.
    endEffect();
    // Lowered before the creation is tried, so a failure is not repeated. Under control the flag
    // stays up and the next frame tries again.
    mEmitFlag = false;
  }
  uEffectVFR* effect = createEffect();
  if (!effect) return;
  sUnit* units = sUnit::get();
  // From here on the unit system owns the effect; only a refused one may be deleted.
  if (!units || !units->addUnit(mEffectMoveLine, effect)) {
    delete effect;  // no line takes it
    return;
  }
  // The settings go in before startEffect(), so the set-up already finds them in place.
  effect->setEventMode(mEventMode);
  effect->setSyncUpdateMode(mSyncUpdateMode);
  effect->setModeFlag<uEffectVFR::kTimerControlMode>(mTimerControlMode);
  effect->mDeltaTimeCoef = mPlaySpeed;
  effect->mScale = mGeneratorScale;
  effect->mParticleScale = mParticleScale;
  effect->mParticle3DScale = mParticle3DScale;
  effect->mRelationType = mRelationType;
  effect->mEndType = mEndType;
  if (effect->getLoopFrame() != mLoopFrame) effect->setLoopFrame(mLoopFrame);
  effect->setLifeFrame(mLifeFrame);
  effect->setWaitFrame(mWaitFrame);
  effect->setChildLoopFrame(mChildLoopFrame);
  effect->setChildLifeFrame(mChildLifeFrame);
  effect->setChildWaitFrame(mChildWaitFrame);
  effect->setDraw(mEffectTrans);
  effect->setTransMode(mEffectTransMode);
  startEffect(*effect);
  effect->mKillNo = mKillNo;
  if (mControlFlag)
    mHeldEffect = effect;
  else
    effect->mpWatchUnit = this;  // the creator: the effect ends when the emitter does
}

void uEffectEmitter::startEffect(uEffectVFR& effect) {
  const ZeVector3 zero(0, 0, 0);
  const bool quat = mAxisType == kAxisQuat;
  uCoord* parent = getParent();
  // The cases are tried in order: camera, parent, then the plain place. Any camera setting hides
  // the parent.
  if (mCameraConstType) {
    effect.attachByMatrix(mpEffectList, mGroupMask, mMaterialMask, calcCameraMatrix(), zero, mOrder);
  } else if (parent && mParentConstType == 0) {
    // Bound: the effect follows the joint by itself.
    if (quat)
      effect.setupOnJointQuat(mpEffectList, mGroupMask, mMaterialMask, mQuat, parent, mParentNo, mOfs, mOrder);
    else
      effect.setupOnJoint(mpEffectList, mGroupMask, mMaterialMask, mDir, parent, mParentNo, mOfs, mOrder, mAxisType);
  } else if (parent && mParentConstType == 1) {
    // The joint's matrix is taken once at the start. The effect does not follow it unless
    // updatePlacement() passes a new one; mParentNo is recorded for that.
    effect.attachByMatrix(mpEffectList, mGroupMask, mMaterialMask, calcParentMatrix(mParentNo), zero, mOrder);
    effect.mParentNo = mParentNo;
  } else if (parent) {
    // calcParentMatrix carries mOfs as its translation already.
    const ZeVector3 at = calcParentMatrix(mParentNo).transformPoint(mOfs);
    if (quat)
      effect.attachAtPos(mpEffectList, mGroupMask, mMaterialMask, mQuat, at, mOrder);
    else
      effect.setupAtPos(mpEffectList, mGroupMask, mMaterialMask, mDir, at, mOrder, mAxisType);
    effect.mParentNo = mParentNo;
  } else if (quat) {
    // Without a parent the effect starts at mPos, and mOfs is not used.
    effect.attachAtPos(mpEffectList, mGroupMask, mMaterialMask, mQuat, mPos, mOrder);
  } else {
    effect.setupAtPos(mpEffectList, mGroupMask, mMaterialMask, mDir, mPos, mOrder, mAxisType);
  }
}

void uEffectEmitter::applyControl(uEffectVFR& effect) {
  // Each bit hands one setting to the emitter. A setting whose bit is clear keeps the value the
  // effect already has.
  const u32 c = mControlFlag;
  // A one-time request: the flag is consumed here, so it must be raised again for another reset.
  if ((c & kCtrlChainReset) && mChainResetFlag) {
    effect.setModeFlag<uEffectVFR::kChainResetFlag>(true);
    mChainResetFlag = false;
  }
  if (c & kCtrlTrans) effect.setDraw(mEffectTrans);
  if (c & kCtrlTransMode) effect.setTransMode(mEffectTransMode);
  if (c & kCtrlChildLoop) effect.setChildLoopFrame(mChildLoopFrame);
  if (c & kCtrlChildLife) effect.setChildLifeFrame(mChildLifeFrame);
  if (c & kCtrlChildWait) effect.setChildWaitFrame(mChildWaitFrame);
  if (c & kCtrlPlaySpeed) effect.mDeltaTimeCoef = mPlaySpeed;
  if (c & kCtrlTimer) effect.setTimer(mTimer);
  if (c & kCtrlParticleScale) {
    effect.mParticleScale = mParticleScale;
    effect.mParticle3DScale = mParticle3DScale;
  }
  if (c & kCtrlGeneratorScale) effect.mScale = mGeneratorScale;
  // Comes before the placement, so the effect already carries the new joint number when it is
  // moved.
  if (c & kCtrlParentNo) effect.mParentNo = mParentNo;
  if (c & kCtrlPlace) updatePlacement(effect);
}

void uEffectEmitter::orient(uEffectVFR& effect) {
  if (mAxisType == kAxisQuat)
    effect.setQuatChecked(mQuat);
  else
    effect.setDir(mDir);
}

void uEffectEmitter::updatePlacement(uEffectVFR& effect) {
  // Without the control bit the joint number the effect was started with is used, even if the
  // emitter's has changed since.
  const s32 n = (mControlFlag & kCtrlParentNo) ? mParentNo : effect.mParentNo;
  uCoord* parent = getParent();
  if (mCameraConstType) {
    // The matrix is worked out anew on each call, so a held effect keeps up with the camera as
    // long as the place bit is set.
    effect.placeByMatrix(calcCameraMatrix(), ZeVector3(0, 0, 0), mOrder);
    return;
  }
  if (parent && mParentConstType == 0) {
    // A bound effect follows its joint by itself; only the offset and, below, the orientation are
    // refreshed.
    effect.mOfs = mOfs;
  } else if (parent && mParentConstType == 1) {
    effect.placeByMatrix(calcParentMatrix(n), ZeVector3(0, 0, 0), mOrder);
    // The matrix carries the rotation already. Going on to orient() would replace it with the
    // emitter's own.
    return;
  } else if (parent) {
    // The joint's bare place, without the offset.
    const ZeMatrix& m = n >= 0 ? parent->getJointMatrix(n) : parent->mWorldMat;
    effect.setPosChecked(ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z));
  } else {
    // Also reached when the parent has died, since move() clears the handle: the effect is then
    // placed at mPos.
    effect.setPosChecked(mPos);
  }
  orient(effect);
}
