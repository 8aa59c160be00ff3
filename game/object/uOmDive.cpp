// The Dive object's class record and its zone.
#include "game/object/uOmDive.h"

#include "game/flow/script/areahit/AreaHitShape.h"

ZE_DTI_DEFINE(uOmDive, uObjModel, 0, 0)

void uOmDive::setAreaShape(AreaHitShape* shape) {
  if (!shape) return;
  setPosChecked(shape->getPos());
  if (auto* box = shape->castTo<AHShapeBoxRotate>()) setAngle(box->getAngle());
  mpZone = setZoneFromShape(mpZone, shape, kZoneAngle, kZonePlain);
}
