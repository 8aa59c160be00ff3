// The start-up chain's pages from the top menu to the session settings: the
// top menu (page 0), the main menu (page 1, page 28 in the demo edition),
// the two-entry choice screen, difficulty (2), main player (27), continue
// (4), chapter select (5) and session settings (3). Each follows the menu
// routine scheme of uIdMenu and hands its leaving key pair to the
// background scene; the controller reads what it chose from cGameSys and
// the live records.
#pragma once

#include "game/interface/hud/uIdMenu.h"

// Page keys of the background's camera table.
enum StartUpPage : s32 {
  kPageTop = 0, kPageMain = 1, kPageDifficulty = 2, kPageSession = 3, kPageContinue = 4, kPageChapter = 5,
  kPageOnline = 6, kPageSettings = 10, kPageRecords = 14, kPageLeaderboards = 15, kPageExtras = 16,
  kPageOptions = 20, kPageMainPlayer = 27, kPageDemoMain = 28, kPageDemoNext = 29, kPageLeave = 98,
  kPageStart = 99,
};

// Page 0: the entries are the background's 3-D menu model.
class uIdStartUp00 : public uIdMenu {
  ZE_DTI_DECLARE(uIdStartUp00)
public:
  static constexpr s32 kEntryNum = 6;
  struct Entry {
    s32 next;            // page key (the demo edition's first entry leads to 28)
    u32 preload;         // archive sets requested from the loader
    bool areaSound;      // the demo area plays its request 0
    const ZeDTI* screen; // the screen the controller opens for the entry
  };
  static const Entry kEntries[kEntryNum];
  // The controller's enable mask less the entries whose screen is not built
  // (uIdScreens::isBuilt): those are greyed and refused like disabled ones.
  static u32 offeredMask(u32 enableMask);

  void move() override;
  void draw(cTrans* context) override;
  s32 nextPage(s32 entry) const;

  u32 mEnableMask = 0;

private:
  void stepInput();
  void stepExit();
  void decide();
};

// Page 1 (28 in the demo edition): the campaign's main menu.
class uIdStartUp01 : public uIdMenu {
  ZE_DTI_DECLARE(uIdStartUp01)
public:
  static constexpr s32 kEntryNum = 7, kDemoEntryNum = 3;
  static constexpr s32 kDisabledEntry = 6;
  static constexpr const char* kLayout = "id\\jpn\\menu\\top26";

  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;
  s32 pageKey() const;
  s32 nextPage(s32 entry) const;
  s32 entryText(s32 entry) const;
  // The description of an entry: -1 for none.
  s32 entryDescription(s32 entry) const;
  bool isEnabled(s32 entry) const { return (mEnableMask >> entry & 1) != 0; }
  // Enabled, and its screen built (uIdScreens::isBuilt): an entry that is not
  // is greyed and refused.
  bool isOffered(s32 entry) const;
  // Story state 1 gives variant 0, 2 gives 2, anything else 1.
  static s32 variantOfStoryState(s32 state);

  s32 mVariant = 1;
  u32 mEnableMask = 0;
  s32 mCount = kEntryNum;
  u8 mbDemo = 0;

private:
  void stepInput();
  void stepExit();
};

// The choice between the game and the performance test.
class uIdStartUp0g : public uIdMenu {
  ZE_DTI_DECLARE(uIdStartUp0g)
public:
  void move() override;
  void draw(cTrans* context) override;

private:
  void stepInput();
};

// Page 2: difficulty.
class uIdStartUp02 : public uIdMenu {
  ZE_DTI_DECLARE(uIdStartUp02)
public:
  static constexpr const char* kLayout = "id\\jpn\\menu\\top02";

  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;
  s32 nextPage() const;
  s32 backPage() const;

private:
  void stepInput();
};

// Page 27: the main player once the game has been cleared.
class uIdStartUp0b : public uIdMenu {
  ZE_DTI_DECLARE(uIdStartUp0b)
public:
  static constexpr const char* kLayout = "id\\jpn\\menu\\top27";
  static constexpr f32 kInputDelay = 0.5f;

  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;

  f32 mInputDelay = 0;

private:
  void stepInput();
};

// Page 4: a summary of the stored story before it continues.
class uIdStartUp03 : public uIdMenu {
  ZE_DTI_DECLARE(uIdStartUp03)
public:
  static constexpr const char* kLayout = "id\\jpn\\menu\\top04";
  static constexpr s32 kJoinedPicture = 610;

  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;
  // Points the "pic" sprite at the stage picture (false: no such sprite).
  bool showStagePicture(s32 picture);

private:
  void stepInput();
  void drawSummary();
};

// Page 5: chapter select.
class uIdStartUp05 : public uIdMenu {
  ZE_DTI_DECLARE(uIdStartUp05)
public:
  static constexpr const char* kLayout = "id\\jpn\\menu\\top05";
  static constexpr s32 kChapterNum = 16;
  static constexpr f32 kScrollFrames = 5.0f;

  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;
  bool isUnlocked(s32 chapter) const { return chapter >= 0 && chapter < kChapterNum && (mUnlockMask >> chapter & 1); }
  // Bit 0, and bit c + 1 for every chapter c (0 to 14) cleared in any of the
  // four cleared words.
  static u32 makeUnlockMask(const u32 (&cleared)[4]);
  // x of the plate at index i (0 to 6) while scrolling.
  s32 plateX(s32 i) const;
  // The best-time text of a chapter column ("--------" without a time).
  static void formatBestTime(char* out, size_t size, u32 seconds);

  u32 mUnlockMask = 1;
  f32 mScroll = 0;
  s32 mScrollDir = 1;

private:
  void stepInput();
  void moveChapter(s32 next);
  void drawPlate(s32 i, s32 chapter);
  void drawBestTimes(const Colour& colour);
};

// Page 3: session settings; deciding here starts the campaign.
class uIdStartUp04 : public uIdMenu {
  ZE_DTI_DECLARE(uIdStartUp04)
public:
  static constexpr const char* kLayout = "id\\jpn\\menu\\top03";
  static constexpr s32 kRowNum = 4, kConfirm = 4;
  // Its own routines after the exit time: the session start, the start's
  // fade-out, and the way back.
  enum : u8 {
    kRoutineSession = 10, kRoutineStarted = 80, kRoutineStartFade = 81, kRoutineStartDone = 82,
    kRoutineBack = 90, kRoutineBackFade = 91, kRoutineBackDone = 92,
  };
  struct Row {
    s32 value = 0;
    s32 count = 2;
    u32 mask = 3;
  };

  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;
  // Forces the online rows while offline or without a user (every frame
  // until started).
  void applyOnlineRules();
  // Steps row r's value by dir, stepping over values outside the mask; at
  // the end of the range on such a value the old one stays. True on a change.
  bool stepRow(s32 r, s32 dir);
  // Whether row r has an allowed value in that direction (its side arrow).
  bool stepRowPossible(s32 r, s32 dir) const;
  s32 backPage() const;
  bool isRowSkipped(s32 r) const { return r == 3 && !mCompletion; }

  Row mRows[kRowNum];
  u8 mbStarted = 0;

private:
  void stepInput();
  s32 moveRowCursor(s32 cursor, u32 trg, u32 rep) const;
  void confirm();
  void stepSession();
  void stepBack();
};

class cGameSys;
class sInfoMan;

// What the pages share of the game systems; each answers its default when
// the system does not exist.
namespace startUpPage {
cGameSys* game();
sInfoMan* info();
u32 systemFlags();
bool isDemoEdition();
bool isGameCleared();
// Adds archive sets to the loader's menu request and starts it.
void requestPreload(u32 sets);
// The menu trigger and repeat words of the active pad (pad 0 adds the
// keyboard's menu bits), and their decide and cancel bits.
u32 trigger(const uIdMenu& page);
u32 repeat(const uIdMenu& page);
bool hasDecide(u32 trg);
bool hasCancel(u32 trg);
// Mouse hits of request slot `slot`: a click on entries first..last; the
// back entry (the map's last).
bool clicked(s32 first, s32 last, s32 slot);
bool clickedBack();
// The entry under a moving mouse cursor among count entries, else cursor.
s32 pointed(s32 cursor, s32 count, s32 slot);
void setMap(s32 map, s32 slot);
void lockMouse();
f32 frameSeconds();
f32 frameSteps();
// Routine 3 of pages 0 and 1: counts the exit time down (not below 0);
// true once it has run out and the loader is idle.
bool isExitOver(uIdMenu& page);
bool isLoading();
void playAreaSound(s32 request);
s32 clampChoice(s32 value, s32 low, s32 high);
// No network library or no active link; no signed-in active user.
bool isNetworkOffline();
bool isUserMissing();
// The line that tells why the lobby's sessions are not offered where the
// online choice is: the lobby refused the sign-in (its key is not
// [NETWORK] LobbyKey), or it does not answer; 0 when none.
s32 lobbyNotice();
// A join or start: the whole picture fades to black over `seconds`; true
// once no fade runs.
void startFadeOut(f32 seconds);
bool isFadeOutOver();
}  // namespace startUpPage
