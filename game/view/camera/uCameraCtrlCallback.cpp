// The play camera controller's callback entries, its ride and vehicle
// cameras, and the queries other systems ask of it.
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/camera/sNoxCamera.h"

// Without a player unit, an add pushes the view state, so it has to be paired with one
// removeCallback, which pops it. With a player the entry only joins mCallback, and update decides
// by priority whether it goes live.
uCameraCallback::Handle uCameraCtrl::addCallback(Callback function, void* data, u32 priority) {
  // A controller made for an event rather than a player takes every view
  // while it has the screen.
  if (!getPlayerUnit()) {
    if (sNoxCamera* cameras = sNoxCamera::get()) {
      cameras->pushViewState();
      cameras->setCameraForAllViews(this);
    }
  }
  return mCallback.addEntry(function, data, priority);
}

void uCameraCtrl::removeCallback(uCameraCallback::Handle entry) {
  if (!getPlayerUnit()) {
    if (sNoxCamera* cameras = sNoxCamera::get()) {
      cameras->popViewState();
      // While mbLayoutHold is set the state is still popped, but the layout stays as it is.
      if (!cameras->mbLayoutHold) {
        cameras->resetViewLayout();
        cameras->updateViewLayout();
        cameras->updateViewLayout();
      }
    }
  }
  mCallback.removeEntry(entry);
}

s32 uCameraCtrl::getCallbackPriority(uCameraCallback::Handle entry) const {
  return mCallback.findPriority(entry);
}

// Adds to mCallback directly, so unlike addCallback it leaves the view state alone even without a
// player. The entry carries the address of mMot, which holds the motion that was just set.
void uCameraCtrl::startRideCamera(cResource* cameraMotion, u32 motionNo) {
  mMot.setMotion(cameraMotion, motionNo);
  mRideEntry = mCallback.addEntry(&uCameraMotion::callback, &mMot, uCameraMotion::kPriority);
}

void uCameraCtrl::endRideCamera() {
  mCallback.removeEntry(mRideEntry);
  mRideEntry = 0;
}

bool uCameraCtrl::isPlayingMotion() const {
  // The handle alone is not proof of a ride: a negative priority counts as an entry that is no
  // longer there.
  return mRideEntry != 0 && getCallbackPriority(mRideEntry) >= 0 && mMot.getMotion() != nullptr;
}

void uCameraCtrl::setVehicleTargetOffsets(const ZeVector3& point) {
  for (ZeVector3& ofs : mVeh.mTargetOfs) ofs = point;
}

void uCameraCtrl::setVehicleEyeOffsets(const ZeVector3& point) {
  for (ZeVector3& ofs : mVeh.mEyeOfs) ofs = point;
}

uPlayer* uCameraCtrl::getPlayer() const {
  cUnit* unit = getPlayerUnit();
  return unit ? unit->castTo<uPlayer>() : nullptr;
}

bool uCameraCtrl::isQFPSLive() const {
  return getPlayerUnit() && mpLive && mpLive->isKindOf(&uCameraQFPS::DTI);
}

bool uCameraCtrl::isCallbackPriority4Live() const { return isCallbackLiveWith(kPriorityPlayerState); }

bool uCameraCtrl::isOwnerCameraLive() const {
  cUnit* player = getPlayerUnit();
  // The top entry's data tells whose camera it is, so a player-state callback carrying another
  // player gives false.
  return player && isCallbackPriority4Live() && mCallback.getTopData() == player;
}

u8 uCameraCtrl::getOwnerCameraMode() const {
  if (!getPlayerUnit() || !isCallbackPriority4Live()) return 0;
  // The data is only taken for a player when it is one of the players.
  const void* data = mCallback.getTopData();
  const sPlayer* players = sPlayer::get();
  // The data is compared by address and never read through, so data of some other type simply ends
  // in 0.
  for (s32 slot = 0; data && players && slot < 4; ++slot)
    if (const uPlayer* player = players->getPlayer(slot); player && static_cast<const void*>(player) == data)
      return player->mCloseUpCamera;
  return 0;
}

bool uCameraCtrl::isFadeHeld() const { return isCallbackPriority4Live() || mbListCameraActive; }
