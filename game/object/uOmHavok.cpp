// Physics objects: building the body set from the object's collision resource,
// the placement's motion type and impulses from shots and blasts.
#include "game/object/uOmHavok.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/physics/sHavok.h"

ZE_DTI_DEFINE(uOmHavok, uObjModel, 0, 0)

void uOmHavok::registerProperties(ZePropertyList* list) {
  uObjModel::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "uOmHavok");
  list->addMember(this, "mCameraDist", ZeProperty::kF32, &mCameraDist);
}

void uOmHavok::startObject() {
  if (mPlacement == kPlaceDynamic)
    mHavok.setMotionType(cHavok::kMotionDynamic);
  else if (mPlacement == kPlaceFixed)
    mHavok.setMotionType(cHavok::kMotionFixed);
}

void uOmHavok::onHavokImpulse(phys::Handle body, const ZeVector3& impulse, const ZeVector3& point, cUnit*,
                              bool atPoint) {
  sHavok* havok = sHavok::get();
  phys::World* world = havok ? havok->getWorld() : nullptr;
  if (!world) return;
  world->lock();
  world->setMotionType(body, cHavok::kMotionDynamic);
  world->activate(body);
  if (atPoint)
    world->applyPointImpulse(body, {impulse.x, impulse.y, impulse.z}, {point.x, point.y, point.z});
  else
    world->applyLinearImpulse(body, {impulse.x, impulse.y, impulse.z});
  world->unlock();
}

bool uOmHavok::setHavokResource(cResource* resource) {
  rHkCollision* collision = resource ? resource->castTo<rHkCollision>() : nullptr;
  if (!collision) return false;
  return mHavok.createFromResource(collision, this, false, true, false);
}
