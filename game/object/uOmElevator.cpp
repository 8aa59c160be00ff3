// The elevator's records and rows, its set-up, frame, collision entry,
// camera machine, the host's decisions and every member's side of them.
#include "game/object/uOmElevator.h"

#include <cmath>
#include <iterator>

#include "core/math/ZeMatrixInverse.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/order/cFSMOrder.h"
#include "game/flow/script/order/cFSMOrderKinds.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rPos.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sTransition.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWpMine.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/sound/sNoxSound.h"
#include "geometry/collision/sCollisionCollider.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Runs a lift from its set-up to its removal. init loads the variant's resource rows, makes the
// zones and picks the first action from the bits in mStElevator. After that moveObject steps the
// ride camera, tidies the list of carried units and registers the cage's boxes once per frame.
// Button prompts become requests: onRequest decides on them, and what it forwards arrives in
// onNetEvent, over the network in a session or by a direct call without one. boardEverybody and
// releaseRiders form a pair around the ride, and preDelete undoes whatever is still held.
ZE_DTI_DEFINE_NOINSTANCE(uOmElevator, uObjModel, 1, 0)
ZE_DTI_DEFINE(uOm08b0_ZP, uOmElevator, 0, 0x0608b000u)
ZE_DTI_DEFINE(uOm08b1, uOmElevator, 0, 0x0608b001u)
ZE_DTI_DEFINE(uOm08b0_ZM, uOmElevator, 0, 0x0608b002u)
ZE_DTI_DEFINE(uOm08b2, uOmElevator, 0, 0x0608b003u)
ZE_DTI_DEFINE(uOm08b5, uOmElevator, 0, 0x0608b005u)
ZE_DTI_DEFINE(uOm08b6, uOmElevator, 0, 0x0608b006u)
ZE_DTI_DEFINE(uOm08b7, uOmElevator, 0, 0x0608b007u)

namespace omelevator {

// The rObjAdj path is fixed in the macro while the shape argument feeds both rAreaHitShape and
// rPos. So the ZM rows take their zones and boarding places from om08b0M but still share the
// om08b0 boxes with ZP.
#define GW_LIFT_ROWS(model, motion, shape, sound, effect, havok)                                                   \
  {                                                                                                                \
    {model, &rModel::DTI}, {motion, &rMotionList::DTI}, {sound, &rSoundRequest::DTI},                               \
        {sound, &rSoundMotionSe::DTI}, {shape, &rAreaHitShape::DTI}, {shape, &rPos::DTI},                           \
        {"pawn\\om\\om08b0\\soft\\om08b0", &rObjAdj::DTI}, {effect, &rCommonEffect::DTI},                          \
        {havok, &rHkCollision::DTI},                                                                               \
  }
const uWork::ResourceRow kRowsZP[] =
    GW_LIFT_ROWS("pawn\\om\\om08b0\\model\\om08B0", "pawn\\om\\om08b0\\motion\\om08b0_ZP",
                 "pawn\\om\\om08b0\\soft\\om08b0", "sound\\se\\om\\se_om08b0", "effect\\cef\\om\\om08b0",
                 "pawn\\om\\om08b0\\havok\\om08B0");
const uWork::ResourceRow kRowsZM[] =
    GW_LIFT_ROWS("pawn\\om\\om08b0\\model\\om08B0", "pawn\\om\\om08b0\\motion\\om08b0_ZM",
                 "pawn\\om\\om08b0\\soft\\om08b0M", "sound\\se\\om\\se_om08b0", "effect\\cef\\om\\om08b0",
                 "pawn\\om\\om08b0\\havok\\om08B0");
#undef GW_LIFT_ROWS

// The goods-lift rows that uOm08b5-7 share with their own model, sounds and effects.
#define GW_GOODS_ROWS(model, sound, effect)                                                                        \
  {                                                                                                                \
    {model, &rModel::DTI}, {"pawn\\om\\om08b1\\motion\\om08b1", &rMotionList::DTI}, {sound, &rSoundRequest::DTI},   \
        {sound, &rSoundMotionSe::DTI}, {"pawn\\om\\om08b1\\soft\\om08b1", &rAreaHitShape::DTI},                     \
        {"pawn\\om\\om08b1\\soft\\om08b1", &rPos::DTI}, {"pawn\\om\\om08b1\\soft\\om08b1", &rObjAdj::DTI},          \
        {"pawn\\om\\om08b1\\soft\\om08b1", &rHit::DTI}, {effect, &rCommonEffect::DTI},                              \
        {"pawn\\om\\om08b1\\havok\\om08B1", &rHkCollision::DTI},                                                    \
  }
const uWork::ResourceRow kRows08b1[] =
    GW_GOODS_ROWS("pawn\\om\\om08b1\\model\\om08B1", "sound\\se\\om\\se_om08b1", "effect\\cef\\om\\om08b1");
const uWork::ResourceRow kRows08b5[] =
    GW_GOODS_ROWS("pawn\\om\\om08b5\\model\\om08B5", "sound\\se\\om\\se_om08b5", "effect\\cef\\om\\om08b5");
const uWork::ResourceRow kRows08b6[] =
    GW_GOODS_ROWS("pawn\\om\\om08b6\\model\\om08B6", "sound\\se\\om\\se_om08b6", "effect\\cef\\om\\om08b6");
const uWork::ResourceRow kRows08b7[] =
    GW_GOODS_ROWS("pawn\\om\\om08b7\\model\\om08B7", "sound\\se\\om\\se_om08b7", "effect\\cef\\om\\om08b7");
#undef GW_GOODS_ROWS

// With no rHkCollision row here, a lift may have no rigid bodies, which is why init and moveAfter
// test getRigidBodyNum() before placing them.
const uWork::ResourceRow kRows08b2[] = {
    {"pawn\\om\\om08b2\\model\\om08B2", &rModel::DTI},
    {"pawn\\om\\om08b2\\motion\\om08b2", &rMotionList::DTI},
    {"sound\\se\\om\\se_om08b2", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om08b2", &rSoundMotionSe::DTI},
    {"pawn\\om\\om08b2\\soft\\om08b2", &rAreaHitShape::DTI},
    {"pawn\\om\\om08b2\\soft\\om08b2", &rPos::DTI},
};

// A row's position is its action number, so the order has to stay in step with the kAct constants
// handed to requestAction. The second value tells apart two rows that share a class, as with
// cActWait 0 and 1 or cActGo 0 and 1.
const uPawn::ActionRow kActionRows[uOmElevator::kActionNum] = {
    {&uOmElevator::cActWait::DTI, 0},   {&uOmElevator::cActWait::DTI, 1}, {&uOmElevator::cActOpenReady::DTI, 0},
    {&uOmElevator::cActOpen::DTI, 0},   {&uOmElevator::cActGo::DTI, 0},   {&uOmElevator::cActGo::DTI, 1},
    {&uOmElevator::cActLeft::DTI, 0},   {&uOmElevator::cActCalled::DTI, 0},
};

// Variants whose move effect runs (the stage's one-off lifts 0x80 and 0x82 too).
bool hasMoveEffect(u32 variant) {
  // Variant 4 falls between the two ranges and 0x81 between the two single values, so both answer
  // false and setMoveEffect does nothing for them.
  return variant <= 3 || (variant >= 5 && variant <= 7) || variant == 0x80 || variant == 0x82;
}

// A missing network object counts as no session, so onRequest then applies its events on the spot.
bool sessionUp() {
  const sNoxNetwork* network = sNoxNetwork::get();
  return network && network->isSessionUp();
}

// The limit itself is already out of range. A NaN coordinate fails its comparison too, so a broken
// position is rejected along with a distant one.
bool inRange(const ZeVector3& p) {
  return std::fabs(p.x) < uOmElevator::kPosLimit && std::fabs(p.y) < uOmElevator::kPosLimit &&
         std::fabs(p.z) < uOmElevator::kPosLimit;
}

// The player number is the index into the position list. Null, for a missing list, a negative
// number or no entry, makes the callers fall back to the player's own place and angle.
const cPos* boardEntry(const uOmElevator& lift, s32 playerNo) {
  const rPos* list = lift.mPosResource.getAs<rPos>();
  return list && playerNo >= 0 ? list->getPos(u32(playerNo)) : nullptr;
}

}  // namespace omelevator

// rows must name the array itself and not a pointer to it: std::size takes the count from the
// array type, so adding a row needs no second edit.
#define GW_ELEVATOR_TABLE(name, rows)                                  \
  const uWork::ResourceRow* name::getResourceTable() { return rows; } \
  u32 name::getResourceCount() { return u32(std::size(rows)); }
GW_ELEVATOR_TABLE(uOm08b0_ZP, omelevator::kRowsZP)
GW_ELEVATOR_TABLE(uOm08b1, omelevator::kRows08b1)
GW_ELEVATOR_TABLE(uOm08b0_ZM, omelevator::kRowsZM)
GW_ELEVATOR_TABLE(uOm08b2, omelevator::kRows08b2)
GW_ELEVATOR_TABLE(uOm08b5, omelevator::kRows08b5)
GW_ELEVATOR_TABLE(uOm08b6, omelevator::kRows08b6)
GW_ELEVATOR_TABLE(uOm08b7, omelevator::kRows08b7)
#undef GW_ELEVATOR_TABLE

uOm08b0_ZP::uOm08b0_ZP() {
  // Bits 0 and 1: registerCollision waits until box nodes 0 and 1 have shapes. The mask only
  // controls that wait; the registration loop still looks at all four nodes.
  mCollMask = 3;
  // Given in the cage's frame, not the world's: cameraCallback carries it through the cage matrix
  // each time it is asked.
  mRideCamera.mPos = ZeVector3(-90, 220, -90);
}
uOm08b1::uOm08b1() = default;
uOm08b0_ZM::uOm08b0_ZM() {
  mCollMask = 3;
  mRideCamera.mPos = ZeVector3(-90, 220, -90);
}
// init tests this bit before the others, so this lift begins with kActOpen whatever else
// mStElevator holds.
uOm08b2::uOm08b2() { mStElevator = kStStartOpen; }
uOm08b5::uOm08b5() = default;
uOm08b6::uOm08b6() = default;
uOm08b7::uOm08b7() = default;

// ---- Set-up

// The collision boxes keep the geometry's default margin (0.04).
uOmElevator::uOmElevator() = default;

// A second run after an earlier preDelete is harmless for the effect, the camera callback and the
// carried units, because preDelete resets their handles and count.
uOmElevator::~uOmElevator() { preDelete(); }

cFSMOrder* uOmElevator::createFsmOrder() { return new cFSMOrderElevator(this); }

const uPawn::ActionRow* uOmElevator::getActionTable() { return omelevator::kActionRows; }

// The list receives the addresses of live members, so an edit acts directly on the lift.
// mStElevator chooses the first action only if it is written before init, which reads it once for
// that choice.
void uOmElevator::registerProperties(ZePropertyList* list) {
  uObjModel::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "Camera Test");
  list->addMember(this, "mCamType", ZeProperty::kU8, &mRideCamera.mType);
  list->addMember(this, "mCamNo", ZeProperty::kS8, &mRideCamera.mNo);
  list->addMember(this, "mCamPos", ZeProperty::kVector3, &mRideCamera.mPos);
  list->addMember(this, "mCamTar", ZeProperty::kVector3, &mRideCamera.mTarget);
  list->addMember(this, "mCamFov", ZeProperty::kF32, &mRideCamera.mFov);
  list->addEvent<&uOmElevator::playCamera>(this, "Play Camera");
  list->addEvent<&uOmElevator::finishCamera>(this, "Finish Camera");
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addAccessor<&uOmElevator::getGoType, &uOmElevator::setGoType>(this, "GoType", ZeProperty::kU32);
  list->addMarker(this, ZeProperty::kGroup, "Area Jamp Param");
  list->addMember(this, "mStageNo", ZeProperty::kU32, &mAreaJump.mStageNo);
  list->addMember(this, "mPosNo", ZeProperty::kS32, &mAreaJump.mPosNo);
  list->addMember(this, "mScrDoorNo", ZeProperty::kS32, &mScrDoorNo);
  list->addMember(this, "mEffDoorNo", ZeProperty::kS32, &mEffDoorNo);
  list->addMember(this, "mbSetSceNo", ZeProperty::kBool, reinterpret_cast<bool*>(&mAreaJump.mbSetSceNo));
  list->addMember(this, "mSceNo", ZeProperty::kS32, &mAreaJump.mSceNo);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  // The label differs from the member: what is shown as mCallTime is mDelay.
  list->addMember(this, "mCallTime", ZeProperty::kF32, &mDelay);
  list->addMember(this, "mStElevator", ZeProperty::kU16, &mStElevator);
}

// Works as a toggle: it starts an idle camera and asks any other state to finish. The work itself
// is done by stepCamera in the lift's next frame.
void uOmElevator::playCamera() {
  if (mCameraProgress[0] == kCamIdle) {
    mCameraProgress[0] = kCamStart;
    mCameraProgress[1] = 0;
  } else {
    mCameraProgress[0] = kCamFinish;
  }
}

// An idle camera is left alone, since kCamFinish from idle would make stepCamera pop a view state
// that had not been pushed.
void uOmElevator::finishCamera() {
  if (mCameraProgress[0] != kCamIdle) mCameraProgress[0] = kCamFinish;
}

// Sorts each resource by its type and not by its index. A collision resource builds the bodies and
// reports whether that worked, a position list is kept for the boarding places, and the rest, null
// included, goes to the base class.
bool uOmElevator::setResource(cResource* resource, s32 index) {
  if (rHkCollision* collision = resource ? resource->castTo<rHkCollision>() : nullptr)
    return mBody.createFromResource(collision, this, false, true, false);
  if (rPos* list = resource ? resource->castTo<rPos>() : nullptr) {
    mPosResource.set(list);
    return true;
  }
  return uObjModel::setResource(resource, index);
}

// The order matters: the zones are built from shapes that loadResources brings in, and the first
// action can be requested only once the action table exists.
void uOmElevator::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  // Its own stage-collision adjuster sleeps (clearing the byte that tells
  // of it does not stop it): the lift stands where it is placed. Its push-out set stays out
  // of the way: the boxes go in as stage collision instead.
  setStageAdjust(false);
  mObjAdj.setAllSkip(true);
  createRideZones();
  s32 first = kActClosed;
  // The bits are read as progress, with kStStartOpen overriding them. For example, kStOpened alone
  // gives kActOpenWait, kStOpened with kStDeparted gives the go action, and neither leaves the
  // lift closed.
  if (mStElevator & kStStartOpen) {
    first = kActOpen;
  } else if (!(mStElevator & kStOpened)) {
    first = kActClosed;
  } else if (!(mStElevator & kStDeparted)) {
    // An already opened lift goes straight to waiting, so the linked door parts are switched off
    // here.
    setLinkedAreas(false);
    first = kActOpenWait;
  } else {
    first = getGoAction();
  }
  requestAction(first, kNetFlagLocal, nullptr, -1, 0);
  if (mBody.getRigidBodyNum()) {
    // The bodies are fixed and do not move by simulation; placeBodiesAtModel puts them where the
    // model is. The matrices are rebuilt first so that this is the present pose and not an older
    // one.
    mBody.setMotionType(cHavok::kMotionFixed);
    updateLocalMatrix();
    updateWorldMatrix();
    mBody.placeBodiesAtModel(this, 2);
  }
}

// Zone n is built from shape n. A missing shape leaves its zone empty, so users of getZone have to
// test for null. Existing zones are skipped, so another call only fills the gaps.
void uOmElevator::createRideZones() {
  sAreaHit* zones = sAreaHit::get();
  if (!zones) return;
  for (s32 n = 0; n < 4; ++n) {
    AreaHitShape* shape = getAreaShape(u32(n));
    if (!shape || mZone[n].get()) continue;
    // Zone 2 is the one clearCage searches for enemies and items, and it gets its own flags.
    u32 flags = n == 2 ? kZoneClearFlags : kZoneFlags;
    if (shape->AngleFlag) flags |= kZoneFlagShape;
    // The shapes sit in the cage's frame: the zone follows the cage.
    if (cAreaHit* zone = zones->create(0, this)) {
      zone->setShapeFrom(shape);
      zone->mFlags = flags;
      mZone[n].set(zone);
    }
  }
}

// The bodies follow only after the base class has finished its own step, so they take up the pose
// this frame ended with.
void uOmElevator::moveAfter() {
  uObjModel::moveAfter();
  if (mBody.getRigidBodyNum()) mBody.placeBodiesAtModel(this, 2);
}

void uOmElevator::preDelete() {
  // Riders come off first, while the cage is still there: detachFromCage needs the parent's
  // matrices to work out where each unit stands in the world.
  releaseRiders();
  for (cOmZoneRef& zone : mZone) zone.remove();
  if (sNoxEffect* effects = sNoxEffect::get(); effects && mMoveEffect >= 0) effects->endOwnedEffect(mMoveEffect);
  mMoveEffect = -1;
  // The callback was registered with a raw pointer to this lift. Left in place, it would have the
  // camera controller call into a deleted object.
  if (mCameraHandle)
    if (aStageBase* stage = cFSMOrder::getStageArea())
      if (uCameraCtrl* ctrl = stage->getCameraCtrl()) ctrl->removeCallback(mCameraHandle);
  mCameraHandle = 0;
  clearActions();
}

// ---- Queries

ZeVector3 uOmElevator::getBoardPos(s32 playerNo) {
  const uPlayer* player = uOmSwitch::playerOf(playerNo);
  if (!player) return ZeVector3(0, 0, 0);
  const cPos* entry = omelevator::boardEntry(*this, playerNo);
  if (!entry) return player->mPos;
  // Turns the entry's offset by the lift's yaw only, leaving the height as it is. With a yaw of 90
  // degrees c is 0 and s is 1, so an offset of (100, 0, 0) becomes (0, 0, -100) before mPos is
  // added.
  const f32 yaw = getAngleY(), c = std::cos(yaw), s = std::sin(yaw);
  const ZeVector3& p = entry->mPos;
  return mPos + ZeVector3(p.x * c + p.z * s, p.y, -p.x * s + p.z * c);
}

// Adds the lift's angles to the entry's, so a player faces the same way relative to the lift
// however it is turned. The sum is not wrapped here. Without an entry the player keeps the present
// angle.
ZeVector3 uOmElevator::getBoardAngle(s32 playerNo) {
  const uPlayer* player = uOmSwitch::playerOf(playerNo);
  if (!player) return ZeVector3(0, 0, 0);
  const cPos* entry = omelevator::boardEntry(*this, playerNo);
  if (!entry) return player->getAngle();
  return entry->mAngle + getAngle();
}

// The form a prompt can call: an owner that is null or not a lift answers 0, so the prompt counts
// as closed.
s32 uOmElevator::isBoardingOpenTest(cUnit* owner, s32, s32) {
  const uOmElevator* lift = owner ? owner->castTo<uOmElevator>() : nullptr;
  return lift && lift->isBoardingOpen() ? 1 : 0;
}

// The result refers to mBoardTarget, which the next call overwrites, so copy it if it has to last.
// Without zone 1 the lift's own world position stands in.
const ZeVector3& uOmElevator::getTargetPos() const {
  if (const cAreaHit* zone = getZone(1))
    mBoardTarget = zone->getPosition();
  else
    mBoardTarget = ZeVector3(mWorldMat.m[3].x, mWorldMat.m[3].y, mWorldMat.m[3].z);
  return mBoardTarget;
}

// Joint 1 is the cage. The matrix is returned as it stands, so a caller that needs this frame's
// pose updates the world matrix first, as cameraCallback does. A model without the joint uses the
// lift's own matrix.
const ZeMatrix& uOmElevator::getCageMatrix() {
  const uModel::Joint* joint = getJoint(1);
  return joint ? joint->mWorldMat : mWorldMat;
}

// ---- Operations

void uOmElevator::setLinkedAreas(bool on) {
  aStageBase* stage = cFSMOrder::getStageArea();
  if (!stage) return;
  // A negative number means that no part is linked. The two numbers go to different kinds of part,
  // 0 for mScrDoorNo and 1 for mEffDoorNo.
  if (mScrDoorNo >= 0) stage->setCollisionPartEnable(mScrDoorNo, 0, on);
  if (mEffDoorNo >= 0) stage->setCollisionPartEnable(mEffDoorNo, 1, on);
}

// The old effect is killed before a new one starts, so the lift holds one at most; -1 only kills.
// mbOpenEffect records that effect 1 was asked for, even if there was no effect manager to spawn
// it.
void uOmElevator::setMoveEffect(s32 n) {
  if (!omelevator::hasMoveEffect(getVariant())) return;
  sNoxEffect* effects = sNoxEffect::get();
  if (effects && mMoveEffect >= 0) effects->killOwnerEffect(mMoveEffect);
  mMoveEffect = -1;
  if (n != -1 && effects) {
    sNoxEffect::EffectKey key;
    key.set(this, n);
    mMoveEffect = effects->spawnOnUnitGroup20(key, this, 1);
    effects->watchOwner(mMoveEffect, this);  // it lasts as long as the lift
  }
  mbOpenEffect = n == 1 ? 1 : 0;
}

// ---- The frame

void uOmElevator::moveObject() {
  uObjModel::moveObject();
  stepCamera();
  // Carried units that are gone drop out (the handles read null).
  s32 kept = 0;
  // Closes the gaps in place. kept never runs ahead of i, so no unread entry is overwritten. With
  // A, a gone unit and C, the list becomes A, C, the third slot is cleared and the count drops to
  // 2.
  for (s32 i = 0; i < mCarriedNum; ++i) {
    cUnit* unit = mCarried[i].get();
    if (unit && (unit->getState() == cUnit::kStateActive || unit->getState() == cUnit::kStateInit))
      mCarried[kept++] = unit;
  }
  for (s32 i = kept; i < mCarriedNum; ++i) mCarried[i] = nullptr;
  mCarriedNum = kept;
  // The first frame only sets the flag, so the boxes are registered from the second frame on.
  if (mbCagePosed)
    registerCollision();
  else
    mbCagePosed = 1;
}

// Returns how many boxes were accepted, and 0 as well while the required nodes have no shapes yet.
// Once all nodes in mCollMask were ready, mCollStage stays at 1 and the wait is not repeated.
s32 uOmElevator::registerCollision() {
  if (mCollStage == 0) {
    for (u32 n = 0; n < 4; ++n) {
      if (!(mCollMask >> n & 1u)) continue;
      const cObjAdj::Node* node = mObjAdj.getNode(n);
      if (!node || !node->getShapeNum()) return 0;
    }
    mCollStage = 1;
  }
  sCollision* system = sCollision::get();
  if (!system) return 0;
  s32 count = 0;
  for (u32 n = 0; n < 4; ++n) {
    cObjAdj::Node* node = mObjAdj.getNode(n);
    if (!node || !node->mEntry || !node->getShapeNum()) continue;
    // An oriented box is brought up to date before it is read; otherwise the copy below could hold
    // an earlier pose of the cage.
    if (node->mShape == cNoxTree::kShapeOrientedBox) node->update();
    const ZeGeometry* shape = node->getShape(0);
    if (!shape || shape->mType != ZeGeometry::kKindOBB) continue;
    // The collision node is given a pointer to mCollObb[n], so the box is copied into the lift's
    // own member, which outlives this call.
    mCollObb[n].mOBB = static_cast<const ZeGeomOBB*>(shape)->mOBB;
    if (!mCollNode[n].setShape(&mCollObb[n], 0)) continue;
    mCollNode[n].updateAABB();
    count += system->registerNode(&mCollNode[n], sCollision::Collider::kQueryListBit) ? 1 : 0;
  }
  return count;
}

// ---- The camera

s32 uOmElevator::cameraCallback(void* data, uCameraCallback::Request* request) {
  uOmElevator* lift = static_cast<uOmElevator*>(data);
  if (!lift || !request) return 0;
  // The camera may ask at another point of the frame than the lift's own step, so the matrices are
  // refreshed before eye and target are carried into the world.
  lift->updateWorldMatrix();
  const ZeMatrix& m = lift->getCageMatrix();
  cSub::transformPointByMatrix(request->mEye, lift->mRideCamera.mPos, m);
  cSub::transformPointByMatrix(request->mTarget, lift->mRideCamera.mTarget, m);
  request->mFov = lift->mRideCamera.mFov;
  request->mRoll = 0.0f;
  request->mBlendSec = 0.0f;
  request->mTracking = 0.0f;
  // mbCameraFirst is 1 only for the first request after a start; later requests get 0.
  request->mbBlend = lift->mbCameraFirst;
  lift->mbCameraFirst = 0;
  return 0;
}

// Acts only in the start and finish states; a running camera needs nothing here. The finish
// chooses what to undo from the current mType, so the type must not change between start and
// finish.
void uOmElevator::stepCamera() {
  if (mRideCamera.mType == kCamNone) return;
  u8& state = mCameraProgress[0];
  aStageBase* stage = cFSMOrder::getStageArea();
  uCameraCtrl* ctrl = stage ? stage->getCameraCtrl() : nullptr;
  sNoxCamera* cameras = sNoxCamera::get();
  cNoxMainState* main = cNoxMainState::get();
  if (state == kCamStart) {
    // Gives up before any shared state is touched, so there is nothing to undo when the stage has
    // no camera controller.
    if (!ctrl) {
      state = kCamIdle;
      return;
    }
    if (sNoxEffect* effects = sNoxEffect::get()) effects->setEventMode(true);
    if (cameras) cameras->pushViewState();
    if (cGameSys* sys = sInfoMan::env().mpGameSys) sys->setSceneState(kSceneStateEvent, true);
    if (cameras) {
      cameras->updateViewLayout();
      cameras->updateViewLayout();
      cameras->setCameraForAllViews(ctrl);
    }
    if (main) main->mStatusFlag |= kStatusCamera;
    if (sTransition* transition = sTransition::get(); transition && !transition->isFading())
      transition->setFadeSec(kFadeInSec, 0.0f);
    if (sNoxSound* sound = sNoxSound::get()) sound->setModeCameraDemo();
    switch (mRideCamera.mType) {
      case 0:
        mbCameraFirst = 1;
        mCameraHandle = ctrl->addCallback(&cameraCallback, this, kCameraPriority);
        break;
      case 1:
        if (cameras) cameras->startListCamera(ctrl, mRideCamera.mNo);
        break;
      case 2:
        // The number is signed, so it passes through u8 first: -1 arrives as 255 and not as
        // 0xffffffff. stage needs no test in this switch, since ctrl was obtained from it.
        ctrl->startRideCamera(stage->getCameraMotion(), u32(u8(mRideCamera.mNo)));
        break;
      case 3:
        stage->startMotionBlur(mRideCamera.mNo);
        break;
      default:
        break;
    }
    state = kCamRunning;
  } else if (state == kCamFinish) {
    if (sNoxEffect* effects = sNoxEffect::get()) effects->setEventMode(false);
    if (ctrl) {
      switch (mRideCamera.mType) {
        case 0:
          if (mCameraHandle) ctrl->removeCallback(mCameraHandle);
          break;
        case 1:
          if (cameras) cameras->queryController(ctrl);
          break;
        case 2:
          ctrl->endRideCamera();
          break;
        case 3:
          stage->stopMotionBlur();
          break;
        default:
          break;
      }
    }
    // Cleared even when the controller is already gone, so preDelete will not try to remove the
    // callback again.
    mCameraHandle = 0;
    if (cameras) cameras->popViewState();
    if (main) main->mStatusFlag &= ~kStatusCamera;
    state = kCamIdle;
  }
}

// ---- Riding on the cage

void uOmElevator::attachToCage(uCoord& unit) { attachToJoint(*this, 1, unit); }

// Changes the unit's parent without moving it in the world. Its world matrix times the inverse of
// the joint's gives the place relative to the joint: with an unturned joint at (100, 0, 0), a unit
// at (100, 0, 50) is stored at (0, 0, 50). Both sides are updated first, as old matrices would
// make it jump.
void uOmElevator::attachToJoint(uModel& carrier, s32 joint, uCoord& unit) {
  carrier.updateLocalMatrix();
  carrier.updateWorldMatrix();
  unit.updateLocalMatrix();
  unit.updateWorldMatrix();
  const uModel::Joint* j = carrier.getJoint(joint);
  const ZeMatrix rel = unit.mWorldMat * zemath::inverseOrIdentity(j ? j->mWorldMat : carrier.mWorldMat);
  // -1 ties the unit to the carrier as a whole, matching the matrix that rel was worked out from
  // when the joint is missing.
  unit.setParent(&carrier, j ? joint : -1);
  unit.setPosChecked(ZeVector3(rel.m[3].x, rel.m[3].y, rel.m[3].z));
  ZeVector3 angles;
  unit.setAngle(cSub::getMatrixAngles(angles, rel));
  // The local matrix first: the world matrix built from the old one would
  // stand the unit at its world place offset by the carrier's.
  unit.updateLocalMatrix();
  unit.updateWorldMatrix();
}

// The reverse of attachToJoint: the world pose becomes the unit's own once it has no parent. The
// parent is updated before the unit, whose world matrix depends on it.
void uOmElevator::detachFromCage(uCoord& unit) {
  if (uCoord* parent = unit.getParent()) {
    parent->updateLocalMatrix();
    parent->updateWorldMatrix();
  }
  unit.updateLocalMatrix();
  unit.updateWorldMatrix();
  // A copy and not a reference, because the pose is still needed after the parent is dropped and
  // the unit's matrices may change.
  const ZeMatrix world = unit.mWorldMat;
  unit.setParent(nullptr, -1);
  unit.setPosChecked(ZeVector3(world.m[3].x, world.m[3].y, world.m[3].z));
  ZeVector3 angles;
  unit.setAngle(cSub::getMatrixAngles(angles, world));
  unit.updateWorldMatrix();
}

// ---- The departure's work

void uOmElevator::clearCage() {
  cAreaHit* zone = getZone(2);
  sUnit* units = sUnit::get();
  if (zone && units) {
    const bool everyEnemy = sItem::getStageNo() == kStageClearAll;
    for (u32 line = 0; line < sUnit::kLineNum; ++line) {
      sUnit::MoveLine* moveLine = units->getLine(line);
      // The link is read after the body has run, so the walk relies on kill() leaving the unit in
      // its line for now.
      for (cUnit* unit = moveLine ? moveLine->getTop() : nullptr; unit; unit = unit->mpNext) {
        if (!unit->isAlive()) continue;
        if (uEnemy* enemy = unit->castTo<uEnemy>()) {
          const u32 group = enemy->getKindGroup();
          // In stage kStageClearAll each living enemy goes, wherever it stands. Elsewhere it has
          // to be inside zone 2, and kind groups 0x0d and 0x0e are spared.
          if (everyEnemy || (group != 0x0d && group != 0x0e && zone->isUnitInside(enemy))) enemy->kill();
        } else if (uItem* item = unit->castTo<uItem>()) {
          const sParameter::ITEM_INFO_STRUCT* info = item->getItemInfo();
          // Only items whose record has mbSlot set are removed; those without a record stay.
          if (info && info->mbSlot && zone->isUnitInside(item)) item->kill();
        }
      }
    }
  }
  if (zone)
    if (sNoxEffect* effects = sNoxEffect::get()) effects->releaseAll();
}

// Puts the present players into cActPlWait and ties the loose mines in zone 3 to the cage so that
// they travel along. releaseRiders undoes both and clears kStatusRiding again.
void uOmElevator::boardEverybody() {
  for (s32 n = 0; n < 4; ++n)
    if (uPlayer* player = uOmSwitch::playerOf(n)) {
      player->startEventAction(&cActPlWait::DTI, this, 0);
      player->mPlFlag &= ~0x30u;
    }
  if (cAreaHit* zone = getZone(3)) {
    sUnit* units = sUnit::get();
    updateWorldMatrix();
    for (u32 line = 0; units && line < sUnit::kLineNum; ++line) {
      sUnit::MoveLine* moveLine = units->getLine(line);
      for (cUnit* unit = moveLine ? moveLine->getTop() : nullptr; unit; unit = unit->mpNext) {
        uWpMine* mine = unit->isAlive() ? unit->castTo<uWpMine>() : nullptr;
        // A mine that already has a parent is left with it, which also keeps a mine from entering
        // the list twice. Once kCarriedMax is reached, further mines stay where they are.
        if (!mine || mine->getParent() || mCarriedNum >= kCarriedMax || !zone->isUnitInside(mine)) continue;
        attachToCage(*mine);
        mCarried[mCarriedNum++] = mine;
      }
    }
  }
  if (cNoxMainState* main = cNoxMainState::get()) main->mStatusFlag |= kStatusRiding;
}

// Only players still in cActPlWait go back to action 0; one who has moved on to another action
// keeps it. With nobody aboard and nothing carried it changes little, so preDelete can call it at
// any time.
void uOmElevator::releaseRiders() {
  for (s32 n = 0; n < 4; ++n)
    if (uPlayer* player = uOmSwitch::playerOf(n); player && player->isEventActionOf(&cActPlWait::DTI))
      player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
  for (s32 i = 0; i < mCarriedNum; ++i) {
    if (uCoord* unit = mCarried[i].get() ? mCarried[i].get()->castTo<uCoord>() : nullptr) detachFromCage(*unit);
    mCarried[i] = nullptr;
  }
  mCarriedNum = 0;
  if (cNoxMainState* main = cNoxMainState::get()) main->mStatusFlag &= ~kStatusRiding;
}

// ---- Prompts

namespace omelevator {
uOmElevator* liftOf(cUnit* owner) { return owner ? owner->castTo<uOmElevator>() : nullptr; }
}  // namespace omelevator

// A press decides nothing itself. It passes the wish on as a request, and onRequest chooses
// between opening the lift and forwarding the call.
void uOmElevator::onPressCall(cUnit* owner, s32 slot, s32, s32, f32) {
  if (uOmElevator* lift = omelevator::liftOf(owner)) lift->request(slot, kReqCall, 0);
}

void uOmElevator::onPressCallBack(cUnit* owner, s32 slot, s32, s32, f32) {
  if (uOmElevator* lift = omelevator::liftOf(owner)) lift->request(slot, kReqCallBack, 0);
}

// The player enters the preparatory action at once, without waiting for the answer. cActPlReady
// replaces it when the board event reaches onNetEvent.
void uOmElevator::onPressBoard(cUnit* owner, s32 slot, s32, s32, f32) {
  uOmElevator* lift = omelevator::liftOf(owner);
  uPlayer* player = uOmSwitch::playerOf(slot);
  if (!lift || !player) return;
  player->startEventAction(&cOmEventPL_ActPre::DTI, lift, 0);
  lift->request(slot, kReqBoard, lift->getGoAction());
}

// Boarding is tested here and again in onRequest, because it can close between the press and the
// decision.
void uOmElevator::onPressLeave(cUnit* owner, s32 slot, s32, s32, f32) {
  uOmElevator* lift = omelevator::liftOf(owner);
  uPlayer* player = uOmSwitch::playerOf(slot);
  if (!lift || !player || !lift->isBoardingOpen()) return;
  player->startEventAction(&cOmEventPL_ActPre::DTI, lift, 0);
  lift->request(slot, kReqLeave, 0);
}

// ---- The host's decision and every member's side

void uOmElevator::onRequest(s32 n, s32 kind, s32 arg) {
  // Without a session the event goes straight to onNetEvent, so playing alone runs through the
  // same handling as playing together.
  const auto forward = [&](s32 k) {
    if (omelevator::sessionUp())
      sendNetRequest(n, k, arg);
    else
      onNetEvent(n, k, arg);
  };
  switch (kind) {
    case kReqBoard:
      forward(kind);
      break;
    case kReqLeave:
      if (!isBoardingOpen()) return;
      // The bit goes before the event is sent, so the next count is already right: with two aboard
      // and one leaving, a kReqReady that follows sees 1 and is dropped. onNetEvent clears it
      // again, which does no harm.
      clearPlayerBit(n);
      forward(kind);
      break;
    case kReqCall:
      if (!(mStElevator & kStOpened))
        requestAction(kActOpen, 0, nullptr, -1, 0);
      else
        forward(kind);
      break;
    case kReqCallBack:
      if (mStElevator & kStAway)
        requestAction(kActCalled, 0, nullptr, -1, 0);
      else
        forward(kind);
      break;
    case kReqReady:
      if (countPlayerBits() >= 2) forward(kind);
      break;
    case kReqDepart:
      // Departure needs all players engaged, at least two of them aboard, and a lift not already
      // in its go action. Otherwise the refusal is sent, and onNetEvent answers it by restoring
      // the players' hits.
      if (areAllPlayersEngaged() && countPlayerBits() >= 2 && mActionNo != getGoAction()) {
        requestAction(getGoAction(), 0, nullptr, -1, 0);
        disablePlayerHits();
      } else {
        forward(kReqRefused);
      }
      break;
    default:
      break;
  }
}

// The player bits change even if the player object is missing here, so the count follows the
// events and not which players happen to exist. Only the player's own action depends on the
// object.
void uOmElevator::onNetEvent(s32 n, s32 kind, s32) {
  uPlayer* player = uOmSwitch::playerOf(n);
  switch (kind) {
    case kReqBoard:
      setPlayerBit(n);
      if (player) player->startEventAction(&cActPlReady::DTI, this, 0);
      break;
    case kReqLeave:
      clearPlayerBit(n);
      if (player) player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
      break;
    case kReqReady:
      requestRelease(n);
      break;
    case kReqRefused:
      restorePlayerHits();
      break;
    default:
      break;
  }
}
