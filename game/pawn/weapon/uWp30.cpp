// Weapon 0x130, the lamp: its light group from the lights timeline, the
// hands it hangs in while held, and what it does when placed, picked up and
// put down.
#include "game/flow/info/sInfoMan.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"
#include "game/pawn/weapon/uWpMelee.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/model/uChainEx.h"
#include "resource/rScheduler.h"

namespace wp_lamp {

void killUnit(cUnitHandle& handle) {
  if (cUnit* unit = handle.get()) {
    unit->setFix(false);
    unit->kill();
  }
  handle = nullptr;
}

uCoord* coordOf(const cUnitHandle& handle) {
  cUnit* unit = handle.get();
  return unit ? unit->castTo<uCoord>() : nullptr;
}

// The chain moved once and put back on its pose.
void markChain(uWeapon* weapon, bool move) {
  uChainEx* chain = weapon->getChainEx();
  if (!chain) return;
  if (move) chain->move();
  chain->restoreSpeedDump();
  chain->restoreGravity();
  chain->stepExtended();
}

}  // namespace wp_lamp

uWp30::~uWp30() {
  for (cUnitHandle& light : mpLight) wp_lamp::killUnit(light);
  wp_lamp::killUnit(mpLightGroup);
  if (sNoxSound* sound = sNoxSound::get()) sound->stopSe(mSoundResource.get(), kSePlaced, this, sNoxSound::kMatchExact);
  wp_ops::killEffect(mLightEffect);
  wp_lamp::killUnit(mpPickUpEffect);
  for (wp_table::BoundJoint& constraint : mConstraint) constraint.reset();
}

s32 uWp30::offHandJointOf(const uPlayer* player) {
  if (!player) return -1;
  const s32 hand = player->getHandJointNo();
  return hand == player->getItemJointNo(0) ? player->getItemJointNo(1) : player->getItemJointNo(0);
}

bool uWp30::setResource(cResource* resource, s32 index) {
  rScheduler* timeline = resource ? resource->castTo<rScheduler>() : nullptr;
  if (!timeline) return uWeapon::setResource(resource, index);
  for (cUnitHandle& light : mpLight) wp_lamp::killUnit(light);
  wp_lamp::killUnit(mpLightGroup);
  uScheduler* group = makeTimeline(timeline, kLightGroupLine, false);
  if (!group) return true;  // without its line the group cannot live: no lights
  group->move();
  group->setFix(true);
  mpLightGroup = group;
  for (u32 n = 0; n < kLightNum; ++n) mpLight[n] = n < group->getTrackNum() ? group->getUnit(n) : nullptr;
  // Parts 0 and 1 are the lamp's own lights, 3 and 5 ride on its bulb joint,
  // 2 follows part 0; part 4, the visible light, shows only in hand.
  for (u32 n : {0u, 1u, 3u, 5u})
    if (uCoord* part = wp_lamp::coordOf(mpLight[n])) {
      part->setParent(this, kLightJoint);
      if (n < 2) part->setFix(true);
    }
  if (uCoord* part = wp_lamp::coordOf(mpLight[2]))
    if (uCoord* lead = wp_lamp::coordOf(mpLight[0])) part->setParent(lead, -1);
  if (cUnit* visible = mpLight[kLightVisible].get()) visible->setDraw(mbLightShown != 0);
  return true;
}

void uWp30::init() {
  uWeapon::init();
  if (mbInit) return;
  mbInit = 1;
  if (uPlayer* player = getHolderPlayer()) setParent(player, offHandJointOf(player));
  if (sNoxEffect* effects = sNoxEffect::get())
    mLightEffect = effects->spawnOnUnit(wp_melee::weaponKey(this, kEffectLight), this);
}

// Placed: the item's start (its drop effect, the alive routine), then the
// lamp's sound and its lying motion in place of the weapon's motion 0.
void uWp30::aliveStart() {
  uItem::aliveStart();
  if (sNoxSound* sound = sNoxSound::get()) sound->playSeOnJointEx(mSoundResource.get(), kSePlaced, this, this);
  wp_lamp::markChain(this, true);
  playMotion(kMotionDown, 0.0f, 0.0f, 1.0f, 0);
}

void uWp30::onGet() {
  uWeapon::onGet();
  wp_lamp::killUnit(mpPickUpEffect);
  mbLightShown = 1;
  if (cUnit* visible = mpLight[kLightVisible].get()) visible->setDraw(true);
  uPlayer* player = getHolderPlayer();
  playMotion(wp_melee::isSecondVariant(player) ? kMotionHeldVariant : kMotionHeld, 0.0f, 0.0f, 1.0f, kMotionLoop);
  if (!player) return;
  mConstraint[0].follow(this, kJointOffHand, player, offHandJointOf(player));
  mConstraint[1].follow(this, kJointItemHand, player, getHolderHandJoint(player));
  mConstraint[2].follow(this, kJointTie, this, kJointTieTarget);
}

void uWp30::onPut() {
  mbLightShown = 0;
  if (cUnit* visible = mpLight[kLightVisible].get()) visible->setDraw(false);
  playMotion(kMotionDown, 0.0f, 0.0f, 1.0f, 0);
  wp_ops::settleOnHolderYaw(this, mConstraint);
  uWeapon::onPut();
  wp_lamp::markChain(this, false);
}

bool uWp30::lightsOn() const {
  if (!isDraw()) return false;
  sInfoMan* info = sInfoMan::get();
  const s32 progress = info ? info->getLiveGameInfo().mProgress.mProgress : 0;
  return progress <= kLightsLastProgress;
}

void uWp30::moveActive() {
  uWeapon::moveActive();
  const bool on = lightsOn();
  for (u32 n = 0; n < kLightNum; ++n) {
    cUnit* unit = mpLight[n].get();
    if (!unit) continue;
    unit->setDraw(on && (n != kLightVisible || mbLightShown));
    if (!unit->isAlive()) mpLight[n] = nullptr;
  }
  if (cUnit* group = mpLightGroup.get(); group && !group->isAlive()) mpLightGroup = nullptr;
  wp_ops::followDraw(mLightEffect, on);
  if (uCoord* effect = wp_lamp::coordOf(mpPickUpEffect))
    if (wp_ops::inLimit(mPos.x) && wp_ops::inLimit(mPos.y) && wp_ops::inLimit(mPos.z)) effect->mPos = mPos;
}
