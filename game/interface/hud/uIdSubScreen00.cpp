// The map sub-screen controller.
#include "game/interface/hud/uIdSubScreen00.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/hud/uIdCockpit00Frame.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/cPad.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "resource/sResource.h"

// Decides each frame whether a player's map sub-screen is wanted and on which view. init picks the
// slot from the player number and loadLayout binds the map layout there, hidden. move waits until
// the stage area is ready, then has updateShown test canShow, the hold byte, the ring and the
// button. The outcome is kept in mShown, mViewIndex and mViewNo, and the view's mask goes to both
// the slot and this unit.
ZE_DTI_DEFINE(uIdSubScreen00, cUnit, 0, 0)

namespace {

constexpr u32 kSubScreenStopMix = 0x8000;
constexpr s32 kSubScreenViewMax = 8;

}  // namespace

uIdSubScreen00::~uIdSubScreen00() {
  // Only a slot that loadLayout managed to bind is given back.
  if (sLayoutSpr* layouts = sLayoutSpr::get(); layouts && mBound) layouts->releaseSlot(mSlot);
}

uPlayer* uIdSubScreen00::getPlayer() const {
  cUnit* owner = mpOwner.get();
  uPlayer* player = owner ? owner->castTo<uPlayer>() : nullptr;
  return cockpit::isPlayer(player) ? player : nullptr;
}

void uIdSubScreen00::registerProperties(ZePropertyList* list) {
  cUnit::registerProperties(list);
  list->addMember(this, "mPlNo", ZeProperty::kS32, &mPlayerNo);
  list->addMember(this, "mScreenType", ZeProperty::kU8, &mScreenType);
  list->addMember(this, "mMapDataNo", ZeProperty::kU8, &mMapDataNo);
  list->addMember(this, "mMapDispTexSize", ZeProperty::kSize, &mMapDispTexSize);
  list->addMember(this, "mMapDispSize", ZeProperty::kSize, &mMapDispSize);
  list->addMember(this, "mMapDispScale", ZeProperty::kFloat2, &mMapDispScale);
}

void uIdSubScreen00::init() {
  // A player number outside 0 to 3 falls back to the first slot, so the number must be set before
  // init runs.
  mSlot = kSlotBase + (mPlayerNo >= 0 && mPlayerNo < 4 ? mPlayerNo : 0);
  mRno = 0;
  setTransMode(1);
  loadLayout();
}

void uIdSubScreen00::loadLayout() {
  sLayoutSpr* layouts = sLayoutSpr::get();
  if (!layouts) return;
  cLayoutSprite* layout = cockpit::bindOverlayLayout(kLayoutPath, mSlot);
  // Recorded before the root is looked for, so a layout without a root is still released by the
  // destructor.
  mBound = layout ? 1 : 0;
  cSprite* root = layout ? layout->findSysRoot() : nullptr;
  if (!root) return;
  root->setPri(kRootPri);
  layout->calcWorldPriColors();
  layouts->setSlotStop(true, mSlot);
  layouts->setSlotPause(true, mSlot);
  layouts->setSlotDraw(0, mSlot);
  layouts->calcSlotMatrices(mSlot);
  hideLayout(false, mSlot);
}

void uIdSubScreen00::hideLayout(bool shown, s32 slot) {
  const sLayoutSpr* layouts = sLayoutSpr::get();
  cLayoutSprite* layout = layouts ? layouts->getSlotLayout(slot) : nullptr;
  if (!layout) return;
  for (s32 i = 0; i < s32(layout->getSpriteNum()); ++i)
    if (cSprite* s = layout->getSprite(i)) s->mIsDisp = shown;
}

void uIdSubScreen00::move() {
  if (mRno == 0) {
    const sNoxArea* areas = sNoxArea::get();
    // The first call to updateShown comes one frame after the area is ready, as this branch
    // returns either way.
    if (areas && areas->isStageAreaReady()) mRno = 1;
    return;
  }
  updateShown();
}

bool uIdSubScreen00::canShow() {
  const cNoxMainState* main = cNoxMainState::get();
  if (main && (main->getStopFlag(cNoxMainState::kStopMix) & kSubScreenStopMix)) return false;
  if (cockpit::isEventByteSet() || cockpit::isPlayerStopped(mPlayerNo)) return false;
  const uPlayer* player = getPlayer();
  if (!player || cockpit::playerHoldWord(*player) != 0) return false;
  const uCameraCtrl* camera = player->getCameraCtrl();
  // A player without a camera controller passes; only a camera motion being played refuses.
  return !camera || !camera->isPlayingMotion();
}

void uIdSubScreen00::updateShown() {
  if (!canShow()) return;
  const uPlayer* player = getPlayer();
  // An open weapon ring wins over the map button.
  if (cockpit::playerHoldByte(*player) || (player->mpOpeWepSlot && player->mpOpeWepSlot->mRingOpen == 1)) {
    mShown = 0;
    return;
  }
  const cPad* pad = player->getIntelPad();
  mShown = pad && (pad->On & kButton) ? 1 : 0;
  if (!mShown) return;
  const sNoxCamera* camera = sNoxCamera::get();
  const s32 view = camera ? camera->getViewOfPlayer(mPlayerNo) : -1;
  // The mask below has one bit per view in a byte, so the view must be 0 to 7: view 3 gives 0x08.
  if (view < 0 || view >= kSubScreenViewMax) return;
  mViewIndex = view;
  mViewNo = sNoxCamera::getViewNoForPlayer(view);
  const u8 mask = u8(1u << view);
  if (sLayoutSpr* layouts = sLayoutSpr::get()) layouts->setSlotViewportMask(mSlot, mask);
  setTransView(mask);
}
