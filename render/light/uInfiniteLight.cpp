// The directional light.
#include "render/light/uInfiniteLight.h"

#include "core/object/ZePropertyList.h"
#include "geometry/ZeCurve.h"
#include "render/light/sLight.h"

// Gives a light whose direction and colour are the same at every point, so evaluateSH ignores its
// point and answers true.
ZE_DTI_DEFINE(uInfiniteLight, uLight, 0, 0)

uInfiniteLight::uInfiniteLight() {
  mLightKind = kKindInfinite;
  // Without kAttrSH by default; setAttr can add it, and keeps bit 0x08 because the kind is set.
  mAttr = kAttrPerPixel;
}

void uInfiniteLight::registerProperties(ZePropertyList* list) {
  uLight::registerProperties(list);
  list->addMember(this, "mDir", ZeProperty::kVector3, &mDir);
}

bool uInfiniteLight::evaluateSH(const ZeVector3&, f32* sample) {
  const ZeVector3 colour(mColor.x, mColor.y, mColor.z);
  ZeSH::evalDirectionalLight(mDir, colour, sample, sample + sLight::kShBlock, sample + 2 * sLight::kShBlock);
  return true;
}
