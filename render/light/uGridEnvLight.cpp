// The grid environment light.
#include "render/light/uGridEnvLight.h"

#include "core/object/ZePropertyList.h"
#include "render/light/sLight.h"
#include "resource/rGridEnvLight.h"

// Supplies an ambient term that varies with position by sampling a referenced probe grid and
// tinting the result. The grid writes the three channel blocks into the caller's sample, then
// evaluateSH scales them in place. Reference counting is kept in setGridEnvLight, which the
// property and the destructor both go through.
ZE_DTI_DEFINE(uGridEnvLight, uLight, 0, 0)

uGridEnvLight::uGridEnvLight() {
  mLightKind = kKindNone;
  mAttr = kAttrSH;
}

uGridEnvLight::~uGridEnvLight() { setGridEnvLight(nullptr); }

void uGridEnvLight::registerProperties(ZePropertyList* list) {
  uLight::registerProperties(list);
  list->addMember(this, "mAffectiveRadius", ZeProperty::kF32, &mAffectiveRadius);
  list->addCustomAccessor<&uGridEnvLight::getGridEnvLight, &uGridEnvLight::setGridEnvLight>(
      this, "mpGridEnvLight", "resource", 0x80);
}

void uGridEnvLight::setGridEnvLight(rGridEnvLight* grid) {
  // Setting the held grid again must change nothing: releasing first could drop its last
  // reference.
  if (grid == mpGridEnvLight) return;
  if (mpGridEnvLight) {
    mpGridEnvLight->release();
    mpGridEnvLight = nullptr;
  }
  mpGridEnvLight = grid;
  if (grid) grid->addRef();
}

bool uGridEnvLight::evaluateSH(const ZeVector3& point, f32* sample) {
  if (!mpGridEnvLight) return false;
  const f32 p[3] = {point.x, point.y, point.z};
  if (!mpGridEnvLight->getLight(sample, p)) return false;
  const f32 lanes[3] = {mColor.x, mColor.y, mColor.z};
  // Block c belongs to colour lane c, so colour (2, 1, 1) doubles the first block alone.
  for (u32 c = 0; c < 3; ++c)
    for (u32 k = 0; k < sLight::kShBlock; ++k) sample[c * sLight::kShBlock + k] *= lanes[c];
  return true;
}
