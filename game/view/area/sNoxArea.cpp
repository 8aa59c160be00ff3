/*
 * Turns area names and class records into jumps on the engine's stack of areas, and tells callers
 * which kind of area is running. A request by name is looked up among the area classes and passed
 * to requestJump, which for a stage class also updates the stage number and the session or game
 * state. Kind queries look at slot 0, while the stage lookup searches from the top slot down and
 * so finds a stage running alone or under a host. Construction and cleanup both end by requesting
 * the boot area.
 */
#include "game/view/area/sNoxArea.h"

#include "core/ZeError.h"
#include "core/unit/cArea.h"
#include "game/flow/area/aConvertBase.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/area/aGame.h"
#include "game/flow/area/aInit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/base/sMessage.h"

namespace {
constexpr const char* kBootArea = "aInit";

// Three decimal digits from text[0..2]; -1 when one is not a digit.
s32 readThreeDigits(const char* text) {
  s32 n = 0;
  for (u32 i = 0; i < 3; ++i) {
    // Stopping at the first non-digit also stops at the terminator, so a short text is not read
    // past its end. Characters after the third are ignored: "601b" gives 601.
    if (text[i] < '0' || text[i] > '9') return -1;
    n = n * 10 + (text[i] - '0');
  }
  return n;
}
}  // namespace

ZE_DTI_DEFINE(sNoxArea, sArea, 0, 0)

sNoxArea* sNoxArea::spInstance = nullptr;

sNoxArea::sNoxArea() {
  spInstance = this;
  requestArea(kBootArea);
}

sNoxArea::~sNoxArea() {
  // The areas end while this system's answers (the stage slot, the game
  // area) are still there for them.
  sArea::cleanup();
  // Leaves the pointer alone if another instance has taken it over since.
  if (spInstance == this) spInstance = nullptr;
}

void sNoxArea::cleanup() {
  sArea::cleanup();
  requestArea(kBootArea);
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
  // Runs for a null request too, so withdrawing a jump also clears the windows.
  if (sMessage* messages = sMessage::get()) messages->clearWindows();
  sArea::requestJump(classRecord);
  if (!classRecord || !classRecord->isKindOf(&aStageBase::DTI)) return;
  const s32 stage = parseAreaStageNo(classRecord->getName());
  // A class name without three digits in place leaves the stage number as it was; the jump itself
  // is already requested.
  if (stage >= 0)
    if (sInfoMan* info = sInfoMan::get()) info->setStageNo(stage);
  // Decides between the two kinds of stage jump: from outside the game area only the session state
  // is marked, from inside the running game is reset.
  aGame* game = isGameArea();
  if (!game) {
    if (cGameSys* session = sInfoMan::env().mpGameSys) session->mSessionState = kSessionStageJump;
    return;
  }
  game->reset();
  if (sTransition* transitions = sTransition::get()) transitions->clearAll();
  if (cNoxMainState* state = cNoxMainState::get()) state->setNowLoading(true, kStageJumpLoading);
}

bool sNoxArea::makeStageName(s32 n, char (&out)[8]) {
  out[0] = 0;
  if (n < 0 || n > 999) return false;
  out[0] = 's';
  // Splits off hundreds, tens and units, so 45 gives "s045". With the terminator that uses five of
  // the eight characters.
  out[1] = char('0' + n / 100);
  out[2] = char('0' + n / 10 % 10);
  out[3] = char('0' + n % 10);
  out[4] = 0;
  return true;
}

s32 sNoxArea::parseStageNo(const char* text) {
  // The checks run left to right and stop at the terminator, so a short text is not read beyond
  // it.
  if (!text || !text[0] || !text[1] || !text[2] || !text[3]) return -1;
  return readThreeDigits(text + 1);
}

s32 sNoxArea::parseAreaStageNo(const char* className) {
  if (!className || !className[0] || !className[1] || !className[2] || !className[3] || !className[4]) return -1;
  return readThreeDigits(className + 2);
}

bool sNoxArea::isAreaChanging() const {
  if (getPendingJump()) return true;
  // Slot 0 is left out: a main area that is still starting does not count as changing.
  for (u32 slot = 1; slot < kAreaMax; ++slot)
    if (const cArea* area = getArea(slot); area && !area->mInit) return true;
  return false;
}

void sNoxArea::restartStageArea() {
  if (cArea* second = getArea(1)) requestJump(second->getDTI());
}

const char* sNoxArea::getRequest() const {
  const ZeDTI* pending = getPendingJump();
  return pending ? pending->getName() : nullptr;
}

aInit* sNoxArea::isInitArea() const {
  cArea* main = getArea(0);
  return main ? main->castTo<aInit>() : nullptr;
}

aDemo* sNoxArea::isDemoArea() const {
  cArea* main = getArea(0);
  return main ? main->castTo<aDemo>() : nullptr;
}

aGame* sNoxArea::isGameArea() const {
  cArea* main = getArea(0);
  return main ? main->castTo<aGame>() : nullptr;
}

aConvertBase* sNoxArea::isConvertArea() const {
  cArea* main = getArea(0);
  return main ? main->castTo<aConvertBase>() : nullptr;
}

aStageBase* sNoxArea::getStageArea() const {
  // Searching downwards returns the deepest stage area first. The test compares before it
  // decrements, which lets the unsigned counter finish at slot 0.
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
    sArea::cleanup();
    return true;
  }
  // mAreaPt serves as the stage's slot number, so the host is one below: 1 requests the class in
  // slot 0. The jump is only requested here, so the stage still runs on return.
  requestJump(getArea(stage->mAreaPt - 1)->getDTI());
  return true;
}

bool sNoxArea::isStageAreaReady() const {
  const aStageBase* stage = getStageArea();
  return stage && stage->mInit;
}
