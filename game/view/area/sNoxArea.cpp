#include "game/view/area/sNoxArea.h"

#include "core/ZeError.h"
#include "core/unit/cArea.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/area/aGame.h"
#include "game/flow/stage/aStageBase.h"
#include "game/interface/base/sMessage.h"

ZE_DTI_DEFINE(sNoxArea, sArea, 0, 0)

sNoxArea* sNoxArea::spInstance = nullptr;

sNoxArea::sNoxArea() { spInstance = this; }

sNoxArea::~sNoxArea() {
  // The areas end while this system's answers (the stage slot, the game
  // area) are still there for them.
  cleanup();
  if (spInstance == this) spInstance = nullptr;
}

void sNoxArea::requestArea(const char* name) {
  if (!name) {
    requestJump(nullptr);
    return;
  }
  ZeDTI* record = ZeDTI::findByName(name, &cArea::DTI);
  if (!record || !isInTree(record)) {
    ZeMessageSink::report(ZeMessageSink::kOutputWarning, "sNoxArea: no area class %s to run\n", name);
    return;
  }
  requestJump(record);
}

void sNoxArea::requestJump(ZeDTI* classRecord) {
  if (sMessage* messages = sMessage::get()) messages->clearWindows();
  sArea::requestJump(classRecord);
}

const char* sNoxArea::getRequest() const {
  const ZeDTI* pending = getPendingJump();
  return pending ? pending->getName() : nullptr;
}

aGame* sNoxArea::getGameArea() const {
  cArea* main = getArea(0);
  return main ? main->castTo<aGame>() : nullptr;
}

aDemo* sNoxArea::getDemoArea() const {
  cArea* main = getArea(0);
  return main ? main->castTo<aDemo>() : nullptr;
}

aStageBase* sNoxArea::getStageArea() const {
  for (u32 slot = kAreaMax; slot-- > 0;)
    if (cArea* area = getArea(slot))
      if (aStageBase* stage = area->castTo<aStageBase>()) return stage;
  return nullptr;
}

bool sNoxArea::dropStageArea() {
  aStageBase* stage = getStageArea();
  if (!stage) return false;
  if (stage->mAreaPt == 0) {
    // A stage area run on its own has no host to fall back to.
    cleanup();
    return true;
  }
  requestJump(getArea(stage->mAreaPt - 1)->getDTI());
  return true;
}

bool sNoxArea::isStageAreaReady() const {
  const aStageBase* stage = getStageArea();
  return stage && stage->mInit;
}
