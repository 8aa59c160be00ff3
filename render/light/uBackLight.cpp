// The back light.
#include "render/light/uBackLight.h"

#include "geometry/ZeCurve.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/light/sLight.h"

// Adds to the ambient SH only, with a sample rebuilt from the camera's view matrix at each call.
ZE_DTI_DEFINE(uBackLight, uLight, 0, 0)

uBackLight::uBackLight() {
  mLightKind = kKindNone;
  mAttr = kAttrSH;
}

bool uBackLight::evaluateSHForView(const ZeVector3&, f32* sample, u32 viewportNo) {
  sCamera* cameras = sCamera::get();
  uCamera* camera = cameras ? cameras->getViewportCamera(viewportNo) : nullptr;
  // False makes the set-up skip the sample, which is left unwritten here.
  if (!camera) return false;
  ZeMatrix view;
  camera->getViewMatrix(&view);
  // The negated third column: from the scene back towards the viewer.
  const ZeVector3 towards(-view.m[0][2], -view.m[1][2], -view.m[2][2]);
  const ZeVector3 colour(mColor.x, mColor.y, mColor.z);
  // Red, green and blue blocks start at floats 0, 12 and 24.
  ZeSH::evalDirectionalLight(towards, colour, sample, sample + sLight::kShBlock, sample + 2 * sLight::kShBlock);
  return true;
}
