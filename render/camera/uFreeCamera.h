// Camera carried by a parent unit (eye, and the target without a target unit)
// and a target unit, and flown with a pad: the left stick moves it in its own
// axes, the right stick turns it.
#pragma once

#include "core/unit/uCoord.h"
#include "render/camera/uCamera.h"

class uFreeCamera : public uCamera {
  ZE_DTI_DECLARE(uFreeCamera)
public:
  // Raw stick values per step: a full deflection (32767) gives 4 steps.
  static constexpr s32 kStickStep = 8191;
  // The pad system's pads are 0 and 1; any other control pad flies nothing.
  static constexpr s32 kPadNum = 2;

  uFreeCamera() = default;

  void registerProperties(ZePropertyList* list) override;
  void move() override;
  ZeMatrix* getViewMatrix(ZeMatrix* out) override;
  ZeMatrix* getProjectionMatrix(ZeMatrix* out) override;

  uCoord* getParent() const { return mpParent.get(); }
  void setParent(uCoord* parent) { mpParent = parent; }
  uCoord* getTarget() const { return mpTarget.get(); }
  void setTarget(uCoord* target) { mpTarget = target; }

  // Both links are weak: a deleted unit reads null.
  cUnitRef<uCoord> mpParent;
  s32 mParentNo = -1;  // joint of the parent
  cUnitRef<uCoord> mpTarget;
  s32 mTargetNo = -1;    // joint of the target unit
  s32 mControlPad = -1;  // pad that flies the camera; negative: none
  ZeVector3 mControlSpeed{1, 1, 1};

private:
  void flyWithPad();
};
