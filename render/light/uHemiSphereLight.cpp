// The hemisphere light.
#include "render/light/uHemiSphereLight.h"

#include "core/object/ZePropertyList.h"
#include "geometry/ZeCurve.h"
#include "render/light/sLight.h"

// Gives an ambient light of two opposed colours that ignores the query point, writing its three
// channel blocks through ZeSH and answering true.
ZE_DTI_DEFINE(uHemiSphereLight, uLight, 0, 0)

uHemiSphereLight::uHemiSphereLight() {
  mLightKind = kKindNone;
  mAttr = kAttrSH;
  // Lane 3 is the diffuse factor, 0 here against the base's 1; evaluateSH reads lanes 0-2 alone.
  mColor = ZeVector4(1, 1, 1, 0);
}

void uHemiSphereLight::registerProperties(ZePropertyList* list) {
  uLight::registerProperties(list);
  list->addMember(this, "mRevColor", ZeProperty::kVector3, &mRevColor);
  list->addMember(this, "mDir", ZeProperty::kVector3, &mDir);
}

bool uHemiSphereLight::evaluateSH(const ZeVector3&, f32* sample) {
  const ZeVector3 towards(mColor.x, mColor.y, mColor.z);
  ZeSH::evalHemisphereLight(towards, mRevColor, mDir, sample, sample + sLight::kShBlock,
                            sample + 2 * sLight::kShBlock);
  return true;
}
