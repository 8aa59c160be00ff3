// The ridden mounted guns: record and release of prompts and zones.
#include "game/pawn/weapon/uWpGunEmpRide.h"

#include <cmath>

#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sPlayer.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/player/uPlayer.h"

ZE_DTI_DEFINE_NOINSTANCE(uWpGunEmpRide, uWpGunEmp, ZeDTI::kAbstract, 0)

namespace wp_gun_emp_ride {

void removePrompt(cActionButton*& prompt) {
  if (prompt)
    if (sActionButton* prompts = sActionButton::get()) prompts->remove(prompt);
  prompt = nullptr;
}

void removeZone(cAreaHit*& zone) {
  if (zone)
    if (sAreaHit* zones = sAreaHit::get()) zones->remove(zone);
  zone = nullptr;
}

}  // namespace wp_gun_emp_ride

uWpGunEmpRide::~uWpGunEmpRide() { removePrompts(); }

void uWpGunEmpRide::preDelete() {
  uWpGunEmp::preDelete();
  releaseUserSilently();
  removePrompts();
}

void uWpGunEmpRide::removePrompts() {
  using namespace wp_gun_emp_ride;
  for (s32 slot = 0; slot < kSlotNum; ++slot) {
    removePrompt(mpUsePrompt[slot]);
    removePrompt(mpCallPrompt[slot]);
    removeZone(mpUseZone[slot]);
  }
  removeZone(mpSharedZone);
}

// ---- Frame

void uWpGunEmpRide::setTurnSounds(u32 start, u32 loop, u32 stop, f32 period) {
  mTurnStartSe = start;
  mTurnLoopSe = loop;
  mTurnStopSe = stop;
  mTurnSePeriod = period;
  mbTurnSeOn = 1;
}

void uWpGunEmpRide::moveActive() {
  uWpGunEmp::moveActive();
  if (mbEffectsOn) updateHeatEffects();
  if (mbTurnSeOn) stepTurnSounds(getWeaponStep());
}

void uWpGunEmpRide::stepTurnSounds(f32 dt) {
  mTurnSeTimer -= dt;
  const f32 yaw = getAngle().y, pitch = getAngle().x;
  bool turning = false;
  if (mRequestByte & kReqUsed)
    turning = std::fabs(pitch - mPrevPitch) > kTurnPitchStep || std::fabs(yaw - mPrevYaw) > dt * kTurnYawPerSecond;
  mPrevYaw = yaw;
  mPrevPitch = pitch;
  if (mTurnSeState == 0) {
    if (turning && mTurnSeTimer <= 0.0f) {
      playSe(s32(mTurnStartSe));
      playSe(s32(mTurnLoopSe));
      mTurnSeState = 1;
      mTurnSeTimer = mTurnSePeriod;
    }
  } else if (!turning) {
    playSe(s32(mTurnStopSe));
    mTurnSeState = 0;
    mTurnSeTimer = 0.0f;
  } else if (mTurnSeTimer <= 0.0f) {
    playSe(s32(mTurnLoopSe));
    mTurnSeTimer = mTurnSePeriod;
  }
}

// ---- Taking the gun

namespace wp_gun_emp_ride {

uPlayer* playerOf(s32 slot) {
  if (slot < 0 || slot >= uWpGunEmpRide::kSlotNum) return nullptr;
  sPlayer* players = sPlayer::get();
  return players ? players->getPlayer(slot) : nullptr;
}

const uWpGunEmpRide* rideOf(const cUnit* gun) { return gun && gun->isKindOf(&uWpGunEmpRide::DTI) ? static_cast<const uWpGunEmpRide*>(gun) : nullptr; }

}  // namespace wp_gun_emp_ride

bool uWpGunEmpRide::canUse(const cUnit* gun) {
  const uWpGunEmpRide* ride = wp_gun_emp_ride::rideOf(gun);
  return ride && !(ride->mRequestByte & kReqUsed);
}

bool uWpGunEmpRide::canUseBy(const cUnit* gun, s32 slot) {
  const uPlayer* player = wp_gun_emp_ride::playerOf(slot);
  return canUse(gun) && player && !(player->mState & kStateOnGun);
}

bool uWpGunEmpRide::isUsedBy(const cUnit* gun, s32 slot) {
  const uWpGunEmpRide* ride = wp_gun_emp_ride::rideOf(gun);
  const uPlayer* player = wp_gun_emp_ride::playerOf(slot);
  if (!ride || !player) return false;
  return (player->mState & kStateOnGun) && !(player->mStatus2 & kStatus2NotUser) && (ride->mRequestByte & kReqUsed) &&
         ((ride->mRequestByte & kReqUserMask) >> kReqUserShift) == slot;
}

void uWpGunEmpRide::requestGetOff(cUnit* gun, s32 slot) {
  uPlayer* player = wp_gun_emp_ride::playerOf(slot);
  if (wp_gun_emp_ride::rideOf(gun) && player) player->requestAction(kPlActGetOff);
}

void uWpGunEmpRide::requestTake(uPlayer* player) {
  if (!player) return;
  mRequestByte |= kReqTake;
  sNoxNetwork* net = sNoxNetwork::get();
  // The host keeps the stage's guns: a guest asks it.
  if (net && net->isGuest()) {
    net->sendGunTake(this, player->mPlayerNo);
    return;
  }
  onTakeRequest(player);
}

void uWpGunEmpRide::onTakeRequest(uPlayer* player) {
  if (!player) return;
  if (!canUseBy(this, player->mPlayerNo)) {
    mRequestByte &= u8(~kReqTake);
    player->requestAction(kPlActStand);
    return;
  }
  player->requestAction(kPlActTake);
  bindUserPlayer(player, 0, kReqUsed);
}

void uWpGunEmpRide::setUserPlayer(uPlayer* player) {
  if (!player) return;
  if (!(mRequestByte & kReqUsed)) bindUserPlayer(player, 0, kReqUsed);
  const s32 stage = liveStage();
  if (stage == kStageCameraVehicle || stage == kStageCameraFixed) bindCameraUser(player);
  player->mState |= kUserState;
  player->requestAction(kPlActOnGun);
  requestAction(kActGunEmpReadyLoop, 0, nullptr, -1, 0);
  mRequestByte |= kReqUsed;
  mpUser = player;
}

void uWpGunEmpRide::detachUserAtExit(uPlayer* player, bool silent) {
  releaseUser(player, silent, kUserState, kReqTake | kReqUsed);
}

void uWpGunEmpRide::releaseUserSilently() {
  if (uPlayer* user = getUser()) detachUserAtExit(user, true);
}
