// The player pawn's class record and its marker units'.
#include "game/pawn/player/uPlayer.h"

#include "game/flow/info/cGameSys.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/view/sNoxCamera.h"

ZE_DTI_DEFINE(uPlayer, uCharacter, 0, 0)
ZE_DTI_DEFINE(uBefPlayer, uCoord, 0, 0)
ZE_DTI_DEFINE(uAftPlayer, uCoord, 0, 0)

// The HUD is never swept by the unit manager: its player ends it.
uPlayer::~uPlayer() {
  if (uIdCockpit00* hud = mpCockpit.get()) {
    hud->setFix(false);
    hud->kill();
  }
}

void uPlayer::init() {
  uCharacter::init();
  uIdCockpit00* hud = uIdCockpit00::create();
  if (!hud) return;
  hud->mPlayerSlot = mSlotNo;
  hud->mRightSide = mSideFlag;
  hud->setPlayers(this);
  mpCockpit = hud;
  // Until the camera set-up lands, a local player's view shows its own camera.
  sNoxCamera* cameras = sNoxCamera::get();
  if (cameras && mSlotNo < 4 && mControlKind == cGameSys::kControlLocal) cameras->mbOwnCameraShown[mSlotNo] = true;
}
