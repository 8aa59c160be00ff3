// The camera point light: placed in the third pass, once the cameras moved.
#include "game/view/light/uPLCamera.h"

#include "game/view/light/uCameraLight.h"
#include "render/camera/uCamera.h"

// Places a point light in its viewport camera's frame, reading mPos as distances along side, up
// and forward from the eye. Without a camera the light stays where it was.
ZE_DTI_DEFINE(uPLCamera, uPointLight, 0, 0)

namespace {
ZeVector3 plCameraUnit(const ZeVector3& v) {
  const f32 length = v.length();
  return length > uLight::kShortLength ? v * (1.0f / length) : v;
}
}  // namespace

uPLCamera::uPLCamera() { setTransView(1); }

void uPLCamera::moveLast() {
  uCamera* camera = lightViewportCamera(this);
  if (!camera) return;
  ZeVector3 eye;
  camera->getEyePos(&eye);
  const ZeVector3 forward = lightViewDir(*camera);
  const ZeVector3 up = plCameraUnit(camera->mCameraUp);
  const ZeVector3 side = plCameraUnit(forward.cross(up));
  // An mPos of (1, 2, 10) lands 1 along side, 2 along up and 10 ahead.
  mWorldPos = eye + side * mPos.x + up * mPos.y + forward * mPos.z;
}
