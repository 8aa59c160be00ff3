// The sign-out wait: the storage system sets this demo step when a sign-in
// change or an invitation sends the game back; once its overlay and modes
// are over, the menus or the title resume as its argument says.
#include "game/flow/area/aDemo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/startup/cDemoSteps.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/sNoxScreens.h"
#include "game/net/sNoxStorage.h"

ZE_DTI_DEFINE(cDemoWaitSignOut, cDemoBase, 0, 0)

namespace {
constexpr u32 kWaitFlagTitle = 0x200;
}

void cDemoWaitSignOut::move() {
  if (mR0 != 0) return;
  if (sNoxScreens::calls().mIsOverlay && sNoxScreens::calls().mIsOverlay()) return;
  cGameSys* game = gameSys();
  if (!game) return;
  game->mTopMenuNo = 0;
  game->mPlayMenuNo = 0;
  const s32 argument = game->mDemoParam;
  if (argument == 0 || argument == 2) {
    if (sNoxStorage* storage = sNoxStorage::get()) storage->mbInPlay = 1;
    if (cNoxMainState* nox = cNoxMainState::get()) nox->clearSystemFlag(kWaitFlagTitle);
    game->mDemoStep = aDemo::kStepStartUp;
    if (argument == 2) game->mMenuReturn = 1;
  } else {
    game->mDemoStep = aDemo::kStepTitle;
    game->mMenuReturn = 0;
  }
  game->mDemoParam = -1;
  mR0 = 1;
}
