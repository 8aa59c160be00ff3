// The zone an object builds from the shape of its placement record.
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/object/uObjModel.h"

AreaHitShape* uObjModel::getAreaShape(u32 n) const {
  return rAreaHitShape::getShape(mAreaHitShapeResource.getAs<rAreaHitShape>(), n);
}

cAreaHit* uObjModel::setZoneFromShape(cAreaHit* zone, AreaHitShape* shape, u32 attrAngle, u32 attrPlain) {
  sAreaHit* zones = sAreaHit::get();
  if (!shape || !zones) return zone;
  if (!zone) zone = zones->create(0, this);
  if (!zone) return nullptr;
  zone->setShapeFrom(shape);
  zone->mFlags = shape->AngleFlag ? attrAngle : attrPlain;
  // A following zone's own position is its offset in the owner's frame, but
  // the copy gave it the record's centre in the stage (the owner's place),
  // which the first update would turn and add the owner's place to, putting
  // the box at twice the place. A zone that follows once takes the owner's
  // place and turn from its origin; a continuous one keeps the record's
  // centre as its offset from the owner, placed before its shape comes. A
  // zone that follows nothing (a trap's) keeps the record's place and turn
  // in the stage: moved to the origin, nothing would ever bring it back, and
  // it would catch whoever stands at the stage's origin.
  const u32 follow = cAreaHit::kFlagFollowPos | cAreaHit::kFlagFollowRot;
  if (zone->mFlags & follow) {
    if (AreaHitShape* own = zone->getShape()) {
      own->setPos(ZeVector3(0, 0, 0));
      own->setAngle(ZeVector3(0, 0, 0));
    }
    if (!(zone->mFlags & cAreaHit::kFlagFollowAlways))
      zone->setPos(ZeVector3(0, 0, 0));
    else
      zone->setWorldPos(zone->getPosition());
  }
  zone->mCheckAngle = shape->CheckAngle - getAngleY();
  zone->mCheckRange = shape->CheckRange;
  return zone;
}

void uObjModel::removeZone(cAreaHit* zone) {
  if (sAreaHit* zones = sAreaHit::get(); zone && zones) zones->remove(zone);
}
