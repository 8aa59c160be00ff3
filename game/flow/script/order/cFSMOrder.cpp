// The order set: construction and reset, the frame's move and clock step,
// starting machines, the registered properties and the orders' registration.
#include "game/flow/script/order/cFSMOrder.h"

#include "core/ZeError.h"
#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "resource/cResource.h"
#include "game/ai/fsm/cAIFSMManager.h"
#include "game/ai/resource/rAIFSM.h"
#include "game/ai/sAI.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/script/cFSMTaskCtrl.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/work/uPawn.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/screen/uCinemaScope.h"

// Runs one scripted state machine for a stage or an owner unit. Startup passes the table of named
// orders to the machine registry. A start call then builds a machine from a resource, hands it to
// the agent and enables the set. On each enabled, unpaused frame, move() advances the clocks and
// then resets or steps the agent, whose orders come back as member calls on this object. Machines
// and orders share the free variables, local flags, clocks and camera state held here, which the
// property list exposes.
ZE_DTI_DEFINE(cFSMOrder, ZeObject, 0, 0)

namespace {
constexpr u32 kOrderAlignment = 32;
constexpr const char* kNoMachine = "NO MACHINE";

}  // namespace

// The base orders in registration order: slot order except that "ApplySound"
// and "ApplyEffect" come before "AreaHit" and "BattleBGM" before
// "SoundStream". "Flag" is one registration with its entry and every-frame
// forms.
const cFSMOrder::Registration cFSMOrder::kOrders[kOrderNum] = {
    {"Finish", &cFSMOrder::orderFinish, nullptr, nullptr},
    {"End", &cFSMOrder::orderEnd, nullptr, nullptr},
    {"FreeIns", &cFSMOrder::orderFreeIns, nullptr, "cFSMOrder::FuncParamFreeS"},
    {"FreeReal", &cFSMOrder::orderFreeReal, nullptr, "cFSMOrder::FuncParamFreeF"},
    {"Flag", &cFSMOrder::orderFlagEnter, &cFSMOrder::orderFlagUpdate, "cFSMOrder::FuncParamSetFlag"},
    {"Timer", &cFSMOrder::orderTimer, nullptr, "cFSMOrder::FuncParamTimer"},
    {"SceNo", &cFSMOrder::orderSceNo, nullptr, "cFSMOrder::FuncParamS32"},
    {"AttackRights", &cFSMOrder::orderAttackRights, nullptr, "cFSMOrder::FuncParamS32"},
    {"JumpArea", &cFSMOrder::orderJumpArea, nullptr, "cFSMOrder::FuncParamJumpArea"},
    {"Event", &cFSMOrder::orderEventEnter, &cFSMOrder::orderEventUpdate, "cFSMOrder::FuncParamEvent"},
    {"Chapter", &cFSMOrder::orderChapter, nullptr, "cFSMOrder::FuncParamChapter"},
    {"CineSco", &cFSMOrder::orderCineSco, nullptr, "cFSMOrder::FuncParamBool"},
    {"GameOver", &cFSMOrder::orderGameOver, nullptr, "cFSMOrder::FuncParamGameOver"},
    {"ActionButton", &cFSMOrder::orderActionButton, nullptr, "cFSMOrder::FuncParamActBtn"},
    {"ActionButtonHide", &cFSMOrder::orderActionButtonHide, nullptr, "cFSMOrder::FuncParamActBtnHide"},
    {"EnemySet", &cFSMOrder::orderEnemySet, nullptr, "cFSMOrder::FuncParamSetEnemy"},
    {"EnemyAdd", &cFSMOrder::orderEnemyAddEnter, &cFSMOrder::orderEnemyAddUpdate, "cFSMOrder::FuncParamAddEnemy"},
    {"EnemyRandom", &cFSMOrder::orderEnemyRandom, nullptr, "cFSMOrder::FuncParamRandomEnemy"},
    {"EnemyKill", &cFSMOrder::orderEnemyKill, nullptr, "cFSMOrder::FuncParamKillEnemy"},
    {"EnemyCheck", nullptr, &cFSMOrder::orderEnemyCheck, "cFSMOrder::FuncParamCheckEnemy"},
    {"ObjModelCheck", nullptr, &cFSMOrder::orderObjModelCheck, "cFSMOrder::FuncParamCheckObjModel"},
    {"On/Off", &cFSMOrder::orderOnOff, nullptr, "cFSMOrder::FuncParamUnitOnOff"},
    {"Kill", &cFSMOrder::orderKill, nullptr, "cFSMOrder::FuncParamUnitKill"},
    {"OmEnd", &cFSMOrder::orderOmEnd, nullptr, "cFSMOrder::FuncParamOmEnd"},
    {"NpcIgnoreUnit", &cFSMOrder::orderNpcIgnoreUnit, nullptr, "cFSMOrder::FuncParamNpcIgnoreUnit"},
    {"Collision", &cFSMOrder::orderCollision, nullptr, "cFSMOrder::FuncParamCollision"},
    {"ApplyFSM", &cFSMOrder::orderApplyFSM, nullptr, "cFSMOrder::FuncParamApplyFSM"},
    {"ApplyPosition", &cFSMOrder::orderApplyPosition, nullptr, "cFSMOrder::FuncParamApplyPos"},
    {"ApplySound", &cFSMOrder::orderApplySound, nullptr, "cFSMOrder::FuncParamApplySound"},
    {"ApplyEffect", &cFSMOrder::orderApplyEffect, nullptr, "cFSMOrder::FuncParamApplyEffect"},
    {"AreaHit", &cFSMOrder::orderAreaHitEnter, &cFSMOrder::orderAreaHitUpdate, "cFSMOrder::FuncParamAreaHit"},
    {"Message", &cFSMOrder::orderMessageEnter, &cFSMOrder::orderMessageUpdate, "cFSMOrder::FuncParamMessage"},
    {"MessageNPC", &cFSMOrder::orderMessageNPCEnter, &cFSMOrder::orderMessageNPCUpdate,
     "cFSMOrder::FuncParamMessageNPC"},
    {"MessageSce", &cFSMOrder::orderMessageSceEnter, &cFSMOrder::orderMessageSceUpdate,
     "cFSMOrder::FuncParamMessageSce"},
    {"MessageClr", &cFSMOrder::orderMessageClr, nullptr, "cFSMOrder::FuncParamMessageClr"},
    {"Camera", &cFSMOrder::orderCameraEnter, &cFSMOrder::orderCameraUpdate, "cFSMOrder::FuncParamCamera"},
    {"CameraArea", &cFSMOrder::orderCameraArea, nullptr, "cFSMOrder::FuncParamCameraArea"},
    {"CameraQuake", &cFSMOrder::orderCameraQuake, nullptr, "cFSMOrder::FuncParamCameraQuake"},
    {"BenchCamera", &cFSMOrder::orderBenchCameraEnter, &cFSMOrder::orderBenchCameraUpdate,
     "cFSMOrder::FuncParamBenchCamera"},
    {"KeyItem", &cFSMOrder::orderKeyItemEnter, &cFSMOrder::orderKeyItemUpdate, "cFSMOrder::FuncParamKeyItem"},
    {"EtcItem", nullptr, &cFSMOrder::orderEtcItem, "cFSMOrder::FuncParamEtcItem"},
    {"BGM", &cFSMOrder::orderBGM, nullptr, "cFSMOrder::FuncParamBGM"},
    {"BattleBGM", &cFSMOrder::orderBattleBGM, nullptr, "cFSMOrder::FuncParamBattleBGM"},
    {"SoundStream", &cFSMOrder::orderSoundStream, nullptr, "cFSMOrder::FuncParamBGM"},
    {"EventTask", &cFSMOrder::orderEventTaskEnter, &cFSMOrder::orderEventTaskUpdate,
     "cFSMOrder::FuncParamEventTask"},
    {"Map", &cFSMOrder::orderMap, nullptr, "cFSMOrder::FuncParamMap"},
    {"BossMark", &cFSMOrder::orderBossMarkEnter, &cFSMOrder::orderBossMarkUpdate, "cFSMOrder::FuncParamBossMark"},
    {"Fade", &cFSMOrder::orderFade, nullptr, "cFSMOrder::FuncParamFade"},
    {"Tutorial", &cFSMOrder::orderTutorialEnter, &cFSMOrder::orderTutorialUpdate, "cFSMOrder::FuncParamTutorial"},
    {"PlayerPoint", &cFSMOrder::orderPlayerPoint, nullptr, "cFSMOrder::FuncParamPlayerPoint"},
    {"PlayerCheck", nullptr, &cFSMOrder::orderPlayerCheck, "cFSMOrder::FuncParamPlayerCheck"},
};

// Inside a constructor the virtual call runs this class's reset(), not a derived override, so a
// derived class must set up its own memory itself.
cFSMOrder::cFSMOrder() { reset(); }

// The pawn cast is done once and kept as a raw pointer, which is why getOwnerPawn() also asks the
// handle whether the unit still exists. mbOwnerBound stays true after the owner is gone, so a set
// that lost its owner can be told from one made without.
cFSMOrder::cFSMOrder(cUnit* owner)
    : mpOwnerUnit(owner), mpOwnerPawn(owner ? owner->castTo<uPawn>() : nullptr), mbOwnerBound(owner != nullptr) {
  reset();
}

// The static camera table holds raw pointers to order sets, so this set must not stay in it once
// destroyed. The owned units are then killed; handles whose unit is already gone give null and are
// passed over.
cFSMOrder::~cFSMOrder() {
  forgetCameraOrder();
  for (const cUnitHandle& handle : mOwnedUnitList)
    if (cUnit* unit = handle.get()) unit->kill();
}

// Being noexcept, a null result makes the new expression yield null without running the
// constructor, so callers have to test what they get.
void* cFSMOrder::operator new(size_t size) noexcept {
  return ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->alloc(u32(size), kOrderAlignment);
}

void cFSMOrder::operator delete(void* p) noexcept {
  if (p) ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->free(p);
}

// ---- State

void cFSMOrder::reset() {
  // The agent carries this object as its owner.
  mAgent.mpOwner = this;
  // Clears the enable bit too, so after a reset move() does no more than purge units until
  // startMachine() or setIsEnable() turns the set on again. The owned units are not touched here.
  mOrderFlag = 0;
  for (u32 n = 0; n < kFreeNum; ++n) {
    mFreeIns[n] = 0;
    mFreeReal[n] = 0.0f;
  }
  for (u8& bits : mFreeFlag) bits = 0;
  mbStarted = 0;
  mCntState = 0.0f;
  mCntFSM = 0.0f;
  mAHStarter = kNoStarter;
  // A negative number means that no free real variable is running as a timer.
  mTimerNo = -1;
  mpCamera.clear();
  mCameraState = kCameraNone;
  mCameraWaitKind = 0;
  mCameraEndKind = 0;
  mCameraHold = 0;
  mCameraMesFlag = 0;
  // With no last state, the next clock step counts as a state change and zeroes mCntState.
  mLastState = nullptr;
}

// Only the enable bit goes. The machine, the variables and mbStarted stay, so enabling the set
// again carries on with a step rather than a restart.
void cFSMOrder::stop() { mOrderFlag &= ~kFlagEnable; }

void cFSMOrder::setFreeFlag(bool on, u32 n) {
  if (n >= kFreeNum) return;
  // Flags are packed eight to a byte: flag 13 is bit 5 of byte 1, mask 0x20. getFreeFlag() uses
  // the same layout, so the two must change together.
  const u8 bit = u8(1u << (n % 8));
  mFreeFlag[n / 8] = on ? u8(mFreeFlag[n / 8] | bit) : u8(mFreeFlag[n / 8] & ~bit);
}

// Duplicates are not filtered. The unit must be pending or active by the next move, or the purge
// drops it from the list and it is no longer killed with the set.
void cFSMOrder::addOwnedUnit(cUnit* unit) {
  if (unit) mOwnedUnitList.emplace_back(unit);
}

// ---- The frame

// A unit that is gone, or neither pending nor active, leaves; the same
// index is examined again after an erase.
void cFSMOrder::purgeOwnedUnits() {
  for (size_t n = 0; n < mOwnedUnitList.size();) {
    const cUnit* unit = mOwnedUnitList[n].get();
    const bool live = unit && (unit->getState() == cUnit::kStateInit || unit->getState() == cUnit::kStateActive);
    if (live)
      ++n;
    else
      mOwnedUnitList.erase(mOwnedUnitList.begin() + std::ptrdiff_t(n));
  }
}

void cFSMOrder::move() {
  // Done before the enable and pause tests, so dead units leave the list even while the machine
  // stands still.
  purgeOwnedUnits();
  if (!getIsEnable()) return;
  if (aStageBase* stage = getStageArea())
    if (stage->getTaskCtrl()->isPaused()) return;
  // The clocks go first, so the orders run by this frame's step read times that already include
  // this frame.
  updateTimers();
  // The first move after a start resets the agent in place of stepping it; stepping begins on the
  // following move.
  if (!mbStarted) {
    mAgent.reset();
    mbStarted = 1;
  } else {
    mAgent.step();
  }
}

// Without the frame-rate system the result is zero, so the clocks stand still while the machine
// keeps stepping.
f32 cFSMOrder::getDeltaTime() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 0.0f;
}

void cFSMOrder::onStateChanged() { mCntState = 0.0f; }

void cFSMOrder::updateTimers() {
  const f32 dt = getDeltaTime();
  mCntState += dt;
  mCntFSM += dt;
  // The timer is one of the free real variables, advanced in place: with mTimerNo 3, mFreeReal[3]
  // grows by dt each frame. The index is used unchecked, so whoever sets mTimerNo must keep it
  // below kFreeNum.
  if (mTimerNo >= 0) mFreeReal[mTimerNo] += dt;
  cAIFSM::State* state = mAgent.getCurrentState();
  // The test follows the addition, so a newly seen state starts at exactly zero: a state entered
  // in one move's step reads 0 in the next move and dt in the one after. Only pointers are
  // compared, so leaving and re-entering the same state within one step goes unnoticed. While
  // there is no current state the clock is held at zero.
  if (state != mLastState || !mLastState) onStateChanged();
  mLastState = state;
  // Polled while the event runs: a camera that is gone ends it.
  if (mCameraState == kCameraRunning && pollCamera()) mCameraState = kCameraEnded;
}

// ---- Starting machines

bool cFSMOrder::startMachine(cAIFSM* machine) {
  if (!machine) return false;
  machine->resolve();
  // Replaces the agent's machine, but leaves the free variables, local flags and both clocks as
  // they were; a caller wanting fresh memory must call reset() beforehand, since reset() also
  // clears the enable bit.
  mAgent.setMachine(machine);
  setIsEnable(true);
  mbStarted = 0;
  // Forgetting the last machine reported lets a restarted machine report a wrong parameter again.
  mpWarnedMachine = nullptr;
  mAgent.reset();
  return true;
}

// The result is 1 even when nothing was started, so it cannot be used as a success test.
s32 cFSMOrder::startFromResource(cResource* resource) {
  cAIFSMManager* manager = getFSMManager();
  cAIFSM* machine = new cAIFSM;
  // A null resource, or one of another class, leaves fsm null: the new machine stays empty and is
  // not started, and the agent keeps the machine it had.
  rAIFSM* fsm = resource ? resource->castTo<rAIFSM>() : nullptr;
  if (machine && fsm) {
    fsm->setupFsm(machine, false);
    startMachine(machine);
  }
  // The registry owns the machine, filled or not; without one nothing can.
  if (machine && !(manager && manager->addMachine(machine))) {
    // The agent has to let go of the machine before the delete, or its next step would use freed
    // memory. The comparison leaves an earlier machine in place when the new one was never
    // started.
    if (mAgent.getCore(0) && mAgent.getCore(0)->mpMachine == machine) mAgent.setMachine(nullptr);
    delete machine;
  }
  return 1;
}

// False means only that there is no stage; true does not prove that a resource of that name was
// found or that a machine started.
bool cFSMOrder::startByFsmName(const char* name) {
  aStageBase* stage = getStageArea();
  if (!stage) return false;
  startFromResource(stage->findFsmResource(name));
  return true;
}

bool cFSMOrder::applyPawnFSM(uPawn* pawn, const char* name) {
  if (!pawn || !name) return false;
  pawn->attachFsmOrder();
  // The order set is tested again because attaching one may leave the pawn without it. The result
  // carries the meaning of startByFsmName().
  return pawn->mpFsmOrder && pawn->mpFsmOrder->startByFsmName(name);
}

// ---- Queries

const char* cFSMOrder::getMachineName() const {
  const cAIFSMAgent::Core* core = mAgent.getCore(0);
  if (!core || !core->mpMachine) return kNoMachine;
  return core->mpMachine->mFSMName.getText();
}

// Units of classes derived from uCinemaScope match too, and the earliest added live one wins.
cUnit* cFSMOrder::findCinemaScope() const {
  for (const cUnitHandle& handle : mOwnedUnitList)
    if (cUnit* unit = handle.get())
      if (unit->isKindOf(&uCinemaScope::DTI)) return unit;
  return nullptr;
}

aStageBase* cFSMOrder::getStageArea() {
  const sNoxArea* areas = sNoxArea::get();
  return areas ? areas->getStageArea() : nullptr;
}

cAIFSMManager* cFSMOrder::getFSMManager() {
  sAI* ai = sAI::get();
  return ai ? ai->findFSMManager(nullptr) : nullptr;
}

// ---- Parameters

void cFSMOrder::refuseParam(const ZeObject* param, const ZeDTI* expected) {
  const cAIFSMAgent::Core* core = mAgent.getCurrentCore();
  const cAIFSM* machine = core ? core->mpMachine : nullptr;
  // Only the last machine reported is remembered, which keeps an order that runs every frame from
  // flooding the log. Two machines taking turns would each be reported again at every switch, and
  // with no current machine every call reports.
  if (machine == mpWarnedMachine && machine) return;
  mpWarnedMachine = machine;
  ZeMessageSink::report(ZeMessageSink::kOutputError, "cFSMOrder: machine \"%s\" hands a %s to an order of %s\n",
                        machine ? machine->mFSMName.getText() : "", param->getDTI()->getName(),
                        expected->getName());
}

// ---- Properties

bool cFSMOrder::getGameFlag(u32 n) const {
  const cNoxMainState* main = cNoxMainState::get();
  return main && main->checkGameFlag(n);
}

// Zero also stands for a missing info system, so a machine cannot tell that case from a real
// progress of 0. The other counters below behave likewise.
u32 cFSMOrder::getSceNo() const {
  sInfoMan* info = sInfoMan::get();
  return info ? u32(info->getLiveGameInfo().mProgress.mProgress) : 0;
}

u32 cFSMOrder::getEnemyNum() const {
  const sEnemy* enemies = sEnemy::get();
  return enemies ? u32(enemies->getLivingNum()) : 0;
}

u32 cFSMOrder::getEnemyKillNum() const {
  const sEnemy* enemies = sEnemy::get();
  return enemies ? u32(enemies->getDeadNum()) : 0;
}

u32 cFSMOrder::getStartPosNo() const {
  sInfoMan* info = sInfoMan::get();
  return info ? u32(info->getLiveGameInfo().mProgress.mStageEntry) : 0;
}

u32 cFSMOrder::getDifficulty() const {
  sInfoMan* info = sInfoMan::get();
  return info ? u32(info->getLiveGameInfo().mProgress.mDifficulty) : 0;
}

void cFSMOrder::registerProperties(ZePropertyList* list) {
  constexpr u16 kOpen = 6;
  constexpr u16 kClose = ZeProperty::kAttrNotStored;
  // Values computed on request: machines can read them, but they are not meant to be written.
  constexpr u16 kReadOnly = ZeProperty::kAttrAccessor | ZeProperty::kAttrReadOnly;
  ZeObject::registerProperties(list);
  list->addMember(this, "FSM Agent", ZeProperty::kClass, &mAgent);
  list->addAccessor<&cFSMOrder::getIsEnable, &cFSMOrder::setIsEnable>(this, "IsEnable", ZeProperty::kBool,
                                                                      ZeProperty::kAttrAccessor);
  // Markers nest by order of registration, so each page begin needs its page end after the members
  // it encloses.
  list->addMarker(this, ZeProperty::kGroup, "FSM", kOpen);
  list->addMarker(this, ZeProperty::kPageBegin, "FSM INFO", kClose);
  list->addMember(this, "mCntState", ZeProperty::kF32, &mCntState);
  list->addMember(this, "mCntFSM", ZeProperty::kF32, &mCntFSM);
  list->addMember(this, "mAHStarter", ZeProperty::kU32, &mAHStarter, ZeProperty::kAttrReadOnly);
  // The pair form takes a setter as well, so an empty one is supplied and a write changes nothing.
  list->addAccessor<&cFSMOrder::getEndCamera, &cFSMOrder::ignoreBool>(this, "EndCamera", ZeProperty::kBool,
                                                                      kReadOnly);
  list->addMarker(this, ZeProperty::kPageEnd, "", kClose);
  list->addMarker(this, ZeProperty::kPageBegin, "FLAG INFO", kClose);
  list->addArrayAccessor<&cFSMOrder::getGameFlag, &cFSMOrder::ignoreIndexedBool, &cFSMOrder::getFlagNum>(
      this, "RSF", ZeProperty::kBool, kReadOnly);
  // Reads and writes go through the bit helpers because the flags are packed and have no address
  // of their own. An index of 32 or more reads false and writes nothing.
  list->addArrayAccessor<&cFSMOrder::getFreeFlag, &cFSMOrder::setFreeFlag, &cFSMOrder::getFreeFlagNum>(
      this, "FreeFlag", ZeProperty::kBool, ZeProperty::kAttrAccessor);
  list->addMarker(this, ZeProperty::kPageEnd, "", kClose);
  list->addMarker(this, ZeProperty::kPageBegin, "ACTION RESULT INFO", kClose);
  list->addArray(this, "FreeIns", ZeProperty::kS32, mFreeIns);
  list->addArray(this, "FreeReal", ZeProperty::kF32, mFreeReal);
  list->addMarker(this, ZeProperty::kPageEnd, "", kClose);
  list->addMarker(this, ZeProperty::kPageBegin, "GLOBAL INFO", kClose);
  list->addAccessor<&cFSMOrder::getSceNo>(this, "SceNo", ZeProperty::kU32, kReadOnly);
  list->addAccessor<&cFSMOrder::getEnemyNum>(this, "EnemyNum", ZeProperty::kU32, kReadOnly);
  list->addAccessor<&cFSMOrder::getEnemyKillNum>(this, "EnemyKillNum", ZeProperty::kU32, kReadOnly);
  list->addAccessor<&cFSMOrder::getStartPosNo>(this, "StartPosNo", ZeProperty::kU32, kReadOnly);
  list->addAccessor<&cFSMOrder::getDifficulty>(this, "Difficulty", ZeProperty::kU32, kReadOnly);
  list->addMarker(this, ZeProperty::kPageEnd, "", kClose);
}

// ---- Registration

void cFSMOrder::registerOrders() {
  cAIFSMManager* manager = getFSMManager();
  if (!manager) return;
  // The casts turn pointers to cFSMOrder members into the registry's general function type, so
  // they may only be called on an object that really is a cFSMOrder. As the orders are virtual,
  // the call still reaches a derived override. A null entry stays null: "EnemyCheck" has no enter
  // function, "Finish" no update.
  for (const Registration& order : kOrders)
    manager->registerAction(order.mName, &cFSMOrder::DTI, static_cast<cAIFSMFunc::Function>(order.mEnter),
                            static_cast<cAIFSMFunc::Function>(order.mUpdate),
                            order.mpParamClass ? ZeDTI::findByName(order.mpParamClass, nullptr) : nullptr);
}

namespace {
// Every class below `record`, depth first: a child, then its own children,
// then the child's later siblings.
void registerOrdersOfChildren(cAIFSMManager* manager, const ZeDTI* record) {
  for (ZeDTI* child = record->getChild(); child; child = child->getNext()) {
    // Asked for before the class's orders are registered, and for a parent before its children,
    // the same sequence registerAllOrderClasses() uses for the base.
    manager->getOwnerInfo(child);
    // registerOrders() is virtual and needs an object, so a short-lived one is made just for the
    // call. A class that gives no instance registers nothing itself.
    if (ZeObject* object = child->newInstance()) {
      if (cFSMOrder* orders = object->castTo<cFSMOrder>()) orders->registerOrders();
      delete object;
    }
    // Outside the instance test, so classes below one that cannot be created are still reached.
    registerOrdersOfChildren(manager, child);
  }
}
}  // namespace

// Needs the AI system and its registry to exist already; without them it returns silently and no
// order is registered.
void cFSMOrder::registerAllOrderClasses() {
  cAIFSMManager* manager = getFSMManager();
  if (!manager) return;
  manager->getOwnerInfo(&cFSMOrder::DTI);
  if (cFSMOrder* temporary = new cFSMOrder) {
    temporary->registerOrders();
    delete temporary;
  }
  // The base is handled above because the walk visits only the classes below the one it is given.
  registerOrdersOfChildren(manager, &cFSMOrder::DTI);
}
