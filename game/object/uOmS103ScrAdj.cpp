// The movable collision walls of stage 103: the script's requests, the part
// following its unit, and the tool buttons.
#include "game/object/uOmS103ScrAdj.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/stage/aStageRows.h"

// Keeps a collision part of stage 103 at the position of an invisible unit. The script leaves a
// request through setCollisionRequest; the unit's next move takes it, switches the part and puts
// it in place. After that, each move in that stage places the part again while collision and
// follow are both on. The tool events use the same placement path.
ZE_DTI_DEFINE(uOmS103ScrAdj, uObjModel, 0, uOmS103ScrAdj::kKindId)

namespace {

aStageBase* stage103() {
  aStageBase* stage = aStageBase::getCurrent();
  // The cast serves only as a type test; in another stage the result is null and move leaves the
  // collision alone.
  return stage && stage->castTo<aS103>() ? stage : nullptr;
}

}  // namespace

void uOmS103ScrAdj::registerProperties(ZePropertyList* list) {
  uObjModel::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "test1");
  list->addMember(this, "mTestInit", ZeProperty::kBool, &mTestInit);
  list->addMember(this, "mTestPos", ZeProperty::kVector3, &mTestPos);
  list->addEvent<&uOmS103ScrAdj::setTest>(this, "settest");
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "test2");
  list->addMember(this, "mTestBefore", ZeProperty::kVector3, &mTestBefore);
  list->addMember(this, "mTestAfter", ZeProperty::kVector3, &mTestAfter);
  list->addEvent<&uOmS103ScrAdj::setTest2>(this, "settest2");
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

void uOmS103ScrAdj::init() {
  // No files and no base set-up: the unit is only a carrier.
  if (mSetNo != kFixedWall) return;
  setAngleY(kFixedYaw);
  mPos = ZeVector3(-5017, 0, -3084);
  mScale = ZeVector3(1.1f, 1.0f, 1.5f);
}

u32 uOmS103ScrAdj::collisionKey() const {
  if (mSetNo == 0) return 0;
  // Every number but 0 and 1 gives key 9, placement 3 included, which is why the placing paths
  // test mSetNo before they call placePart.
  return mSetNo == 1 ? kKeyWall1 : kKeyWall2;
}

void uOmS103ScrAdj::placePart(aStageBase* stage, const ZeVector3& at, bool reset) {
  if (!stage || !isPosInRange(at)) return;
  ZeMatrix m;
  // Only the translation row is written, so the unit's yaw and scale do not reach the part.
  m.m[3] = ZeVector4{at.x, at.y, at.z, 1.0f};
  stage->setCollisionPartState(0, collisionKey(), &m, reset);
}

void uOmS103ScrAdj::moveTo(const ZeVector3& at) { setPosChecked(at); }

void uOmS103ScrAdj::move() {
  uObjModel::move();
  if (aStageBase* stage = stage103()) applyRequest(*stage);
}

void uOmS103ScrAdj::applyRequest(aStageBase& stage) {
  if (mbRequest) {
    mbCollision = mRequestedState;
    if (mSetNo != 0) {
      stage.setCollisionPartEnable(0, collisionKey(), mbCollision != 0);
      if (mbCollision && mSetNo != kFixedWall) placePart(&stage, mPos, true);
    }
    mbRequest = 0;
  }
  if (mbCollision && mbFollow && (mSetNo == 1 || mSetNo == 2)) placePart(&stage, mPos, false);
}

void uOmS103ScrAdj::setTest() {
  if (mSetNo != 1 && mSetNo != 2) return;
  placePart(stage103(), mTestPos, mTestInit);
  moveTo(mTestPos);
  setCollisionRequest(1);
}

void uOmS103ScrAdj::setTest2() {
  moveTo(mTestBefore);
  // The part is placed at the first position only. The unit then goes on to the second, and the
  // part catches up through the follow in applyRequest if collision is on.
  placePart(stage103(), mPos, true);
  moveTo(mTestAfter);
}
