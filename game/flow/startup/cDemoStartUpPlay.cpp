// The start-up controller's play menu: story (new game or continue),
// chapter start, online co-op, item management, shop and the settings
// screens. Score attack and versus are in cDemoStartUpLobby.cpp.
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/cSystemInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/startup/cDemoStartUp.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/net/sNoxStorage.h"

namespace {

// Play-menu choices (mPlayMenuNo).
enum : s32 { kPlayStory, kPlayChapter, kPlayCoop, kPlayItems, kPlayShop, kPlaySettings, kPlayScoreAttack };
enum : s32 { kPlayPresenceStory = 3, kPlayPresenceCoop = 4 };
// Stage-entry kinds of the session settings.
enum : s32 { kPlayEntryNew = 0, kPlayEntryContinue = 1, kPlayEntryOther = 2 };
constexpr u32 kPlayStatusContinue = 0x40000;
constexpr s32 kPlayNewGameArea = 601;
constexpr s32 kPlayNewGameProgress = 1000;
constexpr s32 kPlayLastStage = 999;
constexpr s32 kPlayCameraKey = 98;
constexpr f32 kPlayScreenFade = 0.25f;

}  // namespace

// The opening, or the stage the main system's start-stage word names.
s32 cDemoStartUp::newGameStage() {
  const cNoxMainState* m = cNoxMainState::get();
  const s32 stage = m ? m->mStartStage : 0;
  // Only 1 to 999 counts as a stage: 450 gives 450, while 0 or 1000 gives the opening, 601.
  return stage >= 1 && stage <= kPlayLastStage ? stage : kPlayNewGameArea;
}

bool cDemoStartUp::hasAllChapters() {
  const cNoxMainState* m = cNoxMainState::get();
  // Without a main state the answer is false, and the story paths then leave out the uIdStartUp0b
  // screen.
  return m && (m->mSystemFlag & kFlagAllChapters);
}

// ---- The play branch (r2)

void cDemoStartUp::stepPlay() {
  cGameSys* game = gameSys();
  switch (mR2) {
    case 0:
      // Branches that are cancelled set mR2 to 0 and come back through here, so the records are
      // restored once per showing of the play menu and not on each poll of the screen.
      restoreLiveRecords();
      mR2 = 1;
      [[fallthrough]];
    case 1: {
      const s32 r = runScreen(uIdStartUp01::DTI);
      if (r == 0) break;
      if (r < 0) {
        mR2 = 90;
        break;
      }
      hooks().mClearCoopSession();
      if (game) game->mMemberIndex = game->mHostIndex = 0;
      mR2 = 2;
      // Each branch below counts its steps in mR3 from 0. A cancelled branch leaves its last
      // number there, so it has to be cleared before the next one starts.
      mR3 = 0;
      break;
    }
    case 2:
      if (isDemoEdition()) {
        stepDemo();
        break;
      }
      switch (game ? game->mPlayMenuNo : -1) {
        case kPlayStory:
          // The choice between the two story paths is read once, on the first step, and then held.
          // Both number their steps in mR3 and both write to the live record as they go, so
          // reading it again midway could jump from one path into the middle of the other. Without
          // an info manager the story starts new.
          if (mR3 == 0) {
            sInfoMan* i = info();
            mbContinueStory = i && i->getLiveGameInfo().mProgress.mContinue == 1;
          }
          mbContinueStory ? stepContinue() : stepNewGame();
          break;
        case kPlayChapter:
          stepChapter();
          break;
        case kPlayCoop:
          stepCoop();
          break;
        case kPlayItems:
          stepItemOrShop(false);
          break;
        case kPlayShop:
          stepItemOrShop(true);
          break;
        case kPlaySettings:
          stepSettings();
          break;
        case kPlayScoreAttack:
          stepScoreAttack();
          break;
        default:
          mR2 = 90;
          break;
      }
      break;
    default:
      // Puts the play menu's choice back to kPlayStory before the main menu takes over.
      if (game) game->mPlayMenuNo = 0;
      mR1 = 4;
      break;
  }
}

// Kills the top-menu scene and the menu screen, then two more frames.
bool cDemoStartUp::leaveForGame() {
  if (mWaitFrames == 0) {
    killMenus();
    mWaitFrames = 1;
    return false;
  }
  if (mWaitFrames < 3) {
    ++mWaitFrames;
    return false;
  }
  mWaitFrames = 0;
  return true;
}

// Before the story rules screen: the session words it shows.
void cDemoStartUp::prepareStoryRules() {
  cGameSys* game = gameSys();
  sInfoMan* i = info();
  // This is called on every poll of the rules screen but writes only before the screen is created,
  // so words that change while it runs are not overwritten.
  if (!game || mRunStep != 0) return;
  game->mSessionWord[0] = hasMultiplayerPrivilege() ? 0 : 1;
  if (i) {
    const cSystemInfo::Live& l = i->getLiveSystemInfo().mLive;
    game->mSessionWord[1] = l.mWord2;
    game->mSessionWord[2] = l.mWordC;
    game->mSessionWord[3] = l.mWordD;
  }
}

// ---- Story: new game

void cDemoStartUp::stepNewGame() {
  cGameSys* game = gameSys();
  sInfoMan* i = info();
  switch (mR3) {
    case 0:
      if (i) {
        i->setMainPlayer(0);
        setDefaultDifficulty();
        i->setStageNo(newGameStage());
        i->setProgressNo(kPlayNewGameProgress, false);
        // Held to the end of this block, so the writes to the live record below are made under one
        // lock.
        auto guard = i->lock();
        cGameInfo& live = i->getLiveGameInfo();
        live.mProgress.mStageEntry = 0;  // the record's mode: story
        live.mMode = 0;
        live.mProgress.mChapterStart = 1;
        live.mProgress.mVariant = 0;
        live.mPlayer.revert();
      }
      setStatusFlag(kPlayStatusContinue, false);
      if (game) game->mStageEntryKind = kPlayEntryNew;
      mR3 = 1;
      break;
    case 1: {
      const s32 r = runScreen(uIdStartUp02::DTI);
      if (r < 0) mR2 = 0;
      // The flag is tested again on the way back from step 3, so that a cancel there returns to
      // the screen the player came from.
      if (r > 0) mR3 = hasAllChapters() ? 2 : 3;
      break;
    }
    case 2: {
      const s32 r = runScreen(uIdStartUp0b::DTI);
      if (r != 0) mR3 = r < 0 ? 1 : 3;
      break;
    }
    case 3: {
      prepareStoryRules();
      const s32 r = runScreen(uIdStartUp04::DTI);
      if (r < 0) mR3 = hasAllChapters() ? 2 : 1;
      if (r > 0) mR3 = 4;
      break;
    }
    case 4:
      if (!leaveForGame()) break;
      if (i) {
        // A new story starts with no stage flags and no player statistics.
        auto guard = i->lock();
        cGameInfo& live = i->getLiveGameInfo();
        // Done only after the last screen has been accepted; a player who backs out earlier does
        // not lose the stage flags and statistics here.
        live.mStage.clear();
        live.clearAllPlayerStats();
      }
      setUpStorySession();
      setPresence(kPlayPresenceStory);
      requestStep(kStepHandOver);
      // Step 5 has no case, so nothing here runs twice while the hand-over is pending. The other
      // paths end the same way.
      mR3 = 5;
      break;
    default:
      break;
  }
}

// ---- Story: continue

void cDemoStartUp::stepContinue() {
  cGameSys* game = gameSys();
  sInfoMan* i = info();
  switch (mR3) {
    case 0:
      setStatusFlag(kPlayStatusContinue, true);
      if (game) game->mStageEntryKind = kPlayEntryContinue;
      if (i) {
        auto guard = i->lock();
        i->getLiveGameInfo().mPlayer.revert();
      }
      mR3 = 1;
      break;
    case 1: {
      const s32 r = runScreen(uIdStartUp03::DTI);
      if (r < 0) mR2 = 0;
      if (r > 0) mR3 = 2;
      break;
    }
    case 2: {
      prepareStoryRules();
      const s32 r = runScreen(uIdStartUp04::DTI);
      if (r != 0) mR3 = r < 0 ? 1 : 3;
      break;
    }
    case 3:
      if (!leaveForGame()) break;
      setUpStorySession();
      // The presence includes the chapter here, while a new game sets the plain story presence.
      setPresenceWithChapter(kPlayPresenceStory);
      requestStep(kStepHandOver);
      mR3 = 4;
      break;
    default:
      break;
  }
}

// ---- Chapter start

void cDemoStartUp::stepChapter() {
  cGameSys* game = gameSys();
  sInfoMan* i = info();
  switch (mR3) {
    case 0:
      if (game) {
        game->mChapterNo = 0;
        // Chapter start is entered as new but with the continue status flag on, a pairing that
        // neither story path uses.
        game->mStageEntryKind = kPlayEntryNew;
      }
      setDefaultDifficulty();
      setStatusFlag(kPlayStatusContinue, true);
      if (i) {
        i->setMainPlayer(0);
        // Taken after setMainPlayer has returned; it covers the player record changes down to the
        // end of the block.
        auto guard = i->lock();
        cPlayerInfo& player = i->getLiveGameInfo().mPlayer;
        player.resetLife(0, true);
        player.resetLife(1, true);
        player.revert();
      }
      mR3 = 1;
      break;
    case 1: {
      const s32 r = runScreen(uIdStartUp05::DTI);
      if (r < 0) mR2 = 0;
      if (r > 0) mR3 = 2;
      break;
    }
    case 2: {
      const s32 r = runScreen(uIdStartUp02::DTI);
      if (r < 0) mR3 = 1;
      if (r > 0) mR3 = hasAllChapters() ? 3 : 4;
      break;
    }
    case 3: {
      const s32 r = runScreen(uIdStartUp0b::DTI);
      if (r != 0) mR3 = r < 0 ? 2 : 4;
      break;
    }
    case 4: {
      prepareStoryRules();
      const s32 r = runScreen(uIdStartUp04::DTI);
      // Must mirror the choice made in step 2, or a cancel would open a screen that was skipped on
      // the way in.
      if (r < 0) mR3 = hasAllChapters() ? 3 : 2;
      if (r > 0) mR3 = 5;
      break;
    }
    case 5:
      if (!leaveForGame()) break;
      setUpStorySession();
      setPresenceWithChapter(kPlayPresenceStory);
      requestStep(kStepHandOver);
      mR3 = 6;
      break;
    default:
      break;
  }
}

// ---- Online co-op

void cDemoStartUp::stepCoop() {
  cGameSys* game = gameSys();
  switch (mR3) {
    case 0:
      if (game) {
        // Cleared before the entry screen runs, so step 2 does not route by a word left from an
        // earlier session.
        game->mJoinWord = 0;
        game->mSessionWord[0] = hasMultiplayerPrivilege() ? 0 : 1;
      }
      mR3 = 1;
      break;
    case 1: {
      const s32 r = runScreen(uIdStartUp06::DTI);
      if (r < 0) mR2 = 0;
      if (r > 0) mR3 = 2;
      break;
    }
    case 2: {
      const s32 join = game ? game->mJoinWord : -1;
      // A join word the entry screen did not offer goes back to it.
      mR3 = join == 0 || join == 2 ? 3 : join == 1 ? 4 : 1;
      break;
    }
    // Two screens with the same exits. Step 3 follows the entry screen directly, step 5 comes
    // after uIdStartUp07. A cancel in either returns to the entry screen, so from step 5 it does
    // not go back to step 4; back-to-top goes to the play menu.
    case 3:
    case 5: {
      const s32 r =
          runScreen(mR3 == 3 ? static_cast<const ZeDTI&>(uIdStartUp08::DTI) : uIdStartUp09::DTI, true);
      if (r == -1) mR3 = 1;
      if (r == -2) mR2 = 0;
      if (r > 0) mR3 = 6;
      break;
    }
    case 4: {
      const s32 r = runScreen(uIdStartUp07::DTI);
      if (r != 0) mR3 = r < 0 ? 1 : 5;
      break;
    }
    case 6:
      if (!leaveForGame()) break;
      // The session, the status flag and the entry kind are set only here, after the menus are
      // gone. The story paths set the last two in their first step, so a cancelled co-op set-up
      // leaves them as they were.
      setUpCoopSession();
      setStatusFlag(kPlayStatusContinue, true);
      if (game) game->mStageEntryKind = kPlayEntryOther;
      setPresenceWithChapter(kPlayPresenceCoop);
      requestStep(kStepHandOver);
      mR3 = 7;
      break;
    default:
      break;
  }
}

// ---- Item management and shop: screens run here rather than through the
// runner, since the top-menu camera moves while they close.

void cDemoStartUp::stepItemOrShop(bool shop) {
  cGameSys* game = gameSys();
  sInfoMan* i = info();
  // One base reference lets the same steps create, watch and kill either screen. The typed
  // references are needed only to ask hasChanged.
  cUnitHandle& held = shop ? static_cast<cUnitHandle&>(mpShop) : static_cast<cUnitHandle&>(mpItemBox);
  switch (mR3) {
    case 0: {
      uIdTopMenu00* top = mpTopMenu.get();
      // Waits until the top-menu camera is back, since an earlier visit may have left it moving.
      // Without a top menu there is nothing to wait for.
      if (top && top->hasCameraMoved()) break;
      if (!shop) {
        // The item box path keeps the main player and puts it back on both ways out, when the
        // screen cannot be made and when it closes. The shop path does not touch it.
        mSavedPlayer = i ? i->getLiveGameInfo().mProgress.mMainPlayer : 0;
        if (game) {
          // 3 is bits 0 and 1, the two slots set up below: slot 0 for the local pad's user, slot 1
          // for the computer, which has no user and gets -1.
          game->mActiveMask |= 3;
          game->setControlKind(0, cGameSys::kControlLocal);
          game->setUserIndex(0, startPadUser());
          game->setControlKind(1, cGameSys::kControlComputer);
          game->setUserIndex(1, -1);
        }
      }
      uIdBase* screen =
          uIdScreens::create(shop ? static_cast<const ZeDTI&>(uIdShop00::DTI) : uIdItemBox00::DTI);
      if (!screen || !placeHeld(screen, kScreenLine)) {
        if (!shop && i) i->setMainPlayer(mSavedPlayer);
        mR2 = 0;
        break;
      }
      screen->mOwner = top;
      held = screen;
      fadeIn(kPlayScreenFade);
      mR3 = 1;
      break;
    }
    case 1: {
      const cUnit* unit = held.get();
      const uIdBase* screen = unit ? static_cast<const uIdBase*>(unit) : nullptr;
      // A screen that no longer exists counts as closed. The checks below then find no object and
      // changed stays false, so nothing is saved.
      if (screen && !screen->mDone) break;
      bool changed = false;
      if (shop)
        changed = mpShop.get() && mpShop.get()->hasChanged();
      else
        changed = mpItemBox.get() && mpItemBox.get()->hasChanged();
      // Must come before the commit, so that the record being saved holds the player's own main
      // character and not the one in use in the item box.
      if (!shop && i) i->setMainPlayer(mSavedPlayer);
      if (changed && i) {
        i->commitLiveRecords();
        if (sNoxStorage* s = storage(); s && !s->isActiveUserStale()) s->requestSave();
      }
      mR3 = 2;
      break;
    }
    case 2:
      // Keeps the screen up until a requested save is finished; only then does the alert close and
      // the fade begin.
      if (isStorageBusy()) break;
      closeAlert();
      fadeOutSec(kPlayScreenFade);
      if (uIdTopMenu00* top = mpTopMenu.get()) top->setCameraByKey(kPlayCameraKey, 1);
      mR3 = 3;
      break;
    default:
      if (isTransitionBusy()) break;
      // The screen is killed only after the fade-out has finished, so it does not vanish in view.
      // The fade-in then uncovers the top menu, and mR2 0 brings back the play menu.
      killHeld(held);
      fadeIn(kPlayScreenFade);
      mR2 = 0;
      break;
  }
}

// ---- Settings: the first screen picks one of three second screens, each
// of which returns to it. A first screen that cannot be made skips ahead to
// the second.

void cDemoStartUp::stepSettings() {
  cGameSys* game = gameSys();
  switch (mR3) {
    case 0:
      if (game) game->mSettingsChoice = 0;
      // Cleared on entry, as a return noted during an earlier visit would change how a failed
      // first screen is handled below.
      mbSettingsReturn = false;
      mR3 = 1;
      break;
    case 1: {
      const s32 r = runScreen(uIdStartUp0c::DTI);
      // A real cancel goes to the play menu. A first screen that cannot be made goes on to step 2
      // instead, where the choice set in step 0 opens uIdStartUp0d. Once a second screen has
      // returned, the same failure goes to the play menu, since skipping ahead again would bounce
      // between the steps without end.
      if (r < 0 && (!mbRunFailed || mbSettingsReturn))
        mR2 = 0;
      else if (r != 0)
        mR3 = 2;
      break;
    }
    default: {
      // Indexed by mSettingsChoice, so the order must match the first screen's choices; the range
      // check below keeps the index within the three entries.
      static const ZeDTI* const kSecond[3] = {&uIdStartUp0d::DTI, &uIdStartUp0e::DTI, &uIdStartUp0f::DTI};
      const s32 choice = game ? game->mSettingsChoice : -1;
      // A choice the first screen does not offer, or a second screen that
      // cannot be made, goes back to the play menu.
      if (choice < 0 || choice > 2) {
        mR2 = 0;
        break;
      }
      // Either way out of a second screen leads back to the first, which
      // starts on the choice just made: only leaving the first one saves
      // what the second changed.
      const s32 r = runScreen(*kSecond[choice]);
      // mbRunFailed tells a screen that could not be made from a cancel, as both report a negative
      // result.
      if (r < 0 && mbRunFailed)
        mR2 = 0;
      else if (r != 0) {
        mbSettingsReturn = true;
        mR3 = 1;
      }
      break;
    }
  }
}
