// Weapon 0x115, the motor weapon: its trigger motions and sounds, the chain
// texture's scroll and its shot (projectile 0x146).
#include "game/flow/manager/sItem.h"
#include "game/flow/system/sNoxSound.h"
#include "game/pawn/weapon/uWp.h"

namespace wp_motor {

constexpr u32 kMotionStart = 40, kMotionRun = 41, kMotionStop = 42;
constexpr f32 kMotionBlend = 10.0f;
constexpr s32 kSeStart = 20, kSeRun = 21, kSeStop = 22;

void playMotorSe(uWeapon* weapon, s32 n) {
  if (sNoxSound* sound = sNoxSound::get()) sound->playSeOnJointEx(n, weapon, -1, uWp15::kSeOption);
}

}  // namespace wp_motor

void uWp15::triggerOn() {
  using namespace wp_motor;
  uWeapon::triggerOn();
  mbMotion41 = 0;
  playMotion(kMotionStart, kMotionBlend, 0.0f, 1.0f, kMotionLoop);
  playMotorSe(this, kSeStart);
  mLoopSeTimer = kLoopSePeriod;
}

void uWp15::onTriggerShot() {
  using namespace wp_motor;
  if ((mMotion[0].mState & Motion::kStateReachedEnd) && !mbMotion41) {
    playMotion(kMotionRun, kMotionBlend, 0.0f, 1.0f, 0);
    mbMotion41 = 1;
  }
  mLoopSeTimer -= getWeaponStep();
  if (mLoopSeTimer <= 0.0f) {
    playMotorSe(this, kSeRun);
    mLoopSeTimer = kLoopSePeriod;
  }
}

void uWp15::triggerOff() {
  using namespace wp_motor;
  uWeapon::triggerOff();
  mbMotion41 = 0;
  playMotion(kMotionStop, kMotionBlend, 0.0f, 1.0f, kMotionLoop);
  playMotorSe(this, kSeStop);
}

void uWp15::stepTextureScroll(f32 dt) {
  if (mTexState == 0) {
    if (!mbTexRequest) return;
    mTexFrame = u8((mTexFrame + 1) % kTexFrameNum);
    mTexOffset = f32(mTexFrame) * kTexFrameStep;
    mbTexRequest = 0;
    mTexState = 1;
    return;
  }
  mTexScroll += mTexSpeed * dt;
  // Frame 0 is reached by passing 1 (the wrap), the others by passing their offset.
  const bool passedOne = mTexScroll > 1.0f;
  while (mTexScroll > 1.0f) mTexScroll -= 1.0f;
  while (mTexScroll < -1.0f) mTexScroll += 1.0f;
  if (passedOne || (mTexOffset > 0.0f && mTexScroll >= mTexOffset)) {
    mTexScroll = mTexOffset;
    if (mbTexRequest) {
      mTexFrame = u8((mTexFrame + 1) % kTexFrameNum);
      mTexOffset = f32(mTexFrame) * kTexFrameStep;
      mbTexRequest = 0;
    } else {
      mTexState = 0;
    }
  }
}

void uWp15::moveLast() {
  stepTextureScroll(getWeaponStep());
  uWeapon::moveLast();
}

void uWp15::fire(cItem* entry, const ZeVector3&, const ZeVector3&) { fireShot(entry); }

uWeapon* uWp15::fireShot(cItem* entry) {
  sItem* items = sItem::get();
  uItem* made = items ? items->createById(uItem::kKindItem, kShotId, 0, 0) : nullptr;
  uWeapon* shot = made ? made->castTo<uWeapon>() : nullptr;
  if (!shot) return nullptr;
  launchShell(this, shot, entry, 1);
  giveHolderDrift(shot);
  onShot();
  return shot;
}
