// The zone an object builds from the shape of its placement record.
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/object/uObjModel.h"

cAreaHit* uObjModel::setZoneFromShape(cAreaHit* zone, AreaHitShape* shape, u32 attrAngle, u32 attrPlain) {
  sAreaHit* zones = sAreaHit::get();
  if (!shape || !zones) return zone;
  if (!zone) zone = zones->create(0, this);
  if (!zone) return nullptr;
  zone->setShapeFrom(shape);
  // The zone's own position too, not only its shape's: the copy takes the
  // record's box centre (the object's place) as the zone's position, which
  // the zone's first update would turn into the shape's centre again and add
  // to the owner's place, moving the zone a second time by the place.
  zone->setPos(ZeVector3(0, 0, 0));
  if (AreaHitShape* own = zone->getShape()) own->setAngle(ZeVector3(0, 0, 0));
  zone->mFlags = shape->AngleFlag ? attrAngle : attrPlain;
  zone->mCheckAngle = shape->CheckAngle - getAngleY();
  zone->mCheckRange = shape->CheckRange;
  return zone;
}

void uObjModel::removeZone(cAreaHit* zone) {
  if (sAreaHit* zones = sAreaHit::get(); zone && zones) zones->remove(zone);
}
