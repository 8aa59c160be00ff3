// The dying screen effect: made on its line with its list, shown while the
// player lies at life 1.
#include "game/view/effect/uEfCamDying.h"

#include "core/unit/sUnit.h"
#include "effect/particle/rEffectList.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/camera/sNoxCamera.h"
#include "resource/cResource.h"
#include "resource/sResource.h"

// create puts a hidden unit on the move line, and its owner then sets the player and the player
// number. From there move drives everything: it compares the player's life with 1 and starts or
// finishes the effect on the change. mbShown remembers whether the effect is on, and
// mbHiddenByContext whether it is hidden only because of the context, so a pause in the view does
// not lose the state.
ZE_DTI_DEFINE(uEfCamDying, uEfCam, 0, 0)

uEfCamDying* uEfCamDying::create() {
  sUnit* units = sUnit::get();
  auto* unit = units ? new uEfCamDying : nullptr;
  if (!unit) return nullptr;
  unit->setFix(true);
  // A unit the manager did not take still belongs to this function, so it is deleted here.
  if (!units->addUnit(kMoveLine, unit)) {
    delete unit;
    return nullptr;
  }
  unit->setDraw(false);
  unit->mYAngleFlag = true;
  sResource* resources = sResource::get();
  cResource* list = resources ? resources->getPresentResource(&rEffectList::DTI, kEffectPath) : nullptr;
  unit->setEffectList(list);
  unit->mMode |= kSchedulerMode;
  if (list) list->release();
  return unit;
}

uEfCamDying* uEfCamDying::findOfPlayer(const cUnit* player) {
  sUnit* units = sUnit::get();
  sUnit::MoveLine* line = units && player ? units->getLine(kMoveLine) : nullptr;
  for (cUnit* unit = line ? line->getTop() : nullptr; unit; unit = unit->mpNext)
    if (auto* dying = unit->castTo<uEfCamDying>(); dying && dying->isAlive() && dying->mpPlayer.get() == player)
      return dying;
  return nullptr;
}

void uEfCamDying::setPlayerNo(u32 n) {
  mDyingPlayerNo = u8(n);
  const sNoxCamera* cameras = sNoxCamera::get();
  setTransView(cameras ? cameras->getViewMaskOfPlayer(s32(n)) : 0u);
}

bool uEfCamDying::isContextVisible(cUnit* partner) {
  const sNoxArea* areas = sNoxArea::get();
  const cNoxMainState* main = cNoxMainState::get();
  const bool hidden = main && (main->getStatusFlag() & kStatusHidden);
  if (areas && areas->isGameArea() && !hidden) return true;
  const uPawn* pawn = partner ? partner->castTo<uPawn>() : nullptr;
  return pawn && pawn->mActionNo == kTreatAction;
}

void uEfCamDying::move() {
  uEfCam::move();
  const sPlayer* players = sPlayer::get();
  cUnit* unit = mpPlayer.get();
  uPlayer* player = unit && unit->isAlive() ? unit->castTo<uPlayer>() : nullptr;
  uPlayer* partner = player ? player->getPartner(1) : nullptr;
  // With the player or partner missing, or either not known to the player manager, the draw state
  // and both flags stay as they were.
  if (!players || !player || !partner || !players->isPlayer(player) || !players->isPlayer(partner)) return;
  if (isContextVisible(partner)) {
    if (mbHiddenByContext) {
      // Drawing returns to what mbShown says before the life is tested. If the life changed while
      // hidden, the effect is drawn again here and finished just below in the same move.
      setDraw(mbShown != 0);
      mbHiddenByContext = 0;
    }
    if (player->mLife == 1) {
      // The flag makes restart run once per fall to life 1, not at every move spent there.
      if (!mbShown) {
        setDraw(true);
        mbShown = 1;
        // The view mask is looked up again at each showing, because it depends on the cameras at
        // that moment.
        setPlayerNo(mDyingPlayerNo);
        restart();
      }
    } else if (mbShown) {
      mbShown = 0;
      finish();
    }
    return;
  }
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  if (sys && sys->mPlayMode == cGameSys::kModeVersus && mbShown && player->isDownOrDead()) {
    mbShown = 0;
    finish();
  }
  setDraw(false);
  mbHiddenByContext = 1;
}
