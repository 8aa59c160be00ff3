// The settings of the session being played: game mode, the four player slots
// (who controls them, which user and team), per-slot options, scene state,
// versus and match bookkeeping, demo play; and the small scoring helpers of
// the versus, score-attack and chapter-result screens. The main system owns
// the one instance; nothing here locks.
#pragma once

#include "core/object/ZeObject.h"

class cSystemInfo;

class cGameSys : public ZeObject {
  ZE_DTI_DECLARE(cGameSys)
public:
  static constexpr s32 kSlotNum = 4;
  static constexpr u32 kNameBytes = 32;
  enum : s32 { kModeStory = 0, kModeVersus = 1, kModeSkirm = 2 };
  enum : s32 { kControlLocal = 0, kControlComputer = 1, kControlNetwork = 2 };

  // Who is told to lay the views out again (the camera system installs it);
  // and who says whether a slot's player unit is computer-controlled (the
  // player manager installs it). Both may stay null.
  using LayoutRequest = void (*)(s32 force, s32 value);
  using ComputerQuery = bool (*)(s32 slot);
  static void setLayoutRequest(LayoutRequest hook) { spLayoutRequest = hook; }
  static void setComputerQuery(ComputerQuery hook) { spComputerQuery = hook; }

  struct SlotOption {
    s32 mOptionA = 0;
    s32 mOptionB = 0;
    s32 mOptionC = 2;
    s32 mControlType = 0;
    s32 mRest[12] = {};  // further words of the screens
  };
  struct MatchEntry {
    s32 mScore = 0;
    s32 mWork[7] = {};
  };

  cGameSys();
  void reset();

  s32 getParamWord(s32 n) const { return n >= 0 && n < 7 ? mParamWord[n] : 0; }
  void setParamWord(s32 n, s32 v) { if (n >= 0 && n < 7) mParamWord[n] = v; }
  s32 getMember(s32 n) const { return n >= 0 && n < 5 ? mSessionWord[n] : 0; }
  void setRuleWord(s32 n, s32 v) { if (n >= 0 && n < 5) mSessionWord[n] = v; }
  s32 getRuleWord(s32 n) const { return getMember(n); }
  bool hasMember() const { return mSessionWord[0] != 0; }
  bool isIdle() const { return mSessionWord[0] == 0 && mSessionWord[4] == 0; }
  bool isOnlineVersus() const { return mPlayMode == kModeVersus && (mSessionWord[0] || mSessionWord[4]); }

  s32 getSlotOptionA(s32 slot) const { return isSlot(slot) ? mSlotOption[slot].mOptionA : 0; }
  s32 getSlotOptionB(s32 slot) const;
  s32 getSlotOptionC(s32 slot) const;
  s32 getControlType(s32 slot) const;
  void setSlotOptionA(s32 slot, s32 v) { if (isSlot(slot)) mSlotOption[slot].mOptionA = v; }
  void setSlotOptionB(s32 slot, s32 v) { if (isSlot(slot)) mSlotOption[slot].mOptionB = v; }
  void setSlotOptionC(s32 slot, s32 v) { if (isSlot(slot)) mSlotOption[slot].mOptionC = v; }
  void setControlType(s32 slot, s32 v) { if (isSlot(slot)) mSlotOption[slot].mControlType = v; }
  void setControlKind(s32 slot, s32 v) { if (isSlot(slot)) mControlKind[slot] = v; }
  void setUserIndex(s32 slot, s32 v) { if (isSlot(slot)) mUserIndex[slot] = v; }
  void setSlotValueC(s32 slot, s32 v) { if (isSlot(slot)) mSlotValueC[slot] = v; }
  void setSlotValueD(s32 slot, s32 v) { if (isSlot(slot)) mSlotValueD[slot] = v; }
  // A member who had taken over a slot is gone: the first of slots 0 and 1
  // in the finished-slot mask takes back value C from the live system
  // record's word for it and value D from the other slot; the mask is
  // cleared and the session waits for a member again. Without a system
  // record value C stays.
  void restoreFinishedSlot(const cSystemInfo* system);
  void setTeamNo(s32 slot, s32 v) { if (isSlot(slot)) mTeamNo[slot] = v; }
  void setSlotByte(s32 slot, u8 v) { if (isSlot(slot)) mSlotByte[slot] = v; }
  void setSlotCaps(s32 slot, const u8 (&record)[kNameBytes]);
  u8 getExtraByte(s32 n) const { return n >= 0 && n < 4 ? mExtraByte[n] : 0; }
  void setExtraByte(s32 n, u8 v) { if (n >= 0 && n < 4) mExtraByte[n] = v; }
  s32 getControlKind(s32 slot) const { return isSlot(slot) ? mControlKind[slot] : -1; }
  s32 getUserIndex(s32 slot) const { return isSlot(slot) ? mUserIndex[slot] : -1; }

  bool isActiveSlot(s32 slot) const { return isSlot(slot) && (mActiveMask >> slot & 1); }
  bool isLocalSlot(s32 slot) const { return isActiveSlot(slot) && mControlKind[slot] == kControlLocal; }
  bool isComputerSlot(s32 slot) const { return isActiveSlot(slot) && mControlKind[slot] == kControlComputer; }
  bool isNetworkSlot(s32 slot) const { return isActiveSlot(slot) && mControlKind[slot] == kControlNetwork; }
  s32 countActiveSlots() const { return countLow(mActiveMask); }
  s32 countSetLowFlags() const { return countLow(mLocalMask); }
  s32 countDoneSlots() const { return countLow(mFinishedMask); }
  s32 findSlotOfUser(s32 user) const;
  s32 findFirstLocalSlot() const;
  s32 findFirstComputerSlot() const;

  s32 getSceneState() const { return mSceneState; }
  void setSceneState(s32 state, bool requestLayout);
  s32 getSlotState(s32 slot) const { return isSlot(slot) ? mSlotState[slot] : 0; }
  void setSlotState(s32 slot, s32 v) { if (isSlot(slot)) mSlotState[slot] = v; }

  bool isVersusTeam() const { return mPlayMode == kModeVersus && (mPlayKind == 2 || mPlayKind == 3); }
  bool isVersusNonSurvivor() const { return mPlayMode == kModeVersus && (mPlayKind == 0 || mPlayKind == 2); }
  bool isVersusSurvivor() const { return mPlayMode == kModeVersus && (mPlayKind == 1 || mPlayKind == 3); }
  bool isSkirmNormal() const { return mPlayMode == kModeSkirm && mPlayKind == 0; }
  bool isSkirmKind1() const { return mPlayMode == kModeSkirm && mPlayKind == 1; }
  bool isSkirmKind2() const { return mPlayMode == kModeSkirm && mPlayKind == 2; }
  s32 getTeamOf(s32 slot) const;
  // The online lobby's first free player slot: session slot kind 2 (a
  // member with a private slot) or 1, lobby state none; -1 when none.
  s32 findFreeSlot(bool privateKind) const;
  s32 getSlotKind(s32 slot) const { return isSlot(slot) ? mPresence[slot] : 0; }
  void setSlotKind(s32 slot, s32 v) { if (isSlot(slot)) mPresence[slot] = v; }
  // A slot's lobby state, one word for the lobby screens, the start-up
  // controller, the match and the network layer's slot table.
  enum : s32 {
    kLobbyNone = 0,     // no player (empty, or left)
    kLobbyJoined = 1,   // the host gave the slot; not ready
    kLobbyReady = 2,    // ready, or in play (the host's own 2 closes the lobby)
    kLobbyLeaving = 3,  // the slot's member left
    kLobbySet = 4,      // set by the host's lobby settings (versus)
    kLobbyRemoved = 5,  // removed by the host
    kLobbyNotReady = 6, // the host asks the partner to get ready
    kLobbyTeamsUneven = 7,  // versus: the host's teams do not stand two against two
  };
  static bool isLobbyState(s32 v) { return v >= kLobbyNone && v <= kLobbyTeamsUneven; }
  s32 getLobbyState(s32 slot) const { return isSlot(slot) ? mVersusState[slot] : 0; }
  void setLobbyState(s32 slot, s32 v) { if (isSlot(slot)) mVersusState[slot] = v; }
  void resetSlotRecord(s32 slot);
  bool isVersusDecided() const;
  bool isSlotLeading(s32 slot) const;

  void clearFlagWord(s32 n) { if (n == 0 || n == 1) mFlagWord[n] = 0; }
  void setFlagBit(s32 n, s32 bit) { if ((n == 0 || n == 1) && bit >= 0 && bit < 32) mFlagWord[n] |= 1u << bit; }

  // ---- Scoring helpers (compiled-in tables).
  struct ChapterResult {
    s32 mAccuracyGrade, mKillGrade, mDeathGrade, mTimeGrade;
    s32 mGrade;
  };
  s32 getVersusBonus(s32 players, s32 place) const;
  static s32 gradeOfValue(s32 row, s32 value);  // rows 0-3; another row gives 5
  static s32 getGradeThreshold(s32 n);
  static ChapterResult rateChapter(s32 stage, f32 accuracy, u32 kills, u32 deaths, u32 time);
  static s32 getRankPoints(s32 grade, s32 difficulty);
  // The live user's chapter grade: needs the information manager.
  static s32 getPlayerStageRank(s32 difficulty, s32 chapter);

  // ---- Fields, in the session's order.
  s32 mDemoStep = 2;
  s32 mDemoParam = -1;
  s32 mTopMenuNo = 0;
  s32 mTopMenuMask = 0;
  s32 mOnline = 0;
  s32 mMenuReturn = 0;
  s32 mPlayMenuNo = 0;
  s32 mPlayMenuMask = 0;
  s32 mStageEntryKind = 0;
  u8 mInStage = 0;
  u8 mSessionByte[3] = {};  // bytes 13, 14, 15
  // The in-game area's co-op session state; the join's screens and the
  // co-op records read and write it too.
  enum SessionState : s32 {
    kSessionNone = 0,
    kSessionWaiting = 1,
    kSessionJoining = 2,
    kSessionJoinLeft = 3,
    kSessionTakenIn = 4,  // a member was taken in while the item box was open
    kSessionPlaying = 5,
    kSessionPartnerLeft = 6,
    kSessionJoined = 7,  // a guest the host has just let in (the join step sets it)
    kSessionPaused = 8,
    kSessionMemberGone = 9,
    kSessionMemberNotice = 10,
  };
  s32 mSessionState = kSessionWaiting;
  s32 mJoinMember = 0;
  u8 mSessionSettings[kNameBytes] = {};
  u8 mField13Byte = 0;
  s32 mPlayMode = kModeStory;
  s32 mChapterNo = 0;
  s32 mChapterWord = 0;
  s32 mJoinWord = 0;
  s32 mParamWord[7] = {};
  s32 mSessionWord[5] = {0, 2, 0, 0, 0};
  SlotOption mSlotOption[kSlotNum];
  s32 mViewerWord[2] = {};
  u8 mViewerDone = 0;
  u8 mViewerByte = 0;
  // Set: the players' "nothing left to fire" voice cue stays quiet.
  u8 mbVoiceSuppress = 0;
  // The mouse cursor: forced shown (while the main system allows it), blocked, clipped to the window.
  u8 mCursorForce = 0, mCursorBlock = 0, mCursorClip = 0;
  s32 mSettingsChoice = 0;
  u32 mActiveMask = 3;
  u32 mLocalMask = 1;
  s32 mControlKind[kSlotNum] = {kControlLocal, kControlComputer, kControlComputer, kControlComputer};
  s32 mUserIndex[kSlotNum] = {0, -1, -1, -1};
  s32 mSlotValueC[kSlotNum] = {};
  s32 mSlotValueD[kSlotNum] = {};
  s32 mTeamNo[kSlotNum] = {};
  u8 mSlotByte[kSlotNum] = {};
  u8 mMemberRecord[kSlotNum][kNameBytes] = {};
  u8 mExtraByte[kSlotNum] = {};
  s32 mSceneState = 0;
  s32 mSlotState[kSlotNum] = {-1, -1, -1, -1};
  u8 mOnlineSession = 0;
  s32 mNetworkMode = 0;
  s32 mMemberIndex = 0;
  s32 mHostIndex = 0;
  // Online: 1 once the host's stage is ready (idle fidgets wait for it).
  s32 mHostState = 0;
  u32 mFinishedMask = 0;
  s32 mNetworkWord = 0;
  s32 mSpawnRequestCount = 0;
  s32 mHostSpawnCount = 0;
  s32 mThirdCount = 0;
  s32 mNetworkWork[10] = {};
  u32 mFlagWord[2] = {};
  s32 mLeaderboard = 0;
  s32 mPlayKind = 0;
  s32 mMatchWord = 0;
  s32 mStageChoice = 0;
  s32 mItemSet = 0;
  s32 mLocalSlot = 0;
  s32 mLobbyMember = 0;
  s32 mLobbyWork[3] = {};
  s32 mKeyboardFlag[kSlotNum] = {};
  // Each slot's character (0-9), as the character selections chose it: the
  // score-attack set-up picks the slot's player by it.
  s32 mSide[kSlotNum] = {};
  // Each slot's rank (0-6, 6 no record) for its character on the stage.
  s32 mRecordState[kSlotNum] = {};
  // Each slot's lobby state (kLobby*).
  s32 mVersusState[kSlotNum] = {};
  // Each slot's session slot kind: 0 none, 1 public, 2 private, 3 the host.
  s32 mPresence[kSlotNum] = {};
  // Each slot's character number: in the normal score-attack kind a random
  // costume bit; the match entry copies it.
  s32 mCharaNo[kSlotNum] = {};
  // Each slot's start place (0-7, distinct), drawn by the lobbies, and the
  // mask of the places taken.
  s32 mStartOrder[kSlotNum] = {};
  u32 mStartOrderMask = 0;
  // The versus match's variant (0-2), drawn by the host's lobby at the start.
  s32 mRandomVariant = 0;
  s32 mMatchWork0 = 0;
  s32 mSecondPadUser = -1;
  s32 mMatchWork[8] = {};
  s32 mMatchPhase = 0;
  f32 mMatchTime = 0;
  f32 mMatchTimeSetting = 0;
  s32 mTimeBonus = 0;
  u8 mTimeBonusDisp = 0;
  s32 mTimeScore = 0;
  MatchEntry mMatchEntry[kSlotNum];
  // title flow and start-up menus
  s32 mMatchCharaNo[kSlotNum] = {};  // each slot's character number, as its match entry keeps it
  // Each player slot's pad number, -1 while no local player has the slot.
  s32 mPadNo[kSlotNum] = {0, -1, -1, -1};
  // 1: a session of four members (its messages speak as the narrator).
  s32 mSessionMode = 0;
  // The in-game HUD: hidden while the hide byte is set; the command lock
  // keeps the partner command the player's own; the mode's timer (none
  // while negative) shows the match time.
  u8 mHudHide = 0;
  u8 mCommandLock = 0;
  s32 mTimerIndex = -1;
  u8 mDemoPlay = 0;
  u8 mBenchmarkKind = 0;
  u8 mVariant = 0;
  // The match's stage word (0-7, its name among the match stages) and the
  // skip-title word: set, a versus match starts without the chapter title.
  s32 mStageWord = 0;
  u8 mSkipTitle = 0;
  // ---- The rest of the online lobby's slot table, kept alike on every
  // member by the session channel (with the slot kinds, lobby states,
  // characters and ranks above): a slot word, the member's two setting
  // bytes (its community country, then byte B: its keyboard option flag)
  // and byte A.
  s32 mSlotWord[kSlotNum] = {};
  u8 mSlotSetting[kSlotNum][2] = {};
  u8 mSlotByteA[kSlotNum] = {};
  // The host's four game settings bytes and a fifth.
  u8 mGameSetting[5] = {};
  // What the chapter unlocked, one bit per notice 0-14, in two words that
  // the results screen announces together.
  u32 mUnlockNotice[2] = {};
  // Why the session's play ended (3 a versus member's notice, 5 a guest's in
  // score attack kind 2).
  s32 mEndReason = 0;
  // ---- The round, as the co-op game flow keeps it alike on every member:
  // its word, state (2 ended, 3 cancelled), player and value (a 32-bit
  // word: the round end keeps its time's f32 bits there). Per slot the
  // entry's flag and active bytes, two status bytes and the round timer.
  // The round screens set the flag and run the timer; until they exist the
  // co-op records only clear them (a cancel drops the flagged slots, a slot
  // leaving the round has its timer zeroed).
  enum : s32 { kRoundEnded = 2, kRoundCancelled = 3 };
  u32 mRoundWord = 0;
  s32 mRoundState = 0;
  s32 mRoundPlayer = 0;
  u32 mRoundValue = 0;
  struct SlotEntry {
    u8 mFlag = 0;
    u8 mActive = 0;
    u8 mStatus[2] = {};
    f32 mRoundTimer = 0.0f;
  };
  SlotEntry mSlotEntry[kSlotNum];

private:
  static bool isSlot(s32 slot) { return slot >= 0 && slot < kSlotNum; }
  static s32 countLow(u32 mask) { return __builtin_popcount(mask & 0xF); }
  bool isComputerPlayer(s32 slot) const { return spComputerQuery && spComputerQuery(slot); }
  static LayoutRequest spLayoutRequest;
  static ComputerQuery spComputerQuery;
};
