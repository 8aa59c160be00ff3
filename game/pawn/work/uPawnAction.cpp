// The pawn's actions: the table built from the class's rows, the request that
// names the next action, the event action pushed from outside, and the step
// that installs the last accepted change and moves the running action.
#include "core/unit/cUnit.h"
#include "game/flow/system/sFps.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/work/cEventAct.h"
#include "game/pawn/work/uPawn.h"

namespace pawnaction {

// A number names a table entry when it lies inside the table; compared
// unsigned, so every negative number (the event action among them) is out.
bool isTableNo(s32 no, u32 count) { return u32(no) < count; }

f32 frameStep() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaFrame : 0.0f;
}

}  // namespace pawnaction

using namespace pawnaction;

u32 uPawn::buildActionTable(const ActionRow* rows, u32 count) {
  if (!rows) return mActionTable.mLength;
  if (mActionTable.mLength != 0) {
    if (cAction* running = mRunAction.get()) running->end();
    mRunAction.release();
    mActionTable.deleteAll();
  }
  for (u32 i = 0; i < count; ++i) {
    cAction* action = nullptr;
    if (rows[i].mpClass) {
      ZeObject* object = rows[i].mpClass->newInstance();
      action = object ? object->castTo<cAction>() : nullptr;
      if (object && !action) delete object;  // a record that makes no action installs nothing
    }
    if (action) {
      action->init(this, rows[i].mArg);
      action->setOwner(this);
    }
    mActionTable.push(action);
  }
  return mActionTable.mLength;
}

bool uPawn::requestAction(s32 no, u32 netFlags, cUnit* partner, s32 priority, s32 spare) {
  if (no == kEventAction || no == kNoAction || !isTableNo(no, mActionTable.mLength)) return false;
  if (priority < mRequestPriority) return false;
  if (cAction* action = getAction(no)) {
    cUnit* target = partner ? partner : this;
    if (action->getPartner() != target) action->setPartner(target);
  }
  if (!mbActionChanged) mActionPrev = mActionNo;
  mActionNo = no;
  mbActionChanged = true;
  mActionTime = 0.0f;
  if (sNoxNetwork* network = sNoxNetwork::get()) network->sendActionRequest(this, netFlags);
  return true;
}

bool uPawn::setEventAction(cEventAct* action, cUnit* partner) {
  if (!action) return false;
  action->setOwner(this);
  mEventAction.set(action);
  if (!mbActionChanged) mActionPrev = mActionNo;
  mActionNo = kEventAction;
  mbActionChanged = true;
  return true;
}

bool uPawn::startEventAction(ZeDTI* record, cUnit* partner, s32 arg, s32 spare) {
  ZeObject* object = record ? record->newInstance() : nullptr;
  if (!object) return false;
  cEventAct* action = object->castTo<cEventAct>();
  if (!action) {
    delete object;
    return false;
  }
  action->init(partner, arg);
  return setEventAction(action, partner);
}

void uPawn::stepAction() {
  mRequestPriority = -1;
  preAction();
  if (mbActionChanged && !installPendingAction()) {
    afterAction();
    return;
  }
  // Only the event number installs an event action.
  cEventAct* event = nullptr;
  if (cAction* running = mRunAction.get(); running && mActionNo == kEventAction) event = running->castTo<cEventAct>();
  // An event action installed above lives on in the running holder; one that
  // lost against a later table request of the same frame is deleted here.
  mEventAction.release();
  if (cAction* running = mRunAction.get()) {
    // An action with no partner at all keeps its empty handle as it is.
    if (!running->isPartnerValid() && !(running->mpPartner == cUnitHandle())) running->setPartner(nullptr);
    running->move();
  }
  // States 4 (aborted) and 5 are not reported.
  if (event && u32(event->mState) <= u32(cEventAct::kStateDerived)) onEventActionState(event);
  mActionTime += getActionStep();
  afterAction();
}

bool uPawn::installPendingAction() {
  mbActionChanged = false;
  cAction* next = nullptr;
  if (mActionNo == kEventAction)
    next = mEventAction.get();
  else
    next = getAction(mActionNo);
  if (!next) return false;
  if (cAction* running = mRunAction.get()) running->end();
  mRunAction.set(next);
  next->start();
  return true;
}

f32 uPawn::getActionStep() const { return mTimeScale * frameStep(); }

cAction* uPawn::getAction(s32 no) const {
  if (no == kNoAction) return nullptr;
  if (no == kEventAction) return mEventAction.get();
  // buildActionTable stores actions only (or null), so no class check is needed.
  return static_cast<cAction*>(mActionTable.at(u32(no)));
}

bool uPawn::isEventActionOf(const ZeDTI* record) const {
  if (mActionNo != kEventAction) return false;
  if (const cAction* running = mRunAction.get(); running && running->isKindOf(record)) return true;
  const cAction* pending = mEventAction.get();
  return pending && pending->isKindOf(record);
}

bool uPawn::checkActionPartner() {
  cAction* running = mRunAction.get();
  if (!running || running->isPartnerValid()) return true;
  running->setPartner(nullptr);
  return false;
}

void uPawn::clearActions() {
  if (cAction* running = mRunAction.get()) running->end();
  mRunAction.release();
  mEventAction.release();
  mActionTable.deleteAll();
}
