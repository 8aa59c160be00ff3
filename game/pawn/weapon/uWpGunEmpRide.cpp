// The ridden mounted guns: prompts and zones, the turn sounds, taking and
// leaving the gun, its shots.
#include "game/pawn/weapon/uWpGunEmpRide.h"

#include <cmath>

#include "core/object/ZeDTI.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/pad/sNoxPad.h"

// Carries a mounted gun from placement to removal. onPlaced lays out zones and prompts for the
// players present; an accepted prompt runs through onUsePrompt and requestTake to onTakeRequest,
// directly or by way of the network, and setUserPlayer completes the mount. mRequestByte ties
// these steps together: its used bit closes the prompts' tests, refuses later takes and lets turns
// be heard. moveActive steps effects, sounds and prompt texts, and fire picks the shell by who
// holds the gun.
ZE_DTI_DEFINE_NOINSTANCE(uWpGunEmpRide, uWpGunEmp, ZeDTI::kAbstract, 0)

namespace wp_gun_emp_ride {

// The pointer comes by reference and is nulled even when the prompt system is already gone, so a
// second call finds null and does nothing. removePrompts relies on this, since preDelete, the
// destructor and onPlaced all call it.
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
  refreshUsePrompts();
}

// Two states: 0 at rest, 1 turning. A turn plays the start and loop sounds together, repeats the
// loop sound each time mTurnSePeriod seconds run out, and plays the stop sound on the first step
// without enough movement.
void uWpGunEmpRide::stepTurnSounds(f32 dt) {
  mTurnSeTimer -= dt;
  const f32 yaw = getAngle().y, pitch = getAngle().x;
  bool turning = false;
  // A gun nobody uses counts as still, so a user leaving in mid-turn brings the stop sound. The
  // yaw limit scales with the step and the pitch limit does not: at dt = 1/30 they are about
  // 0.0029 and 0.004.
  if (mRequestByte & kReqUsed)
    turning = std::fabs(pitch - mPrevPitch) > kTurnPitchStep || std::fabs(yaw - mPrevYaw) > dt * kTurnYawPerSecond;
  // Taken even while the gun is free, so a new user's first step is measured from the previous
  // frame and not from an old aim.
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
    // Cleared so the next turn can start at once, without waiting out what is left of the loop
    // period.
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

// A pending take (kReqTake) does not count as use, so two players may both ask for the gun;
// onTakeRequest settles that by testing again.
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
  // A byte of 0x22 has the used bit set and gives 0x20 >> 4 = 2, so it matches slot 2. The used
  // bit is needed as well, because slot 0 is stored as zero and could not be told from no user.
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
  player->mClimbWord = 0;
  player->requestAction(kPlActTake);
  // Binding comes with the climb request and not at its end: kReqUsed is the bit canUse tests, so
  // another player cannot take the gun during the climb.
  bindUserPlayer(player, 0, kReqUsed);
}

void uWpGunEmpRide::setUserPlayer(uPlayer* player) {
  if (!player) return;
  // A player who came through onTakeRequest is bound by now; this covers a mount that arrives
  // without that step.
  if (!(mRequestByte & kReqUsed)) bindUserPlayer(player, 0, kReqUsed);
  const s32 stage = liveStage();
  if (stage == kStageCameraVehicle || stage == kStageCameraFixed)
    bindCameraUser(player, getCameraSet(getItemId(), player->mPlayerNo, stage));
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

// ---- Placement, prompts and zones

namespace wp_gun_emp_ride {

constexpr f32 kPi = 3.14159265f;
constexpr u32 kShellKind = 7;
constexpr char kWalkUpAction[] = "cOmEventPL_ActPre";

// Both zones follow the gun's place and turn at every update, so each is
// given in the gun's frame: the offset behind it, and for the use box the
// half turn that faces it back at the gun (the gun's yaw comes on top).
sAreaHit::Desc useZoneOf(s32 slot) {
  sAreaHit::Desc d;
  d.mType = 5;
  // Each slot adds its own low bit to the common flags: slot 0 gives 0xB200011 and slot 2 gives
  // 0xB200014.
  d.mFlags = uWpGunEmpRide::kUseZoneFlags | (1u << slot);
  d.mPos = {0, -25, -100};
  d.mBoxSize = {230, 200, 200};
  d.mAngle = {0, kPi, 0};
  return d;
}

// The zone enemies and players share around the gun: a cylinder behind it.
sAreaHit::Desc sharedZoneOf() {
  sAreaHit::Desc d;
  d.mType = 3;
  d.mFlags = uWpGunEmpRide::kSharedZoneFlags;
  d.mPos = {0, -80, -50};
  d.mShapeSize = 100;
  d.mHeight = 200;
  return d;
}

bool isPadInput() {
  const sNoxPad* pad = sNoxPad::get();
  return pad && pad->getInputKind() == sNoxPad::kInputPad;
}

s32 controlTypeOf(s32 slot) {
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  return sys ? sys->getControlType(slot) : 0;
}

void usePromptAction(cUnit* gun, s32 slot, s32, s32, f32) { uWpGunEmpRide::onUsePrompt(gun, slot); }
s32 usePromptTest(cUnit* gun, s32, s32) { return uWpGunEmpRide::canUse(gun) ? 1 : 0; }
void callPromptAction(cUnit* gun, s32 slot, s32, s32, f32) {
  if (uPlayer* player = playerOf(slot)) player->callPartner(1, gun);
}
s32 callPromptTest(cUnit* gun, s32 slot, s32) { return uWpGunEmpRide::onCallPrompt(gun, slot) ? 1 : 0; }

}  // namespace wp_gun_emp_ride

s32 uWpGunEmpRide::usePromptIdOf(bool padInput, s32 controlType) {
  if (padInput) return 262;
  return controlType == 1 || controlType == 3 ? 261 : 262;
}

void uWpGunEmpRide::aliveStart() {
  uWpGunEmp::aliveStart();
  onPlaced();
}

void uWpGunEmpRide::onPlaced() {
  using namespace wp_gun_emp_ride;
  if (liveStage() != kNoMouseAimStage) mbMouseAim = 1;
  mObjAdj.setAllSkip(false);
  mObjAdj.enableAll();
  mObjAdj.setNodeAttrAll(kPushOutNodeAttr);
  // If placement runs again on the same gun, the old prompts and zones must go first, or the new
  // pointers would overwrite the references needed to remove them.
  removePrompts();
  sAreaHit* zones = sAreaHit::get();
  sActionButton* prompts = sActionButton::get();
  if (!zones) return;
  for (s32 slot = 0; slot < kSlotNum; ++slot) {
    // An empty slot keeps null pointers, which refreshUsePrompts and the removal helpers skip.
    if (!playerOf(slot)) continue;
    mpUseZone[slot] = zones->createFromDesc(useZoneOf(slot), this);
    if (!prompts) continue;
    const s32 id = usePromptIdOf(isPadInput(), controlTypeOf(slot));
    // Both prompts share the slot's zone and differ in their callbacks: this one's test asks
    // whether the gun is free, the next one's also whether the caller has a partner.
    mpUsePrompt[slot] = prompts->entry(this, 1, slot, kPromptKind, kPromptMode, id, kPromptMessage, 0.0f,
                                       mpUseZone[slot], nullptr, 0, nullptr, 0, &usePromptAction, 0, 0, 0.0f,
                                       &usePromptTest, 0);
    mpCallPrompt[slot] = prompts->entry(this, 1, slot, kPromptKind, kPromptMode, kCallPromptId, kCallPromptMessage,
                                        0.0f, mpUseZone[slot], nullptr, 0, nullptr, 0, &callPromptAction, 0, 0, 0.0f,
                                        &callPromptTest, 0);
  }
  mpSharedZone = zones->createFromDesc(sharedZoneOf(), this);
}

void uWpGunEmpRide::refreshUsePrompts() {
  using namespace wp_gun_emp_ride;
  for (s32 slot = 0; slot < kSlotNum; ++slot)
    if (mpUsePrompt[slot] && playerOf(slot)) mpUsePrompt[slot]->mCheckCode = usePromptIdOf(isPadInput(), controlTypeOf(slot));
}

void uWpGunEmpRide::onUsePrompt(cUnit* gun, s32 slot) {
  using namespace wp_gun_emp_ride;
  uPlayer* player = playerOf(slot);
  uWpGunEmpRide* ride = gun ? gun->castTo<uWpGunEmpRide>() : nullptr;
  if (!player || !ride) return;
  // The player's walk up to the gun; a build without the event class
  // still sends the take.
  if (ZeDTI* walkUp = ZeDTI::findByName(kWalkUpAction, nullptr)) player->startEventAction(walkUp, ride, 0);
  ride->requestTake(player);
}

bool uWpGunEmpRide::onCallPrompt(cUnit* gun, s32 slot) {
  // Calling the partner to a gun nobody uses; the player's own call rules
  // come with the partner.
  const uPlayer* player = wp_gun_emp_ride::playerOf(slot);
  return player && canUse(gun) && player->getPartner(1) != nullptr;
}

// ---- Shots and the user's matrices

void uWpGunEmpRide::fire(cItem* entry, const ZeVector3& origin, const ZeVector3& target) {
  using namespace wp_gun_emp_ride;
  sItem* items = sItem::get();
  cUnit* holder = getParentWork();
  sPlayer* players = sPlayer::get();
  // The holder decides the shell: a player gets mShellId[0], an active enemy mShellId[1], and any
  // other holder fires none. A failed creation or a wrong class leaves a null shell and skips the
  // launch.
  if (holder && players && players->isPlayer(holder)) {
    uItem* made = items ? items->createById(kShellKind, mShellId[0], 0, 0) : nullptr;
    if (uWeapon* shell = made ? made->castTo<uWeapon>() : nullptr) {
      launchShell(this, shell, entry, mbMouseAim);
      if (mShellId[0] == kShellStandPlayer) registerShellNet(this, shell);
    }
  } else if (sEnemy* enemies = sEnemy::get(); holder && enemies && enemies->isActiveEnemy(holder)) {
    uItem* made = items ? items->createById(kShellKind, mShellId[1], 0, 0) : nullptr;
    if (uWeapon* shell = made ? made->castTo<uWeapon>() : nullptr) {
      placeShell(this, shell, entry, 0);
      ++mEnemyShotCount;
    }
  }
  // Reached even when no shell was made, so the gun's shot handling and the cartridge do not
  // depend on the shell.
  onShot();
  ejectCartridge();
}

void uWpGunEmpRide::update() {
  uWpGunEmp::update();
  // Done after the gun's own update, so the player's matrices are worked out against the gun's
  // pose of this frame.
  if (uPlayer* user = getHolderPlayer()) user->updateWorldMatrixWithWeapons();
}
