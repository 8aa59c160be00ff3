// The class records of the two humanoid enemies with neck fields.
#include "game/enemy/humanoid/uEm1d.h"

#include "game/flow/manager/sItem.h"
#include "game/flow/stage/aStageBase.h"
#include "resource/rMotionList.h"

// Registers two uEm10 kinds whose init runs the base set-up and then, on one particular stage,
// starts a motion after loading the stage's own motion list.
ZE_DTI_DEFINE(uEm1d, uEm10, 0, uEm1d::kKindId)
ZE_DTI_DEFINE(uEm1e, uEm10, 0, uEm1e::kKindId)

void uEmNeckFields::takeStageMotion(uEm10* e) {
  if (sItem::getStageNo() != kStandStage) return;
  const aStageBase* stage = aStageBase::getCurrent();
  cResource* list = stage ? stage->getMotionList() : nullptr;
  // Without a current stage or a list on it, the slot is set to null and the motion below is still
  // requested.
  e->setMotionList(list ? list->castTo<rMotionList>() : nullptr, kStageListSlot);
  e->playMotion(kStandMotion, 0.0f, 0.0f, 1.0f, 0);
}

void uEm1d::init() {
  uEm10::init();
  takeStageMotion(this);
}

void uEm1e::init() {
  uEm10::init();
  takeStageMotion(this);
}
