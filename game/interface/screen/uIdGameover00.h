// The game-over screen: its animation, then the question whether to go on.
// Continue (choice 0) and quit (choice 1) reach the game through the main
// system's status flags 0x80000 and 0x10000. In co-op only the session host
// chooses (within 30.99 s, else quit); the other member shows the host's name
// and waits for the host's choice, which the network turns into the same
// flags. The in-game area reads two phase bytes: the choice applied, done.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/interface/hud/uIdMenu.h"

class rLayoutSpr;

class uIdGameover00 : public uIdMenu {
  ZE_DTI_DECLARE(uIdGameover00)
public:
  static constexpr u32 kSlot = 44, kRootPri = 32, kViewport = 7;
  static constexpr const char* kLayoutPath = "id\\die\\cp_die_360";
  // The show mode's layout, and the two animations the units play.
  static constexpr const char* kShowLayoutPath = "id\\jpn\\show_E3\\e3_com";
  static constexpr const char* kAnimPath[2] = {"id\\jpn\\die\\cp_die_360", "id\\jpn\\die\\cp_die_01_360"};
  static constexpr u32 kAnimLine = 2, kShowViewport = 0;
  static constexpr f32 kAnimSecondMade = 80, kAnimSecondStarted = 90;
  static constexpr f32 kShowWaitFrames = 200, kShowRoundFrames = 80, kShowEndFrames = 10;
  static constexpr s32 kShowRounds = 3, kShowLayer = 352;
  static constexpr u32 kStatusShowQuad = 0x100000;
  static constexpr u32 kStatusContinue = 0x80000, kStatusQuit = 0x10000;
  static constexpr f32 kPromptFrames = 120, kDecidedFrames = 30, kCoopSeconds = 30.99f;
  static constexpr f32 kStageFrames = 90, kLoopFrames = 300, kSelectFrames = 75;
  static constexpr s32 kMap = 203;
  static constexpr s32 kSeMove = 66, kSeQuit = 78, kSeContinue = 70, kSeDecide = 69;
  static constexpr u32 kGameFlowChoice = 5;
  static constexpr s32 kFlowContinue = 1, kFlowQuit = 2;
  static constexpr s32 kMessageWait = 1888, kMessageContinued = 1889, kMessageQuit = 1890, kMessageTimer = 3967;
  static constexpr u32 kHostNameColour = 0xFF00FF00u;
  enum Choice : s8 { kUnknown = -1, kContinue = 0, kQuit = 1 };
  enum Routine : u8 {
    kStart = 0, kPrompt = 1, kChoose = 2, kChosen = 3, kWait = 10, kWaitShown = 11, kNotice = 30,
    kNoticeBusy = 31, kNoticeEnd = 32, kLeave = 90, kLeaveBusy = 91, kEnd = 92
  };

  uIdGameover00();
  ~uIdGameover00() override;

  void init() override;
  void move() override;
  void draw(cTrans* context) override;
  void kill() override;
  // The node animation: the layout's groups shown and timed by stage.
  virtual void stepNodes();

  // This member chooses: the host, or play offline.
  static bool isChooser();
  // The main system's show flags (1 or 2): an unattended demonstration run.
  static u32 getShowFlags();
  // The host's member record's name, cut to 31 bytes; bytes of 0x80 and up
  // draw nothing.
  static void copyHostName(const u8* record, char* out);
  void applyChoice();

  // Fields the in-game area reads and writes.
  u8 mPhase[2] = {};  // the choice applied, done
  u8 mPartner = 0;
  s32 mPartnerValue = 0;
  // The choice.
  s8 mChoice = kContinue;
  f32 mCoopTimer = kCoopSeconds;
  f32 mStepTimer = 0;  // frames of 1/60 s
  f32 mBlink = 0;
  s32 mNoticeKind = 0;
  // The node animation.
  s32 mStage = 0;
  f32 mStageTimer = 0;
  f32 mSelectTimer = 0;
  f32 mRunTime = 0;
  char mHostName[32] = {};
  // The show mode's flags, taken at init.
  u32 mShow = 0;
  u8 mShowPressed = 0;
  s32 mShowRound = 0;
  // The two animation units and their resources.
  cUnitHandle mAnim[2];
  rLayoutSpr* mpAnimResource[2] = {};

private:
  void stepChoose(u32 input);
  void stepWait();
  bool checkSessionNotice();
  void showGroup(const char* const* names, f32 frame);
  void leave();
  void startPlaying();
  void moveShow(f32 frames);
  void stepAnimUnits();
  void killAnimUnits();
};
