// The title screen: the animated title picture with its music, the
// press-start prompt and the title menu. The title controller of the demo
// area requests its routines and reads its done byte and its result; the
// title never kills itself.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/interface/base/uIdBase.h"

class rScheduler;
class uScheduler;

class uIdTitle00 : public uIdBase {
  ZE_DTI_DECLARE(uIdTitle00)
public:
  enum Routine : u8 {
    kRoutineIdle = 0,
    kRoutinePlay = 1,
    kRoutineFadeOut = 2,
    kRoutineStill = 3,
    kRoutinePrompt = 4,
    kRoutineFlash = 5,
    kRoutineHold = 6,
    kRoutineMenu = 7,
    kRoutineStop = 8,
    kRoutineNone = 9,  // this and above do nothing
  };
  // What the player chose (the result byte).
  enum Result : u8 {
    kResultNone = 0,
    kResultStart = 1,
    kResultCancel = 2,
    kResultDemoQuit = 3,
    kResultOptions = 4,
    kResultBenchmark0 = 5,
    kResultBenchmark1 = 6,
    kResultQuit = 7,
  };
  static constexpr u32 kLayoutSlot = 55;
  static constexpr u32 kRootPri = 32;
  static constexpr const char* kLayoutPath = "id\\jpn\\title\\top_play00";
  static constexpr s32 kMenuMap = 96;
  static constexpr s32 kSubMenuMap = 227;
  static constexpr s32 kEntryNum = 4;
  static constexpr s32 kSubEntryNum = 2;
  static constexpr u32 kSchedulerLine = 2;

  uIdTitle00() = default;
  ~uIdTitle00() override;

  void init() override;
  void move() override;

  // The controller's request: a new routine starts and done is cleared.
  void requestRoutine(u8 routine) {
    mRequested = routine;
    mDone = 0;
  }
  uScheduler* getScenePlayer() const;
  // A main-menu entry whose screen is not built yet (uIdScreens::isBuilt) is
  // greyed and refused with request 71, as a disabled entry is. This asks
  // the tree each time; a title decides once, on its first look (offers).
  static bool isEntryOffered(s32 entry);
  bool offers(s32 entry);
  // Every sprite name the title can show (both regions, every language's
  // prompt), for the writers of its layout.
  using NameSink = void (*)(void* user, const char* name);
  static void listSpriteNames(NameSink add, void* user);
  rScheduler* getSchedule() const { return mpSchedule; }

  u8 mRoutine = 0;
  u8 mStep = 0;
  u8 mRequested = 0;
  u8 mResult = 0;
  u8 mRegionLogo[2] = {};
  u8 mbShown = 0;
  u8 mbTexts = 0;
  u8 mbFlashPrompt = 0;
  u8 mbFullTitle = 0;
  u8 mbMenuShown = 0;
  u8 mbSubMenuShown = 0;
  s32 mCursor = 0;
  s32 mEntryCount = kEntryNum;
  s32 mSubCursor = 0;
  f32 mTimer = 0;
  // The entries offered, bit per entry, once decided (kOfferUndecided before).
  static constexpr u8 kOfferUndecided = 0xFF;
  u8 mOffered = kOfferUndecided;

private:
  // The routines, by number.
  void runRoutine();
  void runPlay();
  void runFadeOut();
  void runStill();
  void runPrompt();
  void runMenu();
  void runMainEntries();
  void runSubEntries();
  bool takePromptStart();
  void chooseMenu();
  void setFlags(u8 shown, u8 texts, u8 fullTitle, u8 flash);
  // The scene player.
  void startScenePlayer();
  void killScenePlayer();
  void setLayoutFrame0();
  // Drawing.
  void showPictures();
  void showFullTitle();
  void showStill();
  void drawTexts();
  void drawMenu();
  void showPrompt();
  void drawEditionLabels();

  rScheduler* mpSchedule = nullptr;  // held reference
  cUnitHandle mpScenePlayer;
};
