// The container the dock crane carries.
#include "game/object/uOm0926_Container.h"

#include "game/flow/physics/rHkCollision.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/pawn/hit/DmgInfo.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"

// Keeps a fixed physics body on a container model and plays the motions the crane starts through
// startCarry. The base step is put off to moveLast, and moveAfter then sets the bodies to the
// model.
ZE_DTI_DEFINE(uOm0926_Container, uObjModel, 0, uOm0926_Container::kKindId)

namespace om0926 {
constexpr uWork::ResourceRow kRows[5] = {
    {"pawn\\om\\om0926\\model\\om0926", &rModel::DTI},
    {"pawn\\om\\om0926\\motion\\om0926", &rMotionList::DTI},
    {"pawn\\om\\om0926\\soft\\om0926", &rHit::DTI},
    {"pawn\\om\\om0926\\soft\\om0926", &rObjAdj::DTI},
    {"pawn\\om\\om0926\\havok\\om0926", &rHkCollision::DTI},
};
}  // namespace om0926

uOm0926_Container::uOm0926_Container() { setHitMasks(16, 32); }
uOm0926_Container::~uOm0926_Container() { mHavok.clear(); }

const uWork::ResourceRow* uOm0926_Container::getResourceTable() { return om0926::kRows; }

bool uOm0926_Container::setResource(cResource* resource, s32 index) {
  if (rHkCollision* collision = resource ? resource->castTo<rHkCollision>() : nullptr)
    return mHavok.createFromResource(collision, this, false, true, false);
  return uObjModel::setResource(resource, index);
}

// Resources come first, since they build the body whose motion type is set and which is then
// placed.
void uOm0926_Container::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  mObjAdj.setAllSkip(false);
  mObjAdj.setNodeAttrAll(1);
  mHavok.setMotionType(kMotionFixed);
  updateLocalMatrix();
  updateWorldMatrix();
  mHavok.placeBodiesAtModel(this, 2);
}

void uOm0926_Container::moveLast() {
  // move() is empty in this class, so the base step runs here, once a frame.
  uObjModel::move();
  uObjModel::moveLast();
}

void uOm0926_Container::moveAfter() {
  uObjModel::moveAfter();
  if (mHavok.getRigidBodyNum()) mHavok.placeBodiesAtModel(this, 2);
}

void uOm0926_Container::moveObject() {
  uObjModel::moveObject();
  updateDamage();
}

// A flagged hit counts as taken but changes nothing on the container.
bool uOm0926_Container::onDamage() {
  const DmgInfo* record = mHit.getDmgInfo();
  return record && record->Flag;
}

// The position is reset because the motion itself carries the container. Frame and speed must
// match the crane's, as with 1.2 in cActMoveInit.
void uOm0926_Container::startCarry(u32 motion, f32 frame, f32 speed) {
  mPos = ZeVector3(0, 0, 0);
  mQuat = ZeQuaternion{0, 0, 0, 1};
  updateLocalMatrix();
  updateWorldMatrix();
  setMotion(0, motion, 0.0f, frame, speed, 6);
}
