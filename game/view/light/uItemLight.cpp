// The item light: its turn about the vertical axis.
#include "game/view/light/uItemLight.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"

ZE_DTI_DEFINE(uItemLight, uInfiniteLight, 0, 0)

namespace {
constexpr f32 kItemDegToRad = 3.14159265f / 180.0f;
}  // namespace

uItemLight::uItemLight() { mGroup = kGroup; }

void uItemLight::registerProperties(ZePropertyList* list) {
  uInfiniteLight::registerProperties(list);
  list->addMember(this, "DirY", ZeProperty::kF32, &mDirY);
  list->addMember(this, "Speed", ZeProperty::kF32, &mSpeed);
}

f32 uItemLight::wrapYaw(f32 degrees) {
  // Both ends wrap: a turn backwards stays within one revolution too, where
  // an angle left to fall would lose its fraction in the float.
  if (degrees > 180.0f) return degrees - 360.0f;
  if (degrees < -180.0f) return degrees + 360.0f;
  return degrees;
}

void uItemLight::move() {
  const cNoxMainState* state = cNoxMainState::get();
  if (state && (state->getFrameState() & kFrameStateHold)) return;
  const sFps* fps = sFps::get();
  mYaw = wrapYaw(mYaw + (fps ? fps->mDeltaSec : 0.0f) * mSpeed);
  const f32 elevation = mDirY * kItemDegToRad, yaw = mYaw * kItemDegToRad;
  const f32 ground = std::cos(elevation);
  mDir = ZeVector3(ground * std::cos(yaw), std::sin(elevation), ground * std::sin(yaw));
}

