// The camera light: a directional light shining along its viewport camera's
// view. Beside it the viewport camera of a light, which the specular and camera
// point lights take too.
#pragma once

#include "render/light/uInfiniteLight.h"

class uCamera;

class uCameraLight : public uInfiniteLight {
  ZE_DTI_DECLARE(uCameraLight)
public:
  uCameraLight() = default;
  void registerProperties(ZePropertyList* list) override;
  void move() override;

  ZeVector3 mOfsDir{0, 0, 1};  // carried and saved; the move does not read it
};

// The camera of a light's viewport: viewport 1's when bit 1 of its viewport
// mask is set, else viewport 0's; null without one.
uCamera* lightViewportCamera(const cUnit* light);
// normalise(target - position) of a camera; a zero view stays as it is.
ZeVector3 lightViewDir(const uCamera& camera);
