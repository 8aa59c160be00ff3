// What the score-attack lobby (two rows) and the versus lobby (four rows)
// share: the rows copied from the slot words of `cGameSys` every frame, the
// losses that end a lobby, the confirmations, blinks and waits, the embedded
// stage and character selections, the own character steps and the readiness
// that travels as menu notices. A lobby says what its start needs, how its
// cursor moves and what it draws.
#pragma once

#include <algorithm>

#include "core/unit/cUnitHandle.h"
#include "game/interface/screen/uIdStartUp21.h"
#include "game/interface/screen/uIdStartUp22.h"

class uIdLobbyBase : public uIdStartUp22 {
public:
  static constexpr s32 kMaxRowNum = 4;
  static constexpr u32 kNameBytes = 32;  // a slot's name, as cGameSys keeps it
  static constexpr s32 kHostMap = 108, kPartnerMap = 109;
  static constexpr s32 kAskHostMap = 216, kAskPartnerMap = 217, kReadyMap = 218;
  static constexpr f32 kNoticeSeconds = 3.0f, kNoticeCutSeconds = 2.0f;
  static constexpr f32 kBlinkSeconds = 0.25f, kStartWaitSeconds = 1.0f;
  static constexpr u32 kCharaBit = 0x8000, kStageBit = 0x0001, kRemoveBit = 0x0100;
  static constexpr u32 kCharaUpBit = 0x0800, kCharaDownBit = 0x0400, kStartPadBit = 0x0008;
  // The lobbies' routines beyond the family's.
  enum : u8 {
    kRoutineOpen = 0,
    kRoutineEntryWait = 2,
    kRoutineIdle = 3,
    kRoutineSetWait = 4,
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
  // A keyboard key that, held, adds its bit to the lobby's trigger word.
  struct KeyBit {
    s32 mKey;
    u32 mBit;
  };

  ~uIdLobbyBase() override;
  void move() override;

  bool isHost() const { return mOwnSlot == 0; }
  bool isTwoLocal() const;
  // The bound is the constructor's clamp, restated where the compiler
  // can see it (the rows' loops index mRow by it).
  s32 rowNum() const { return std::min(mRowNum, kMaxRowNum); }
  const Row& row(s32 r) const { return mRow[std::clamp(r, 0, kMaxRowNum - 1)]; }
  // The rank of the row's character on the stage for the record kind, with
  // the row's user's records (6 without one); stored in the slot's rank.
  void updateRank(s32 r);

  s32 mOwnSlot = 0;
  s32 mRecordKind = 0;
  s32 mStage = 0;
  s32 mRowCount = 0;  // rows with a session slot kind
  Row mRow[kMaxRowNum];
  s32 mMode = kModeOpening;
  u8 mJoined = 0;
  u8 mExitAction = kExitLeave;
  s32 mTargetSlot = 0, mTargetPad = 0, mSavedSlot = 0;
  s32 mRemoveRow = 1;
  cUnitRef<uIdMenu> mpEmbedded;
  s32 mSecondPad = -1;
  f32 mLobbyTimer = 0;

protected:
  static constexpr s32 kKeyNum = 3;
  uIdLobbyBase(s32 rowNum, const KeyBit (&keys)[kKeyNum]);

  // ---- What each lobby gives.
  // The idle input (routine 3).
  virtual void stepIdle() = 0;
  // The layout's nodes of this frame (with the move: see placeNodes).
  virtual void placeNodes() = 0;
  // 0 when the host's start may go on to its confirmation; otherwise the
  // notice the host sends instead (kLobbyNotReady, or another the lobby
  // knows), with the status its row shows meanwhile.
  virtual s32 startRefusal(s32* status) = 0;
  // While the confirmation runs: the start still holds.
  virtual bool isStartStillValid() = 0;
  // The confirmed start, before the host's own ready state goes out.
  virtual void onStartConfirmed() {}
  // A member the network no longer has: its row counts as leaving.
  virtual bool isMemberGone(s32) const { return false; }
  // The per-frame copy saw a row's lobby state change.
  virtual void onRowStatesChanged() {}
  // A loss check that ends the lobby.
  virtual void onLoss() {}
  // After the embedded stage selection.
  virtual void afterStageSelection();
  // The routines a lobby adds; false when the routine is not its own.
  virtual bool stepOwnRoutine(u8) { return false; }

  // ---- Shared steps.
  // The set-up's rows from the slot words (the family's step 2 and 3).
  void readRows();
  u32 lobbyTrigger() const;
  bool isLinkLost() const;
  bool checkLosses();
  // The per-frame copy of the slot words; true when a row's lobby state
  // changed.
  bool syncRows();
  void resetRow(s32 r);
  bool stepStart(u32 trg);
  bool stepLeave(u32 trg);
  bool stepReadyOrStage(u32 trg);
  bool stepCharaOrCard(u32 trg);
  void stepKeyboardFlag();
  bool stepRemove(u32 trg);
  bool stepOwnChara(s32 slot, u32 rep, s32 wheelEntry);
  void startNotice(s32 notice, s32 status);
  void stepAskStart(u32 trg);
  void stepAskLeave(u32 trg);
  void stepReady(u32 trg);
  void stepAskRemove(u32 trg);
  void stepNotReady(u32 trg);
  void stepEmbedded(bool stage);
  void stepTimedRoutine(u8 routine);
  u32 rowCharaMask(s32 r) const;
  s32 userOfRow(s32 r) const;
  bool isRowPresent(s32 r) const;
  s32 shownStatus(s32 r) const;
  // A row's status words centred at x: a question over its two choices
  // (the first blinking while the row blinks), or a line at y.
  void drawStatusText(s32 r, s32 x, s32 askY, s32 choiceY, s32 y, u8 alpha);

  const s32 mRowNum;  // 1 to kMaxRowNum, fixed by the constructor
  KeyBit mKeys[kKeyNum] = {};

private:
  void stepRoutines();
};
