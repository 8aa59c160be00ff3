// Sub-actions: binding to the owner pawn and the one-motion start.
#include "game/pawn/motion/cSubAction.h"

#include "game/flow/stage/aStageBase.h"
#include "game/pawn/work/uPawn.h"
#include "resource/rMotionList.h"

// Runs a scripted motion on a pawn: the action binds to its owner, installs the stage's event
// motion list, then starts the motion, in that order, since the motion number may refer to that
// list.
ZE_DTI_DEFINE_NOINSTANCE(cSubAction::Base, cEventAct, 1, 0)
ZE_DTI_DEFINE(cSubAction::Motion, cSubAction::Base, 0, 0)

namespace {
constexpr u32 kBaseLayer = 0;

// Null for a missing owner as well as for one that is not a pawn.
uPawn* pawnOf(cUnit* owner) { return owner ? owner->castTo<uPawn>() : nullptr; }
}  // namespace

void cSubAction::Base::bindPawn() {
  refreshPawn();
  if (mpPawn.get())
    for (u8& step : mStep) step = 0;
}

void cSubAction::Base::refreshPawn() { mpPawn = pawnOf(getOwner()); }

uPawn* cSubAction::Base::getPawn() const { return mpPawn.get(); }

void cSubAction::Motion::set(u32 motionNo, f32 blend, f32 startFrame, f32 speed, u32 attributes) {
  mMotionNo = motionNo;
  mBlend = blend;
  mStartFrame = startFrame;
  mSpeed = speed;
  mAttributes = attributes;
}

bool cSubAction::Motion::startMotion() {
  bindPawn();
  uPawn* pawn = getPawn();
  if (!pawn) return false;
  if (const aStageBase* stage = aStageBase::getCurrent()) {
    cResource* list = stage->getMotionList();
    // A missing list or one of another type puts null in the slot; without a stage the slot is
    // left alone.
    pawn->setMotionList(list ? list->castTo<rMotionList>() : nullptr, kEventMotionListSlot);
  }
  return pawn->setMotion(kBaseLayer, mMotionNo, mBlend, mStartFrame, mSpeed, u16(mAttributes));
}
