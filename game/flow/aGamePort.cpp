#include "game/flow/aGamePort.h"

#include "core/ZeError.h"
#include "core/unit/sUnit.h"
#include "game/flow/sLoadMan.h"
#include "game/flow/sNoxArea.h"
#include "resource/rScheduler.h"
#include "resource/sResource.h"
#include "resource/uScheduler.h"

namespace aGamePortDetail {
// The stage scheduler runs on the scheduler line with the stage's own.
constexpr u32 kSchedulerLine = 2;
}  // namespace aGamePortDetail

// The stage's archives come with its area; what the in-game area loads is the
// game phase every stage shares.
void aGamePort::requestStageLoad(s32) {
  if (sLoadMan* loader = sLoadMan::get()) loader->requestGame();
}

void aGamePort::buildScheduler() {
  sNoxArea* areas = sNoxArea::get();
  aGame* game = areas ? areas->getGameArea() : nullptr;
  sResource* resources = sResource::get();
  sUnit* units = sUnit::get();
  if (!game || !resources || !units) return;
  cResource* found = resources->getResource(&rScheduler::DTI, aGame::kSchedulerPath, sResource::kFindOnly);
  rScheduler* scheduler = found ? found->castTo<rScheduler>() : nullptr;
  if (!scheduler) {
    if (found) resources->releaseResource(found);
    ZeMessageSink::report(ZeMessageSink::kOutputWarning, "aGame: no scheduler %s loaded\n", aGame::kSchedulerPath);
    return;
  }
  if (cUnit* old = game->mpScheduler.get()) {
    old->setFix(false);
    old->kill();
  }
  game->mpScheduler.clear();
  uScheduler* unit = new uScheduler();
  unit->setFix(true);
  if (units->addUnit(aGamePortDetail::kSchedulerLine, unit)) {
    unit->setScheduler(scheduler);
    game->mpScheduler = unit;
  } else {
    delete unit;
  }
  resources->releaseResource(scheduler);
}

void aGamePort::dropStageArea() {
  if (sNoxArea* areas = sNoxArea::get()) areas->dropStageArea();
}

bool aGamePort::isStageAreaReady() {
  sNoxArea* areas = sNoxArea::get();
  return areas && areas->isStageAreaReady();
}
