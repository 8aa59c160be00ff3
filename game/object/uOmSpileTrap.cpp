// The SpileTrap object's class record and its zone.
#include "game/object/uOmSpileTrap.h"

#include "game/flow/script/areahit/AreaHitShape.h"

ZE_DTI_DEFINE(uOmSpileTrap, uObjModel, 0, 0)

void uOmSpileTrap::addAreaShape(AreaHitShape* shape) {
  if (!shape) return;
  const u32 attr = mAreaTarget | kZoneAngleBit;
  if (cAreaHit* zone = setZoneFromShape(nullptr, shape, attr, mAreaTarget)) mZones.push_back(zone);
}
