// The mounted-gun kind's record, its user binding, its yaw limit and the
// guns on stands that keep it.
#include "game/pawn/weapon/uWpGunEmp.h"

#include <cmath>

#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"

ZE_DTI_DEFINE_NOINSTANCE(uWpGunEmp, uWeapon, ZeDTI::kAbstract, 0)

uPlayer* uWpGunEmp::getUser() const {
  cUnit* user = mpUser.get();
  return user ? user->castTo<uPlayer>() : nullptr;
}

void uWpGunEmp::attachUser(uPlayer* player) {
  if (!player) return;
  mpUser = player;
  player->mState |= kUserState;
  ++mAttachCount;
}

void uWpGunEmp::detachUser() {
  if (uPlayer* user = getUser()) user->mState &= ~kUserState;
  mpUser = nullptr;
  ++mDetachCount;
}

void uWpGunEmp::detachUserAtExit(s32 atExit) {
  mLastExitMode = atExit;
  ++mDetachAtExitCount;
  detachUser();
}

namespace gun_emp {

constexpr f32 kPi = 3.14159265f, kTwoPi = 6.2831853f;

f32 wrapTwoPi(f32 a) {
  if (!std::isfinite(a)) return 0.0f;
  a = std::fmod(a, kTwoPi);
  return a < 0.0f ? a + kTwoPi : a;
}

}  // namespace gun_emp

f32 uWpGunEmp::limitYaw(f32 centre, f32 range, f32 previous, f32 current) {
  using namespace gun_emp;
  const f32 cur = wrapTwoPi(current), prev = wrapTwoPi(previous);
  f32 d = cur - prev;
  if (d > kPi) d -= kTwoPi;
  else if (d < -kPi) d += kTwoPi;
  if (d == 0.0f) return cur;
  const f32 mid = wrapTwoPi(centre);
  const f32 lo = mid - range, hi = mid + range;
  if (d > 0.0f) {
    if ((prev <= hi && cur >= hi) || (cur <= lo && hi < cur + kTwoPi)) return hi;
  } else {
    if ((cur <= lo && lo <= prev) || (cur >= hi && lo > cur - kTwoPi)) return lo;
  }
  return cur;
}

namespace gun_emp {

template <class Gun>
void applyYawLimitOf(Gun& gun) {
  const f32 yaw = uWpGunEmp::limitYaw(gun.mLimitAngle.y, gun.mLimitRange, gun.mLimitPrevYaw, gun.getAngle().y);
  gun.setAngleY(yaw);
  gun.mLimitPrevYaw = yaw;
}

}  // namespace gun_emp

void uWp2c::applyYawLimit() { gun_emp::applyYawLimitOf(*this); }
void uWp2f::applyYawLimit() { gun_emp::applyYawLimitOf(*this); }

void uWp2c::moveActive() {
  uWpGunEmpRide::moveActive();
  applyYawLimit();
}

void uWp2f::moveActive() {
  uWpGunEmpRide::moveActive();
  applyYawLimit();
}
