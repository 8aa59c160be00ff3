// The co-op door area's shape copy.
#include "game/object/uOmCoopDoorArea.h"

#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/pawn/sub/cSub.h"

ZE_DTI_DEFINE(uOmCoopDoorArea, uObjModel, 0, 0)

uOmCoopDoorArea::~uOmCoopDoorArea() { delete mpDoorShape; }

void uOmCoopDoorArea::setDoorShape(AreaHitShape* shape) {
  delete mpDoorShape;
  mpDoorShape = nullptr;
  if (!shape) return;
  ZeObject* clone = cSub::cloneObject(shape, 0);
  mpDoorShape = clone ? clone->castTo<AreaHitShape>() : nullptr;
  if (!mpDoorShape) {
    delete clone;
    return;
  }
  setPosChecked(mpDoorShape->getPos());
  if (auto* box = mpDoorShape->castTo<AHShapeBoxRotate>()) setAngle(box->getAngle());
  mpDoorShape->setPos(ZeVector3(0, 0, 0));
  mpDoorShape->setAngle(ZeVector3(0, 0, 0));
  mpDoorShape->CheckAngle = cSub::kPi;
}
