// The trade-show and demo-edition screens: the demo stage choice of two
// stages, the show mode's language and pad-type page (it stands in for the
// title), the advertisement shown after a demo of the demo edition, and the
// co-op screens: role choice, online lobby and split-screen join. In
// the show mode every choice is taken when its countdown runs out, and
// nothing can be backed out of.
#pragma once

#include "game/flow/system/cNoxMainState.h"
#include "game/interface/hud/uIdMenu.h"

namespace trial {

// Bits of the main system's flag word (written only through its registered
// property).
constexpr u32 kDemoEditionFlag = 0x1, kShowModeFlag = 0x2;
bool isShowMode();
bool isDemoEdition();

// The demo edition's demo menu (the main menu's demo form): its choices, in
// the main-menu choice word of the session settings.
enum : s32 { kDemoMenuOffline = 0, kDemoMenuOnline = 1, kDemoMenuSplit = 2 };

// The show build's set-up: the main system's show words (game type and
// online role, as set at start); a spare pair while there is no main system.
using ShowSetup = cNoxMainState::ShowSetup;
ShowSetup& showSetup();

// A row of the demo stage table.
struct DemoRow {
  s32 stage;
  u32 loadout;  // player 0's table; player 1 takes the next one
  s32 progress;
  s32 nameMessage;
  s32 nameX;
  s32 nameShift;
};
constexpr s32 kDemoRowNum = 2;
extern const DemoRow kDemoRows[kDemoRowNum];
// The row of a demo choice, brought into 0-1.
const DemoRow& demoRow(s32 choice);

// The demo's start values of a choice's row, under the info lock: its
// stage from the start, its progress number and both players' loadouts;
// with `chapter` also the choice itself as the chapter number.
void writeDemoStart(s32 choice, bool chapter);

// The countdown drawn in the show mode: its whole seconds, never below 0.
s32 countdownSeconds(f32 countdown);

// The title picture's suffix for languages 0-8 ("" outside them).
const char* titleSuffix(s32 language);

}  // namespace trial

// The demo stage choice: two stages side by side; the chosen one grows
// while the other shrinks over a 0.1 s cursor animation that takes no input.
class uIdTrial00 : public uIdMenu {
  ZE_DTI_DECLARE(uIdTrial00)
public:
  static constexpr const char* kLayout = "id\\jpn\\show_E3\\e3_stage";
  static constexpr f32 kShowSeconds = 15.9f;
  static constexpr f32 kCursorSeconds = 0.1f;
  // An offline demo: the whole picture fades out and the demo starts.
  enum : u8 { kRoutineDemoFade = 20, kRoutineDemoWait = 21, kRoutineDemoStarted = 22 };
  // The language picture's number for languages 0-8.
  static s32 languagePicture(s32 language);

  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;

  s32 mChoice = 0;
  f32 mCursorAnim = 0;
  f32 mShowCountdown = kShowSeconds;
  u8 mbInput = 0;

private:
  void stepInput();
  void stepExit();
  void decide();
  void drawRow(s32 row, u8 alpha);
};

// The show mode's language page, then its pad-type page; no cancel. The
// language applies when the first page has faded out, so the second page
// already speaks it.
class uIdTrial02 : public uIdMenu {
  ZE_DTI_DECLARE(uIdTrial02)
public:
  static constexpr const char* kLayout = "id\\jpn\\show_E3\\tgs_control";
  static constexpr f32 kLanguageSeconds = 10.9f, kPadSeconds = 15.9f;
  static constexpr f32 kCursorSeconds = 0.1f;
  static constexpr s32 kPadControlType = 3;
  enum : u8 {
    kRoutineLanguageExit = 3, kRoutineLanguageOut = 4, kRoutinePadStart = 10, kRoutinePadIn = 11,
    kRoutinePadInput = 12, kRoutinePadExit = 13, kRoutineClose = 80, kRoutineCloseOut = 81, kRoutineClosed = 82,
    kRoutineDemoFade = 90, kRoutineDemoWait = 91, kRoutineDemoStarted = 92,
  };
  enum : u8 { kPageLanguage = 0, kPagePad = 1 };

  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;

  u8 mPage = kPageLanguage;
  s32 mLanguageChoice = 0;
  s32 mPadChoice = 0;
  f32 mCursorAnim = 0;
  f32 mCountdown = 0;
  u8 mbInput = 0;

private:
  void stepLanguage();
  void stepPad();
  void take();
  s32 moveChoice(s32 choice) const;
  void drawLanguagePage(u8 alpha);
  void drawPadPage(u8 alpha);
};

// The advertisement after a demo: 20 s whatever is pressed, then a 1 s fade.
class uIdTrial05 : public uIdMenu {
  ZE_DTI_DECLARE(uIdTrial05)
public:
  static constexpr const char* kLayout = "id\\jpn\\show_E3\\trial_ad";
  static constexpr f32 kShowSeconds = 20.0f, kFadeSeconds = 1.0f;
  enum : u8 { kRoutineWait = 1, kRoutineFade = 90, kRoutineFadeWait = 91, kRoutineEnd = 92 };
  // The picture suffixes: the language's ("", "_e", "_f", …) and the
  // region's for the first picture ("" for region 0, else "_e").
  static const char* languageSuffix(s32 language);
  static const char* regionSuffix(u32 region);

  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;

  f32 mAdTimer = 0;
};

// The online demo's role choice: the session rule, then host or guest.
class uIdTrial01 : public uIdMenu {
  ZE_DTI_DECLARE(uIdTrial01)
public:
  static constexpr const char* kLayout = "id\\jpn\\menu\\top06";
  static constexpr s32 kEntryNum = 3;
  enum : u8 { kRoutineClose = 90, kRoutineCloseOut = 91, kRoutineClosed = 92 };

  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;

  s32 mRuleValue = 0;
  s32 mHelpOffset = 2;

private:
  void stepInput();
};

// The online demo's lobby: the host opens a session and waits for a guest;
// a guest searches (again every 5 s until one is found) and joins, or joins
// at once through a join request. Both then start the demo. A guest of a
// friends-only session only waits for an invitation: it can only cancel.
// Every network failure ends with the failed byte (result -2).
class uIdTrial03 : public uIdMenu {
  ZE_DTI_DECLARE(uIdTrial03)
public:
  static constexpr const char* kLayout = "id\\jpn\\menu\\top05";
  static constexpr f32 kRetrySeconds = 5.0f;
  static constexpr u32 kFoundTextBytes = 32;
  enum : u8 { kRoleHost = 0, kRoleGuest = 1 };
  enum : u8 {
    kRoutineHostOpen = 10, kRoutineHostWait = 11, kRoutineHostMeet = 12, kRoutineHostLeft = 13,
    kRoutineGuestSearch = 20, kRoutineGuestRetry = 21, kRoutineGuestJoin = 30, kRoutineGuestJoined = 31,
    kRoutineRequestJoin = 40, kRoutineInviteWait = 50, kRoutineTrouble = 60, kRoutineTroubleSettle = 61,
    kRoutineCancelSettle = 70, kRoutineFailed = 79, kRoutineLeave = 80, kRoutineLeaveOut = 81,
    kRoutineLeft = 82, kRoutineDemoFade = 90, kRoutineDemoWait = 91, kRoutineDemoStarted = 92,
  };
  // The waiting message by rule value (0-1) and role (0-1).
  static s32 waitingMessage(s32 rule, s32 role);

  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;

  u8 mJoinRequest = 0;
  s32 mRuleValue = 0;
  s32 mRole = kRoleGuest;
  u8 mbWaiting = 0;
  f32 mRetryTimer = 0;
  char mFoundText[kFoundTextBytes] = {};
  u8 mFoundSlot = 0;

private:
  void stepRoutine();
  void stepHostWait(bool trouble, u32 trg);
  void stepHostMeet(bool trouble);
  void stepGuestSearch();
  void stepGuestRetry(bool trouble, u32 trg);
  void stepGuestJoined();
  void stepLeave();
  // The first search result's demo row and start values, its text and slot;
  // false when its slot is not a player slot (0-3): it cannot be joined.
  bool takeFirstResult();
  void refuseResult();
  void failTrouble();
};

// The split-screen join: the second pad joins with its start button.
class uIdTrial04 : public uIdMenu {
  ZE_DTI_DECLARE(uIdTrial04)
public:
  static constexpr const char* kLayout = "id\\jpn\\show_E3\\trial_split";
  static constexpr u32 kStartBit = 0x0008;
  static constexpr f32 kJoinSeconds = 1.0f;
  enum : u8 {
    kRoutineDemoFade = 80, kRoutineDemoWait = 81, kRoutineDemoStarted = 82,
    kRoutineClose = 90, kRoutineCloseOut = 91, kRoutineClosed = 92,
  };
  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;

  s32 mJoined = 0;

private:
  void stepInput();
};
