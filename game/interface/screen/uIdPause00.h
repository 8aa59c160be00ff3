// The in-game pause menu, made once per stage by the in-game area and held
// for the whole stage. It watches for a pause request, opens one menu per
// local player in that player's view, runs a small page machine per player
// and closes again. It also carries the pages the game forces: the session
// lost or ended, a sign-in change, the quit after a sign-in change and the
// storage notice of the area's quit state. Its results reach the game
// through the main system's status flags and calls into the area.
#pragma once

#include "game/interface/base/uIdBase.h"
#include "game/interface/hud/uIdTextLines.h"

class uIdPause00 : public uIdBase {
  ZE_DTI_DECLARE(uIdPause00)
public:
  static constexpr s32 kPlayerNum = 4;
  static constexpr s32 kEntryMax = 5;
  enum Page : s32 {
    kPageList = 0,
    kPageResume = 1,
    kPageRetry = 2,
    kPageQuit = 3,
    kPageEndCoop = 4,
    kPageOptions = 5,
    kPageOptions2 = 6,
    kPagePartnerSave = 8,
    kPageSignin = 9,
    kPageFailure = 10,
    kPagePadType = 11,
  };
  // The main system's status flags the screen reads and writes.
  enum Status : u32 {
    kStatusSignin = 0x10,
    kStatusStopped = 0x800,
    kStatusOpen = 0x1000,
    kStatusLeaving = 0x2000,
    kStatusRetry = 0x4000,
    kStatusQuit = 0x10000,
    kStatusShowEnd = 0x8000000,
  };

  struct PlayerMenu {
    u8 active = 0, done = 0, blinking = 0, frozen = 0, savePending = 0, showWait = 0, hostList = 0;
    s32 playerNo = 0;
    s32 user = -1;
    u32 trg = 0, rep = 0;
    s32 view = -1, viewKind = 0;
    s32 width = 1280, height = 720, centreY = 360, size = 36;
    s32 page = 0, prevPage = 0;
    s32 cursor = 0, count = 0;
    s32 entries[kEntryMax] = {};
    u8 step = 0, subStep = 0, askingSave = 0;
    f32 timer = 0;
    s32 choice = 0;
    cUnitHandle child;
  };

  uIdPause00();
  ~uIdPause00() override;
  void move() override;
  void draw(cTrans* context) override;
  void kill() override;

  // The area's sign-in-change quit: nothing may close the menus any more.
  void setForcedQuit() {
    mLocked = 1;
    mLeaving = 1;
    mForcedQuit = 1;
  }
  // The entry list a player gets when the menu opens.
  static s32 chooseEntries(s32 slot, s32 (&entries)[kEntryMax]);
  bool isOpen() const { return mRoutine == 1; }
  // What the last draw placed for a view.
  const uIdTextLines& getLines() const { return mLines; }

  u8 mRoutine = 0;
  u8 mOpen = 0;
  u8 mOwnsStop = 0;
  u8 mSaveBusy = 0;
  u8 mLocked = 0;
  u8 mForcedQuit = 0;
  u8 mOpaque = 0;
  u8 mFailure = 0;
  s32 mFailureReason = 0;
  u8 mLeaving = 0;
  PlayerMenu mMenus[kPlayerNum];
  // The area's quit state: the storage notice, then the state the area takes.
  u8 mNotice = 0;       // set by the area: open at once as a forced quit does
  u8 mClosed = 0;       // set by the area: the menus are closed for good
  s32 mNextState = -1;  // notice mode: the state the area takes next (-1 none yet)
  s32 mDrawnView = 0;   // the view drawn last (a draw without a context keeps it)

private:
  void watchFailure();
  bool passesOpenTest();
  bool firstPlayerBlocks();
  void open();
  void openMenu(s32 slot);
  bool passesCloseTest() const;
  void close();
  void stepMenus();
  void refreshView(PlayerMenu& m);
  bool stepMenu(PlayerMenu& m);
  void runList(PlayerMenu& m);
  void runConfirm(PlayerMenu& m);
  void confirmYes(PlayerMenu& m);
  void afterConfirm(PlayerMenu& m);
  void finishLeave(PlayerMenu& m);
  bool runSave(PlayerMenu& m);
  void runEndCoop(PlayerMenu& m);
  void runOptions(PlayerMenu& m);
  void runFailure(PlayerMenu& m);
  PlayerMenu* other(const PlayerMenu& m);
  void setStopOnce();
  void killChild(PlayerMenu& m);
  void hideLoading();
  void placeView(s32 view);
  void placePage(const PlayerMenu& m);
  void placeList(const PlayerMenu& m);
  void placeQuestion(const PlayerMenu& m, s32 question);

  uIdTextLines mLines;
};
