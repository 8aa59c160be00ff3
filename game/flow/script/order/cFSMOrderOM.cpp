// The placed objects' order sets: the object's read-only values and the
// orders of the co-op gate, the dead body, the door and the elevator.
#include "core/object/ZePropertyList.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/order/cFSMOrderKinds.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/object/uOmCoopGate.h"
#include "game/object/uOmDead.h"
#include "game/object/uOmDoor.h"
#include "game/object/uOmElevator.h"

// Handlers resolve the set's owner to the object type they need, fetch their record and change the
// object directly; if either is missing they return without effect. Most orders act once on entry,
// the dead body's finishes in its update once the body is active, and the door check runs as an
// update and answers through report and clearReport. The object set also exposes two values of its
// owner as read-only properties.
ZE_DTI_DEFINE(cFSMOrderOM, cFSMOrderPawn, 0, 0)
ZE_DTI_DEFINE(cFSMOrderCoopGate, cFSMOrderOM, 0, 0)
ZE_DTI_DEFINE(cFSMOrderDead, cFSMOrderOM, 0, 0)
ZE_DTI_DEFINE(cFSMOrderDoor, cFSMOrderOM, 0, 0)
ZE_DTI_DEFINE(cFSMOrderElevator, cFSMOrderOM, 0, 0)

namespace orderom {
using F = cAIFSMFunc::Function;
constexpr s32 kLockOpensLinked = -1;
// Dead body script states.
constexpr s32 kDeadEntered = -1, kDeadWaiting = 5;
// The elevator variants whose "ElevatorSet" starts the ride at once.
constexpr u32 kStartingVariants[] = {0, 1, 2, 5, 6, 7, 131};

// Gives null both when the set has no pawn and when the pawn is of another type, so callers need
// one test for the two cases.
template <class T>
T* ownerAs(const cFSMOrderPawn* set) {
  uPawn* pawn = set->getOwner();
  return pawn ? pawn->castTo<T>() : nullptr;
}

// Stores the destination and door numbers on the elevator. The callers do this before requesting
// an action, so the ride's data is in place when the action is requested.
void copyRide(uOmElevator* elevator, const cFSMOrderElevator::FuncParamElevatorSet& r) {
  elevator->mAreaJump = uOmElevator::AreaJump{r.mGoType, r.mStageNo, r.mPosNo, u8(r.mbSetSceNo ? 1 : 0), r.mSceNo};
  elevator->mScrDoorNo = r.mScrDoorNo;
  elevator->mEffDoorNo = r.mEffDoorNo;
}

bool startsAtOnce(const uOmElevator* elevator) {
  const u32 variant = elevator->getVariant();
  for (u32 v : kStartingVariants)
    if (v == variant) return true;
  return false;
}
}  // namespace orderom


// ---- Every object

uObjModel* cFSMOrderOM::getObject() const { return orderom::ownerAs<uObjModel>(this); }

f32 cFSMOrderOM::getOmVol() const {
  const uObjModel* object = getObject();
  // Reads as 0 without an object, so the property can be queried on a set that has no owner.
  return object ? object->getOmVol() : 0.0f;
}

bool cFSMOrderOM::getOmFlag() const {
  const uObjModel* object = getObject();
  return object && object->getOmFlag();
}

void cFSMOrderOM::registerProperties(ZePropertyList* list) {
  constexpr u16 kReadOnly = ZeProperty::kAttrAccessor | ZeProperty::kAttrReadOnly;
  // The pawn's properties are added first, so the object's two come in addition to them and do not
  // replace them.
  cFSMOrderPawn::registerProperties(list);
  list->addAccessor<&cFSMOrderOM::getOmVol, &cFSMOrderOM::ignoreF32>(this, "OmVol", ZeProperty::kF32, kReadOnly);
  list->addAccessor<&cFSMOrderOM::getOmFlag, &cFSMOrderOM::ignoreBool>(this, "OmFlag", ZeProperty::kBool, kReadOnly);
}

// ---- Co-op gate

void cFSMOrderCoopGate::registerOrders() {
  static const OrderRow kRows[] = {
      {"CoopGateSetActionClosed", static_cast<orderom::F>(&cFSMOrderCoopGate::coopGateSetActionClosed), nullptr,
       "cFSMOrderCoopGate::FuncParamCoopGateSetActionClosed"},
  };
  registerTable(&cFSMOrderCoopGate::DTI, kRows, u32(std::size(kRows)));
}

void cFSMOrderCoopGate::coopGateSetActionClosed(cAIFSMAgent* agent) {
  uOmCoopGate* gate = orderom::ownerAs<uOmCoopGate>(this);
  // The record's contents are not read; its presence alone decides whether action 4 is requested.
  if (gate && getParam<FuncParamCoopGateSetActionClosed>(agent)) gate->requestAction(4, 0, nullptr, -1, 0);
}

// ---- Dead body

void cFSMOrderDead::registerOrders() {
  static const OrderRow kRows[] = {
      {"DeadSet", static_cast<orderom::F>(&cFSMOrderDead::deadSetEnter), static_cast<orderom::F>(&cFSMOrderDead::deadSetUpdate),
       "cFSMOrderDead::FuncParamDeadSet"},
  };
  registerTable(&cFSMOrderDead::DTI, kRows, u32(std::size(kRows)));
}

void cFSMOrderDead::deadSetEnter(cAIFSMAgent* agent) {
  uOmDead* body = orderom::ownerAs<uOmDead>(this);
  FuncParamDeadSet* param = body ? getParam<FuncParamDeadSet>(agent) : nullptr;
  if (!param) return;
  body->mSetAction = orderom::kDeadEntered;
  // Resetting the counter lets the update act once more when the same state is entered again.
  param->mCounter = 0;
}

void cFSMOrderDead::deadSetUpdate(cAIFSMAgent* agent) {
  uOmDead* body = orderom::ownerAs<uOmDead>(this);
  FuncParamDeadSet* param = body ? getParam<FuncParamDeadSet>(agent) : nullptr;
  // A counter other than 0 means the order has already been carried out during this stay in the
  // state.
  if (!param || param->mCounter != 0) return;
  // Not active yet: it tries again next frame.
  if (body->getState() != cUnit::kStateActive) {
    body->mSetAction = orderom::kDeadWaiting;
    return;
  }
  // Type 0 leaves script state 1 and requests no action. Types 1 and 2 request the action of the
  // same number and leave states 2 and 3. Anything higher leaves state 4, also without an action.
  if (param->mActType == 0) {
    body->mSetAction = 1;
  } else if (param->mActType <= 2) {
    // The flag is stored before the action is requested, so it is already set if the request reads
    // it.
    body->mFixFlag = param->mFixFlag;
    body->requestAction(param->mActType, 0, nullptr, -1, 0);
    body->mSetAction = param->mActType + 1;
  } else {
    body->mSetAction = 4;
  }
  // Reached only once the body was active; the early return above skips it, which is what makes
  // the order try again.
  ++param->mCounter;
}

// ---- Door

void cFSMOrderDoor::registerOrders() {
  static const OrderRow kRows[] = {
      {"DoorSet", static_cast<orderom::F>(&cFSMOrderDoor::doorSet), static_cast<orderom::F>(&cFSMOrderDoor::doorSetUpdate),
       "cFSMOrderDoor::FuncParamDoorSet"},
      {"DoorCheck", nullptr, static_cast<orderom::F>(&cFSMOrderDoor::doorCheck), "cFSMOrderDoor::FuncParamDoorCheck"},
  };
  registerTable(&cFSMOrderDoor::DTI, kRows, u32(std::size(kRows)));
}

s32 cFSMOrderDoor::getBoltMode(s32 stage) {
  // Both ranges include their ends: 202 gives 1, 203 gives 0, 207 gives 2 and 313 gives 1.
  if ((stage >= 200 && stage <= 202) || (stage >= 300 && stage <= 303) || stage == 313) return 1;
  return stage == 207 ? 2 : 0;
}

void cFSMOrderDoor::doorSet(cAIFSMAgent* agent) {
  uOmDoor* door = orderom::ownerAs<uOmDoor>(this);
  const FuncParamDoorSet* param = door ? getParam<FuncParamDoorSet>(agent) : nullptr;
  if (!param) return;
  switch (param->mState) {
    case 0:
      // A lock side of -1 is not a side but a request to open the linked door, and mLockOfs is
      // then not used.
      if (s32(param->mLockSide) == orderom::kLockOpensLinked)
        door->openLinkedDoor();
      else
        door->setLock(param->mLockSide, param->mLockOfs);
      break;
    case 1:
      door->mbSleep = param->mIsSleep ? 1 : 0;
      break;
    case 3:
      door->setGimmick(kGimmickValve, 2, param->mSide);
      break;
    case 4: {
      sInfoMan* info = sInfoMan::get();
      // Without the info manager the stage counts as 0, for which getBoltMode gives 0.
      const s32 stage = info ? info->getLiveGameInfo().mProgress.mStage : 0;
      door->setGimmick(kGimmickBolt, getBoltMode(stage), param->mSide);
      break;
    }
    default:  // 2 (rust) has no effect here
      break;
  }
}

void cFSMOrderDoor::doorCheck(cAIFSMAgent* agent) {
  uOmDoor* door = orderom::ownerAs<uOmDoor>(this);
  const FuncParamDoorCheck* param = door ? getParam<FuncParamDoorCheck>(agent) : nullptr;
  if (!param) return;
  // Starts false, so a state the switch does not know clears the report on each update.
  bool condition = false;
  switch (param->mState) {
    case 0:
      // Blocked: locked, barred, or a lock or barring object still to mount.
      condition = door->isLocked() || door->hasHolder() || door->mDoorUpdateRequest != 0;
      break;
    case 5:
      condition = door->mOpenState == uOmDoor::kOpenOpen;
      break;
    case 6:
      condition = door->mOpenState == uOmDoor::kOpenClosed;
      break;
    default:
      break;
  }
  // The answer is renewed on every update, so a report is withdrawn as soon as the condition stops
  // holding.
  if (condition)
    report(*param);
  else
    clearReport(*param);
}

// ---- Elevator

void cFSMOrderElevator::registerOrders() {
  static const OrderRow kRows[] = {
      {"ElevatorSet", static_cast<orderom::F>(&cFSMOrderElevator::elevatorSet), nullptr,
       "cFSMOrderElevator::FuncParamElevatorSet"},
      {"ElevatorCamera", static_cast<orderom::F>(&cFSMOrderElevator::elevatorCamera), nullptr,
       "cFSMOrderElevator::FuncParamElevatorCamera"},
  };
  registerTable(&cFSMOrderElevator::DTI, kRows, u32(std::size(kRows)));
}

void cFSMOrderElevator::elevatorSet(cAIFSMAgent* agent) {
  uOmElevator* elevator = orderom::ownerAs<uOmElevator>(this);
  const FuncParamElevatorSet* param = elevator ? getParam<FuncParamElevatorSet>(agent) : nullptr;
  if (!param) return;
  switch (param->mActType) {
    case 0:
    case 3:
      orderom::copyRide(elevator, *param);
      // Only the listed variants get an action here: type 0 requests action 0 and type 3 requests
      // action 1. Other variants just keep the copied ride data, but are still marked as not
      // stopped and have their move effect turned on.
      if (orderom::startsAtOnce(elevator)) elevator->requestAction(param->mActType == 0 ? 0 : 1, 1, nullptr, -1, 0);
      elevator->mbStopped = 0;
      elevator->setMoveEffect(1);
      break;
    case 1:
      // Stopping leaves the stored destination and doors alone and requests no action.
      elevator->mbStopped = 1;
      elevator->setMoveEffect(0);
      break;
    case 2:
      orderom::copyRide(elevator, *param);
      // The delay is stored ahead of the request for action 6. Unlike types 0 and 3, this one
      // makes its request for every variant.
      elevator->mDelay = param->mDelayTime;
      elevator->requestAction(6, 1, nullptr, -1, 0);
      elevator->mbStopped = 0;
      elevator->setMoveEffect(1);
      break;
    default:
      break;
  }
}

void cFSMOrderElevator::elevatorCamera(cAIFSMAgent* agent) {
  uOmElevator* elevator = orderom::ownerAs<uOmElevator>(this);
  const FuncParamElevatorCamera* param = elevator ? getParam<FuncParamElevatorCamera>(agent) : nullptr;
  // A camera type of 255 means no camera change, so the elevator's present path is left as it is.
  if (param && param->mCamType != 255)
    elevator->setMovePath(param->mCamType, param->mCamNo, param->mCamPos, param->mCamTar, param->mCamFov);
}
