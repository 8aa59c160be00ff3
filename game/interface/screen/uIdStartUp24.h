// The waiting room of a two-player score-attack game: the host's row (slot
// 0) and the partner's (slot 1), each with its name, character, rank and
// lobby state. Each player changes its own character (an embedded
// character selection); the host also changes the stage (an embedded stage
// selection), removes the partner or starts the game once the partner is
// ready. Online, both machines run a lobby and the slot words of `cGameSys`
// travel as menu notices; with two local players the second one joins with
// start on the other pad.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/interface/screen/uIdStartUp21.h"
#include "game/interface/screen/uIdStartUp22.h"

class uIdStartUp24 : public uIdStartUp22 {
  ZE_DTI_DECLARE(uIdStartUp24)
public:
  static constexpr s32 kRowNum = 2;
  static constexpr u32 kNameBytes = 32;  // a slot's name, as cGameSys keeps it
  static constexpr s32 kHostMap = 108, kPartnerMap = 109;
  static constexpr s32 kAskHostMap = 216, kAskPartnerMap = 217, kReadyMap = 218;
  static constexpr f32 kNoticeSeconds = 3.0f, kNoticeCutSeconds = 2.0f;
  static constexpr f32 kBlinkSeconds = 0.25f, kStartWaitSeconds = 1.0f;
  static constexpr u32 kCharaBit = 0x8000, kStageBit = 0x0001, kRemoveBit = 0x0100;
  static constexpr u32 kCharaUpBit = 0x0800, kCharaDownBit = 0x0400, kStartPadBit = 0x0008;
  static constexpr s32 kCharaKey = 90, kStageKey = 88, kRemoveKey = 46;
  // The lobby's routines beyond the family's.
  enum : u8 {
    kRoutineOpen = 0,
    kRoutineEntryWait = 2,
    kRoutineIdle = 3,
    kRoutineAskStart = 10,
    kRoutineStartBlink = 11,
    kRoutineStartSession = 12,
    kRoutineStartWaitResult = 13,
    kRoutineStartWait = 14,
    kRoutineAskLeave = 20,
    kRoutineLeaveBlink = 21,
    kRoutineLeaveWait = 22,
    kRoutineReady = 30,
    kRoutineUnready = 31,
    kRoutineAskRemove = 40,
    kRoutineRemoveBlink = 41,
    kRoutineRemoveLeave = 42,
    kRoutineSignIn = 50,
    kRoutineNotReady = 60,
    kRoutineStageEmbed = 93,
    kRoutineCharaEmbed = 94,
  };
  // What a row shows.
  enum : s32 {
    kStatusNone = 0,
    kStatusEmpty = 1,
    kStatusNotReady = 2,
    kStatusAskStart = 3,
    kStatusAskClose = 4,
    kStatusAskLeave = 5,
    kStatusLocalEmpty = 6,
    kStatusNoSlot = 7,
    kStatusAskRemove = 8,
  };
  enum : s32 { kModeOpening = -1, kModeIdle = 0, kModeWaiting = 1, kModeBusy = 2 };
  enum : u8 { kExitLeave = 0, kExitStage = 1, kExitChara = 2 };

  struct Row {
    s32 mKind = 0;
    char mName[kNameBytes] = {};
    s32 mTeam = 0, mChara = 0, mRank = skirmMenu::kRankNone;
    s32 mState = 0;
    s32 mStatus = 0;
    u32 mCharaMask = 0;
    u8 mBlink = 0;
    f32 mBlinkTimer = 0;
    u8 mVoice = 0;
  };

  // The two start-order words: a permutation of 0 and 1 drawn from two
  // random bits (the second is flipped when it repeats the first).
  static void drawStartOrder(u32 first, u32 second, s32 (&order)[2]);

  uIdStartUp24();
  ~uIdStartUp24() override;
  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;

  bool isHost() const { return mOwnSlot == 0; }
  bool isTwoLocal() const;
  const Row& row(s32 r) const { return mRow[r & 1]; }
  // The rank of the row's character on the stage for the record kind, with
  // the row's user's records (6 without one); stored in the slot's rank.
  void updateRank(s32 r);

  s32 mOwnSlot = 0;
  s32 mRecordKind = 0;
  s32 mStage = 0;
  s32 mRowCount = 0;
  Row mRow[kRowNum];
  s32 mMode = kModeOpening;
  u8 mJoined = 0;
  u8 mExitAction = kExitLeave;
  s32 mTargetSlot = 0, mTargetPad = 0, mSavedSlot = 0;
  cUnitRef<uIdMenu> mpEmbedded;
  s32 mSecondPad = -1;
  s32 mLocalStep = 0;
  u8 mLocalSubStep = 0;
  f32 mLobbyTimer = 0;

private:
  u32 lobbyTrigger() const;
  bool isLinkLost() const;
  bool checkLosses();
  void syncRows();
  void resetRow(s32 r);
  void stepIdle();
  bool stepStart(u32 trg);
  bool stepLeave(u32 trg);
  bool stepReadyOrStage(u32 trg);
  bool stepCharaOrCard(u32 trg);
  void stepKeyboardFlag();
  bool stepRemove(u32 trg);
  void stepRowCursor(u32 rep);
  bool stepOwnChara(s32 slot, u32 rep, s32 wheelEntry);
  bool stepLocalJoin();
  void stepAskStart(u32 trg);
  void stepAskLeave(u32 trg);
  void stepReady(u32 trg);
  void stepAskRemove(u32 trg);
  void stepNotReady(u32 trg);
  void stepSignIn();
  void stepEmbedded(bool stage);
  void stepTimedRoutine(u8 routine);
  u32 rowCharaMask(s32 r) const;
  s32 userOfRow(s32 r) const;
  void drawRow(s32 r, u8 alpha);
  void drawStatus(s32 r, u8 alpha);
  void drawHint(u8 alpha);
  void drawGuide();
};
