#include "game/flow/area/aGamePort.h"

#include <cstdio>

#include "core/ZeError.h"
#include "core/unit/cArea.h"
#include "core/unit/sUnit.h"
#include "game/flow/system/sLoadMan.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/benchmark/sNoxBenchmark.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "resource/rScheduler.h"
#include "resource/sResource.h"
#include "resource/uScheduler.h"

namespace aGamePortDetail {
// The stage scheduler runs on the scheduler line with the stage's own.
constexpr u32 kSchedulerLine = 2;
}  // namespace aGamePortDetail

bool aGamePort::runHandshake(aGame& game) { return game.runHandshakeStep(); }

void aGamePort::setWaitPoint(s32 point) {
  if (sNoxNetwork* network = sNoxNetwork::get()) network->setWaitPoint(point);
}

bool aGamePort::isWaitPointDone(s32 point) {
  sNoxNetwork* network = sNoxNetwork::get();
  return !network || network->isWaitPointDone(point);
}

void aGamePort::sendKillRecord(const u8 (&bytes)[8]) {
  if (sNoxNetwork* network = sNoxNetwork::get()) network->sendKillRecord(bytes);
}

// The stage's archive, owned by the stage's area class; the stage area asks
// for the same archive again when it loads and finds it there.
void aGamePort::requestStageLoad(s32 stage) {
  sLoadMan* loader = sLoadMan::get();
  char name[16];
  const s32 n = std::snprintf(name, sizeof(name), aGame::kStageAreaFormat, stage);
  const ZeDTI* record = n > 0 && u32(n) < sizeof(name) ? ZeDTI::findByName(name, &cArea::DTI) : nullptr;
  if (loader && record) loader->requestStage(record);
}

void aGamePort::buildScheduler() {
  sNoxArea* areas = sNoxArea::get();
  aGame* game = areas ? areas->isGameArea() : nullptr;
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

void aGamePort::loadActionButtonArt(const char* path) {
  sActionButton* buttons = sActionButton::get();
  sResource* resources = sResource::get();
  if (!buttons || !resources) return;
  // Art that is not there reaches the button system as none, which says so
  // and keeps its buttons off.
  cResource* art = resources->getPresentResource(&rLayoutSpr::DTI, path);
  buttons->setResource(art);
  if (art) resources->releaseResource(art);
}

void aGamePort::startBenchmark(s32 stage) {
  if (sNoxBenchmark* benchmark = sNoxBenchmark::get()) benchmark->selectBenchmark(stage);
}

void aGamePort::dropStageArea() {
  if (sNoxArea* areas = sNoxArea::get()) areas->dropStageArea();
}

// The user's per-user storage flag: set while the user keeps no save data
// (no storage system counts as set: nothing would be kept).
bool aGamePort::isUserStorageFlagSet(s32 user) { return !aGame::isUserStorageClear(user); }

bool aGamePort::isStageAreaReady() {
  sNoxArea* areas = sNoxArea::get();
  return areas && areas->isStageAreaReady();
}
