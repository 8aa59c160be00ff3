// The mounted-gun kind's record.
#include "game/pawn/weapon/uWpGunEmp.h"

ZE_DTI_DEFINE_NOINSTANCE(uWpGunEmp, uWeapon, ZeDTI::kAbstract, 0)

#include <cmath>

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
