// The start-up menus: the title-flow step that runs the main menu over the
// top-menu scene, its branches (play, records, leaderboards, extras, options,
// credits), the play menu's story, chapter, co-op, item, shop, settings and
// score-attack paths, and the set-up of the session settings for the chosen
// game. Every menu is a screen that the controller creates, waits for and
// kills; the results go into the session settings and the live records.
#pragma once

#include <vector>

#include "core/unit/cUnitHandle.h"
#include "game/flow/startup/cDemoBase.h"

class sInfoMan;
class sNoxStorage;
class uIdBase;
class uIdItemBox00;
class uIdShop00;
class uIdTopMenu00;
class ZeDTI;

class cDemoStartUp : public cDemoBase {
  ZE_DTI_DECLARE(cDemoStartUp)
public:
  // r0: the controller's steps.
  // The show mode's start takes the place of the main menu (kStepShow).
  enum Step : u8 { kStepEntry = 0, kStepMainMenu = 2, kStepShow = 3, kStepHandOver = 4, kStepTitle = 5 };
  static constexpr u32 kScreenLine = 26;
  static constexpr u32 kTopMenuLine = 0;
  // Main-system flag: every chapter has been cleared at some difficulty.
  static constexpr u32 kFlagAllChapters = 0x200000;

  // What the controller needs of the co-op network system, which is not
  // here yet, and of the game's benchmark run: the defaults answer the
  // network system's link for online and do nothing else, but start the
  // benchmark system's run and clear its last result; tests install their own.
  struct Hooks {
    bool (*mIsOnline)();            // the network system is not offline
    void (*mClearCoopSession)();    // clears the co-op session state
    s32 (*mJoinMember)();           // the member number the session gives this machine
    void (*mHostRequest)(s32 n);    // a request to the session host
    void (*mPrepareLobbyRecord)();  // the info manager's record for the online lobby
    void (*mStartBenchmark)();      // prepares the benchmark run and sets its two run bytes
    void (*mClearBenchmarkResult)();
    // The active input is the keyboard and the user plays without a pad.
    bool (*mIsKeyboardPlay)();
  };
  static Hooks& hooks();
  static Hooks defaultHooks();

  cDemoStartUp();
  ~cDemoStartUp() override;
  void move() override;

  // The class's request flag: a sub-step that wants another step writes
  // mNextStep and sets it; after move, r0 takes mNextStep and r1 becomes 0.
  static u8 sRequest;

  u8 mNextStep = 0;
  cUnitRef<uIdTopMenu00> mpTopMenu;
  cUnitRef<uIdBase> mpScreen;
  cUnitRef<uIdShop00> mpShop;
  cUnitRef<uIdItemBox00> mpItemBox;
  u8 mLobbyStep = 0;
  u8 mRunStep = 0;  // 0 create, 1 wait, 2 report
  u8 mLobbyArg = 0;
  s32 mRunResult = 0;
  f32 mTimer = 0;
  s32 mSavedPlayer = 0;

  // The screen runner: 0 while running, then +1 (done), -1 (cancel, or the
  // screen could not be made) or -2 (back-to-top, where supported).
  s32 runScreen(const ZeDTI& record, bool backSupported = false);

private:
  // Shared helpers; each does nothing (or answers its default) when the
  // system it needs does not exist.
  static sNoxStorage* storage();
  static sInfoMan* info();
  static void setPresence(s32 index, s32 argument = 0);
  // Writes the user's name, NUL-ended and cut to fit, as slot's member record.
  static void writeMemberName(cGameSys* game, s32 slot, const char* name);
  static s32 markContinueAndTakeMainSlot(sInfoMan* i);
  static void setPresenceWithChapter(s32 index);
  static void fadeIn(f32 seconds);
  static void closeAlert();
  static bool isStorageBusy();
  static bool isActiveSignedIn();
  static bool hasMultiplayerPrivilege();
  static void setSystemFlag(u32 mask, bool on);
  static void setStatusFlag(u32 mask, bool on);
  static s32 startPadUser();

  void onScreenMade(uIdBase& screen);
  void onScreenRefused(const ZeDTI& record);
  void onScreenDone(uIdBase& screen);
  void updateMasks();
  void requestStep(u8 step);
  void stepEntry();
  void stepMainMenu();
  void stepHandOver();
  void stepBackToTitle();
  // Main menu branches (cDemoStartUpMenu.cpp).
  void resumeByMenuReturn();
  void stepSimpleBranch(const ZeDTI& record, s32 presence, s32 sound);
  void stepExtras();
  void stepOptions();
  bool closeMenus();
  void startBenchmark();
  s32 confirmInvitation();
  // Play menu (cDemoStartUpPlay.cpp).
  void stepPlay();
  void stepNewGame();
  static s32 newGameStage();
  void stepContinue();
  void stepChapter();
  void stepCoop();
  void stepItemOrShop(bool shop);
  void prepareStoryRules();
  static bool hasAllChapters();
  void stepSettings();
  bool leaveForGame();
  // The demo edition's demo menu and the show mode's start
  // (cDemoStartUpTrial.cpp).
  static bool isDemoEdition();
  static bool isShowMode();
  void stepDemo();
  void stepDemoLocal(bool split);
  void stepDemoOnline();
  void stepShow();
  // The lobby of an online demo: 0 while it runs, else its result.
  s32 runDemoLobby();
  // The demo's hand-over once its start fade is over: the menus go, the
  // session is laid out (`coop`: with the network peer; `split`: with a
  // second pad) and step 4 follows. True once requested.
  bool startDemo(bool coop, bool split);
  void setUpSplitSession();
  // Lobbies (cDemoStartUpLobby.cpp).
  void stepScoreAttack();
  void stepLobby();
  bool isScoreAttackChoiceValid() const;
  void leaveLobby();
  // Session set-up (cDemoStartUpSetup.cpp).
  void restoreLiveRecords();
  void resetLobbySession();
  void setUpStorySession();
  void setUpCoopSession();
  void setUpScoreAttackSession();
  void setDefaultDifficulty();
  void setKeyboardFlag(s32 slot);
  void saveAfterScreen(bool changed);
  void killMenus();

  u8 mCloseStep = 0;
  u8 mWaitFrames = 0;
  bool mbRunFailed = false;  // the last run's screen could not be made
  u8 mScreenAccept = 0;      // the invitation screen's accept byte
  u8 mScreenChoice = 0;      // the options screen's benchmark choice
  bool mbOnlineLobby = false;
  bool mbBenchmarkChosen = false;
  bool mbContinueStory = false;
  // The settings screens: a second screen has returned to the first.
  bool mbSettingsReturn = false;
  std::vector<u8> mOptionsBefore;  // the system record as saved, before the options screen
};
