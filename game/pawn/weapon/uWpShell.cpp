// The projectile's record, construction, resources, sound classes and removal.
#include "game/pawn/weapon/uWpShell.h"

#include "game/view/sound/sNoxSound.h"
#include "game/view/effect/sNoxEffect.h"
#include "sound/rSoundRequest.h"

ZE_DTI_DEFINE_NOINSTANCE(uWpShell, uWeapon, ZeDTI::kAbstract, 0)

namespace wp_shell {

// Ids outside this range are plain.
constexpr u32 kClassFirst = 0x132, kClassLast = 0x18C;
// The loop request of the loud kinds and its stop mode.
constexpr s32 kSeLoop = 80, kSeStopMode = 3;
// The second sound set's end sound.
constexpr s32 kSeEnd2 = 11;

bool isLoudLoopId(u32 id) { return (id >= 0x140 && id <= 0x144) || (id >= 0x14A && id <= 0x14F); }

}  // namespace wp_shell

uWpShell::uWpShell() {
  mHitSetGroup[0] = 0xFFFF09F0u;
  mHitSetGroup[1] = 15;
  mHitEffectInterval = 0.3f;
}

uWpShell::~uWpShell() { mSeBank2.release(); }

uWpShell::ShellClass uWpShell::getShellClass(u32 id) {
  if (id < wp_shell::kClassFirst || id > wp_shell::kClassLast) return kClassPlain;
  switch (id) {
    case 0x132: case 0x133: case 0x146: case 0x147: case 0x148:
    case 0x184: case 0x185: case 0x186: case 0x187: case 0x18B:
      return kClassSilent;
    default:
      break;
  }
  if (wp_shell::isLoudLoopId(id) || isSecondSoundSet(id)) return kClassLoud;
  return kClassPlain;
}

bool uWpShell::isSecondSoundSet(u32 id) { return id == 0x183 || id == 0x188 || id == 0x18A || id == 0x18C; }

void uWpShell::setDetonate(u8 flag) {
  mDetonate = flag;
  if (flag) mVelocity = ZeVector3(-1.0f, 0, 0);
}

ZeVector3 uWpShell::reachPast(const ZeVector3& from, const ZeVector3& to) {
  static constexpr f32 kMinLength = 1.1920929e-7f, kExtend = 15.0f;
  const ZeVector3 d = to - from;
  const f32 length = d.length();
  return length > kMinLength ? to + d * (kExtend / length) : to;
}

void uWpShell::setRay(const ZeVector3& from, const ZeVector3& to, cUnit* owner, s32 value, bool extend) {
  mRayFrom = from;
  mRayTo = extend ? reachPast(from, to) : to;
  mRayOwner = owner;
  mRayValue = value;
}

void uWpShell::takeNetImpact() {
  if (getStep() == kStageFlight) mShellStatus |= kStatusImpact;
}

// ---- Operations

void uWpShell::move() {
  if (cUnit* owner = getParentWork(); owner && !owner->isAlive()) mpParentWork.clear();
  uItem::move();
}

void uWpShell::endTrailEffects() {
  sNoxEffect* effects = sNoxEffect::get();
  for (s32& handle : mTrailEffect) {
    if (handle != 0 && effects) effects->endOwnerEffect(handle);
    handle = 0;
  }
}

void uWpShell::stopLoopSe() {
  sNoxSound* sound = sNoxSound::get();
  if (!sound) return;
  if (isSecondSoundSet(getShellId()))
    sound->playSe(mSeBank2.get(), wp_shell::kSeEnd2, this);
  else
    sound->stopSe(mSoundResource.get(), wp_shell::kSeLoop, this, wp_shell::kSeStopMode);
}

void uWpShell::preDelete() {
  uWeapon::preDelete();
  endTrailEffects();
  const u32 id = getShellId();
  sNoxSound* sound = sNoxSound::get();
  if (!sound) return;
  // 0x18A keeps its loop going on purpose: its end sound comes with the boss round.
  if (wp_shell::isLoudLoopId(id))
    sound->stopSe(mSoundResource.get(), wp_shell::kSeLoop, this, wp_shell::kSeStopMode);
  else if (id == 0x183 || id == 0x188 || id == 0x18C)
    sound->playSe(mSeBank2.get(), wp_shell::kSeEnd2, this);
}

bool uWpShell::setResource(cResource* resource, s32 index) {
  if (resource && resource->isKindOf(&rSoundRequest::DTI)) {
    // The second bank stays here; the first and any later one are the pawn's.
    if (++mSeBankCount == 2) {
      mSeBank2.set(resource);
      return true;
    }
  }
  return uWeapon::setResource(resource, index);
}
