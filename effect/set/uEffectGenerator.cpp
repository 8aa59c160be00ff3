// The effect generator: its build (a spawner and a motion element from the
// list record), its move along its own path, and the children its spawner
// creates each step.
#include "effect/set/uEffectGenerator.h"

#include <cstring>

#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "core/unit/uCoord.h"
#include "effect/resource/rEffectSetDataList.h"
#include "effect/set/RecordField.h"
#include "effect/set/uEffectEditFields.h"

// Runs a unit that plays an effect list by spawning child units from it while it follows a path of
// its own. On a move, the block of one spawner and one motion element is built if not yet set up,
// the binding, sleep state and life are checked, the path is moved once, and then the spawner is
// stepped. Each child gets its settings and owner before it joins the line given by getChildLine,
// where killChildren later finds it by that owner. The mbMoving flag tells kill whether the end
// came from inside the generator's own move, and mpRandomCounter is switched to the spawner's
// counter during each spawn step.
ZE_DTI_DEFINE(uEffectGenerator, uEffectEdit, 0, 0)

using effectset::ElementWork;
using effectset::field;

// ---- Properties: after the unit's, not the effect set unit's; no CANCEL,
// no single set data, no EX and no VFR group.

void uEffectGenerator::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  using G = uEffectGenerator;
  using U = uEffectEdit;
  cUnit::registerProperties(list);
  const u16 kGroupAttr = 6, kGroupEndAttr = 2, kField = kFieldAttribute, kEventAttr = 10;
  list->addMarker(this, P::kGroup, "Quendal Parameter", kGroupAttr);
  list->addAccessor<&U::getEventMode, &U::setEventMode>(this, "EventMode", P::kBool, kField);
  list->addAccessor<&U::getSchedulerMode, &U::setSchedulerMode>(this, "SchedulerMode", P::kBool, kField);
  list->addAccessor<&U::getSleep, &U::setSleep>(this, "Sleep", P::kBool, kField);
  list->addAccessor<&U::getDecreaseMode, &U::setDecreaseMode>(this, "DecreaseMode", P::kBool, kField);
  list->addMarker(this, P::kGroupEnd, "", kGroupEndAttr);
  list->addEvent<&U::finish>(this, "FINISH", kEventAttr);
  list->addEvent<&U::restart>(this, "RESTART", kEventAttr);
  list->addEvent<&U::clear>(this, "CLEAR", kEventAttr);
  list->addMarker(this, P::kGroup, "Edit Resource", kGroupAttr);
  list->addCustomAccessor<&U::getSetDataListObject, &U::setSetDataListObject>(this, "mpSetDataList",
                                                                            cResource::kPropertyTypeName, kField);
  addField<&U::mGroupNo>(list, "mGroupNo", P::kS32);
  addField<&U::mMaterialNo>(list, "mMaterialNo", P::kS32);
  list->addMarker(this, P::kGroupEnd, "", kGroupEndAttr);
  list->addMarker(this, P::kGroup, "Control Parameter", kGroupAttr);
  list->addAccessor<&U::getModelObject, &U::setModelObject>(this, "mpModel", P::kClassRef, 0x90);
  addField<&U::mJntNo>(list, "mJntNo", P::kU8);
  addField<&U::mOffsetVec>(list, "mOffsetVec", P::kVector3);
  addField<&U::mDirectionVec>(list, "mDirectionVec", P::kVector3);
  addField<&U::mDirectionFlag>(list, "mDirectionFlag", P::kU8);
  addField<&U::mFlagCtrlFlag>(list, "mFlagCtrlFlag", P::kU8);
  list->addMember(this, "mSynchroFlag", P::kU32, &mSynchroFlag, 0);
  addField<&U::mRelationEndType>(list, "mRelationEndType", P::kU8);
  addField<&U::mModelWmatType>(list, "mModelWmatType", P::kU8);
  // The plain loop and life values are handed to the children by copySettingsToChild, while the
  // two mGenerator values belong to this unit, so a list may set both pairs to different lengths.
  list->addAccessor<&U::getLoopFrameProperty, &U::setLoopFrame>(this, "mLoopFrame", P::kU32, kField);
  list->addAccessor<&G::getGeneratorLoopFrameProperty, &G::setGeneratorLoopFrame>(this, "mGeneratorLoopFrame",
                                                                                  P::kU32, kField);
  list->addAccessor<&U::getLifeFrameProperty, &U::setLifeFrame>(this, "mLifeFrame", P::kU32, kField);
  list->addAccessor<&G::getGeneratorLifeFrameProperty, &G::setGeneratorLifeFrame>(this, "mGeneratorLifeFrame",
                                                                                  P::kU32, kField);
  list->addAccessor<&U::getPos, &U::setPos>(this, "mPos", P::kVector3, kField);
  list->addAccessor<&U::getDir, &U::setDir>(this, "mDir", P::kVector3, kField);
  list->addMember(this, "mForceVec", P::kVector3, &mForceVec, 0);
  list->addMarker(this, P::kGroupEnd, "", kGroupEndAttr);
}

// ---- Set-up

void uEffectGenerator::createWithSetDataList(const ZeVector3* direction, rEffectSetDataList* list,
                                             const ZeVector3* position, uCoord* model, u32 jointNo,
                                             u32 synchroFlag, s32 groupNo, s32 materialNo, bool decrease) {
  mGeneratorLoopFrame = mGeneratorLoopFrameRest = 1;
  mGeneratorLifeFrame = mGeneratorLifeFrameRest = 0;
  // The -1 sits where createChild passes a child's spawn index, which is masked to be zero or
  // more, so the generator cannot be taken for a numbered child.
  setupWithSetDataList(list, position, direction, model, jointNo, synchroFlag, groupNo, materialNo, -1, decrease);
}

void uEffectGenerator::setGeneratorLoopFrame(u32 n) {
  // The test uses the raw value, before clamping: 0 against a stored 1 passes it and refills the
  // rest count, while 1 against a stored 1 leaves a running count alone.
  if (n == mGeneratorLoopFrame) return;
  mGeneratorLoopFrame = u16(n == 0 ? 1 : n > 0xFFFF ? 0xFFFF : n);
  mGeneratorLoopFrameRest = mGeneratorLoopFrame;
}

void uEffectGenerator::setGeneratorLifeFrame(u32 n) {
  // 0 means no life limit, since moveSteps counts down only a non-zero life. 70000 is stored as
  // 65535, and setting the same value again still refills the rest count.
  mGeneratorLifeFrame = u16(n > 0xFFFF ? 0xFFFF : n);
  mGeneratorLifeFrameRest = mGeneratorLifeFrame;
}

void uEffectGenerator::resetTimers() {
  uEffectEdit::resetTimers();
  mGeneratorLoopFrameRest = mGeneratorLoopFrame;
  mGeneratorLifeFrameRest = mGeneratorLifeFrame;
}

bool uEffectGenerator::buildGenerator() {
  resetTimers();
  const rEffectSetDataList* list = getSetDataList();
  const u8* lp = list ? list->getListParam() : nullptr;
  // The motion element's links entry follows the spawner's.
  if (!lp || list->getSetDataNum() + 1 >= list->getLinksNum()) {
    // The spawner's links entry is the one after the set data, the motion's the next. With 3 set
    // data these are entries 3 and 4, so a list with fewer than 5 links ends here.
    mControl |= kFailResource;
    return false;
  }
  const u32 motionSize = motionElementSize(lp[rEffectSetDataList::kListKind2], lp[kListMotionKeys] != 0);
  if (!motionSize) {
    mControl |= kFailResource;
    return false;
  }
  // The spawner's one pool record is where a motion record's particle
  // would be: its reset clears that, not the motion element behind it.
  const u32 capacity = 1, recordSize = kMotionHead;
  if (!allocElementBlock(1, &capacity, &recordSize, motionSize)) return false;
  ElementWork* spawner = mpElementWork;
  ElementWork* motion = mpMotionElement;
  // The order matters: the motion record is touched only once the spawner is initialised, and a
  // failure in either releases the whole block, so no half-built element is left to a later move.
  const bool built =
      initMotionElement(spawner) &&
      initMotionRecord(motion, list->getSetDataNum() + 1, lp[rEffectSetDataList::kListKind2],
                       lp[kListMotionKeys] != 0, list->getRelation2(),
                       pickSeed(field<s32>(lp, kListMotionSeed), -1), kGeneratorKeySlots);
  if (!built) {
    mControl |= kFailElement;
    releaseWork();
    return false;
  }
  // The live count stands for the spawner alone, not for its children: 1 while it can still emit,
  // 0 once its emission has finished.
  mElementLiveNum = 1;
  mSetUp = 1;
  return true;
}

void uEffectGenerator::restart() {
  mbFinishing = false;
  if (ElementWork* e = getSpawner()) {
    // The mask drops the top bit and the two lowest bits before the initial state is set, and
    // keeps the rest, so flags found at build time such as the position key survive a restart if
    // they lie in between.
    e->mState = u16((e->mState & 0x7FFC) | ElementWork::kStateInitial);
    e->mEmitState = ElementWork::kEmitStart;
    resetElementRuntime(e, getSetDataList()->getListParam(), nullptr, true);
    mElementLiveNum = 1;
  }
  if (mpMotionElement) resetMotionElement(mpMotionElement);
  resetTimers();
}

// ---- Move

void uEffectGenerator::move() {
  mbMoving = true;
  // moveSteps has many early returns, so the flag is set and cleared around it here. If it stayed
  // set, a later kill from outside would leave the children running.
  moveSteps();
  mbMoving = false;
}

void uEffectGenerator::kill() {
  if (!mbMoving) killChildren();
  uEffectEdit::kill();
}

void uEffectGenerator::killChildren() {
  sUnit* units = sUnit::get();
  sUnit::MoveLine* line = units ? units->getLine(getChildLine()) : nullptr;
  cUnit* next = nullptr;
  for (cUnit* unit = line ? line->getTop() : nullptr; unit; unit = next) {
    // The link is read before the unit can be ended, as the walk could not go on from a unit
    // already taken off the line. The owner test spares units that other generators put on the
    // same line.
    next = unit->mpNext;
    auto* child = unit->castTo<uEffectEdit>();
    if (child && child->mOwner.get() == this) units->endUnitNow(child);
  }
}

u32 uEffectGenerator::getChildLine() const {
  const u32 line = getMoveLine() + 1;
  // A generator on the last line shares it with its children. spawnStep and killChildren both ask
  // here, so they agree on the line as long as the generator's own line stays the same.
  return line < sUnit::kLineNum ? line : sUnit::kLineNum - 1;
}

void uEffectGenerator::moveSteps() {
  if (!mSetUp && getSetDataList() && !buildGenerator()) {
    endOrSleep();
    return;
  }
  if (mElementNum == 0) {
    if (mControl & kFailMask) endOrSleep();
    return;
  }
  // The binding is checked before the sleep test below, so a sleeping generator still reacts when
  // its binding fails.
  if (!updateBinding()) {
    endOrSleep();
    return;
  }
  copySystemVector();
  if (mControl & kSleep) return;
  mpRandomCounter = &mRandomCounter;
  stepTime();
  const u32 steps = getSteps();
  // The generator's own life comes before its spawns; mLifeFrame is its
  // children's.
  if (mGeneratorLifeFrame != 0) {
    // The comparison is strict and comes before the spawns. With a life of 3 and one step a move,
    // the first two moves spawn, and the third finds 1 left, sets 0 and ends without spawning.
    if (mGeneratorLifeFrameRest > steps) {
      mGeneratorLifeFrameRest = u16(mGeneratorLifeFrameRest - steps);
    } else {
      mGeneratorLifeFrameRest = 0;
      endOrSleep();
      return;
    }
  }
  hookBeforeSteps();
  moveMotion();
  for (u32 s = 0; s < steps; ++s) {
    hookBeforeStep();
    spawnStep();
  }
  // Tested after the whole loop, so children made by the spawner's last step are already on their
  // line when the generator ends.
  if (mElementLiveNum == 0) {
    endOrSleep();
    return;
  }
  if (steps) mControl &= ~u32(kStepRan);
}

void uEffectGenerator::moveAfter() {
  if (!(mControl & kSleep)) advanceTimer();
}

void uEffectGenerator::moveMotion() {
  const u8* lp = getSetDataList()->getListParam();
  // The path starts at the unit's position unless the list flag selects the three floats stored at
  // bytes 160, 164 and 168 of the record.
  ZeVector3 start = mPos;
  if (field<u32>(lp, kListFlags) & kFlagPathStart)
    start = ZeVector3(field<f32>(lp, kListPathStart), field<f32>(lp, kListPathStart + 4),
                      field<f32>(lp, kListPathStart + 8));
  moveMotionElement(&start);
}

void uEffectGenerator::spawnStep() {
  ElementWork* e = getSpawner();
  const u8* lp = getSetDataList()->getListParam();
  e->mMode ^= ElementWork::kModeParity;
  mpRandomCounter = &e->mRandomCounter;
  hookBeforeElement(e);
  const u32 n = stepEmission(e);
  const bool burstIndex = field<u32>(lp, kListFlags) & kFlagBurstIndex;
  const u8 axis = lp[kListAxisCode];
  uCoord* model = mModelBound ? getModel() : nullptr;
  const ZeVector3 zero(0, 0, 0);
  for (u32 i = 0; i < n; ++i) {
    // With the burst flag, children of one step share an index, as that counter rises once after
    // the loop. From zero, two bursts of 3 give 0,0,0 then 1,1,1; without the flag they give 0,1,2
    // then 3,4,5.
    const u32 index = burstIndex ? e->mBurstsEmitted : e->mEmitted;
    // Zeroed anew for each child, so one spawned without a strip hands zeros, not the last child's
    // data, to a fixed motion record.
    u8 record[32] = {};
    ZeVector3 point(0, 0, 0), dir(0, 0, 0);
    bool world = false;
    const bool strip = e->mpLinks && e->mpLinks->mpStrip;
    if (strip) {
      ZeVector3 sourceDir(0, 0, 0);
      world = spawnPosition(e, record, index, &point, &sourceDir, true);
      getSpawnDirection(&dir, *e, world ? zero : point, sourceDir);
    } else {
      if (e->mState & ElementWork::kStatePositionKey)
        pickSpawnOffsetByKey(*e, &point, index);
      else
        pickSpawnOffset(*e, &point, index);
      getSpawnDirection(&dir, *e, point, zero);
    }
    u8 wmat = 0;
    if (!world) {
      if (model) {
        point = mOffsetVec + point;  // the child binds to the model
      } else {
        // Code 6 leaves point and direction unturned. Otherwise both are turned by mDir before
        // mPos is added, so the turn is about the generator's position. A zero direction is
        // skipped, as zero stands for none below.
        if (axis != 6) {
          alignVector(axis, mDir, &point, point);
          if (dir.x != 0.0f || dir.y != 0.0f || dir.z != 0.0f) alignVector(axis, mDir, &dir, dir);
        }
        point = point + mPos;
      }
    } else if (e->mRelationKind == effectset::kFixed && (lp[kListSourceFlags] & kSourceChildAtOrigin)) {
      point = zero;
      if (model) wmat = 1;
    }
    const bool noDir = dir.x == 0.0f && dir.y == 0.0f && dir.z == 0.0f;
    // A spawn without a direction borrows the unit's own where the element calls for one; if it is
    // still zero, the child is given a null pointer instead of a zero vector.
    if (noDir && usesUnitDirection(*e)) dir = mDir;
    const bool hasDir = !(dir.x == 0.0f && dir.y == 0.0f && dir.z == 0.0f);
    if (uEffectEdit* child = createChild(point, hasDir ? &dir : nullptr, model, index)) {
      copySettingsToChild(child);
      child->mOwner = this;
      if (ElementWork* m = child->mpMotionElement) {
        // The child's motion element takes the spawner's seed and starts its counter from it, in
        // place of what its own set-up chose.
        m->mSeed = e->mSeed;
        m->mRandomCounter = e->mSeed;
        if (m->mRelationKind == effectset::kFixed)
          std::memcpy(getMotionParticle(m)->block<u8>(m->mRelationOffset), record, sizeof record);
      }
      child->mModelWmatType = wmat;
      sUnit* units = sUnit::get();
      // A child no line takes is not kept.
      if (!units || !units->addUnit(getChildLine(), child)) delete child;
    }
    // A child that could not be made still counts.
    ++e->mEmitted;
  }
  if (n != 0) ++e->mBurstsEmitted;
  // Finishing is only noted here; moveSteps ends the unit after its remaining steps.
  mElementLiveNum = e->mEmitState != ElementWork::kEmitFinished ? 1 : 0;
  // Puts the shared pointer back on the unit's counter, so random draws outside a spawn step do
  // not advance the spawner's sequence.
  mpRandomCounter = &mRandomCounter;
}

uEffectEdit* uEffectGenerator::createChild(const ZeVector3& position, const ZeVector3* direction, uCoord* model,
                                           u32 index) {
  auto* child = new uEffectEdit;
  if (!child) return nullptr;
  // Masking to 31 bits keeps the signed index from turning negative: 0x80000000 becomes 0, not a
  // negative number like the generator's own -1.
  child->setupWithSetDataList(getSetDataList(), &position, direction, model, mJntNo, mSynchroFlag, mGroupNo,
                              mMaterialNo, s32(index & 0x7FFFFFFF), getDecreaseMode());
  return child;
}

void uEffectGenerator::copySettingsToChild(uEffectEdit* child) {
  child->setTransView(getTransView());
  child->setEventMode(getEventMode());
  child->setDecreaseMode(getDecreaseMode());
  child->setLoopFrame(mLoopFrame);
  child->setLifeFrame(mLifeFrame);
  child->mDeltaTimeCoef = mDeltaTimeCoef;
}
