// The camera point light: a point light that rides with its viewport camera,
// "mPos" an offset in the camera's frame applied after the camera moved.
#pragma once

#include "render/light/uPointLight.h"

class uPLCamera : public uPointLight {
  ZE_DTI_DECLARE(uPLCamera)
public:
  uPLCamera();
  void moveLast() override;
};
