// Information manager: users, record life, options, slot copies, alert
// requests and the language helpers. The online profile read is in
// sInfoManProfile.cpp, the per-slot player data in sInfoManSlots.cpp.
#include "game/flow/info/sInfoMan.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/ZeError.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/cUnit.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "platform/online/Online.h"

// Holds a system record and a game record per user and directs reads and writes to one live user,
// whose index pushUser and popUser switch for a while. Setters change a record's live part; commit
// then writes the saved tail from it, and restoreLiveRecords goes the other way. The slot methods
// copy options and story progress between session slots and the records of the users playing them.
// Setters of record words take the lock, and since commitLiveRecords calls methods that lock
// again, one thread has to be able to take it twice. Alert requests are words left for the alert
// window created here.
ZE_DTI_DEFINE(sInfoMan, cSystem, 0, 0)

sInfoMan* sInfoMan::spInstance = nullptr;
sInfoMan::CaptureSource sInfoMan::spCaptureSource = nullptr;
// constinit makes the build fail if the environment ever needs code run at start-up, so static
// initialisers elsewhere can use env() whatever order they run in.
constinit sInfoMan::Environment sInfoMan::sEnvironment;

namespace {
constexpr const char* kAlertClassName = "uIdAlert00";
constexpr u32 kAlertLine = 0;
// Both language tables are indexed by the same language number, so their entries must stay in the
// same order: index 3 is "_f" here and "fra" below.
constexpr const char* kLanguageSuffix[sInfoMan::kLanguageNum] = {"_j", "_e", "_g", "_f", "_s", "_i", "_r", "_p", "_c"};
constexpr const char* kLanguageFolder[sInfoMan::kLanguageNum] = {"jpn", "eng", "ger", "fra", "spa",
                                                                  "ita", "rus", "pol", "cze"};

// A slot's control options into the user's system record.
void copySlotOptions(cSystemInfo::Live& l, const cGameSys::SlotOption& o) {
  // The pairing has to mirror applyUserOptionsToSlot, where option A is set from mVibrationOff, B
  // from mInvertY and C from mSensitivity; otherwise an option would change meaning on its way to
  // the record and back.
  l.mVibrationOff = o.mOptionA;
  l.mInvertY = o.mOptionB;
  l.mSensitivity = o.mOptionC;
  l.mControlScheme = o.mControlType;
}
}  // namespace

sInfoMan::sInfoMan() {
  // Set before the rest of the construction, so code reached from createAlert or the resets can
  // already find the manager through get().
  spInstance = this;
  createAlert();
  // Only user 0's records are reset here, which are the live ones at this point because mLiveUser
  // starts at 0.
  cSystemInfo& sys = mSystem[0];
  sys.resetSettings(true);
  sys.resetProgress();
  mGame[0].reset();
  fillStatisticsSlots();
}

sInfoMan::~sInfoMan() {
  // The unit is killed only while the handle still resolves and onAlertGone has not been called,
  // so a window that has already gone is not killed a second time.
  if (cUnit* alert = mpAlert00.get(); alert && !mbAlertGone) {
    alert->setFix(false);
    alert->kill();
  }
  // The pointer is cleared only if it still names this object; a manager constructed later keeps
  // its own registration.
  if (spInstance == this) spInstance = nullptr;
}

// Takes the class from the environment if one is set there, else looks it up by name among the
// classes derived from cUnit. Without a class or a unit system it returns quietly with the handle
// empty, and cleanup can try again later.
void sInfoMan::createAlert() {
  const ZeDTI* dti = env().mpAlertClass ? env().mpAlertClass : ZeDTI::findByName(kAlertClassName, &cUnit::DTI);
  sUnit* units = sUnit::get();
  if (!dti || !units) return;
  ZeObject* object = const_cast<ZeDTI*>(dti)->newInstance();
  cUnit* unit = object ? object->castTo<cUnit>() : nullptr;
  // An object that is not a cUnit is still owned here and must be deleted; after addUnit the unit
  // is reached only through the handle. If newInstance gave null, the delete does nothing.
  if (!unit) {
    delete object;
    return;
  }
  unit->setFix(true);
  units->addUnit(kAlertLine, unit);
  mpAlert00 = unit;
  mbAlertGone = 0;
}

ZeObject* sInfoMan::getAlertObject() const { return mpAlert00.get(); }

void sInfoMan::cleanup() {
  // Makes the alert unit again when the old one no longer exists; a unit that is still alive is
  // kept.
  if (!mpAlert00.get()) createAlert();
}

void sInfoMan::registerProperties(ZePropertyList* list) {
  cSystem::registerProperties(list);
  // The property list shows the records of users 0 and 1 only, although the arrays hold kUserNum
  // of them.
  list->addMember(this, "mGame[0]", ZeProperty::kClass, &mGame[0]);
  list->addMember(this, "mSystem[0]", ZeProperty::kClass, &mSystem[0]);
  list->addMember(this, "mGame[1]", ZeProperty::kClass, &mGame[1]);
  list->addMember(this, "mSystem[1]", ZeProperty::kClass, &mSystem[1]);
  list->addAccessor<&sInfoMan::getAlertObject>(this, "mpAlert00", ZeProperty::kClassRef);
  list->addMarker(this, ZeProperty::kGroup, "Alert Data");
  list->addMember(this, "mType", ZeProperty::kS32, &mType);
  list->addAccessor<&sInfoMan::getAlertIsYes, &sInfoMan::setAlertIsYes>(this, "mAlertData.mIsYes", ZeProperty::kBool);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

// ---- Users

bool sInfoMan::isSignedIn(s32 user) const { return user >= 0 && user < kUserNum && online::get().isSignedIn(u32(user)); }

// The result is always a valid index into mSystem and mGame: a main pad index of -1 or 7 gives 0.
// Callers rely on this and do not check it again.
s32 sInfoMan::mainUser() const {
  const s32 m = env().mMainUser;
  return m >= 0 && m < kUserNum ? m : 0;
}

cSystemInfo& sInfoMan::getSystemInfoOf(s32 user) {
  const s32 m = mainUser();
  // What is tested is the main user's sign-in, not the requested user's. With main user 0 signed
  // out, a request for user 1 gets record 0; with main user 0 signed in, it gets record 1 even if
  // user 1 is signed out.
  return mSystem[isSignedIn(m) && user >= 0 && user < kUserNum ? user : m];
}

cGameInfo& sInfoMan::getGameInfoOf(s32 user) {
  const s32 m = mainUser();
  return mGame[isSignedIn(m) && user >= 0 && user < kUserNum ? user : m];
}

// Makes user 0 or 1 live until popUser. If that user or the main user is signed out, the main user
// becomes live instead, and the old index is still saved so that the pop has its entry. A user
// outside 0-1 or a full stack saves nothing, which a caller can tell from getStackDepth.
void sInfoMan::pushUser(s32 user) {
  if (user < 0 || user > 1) return;
  const s32 m = mainUser();
  const s32 chosen = isSignedIn(m) && isSignedIn(user) ? user : m;
  if (mStackDepth >= kStackDepth) return;
  mStack[mStackDepth++] = mLiveUser;
  mLiveUser = chosen;
}

void sInfoMan::popUser() {
  if (mStackDepth <= 0) return;
  mLiveUser = mStack[--mStackDepth];
}

// The user whose records serve a slot. An empty slot, a signed-out player or a signed-out main
// user all lead to the main user, so the result can index the record arrays directly.
s32 sInfoMan::slotUser(s32 slot) const {
  const cGameSys* game = env().mpGameSys;
  const s32 m = mainUser();
  const s32 user = game ? game->getUserIndex(slot) : -1;
  return user >= 0 && user < kUserNum && isSignedIn(user) && isSignedIn(m) ? user : m;
}

// ---- Record life

void sInfoMan::resetLiveRecords() {
  auto guard = lock();
  cSystemInfo& sys = getLiveSystemInfo();
  sys.resetSettings(true);
  sys.resetProgress();
  cGameInfo& game = getLiveGameInfo();
  game.reset();
  // The statistics slots are filled before the commits, so that the saved tails are written from
  // the finished live parts.
  fillStatisticsSlots();
  game.commit();
  sys.commit();
}

const sInfoMan::RecordRow* sInfoMan::getRecordRow(s32 row) {
  // Chapters 1-1 and 1-2 are group 0, 2-1 to 2-3 group 1, and so on to 6-3.
  static constexpr RecordRow kRows[16] = {{0}, {0}, {1}, {1}, {1}, {2}, {2}, {2},
                                          {3}, {3}, {4}, {4}, {4}, {5}, {5}, {5}};
  return row >= 0 && row < 16 ? &kRows[row] : nullptr;
}

void sInfoMan::commitLiveRecords() {
  auto guard = lock();
  refreshLiveSystemRecord();
  refreshLiveGameRecord();
}

void sInfoMan::refreshLiveSystemRecord() {
  auto guard = lock();
  getLiveSystemInfo().commit();
}

void sInfoMan::refreshLiveGameRecord() {
  auto guard = lock();
  getLiveGameInfo().commit();
}

bool sInfoMan::restoreLiveRecords() {
  auto guard = lock();
  cSystemInfo& sys = getLiveSystemInfo();
  cGameInfo& game = getLiveGameInfo();
  // The system record applies its tail first; keep its old live part so a
  // refused game tail leaves both records as they were.
  auto before = std::make_unique<cSystemInfo::Live>(sys.mLive);
  // Nothing has to be undone here, as the game record has not been touched yet.
  if (!sys.loadFixUp()) return false;
  if (!game.restore()) {
    sys.mLive = *before;
    return false;
  }
  // Until all chapters are cleared the main player must be number 0. A record saved with the user
  // as player 1 has its two players' data exchanged before the number is changed, so the user
  // keeps their own data.
  if (!sys.isAllChaptersCleared() && game.mProgress.mMainPlayer != 0) {
    game.swapPlayerStats();
    game.mPlayer.swapStateWords();
    game.mProgress.mMainPlayer = 0;
  }
  // The exchange above changed only the live part; this brings the game record's tail back in line
  // with it.
  game.commit();
  return true;
}

// ---- Options

// Key ids outside 0-100 are refused, so a saved record always holds ids
// that the key table can answer.
void sInfoMan::setOption(s32 k, s32 value) {
  if (k < 0 || k >= s32(cSystemInfo::kKeyNum) || value < 0 || value > cSystemInfo::kMaxKeyId) return;
  auto guard = lock();
  getLiveSystemInfo().mLive.mKey[k] = value;
}

// Finds the first key word holding the value, so if two actions share a key the lower index wins.
// A value that is not assigned gives kOptionMiss.
s32 sInfoMan::indexOfSystemWord(s32 value) const {
  for (s32 k = 0; k < s32(cSystemInfo::kKeyNum); ++k)
    if (mSystem[mLiveUser].mLive.mKey[k] == value) return k;
  return kOptionMiss;
}

// ---- Slot options

void sInfoMan::applyUserOptionsToSlot(s32 slot) {
  cGameSys* game = env().mpGameSys;
  if (!game || slot < 0 || slot >= cGameSys::kSlotNum) return;
  s32 user = game->getUserIndex(slot);
  // A slot without a signed-in user plays with the main user's options. storeSlotOptionsToUser has
  // no such fallback: it returns instead, so a guest's changes never overwrite the main user's
  // record.
  if (user < 0 || user >= kUserNum || !isSignedIn(user)) user = mainUser();
  const cSystemInfo::Live& l = mSystem[user].mLive;
  auto guard = lock();
  game->setSlotOptionA(slot, l.mVibrationOff);
  game->setSlotOptionB(slot, l.mInvertY);
  game->setSlotOptionC(slot, l.mSensitivity);
  game->setControlType(slot, l.mControlScheme);
}

void sInfoMan::applyUserOptionsToSlots() {
  for (s32 slot = 0; slot < cGameSys::kSlotNum; ++slot) applyUserOptionsToSlot(slot);
}

void sInfoMan::storeSlotOptionsToUser(s32 slot) {
  cGameSys* game = env().mpGameSys;
  if (!game || slot < 0 || slot >= cGameSys::kSlotNum) return;
  const s32 user = game->getUserIndex(slot);
  if (user < 0 || user >= kUserNum || !isSignedIn(user)) return;
  auto guard = lock();
  cSystemInfo::Live& l = mSystem[user].mLive;
  copySlotOptions(l, game->mSlotOption[slot]);
}

// Seats a user in a slot. The four control options are copied in any play mode; the rest is for
// story mode, where the live game record gets the slot's statistics and the user's own record is
// lined up with the live game. If the main user or the given user is signed out, the main user's
// record is used.
void sInfoMan::applyUserToSlot(s32 slot, s32 user) {
  cGameSys* game = env().mpGameSys;
  if (!game || slot < 0 || slot >= cGameSys::kSlotNum) return;
  const s32 m = mainUser();
  if (!(isSignedIn(m) && isSignedIn(user))) user = m;
  auto guard = lock();
  const cSystemInfo& sys = mSystem[user];
  game->setSlotOptionA(slot, sys.mLive.mVibrationOff);
  game->setSlotOptionB(slot, sys.mLive.mInvertY);
  game->setSlotOptionC(slot, sys.mLive.mSensitivity);
  game->setControlType(slot, sys.mLive.mControlScheme);
  if (game->mPlayMode != cGameSys::kModeStory) return;
  game->setSlotValueC(slot, sys.getSlotWord(slot));
  // The option flags reach the slot only when both the game system's member 3 and the record's
  // slot word 3 are non-zero; otherwise the slot value is set to 0, so nothing from an earlier
  // user stays in it.
  const bool copyFlags = game->getMember(3) != 0 && sys.mLive.mSlotWord[3] != 0;
  game->setSlotValueD(slot, copyFlags ? s32(sys.mLive.mOptionFlags) : 0);
  cGameInfo& live = getLiveGameInfo();
  live.clearPlayerStats(u32(slot));
  // The steps below reconcile a second user's separate record with the live one, so the main user
  // needs none of them.
  if (user == m) return;
  cGameInfo& own = mGame[user];
  // mMainPlayer tells which player's place the user's data occupies in their own record. If the
  // record says 0 and the user now takes slot 1, the two places are exchanged so that mStats[slot]
  // below is the user's.
  if (own.mProgress.mMainPlayer != slot) {
    // The user's own player data moves to this slot.
    own.swapPlayerStats();
    own.mPlayer.swapStateWords();
  }
  // The user's record is aligned with the live stage by chapter and stage.
  own.setChapterStage(live.mProgress.mChapter, live.mProgress.mStage);
  // Flipping the lowest bit gives the partner's slot: 0 and 1 pair up.
  const s32 other = slot ^ 1;
  // These are references, so the comparison sees chapter and stage as setChapterStage has just
  // left them. It must also come before the difficulty is overwritten below, or a record from
  // another difficulty would pass as the same game.
  const cGameInfo::Progress& a = own.mProgress;
  const cGameInfo::Progress& b = live.mProgress;
  const bool sameStage = a.mDifficulty == b.mDifficulty && a.mChapter == b.mChapter && a.mStage == b.mStage &&
                         a.mVariant == b.mVariant && a.mProgress == b.mProgress;
  // Saved statistics are carried over only when the partner's are valid and both records stand at
  // the same point of the story. Otherwise the slot keeps the cleared statistics from above.
  if (other < cGameSys::kSlotNum && live.mStats[other].mValid && sameStage) live.mStats[slot] = own.mStats[slot];
  own.mProgress.mMainPlayer = std::clamp(slot, 0, 1);
  own.mProgress.mDifficulty = live.mProgress.mDifficulty;
}

// Writes the second local player's results to that player's own record. The main user must sit in
// slot 0 or 1, and the other slot of the pair is stored: main user in slot 1 means slot 0 is
// written. It returns without a change if that slot has no signed-in user.
void sInfoMan::storeSlotToUser() {
  cGameSys* game = env().mpGameSys;
  const s32 m = mainUser();
  if (!game || !isSignedIn(m)) return;
  const s32 mainSlot = game->findSlotOfUser(m);
  if (mainSlot != 0 && mainSlot != 1) return;
  const s32 slot = mainSlot ^ 1;
  const s32 user = game->getUserIndex(slot);
  if (user < 0 || user >= kUserNum || !isSignedIn(user)) return;
  auto guard = lock();
  cSystemInfo::Live& l = mSystem[user].mLive;
  copySlotOptions(l, game->mSlotOption[slot]);
  if (game->mPlayMode != cGameSys::kModeStory) return;
  const cGameInfo& live = getLiveGameInfo();
  // The highest progress never falls, so replaying an early chapter does not lower it, while the
  // current progress copied below may go back.
  l.mHighestProgress = std::max(l.mHighestProgress, live.mProgress.mProgress);
  // Bit 0 of the progress flags, part of the byte getUnlock returns, is set from progress 1175 on;
  // 1174 does not set it. It is never cleared here.
  if (live.mProgress.mProgress > 1174) l.mProgressFlags |= 1;
  cGameInfo& own = mGame[user];
  const cGameInfo::Progress& p = live.mProgress;
  // Copied field by field because difficulty and main player number are left out: applyUserToSlot
  // sets those when the user takes the slot.
  own.mProgress.mContinue = p.mContinue;
  own.mProgress.mStageEntry = p.mStageEntry;
  own.mProgress.mChapter = p.mChapter;
  own.mProgress.mChapterStart = p.mChapterStart;
  own.mProgress.mStage = p.mStage;
  own.mProgress.mVariant = p.mVariant;
  own.mProgress.mProgress = p.mProgress;
  own.mProgress.mPlayerWord = p.mPlayerWord;
  own.mStats[slot] = live.mStats[slot];
}

// ---- Live game record

void sInfoMan::addListedNo(u8 n) {
  auto guard = lock();
  getLiveGameInfo().mStage.insertA(n);
}

void sInfoMan::addListedNo2(u8 n) {
  auto guard = lock();
  getLiveGameInfo().mStage.insertB(n);
}

void sInfoMan::removeSetValue(u32 n) {
  auto guard = lock();
  // Only the low byte counts: 261 removes the value 5.
  getLiveGameInfo().mStage.removeA(u8(n));
}

void sInfoMan::removeEtcItem(u32 n) {
  auto guard = lock();
  getLiveGameInfo().mStage.removeB(u8(n));
}

// Values that a saved record must hold in range are refused here too, so
// every record the game writes can be read back.
void sInfoMan::setGameInfoMode(s32 mode) {
  auto guard = lock();
  getLiveGameInfo().mMode = mode;
}

void sInfoMan::setMainPlayer(s32 n) {
  if (n < 0 || n > 1) return;
  auto guard = lock();
  getLiveGameInfo().mProgress.mMainPlayer = n;
}

void sInfoMan::setGameInfoWord(s32 value) {
  auto guard = lock();
  getLiveGameInfo().mProgress.mPlayerWord = value;
}

void sInfoMan::setDifficulty(s32 d) {
  if (d < 0 || d > 3) return;
  auto guard = lock();
  getLiveGameInfo().mProgress.mDifficulty = d;
}

void sInfoMan::setPreferredRule1(s32 v) {
  auto guard = lock();
  getLiveSystemInfo().mLive.mWord2 = v;
}

void sInfoMan::setPreferredRule2(s32 v) {
  auto guard = lock();
  getLiveSystemInfo().mLive.mWordC = v;
}

void sInfoMan::setPlayerOutfitChoice(s32 index, s32 value) {
  if (index != 0 && index != 1) return;
  auto guard = lock();
  // This choice lies beside mLive in the system record, not inside it, so the rollback in
  // restoreLiveRecords does not touch it.
  getLiveSystemInfo().mPlayerOutfitChoice[index] = value;
}

void sInfoMan::setFourWayChoice(s32 value) {
  auto guard = lock();
  getLiveSystemInfo().mFourWayChoice = value;
}

void sInfoMan::setWeaponSwitch(s32 value) {
  auto guard = lock();
  getLiveSystemInfo().mWeaponSwitch = value;
}

void sInfoMan::setChapterNo(s32 c) {
  if (c < 0 || c > 15) return;
  auto guard = lock();
  getLiveGameInfo().mProgress.mChapter = c;
}

void sInfoMan::setStageNo(s32 stage) {
  auto guard = lock();
  getLiveGameInfo().mProgress.mStage = stage;
}

void sInfoMan::setProgressNo(s32 n, bool onlyRaise) {
  auto guard = lock();
  s32& progress = getLiveGameInfo().mProgress.mProgress;
  // With onlyRaise a live progress of 1000 stays 1000 when 900 is passed; without it the number
  // may also go down, as a restart needs.
  progress = onlyRaise ? std::max(progress, n) : n;
}

void sInfoMan::addPlayerStat(u32 slot, u32 counter, u32 n) {
  auto guard = lock();
  cGameInfo& game = getLiveGameInfo();
  // Counters 0 to 3 select one of the four statistics; any other number is ignored.
  switch (counter) {
    case 0: game.addStatA(slot, n); break;
    case 1: game.addStatB(slot, n); break;
    case 2: game.addStatC(slot, n); break;
    case 3: game.addStatD(slot, n); break;
    default: break;
  }
}

void sInfoMan::addPlayerTime(f32 seconds) {
  auto guard = lock();
  // The time goes to all player slots of the live game record, whether or not a slot is in use.
  // Play time per signed-in user is kept separately by addPlayTime.
  for (u32 slot = 0; slot < cPlayerInfo::kSlotNum; ++slot) getLiveGameInfo().addPlayerTime(slot, seconds);
}

// Puts the live game record at the beginning of the game system's current chapter, or of chapter 0
// if there is no game system. Stage, variant and progress come from one table row, so they always
// fit together, and the statistics of all players start afresh.
void sInfoMan::startChapter() {
  const cGameSys* gameSys = env().mpGameSys;
  s32 c = gameSys ? gameSys->mChapterNo : 0;
  if (c < 0 || c > 15) c = 0;  // the chapter-start table's row 0
  const cGameInfo::ChapterStartRow& row = cGameInfo::chapterStartRow(c);
  cGameInfo& game = getLiveGameInfo();
  auto guard = lock();
  game.mProgress.mChapter = c;
  game.mProgress.mStage = row.mArea;
  game.mProgress.mVariant = row.mVariant;
  game.mProgress.mProgress = row.mProgress;
  game.mProgress.mChapterStart = 1;
  game.clearAllPlayerStats();
}

sInfoMan::ChapterCoins sInfoMan::getChapterCoins(s32 chapter) const {
  return chapter >= 0 && chapter < 16 ? mChapterCoins[chapter] : ChapterCoins();
}

void sInfoMan::setChapterCoins(s32 chapter, s32 found, s32 total) {
  if (chapter >= 0 && chapter < 16) mChapterCoins[chapter] = ChapterCoins{found, total};
}

// ---- Statistics

void sInfoMan::addAverage(u32 n, f32 x) {
  auto guard = lock();
  getLiveSystemInfo().addAverage(n, x);
}

void sInfoMan::addWeaponKill(u32 slot, bool special) {
  auto guard = lock();
  // A special kill counts twice over: once in the slot's ordinary kills and once in its special
  // kills.
  getLiveSystemInfo().addKill(slot);
  if (special) getLiveSystemInfo().addSpecialKill(slot);
}

void sInfoMan::addWeaponShot(u32 slot) {
  auto guard = lock();
  getLiveSystemInfo().addShot(slot);
}

void sInfoMan::addWeaponHit(u32 slot, u32 position) {
  auto guard = lock();
  getLiveSystemInfo().addHit(slot, position);
}

void sInfoMan::addEnemyKill(u32 slot) {
  auto guard = lock();
  getLiveSystemInfo().addEnemyKill(slot);
}

void sInfoMan::addPlayTime(f32 seconds) {
  const cGameSys* game = env().mpGameSys;
  if (!game || !isSignedIn(mainUser())) return;
  auto guard = lock();
  for (s32 slot = 0; slot < cGameSys::kSlotNum; ++slot) {
    const s32 user = game->mUserIndex[slot];
    // Goes to the record of the user in each slot, not to the live user's, so a second signed-in
    // player collects play time too. Without a signed-in main user nobody does.
    if (user >= 0 && user < kUserNum && isSignedIn(user)) mSystem[user].addPlayTime(seconds);
  }
}

f32 sInfoMan::getMouseScale() const {
  const s32 level = mSystem[mLiveUser].mLive.mMouseLevel;
  // Levels 0-9 map to 0.1-1.0 in steps of a tenth: level 4 gives 0.5. A level outside the range
  // gives full speed.
  return level >= 0 && level <= 9 ? f32(level + 1) / 10.0f : 1.0f;
}

// ---- Alert requests

s32 sInfoMan::requestAlert(s32 type, u8 value) {
  auto guard = lock();
  mAlertData.mIsYes = value;
  mType = type;
  mAlertState = 1;
  mAnswer = 0;
  mbRequestPending = 1;
  return 1;
}

// The sub request has its own type, state and pending words, so it leaves a main request and its
// answer as they are.
s32 sInfoMan::requestAlertSub(s32 type) {
  auto guard = lock();
  mSubType = type;
  mSubState = 1;
  mbSubRequestPending = 1;
  return 1;
}

void sInfoMan::setSubRequestState(s32 v) {
  auto guard = lock();
  mSubState = v;
}

bool sInfoMan::testSystemFlag(s32 n) const {
  const cSystemInfo::Live& live = mSystem[mLiveUser].mLive;
  constexpr s32 kWords = s32(sizeof(live.mFlagWord) / sizeof(live.mFlagWord[0]));
  // A negative n is refused first, because dividing by 32 would turn -5 into word 0. For a valid
  // flag such as 37 the word is 1 and the bit 5.
  if (n < 0 || n / 32 >= kWords) return false;
  return (live.mFlagWord[n / 32] >> (n % 32) & 1) != 0;
}

void sInfoMan::setAlertState(s32 v) {
  auto guard = lock();
  mAlertState = v;
}

// ---- Language

void sInfoMan::setLanguage(s32 language) {
  auto guard = lock();
  // An index out of range is stored as language 0, so the record always holds a number the two
  // tables can answer.
  getLiveSystemInfo().mLive.mLanguage = languageIndex(language);
}

const char* sInfoMan::languageFolder(s32 language) { return kLanguageFolder[languageIndex(language)]; }

const char* sInfoMan::languageSuffix(s32 language) { return kLanguageSuffix[languageIndex(language)]; }

// Joins the text and the live user's language suffix: "title" in language 1 gives "title_e", and
// null text gives the suffix alone. The result lies in a buffer of the manager, so it lasts until
// the next call and must not be passed back in as the text.
const char* sInfoMan::addLanguageSuffix(const char* text) {
  const s32 language = languageIndex(mSystem[mLiveUser].mLive.mLanguage);
  auto guard = lock();
  const int n = std::snprintf(mSuffixBuffer, sizeof(mSuffixBuffer), "%s%s", text ? text : "",
                              kLanguageSuffix[language]);
  // snprintf returns the length it wanted to write, so a value equal to the buffer size already
  // means a cut result. The buffer is emptied and null returned rather than handing out a wrong
  // name.
  if (n < 0 || u32(n) >= sizeof(mSuffixBuffer)) {
    ZeMessageSink::report(ZeMessageSink::kOutputWarning, "sInfoMan::addLanguageSuffix: text too long");
    mSuffixBuffer[0] = '\0';
    return nullptr;
  }
  return mSuffixBuffer;
}

// Inserts the folder at the first backslash: "data\msg\a" in language 3 becomes "data\fra\msg\a".
// A path without a backslash is copied unchanged. The path must not be null; makeLanguagePath
// checks that before calling.
bool sInfoMan::formatLanguagePath(const char* path, s32 language, char* out, size_t size) {
  const char* slash = std::strchr(path, '\\');
  const int n = slash ? std::snprintf(out, size, "%.*s\\%s\\%s", int(slash - path), path,
                                      languageFolder(language), slash + 1)
                      : std::snprintf(out, size, "%s", path);
  if (n >= 0 && size_t(n) < size) return true;
  // With size 0 there is no room even for the terminator, so out is left alone.
  if (size) out[0] = '\0';
  return false;
}

const char* sInfoMan::makeLanguagePath(const char* path) {
  if (!path) return nullptr;
  // Returns the caller's own pointer here, not the manager's buffer, so the result then lives as
  // long as the argument. A built path lasts only until the next call that builds one.
  if (!std::strchr(path, '\\')) return path;
  const s32 language = languageIndex(mSystem[mLiveUser].mLive.mLanguage);
  auto guard = lock();
  if (formatLanguagePath(path, language, mPathBuffer, sizeof(mPathBuffer))) return mPathBuffer;
  ZeMessageSink::report(ZeMessageSink::kOutputWarning, "sInfoMan::makeLanguagePath: path too long");
  return nullptr;
}

// Static, so it can be called before the manager exists or after it is gone; the fallback value is
// returned then.
s32 sInfoMan::getLiveProgress() {
  sInfoMan* info = get();
  return info ? s32(info->getLiveGameInfo().mProgress.mProgress) : 0;
}

s32 sInfoMan::getLiveDifficulty(s32 none) {
  sInfoMan* info = get();
  return info ? info->getLiveGameInfo().mProgress.mDifficulty : none;
}
