// The actor model's effect emitters: the joint frame, spawning, following
// and ending the effect.
#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "effect/resource/rEffectSetDataList.h"
#include "effect/system/sEffect.h"
#include "effect/set/uEffectEdit.h"
#include "effect/set/uEffectGenerator.h"
#include "effect/model/uActorModel.h"

// Drives one effect per emitter from an actor model's joint: a frame's update works out the
// joint's point and direction, lets go of an effect that has ended, then spawns, follows or stops
// one. mControlFlag splits two lives: at 0 a set mEmitFlag fires one effect that is left to
// itself, otherwise the effect is kept in mEffect and steered for as long as mEmitFlag stays set.
// Spawning needs a set data list, and changing that list ends the effect made from the old one.
// The held effect is known by its unit handle, so the code looks it up again and tests its state
// before each use.
ZE_DTI_DEFINE(uActorModel::EffectEmitter, ZeObject, 0, 0)

namespace {

// A unit past these two states counts as ended even while the handle still finds it.
bool isRunning(const cUnit* unit) {
  const u32 state = unit->getState();
  return state == cUnit::kStateInit || state == cUnit::kStateActive;
}

}  // namespace

uActorModel::EffectEmitter::EffectEmitter() {
  // An emitter can be built without an effect system; it then takes the constant move line.
  const sEffect* effects = sEffect::get();
  mMoveLine = effects ? effects->getDefaultMoveLine() : sEffectBase::kEffectMoveLine;
}

uActorModel::EffectEmitter::~EffectEmitter() { release(); }

void uActorModel::EffectEmitter::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  list->addMember(this, "mEmitFlag", P::kBool, &mEmitFlag);
  // The list goes through accessors, not a plain member, so a write from the property side also
  // stops the old effect and keeps the reference count.
  list->addAccessor<&EffectEmitter::getSetDataListObject, &EffectEmitter::setSetDataListObject>(
      this, "mpSetDataList", P::kClassRef);
  list->addMember(this, "mGeneratorMode", P::kBool, &mGeneratorMode);
  list->addMember(this, "mMoveLine", P::kU32, &mMoveLine);
  list->addMember(this, "mControlFlag", P::kU32, &mControlFlag);
  list->addMember(this, "mPosType", P::kU32, &mPosType);
  list->addMember(this, "mDirType", P::kU32, &mDirType);
  list->addMember(this, "mEndType", P::kU32, &mEndType);
  list->addMember(this, "mJointNo", P::kU32, &mJointNo);
  list->addMember(this, "mJointOfs", P::kVector3, &mJointOfs);
  list->addMember(this, "mDir", P::kVector3, &mDir);
  list->addMember(this, "mGroupNo", P::kS32, &mGroupNo);
  list->addMember(this, "mMaterialNo", P::kS32, &mMaterialNo);
  list->addMember(this, "mLoopFrame", P::kU32, &mLoopFrame);
  list->addMember(this, "mGenLoopFrame", P::kU32, &mGenLoopFrame);
  list->addMember(this, "mShowAxis", P::kBool, &mShowAxis);
  list->addMember(this, "mAxisLength", P::kF32, &mAxisLength);
}

ZeObject* uActorModel::EffectEmitter::getSetDataListObject() { return mpSetDataList; }

void uActorModel::EffectEmitter::setSetDataListObject(ZeObject* object) {
  // A null object, or one that is not a set data list, clears the list.
  setSetDataList(object ? object->castTo<rEffectSetDataList>() : nullptr);
}

void uActorModel::EffectEmitter::setSetDataList(rEffectSetDataList* list) {
  // Setting the same list again leaves the running effect alone.
  if (list != mpSetDataList) stopEffect();
  if (mpSetDataList) mpSetDataList->release();
  mpSetDataList = list;
  if (list) list->addRef();
}

uEffectEdit* uActorModel::EffectEmitter::getEffect() const {
  cUnit* unit = mEffect.get();
  return unit ? unit->castTo<uEffectEdit>() : nullptr;
}

// True tells that the handle still found a unit, even one that had already ended and needed no
// stop.
bool uActorModel::EffectEmitter::stopEffect() {
  cUnit* unit = mEffect.get();
  if (!unit) {
    mEffect.clear();
    return false;
  }
  uEffectEdit* effect = unit->castTo<uEffectEdit>();
  if (effect && isRunning(effect)) {
    if (mEndType == 0)
      effect->finish();
    else if (mEndType == 1)
      effect->kill();
  }
  mEffect.clear();
  return true;
}

// The list pointer is nulled and the handle cleared, so a second call, such as the destructor's
// after an explicit release, finds nothing to do.
void uActorModel::EffectEmitter::release() {
  if (mpSetDataList) mpSetDataList->release();
  mpSetDataList = nullptr;
  if (cUnit* unit = mEffect.get(); unit && isRunning(unit)) unit->kill();
  mEffect.clear();
}

void uActorModel::EffectEmitter::update(uActorModel* model) {
  // Only the low byte of the number counts: 0x105 gives joint 5.
  const u8 joint = u8(mJointNo & 0xFF);
  // The joint's frame, the model's own for a number without a joint (one
  // lookup of the number map, as uModel::getJointMatrix makes it).
  const u8 index = model->mpJointNoMap[joint];
  const ZeMatrix& frame = index < model->mJointNum ? model->mJoint[index].mWorldMat : model->mWorldMat;
  const ZeVector3 point = frame.transformPoint(mJointOfs);
  // With mDirType 0 the direction is used as set, neither turned by the joint nor normalised.
  ZeVector3 dir = mDir;
  if (mDirType != 0) {
    dir = frame.transformVector(mDir);
    const f32 length = dir.length();
    // The joint's matrix may carry scale, so the turned vector is brought to length 1; one too
    // short to divide by stays as it is.
    if (length >= uEffectEdit::kTinyLength) dir = dir * (1.0f / length);
  }
  // An effect that ended by itself is let go. The handle only ever holds an
  // effect instance (spawn sets it), so the unit is read once a frame.
  cUnit* unit = mEffect.get();
  if (unit && !isRunning(unit)) {
    mEffect.clear();
    unit = nullptr;
    // Without this the controlled branch below would spawn a replacement in the same frame.
    if (mControlFlag) mEmitFlag = false;
  } else if (!unit) {
    mEffect.clear();
  }
  // mEmitFlag is not touched here, so a request made before the list is set waits for it.
  if (!mpSetDataList) return;
  if (mEmitFlag) {
    if (mControlFlag == 0) {
      // Ends an effect still held from a time when mControlFlag was not 0; a one-shot effect never
      // enters the handle.
      stopEffect();
      mEmitFlag = false;
      spawn(model, point, dir, joint);
    } else if (unit) {
      follow(static_cast<uEffectEdit*>(unit), point, dir, joint);
    } else {
      // If the spawn fails, mEmitFlag is still set and the next frame tries again, unlike the
      // one-shot case, which has cleared it first.
      spawn(model, point, dir, joint);
    }
  } else if (mControlFlag & kControlStopOnClear) {
    // Runs on each frame with the flag clear; once the handle is empty it does nothing. Without
    // the control bit the effect plays on, no longer followed.
    stopEffect();
  }
}

void uActorModel::EffectEmitter::spawn(uActorModel* model, const ZeVector3& point, const ZeVector3& dir, u8 joint) {
  sEffect* effects = sEffect::get();
  if (!effects) return;
  // Type 0 places the effect at the computed point with no parent; other types hand over the raw
  // offset with the model as parent.
  const ZeVector3 pos = mPosType == 0 ? point : mJointOfs;
  uCoord* parent = mPosType == 0 ? nullptr : model;
  uEffectEdit* effect = nullptr;
  uEffectGenerator* generator = nullptr;
  if (mGeneratorMode)
    effect = generator =
        effects->createGenerator(&dir, mpSetDataList, &pos, parent, joint, 0, mGroupNo, mMaterialNo, false);
  else
    effect = effects->createEffectEditFromList(mpSetDataList, &pos, &dir, parent, joint, 0, mGroupNo, mMaterialNo, -1,
                                               false);
  if (!effect) return;
  effect->setEventMode(true);
  effect->setLoopFrame(mLoopFrame);
  if (generator) generator->setGeneratorLoopFrame(mGenLoopFrame);
  if (sUnit* units = sUnit::get()) units->addUnit(mMoveLine, effect);
  // This choice decides who looks after the effect: the handle lets later frames follow and stop
  // it, while a one-shot just records the model as its owner.
  if (mControlFlag) {
    mEffect = effect;
  } else {
    effect->mOwner = model;
  }
}

void uActorModel::EffectEmitter::follow(uEffectEdit* effect, const ZeVector3& point, const ZeVector3& dir,
                                        u8 joint) const {
  if (mControlFlag & kControlJoint) effect->setJntNo(joint);
  // The same split as in spawn: a parentless effect needs the new point each frame, a parented one
  // just its offset.
  if (mControlFlag & kControlPos) {
    if (mPosType == 0)
      effect->setPos(point);
    else
      effect->setOffsetVec(mJointOfs);
  }
  if (mControlFlag & kControlDir) {
    if (mDirType == 0)
      effect->setDir(dir);
    else
      effect->setDirectionVec(mDir);
  }
  if (!(mControlFlag & (kControlLoop | kControlGenLoop))) return;
  uEffectGenerator* generator = effect->castTo<uEffectGenerator>();
  if (generator && (mControlFlag & kControlLoop)) effect->setLoopFrame(mLoopFrame);
  if (mControlFlag & kControlGenLoop) {
    if (generator)
      generator->setGeneratorLoopFrame(mGenLoopFrame);
    else
      effect->setLoopFrame(mLoopFrame);
  }
}
