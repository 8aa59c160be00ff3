// The start-up controller's demo edition and show mode. The demo edition's
// demo menu offers the demo alone (stage choice), with a partner online
// (role choice; the host chooses the stage; both meet in the lobby) and
// with a second pad (stage choice, then the second pad joins). The show
// mode has no main menu: once its language page has stood in for the title,
// the booth's set-up decides whether the stage is chosen or fixed and
// whether the lobby runs, and every way back leads to the language page.
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/startup/cDemoStartUp.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdTrial.h"

#include <algorithm>

namespace {

// The roles and game types of the show's set-up.
constexpr s32 kShowRoleOffline = 0, kShowRoleHost = 1, kShowRoleGuest = 2;
constexpr s32 kShowTypeStageSelect = 0;
// Stage-entry kinds of the session settings, as the play menu's.
constexpr s32 kDemoEntryNew = 0, kDemoEntryOnline = 2;
constexpr u32 kDemoStatusContinue = 0x40000;
constexpr f32 kDemoLobbyFade = 0.25f;

}  // namespace

bool cDemoStartUp::isDemoEdition() { return trial::isDemoEdition(); }
bool cDemoStartUp::isShowMode() { return trial::isShowMode(); }

// ---- The demo menu (the play branch's r2 2 in the demo edition)

void cDemoStartUp::stepDemo() {
  const cGameSys* game = gameSys();
  if (mR3 == 0)
    if (sInfoMan* i = info()) i->setMainPlayer(0);
  switch (game ? game->mPlayMenuNo : -1) {
    case trial::kDemoMenuOffline:
    case trial::kDemoMenuSplit:
      stepDemoLocal(game->mPlayMenuNo == trial::kDemoMenuSplit);
      break;
    case trial::kDemoMenuOnline:
      stepDemoOnline();
      break;
    default:
      mR2 = 90;
      break;
  }
}

// Alone, or (`split`) with the second pad's join after the stage choice
// (the show screens' opener of request kind 0); the join's cancel goes back
// to the stage choice.
void cDemoStartUp::stepDemoLocal(bool split) {
  switch (mR3) {
    case 0: {
      const s32 r = runScreen(uIdTrial00::DTI);
      if (r < 0) mR2 = 0;
      if (r > 0) mR3 = split ? 1 : 2;
      break;
    }
    case 1: {
      const s32 r = runScreen(uIdTrial04::DTI);
      if (r != 0) mR3 = r < 0 ? 0 : 2;
      break;
    }
    case 2:
      if (startDemo(false, split)) mR3 = 3;
      break;
    default:
      break;
  }
}

// The role choice; the host chooses the stage; the lobby. A cancel in the
// lobby goes back to the role choice, its failure to the demo menu.
void cDemoStartUp::stepDemoOnline() {
  switch (mR3) {
    case 0: {
      const s32 r = runScreen(uIdTrial01::DTI);
      if (r < 0) mR2 = 0;
      if (r > 0) mR3 = trial::showSetup().mRole == kShowRoleHost ? 1 : 2;
      break;
    }
    case 1: {
      const s32 r = runScreen(uIdTrial00::DTI);
      if (r != 0) mR3 = r < 0 ? 0 : 2;
      break;
    }
    case 2: {
      const s32 r = runDemoLobby();
      if (r == -1) mR3 = 0;
      if (r == -2) mR2 = 0;
      if (r > 0) mR3 = 3;
      break;
    }
    case 3:
      if (startDemo(true, false)) mR3 = 4;
      break;
    default:
      break;
  }
}

s32 cDemoStartUp::runDemoLobby() { return runScreen(uIdTrial03::DTI, true); }

// ---- The show mode's start (r0 3)

void cDemoStartUp::stepShow() {
  const trial::ShowSetup& show = trial::showSetup();
  const s32 role = std::clamp(show.mRole, kShowRoleOffline, kShowRoleGuest);
  const s32 type = std::clamp(show.mGameType, 0, trial::kDemoRowNum);
  switch (mR1) {
    case 0:
      hooks().mClearCoopSession();
      if (cGameSys* game = gameSys()) game->mMemberIndex = game->mHostIndex = 0;
      if (sInfoMan* i = info()) i->setMainPlayer(0);
      // A booth of one stage starts it; a guest plays the host's.
      if (type != kShowTypeStageSelect) trial::writeDemoStart(type - 1, true);
      mR1 = role == kShowRoleGuest || type != kShowTypeStageSelect ? 2 : 1;
      break;
    case 1: {
      const s32 r = runScreen(uIdTrial00::DTI);
      if (r < 0) requestStep(kStepTitle);  // no stage choice: the booth starts again
      if (r > 0) mR1 = 2;
      break;
    }
    case 2:
      if (role == kShowRoleOffline) {
        mR1 = 4;
        break;
      }
      // A booth of one stage has faded to black for its start: the lobby
      // comes first.
      if (const sTransition* t = sTransition::get(); t && t->isFading()) fadeIn(kDemoLobbyFade);
      mR1 = 3;
      break;
    case 3: {
      const s32 r = runDemoLobby();
      if (r < 0) requestStep(kStepTitle);
      if (r > 0) mR1 = 4;
      break;
    }
    case 4:
      if (startDemo(role != kShowRoleOffline, false)) mR1 = 5;
      break;
    default:
      break;
  }
}

// ---- The demo's start

bool cDemoStartUp::startDemo(bool coop, bool split) {
  if (!leaveForGame()) return false;
  if (coop)
    setUpCoopSession();
  else
    setUpStorySession();
  if (split) setUpSplitSession();
  cGameSys* game = gameSys();
  if (game) {
    game->mStageEntryKind = coop ? kDemoEntryOnline : kDemoEntryNew;
    // The booth's visitor goes back to its language page after the demo.
    if (isShowMode()) game->mMenuReturn = 0;
  }
  setStatusFlag(kDemoStatusContinue, coop);
  if (sInfoMan* i = info()) {
    // The demo starts in its stage: no chapter title.
    auto guard = i->lock();
    i->getLiveGameInfo().mProgress.mChapterStart = 0;
  }
  requestStep(kStepHandOver);
  return true;
}

// The second player plays slot 1 with the pad that joined.
void cDemoStartUp::setUpSplitSession() {
  cGameSys* game = gameSys();
  if (!game || game->mSecondPadUser < 0) return;
  game->mLocalMask |= 2;
  game->mControlKind[1] = cGameSys::kControlLocal;
  game->mUserIndex[1] = game->mSecondPadUser;
}
