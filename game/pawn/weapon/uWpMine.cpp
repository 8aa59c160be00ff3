// The placed-mine kind: record, stop test, reset and release.
#include "game/pawn/weapon/uWpMine.h"

#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWpBomb.h"
#include "game/pawn/weapon/uWpMelee.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uNoxEffect.h"

// Runs a mine from placing to removal. aliveStart makes a disabled trigger zone and a blink
// effect; moveActive then counts down the arming delay, enables the zone and explodes the mine
// when the zone fires or something strikes it. After the blast it counts a few steps and asks for
// its erasure. The zone pointer and the blink handle are shared by nearly all of these steps, and
// whoever releases one also clears it, so a later release finds nothing to do.
ZE_DTI_DEFINE_NOINSTANCE(uWpMine, uWeapon, ZeDTI::kAbstract, 0)

namespace wp_mine {

// The blink effect's flag bit that draws it.
constexpr u32 kEffectDrawn = 0x800;

f32 armDelayFromParameters() {
  const sParameter* parameter = sParameter::get();
  return parameter ? parameter->mMineArmDelay : sParameter::kMineArmDelayDefault;
}

}  // namespace wp_mine

uWpMine::uWpMine() {
  mArmDelay = wp_mine::armDelayFromParameters();
  mHitSetGroup[1] = kHitGroup;
}

// Only stores the values; the attack nodes are switched on with them in explode.
void uWpMine::setBlast(s32 e0, s32 e1, s32 e2, s32 e3, u32 v0, u32 v1, u32 v2, u32 v3) {
  const s32 entries[kBlastNodeNum] = {e0, e1, e2, e3};
  const u32 values[kBlastNodeNum] = {v0, v1, v2, v3};
  for (u32 n = 0; n < kBlastNodeNum; ++n) {
    mHitParam[n] = entries[n];
    mAttack[n] = values[n];
  }
}

void uWpMine::aliveStart() {
  uWeapon::aliveStart();
  u32 flags = kZoneFlags;
  const cGameSys* game = sInfoMan::env().mpGameSys;
  const uPlayer* holder = getHolderPlayer();
  if (game && holder && game->mPlayMode == cGameSys::kModeVersus) {
    u32 team = 0;
    const s32 own = game->getTeamOf(holder->mPlayerNo);
    // Collects the slots of the holder's team. With slots 0 and 2 on it, team is 0101 in binary,
    // so the zone's low four bits become 1010 (slots 1 and 3 fire it) and the push-out word
    // becomes 0x15.
    for (s32 slot = 0; slot < cAreaHit::kPlayerSlotNum; ++slot)
      if (game->getTeamOf(slot) == own) team |= 1u << slot;
    flags = kZoneFlagsVersus | (~team & cAreaHit::kFlagPlayerSlots);
    mPushOutGroup = team | kPushOutGroupBit;
  }
  if (sAreaHit* zones = sAreaHit::get()) {
    // A mine placed again must drop its earlier zone before the pointer is overwritten.
    if (mpTriggerZone) zones->remove(mpTriggerZone);
    sAreaHit::Desc desc;
    desc.mType = kZoneKind;
    desc.mFlags = flags;
    // The zone follows the mine's place and turn: its centre is the mine's.
    desc.mShapeSize = kZoneSize;
    desc.mHeight = kZoneSize;
    mpTriggerZone = zones->createFromDesc(desc, this);
    if (mpTriggerZone) {
      mpTriggerZone->mbEnable = false;
      mpTriggerZone->mbLock = false;
    }
  }
  mHit.mbSecondPass = 1;
  spawnBlink(0);
}

void uWpMine::spawnBlink(u32 number) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return;
  // The old effect is ended while its handle is still known; the next line overwrites it.
  if (mBlinkEffect != 0) effects->endOwnerEffect(mBlinkEffect);
  mBlinkEffect = effects->spawnOnUnit(wp_melee::weaponKey(this, number), this);
  // Force-updated and kept, not drawn on its own.
  if (uNoxEffect* blink = effects->findOwnerEffect(mBlinkEffect)) {
    blink->setForceUpdate(true);
    blink->mEffectFlags = (blink->mEffectFlags | kEffectKeep) & ~kEffectOwnDraw;
  }
}

void uWpMine::moveActive() {
  uWeapon::moveActive();
  mActStatus &= ~kStatusLoose;
  if (mbExploded) {
    // The attack nodes stay on during this count. It starts the step after the blast, so erasure
    // is first requested on the fifth step.
    if (++mFrameCounter >= kEraseFrames) {
      setFix(false);
      requestErase();
    }
  } else if (isLoose()) {
    mActStatus |= kStatusLoose;
    mbNoPickUpAtSetUp = true;
    mHit.mbSecondPass = 0;
    const DmgInfo* record = mHit.getDmgInfo();
    cUnit* attacker = record && record->Flag ? record->mpAttacker.get() : nullptr;
    uWork* attackerWork = attacker ? attacker->castTo<uWork>() : nullptr;
    uWork* root = attackerWork ? attackerWork->getRootWork() : nullptr;
    // A hit whose root is this mine does not count, so its own attack cannot set it off.
    const bool struck = attacker && (root ? root : attackerWork) != this;
    // A strike skips the rest of the arming wait: the test below then takes the armed branch in
    // this same step.
    if (struck) mArmDelay = 0.0f;
    if (mArmDelay > 0.0f) {
      mArmDelay -= getItemStep();
      if (mArmDelay < 0.0f) {
        mArmDelay = 0.0f;
        mBlinkTimer = 0.0f;
        if (mBlinkEffect != 0)
          if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(mBlinkEffect);
        mBlinkEffect = 0;
      }
    } else {
      if (mpTriggerZone) mpTriggerZone->mbEnable = true;
      if (getState() == kStateActive && isDraw()) {
        // The timer stands still while the mine is not drawn. Starting from 0, it blinks on the
        // first armed step, then about every 20 steps at 1/30 s each.
        mBlinkTimer -= getItemStep();
        if (mBlinkTimer <= 0.0f) {
          spawnBlink(1);
          playSeEx(kSeBlink, this, 0);
          mBlinkTimer = kBlinkPeriod;
        }
      }
      const bool fired = mpTriggerZone && mpTriggerZone->mResult != 0;
      sItem* items = sItem::get();
      // Only the local owner turns a trigger or strike into a request, but a request bit already
      // set is honoured below as well.
      if ((fired || struck) && (!items || items->isLocalOwner(this))) mRequestByte |= kRequestExplode;
      // A zone that went or is off, or a mine still carried, fires nothing.
      if (!mpTriggerZone || !mpTriggerZone->mbEnable || mbHeld) mRequestByte &= u8(~kRequestExplode);
      if (mRequestByte & kRequestExplode) {
        mRequestByte &= u8(~kRequestExplode);
        explode();
      }
    }
  }
  // Repeated each step because an effect spawned above, or a change of state, does not pass
  // through setDrawEnable.
  sNoxEffect* effects = sNoxEffect::get();
  if (uNoxEffect* blink = effects && mBlinkEffect != 0 ? effects->findOwnerEffect(mBlinkEffect) : nullptr) {
    const bool shown = getState() == kStateActive && isDraw();
    blink->mEffectFlags = shown ? (blink->mEffectFlags | wp_mine::kEffectDrawn) : (blink->mEffectFlags & ~wp_mine::kEffectDrawn);
    mbEffectShown = shown;
  }
}

void uWpMine::explode() {
  mbExploded = 1;
  setPickUpEnable(false);
  // Only the low 16 bits of the entry are passed, so an unset node's -1 goes in as 65535.
  for (u32 n = 0; n < kBlastNodeNum; ++n) mHit.enableAttackNode(n, true, mAttack[n], s32(u32(mHitParam[n]) & 0xFFFFu));
  uWpBomb::queueBlastPush(this);
  if (sPlayer* players = sPlayer::get()) players->spawnBlastMark(this);
  if (mpTriggerZone) {
    if (sAreaHit* zones = sAreaHit::get()) zones->remove(mpTriggerZone);
    mpTriggerZone = nullptr;
  }
  requestWaitNotify(this);
  if (uPlayer* player = uWpBomb::getRootPlayer(this)) {
    uWpBomb::markPlayerBlast(player, mPos);
    const cGameSys* game = sInfoMan::env().mpGameSys;
    aGame* area = aGame::get();
    if (area && game && game->mPlayMode == cGameSys::kModeStory)
      area->addPlayerStatistic(player->mPlayerNo, aGame::kPlayerStatShot);
  }
  if (mBlinkEffect != 0) {
    if (sNoxEffect* effects = sNoxEffect::get()) effects->killOwnerEffect(mBlinkEffect);
    mBlinkEffect = 0;
  }
  setDrawEnable(false);
}

uWpMine::~uWpMine() { releaseZoneAndBlink(); }

// Thrown or put down (loose), or with its pick-up area on: never hidden, and
// frozen only by the freeze-all bit.
bool uWpMine::isLoose() const { return isPickUpActive() || mbThrown; }

// Hiding and freezing are decided apart, each with its own exemption bit. An exempt mine keeps the
// mbFrozen value it last had.
bool uWpMine::checkStop() {
  const cNoxMainState* main = cNoxMainState::get();
  const u32 stop = main ? main->getStopFlag(cNoxMainState::kStopMix) : 0;
  if (!(mStopExempt & kExemptHide)) {
    const bool hide = (stop & (kStopHideAll | kStopHidePlayerSide)) && !isLoose();
    // mbHiddenByStop is set only when this test did the hiding, so a mine that was already undrawn
    // for another reason is not shown when the stop ends.
    if (hide && isDraw()) {
      setDrawEnable(false);
      mbHiddenByStop = 1;
    } else if (!hide && mbHiddenByStop) {
      setDrawEnable(true);
      mbHiddenByStop = 0;
    }
  }
  if (!(mStopExempt & kExemptFreeze))
    mbFrozen = (stop & kStopFreezeAll) || ((stop & kStopFreezePlayerSide) && !isLoose());
  return mbFrozen;
}

void uWpMine::preDelete() {
  uWeapon::preDelete();
  releaseZoneAndBlink();
}

void uWpMine::releaseZone() {
  if (!mpTriggerZone) return;
  // Disabled first, so the zone is off even when the area-hit system is gone and cannot remove it.
  mpTriggerZone->mbEnable = false;
  if (sAreaHit* zones = sAreaHit::get()) zones->remove(mpTriggerZone);
  mpTriggerZone = nullptr;
}

void uWpMine::releaseZoneAndBlink() {
  releaseZone();
  if (mBlinkEffect != 0) {
    if (sNoxEffect* effects = sNoxEffect::get()) effects->killOwnerEffect(mBlinkEffect);
    mBlinkEffect = 0;
  }
}

void uWpMine::setDrawEnable(bool on) {
  uWeapon::setDrawEnable(on);
  sNoxEffect* effects = sNoxEffect::get();
  uNoxEffect* blink = effects && mBlinkEffect != 0 ? effects->findOwnerEffect(mBlinkEffect) : nullptr;
  if (!blink) return;
  blink->mEffectFlags = on ? (blink->mEffectFlags | wp_mine::kEffectDrawn) : (blink->mEffectFlags & ~wp_mine::kEffectDrawn);
}

// aliveStart does not reset the timers or the exploded flag, so this must happen here before the
// mine is placed again; otherwise it would start with its arming delay already used up.
void uWpMine::onGet() {
  clearThrowRequest();
  mSpare = 0;
  mFrameCounter = 0;
  mbExploded = 0;
  mBlinkTimer = 0.0f;
  mArmDelay = wp_mine::armDelayFromParameters();
  // The zone of its last placing goes with the pointer, not left behind in
  // the area hits with no mine to remove it.
  releaseZone();
}
