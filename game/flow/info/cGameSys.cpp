// Session game settings: reset, slot queries, versus rules and the scoring
// tables of the result screens.
#include "game/flow/info/cGameSys.h"

#include <cstring>

#include "game/flow/info/cSystemInfo.h"
#include "game/flow/info/sInfoMan.h"

ZE_DTI_DEFINE(cGameSys, ZeObject, 0, 0)

cGameSys::LayoutRequest cGameSys::spLayoutRequest = nullptr;
// While no hook is installed, isComputerPlayer answers false for each slot, so the option getters
// below return the stored values.
cGameSys::ComputerQuery cGameSys::spComputerQuery = nullptr;

cGameSys::cGameSys() = default;

// Restores the settings listed here and leaves the other fields as they are: mPlayKind, mPresence,
// mVersusState and mMatchEntry, for example, keep their values across a reset.
void cGameSys::reset() {
  mMenuReturn = 0;
  mDemoStep = 2;
  mDemoParam = -1;
  mTopMenuNo = 0;
  mPlayMenuNo = 0;
  mPlayMode = kModeStory;
  mStageEntryKind = 0;
  mInStage = 0;
  mSessionByte[2] = 0;
  mSessionState = 1;
  mField13Byte = 0;
  // Bits 0 and 1: slots 0 and 1 are active, slots 2 and 3 are not.
  mActiveMask = 3;
  for (s32 slot = 0; slot < kSlotNum; ++slot) {
    mControlKind[slot] = kControlComputer;
    mUserIndex[slot] = -1;
    mSlotValueC[slot] = 0;
    mSlotValueD[slot] = 0;
    mTeamNo[slot] = 0;
    std::memset(mMemberRecord[slot], 0, kNameBytes);
    mSlotByte[slot] = 0;
    mExtraByte[slot] = 0;
    mSlotOption[slot].mOptionA = 0;
    mSlotOption[slot].mOptionB = 0;
    mSlotOption[slot].mOptionC = 2;
    mSlotOption[slot].mControlType = 0;
  }
  std::memset(mSlotWord, 0, sizeof mSlotWord);
  std::memset(mSlotSetting, 0, sizeof mSlotSetting);
  std::memset(mSlotByteA, 0, sizeof mSlotByteA);
  // Must follow the loop, which has just given each slot to the computer with no user. Slot 0
  // becomes the local player of user 0, and the local mask below holds the matching bit.
  mControlKind[0] = kControlLocal;
  mUserIndex[0] = 0;
  mLocalMask = 1;
  mSceneState = 0;
  // The hook runs in the middle of the reset: the mode, masks and control kinds are already new,
  // but the slot states and session words below still hold their old values if it reads them.
  if (spLayoutRequest) spLayoutRequest(1, 1);
  for (s32& state : mSlotState) state = -1;
  mOnlineSession = 0;
  mNetworkMode = mMemberIndex = mHostIndex = 0;
  mFinishedMask = 0;
  mRoundWord = mRoundValue = 0;
  mRoundState = mRoundPlayer = 0;
  for (SlotEntry& entry : mSlotEntry) entry = SlotEntry();
  mNetworkWord = 0;
  static constexpr s32 kSessionDefaults[5] = {0, 2, 0, 0, 0};
  // The same values as the member's initialiser. With words 0 and 4 zero, isIdle() holds and
  // hasMember() does not.
  std::memcpy(mSessionWord, kSessionDefaults, sizeof(mSessionWord));
  mSettingsChoice = 0;
  mDemoPlay = 0;
  mBenchmarkKind = 0;
  mStageWord = 0;
  mSkipTitle = 0;
  mUnlockNotice[0] = mUnlockNotice[1] = 0;
  mEndReason = 0;
}

// A computer-controlled player answers the defaults, whatever its slot holds.
s32 cGameSys::getSlotOptionB(s32 slot) const {
  if (!isSlot(slot) || isComputerPlayer(slot)) return 0;
  return mSlotOption[slot].mOptionB;
}

// The fallback is 2, not 0, to agree with the default that reset() gives this option.
s32 cGameSys::getSlotOptionC(s32 slot) const {
  if (!isSlot(slot) || isComputerPlayer(slot)) return 2;
  return mSlotOption[slot].mOptionC;
}

s32 cGameSys::getControlType(s32 slot) const {
  if (!isSlot(slot) || isComputerPlayer(slot)) return 0;
  return mSlotOption[slot].mControlType;
}

void cGameSys::setSlotCaps(s32 slot, const u8 (&record)[kNameBytes]) {
  if (!isSlot(slot)) return;
  std::memcpy(mMemberRecord[slot], record, kNameBytes);
  mMemberRecord[slot][kNameBytes - 1] = 0;  // a name record stays terminated
}

// Only the lowest flagged slot is restored, though the whole mask is cleared: with mask 3, slot 0
// takes its value D from slot 1 and slot 1 stays as it is. An empty mask still puts the session
// into the waiting state.
void cGameSys::restoreFinishedSlot(const cSystemInfo* system) {
  for (s32 slot = 0; slot < 2; ++slot) {
    if (!(mFinishedMask >> slot & 1)) continue;
    if (system) setSlotValueC(slot, system->getSlotWord(slot));
    setSlotValueD(slot, mSlotValueD[slot ^ 1]);
    break;
  }
  mFinishedMask = 0;
  mSessionState = kSessionWaiting;
}

// A user index left in a computer, network or inactive slot does not count, since only active
// local slots are compared.
s32 cGameSys::findSlotOfUser(s32 user) const {
  for (s32 slot = 0; slot < kSlotNum; ++slot)
    if (isLocalSlot(slot) && mUserIndex[slot] == user) return slot;
  return -1;
}

// Falls back to the first active slot and then to 0, so the result can index the slot arrays
// without a check, but it does not prove that a local player exists.
s32 cGameSys::findFirstLocalSlot() const {
  for (s32 slot = 0; slot < kSlotNum; ++slot)
    if (isLocalSlot(slot)) return slot;
  for (s32 slot = 0; slot < kSlotNum; ++slot)
    if (isActiveSlot(slot)) return slot;
  return 0;
}

s32 cGameSys::findFirstComputerSlot() const {
  for (s32 slot = 0; slot < kSlotNum; ++slot)
    if (isComputerSlot(slot)) return slot;
  return -1;
}

void cGameSys::setSceneState(s32 state, bool requestLayout) {
  mSceneState = state;
  if (requestLayout && spLayoutRequest) spLayoutRequest(1, 1);
}

// An invalid slot is treated as slot 0. Kinds 0 and 1 make each slot its own team, and the stored
// team number counts only for other kinds.
s32 cGameSys::getTeamOf(s32 slot) const {
  if (!isSlot(slot)) slot = 0;
  if (mPlayMode == kModeSkirm) return 0;
  if (mPlayKind == 0 || mPlayKind == 1) return slot;
  return mTeamNo[slot];
}

s32 cGameSys::findFreeSlot(bool privateKind) const {
  const s32 kind = privateKind ? 2 : 1;
  for (s32 slot = 0; slot < kSlotNum; ++slot)
    if (mPresence[slot] == kind && mVersusState[slot] == kLobbyNone) return slot;
  return -1;
}

// The per-slot versus words of a slot outside 0-3 do not exist: the whole
// reset is refused there rather than writing past the arrays.
void cGameSys::resetSlotRecord(s32 slot) {
  if (!isSlot(slot)) return;
  mSlotByte[slot] = 0;
  mExtraByte[slot] = 0;
  mVersusState[slot] = 0;
  mRecordState[slot] = 6;
  // Even slots start with 0 and odd slots with 3; the line below copies the same number.
  mSide[slot] = (slot & 1) ? 3 : 0;
  mCharaNo[slot] = mSide[slot];
}

// States 1 and 2 count as still playing, state 3 as having left. With states 2, 2, 2, 3 a team
// match is decided because one member left, while a match without teams goes on until at most one
// player remains.
bool cGameSys::isVersusDecided() const {
  if (mPlayMode == kModeStory) return false;
  if (mPlayMode == kModeSkirm && (mPlayKind == 0 || mPlayKind == 2)) return false;
  s32 alive = 0, out = 0;
  for (s32 state : mVersusState) {
    if (state == 1 || state == 2) ++alive;
    if (state == 3) ++out;
  }
  if (alive <= 1) return true;
  return isVersusTeam() && out >= 1;
}

// The lower score leads, and the comparison is strict: equal scores make neither slot the leader.
// Without teams, only slots that are present and in state 2 are compared, so a slot with no such
// opponent leads.
bool cGameSys::isSlotLeading(s32 slot) const {
  if (mPlayMode != kModeVersus || !isSlot(slot)) return false;
  if (isVersusTeam()) {
    if (slot > 1) return false;
    return mMatchEntry[slot].mScore < mMatchEntry[slot ^ 1].mScore;
  }
  auto present = [this](s32 s) { return mPresence[s] != 0 && mVersusState[s] == 2; };
  const s32 own = present(slot) ? mMatchEntry[slot].mScore : 0;
  for (s32 other = 0; other < kSlotNum; ++other)
    if (other != slot && present(other) && mMatchEntry[other].mScore <= own) return false;
  return true;
}

// Places count from 0. Second place among three players reads kByPlayers[1][1], which is 1000; a
// team match ignores the player count.
s32 cGameSys::getVersusBonus(s32 players, s32 place) const {
  if (place < 0 || place > 3) return 0;
  static constexpr s32 kTeam[4] = {2500, 1000, 0, 0};
  static constexpr s32 kByPlayers[3][4] = {{1500, 500, 0, 0}, {2000, 1000, 500, 0}, {2500, 1500, 1000, 500}};
  if (isVersusTeam()) return kTeam[place];
  if (players < 2 || players > 4) return 0;
  return kByPlayers[players - 2][place];
}

namespace {
// Each row must stay in descending order, because gradeOfValue takes the first threshold reached.
// It never tests the last column; getGradeThreshold reads all six entries of row 3.
constexpr s32 kGradeThreshold[4][6] = {
    {90000, 60000, 40000, 20000, 10000, 0},
    {150000, 120000, 80000, 40000, 20000, 0},
    {400000, 300000, 150000, 60000, 30000, 0},
    {5000, 3000, 1500, 1000, 600, 200},
};

struct ChapterRow {
  f32 mAccuracy;
  u32 mKills, mDeaths, mTime;
};
// One row per stage, strictest limit first. Kills are minimums and so descend, while the times
// below are maximums and so ascend.
constexpr u32 kChapterKills[16][3] = {{20, 15, 10}, {15, 10, 7},  {60, 45, 30}, {50, 35, 20}, {40, 30, 20}, {30, 20, 10},
                                      {50, 35, 20}, {30, 20, 10}, {50, 35, 20}, {35, 20, 10}, {7, 5, 4},    {40, 25, 15},
                                      {30, 20, 10}, {40, 25, 15}, {35, 20, 10}, {25, 15, 10}};
constexpr u32 kChapterTime[16][3] = {{720, 1020, 1320},  {780, 1080, 1380},  {1380, 1680, 1980}, {1320, 1620, 1920},
                                     {540, 720, 900},    {1080, 1320, 1560}, {1140, 1380, 1620}, {1140, 1380, 1620},
                                     {1380, 1680, 1980}, {960, 1200, 1440},  {720, 960, 1200},   {1320, 1560, 1800},
                                     {2280, 2520, 2880}, {1560, 1860, 2160}, {1380, 1680, 1980}, {1320, 1560, 1800}};
constexpr f32 kChapterAccuracy[3] = {70.0f, 60.0f, 50.0f};
constexpr u32 kChapterDeaths[3] = {0, 1, 2};
constexpr s32 kRankPoints[4][4] = {
    {1000, 900, 700, 500}, {1500, 1000, 800, 600}, {2000, 1500, 1000, 800}, {2500, 2000, 1500, 1000}};

// Returns the first row met, which is the best grade only while the tables run from strict to
// lenient; 3 means that none was met.
template <class Meets>
s32 firstRowMet(Meets meets) {
  for (s32 row = 0; row < 3; ++row)
    if (meets(row)) return row;
  return 3;
}
}  // namespace

// In row 0 a value of 65000 misses 90000 but reaches 60000, giving grade 1. Anything below the
// fifth threshold gives 5.
s32 cGameSys::gradeOfValue(s32 row, s32 value) {
  if (row < 0 || row > 3) return 5;
  for (s32 i = 0; i < 5; ++i)
    if (value >= kGradeThreshold[row][i]) return i;
  return 5;
}

s32 cGameSys::getGradeThreshold(s32 n) { return n >= 0 && n < 6 ? kGradeThreshold[3][n] : 0; }

// Grades run from 0, the best, to 3. For stage 0, accuracy 65, 20 kills, 1 death and time 1000
// give grades 1, 0, 1 and 1; their sum of 3 makes the overall grade 1. A stage outside 0-15 is
// rated by row 0.
cGameSys::ChapterResult cGameSys::rateChapter(s32 stage, f32 accuracy, u32 kills, u32 deaths, u32 time) {
  if (stage < 0 || stage > 15) stage = 0;
  ChapterResult r{};
  r.mAccuracyGrade = firstRowMet([&](s32 i) { return accuracy >= kChapterAccuracy[i]; });
  r.mKillGrade = firstRowMet([&](s32 i) { return kills >= kChapterKills[stage][i]; });
  r.mDeathGrade = firstRowMet([&](s32 i) { return deaths <= kChapterDeaths[i]; });
  r.mTimeGrade = firstRowMet([&](s32 i) { return time <= kChapterTime[stage][i]; });
  const s32 sum = r.mAccuracyGrade + r.mKillGrade + r.mDeathGrade + r.mTimeGrade;
  r.mGrade = sum <= 2 ? 0 : sum <= 6 ? 1 : sum <= 10 ? 2 : 3;
  return r;
}

// An invalid grade is paid as grade 0, so the 4 that getPlayerStageRank returns for no result has
// to be filtered out before it is passed here.
s32 cGameSys::getRankPoints(s32 grade, s32 difficulty) {
  if (grade < 0 || grade > 3) grade = 0;
  if (difficulty < 0 || difficulty > 3) difficulty = 0;
  return kRankPoints[difficulty][grade];
}

// Returns 4 when there is no manager, no entry or an entry not yet set; a stored grade above 4 is
// also cut to 4.
s32 cGameSys::getPlayerStageRank(s32 difficulty, s32 chapter) {
  sInfoMan* info = sInfoMan::get();
  if (!info) return 4;
  const cSystemInfo::ChapterResult* entry = info->getLiveSystemInfo().getPlayerSmallEntry(difficulty, chapter);
  if (!entry || entry->mSet == 0) return 4;
  return entry->mGrade > 4 ? 4 : s32(entry->mGrade);
}
