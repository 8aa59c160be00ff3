// The start-up controller's main menu: the resume after a game, the main
// menu screen and its branches other than play (records, leaderboards,
// extras with the viewer play, options with the benchmark, credits), and the
// close of the menus before a game.
#include <cstring>
#include <memory>

#include "game/flow/area/aDemo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/cSystemInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/startup/cDemoStartUp.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/net/sNoxStorage.h"

namespace {

// Main-menu choices (mTopMenuNo).
enum : s32 { kMenuPlay, kMenuRecords, kMenuLeaderboards, kMenuExtras, kMenuOptions, kMenuCredits };
// Presence states the menus set through the storage system.
enum : s32 {
  kMenuPresenceMenu = 2,
  kMenuPresenceScoreAttack = 5,
  kMenuPresenceRecords = 10,
  kMenuPresenceLeaderboards = 11,
  kMenuPresenceExtras = 12,
  kMenuPresenceCredits = 13,
};
// Area sounds of the demo area.
enum : s32 {
  kMenuSoundLeave = 0,
  kMenuSoundCloseMenus = 1,
  kMenuSoundMenu = 152,
  kMenuSoundSubMenu = 153,
  kMenuSoundScoreAttack = 160
};
constexpr s32 kStartUpViewerArea = 604;
constexpr f32 kMenuLeaveFade = 0.5f;
constexpr u32 kStartUpStatusContinue = 0x40000;
constexpr s32 kStartUpCameraKey = 98;

// The live system record as it would be saved.
std::vector<u8> startUpSystemBytes(sInfoMan& info) {
  auto copy = std::make_unique<cSystemInfo>(info.getLiveSystemInfo());
  copy->commit();
  return std::vector<u8>(copy->getTail(), copy->getTail() + cSystemInfo::kTailBytes);
}

}  // namespace

// ---- r0 2

void cDemoStartUp::stepMainMenu() {
  cGameSys* game = gameSys();
  switch (mR1) {
    case 0:
      resumeByMenuReturn();
      break;
    case 1: {
      // mRunStep is 0 only before the screen is created, so the mode is reset once per showing and
      // not while the menu runs.
      if (game && mRunStep == 0) game->mPlayMode = cGameSys::kModeStory;
      const s32 r = runScreen(uIdStartUp00::DTI);
      if (r == 0) break;
      // A main menu that cannot be made also reports a negative result and therefore leaves for
      // the title like a cancel.
      mR1 = r < 0 ? 90 : 3;
      mR2 = mR3 = 0;
      break;
    }
    case 3:
      // Without a game system the choice is -1, which falls to the default and leaves for the
      // title.
      switch (game ? game->mTopMenuNo : -1) {
        case kMenuPlay:
          stepPlay();
          break;
        case kMenuRecords:
          stepSimpleBranch(uIdRecord00::DTI, kMenuPresenceRecords, -1);
          break;
        case kMenuLeaderboards:
          stepSimpleBranch(uIdLeaderboard00::DTI, kMenuPresenceLeaderboards, kMenuSoundSubMenu);
          break;
        case kMenuExtras:
          stepExtras();
          break;
        case kMenuOptions:
          stepOptions();
          break;
        case kMenuCredits:
          stepSimpleBranch(uIdCredit00::DTI, kMenuPresenceCredits, -1);
          break;
        default:
          mR1 = 90;
          break;
      }
      break;
    case 4:
      mR1 = 1;
      break;
    case 90:
      fadeOutSec(kMenuLeaveFade);
      aDemo::playAreaSound(kMenuSoundLeave);
      mR1 = 91;
      break;
    case 91:
      // The step change waits for the fade-out, so the menu is not cut off while still visible.
      if (isTransitionBusy()) break;
      mNextStep = kStepTitle;
      mR1 = 92;
      break;
    case 92:
      // mNextStep was already written in 91; the controller takes it over once this flag is set.
      sRequest = 1;
      break;
    default:
      break;
  }
}

// Where the menus take up again after a game.
void cDemoStartUp::resumeByMenuReturn() {
  cGameSys* game = gameSys();
  // A missing game system reads as 0, which reaches only the default cases, so the cases that
  // write through game never run with a null pointer. The value is copied because the first switch
  // clears the field before the second one uses it.
  const s32 menuReturn = game ? game->mMenuReturn : 0;
  switch (menuReturn) {
    case 1:
    case 2:
    case 5:
    case 6:
    case 7:
    case 8:
      // The request is used up here, so a later entry into this step opens the main menu. Value 1
      // is cleared too but has no resume place of its own and ends at the main menu.
      game->mMenuReturn = 0;
      break;
    default:
      break;
  }
  mR2 = mR3 = 0;
  switch (menuReturn) {
    case 2:
      game->mTopMenuNo = kMenuExtras;
      mR1 = 3;
      // Enters stepExtras at its viewer menu, past step 0. That step would have set the presence
      // and the sound, so they are set here instead.
      mR2 = 3;
      setPresence(kMenuPresenceExtras);
      aDemo::playAreaSound(kMenuSoundSubMenu);
      return;
    case 5:
      game->mTopMenuNo = kMenuPlay;
      mR1 = 3;
      // mPlayMenuNo is kept and mR3 is 0, so stepPlay runs the last chosen branch from its first
      // step without showing the play menu.
      mR2 = 2;
      return;
    case 6:
      game->mTopMenuNo = kMenuPlay;
      // 6 is kPlayScoreAttack in the play menu's own list of choices.
      game->mPlayMenuNo = 6;
      mR1 = 3;
      mR2 = 2;
      // A nonzero mR3 makes stepScoreAttack skip its set-up, which would reset the lobby session
      // and replace the mLobbyStep set below. With mPlayKind 0 that step is 10, the local lobby;
      // otherwise it is 12, the online one.
      mR3 = 2;
      mLobbyStep = game->mPlayKind == 0 ? 10 : 12;
      setPresence(kMenuPresenceScoreAttack);
      aDemo::playAreaSound(kMenuSoundScoreAttack);
      return;
    case 7:
      game->mTopMenuNo = kMenuPlay;
      mR1 = 3;
      mR2 = 2;
      // Starts the branch kept in mPlayMenuNo at its step 2. For co-op that is the step that
      // routes by mJoinWord, so a word of 1 leads on to step 4.
      mR3 = 2;
      setPresence(kMenuPresenceMenu);
      aDemo::playAreaSound(kMenuSoundMenu);
      return;
    case 8:
      game->mTopMenuNo = kMenuOptions;
      // mR2 stays 0, so stepOptions starts from the top: it clears the mDemoPlay that the
      // benchmark run had set and takes a new copy of the system record to compare with.
      mR1 = 3;
      setPresence(kMenuPresenceMenu);
      aDemo::playAreaSound(kMenuSoundSubMenu);
      return;
    default:
      mR1 = 1;
      setPresence(kMenuPresenceMenu);
      aDemo::playAreaSound(kMenuSoundMenu);
      return;
  }
}

// Records, leaderboards and credits: one screen, then back to the main menu.
void cDemoStartUp::stepSimpleBranch(const ZeDTI& record, s32 presence, s32 sound) {
  switch (mR2) {
    case 0:
      setPresence(presence);
      // A negative sound leaves the area sound alone; records and credits pass -1.
      if (sound >= 0) aDemo::playAreaSound(sound);
      mR2 = 1;
      break;
    case 1: {
      if (runScreen(record) == 0) break;
      // Comparing addresses is enough, since the caller passes a reference to the screen class's
      // own static record.
      if (&record == &uIdCredit00::DTI) {
        if (uIdTopMenu00* top = mpTopMenu.get()) {
          top->stopScene();
          top->setCameraByKey(kStartUpCameraKey, 0);
        }
      }
      // 90 has no case of its own; it reaches the default, which restores the main menu's presence
      // and sound.
      mR2 = 90;
      break;
    }
    default:
      setPresence(kMenuPresenceMenu);
      aDemo::playAreaSound(kMenuSoundMenu);
      mR1 = 4;
      break;
  }
}

// Extras: the viewer menu and its three screens; the last one may start
// the viewer play.
void cDemoStartUp::stepExtras() {
  cGameSys* game = gameSys();
  switch (mR2) {
    case 0:
      setPresence(kMenuPresenceExtras);
      aDemo::playAreaSound(kMenuSoundSubMenu);
      if (game) game->mViewerWord[0] = game->mViewerWord[1] = 0;
      mR2 = 3;
      break;
    case 3: {
      const s32 r = runScreen(uIdViewer00::DTI);
      if (r == 0) break;
      if (r < 0) {
        mR2 = 90;
        break;
      }
      const s32 choice = game ? game->mViewerWord[0] : -1;
      // Choices 0 to 2 map to steps 4 to 6, so choice 2 opens uIdViewer03 in step 6. With any
      // other value mR2 stays 3 and the viewer menu runs again.
      if (choice >= 0 && choice <= 2) mR2 = u8(4 + choice);
      break;
    }
    case 4:
    case 5:
      if (runScreen(mR2 == 4 ? static_cast<const ZeDTI&>(uIdViewer01::DTI) : uIdViewer02::DTI) != 0) mR2 = 3;
      break;
    case 6: {
      const s32 r = runScreen(uIdViewer03::DTI);
      if (r != 0) mR2 = r > 0 ? 7 : 3;
      break;
    }
    case 7: {
      // The block below runs on the one call where closeMenus returns true. mR2 must then move on,
      // because another call would begin the closing all over again.
      if (!closeMenus()) break;
      sInfoMan* i = info();
      if (i) i->setMainPlayer(0);
      setStatusFlag(kStartUpStatusContinue, false);
      if (game) {
        game->mStageEntryKind = 2;
        game->mViewerDone = 0;
        game->mViewerByte = 1;
      }
      if (i) {
        i->setStageNo(kStartUpViewerArea);
        {
          // The lock covers just the direct write to the live record and is released at the brace,
          // before setProgressNo is called.
          auto guard = i->lock();
          i->getLiveGameInfo().mProgress.mVariant = 0;
        }
        i->setProgressNo(0, false);
      }
      setUpStorySession();
      if (game) {
        // Written after setUpStorySession, so these values stand whatever the story set-up stored.
        // A mMenuReturn of 2 brings the player back to the viewer menu.
        game->mNetworkMode = 2;
        game->mMenuReturn = 2;
      }
      requestStep(kStepHandOver);
      mR2 = 8;
      break;
    }
    case 8:
      break;  // waiting for the hand-over
    default:
      setPresence(kMenuPresenceMenu);
      aDemo::playAreaSound(kMenuSoundMenu);
      mR1 = 4;
      break;
  }
}

// Options: a changed system record is saved; the back-to-top byte of the
// options screen chooses a benchmark run.
void cDemoStartUp::stepOptions() {
  cGameSys* game = gameSys();
  sInfoMan* i = info();
  sNoxStorage* s = storage();
  switch (mR2) {
    case 0:
      if (game) game->mDemoPlay = 0;
      mOptionsBefore = i ? startUpSystemBytes(*i) : std::vector<u8>();
      mR2 = 1;
      break;
    case 1: {
      const s32 r = runScreen(uIdOption00::DTI, true);
      if (r == 0) break;
      mbBenchmarkChosen = r == -2;
      // The saved form of the record is compared on every way out, cancel included, so a change is
      // kept however the screen was left and an unchanged record causes no save.
      if (i && startUpSystemBytes(*i) != mOptionsBefore) {
        i->commitLiveRecords();
        // With a stale active user the live records are still committed, but no save is requested.
        if (s && !s->isActiveUserStale()) s->requestSave();
      }
      mOptionsBefore.clear();
      mR2 = 2;
      break;
    }
    case 2:
      // A save may be running, so neither the main menu nor the benchmark starts until the storage
      // is idle.
      if (isStorageBusy()) break;
      closeAlert();
      if (mbBenchmarkChosen) {
        mR2 = 3;
      } else {
        mR1 = 4;
      }
      break;
    case 3:
      if (!closeMenus()) break;
      if (game) {
        game->mDemoPlay = 1;
        game->mBenchmarkKind = mScreenChoice;
      }
      startBenchmark();
      // Brings the player back to the options screen through resumeByMenuReturn.
      if (game) game->mMenuReturn = 8;
      hooks().mClearBenchmarkResult();
      mR2 = 4;
      break;
    default:
      break;  // waiting for the hand-over
  }
}

// Fade out, kill the menus, two more frames. True once done.
bool cDemoStartUp::closeMenus() {
  switch (mCloseStep) {
    case 0:
      fadeOutSec(1.0f);
      aDemo::playAreaSound(kMenuSoundCloseMenus);
      mCloseStep = 1;
      return false;
    case 1:
      if (isTransitionBusy()) return false;
      killMenus();
      mCloseStep = 2;
      return false;
    case 2:
      mCloseStep = 3;
      return false;
    case 3:
      mCloseStep = 4;
      return false;
    default:
      mCloseStep = 0;
      return true;
  }
}
