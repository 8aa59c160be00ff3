// The vehicle-mounted guns' record.
#include "game/pawn/weapon/uWpGunEmpJeep.h"

ZE_DTI_DEFINE_NOINSTANCE(uWpGunEmpJeep, uWpGunEmp, ZeDTI::kAbstract, 0)

#include <algorithm>
#include <cmath>

namespace gun_emp_jeep {

constexpr f32 kZoomNear = 600.0f, kZoomPerCm = 0.0007142857f;
constexpr f32 kInputDeadShare = 0.3f;
constexpr f32 kNarrowFromDegrees = 140.0f, kNarrowPerDegree = 0.0125f;
constexpr f32 kRadiansPerUnit = 0.0000958738f;

}  // namespace gun_emp_jeep

f32 uWpGunEmpJeep::zoomOfDistance(f32 distance) {
  using namespace gun_emp_jeep;
  return std::clamp((distance - kZoomNear) * kZoomPerCm, 0.0f, 1.0f);
}

f32 uWpGunEmpJeep::updateZoom(f32 distance, f32 input, f32 inputMax, f32 rate, bool inputOn, f32 yawDegrees) {
  using namespace gun_emp_jeep;
  mCameraZoom = zoomOfDistance(distance);
  if (inputOn && inputMax > 0.0f && std::fabs(input) > kInputDeadShare * inputMax) mPadZoom += input / inputMax * rate;
  mPadZoom = std::clamp(mPadZoom, -mCameraZoom, 1.0f - mCameraZoom);
  f32 bound = 1.0f;
  if (mAngleFlag)
    bound = std::max(mCameraZoom, 1.0f - std::max(0.0f, (std::fabs(yawDegrees) - kNarrowFromDegrees) * kNarrowPerDegree));
  return std::clamp(mPadZoom + mCameraZoom, 0.0f, bound);
}

f32 uWpGunEmpJeep::turnStepOf(s32 units, s32 frames) {
  using namespace gun_emp_jeep;
  const f32 radians = f32(units) * kRadiansPerUnit;
  return frames <= 1 ? radians : radians / f32(frames);
}
