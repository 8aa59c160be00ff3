// The effect set unit: set-up, resources, the time base, the move, the
// second pass and the draw.
#include "effect/set/uEffectEdit.h"
#include "effect/set/uEffectEditFields.h"

#include <cmath>
#include <cstring>

#include "core/app/sMain.h"
#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/uCoord.h"
#include "effect/resource/rEffectSetData.h"
#include "effect/resource/rEffectSetDataList.h"
#include "effect/system/sEffect.h"
#include "resource/sResource.h"

// Builds an effect's elements from a set data or a list and runs them in whole effect frames,
// however long the game frame is. The setup calls store placement and filters first, then hand
// over the resource, which builds the elements at once or leaves mSetUp at 0 so that move() builds
// them. Each move() follows the bound model, lets stepTime() pack a step count and blend flag into
// mControl, and runs moveElement() that many times. moveAfter() must come later in the same frame:
// it does the postponed passes and adds the steps to mTimer. Failures collect as kFailMask bits in
// mControl, and endOrSleep() turns them into a kill or, under SchedulerMode, sleep.
ZE_DTI_DEFINE(uEffectEdit, cUnit, 0, 0)

uEffectEdit::ReferenceRate uEffectEdit::spReferenceRate = &uEffectEdit::defaultReferenceRate;

namespace {

// Mirrors holdResource: a reference taken through the manager goes back through the manager, and
// one taken directly goes back directly.
void dropResource(cResource* resource) {
  if (!resource) return;
  if (sResource* manager = sResource::get())
    manager->releaseResource(resource);
  else
    resource->release();
}

void holdResource(cResource* resource) {
  if (!resource) return;
  if (sResource* manager = sResource::get())
    manager->addRefResource(resource);
  else
    resource->addRef();
}

// The file name part of a resource path: after its last backslash.
const char* fileNamePart(const char* path) {
  // Only backslashes count as separators. A path without one is returned whole, and the result
  // points into the caller's string, so it lives no longer than that.
  const char* slash = std::strrchr(path, '\\');
  return slash ? slash + 1 : path;
}

}  // namespace

// The result is the divisor in stepTime: with mBaseFps 60 and a rate of 30 here, a game frame is
// worth two effect frames. Without either system the default base rate is used.
f32 uEffectEdit::defaultReferenceRate() {
  if (sEffect* effects = sEffect::get(); effects && effects->mEffectFpsEnable) return effects->mEffectFps;
  sMain* main = sMain::get();
  return main ? main->mFps : kDefaultBaseFps;
}

uEffectEdit::uEffectEdit() { setup(nullptr, nullptr, nullptr); }

// Virtual calls made from here reach this class's own freeWork, not an override. A derived class
// with its own allocator has to release the work in its own destructor.
uEffectEdit::~uEffectEdit() { releaseResources(); }

// ---- Properties

void uEffectEdit::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  cUnit::registerProperties(list);
  // kField carries the accessor bit, so properties registered with it are read and written through
  // the getter and setter given, never straight from memory.
  const u16 kGroupAttr = 6, kGroupEndAttr = 2, kField = kFieldAttribute, kEventAttr = 10;
  list->addMarker(this, P::kGroup, "Quendal Parameter", kGroupAttr);
  list->addAccessor<&uEffectEdit::getEventMode, &uEffectEdit::setEventMode>(this, "EventMode", P::kBool, kField);
  list->addAccessor<&uEffectEdit::getSchedulerMode, &uEffectEdit::setSchedulerMode>(this, "SchedulerMode", P::kBool,
                                                                                    kField);
  list->addAccessor<&uEffectEdit::getSleep, &uEffectEdit::setSleep>(this, "Sleep", P::kBool, kField);
  list->addMarker(this, P::kGroupEnd, "", kGroupEndAttr);
  list->addMarker(this, P::kGroup, "Quendal Parameter EX", kGroupAttr);
  list->addAccessor<&uEffectEdit::getDecreaseMode, &uEffectEdit::setDecreaseMode>(this, "DecreaseMode", P::kBool,
                                                                                  kField);
  list->addAccessor<&uEffectEdit::getDecreaseWaitMode, &uEffectEdit::setDecreaseWaitMode>(this, "DecreaseWaitMode",
                                                                                          P::kBool, kField);
  list->addAccessor<&uEffectEdit::getNoFogMode, &uEffectEdit::setNoFogMode>(this, "NoFogMode", P::kBool, kField);
  list->addAccessor<&uEffectEdit::getNoReductionMode, &uEffectEdit::setNoReductionMode>(this, "NoReductionMode",
                                                                                        P::kBool, kField);
  list->addMarker(this, P::kGroupEnd, "", kGroupEndAttr);
  list->addEvent<&uEffectEdit::finish>(this, "FINISH", kEventAttr);
  list->addEvent<&uEffectEdit::restart>(this, "RESTART", kEventAttr);
  list->addEvent<&uEffectEdit::clear>(this, "CLEAR", kEventAttr);
  list->addEvent<&uEffectEdit::cancel>(this, "CANCEL", kEventAttr);
  list->addMarker(this, P::kGroup, "Edit Resource", kGroupAttr);
  list->addCustomAccessor<&uEffectEdit::getSetDataObject, &uEffectEdit::setSetDataObject>(
      this, "mpSetData", cResource::kPropertyTypeName, kField);
  list->addCustomAccessor<&uEffectEdit::getSetDataListObject, &uEffectEdit::setSetDataListObject>(
      this, "mpSetDataList", cResource::kPropertyTypeName, kField);
  addField<&uEffectEdit::mGroupNo>(list, "mGroupNo", P::kS32);
  addField<&uEffectEdit::mMaterialNo>(list, "mMaterialNo", P::kS32);
  list->addMarker(this, P::kGroupEnd, "", kGroupEndAttr);
  list->addMarker(this, P::kGroup, "Control Parameter", kGroupAttr);
  list->addAccessor<&uEffectEdit::getModelObject, &uEffectEdit::setModelObject>(this, "mpModel", P::kClassRef, 0x90);
  addField<&uEffectEdit::mJntNo>(list, "mJntNo", P::kU8);
  addField<&uEffectEdit::mOffsetVec>(list, "mOffsetVec", P::kVector3);
  addField<&uEffectEdit::mDirectionVec>(list, "mDirectionVec", P::kVector3);
  addField<&uEffectEdit::mDirectionFlag>(list, "mDirectionFlag", P::kU8);
  addField<&uEffectEdit::mFlagCtrlFlag>(list, "mFlagCtrlFlag", P::kU8);
  // Registered by address because its attribute word lacks the accessor bit; the same holds for
  // mBaseFps and mTimeInterpolationRate below.
  list->addMember(this, "mSynchroFlag", P::kU32, &mSynchroFlag, 0);
  addField<&uEffectEdit::mRelationEndType>(list, "mRelationEndType", P::kU8);
  addField<&uEffectEdit::mModelWmatType>(list, "mModelWmatType", P::kU8);
  // Going through the setters keeps the 1 to 600 range and the 16-bit cut in force for property
  // writes too, and refreshes the matching rest counter.
  list->addAccessor<&uEffectEdit::getLoopFrameProperty, &uEffectEdit::setLoopFrame>(this, "mLoopFrame", P::kU32,
                                                                                    kField);
  list->addAccessor<&uEffectEdit::getLifeFrameProperty, &uEffectEdit::setLifeFrame>(this, "mLifeFrame", P::kU32,
                                                                                    kField);
  list->addAccessor<&uEffectEdit::getPos, &uEffectEdit::setPos>(this, "mPos", P::kVector3, kField);
  list->addAccessor<&uEffectEdit::getDir, &uEffectEdit::setDir>(this, "mDir", P::kVector3, kField);
  // setTimer drops a write while this flag is off, so the flag has to be applied before mTimer; it
  // is listed first for that order.
  list->addAccessor<&uEffectEdit::getTimerControl, &uEffectEdit::setTimerControl>(this, "mTimerControlFlag",
                                                                                  P::kBool, kField);
  list->addAccessor<&uEffectEdit::getTimer, &uEffectEdit::setTimer>(this, "mTimer", P::kU32, kField);
  list->addMarker(this, P::kGroupEnd, "", kGroupEndAttr);
  list->addMarker(this, P::kGroup, "VFR Parameter", kGroupAttr);
  addField<&uEffectEdit::mDeltaTimeCoef>(list, "mDeltaTimeCoef", P::kF32);
  list->addMember(this, "mBaseFps", P::kF32, &mBaseFps, 1);
  addField<&uEffectEdit::mTimeRestorationRate>(list, "mTimeRestorationRate", P::kF32);
  list->addMember(this, "mTimeInterpolationRate", P::kF32, &mTimeInterpolationRate, 1);
  list->addMarker(this, P::kGroupEnd, "", kGroupEndAttr);
}

ZeObject* uEffectEdit::getSetDataObject() const { return mpSetData; }
void uEffectEdit::setSetDataObject(ZeObject* object) {
  // A null object is still passed on: setSetData then releases the elements and sets
  // kFailResource.
  setSetData(object ? object->castTo<rEffectSetData>() : nullptr);
}
ZeObject* uEffectEdit::getSetDataListObject() const { return mpSetDataList; }
void uEffectEdit::setSetDataListObject(ZeObject* object) {
  setSetDataList(object ? object->castTo<rEffectSetDataList>() : nullptr);
}
ZeObject* uEffectEdit::getModelObject() const { return mpModel.get(); }
void uEffectEdit::setModelObject(ZeObject* object) { setModel(object ? object->castTo<cUnit>() : nullptr); }

// ---- Set-up

void uEffectEdit::setup(const ZeVector3* position, const ZeVector3* direction, uCoord* model) {
  mOffsetVec = position ? *position : ZeVector3(0, 0, 0);
  mDirectionVec = ZeVector3(0, 0, 1);
  mDirectionFlag = 0;
  if (direction) {
    mDirectionVec = *direction;
    const f32 length = mDirectionVec.length();
    if (length >= kTinyLength) mDirectionVec = mDirectionVec * (1.0f / length);
    mDirectionFlag = 1;
  }
  mPos = mOffsetVec;
  mDir = mDirectionVec;
  mForceVec = ZeVector3(0, 0, 0);
  // Clears SchedulerMode, Sleep, the failure bits and DecreaseMode together, so callers must set
  // any mode they want after setup, not before.
  mControl = kInitialControl;
  mDeltaTimeCoef = 1.0f;
  mStepRate = 0.0f;
  mTimeInterpolationRate = 1.0f;
  mTimeRestorationRate = 0.1f;
  sEffect* effects = sEffect::get();
  mBaseFps = effects ? effects->getBaseFps() : kDefaultBaseFps;
  mpRandom = effects ? effects->getRandom() : nullptr;
  mMotionSeed = -1;
  mRandomCounter = 0;
  mpRandomCounter = &mRandomCounter;
  mTimer = mReserved = mViewBufferSize = 0;
  mGroupNo = mMaterialNo = -1;
  mFlagCtrlFlag = mSetUp = mModeBits = 0;
  // Both the handle and mModelBound must be cleared before the setModel call at the end, which
  // ignores a new model while a live one is bound.
  mpModel.clear();
  mModelBound = 0;
  mpJointMatrix = nullptr;
  mSynchroFlag = 0;
  mJntNo = 0;
  mRelationEndType = kEndFinish;
  mModelWmatType = 0;
  mLoopFrame = mLoopFrameRest = 1;
  mLifeFrame = mLifeFrameRest = 0;
  mElementNum = mElementLiveNum = 0;
  mMotionOffset = ZeVector3(0, 0, 0);
  mbFinishing = false;
  if (model) setModel(model);
}

void uEffectEdit::setupWithSetData(rEffectSetData* data, const ZeVector3* position, const ZeVector3* direction,
                                   uCoord* model, u32 jointNo, u32 synchroFlag, bool decrease) {
  // The order matters: setup wipes the fields that follow, and setSetData builds the elements at
  // once, so joint, synchro flag and DecreaseMode must be in place before it. DecreaseMode, for
  // one, shrinks the pool sizes.
  setup(position, direction, model);
  mJntNo = u8(jointNo);
  mSynchroFlag = synchroFlag;
  setDecreaseMode(decrease);
  setSetData(data);
  if (mControl & kFailMask) endOrSleep();
}

void uEffectEdit::setupWithSetDataList(rEffectSetDataList* list, const ZeVector3* position,
                                       const ZeVector3* direction, uCoord* model, u32 jointNo, u32 synchroFlag,
                                       s32 groupNo, s32 materialNo, s32 motionSeed, bool decrease) {
  setup(position, direction, model);
  mJntNo = u8(jointNo);
  mSynchroFlag = synchroFlag;
  // The filters are set before the list is handed over because the build picks its entries by
  // them; -1 accepts any number.
  mGroupNo = groupNo;
  mMaterialNo = materialNo;
  mMotionSeed = motionSeed;
  // Draws then start from a known place in the random tables: with seed 5 the first draw
  // increments the counter and reads entry 6.
  if (motionSeed >= 0) mRandomCounter = u32(motionSeed);
  setDecreaseMode(decrease);
  // A list-less emitter still gets its unit: it idles until given one.
  if (list) {
    setSetDataList(list);
    if (mControl & kFailMask) endOrSleep();
  }
}

void uEffectEdit::setSetData(rEffectSetData* data) {
  // The elements built from the old resource go first, while that resource is still held.
  releaseWork();
  mSetUp = 0;
  holdResource(data);
  // Dropped only after the new reference is taken. If the same data is set again, its count never
  // reaches zero in between.
  dropResource(mpSetData);
  mpSetData = data;
  if (!data) {
    mControl |= kFailResource;
    return;
  }
  // Under SchedulerMode nothing is built here; mSetUp stays 0 and the next move does the build.
  if (!(mControl & kSchedulerMode)) buildFromSetData();
}

void uEffectEdit::setSetDataList(rEffectSetDataList* list) {
  releaseWork();
  mSetUp = 0;
  // Same order as in setSetData, for the same reason: hold the new one, then drop the old one.
  holdResource(list);
  dropResource(mpSetDataList);
  mpSetDataList = list;
  if (!list) {
    mControl |= kFailResource;
    return;
  }
  if (!(mControl & kSchedulerMode)) buildList();
}

void uEffectEdit::setModel(cUnit* model) {
  // A live binding is final: neither another model nor null replaces it. Once the bound unit is
  // gone the handle gives null and a new model is accepted.
  if (mModelBound && mpModel.get()) return;
  mpModel = model;
  if (model) {
    mModelBound = 1;
    // With an explicit direction (bit 0 set) 0x1 becomes 0x7; without one 0x0 becomes 0x3. Bit 2
    // thus records that the direction was given before the model was bound.
    mDirectionFlag = u8(mDirectionFlag | ((mDirectionFlag & 1) ? 0x6 : 0x3));
  } else {
    mModelBound = 0;
  }
}

uCoord* uEffectEdit::getModel() const {
  // Null both when the bound unit no longer exists and when there was none, so callers test the
  // result on every use.
  cUnit* unit = mpModel.get();
  return unit ? unit->castTo<uCoord>() : nullptr;
}

void uEffectEdit::setLoopFrame(u32 n) {
  // Writing the value already held must not refill mLoopFrameRest, or a property rewritten each
  // frame would run the pre-roll again and again.
  if (n == mLoopFrame) return;
  mLoopFrame = u16(n == 0 ? 1 : n > kLoopFrameMax ? kLoopFrameMax : n);
  mLoopFrameRest = mLoopFrame;
}

void uEffectEdit::setLifeFrame(u32 n) {
  // Clamped rather than truncated: 70000 becomes 65535, where a bare cast would give 4464. A value
  // of 0 means no life limit, as move() skips the countdown then.
  mLifeFrame = u16(n > 0xFFFF ? 0xFFFF : n);
  mLifeFrameRest = mLifeFrame;
}

void uEffectEdit::setTimer(u32 n) {
  if (mControl & kTimerControl) mTimer = n;
}

void uEffectEdit::setEventMode(bool on) {
  setControl(kEventMode, on);
  sEffect* effects = sEffect::get();
  // The bit and the generator change together; without an effect system there is no generator and
  // mpRandom is null.
  mpRandom = effects ? (on ? effects->getEventRandom() : effects->getRandom()) : nullptr;
}

void uEffectEdit::setDecreaseWaitMode(bool on) { setModeBit(kDecreaseWaitMode, on); }

void uEffectEdit::setNoFogMode(bool on) {
  setModeBit(kNoFogMode, on);
  updateElementDrawFlags();
}

void uEffectEdit::setNoReductionMode(bool on) {
  setModeBit(kNoReductionMode, on);
  updateElementDrawFlags();
}

void uEffectEdit::updateElementDrawFlags() {
  // Draw flags are computed when an element is built, so a mode changed later has to be pushed
  // into the existing elements. Those of type kMotion or above, or without a parameter record, are
  // skipped because calcDrawFlags reads that record.
  for (u32 i = 0; i < mElementNum && mpElementWork; ++i) {
    ElementWork& e = mpElementWork[i];
    if (e.mType < effectset::kMotion && e.mpParam) e.mDrawFlags = calcDrawFlags(e.mpParam);
  }
}

// ---- Ends and commands

bool uEffectEdit::endOrSleep() {
  // A scheduled unit stays alive to be woken or restarted, so callers may not assume that the unit
  // is gone after this call.
  if (mControl & kSchedulerMode) {
    mControl |= kSleep;
    return false;
  }
  kill();
  return true;
}

bool uEffectEdit::applyRelationEnd() {
  switch (mRelationEndType) {
    case kEndFinish:
      // Returns false because the unit lives on until its last particle has died; move() then ends
      // it through the live element count.
      finish();
      return false;
    case kEndNow:
      return true;
    case kEndCancel:
      cancel();
      return false;
    default:
      return false;
  }
}

void uEffectEdit::finish() {
  mbFinishing = true;
  // Emission stops but no particle is killed. The hold bit is cleared as in cancel(), so held
  // particles can run out as well. Calling this again changes nothing, which move() relies on once
  // the life has expired.
  for (u32 i = 0; i < mElementNum && mpElementWork; ++i) {
    mpElementWork[i].mState |= ElementWork::kStateFinished;
    mpElementWork[i].mEmitState = ElementWork::kEmitFinished;
    mpElementWork[i].mMode &= u8(~ElementWork::kModeHold);
  }
}

void uEffectEdit::cancel() {
  for (u32 i = 0; i < mElementNum && mpElementWork; ++i) mpElementWork[i].mMode &= u8(~ElementWork::kModeHold);
}

void uEffectEdit::restart() {
  mbFinishing = false;
  for (u32 i = 0; i < mElementNum && mpElementWork; ++i) {
    ElementWork& e = mpElementWork[i];
    // Bits 0, 1 and 15 are cleared before the initial state is set, so no finished mark from the
    // last run survives; the other bits are kept.
    e.mState = u16((e.mState & 0x7FFC) | ElementWork::kStateInitial);
    e.mEmitState = ElementWork::kEmitStart;
    resetElementRuntime(&e, e.mpParam, e.mpLifeParam, false);
    killAllParticles(&e);
  }
  // All elements count as live until the next step recounts them; otherwise a move without a whole
  // step would find zero and end the unit.
  if (mpElementWork) mElementLiveNum = mElementNum;
  resetTimers();
}

void uEffectEdit::clear() {
  // With no resource and no elements left, move() neither builds nor ends the unit unless a
  // failure bit is set: it idles until given new data.
  releaseResources();
  mSetUp = 0;
  mGroupNo = mMaterialNo = mMotionSeed = -1;
}

void uEffectEdit::resetTimers() {
  // The step count and blend flag in the high half stay until the next stepTime. In the low half
  // Sleep and all four failure bits are dropped, so a restart also wakes the unit, while the
  // scheduler, event, decrease and timer modes survive.
  mControl = (mControl & (0xFFFF0000u | kResetKeeps)) | kFirstMove | kGeneratorFirst;
  mRno = 0;
  mTimer = 0;
  mTimeInterpolationRate = 1.0f;
  mLoopFrameRest = mLoopFrame;
  mLifeFrameRest = mLifeFrame;
}

// Pairs with freeWork, which returns the block to the same allocator slot; an override of one
// needs an override of the other.
void* uEffectEdit::allocWork(u32 size) { return ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->alloc(size, 32); }

void uEffectEdit::freeWork(void* work) {
  if (work) ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->free(work);
}

void uEffectEdit::releaseWork() {
  // Elements are released before the block is freed because their records and pools lie inside it.
  for (u32 i = 0; i < mElementNum && mpElementWork; ++i) releaseElement(&mpElementWork[i]);
  if (mpMotionElement) releaseElement(mpMotionElement);
  freeWork(mpElementWork);
  // The motion element sits behind the pools in the same block, so it is only forgotten here, not
  // freed on its own.
  mpElementWork = mpMotionElement = nullptr;
  mElementNum = mElementLiveNum = 0;
  mWorkSize = 0;
  mViewBufferSize = 0;
  // The pointer may still aim at a counter inside an element record that has just been freed; it
  // goes back to the unit's own.
  mpRandomCounter = &mRandomCounter;
}

void uEffectEdit::releaseResources() {
  releaseWork();
  dropResource(mpSetData);
  dropResource(mpSetDataList);
  mpSetData = nullptr;
  mpSetDataList = nullptr;
}

void uEffectEdit::copySystemVector() {
  sEffect* effects = sEffect::get();
  mForceVec = effects ? effects->mForceVec : ZeVector3(0, 0, 0);
}

void uEffectEdit::advanceTimer() {
  if (!(mControl & kTimerControl)) mTimer += getSteps();
}

// ---- Time base

void uEffectEdit::stepTime() {
  // Without a source the base rate stands in, which makes the ratio below 1.
  f32 rate = spReferenceRate ? spReferenceRate() : mBaseFps;
  // A rate that is not a positive number counts as the authored one.
  if (!(rate > 0.0f) || !std::isfinite(rate)) rate = mBaseFps;
  // Effect frames per game frame: base 60 at a rate of 120 with both factors 1 gives 0.5, one step
  // every second move.
  mStepRate = mBaseFps / rate * mDeltaTimeCoef * mDeltaTime;
  if (!std::isfinite(mStepRate) || mStepRate < 0.0f) mStepRate = 0.0f;
  f32 fraction = mTimeInterpolationRate;
  f32 steps;
  if (mControl & kFirstMove) {
    mControl &= ~u32(kFirstMove);
    // The first move ignores the step rate, so the effect appears at once even when time stands
    // still. From the reset value 1.0 it runs exactly mLoopFrame steps and leaves fraction 0.
    steps = f32(mLoopFrame) + std::floor(fraction) - 1.0f;
  } else {
    fraction += mStepRate;
    // At a rate of exactly 1 a leftover fraction would never go away and the draw would blend
    // forever. It is worked off instead: with 0.25 left, 1.25 becomes 1.15, then 1.05, then 1.0.
    if (fraction != 1.0f && mStepRate == 1.0f) {
      if (fraction < 1.0f)
        fraction = std::fmin(fraction + mTimeRestorationRate, 1.0f);
      else
        fraction = std::fmax(fraction - mTimeRestorationRate, 1.0f);
    }
    // With mLoopFrameRest at its usual 1 this is just floor(fraction): 1.5 gives one step and
    // leaves 0.5. A larger rest adds its excess over 1 to this move only.
    steps = f32(mLoopFrameRest) + std::floor(fraction) - 1.0f;
    mLoopFrameRest = 1;
  }
  // At most kStepsMax steps a move, instead of wrapping the 15-bit count.
  const u32 count = steps <= 0.0f ? 0u : steps >= f32(kStepsMax) ? kStepsMax : u32(steps);
  fraction -= std::floor(fraction);
  if (!std::isfinite(fraction)) fraction = 0.0f;
  mTimeInterpolationRate = fraction;
  // The count is at most 600, so it fits the 15 bits. Two steps and a fraction of 0.5 make the
  // high half 0x8002; the low 16 bits, the modes, pass through.
  mControl = (mControl & ~(kStepMask | kBlend)) | (count << kStepShift) | (fraction != 0.0f ? kBlend : 0u);
}

// ---- Move, second pass, draw

void uEffectEdit::move() {
  // Reached with SchedulerMode, or after clear(). With no resource at all built stays true, and
  // the unit waits instead of failing.
  if (!mSetUp) {
    bool built = true;
    if (mpSetData)
      built = buildFromSetData();
    else if (mpSetDataList)
      built = buildList();
    if (!built) {
      endOrSleep();
      return;
    }
  }
  if (mElementNum == 0) {
    if (mControl & kFailMask) endOrSleep();
    return;
  }
  // Done before the sleep test, so a sleeping unit still follows its model and still notices when
  // the binding ends.
  if (!updateBinding()) {
    endOrSleep();
    return;
  }
  copySystemVector();
  if (mControl & kSleep) {
    // Asleep, the unit holds no claim on the radial blur.
    releaseRadialBlur();
    return;
  }
  // Moving elements may leave the pointer on an element's counter; draws made outside them must
  // use the unit's own.
  mpRandomCounter = &mRandomCounter;
  stepTime();
  const u32 steps = getSteps();
  if (mLifeFrame != 0) {
    // Counts effect steps, not game frames: 10 left at three steps a move goes 7, 4, 1, 0. Once it
    // is 0 the end is applied in every further move, even one without steps.
    if (mLifeFrameRest > steps) {
      mLifeFrameRest = u16(mLifeFrameRest - steps);
    } else {
      mLifeFrameRest = 0;
      if (applyRelationEnd()) {
        endOrSleep();
        return;
      }
    }
  }
  // Comes before the steps so that the elements spawn and move from the unit's new place.
  if (mpMotionElement) moveMotionElement();
  hookBeforeSteps();
  for (u32 s = 0; s < steps; ++s) {
    hookBeforeStep();
    // Recounted in each step, so the last step decides. With no step the old count stands and the
    // test below does not end the unit.
    mElementLiveNum = 0;
    for (u32 i = 0; i < mElementNum; ++i) {
      ElementWork* e = &mpElementWork[i];
      if ((e->mState & ElementWork::kStateRunning) && moveElement(e)) ++mElementLiveNum;
    }
  }
  if (!(mControl & kPostPassesLate)) {
    // Without a step nothing has placed the bound particles this frame, though their model may
    // have moved.
    if (steps == 0) repositionBoundParticles();
    runPreDrawPasses();
  }
  if (mElementLiveNum == 0) {
    endOrSleep();
    return;
  }
  if (steps) mControl &= ~u32(kStepRan);
}

void uEffectEdit::moveAfter() {
  if (mControl & kSleep) return;
  // Late passes run here, after the move; bound particles are re-placed whatever the step count
  // was.
  if (mControl & kPostPassesLate) {
    repositionBoundParticles();
    runPreDrawPasses();
  }
  // Must follow move(), which leaves this frame's step count in mControl; the early return above
  // stops the timer during sleep.
  advanceTimer();
}

bool uEffectEdit::getPosition(ZeVector3* out) {
  *out = ZeVector3(mPos.x, mPos.y, mPos.z, kPositionW);
  return true;
}

const char* uEffectEdit::getName() {
  // Set data wins over a list when both are held; with neither, the class name is given.
  if (mpSetData) return fileNamePart(mpSetData->getPath());
  if (mpSetDataList) return fileNamePart(mpSetDataList->getPath());
  return getDTI()->getName();
}
