// The camera light and the viewport camera of a light.
#include "game/view/light/uCameraLight.h"

#include "core/object/ZePropertyList.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"

// Each move overwrites the light's direction with its viewport camera's current view; with no
// camera the last direction stays.
ZE_DTI_DEFINE(uCameraLight, uInfiniteLight, 0, 0)

uCamera* lightViewportCamera(const cUnit* light) {
  sCamera* cameras = sCamera::get();
  // A mask of 3 tests as 2, so a light in both views follows viewport 1.
  return cameras ? cameras->getViewportCamera((light->getTransView() & 2) ? 1 : 0) : nullptr;
}

void uCameraLight::registerProperties(ZePropertyList* list) {
  uInfiniteLight::registerProperties(list);
  list->addMember(this, "mOfsDir", ZeProperty::kVector3, &mOfsDir);
}

void uCameraLight::move() {
  if (const uCamera* camera = lightViewportCamera(this))
    mDir = lightViewDir(*camera);
}

ZeVector3 lightViewDir(const uCamera& camera) {
  const ZeVector3 v = camera.mTargetPos - camera.mCameraPos;
  const f32 length = v.length();
  // Dividing by a near-zero length would blow up, so callers can get a vector that is not unit
  // length.
  return length > uLight::kShortLength ? v * (1.0f / length) : v;
}
