// The placed-mine kind: record, stop test, reset and release.
#include "game/pawn/weapon/uWpMine.h"

#include "game/flow/manager/cAreaHit.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/view/sNoxEffect.h"
#include "game/view/uNoxEffect.h"

ZE_DTI_DEFINE_NOINSTANCE(uWpMine, uWeapon, ZeDTI::kAbstract, 0)

namespace wp_mine {

// The blink effect's flag bit that draws it.
constexpr u32 kEffectDrawn = 0x800;

f32 armDelayFromParameters() {
  const sParameter* parameter = sParameter::get();
  return parameter ? parameter->mMineArmDelay : sParameter::kMineArmDelayDefault;
}

}  // namespace wp_mine

uWpMine::uWpMine() { mArmDelay = wp_mine::armDelayFromParameters(); }

uWpMine::~uWpMine() { releaseZoneAndBlink(); }

// Thrown or put down (loose), or with its pick-up area on: never hidden, and
// frozen only by the freeze-all bit.
bool uWpMine::isLoose() const { return isPickUpActive() || mbThrown; }

bool uWpMine::checkStop() {
  const cNoxMainState* main = cNoxMainState::get();
  const u32 stop = main ? main->getStopFlag(cNoxMainState::kStopMix) : 0;
  if (!(mStopExempt & kExemptHide)) {
    const bool hide = (stop & (kStopHideAll | kStopHidePlayerSide)) && !isLoose();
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

void uWpMine::releaseZoneAndBlink() {
  if (mpTriggerZone) {
    mpTriggerZone->mbEnable = false;
    if (sAreaHit* zones = sAreaHit::get()) zones->remove(mpTriggerZone);
    mpTriggerZone = nullptr;
  }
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

void uWpMine::onGet() {
  clearThrowRequest();
  mSpare = 0;
  mFrameCounter = 0;
  mbExploded = 0;
  mBlinkTimer = 0.0f;
  mArmDelay = wp_mine::armDelayFromParameters();
  mpTriggerZone = nullptr;
}
