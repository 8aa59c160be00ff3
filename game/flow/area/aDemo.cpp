// The demo area: the title flow's frame, its title screen unit and the title
// call, and the making of one step object per demo step.
#include "game/flow/area/aDemo.h"

#include "core/math/ZeRandom.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/startup/cDemoStartUp.h"
#include "game/flow/startup/cDemoSteps.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sLoadMan.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/sound/sNoxSound.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/sNoxScreens.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdTitle00.h"
#include "game/net/sNoxStorage.h"
#include "render/shader/sShader.h"
#include "sound/sSoundN.h"

ZE_DTI_DEFINE(aDemo, cArea, 0, 0)

aDemo* aDemo::spRunning = nullptr;

namespace {
constexpr u32 kDemoFlagBoot = 0x20;  // set by the boot area: begin with the logos
constexpr u32 kDemoStatusCleared = 0x10000000u | 0x200u | 0x400u | 0x40000000u;
constexpr f32 kDemoNowLoadingSpeed = 0.5f;
constexpr u32 kDemoBackground = 0xFF000000u;

uIdTitle00* demoTitleUnit() {
  aDemo* area = aDemo::get();
  return area ? area->getTitle() : nullptr;
}

void demoClearCoopSession() {
  if (auto clear = cDemoStartUp::hooks().mClearCoopSession) clear();
}

// The menus resume where the game left them: their front-end archives past
// the title's own, and the play menu of the mode that was played.
u32 demoResumeMenus(cGameSys& game, cNoxMainState* main) {
  if (main) main->setNowLoading(true, kDemoNowLoadingSpeed);
  if (sTransition* transition = sTransition::get()) transition->clearAll();
  game.mDemoStep = aDemo::kStepStartUp;
  game.mDemoParam = -1;
  game.mPlayMenuNo = 0;
  u32 mask = sLoadMan::kMenuTitle;
  switch (game.mMenuReturn) {
    case 2:
      mask |= sLoadMan::kMenuViewer;
      break;
    case 3:
      demoClearCoopSession();
      [[fallthrough]];
    case 4:
      game.mPlayMenuNo = 7;
      mask |= sLoadMan::kMenuVersus;
      break;
    case 5:
      demoClearCoopSession();
      [[fallthrough]];
    case 6:
      game.mPlayMenuNo = 6;
      mask |= sLoadMan::kMenuSkirm;
      break;
    case 8:
      mask |= sLoadMan::kMenuMenu;
      break;
    default:
      break;
  }
  if (sStorage* storage = sStorage::getBase()) storage->setActiveUser(-1);
  return mask;
}
}  // namespace

aDemo::~aDemo() {
  destroyStep();
  killTitle();
  if (spRunning == this) spRunning = nullptr;
}

uIdTitle00* aDemo::getTitle() const {
  cUnit* unit = mpTitle.get();
  return unit && unit->isAlive() ? unit->castTo<uIdTitle00>() : nullptr;
}

void aDemo::start() {
  spRunning = this;
  mRno = 0;
  mStepNo = kStepNone;
  destroyStep();
  killTitle();
  mTitleVoice = -1;
  mSpareWord = 0;

  sLoadMan* loader = sLoadMan::get();
  cNoxMainState* main = cNoxMainState::get();
  if (loader) loader->clearLists();
  u32 mask = sLoadMan::kMenuTitle;
  if (cGameSys* game = cDemoBase::gameSys()) {
    if (game->mDemoStep == kStepWaitSignOut) {
      // The storage system sent the game back: its wait decides what follows.
      demoClearCoopSession();
    } else {
      switch (game->mMenuReturn) {
        case 0:
          // A boot or a plain return: the title, with the live user's records fresh.
          demoClearCoopSession();
          game->reset();
          if (sInfoMan* info = sInfoMan::get()) {
            info->resetLiveRecords();
            info->applyUserOptionsToSlots();
            if (sNoxScreens::calls().mSetMessageLanguage)
              sNoxScreens::calls().mSetMessageLanguage(info->getLiveSystemInfo().mLive.mLanguage);
          }
          break;
        case 1:
          game->reset();
          game->mMenuReturn = 1;
          demoClearCoopSession();
          mask = demoResumeMenus(*game, main);
          break;
        case 8:
          game->reset();
          game->mTopMenuNo = 4;
          game->mMenuReturn = 8;
          demoClearCoopSession();
          mask = demoResumeMenus(*game, main);
          break;
        default:
          mask = demoResumeMenus(*game, main);
          break;
      }
    }
    if (main && (main->mSystemFlag & kDemoFlagBoot)) {
      main->clearSystemFlag(kDemoFlagBoot);
      game->mDemoStep = kStepLogo;
      game->mDemoParam = -1;
    }
  }
  if (loader) loader->mMenuFlags = mask;

  if (sShader* shader = sShader::get()) shader->broadcastSceneValue(kDemoBackground);
  if (sNoxSound* sound = sNoxSound::get()) sound->setMode(sNoxSound::kModeDefault);
  if (main) main->clearStatusFlag(kDemoStatusCleared);
}

void aDemo::update() {
  ZeRandom::next();
  // The views laid out anew start from the engine's grey clear colour: the
  // loading screen after a game lays them out while the menus run, and a
  // page without a backdrop of its own would show that grey.
  if (sShader* shader = sShader::get()) shader->broadcastSceneValue(kDemoBackground);
  if (mTitleBgmFrames < ~0u) ++mTitleBgmFrames;
  cGameSys* game = cDemoBase::gameSys();
  const s32 wanted = game ? game->mDemoStep : kStepNone;
  if (mStepNo != wanted && mRno > 2) {
    destroyStep();
    mRno = 3;
    mStepNo = wanted;
  }
  sLoadMan* loader = sLoadMan::get();
  switch (mRno) {
    case 0:
      mRno = 1;
      break;
    case 1:
      if (loader) loader->requestMenu();
      mRno = 2;
      break;
    case 2:
      if (loader && loader->isLoading()) break;
      makeTitle();
      // From now on an accepted invitation is acted upon.
      if (sStorage* storage = sStorage::getBase()) storage->mbInvitationsHeld = 0;
      mRno = 3;
      break;
    case 3:
      makeStep();
      mRno = 4;
      break;
    default:
      if (mpStep) mpStep->move();
      break;
  }
}

void aDemo::end() {
  killTitle();
  destroyStep();
  stopTitleBgm();
  if (sLoadMan* loader = sLoadMan::get()) loader->clearList(sLoadMan::kListMenu);
  if (spRunning == this) spRunning = nullptr;
}

void aDemo::destroyStep() {
  delete mpStep;
  mpStep = nullptr;
}

void aDemo::killTitle() { cDemoBase::killHeld(mpTitle); }

void aDemo::makeTitle() {
  killTitle();
  uIdBase* screen = uIdScreens::create(uIdTitle00::DTI);
  if (screen && cDemoBase::placeHeld(screen, kTitleLine)) mpTitle = screen;
}

void aDemo::makeStep() {
  cGameSys* game = cDemoBase::gameSys();
  switch (mStepNo) {
    case kStepLogo:
      mpStep = new cDemoLogo;
      break;
    case kStepLogoMovie:
      mpStep = new cDemoLogoMovie;
      break;
    case kStepTitle:
      mpStep = new cDemoTitle;
      break;
    case kStepLoopMovie:
      mpStep = new cDemoLoopMovie;
      break;
    case kStepStartUp:
      mpStep = new cDemoStartUp;
      break;
    case kStepGame:
      if (sNoxArea* areas = sNoxArea::get()) areas->requestArea(kGameArea);
      // The title is what the demo area shows when it runs next.
      if (game) {
        game->mDemoStep = kStepTitle;
        game->mDemoParam = -1;
      }
      break;
    case kStepWaitSignOut:
      mpStep = new cDemoWaitSignOut;
      break;
    case kStepBenchmark:
      mpStep = new cDemoStartUp;
      if (game) {
        game->mDemoPlay = 1;
        game->mBenchmarkKind = u8(game->mDemoParam);
        game->mMenuReturn = 0;
      }
      if (auto clear = cDemoStartUp::hooks().mClearBenchmarkResult) clear();
      break;
    default:
      break;  // idle: the area runs with no step
  }
}

// ---- The title screen unit.

void aDemo::setTitleRoutine(u8 routine) {
  if (uIdTitle00* title = demoTitleUnit()) title->requestRoutine(routine);
}

u8 aDemo::getTitleRoutine() {
  const uIdTitle00* title = demoTitleUnit();
  return title ? title->mRequested : 0;
}

u8 aDemo::isTitleDone() {
  const uIdTitle00* title = demoTitleUnit();
  return title ? title->mDone : 1;
}

s32 aDemo::getTitleResult() {
  const uIdTitle00* title = demoTitleUnit();
  return title ? title->mResult : 1;
}

// ---- The title call and the area sounds.

void aDemo::playTitleBgm() {
  aDemo* area = get();
  if (!area) return;
  stopTitleBgm();
  const s32 request = cDemoBase::region() == 0 ? kTitleVoiceRegion0 : kTitleVoiceOther;
  playAreaSound(request);
  area->mTitleVoice = request;
  area->mTitleBgmFrames = 0;
}

bool aDemo::isTitleBgmStarted() {
  const aDemo* area = get();
  const sNoxSound* sound = sNoxSound::get();
  if (!area || area->mTitleVoice < 0 || !sound || !sound->getAreaSound()) return true;
  // The engine takes the start in the frame it was asked for; a request the
  // stream set lacks is idle from the next frame on, one it has is waiting
  // for its first block or playing.
  if (area->mTitleBgmFrames == 0) return false;
  return sound->getAreaSoundState(area->mTitleVoice) != s32(sSoundN::kPlayWaitFirstBlock);
}

bool aDemo::isTitleVoiceDone() {
  aDemo* area = get();
  if (!area || area->mTitleVoice < 0) return true;
  const s32 state = getTitleVoiceState();
  if (state == 0) area->mTitleVoice = -1;
  return state != 2;
}

s32 aDemo::getTitleVoiceState() {
  const aDemo* area = get();
  if (!area) return -1;
  if (area->mTitleVoice < 0) return area->mTitleVoice;
  const sNoxSound* sound = sNoxSound::get();
  return sound ? sound->getAreaSoundState(area->mTitleVoice) : 0;
}

void aDemo::stopTitleBgm() {
  aDemo* area = get();
  if (!area || area->mTitleVoice < 0) return;
  if (sNoxSound* sound = sNoxSound::get()) sound->stopAreaSound(area->mTitleVoice);
  area->mTitleVoice = -1;
}

void aDemo::playAreaSound(s32 request) {
  aDemo* area = get();
  sNoxSound* sound = sNoxSound::get();
  if (area && sound) sound->playAreaSound(request, area);
}

void aDemo::playMenuClose(bool flag) { playAreaSound(flag ? 0 : 1); }
