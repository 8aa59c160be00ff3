// Physics objects: building the body set from the object's collision resource,
// the common start with the placement's motion type, impulses from shots and
// blasts, and the break message of a session.
#include "game/object/uOmHavok.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/physics/sHavok.h"
#include "game/net/sNoxNetwork.h"

#include "game/flow/physics/rHkRBInfoList.h"

// Abstract: families and per-id classes are placed, never the base itself.
ZE_DTI_DEFINE_NOINSTANCE(uOmHavok, uObjModel, 1, 0)
ZE_DTI_DEFINE(cOmHavokAction_wait, cAction, 0, 0)
ZE_DTI_DEFINE(cOmHavokAction_dummy, cAction, 0, 0)

namespace {

const uPawn::ActionRow kHavokRows[uOmHavok::kActionNum] = {
    {&cOmHavokAction_wait::DTI, 0}, {&cOmHavokAction_dummy::DTI, 0}, {&cOmHavokAction_dummy::DTI, 0},
    {&cOmHavokAction_dummy::DTI, 0}, {&cOmHavokAction_dummy::DTI, 0}};

}  // namespace

uOmHavok::~uOmHavok() {
  clearActions();
  // The bodies leave the world before the object base goes.
  mHavok.clear();
}

void uOmHavok::preDelete() { clearActions(); }

const uPawn::ActionRow* uOmHavok::getActionTable() { return kHavokRows; }

bool uOmHavok::setResource(cResource* resource, s32 index) {
  return setHavokResource(resource, index) || uObjModel::setResource(resource, index);
}

bool uOmHavok::getLightGroupAt(s32 view, u32& group) {
  // A view outside 0-3 has no bit: refused like a clear one.
  if (view < 0 || view > 3 || !(mLightViewMask >> view & 1)) return false;
  return uObjModel::getLightGroupAt(view, group);
}

void uOmHavok::registerProperties(ZePropertyList* list) {
  uObjModel::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "uOmHavok");
  list->addMember(this, "mHavok", ZeProperty::kClass, &mHavok);
  list->addMember(this, "mCameraDist", ZeProperty::kF32, &mCameraDist);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

void uOmHavok::startObject() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  requestAction(0, kNetFlagLocal, nullptr, -1, 0);
  if (mSetArg == kPlaceDynamic)
    mHavok.setMotionType(cHavok::kMotionDynamic);
  else if (mSetArg == kPlaceFixed)
    mHavok.setMotionType(cHavok::kMotionFixed);
}

void uOmHavok::pushBody(phys::Handle body, const ZeVector3& impulse, const ZeVector3& point, bool atPoint) {
  sHavok* havok = sHavok::get();
  phys::World* world = havok ? havok->getWorld() : nullptr;
  if (!world) return;
  world->lock();
  world->activate(body);
  if (atPoint)
    world->applyPointImpulse(body, {impulse.x, impulse.y, impulse.z}, {point.x, point.y, point.z});
  else
    world->applyLinearImpulse(body, {impulse.x, impulse.y, impulse.z});
  world->unlock();
}

void uOmHavok::onHavokImpulse(phys::Handle body, const ZeVector3& impulse, const ZeVector3& point, cUnit*,
                              bool atPoint) {
  sHavok* havok = sHavok::get();
  phys::World* world = havok ? havok->getWorld() : nullptr;
  if (!world) return;
  world->lock();
  world->setMotionType(body, cHavok::kMotionDynamic);
  world->unlock();
  pushBody(body, impulse, point, atPoint);
}

bool uOmHavok::setHavokResource(cResource* resource, s32) {
  if (!resource) return false;
  if (rHkCollision* collision = resource->castTo<rHkCollision>())
    return mHavok.createFromResource(collision, this, false, true, false);
  if (rHkRBInfoList* info = resource->castTo<rHkRBInfoList>()) {
    mHavok.applyRigidBodyInfo(info);
    return true;
  }
  return false;
}

void uOmHavok::sendBreakMessage() {
  cNetRecordObjModel::Message m;
  m.mType = cNetRecordObjModel::kTypeBreak;
  m.mWord = u32(mBreakerClassId);
  m.mPlayer = u8(s8(mKillerSlot));
  sNoxNetwork* network = sNoxNetwork::get();
  if (!network) return;
  // The others take a break only from the object's owner: this machine
  // claims the object first. The claim reaches the host before the break,
  // so the host's grant has made this machine the owner when it is read.
  if (sNoxNetwork::isRemoteUnit(this)) network->requestOwnership(this);
  network->sendObjModelMessage(this, m);
}

bool uOmHavok::takeBreakMessage(u32 breakerClassId, s8 killerSlot) {
  if (mLife <= 0) return false;
  mBreakerClassId = s32(breakerClassId);
  mKillerSlot = killerSlot;
  setLife(0);
  requestAction(kActBreak, kNetFlagLocal);
  return true;
}
