// Scenario triggers and their records.
#include "game/flow/script/scenario/cScenario.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/scenario/cScenarioArgKinds.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"

// Runs a scenario trigger, from building its zone, argument and prompts to firing and cleaning up.
// Each update first checks the status bits and the story progress window, then lets the boot type
// decide from zone presence, a remembered hit or a button press whether the trigger fires. For
// zone boot types the task routine runs before fire(), which marks mStatus and writes the hit
// memory flag. mStatus holds the public state, while mInternal records who frees the zone, whether
// prompts exist and whether the end step has run. Prompts depend on both the argument and the
// zone, so they are removed before either goes.
ZE_DTI_DEFINE(cScenarioData, ZeObject, 0, 0)
ZE_DTI_DEFINE(cScenario, ZeObject, 0, 0)

namespace {
// Values of mHitMemType that use a game flag. Local sets it directly on this machine, host sends
// it only from the session host, and shared sends it from whichever machine fired. Other values
// have no hit memory.
enum : u32 { kHitMemLocal = 1, kHitMemHost = 5, kHitMemShared = 6 };
}  // namespace

// The record owns all three objects. One handed on to a cScenario, which deletes what it is given,
// must be nulled here first or it is deleted twice.
cScenarioData::~cScenarioData() {
  delete mpParam;
  delete mpShape;
  delete mpArg;
}

void cScenarioData::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  if (ZeProperty* p = list->addMember(this, "Param", ZeProperty::kClassRef, &mpParam))
    p->mpClass = &cScenarioParam::DTI;
  if (ZeProperty* p = list->addMember(this, "Shape", ZeProperty::kClassRef, &mpShape))
    p->mpClass = &AreaHitShape::DTI;
  if (ZeProperty* p = list->addMember(this, "Arg", ZeProperty::kClassRef, &mpArg))
    p->mpClass = &cScenarioArg::DTI;
}

// ---- Construction and properties.

cScenario::cScenario() : mpParam(new cScenarioParam) {}

// Prompts go first because they belong to the argument and read the zone. Virtual calls made here
// reach cScenario's own versions, never a derived class's override.
cScenario::~cScenario() {
  removeButtons();
  releaseAreaHit();
  delete mpArg;
  delete mpParam;
}

void cScenario::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  // Param, Arg and Shape go through setters because assigning them does ownership work: deleting
  // the old object, dropping prompts or building the zone.
  if (ZeProperty* p = list->addAccessor<&cScenario::getParam, &cScenario::setParam>(
          this, "Param", ZeProperty::kClassRef, ZeProperty::kAttrAccessor))
    p->mpClass = &cScenarioParam::DTI;
  if (ZeProperty* p = list->addAccessor<&cScenario::getArg, &cScenario::setArg>(
          this, "Arg", ZeProperty::kClassRef, ZeProperty::kAttrAccessor))
    p->mpClass = &cScenarioArg::DTI;
  if (ZeProperty* p = list->addAccessor<&cScenario::getShapeProperty, &cScenario::setShapeProperty>(
          this, "Shape", ZeProperty::kClassRef, ZeProperty::kAttrAccessor))
    p->mpClass = &AreaHitShape::DTI;
  list->addMember(this, "mStatus", ZeProperty::kU32, &mStatus, ZeProperty::kAttrNotStored);
  list->addAccessor<&cScenario::getNameProperty, &cScenario::setNameProperty>(
      this, "Name", ZeProperty::kString, ZeProperty::kAttrAccessor | ZeProperty::kAttrNotStored);
  // These fields mirror values kept in mpParam. The accessor needs a setter, so ignoreU32 takes
  // the value and drops it.
  constexpr u16 kReadField =
      ZeProperty::kAttrAccessor | ZeProperty::kAttrNotStored | ZeProperty::kAttrReadOnly;
  list->addAccessor<&cScenario::getPriorityProperty, &cScenario::ignoreU32>(this, "mPriority",
                                                                            ZeProperty::kU32, kReadField);
  list->addAccessor<&cScenario::getTaskTypeProperty, &cScenario::ignoreU32>(this, "mTaskType",
                                                                            ZeProperty::kU32, kReadField);
  list->addAccessor<&cScenario::getBootTypeProperty, &cScenario::ignoreU32>(this, "mBootType",
                                                                            ZeProperty::kU32, kReadField);
  if (ZeProperty* p = list->addMember(this, "AreaHit", ZeProperty::kClassRef, &mpAreaHit))
    p->mpClass = &cAreaHit::DTI;
}

// Takes ownership, and null is allowed. An existing zone keeps its flags, so set Param before
// Shape if the new zone is to start with this mDetectAttr.
void cScenario::setParam(cScenarioParam* param) {
  if (param == mpParam) return;
  delete mpParam;
  mpParam = param;
}

void cScenario::setArg(cScenarioArg* arg) {
  // Without this test, setting the current argument again would delete it and keep a dangling
  // pointer.
  if (arg == mpArg) return;
  // The prompts are the old argument's: they go first.
  removeButtons();
  delete mpArg;
  mpArg = arg;
  // The prompts' availability test asks the owner whether it is live, so an argument without this
  // link has no available prompts.
  if (mpArg) mpArg->setOwner(this);
}

AreaHitShape* cScenario::getShape() const { return mpAreaHit ? mpAreaHit->getShape() : nullptr; }

// Takes ownership: the shape is deleted even when no zone could be made. Null changes nothing and
// does not remove the zone.
void cScenario::setShape(AreaHitShape* shape) {
  if (!shape) return;
  if (mpAreaHit || createAreaHit()) {
    mpAreaHit->setShapeFrom(shape);
    // Added after createAreaHit, which assigns mFlags from the detect mask and would overwrite
    // them.
    if (shape->AngleFlag) mpAreaHit->mFlags |= kZoneAngleFlag;
    if (shape->TowardFlag) mpAreaHit->mFlags |= kZoneTowardFlag;
  }
  delete shape;
}

// The name is kept in the zone's shape, so a name set before there is a zone is lost.
void cScenario::setName(const char* name) {
  if (AreaHitShape* shape = getShape()) shape->Name = name ? name : "";
}

// ---- Zone and prompts.

cAreaHit* cScenario::createAreaHit() {
  releaseAreaHit();
  // Without the area-hit system (tools, tests of one trigger) the zone is the
  // trigger's own: never updated by the system, deleted with the trigger.
  sAreaHit* zones = sAreaHit::get();
  cAreaHit* zone = zones ? zones->create(0, nullptr) : new cAreaHit;
  if (!zone) return nullptr;
  if (zones)
    mInternal |= kInternalZone;
  else
    zone->init(0, nullptr);
  zone->mFlags = mpParam ? mpParam->mDetectAttr : cScenarioParam::kDetectPlayers;
  zone->mbEnable = true;
  mpAreaHit = zone;
  return zone;
}

void cScenario::releaseAreaHit() {
  if (!mpAreaHit) return;
  // The prompts read the zone's players; made anew with the next zone.
  removeButtons();
  sAreaHit* zones = sAreaHit::get();
  // kInternalZone remembers where the zone came from, so a self-made zone is deleted directly even
  // if the area-hit system has appeared since.
  if ((mInternal & kInternalZone) && zones)
    zones->remove(mpAreaHit);
  else
    delete mpAreaHit;
  mInternal &= ~kInternalZone;
  mpAreaHit = nullptr;
}

cActionButton** cScenario::createButtons() {
  removeButtons();
  if (!mpArg) return nullptr;
  mpButtons = new (std::nothrow) cActionButton*[kSlotNum];
  if (!mpButtons) return nullptr;
  mInternal |= kInternalButtons;
  // Entries may be null, as the base argument offers no prompt. The array still counts as made, so
  // those slots are not asked again until removeButtons.
  for (u32 slot = 0; slot < kSlotNum; ++slot) mpButtons[slot] = mpArg->createButton(s32(slot), this);
  return mpButtons;
}

void cScenario::removeButtons() {
  if (!mpButtons) return;
  sActionButton* buttons = sActionButton::get();
  for (u32 slot = 0; slot < kSlotNum; ++slot)
    if (buttons) buttons->remove(mpButtons[slot]);
  delete[] mpButtons;
  mpButtons = nullptr;
  mInternal &= ~kInternalButtons;
}

bool cScenario::isButtonPushed(s32 slot) const {
  const cActionButton* button = getButton(slot);
  return button && button->mPressed;
}

void cScenario::setButtonEnable(s32 slot, u8 value) {
  cActionButton* button = getButton(slot);
  if (!button) return;
  button->mEnable = value;
  button->mArmed = value;
}

// ---- Types.

cScenarioArg::TaskFunc cScenario::lookupTaskFunc(u32 type) {
  // A type without a routine gives null, which runTask treats as kTaskContinue: the trigger can
  // still fire, but its task never finishes it.
  switch (type) {
    case 3:
      return &cScenarioArg_Message::runTask;
    case 4:
      return &cScenarioArg_Flag::runTask;
    case 5:
      return &cScenarioArg_CHP::runTask;
    case 6:
      return &cScenarioArg_BootFSM::runTask;
    default:
      return nullptr;
  }
}

void cScenario::setTaskType(u32 type) {
  mStatus = 0;
  if (!mpParam) return;
  mpParam->mTaskType = type;
  // What each type makes: its argument kind (null deletes the argument),
  // its boot type and whether the zone takes the players' mask.
  const ZeDTI* kind = nullptr;
  // Boot type 3, a single firing on zone presence, is the default; only the message type replaces
  // it, with the repeating prompt of type 5.
  u32 boot = 3;
  switch (type) {
    case 0:
    case 2:
    case 8:
      break;
    case 3:
      kind = &cScenarioArg_Message::DTI;
      boot = 5;
      mpParam->mActBtnMesId = 0;
      mpParam->mActBtnScePrio = 2;
      break;
    case 4:
      kind = &cScenarioArg_Flag::DTI;
      break;
    case 5:
      kind = &cScenarioArg_CHP::DTI;
      break;
    case 6:
      kind = &cScenarioArg_BootFSM::DTI;
      mpParam->mActBtnScePrio = 1;
      break;
    // Drops the argument and clears the detect mask, so with kCheckAny no zone presence can meet
    // the condition.
    case 7:
      setArg(nullptr);
      mpParam->mBootType = 3;
      mpParam->mDetectAttr = 0;
      if (mpAreaHit) mpAreaHit->mFlags = 0;
      return;
    default:
      // By now mStatus is cleared and mTaskType is already changed; the argument, boot type and
      // detect mask stay.
      return;  // 1 and unknown types keep everything
  }
  setArg(kind ? static_cast<cScenarioArg*>(const_cast<ZeDTI*>(kind)->newInstance()) : nullptr);
  mpParam->mBootType = boot;
  mpParam->mDetectAttr = cScenarioParam::kDetectPlayers;
  if (mpAreaHit) mpAreaHit->mFlags = mpParam->mDetectAttr;
}

void cScenario::setDetectAttr(u32 value) {
  if (!mpParam) return;
  mpParam->setDetectAttr(value);
  // Reads the mask back from Param rather than using value, so the zone gets what the Param setter
  // stored.
  if (mpAreaHit) mpAreaHit->mFlags = mpParam->mDetectAttr;
}

// ---- Status.

u32 cScenario::setStatusBits(u32 mask, bool on) {
  if (on)
    mStatus |= mask;
  else
    mStatus &= ~mask;
  return on ? mask : 0;
}

// True stops the trigger and false lets it run again. Stopping runs the end step first, but that
// step happens once in the trigger's life, so a later stop does not repeat it.
void cScenario::setActive(bool stop) {
  if (stop) {
    if (!isStopped()) runEndStep();
    mStatus |= kStatusStopped;
  } else {
    mStatus &= ~kStatusStopped;
  }
}

u32 cScenario::progressNo() {
  sInfoMan* info = sInfoMan::get();
  return info ? u32(info->getLiveGameInfo().mProgress.mProgress) : 0;
}

f32 cScenario::deltaSec() { return sActionButton::deltaSec(); }

bool cScenario::isSessionHost() {
  const cGameSys* game = sInfoMan::env().mpGameSys;
  return !game || game->mMemberIndex == game->mHostIndex;
}

bool cScenario::isLive() const {
  if (testStatus(kStatusStopped | kStatusFinished | kStatusRetired)) return false;
  // The window closes when progress reaches mSceNo: with mSceNo 100 the trigger is live at 99 and
  // not at 100. With mSceNo 0 it is never live.
  return mpParam && mpParam->mSceNo > progressNo();
}

u32 cScenario::getHitBits() const { return mpAreaHit ? mpAreaHit->mResult : 0; }

// With mask 0x3 and bits 0x5 the common part is 0x1, so kCheckAny holds and kCheckAll does not. An
// empty mask fails kCheckAny and passes kCheckAll.
bool cScenario::testHitBits(u32 bits) const {
  if (!mpParam) return false;
  const u32 mask = mpParam->mDetectAttr;
  if (mpParam->mCheckType == kCheckAny) return (bits & mask) != 0;
  if (mpParam->mCheckType == kCheckAll) return (bits & mask) == mask;
  return false;
}

bool cScenario::isFlagConditionMet() const { return mpAreaHit && testHitBits(mpAreaHit->mResult); }
bool cScenario::wasFlagConditionMet() const { return testHitBits(mPrevHitBits); }

bool cScenario::isPlayerInArea(s32 slot) const {
  return mpAreaHit && slot >= 0 && slot < s32(kSlotNum) && (mpAreaHit->mResult & (1u << slot));
}

bool cScenario::checkUnitInShape(cUnit* unit) const {
  return mpAreaHit && unit && mpAreaHit->isUnitInside(unit);
}

bool cScenario::checkPointInShape(const ZeVector3& point, f32 radius) const {
  // The zone's point test has no radius: a probe counts by its centre.
  (void)radius;
  return mpAreaHit && mpAreaHit->isPointInside(point, 0.0f);
}

// ---- Hit memory.

bool cScenario::isHitMemoryType() const {
  return mpParam && (mpParam->mHitMemType == kHitMemLocal || mpParam->mHitMemType == kHitMemHost ||
                     mpParam->mHitMemType == kHitMemShared);
}

bool cScenario::hitMemoryFlag() const {
  const cNoxMainState* nox = cNoxMainState::get();
  return isHitMemoryType() && mpParam->mHitMemIndex <= kFlagNoMax && nox &&
         nox->checkGameFlag(mpParam->mHitMemIndex);
}

void cScenario::writeHitMemory() {
  if (!isHitMemoryType() || mpParam->mHitMemIndex > kFlagNoMax) return;
  const u32 n = mpParam->mHitMemIndex;
  if (mpParam->mHitMemType == kHitMemLocal) {
    if (cNoxMainState* nox = cNoxMainState::get()) nox->setGameFlag(n);
    return;
  }
  aGame* game = aGame::get();
  if (game && (mpParam->mHitMemType == kHitMemShared || isSessionHost())) game->setGameFlagSync(n, true);
}

bool cScenario::restoreHitMemory() {
  if (!hitMemoryFlag()) return false;
  mStatus |= kStatusRemembered;
  return true;
}

void cScenario::fire() {
  mStatus &= ~kStatusRemembered;
  mStatus |= kStatusFired | kStatusHasFired;
  writeHitMemory();
}

// ---- Running.

void cScenario::runTask() {
  // Looked up only while none is set, so a routine given through setTaskFunc takes precedence. The
  // routine may receive a null argument.
  if (!mpTaskFunc) mpTaskFunc = lookupTaskFunc(getTaskType());
  const s32 result = mpTaskFunc ? mpTaskFunc(mpArg) : cScenarioArg::kTaskContinue;
  if (result == cScenarioArg::kTaskStop) {
    mStatus |= kStatusStopped;
  } else if (result == cScenarioArg::kTaskFinished) {
    // The end step must run now, because later updates return as soon as they see kStatusFinished.
    runEndStep();
    mStatus |= kStatusFinished;
  }
}

void cScenario::runEndStep() {
  // Set even when there is no end routine, this bit lets callers ask for the end step repeatedly
  // without running it twice.
  if (mInternal & kInternalEnded) return;
  if (!mpEndFunc) mpEndFunc = lookupEndFunc(getTaskType());
  if (mpEndFunc && mpArg) mpEndFunc(mpArg);
  mInternal |= kInternalEnded;
}

void cScenario::updatePrompts(bool single) {
  if (single && hasFired()) return;
  // New prompts are first read for presses on the next update. When creation fails, it is tried
  // again then.
  if (!mpButtons) {
    createButtons();
    return;
  }
  const f32 delta = deltaSec();
  for (s32 slot = 0; slot < s32(kSlotNum); ++slot) {
    if (single) {
      if (!isButtonPushed(slot)) continue;
      fire();
      removeButtons();
      // removeButtons has freed the array, so the loop must not go on. If two players press in the
      // same update, the lower slot wins.
      return;
    }
    if (isButtonPushed(slot)) {
      fire();
      mpParam->resetButtonTimer(u32(slot));
    }
    // Enabling is decided before the timer is counted, so what the count changes here shows on the
    // prompt at the next update.
    setButtonEnable(slot, mpParam->getButtonTimer(u32(slot)) <= 0.0f ? 1 : 0);
    mpParam->countButtonTimer(u32(slot), delta);
  }
}

void cScenario::update() {
  if (testStatus(kStatusStopped | kStatusFinished | kStatusRetired) || !mpParam) return;
  if (progressNo() >= mpParam->mSceNo) return;
  // Read on every update, so a flag set elsewhere during play also counts as a hit.
  if (hitMemoryFlag()) mStatus |= kStatusRemembered;
  mStatus &= ~kStatusFired;
  const u32 boot = mpParam->mBootType;
  const bool remembered = testStatus(kStatusRemembered);
  const bool blocked = mpParam->mCheckType == kCheckNever;
  switch (boot) {
    case 0:
      runTask();
      break;
    case 1:
      if (!mpAreaHit) return;
      // Once fired, the task runs on every update, even after the players have left the zone.
      if (hasFired() || isFlagConditionMet() || remembered) {
        runTask();
        fire();
      }
      break;
    case 2:
      if (!mpAreaHit) return;
      // kCheckNever must also block a remembered hit, which would otherwise pass the test below.
      if (blocked) break;
      if (isFlagConditionMet() || remembered) {
        runTask();
        fire();
      } else if (wasFlagConditionMet()) {
        // Reached when the condition held at the last update and no longer does, for example when
        // the last detected player leaves.
        runEndStep();
      }
      break;
    case 3:
      if (!mpAreaHit || hasFired()) return;
      if (!blocked && (isFlagConditionMet() || remembered)) {
        runTask();
        runEndStep();
        fire();
      }
      break;
    case 4:
      if (!mpAreaHit) return;
      // Fires on entry only, unless a hit is remembered. With kCheckAny and mask 0x3, bits going
      // from 0 to 0x1 fire, while 0x1 to 0x3 do not.
      if (!blocked && ((isFlagConditionMet() && !wasFlagConditionMet()) || remembered)) {
        runTask();
        runEndStep();
        fire();
      }
      break;
    case 5:
      updatePrompts(false);
      break;
    case 6:
      if (hasFired()) return;
      updatePrompts(true);
      break;
    default:
      break;
  }
  // Saved last, so the tests above compare against the earlier update. The early returns leave the
  // old bits in place.
  if (mpAreaHit) mPrevHitBits = mpAreaHit->mResult;
}
