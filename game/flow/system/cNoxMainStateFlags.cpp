// The main system's global switches: system, status and stop flags, the
// scripted flag sets, the flag sets of the live game record, the window state
// of the frame and the line freeze of event scenes.
#include <cstring>

#include "core/app/sApp.h"
#include "core/app/sMain.h"
#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"

namespace {
// Alert screens stay alive through a freeze: they are how the player learns
// that something needs an answer.
constexpr const char* kNoxFreezeExempt = "uIdAlert00";

// The walk goes from the unit's own type up through its parents, so classes derived from the
// exempt one are spared too.
bool isNoxFreezeExempt(const cUnit* unit) {
  for (const ZeDTI* dti = unit->getDTI(); dti; dti = dti->getParent())
    if (dti->getName() && std::strcmp(dti->getName(), kNoxFreezeExempt) == 0) return true;
  return false;
}
}  // namespace

// A null word is how the flag sets report a number they don't have, and it ends here. The lock
// covers the whole read and write back; without it, two threads setting different bits of one word
// could lose one of them.
void cNoxMainState::changeWord(u32* word, u32 mask, FlagOp op) {
  if (!word) return;
  cSystem::Lock guard = mpOwner->lock();
  switch (op) {
    case FlagOp::kSet: *word |= mask; break;
    case FlagOp::kClear: *word &= ~mask; break;
    case FlagOp::kToggle: *word ^= mask; break;
  }
}

void cNoxMainState::setSystemFlag(u32 mask) { changeWord(&mSystemFlag, mask, FlagOp::kSet); }
void cNoxMainState::clearSystemFlag(u32 mask) { changeWord(&mSystemFlag, mask, FlagOp::kClear); }
void cNoxMainState::setStatusFlag(u32 mask) { changeWord(&mStatusFlag, mask, FlagOp::kSet); }
void cNoxMainState::clearStatusFlag(u32 mask) { changeWord(&mStatusFlag, mask, FlagOp::kClear); }
void cNoxMainState::setOptionFlag(u32 mask) { changeWord(&mOptionFlag, mask, FlagOp::kSet); }
void cNoxMainState::clearOptionFlag(u32 mask) { changeWord(&mOptionFlag, mask, FlagOp::kClear); }

// Levels 1 to 3 pass. The bounds also keep the index inside mStopFlag, as the level comes straight
// from the caller.
void cNoxMainState::setStopFlag(u32 mask, u32 level) {
  if (level > kStopMix && level < kStopLevelNum) changeWord(&mStopFlag[level], mask, FlagOp::kSet);
}

void cNoxMainState::clearStopFlag(u32 mask, u32 level) {
  if (level > kStopMix && level < kStopLevelNum) changeWord(&mStopFlag[level], mask, FlagOp::kClear);
}

// Replaces all 32 bits at once, which changeWord can't do in one step since it only sets, clears
// or flips masked bits.
void cNoxMainState::setStopFlagWord(u32 value, u32 level) {
  if (level <= kStopMix || level >= kStopLevelNum) return;
  cSystem::Lock guard = mpOwner->lock();
  mStopFlag[level] = value;
}

void cNoxMainState::updateStopAndScriptFlags() {
  // With 0x1 in SYS and 0x4 in EVENT, MIX becomes 0x5. A level changed after this line shows in
  // MIX only at the next call.
  mStopFlag[kStopMix] = mStopFlag[kStopSys] | mStopFlag[kStopMes] | mStopFlag[kStopEvent];
  {
    cSystem::Lock guard = mpOwner->lock();
    // Words 2 and 3 hold flags 64 to 127 (64 / 32 = 2, 127 / 32 = 3); words 0 and 1 keep their
    // flags until someone changes them.
    mRmfFlag[2] = mRmfFlag[3] = 0;
  }
  cSystem::Lock guard = mpOwner->lock();
  mPnfFlag[2] = mPnfFlag[3] = 0;
}

// The live user's record, or none before the information manager exists.
cStageInfo* cNoxMainState::getLiveStageInfo() const {
  // Looked up on every call instead of being kept, so flag calls follow a change of the live user.
  sInfoMan* info = sInfoMan::get();
  return info ? &info->getLiveGameInfo().mStage : nullptr;
}

// Each set's word of flag n, or null outside the set (or with no live record).
#define NOX_FLAG_SET(Name, wordOf)                                                                     \
  void cNoxMainState::set##Name##Flag(u32 n) {                                                             \
    if (cStageInfo* s = getLiveStageInfo()) changeWord(s->wordOf(n), cStageInfo::flagMask(n), FlagOp::kSet); \
  }                                                                                                   \
  void cNoxMainState::clear##Name##Flag(u32 n) {                                                           \
    if (cStageInfo* s = getLiveStageInfo()) changeWord(s->wordOf(n), cStageInfo::flagMask(n), FlagOp::kClear); \
  }                                                                                                   \
  void cNoxMainState::toggle##Name##Flag(u32 n) {                                                          \
    if (cStageInfo* s = getLiveStageInfo()) changeWord(s->wordOf(n), cStageInfo::flagMask(n), FlagOp::kToggle); \
  }                                                                                                   \
  bool cNoxMainState::check##Name##Flag(u32 n) const {                                                     \
    cStageInfo* s = getLiveStageInfo();                                                               \
    const u32* word = s ? s->wordOf(n) : nullptr;                                                     \
    return word && (*word & cStageInfo::flagMask(n));                                                 \
  }
// Each line expands to four methods, here setGameFlag, clearGameFlag, toggleGameFlag and
// checkGameFlag. A new set needs its declarations in the class and a word getter in cStageInfo
// that returns null outside the set.
NOX_FLAG_SET(Game, getGameFlagWord)
NOX_FLAG_SET(Obj, getObjectFlagWord)
NOX_FLAG_SET(Third, getThirdFlagWord)
#undef NOX_FLAG_SET

void cNoxMainState::setSetFlag(u32 group, u32 n) {
  // The group shifts the word while the mask comes from n alone. Group 2 with n 40 lands in word 2
  // + 40 / 32 = 3, the word group 3 uses for n below 32, so groups can overlap.
  if (cStageInfo* s = getLiveStageInfo()) changeWord(s->getPlaceFlagWord(group, n), cStageInfo::flagMask(n), FlagOp::kSet);
}

void cNoxMainState::clearSetFlag(u32 group, u32 n) {
  if (cStageInfo* s = getLiveStageInfo())
    changeWord(s->getPlaceFlagWord(group, n), cStageInfo::flagMask(n), FlagOp::kClear);
}

void cNoxMainState::toggleSetFlag(u32 group, u32 n) {
  if (cStageInfo* s = getLiveStageInfo())
    changeWord(s->getPlaceFlagWord(group, n), cStageInfo::flagMask(n), FlagOp::kToggle);
}

// False can mean a clear flag, a number outside the set or no live record; callers can't tell
// these apart.
bool cNoxMainState::checkSetFlag(u32 group, u32 n) const {
  cStageInfo* s = getLiveStageInfo();
  const u32* word = s ? s->getPlaceFlagWord(group, n) : nullptr;
  return word && (*word & cStageInfo::flagMask(n));
}

// The application's active state stands for both the foreground and the focus
// test: the window layer reports input focus, which implies both.
bool cNoxMainState::updateWindowState() {
  const sApp* app = sApp::get();
  const bool active = app && app->mbActive;
  mbWindowMinimized = app && app->mbMinimized;
  mbWindowForeground = active;
  mbWindowFocus = active;
  mbBecameActive = false;
  mbBecameInactive = false;
  // The two change marks last until the next call, so this should run once per frame: a second
  // call would find no change and wipe them before their readers see them.
  if (active != mbLastActive) {
    mbBecameActive = active;
    mbBecameInactive = !active;
    mbLastActive = active;
  }
  // This is focus alone; isWindowActive also asks that the window isn't minimised.
  return mbWindowFocus;
}

// A handle is kept instead of a pointer because the unit may be gone by the time the freeze ends.
struct cNoxMainState::FrozenUnit {
  cUnitHandle mUnit;
  u32 mLine;
  bool mbMove;
  bool mbDraw;
};

// Only records the wish; units change in applyLineFreeze. Bit n of lineMask picks line n. For move
// and draw, a negative value leaves that state alone, 0 turns it off and a positive one turns it
// on. False means that a freeze is already held, even one not applied yet.
bool cNoxMainState::requestLineFreeze(u32 lineMask, s32 move, s32 draw) {
  cSystem::Lock guard = mpOwner->lock();
  if (mFreeze.mbActive) return false;
  mFreeze.mbActive = true;
  mFreeze.mbPending = true;
  mFreeze.mLineMask = lineMask;
  mFreeze.mMove = move;
  mFreeze.mDraw = draw;
  return true;
}

void cNoxMainState::releaseLineFreeze() {
  cSystem::Lock guard = mpOwner->lock();
  // Without a freeze there is nothing to undo, so no pending change is raised.
  if (!mFreeze.mbActive) return;
  mFreeze.mbActive = false;
  mFreeze.mbPending = true;
}

// Frees the records, not the units. Resetting pointer and count lets it be called again with
// nothing saved.
void cNoxMainState::destroyFreezeList() {
  delete[] mFreeze.mpSaved;
  mFreeze.mpSaved = nullptr;
  mFreeze.mSavedNum = 0;
}

// Run at the end of the frame: the pending change takes the state the freeze
// has then, so a request released in the same frame only releases.
void cNoxMainState::applyLineFreeze() {
  if (!mFreeze.mbPending) return;
  mFreeze.mbPending = false;
  sUnit* units = sUnit::get();
  if (mFreeze.mbActive) {
    destroyFreezeList();
    if (!units) return;
    // Both passes below use this one test, so the count and the number of records written agree.
    auto frozen = [this](const cUnit* unit) {
      return (mFreeze.mLineMask >> unit->getMoveLine() & 1) && !isNoxFreezeExempt(unit);
    };
    u32 count = 0;
    for (u32 line = 0; line < sUnit::kLineNum; ++line)
      if (mFreeze.mLineMask >> line & 1)
        for (cUnit* unit = units->getLine(line)->getTop(); unit; unit = unit->mpNext) count += frozen(unit);
    mFreeze.mpSaved = new FrozenUnit[count];
    for (u32 line = 0; line < sUnit::kLineNum; ++line) {
      if (!(mFreeze.mLineMask >> line & 1)) continue;
      for (cUnit* unit = units->getLine(line)->getTop(); unit; unit = unit->mpNext) {
        if (!frozen(unit)) continue;
        // The states are read before the two lines below overwrite them; in the other order the
        // release would restore the frozen state.
        mFreeze.mpSaved[mFreeze.mSavedNum++] = {cUnitHandle(unit), line, unit->isMove(), unit->isDraw()};
        if (mFreeze.mMove >= 0) unit->setMove(mFreeze.mMove != 0);
        if (mFreeze.mDraw >= 0) unit->setDraw(mFreeze.mDraw != 0);
      }
    }
    return;
  }
  // Units get back what they had rather than being switched on, so one that already stood still
  // before the freeze stays still.
  for (u32 i = 0; i < mFreeze.mSavedNum; ++i) {
    const FrozenUnit& saved = mFreeze.mpSaved[i];
    cUnit* unit = saved.mUnit.get();
    // A unit that is gone or has changed its line since is passed over and keeps its present
    // state.
    if (!unit || unit->getMoveLine() != saved.mLine) continue;
    unit->setMove(saved.mbMove);
    unit->setDraw(saved.mbDraw);
  }
  destroyFreezeList();
}
