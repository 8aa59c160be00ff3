// The unit manager's lists, its three passes over the move lines and drawing.
#include "core/unit/sUnit.h"

#include "core/object/ZePropertyList.h"
#include "core/unit/cUnit.h"

// Keeps every unit in one of 32 doubly linked lists and walks those lists for moving and drawing.
// move() rebuilds the execution order from the lines' execute numbers, and moveAfter() and
// moveLast() reuse that order, so a number changed after move() counts from the next frame. In the
// first and last pass a parallel line queues its units as jobs through the main hook, and the
// queue is run by that line, by a later one or at the end of the pass. The first pass also starts
// new units and deletes killed ones.
ZE_DTI_DEFINE(sUnit, cSystem, 0, 0)
ZE_DTI_DEFINE(sUnit::MoveLine, ZeObject, 0, 0)

sUnit* sUnit::spInstance = nullptr;
sUnit::MainHook* sUnit::spMainHook = nullptr;

const char* const sUnit::kLineNames[kLineNum] = {
    "PrePro :00", "EvSdl  :01", "Sdl    :02", "SCR    :03", "Filter :04", "Intel  :05", "PL     :06",
    "Navi   :07", "Camera :08", "EM     :09", "WEP    :10", "--     :11", "OM     :12", "Havok  :13",
    "ItemEm :14", "ItemSce:15", "--     :16", "Cloth  :17", "FxCore :18", "FxPawn :19", "FxStEnv:20",
    "FxLight:21", "Bnd    :22", "Light  :23", "SLight :24", "OPT    :25", "ID1    :26", "ID2    :27",
    "Message:28", "Light  :29", "PostPro:30", "--     :31",
};

// Game mode groups neighbouring lines into one job run: a line whose flag is 0
// leaves its jobs for the next line that runs the queue.
const u8 sUnit::kGameExecuteNo[kLineNum] = {0, 0, 0, 0, 0, 0, 1, 1, 2, 3, 4, 4, 5, 5, 5, 5,
                                            5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 6, 31};
const u8 sUnit::kGameExecuteJob[kLineNum] = {1, 0, 1, 0, 0, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1,
                                             0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 1};

namespace {

// The queue carries a plain void pointer made from a cUnit*, so it must be cast back to exactly
// that type before the virtual call.
void unitMoveJob(void* unit) { static_cast<cUnit*>(unit)->move(); }
void unitMoveLastJob(void* unit) { static_cast<cUnit*>(unit)->moveLast(); }

}  // namespace

// ---------------------------------------------------------------------------
// Move lines

sUnit::MoveLine::MoveLine(u32 number)
    : mName(kLineNames[number % kLineNum]),
      mFlags(kParallel | kTrans | ((number & 0x3F) << kNumberShift)),
      mExecuteNo(number) {}

bool sUnit::MoveLine::setExecuteNo(u32 no) {
  if (no > kExecuteNoMax) return false;
  mExecuteNo = no;
  return true;
}

u32 sUnit::MoveLine::getUnitNum() const {
  u32 n = 0;
  for (cUnit* u = mpTop; u; u = u->mpNext) ++n;
  return n;
}

// An index past the end gives null: with two units, index 2 steps over both and stops at the null
// link. The link is tested before the index is counted down.
cUnit* sUnit::MoveLine::getUnit(u32 index) const {
  cUnit* u = mpTop;
  while (u && index--) u = u->mpNext;
  return u;
}

void sUnit::MoveLine::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mName", ZeProperty::kCString, &mName,
                  ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored);
  // Through the setter, so a number above 31 is refused.
  list->addAccessor<&MoveLine::getExecuteNo, &MoveLine::setExecuteNo>(this, "mExecuteNo", ZeProperty::kU32);
  list->addMember(this, "mExecuteJob", ZeProperty::kBool, &mExecuteJob);
  list->addAccessor<&MoveLine::isParallel, &MoveLine::setParallel>(this, "mParallel", ZeProperty::kBool);
  list->addAccessor<&MoveLine::isPause, &MoveLine::setPause>(this, "mPause", ZeProperty::kBool);
  list->addAccessor<&MoveLine::isTrans, &MoveLine::setTrans>(this, "mTrans", ZeProperty::kBool);
  list->addMember(this, "mDeltaTime", ZeProperty::kF32, &mDeltaTime);
  list->addAccessor<&MoveLine::getUnitNum>(this, "UnitNum", ZeProperty::kU32, ZeProperty::kAttrReadOnly);
  list->addArrayAccessor<&MoveLine::getUnit, &MoveLine::setUnitProperty, &MoveLine::getUnitSlotNum,
                         &MoveLine::setUnitSlotNum>(this, "Unit", ZeProperty::kClassRef);
}

// Only opens room and never removes units: a line of 3 units given 5 gets 2 open slots, and given
// 2 it gets none and keeps its 3 units.
void sUnit::MoveLine::setUnitSlotNum(u32 n) {
  const u32 num = getUnitNum();
  mOpenSlots = n > num ? n - num : 0;
}

// Writing a unit that the line does not hold at that place appends it to this
// line (moving it out of any other line).
void sUnit::MoveLine::setUnitProperty(cUnit* unit, u32 index) {
  if (!unit || getUnit(index) == unit) return;
  sUnit* units = sUnit::get();
  if (!units || !units->addUnit(getNumber(), unit)) return;
  if (mOpenSlots) --mOpenSlots;
}

// ---------------------------------------------------------------------------
// Construction

sUnit::sUnit() {
  for (u32 i = 0; i < kLineNum; ++i) mLines[i] = MoveLine(i);
  // Built here too, so that a later pass called before the first move() finds a valid order.
  buildExecuteOrder();
  spInstance = this;
}

sUnit::~sUnit() {
  // Runs while spInstance is still set, so unit destructors can reach the manager through get(). A
  // call from a destructor binds to this class's own cleanup().
  cleanup();
  if (spInstance == this) spInstance = nullptr;
}

void sUnit::registerProperties(ZePropertyList* list) {
  cSystem::registerProperties(list);
  list->addAccessor<&sUnit::getGameMode, &sUnit::setGameMode>(this, "mGameMode", ZeProperty::kBool);
  list->addArrayAccessor<&sUnit::getLine, nullptr, &sUnit::getLineNum>(this, "mMoveLine", ZeProperty::kClass);
}

// Each unit leaves its list before it is destroyed, so a destructor that
// removes other units finds the lists consistent.
void sUnit::cleanup() {
  for (MoveLine& line : mLines)
    while (cUnit* u = line.mpTop) {
      unlinkUnit(u);
      delete u;
    }
}

const char* sUnit::getLineName(u32 line) const { return line < kLineNum ? kLineNames[line] : nullptr; }

// Overwrites the execute number and job flag of all lines in both directions, so values set
// through the properties are lost. The job flags count at once, the numbers from the next move().
void sUnit::setGameMode(bool on) {
  mGameMode = on;
  for (u32 i = 0; i < kLineNum; ++i) {
    mLines[i].mExecuteNo = on ? kGameExecuteNo[i] : i;
    mLines[i].mExecuteJob = on ? kGameExecuteJob[i] != 0 : true;
  }
}

// ---------------------------------------------------------------------------
// Lists

bool sUnit::addUnit(u32 line, cUnit* unit) {
  if (!unit || line >= kLineNum) return false;
  Lock guard = lock();
  linkUnit(line, unit, false);
  return true;
}

bool sUnit::insertUnit(u32 line, cUnit* unit) {
  if (!unit || line >= kLineNum) return false;
  Lock guard = lock();
  linkUnit(line, unit, true);
  return true;
}

bool sUnit::removeUnit(cUnit* unit) {
  if (!unit) return false;
  Lock guard = lock();
  // Tested under the lock, since another thread may move the unit until then. A unit in no line is
  // refused, because unlinkUnit() indexes mLines with this number unchecked.
  if (unit->getMoveLine() >= kLineNum) return false;
  unlinkUnit(unit);
  return true;
}

void sUnit::endUnitNow(cUnit* unit) {
  if (!unit) return;
  const MoveLine* line = getLine(unit->getMoveLine());
  // moveLine() skips a paused line, so a kill there would wait until the pause ends. The unit is
  // deleted only if this call took it out of its list.
  if (line && line->isPause() && removeUnit(unit)) {
    delete unit;
    return;
  }
  unit->kill();
}

// A unit that is already in a line leaves it first, so no unit is ever linked
// into two lists (which would corrupt both).
void sUnit::linkUnit(u32 line, cUnit* unit, bool atHead) {
  if (unit->getMoveLine() < kLineNum) unlinkUnit(unit);
  MoveLine& l = mLines[line];
  if (atHead) {
    unit->mpPrev = nullptr;
    unit->mpNext = l.mpTop;
    if (l.mpTop)
      l.mpTop->mpPrev = unit;
    else
      l.mpBottom = unit;
    l.mpTop = unit;
  } else {
    unit->mpNext = nullptr;
    unit->mpPrev = l.mpBottom;
    if (l.mpBottom)
      l.mpBottom->mpNext = unit;
    else
      l.mpTop = unit;
    l.mpBottom = unit;
  }
  unit->setMoveLineField(line);
}

// The unit must be in a line. A missing neighbour means the unit was at that end, so the line's
// top or bottom takes the link instead; removing a sole unit sets both to null.
void sUnit::unlinkUnit(cUnit* unit) {
  MoveLine& l = mLines[unit->getMoveLine()];
  if (unit->mpPrev)
    unit->mpPrev->mpNext = unit->mpNext;
  else
    l.mpTop = unit->mpNext;
  if (unit->mpNext)
    unit->mpNext->mpPrev = unit->mpPrev;
  else
    l.mpBottom = unit->mpPrev;
  unit->mpNext = unit->mpPrev = nullptr;
  unit->setMoveLineField(cUnit::kNoLine);
}

void sUnit::killAll() {
  Lock guard = lock();
  for (MoveLine& line : mLines)
    for (cUnit* u = line.mpTop; u; u = u->mpNext) u->kill();
}

// ---------------------------------------------------------------------------
// Passes

bool sUnit::isPaused() const {
  MainHook* main = spMainHook;
  return main && main->isPaused();
}

void sUnit::buildExecuteOrder() {
  for (u32 i = 0; i < kLineNum; ++i) {
    mPlaced[i] = 0;
    mExecuteOrder[i] = kOrderNone;
  }
  u32 n = 0;
  for (u32 no = 0; no <= kExecuteNoMax; ++no)
    for (u32 i = 0; i < kLineNum; ++i)
      if (!mPlaced[i] && mLines[i].mExecuteNo == no) {
        mPlaced[i] = 1;
        mExecuteOrder[n++] = i;
      }
}

void sUnit::move() {
  if (isPaused()) return;
  buildExecuteOrder();
  for (u32 i = 0; i < kLineNum; ++i)
    if (mExecuteOrder[i] != kOrderNone) moveLine(&mLines[mExecuteOrder[i]]);
  // Lines that leave their jobs queued count on a later line to run them; when
  // none did, run them here so that no unit job outlives its pass.
  if (runQueuedJobs()) ++mTrailingJobRuns;
}

void sUnit::moveLine(MoveLine* line) {
  if (line->isPause() || line->isEmpty()) return;
  MainHook* main = spMainHook;
  // The line's factor scales the frame's step: 0.5 on a step of 2.0 gives its units 1.0.
  const f32 dt = line->mDeltaTime * (main ? main->getDeltaTime() : 1.0f);
  const bool parallel = line->isParallel();
  cUnit* next;
  for (cUnit* u = line->mpTop; u; u = next) {
    // Read before the unit is handled, since the delete case frees it.
    next = u->mpNext;
    u->mDeltaTime = dt;
    switch (u->getState()) {
      case cUnit::kStateInit:
        // Set before init(), so that a state init() sets itself is not overwritten. The unit then
        // goes on to its first move in the same pass.
        u->setState(cUnit::kStateActive);
        u->init();
        break;
      case cUnit::kStateKill:
        // A killed unit is not moved here and stays linked until the next visit to its line, which
        // deletes it. A paused line puts off both steps.
        u->setState(cUnit::kStateDelete);
        continue;
      case cUnit::kStateDelete:
        u->setState(cUnit::kStateRemoved);
        removeUnit(u);
        delete u;
        continue;
      default:
        break;
    }
    if (u->isMove()) queueOrCall(u, parallel, false);
  }
  if (parallel && line->mExecuteJob) runQueuedJobs();
}

void sUnit::moveAfter() {
  if (isPaused()) return;
  for (u32 i = 0; i < kLineNum; ++i)
    if (mExecuteOrder[i] != kOrderNone) moveLineAfter(&mLines[mExecuteOrder[i]]);
}

// This pass uses no jobs: each unit runs on the calling thread, whether or not its line is
// parallel.
void sUnit::moveLineAfter(MoveLine* line) {
  if (line->isPause()) return;
  cUnit* next;
  for (cUnit* u = line->mpTop; u; u = next) {
    next = u->mpNext;
    if (u->isMove()) u->moveAfter();
  }
}

void sUnit::moveLast() {
  if (isPaused()) return;
  for (u32 i = 0; i < kLineNum; ++i)
    if (mExecuteOrder[i] != kOrderNone) moveLineLast(&mLines[mExecuteOrder[i]]);
  if (runQueuedJobs()) ++mTrailingJobRuns;
}

void sUnit::moveLineLast(MoveLine* line) {
  if (line->isPause() || line->isEmpty()) return;
  const bool parallel = line->isParallel();
  cUnit* next;
  for (cUnit* u = line->mpTop; u; u = next) {
    next = u->mpNext;
    if (u->isMove()) queueOrCall(u, parallel, true);
  }
  if (parallel && line->mExecuteJob) runQueuedJobs();
}

// Without a main system, or when the queue refuses the entry, the unit moves
// on the calling thread: a unit is never skipped.
void sUnit::queueOrCall(cUnit* unit, bool parallel, bool lastPass) {
  MainHook* main = parallel ? spMainHook : nullptr;
  if (main && main->addJob(unit, lastPass ? &unitMoveLastJob : &unitMoveJob)) {
    mbJobsQueued = true;
    return;
  }
  if (lastPass)
    unit->moveLast();
  else
    unit->move();
}

// Tells whether anything was queued since the last run, which lets move() and moveLast() count the
// runs they had to make themselves.
bool sUnit::runQueuedJobs() {
  if (!mbJobsQueued) return false;
  mbJobsQueued = false;
  if (MainHook* main = spMainHook) main->executeJobs();
  return true;
}

// ---------------------------------------------------------------------------
// Drawing

void sUnit::drawLines(cTrans* context, u32 viewportNo, u8 modeMask) {
  // Drawing follows line index, not the execute order, and a paused line is still drawn.
  for (MoveLine& line : mLines)
    if (line.isTrans()) draw(context, viewportNo, modeMask, &line);
}

void sUnit::draw(cTrans* context, u32 viewportNo, u8 modeMask, MoveLine* line) {
  if (viewportNo >= 8) return;
  // Viewport 3 tests bit 0x8 of the unit's view mask; the unit must also share at least one mode
  // bit with modeMask.
  const u32 viewBit = 1u << viewportNo;
  for (cUnit* u = line->mpTop; u; u = u->mpNext)
    if (u->isDraw() && (u->getTransView() & viewBit) && (u->getTransMode() & modeMask)) u->draw(context);
}
