// The corpses: their resources, montage, the ragdoll and fixed starts, the
// settling sounds and the push of shots and blasts.
#include "game/object/uOmDead.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/physics/rHkRBInfoList.h"
#include "game/flow/physics/sHavok.h"
#include "game/flow/script/order/cFSMOrderKinds.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/system/sFps.h"
#include "game/object/uOmHavok.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Loads a corpse, poses it by its montage number and leaves it in the wait row until a ragdoll or
// fixed row is requested. The start of either row builds the physics bodies through startBodies,
// and its move then copies them onto the joints every step. Pushes arrive separately through
// onHavokImpulse, which scales them by source and drops capped ones while the cool-down counted in
// moveObject runs. The corpse kinds at the end differ only in their resource tables and kind ids.
ZE_DTI_DEFINE(uOmDead, uObjModel, 0x1, 0)
ZE_DTI_DEFINE(cOmDeadAction_wait, cAction, 0, 0)
ZE_DTI_DEFINE(cOmDeadAction_ragdoll, cAction, 0, 0)
ZE_DTI_DEFINE(cOmDeadAction_fixed, cOmDeadAction_ragdoll, 0, 0)
ZE_DTI_DEFINE(cOmDeadAction_dummy, cAction, 0, 0)

f32 uOmDead::sImpulseMax = 3000.0f;

namespace {

// The first three rows follow the order of the Act enum; dummies fill the table up to kActionNum,
// the count that getActionCount reports.
const uPawn::ActionRow kDeadRows[uOmDead::kActionNum] = {
    {&cOmDeadAction_wait::DTI, 0},  {&cOmDeadAction_ragdoll::DTI, 0}, {&cOmDeadAction_fixed::DTI, 0},
    {&cOmDeadAction_dummy::DTI, 0}, {&cOmDeadAction_dummy::DTI, 0},   {&cOmDeadAction_dummy::DTI, 0},
    {&cOmDeadAction_dummy::DTI, 0}};

// Without the frame timer this gives 0, so the fixed row's clock stands still and no settling
// sound is sampled.
f32 deadFrameSeconds() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 0.0f;
}

}  // namespace

uOmDead::~uOmDead() {
  mpMontage.release();
  clearActions();
  for (cResourceRef& holder : mpCollision) holder.release();
  mHavok.clear();
}

cFSMOrder* uOmDead::createFsmOrder() { return new cFSMOrderDead(this); }

void uOmDead::preDelete() { clearActions(); }

const uPawn::ActionRow* uOmDead::getActionTable() { return kDeadRows; }

rHkCollision* uOmDead::getFirstCollision() const {
  cResource* r = mpCollision[0].get();
  return r ? r->castTo<rHkCollision>() : nullptr;
}

rHkCollision* uOmDead::getSecondCollision() const {
  cResource* r = mpCollision[1].get();
  return r ? r->castTo<rHkCollision>() : nullptr;
}

// A held montage resource decides the count; mMontageSetNum serves only without one, and a
// negative value counts as 0.
u32 uOmDead::getMontageCount() const {
  const rModelMontage* montage = getMontage();
  return montage ? montage->getMontageNum() : u32(mMontageSetNum > 0 ? mMontageSetNum : 0);
}

void uOmDead::setMontageNo(s32 n) {
  // The cast keeps the comparison below signed; against an unsigned count a negative remainder
  // would look huge and be clamped to the last entry.
  const s32 count = s32(getMontageCount());
  if (count > 0 && n != -1) {
    // With 12 entries, 315 leaves 15, which is past the end, and becomes 300 + 11 = 311; -205
    // leaves -5 and becomes -1.
    const s32 r = n % 100;  // keeps the sign of n
    if (r >= count)
      n = (n / 100) * 100 + count - 1;
    else if (r < -1)
      n = -1;
  }
  mMontageNo = n;
  // Negative numbers are stored but never applied, so the model keeps the pose it has.
  if (const rModelMontage* montage = getMontage(); montage && n >= 0) montage->apply(this, u32(n));
}

rModelMontage* uOmDead::getMontage() const {
  cResource* r = mpMontage.get();
  return r ? r->castTo<rModelMontage>() : nullptr;
}

// Swaps the resource only: the new montage shows at the next setMontageNo, which also clamps the
// number to its count.
void uOmDead::setMontage(rModelMontage* montage) { mpMontage.set(montage); }

void uOmDead::registerProperties(ZePropertyList* list) {
  uObjModel::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "Montage");
  list->addCustomAccessor<&uOmDead::getMontage, &uOmDead::setMontage>(this, "mprMontage", "resource");
  // Goes through setMontageNo, so an edited number is clamped and posed at once.
  list->addAccessor<&uOmDead::getMontageNo, &uOmDead::setMontageNo>(this, "MontageNo", ZeProperty::kS32, 0x80);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "Havok");
  list->addMember(this, "mHavok", ZeProperty::kClass, &mHavok, 3);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMember(this, "mImpulseMax", ZeProperty::kF32, &sImpulseMax);
  list->addMember(this, "mSetAction", ZeProperty::kS32, &mSetAction);
}

bool uOmDead::setResource(cResource* resource, s32 index) {
  if (!resource) return uObjModel::setResource(resource, index);
  if (resource->castTo<rModelMontage>()) {
    mpMontage.set(resource);
    return true;
  }
  // Collisions take the free slots in the order they arrive, whatever the index: the first serves
  // the fixed row, the second the ragdoll row. With both slots filled, a further one goes to the
  // base class.
  if (resource->castTo<rHkCollision>())
    for (cResourceRef& holder : mpCollision)
      if (!holder.get()) {
        holder.set(resource);
        return true;
      }
  return uObjModel::setResource(resource, index);
}

void uOmDead::init() {
  // No object-base set-up: a corpse keeps no lights, culling or push-out of
  // the placed objects.
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  // The number may have been stored before a montage was there to check it against; setting it
  // again after the load clamps it and applies the pose.
  setMontageNo(mMontageNo);
  requestAction(kActWait, 0);
  mObjAdj.setAllSkip(true);
}

void uOmDead::moveObject() {
  uObjModel::moveObject();
  // The cool-down starts here and not at the push, so capped pushes that arrive before this call
  // all get through, such as one blast reaching several bodies. With a step of 0.125 the 0.5 then
  // runs out after four more calls.
  if (mbCappedImpulse) {
    mImpulseCool = kCapCoolSeconds;
    mbCappedImpulse = 0;
    return;
  }
  mImpulseCool -= getObjectStep();
  if (mImpulseCool < 0.0f) mImpulseCool = 0.0f;
}

// Only reports that a cap is due; the caller cuts the length. A push of length 1000 becomes 300
// from a light drop and 50 from a faint one. The drop word is compared as a whole, so a word with
// further bits set gets neither scale nor cap.
ZeVector3 uOmDead::scaleImpulse(const ZeVector3& impulse, const cUnit* source, bool* capped) {
  f32 scale = 1.0f;
  bool cap = false;
  const ImpulseSource from = classifyImpulseSource(source);
  switch (from.mKind) {
    case ImpulseSource::kLauncher:
    case ImpulseSource::kExplosive:
      cap = true;
      break;
    case ImpulseSource::kWeapon:
      if (from.mDrop == kDropLight) scale = kScaleLight;
      else if (from.mDrop == kDropFaint) scale = kScaleFaint;
      else if (from.mDrop == kDropHeavy) cap = true;
      break;
    default:
      break;
  }
  if (capped) *capped = cap;
  return impulse * scale;
}

void uOmDead::onHavokImpulse(phys::Handle body, const ZeVector3& impulse, const ZeVector3& point, cUnit* source,
                             bool atPoint) {
  bool capped = false;
  ZeVector3 v = scaleImpulse(impulse, source, &capped);
  if (capped) {
    // A capped push during the cool-down is dropped whole and not counted; uncapped ones never
    // wait.
    if (mImpulseCool > 0.0f) return;
    mbCappedImpulse = 1;
    v = capImpulse(v, sImpulseMax);
  }
  uOmHavok::pushBody(body, v, point, atPoint);
  ++mImpulseCount;
}

bool uOmDead::startBodies(rHkCollision* collision) {
  if (!collision) return false;  // a collision file that failed to load: the corpse stays as it lies
  // The bodies must exist before the pinning loop, which asks mHavok for their number and handles.
  mHavok.startRagdoll(collision, this);
  sHavok* havok = sHavok::get();
  // The mask has 32 bits, so bodies from index 32 on cannot be pinned and the shift stays in
  // range. A mask of 0x5 pins bodies 0 and 2.
  for (u32 i = 0; i < 32 && havok; ++i)
    if ((mFixFlag >> i & 1) && i < mHavok.getRigidBodyNum())
      havok->setBodyMotionType(cHavok::kMotionFixed, mHavok.getRigidBody(i));
  return true;
}

// ---- Actions

uOmDead* cOmDeadAction_ragdoll::getBody() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmDead>() : nullptr;
}

void cOmDeadAction_ragdoll::start() {
  if (uOmDead* body = getBody()) body->startBodies(body->getSecondCollision());
}

void cOmDeadAction_ragdoll::move() {
  if (uOmDead* body = getBody()) body->mHavok.applyBodiesToJoints(body);
}

// Replaces the ragdoll start without calling it, so the bodies come from the first collision
// instead of the second.
void cOmDeadAction_fixed::start() {
  uOmDead* body = getBody();
  mJointNo = 0;
  mTimer = 0.0f;
  if (!body) return;
  body->startBodies(body->getFirstCollision());
  body->getWorldPos(&mLastPos, 0);
}

void cOmDeadAction_fixed::move() {
  uOmDead* body = getBody();
  if (!body) return;
  // The bodies go onto the joints first; otherwise the matrix read below would still hold the
  // previous step's pose.
  body->mHavok.applyBodiesToJoints(body);
  const ZeMatrix& m = body->getJointMatrix(mJointNo);
  const ZeVector3 p(m.m[3].x, m.m[3].y, m.m[3].z);
  if (mTimer >= uOmDead::kSettleSeconds) {
    // mLastPos is renewed every step, so this is the movement of a single step, not of the whole
    // second.
    const ZeVector3 d = p - mLastPos;
    const f32 d2 = d.x * d.x + d.y * d.y + d.z * d.z;
    // The larger limit is tested first. Moving 2 units gives 4 and the heavy sound, 1 unit gives 1
    // and the light one, 0.5 gives 0.25 and silence.
    const s32 entry = d2 >= uOmDead::kSettleHeavy ? uOmDead::kSeSettleHeavy
                      : d2 >= uOmDead::kSettleLight ? uOmDead::kSeSettleLight
                                                    : -1;
    if (entry >= 0) {
      body->playSeAt(entry, p);
      mLastSettle = entry;
    }
    // Restarts after every sample, with or without a sound, so at most one sound plays per second.
    mTimer = 0.0f;
  }
  mTimer += deadFrameSeconds();
  mLastPos = p;
}

// ---- Resource tables

namespace {

// em9400 must stay ahead of em9401: setResource tells the two collisions apart only by their
// order.
#define GW_DEAD_SHARED_ROWS                                                                       \
  {"pawn\\em\\em10\\soft\\em10", &rHit::DTI}, {"pawn\\em\\em94\\soft\\em94", &rObjAdj::DTI},      \
      {"pawn\\em\\em94\\havok\\em9400", &rHkCollision::DTI},                                      \
      {"pawn\\em\\em94\\havok\\em9401", &rHkCollision::DTI}, {nullptr, &rHkRBInfoList::DTI}
constexpr uWork::ResourceRow kDeadRowsde94[] = {
    {"pawn\\em\\em94\\model\\em9400", &rModel::DTI}, {nullptr, &rModelMontage::DTI}, {nullptr, &rMotionList::DTI},
    GW_DEAD_SHARED_ROWS, {nullptr, &rCommonEffect::DTI}, {nullptr, &rSoundRequest::DTI}};
constexpr uWork::ResourceRow kDeadRowsde99[] = {
    {"pawn\\em\\em99\\model\\em9900", &rModel::DTI}, {nullptr, &rModelMontage::DTI}, {nullptr, &rMotionList::DTI},
    GW_DEAD_SHARED_ROWS, {"effect\\cef\\om\\omde99", &rCommonEffect::DTI},
    {"sound\\se\\om\\se_omde99", &rSoundRequest::DTI}};
// Model and montage share one path and differ only in the resource type asked for.
constexpr uWork::ResourceRow kDeadRowsde9a[] = {
    {"pawn\\em\\em9a\\model\\em9a00", &rModel::DTI}, {"pawn\\em\\em9a\\model\\em9a00", &rModelMontage::DTI},
    {nullptr, &rMotionList::DTI}, GW_DEAD_SHARED_ROWS, {"effect\\cef\\om\\omde9a", &rCommonEffect::DTI},
    {"sound\\se\\om\\se_omde9a", &rSoundRequest::DTI}, {"sound\\se\\om\\se_omde9a", &rSoundMotionSe::DTI}};
// Has its own model and montage but uses the effect and sound files of omde9a, so a change to
// those reaches both corpses.
constexpr uWork::ResourceRow kDeadRowsde8a[] = {
    {"pawn\\em\\em9a\\model\\em8a00", &rModel::DTI}, {"pawn\\em\\em9a\\model\\em8a00", &rModelMontage::DTI},
    {nullptr, &rMotionList::DTI}, GW_DEAD_SHARED_ROWS, {"effect\\cef\\om\\omde9a", &rCommonEffect::DTI},
    {"sound\\se\\om\\se_omde9a", &rSoundRequest::DTI}, {"sound\\se\\om\\se_omde9a", &rSoundMotionSe::DTI}};
#undef GW_DEAD_SHARED_ROWS

}  // namespace

// The count comes from the same array that is returned, so an added row is counted by itself; rows
// must be a real array, since sizeof on a pointer would give a wrong count.
#define GW_DEAD_DEFINE(name, rows, kind)                                 \
  ZE_DTI_DEFINE(name, uOmDead, 0, kind)                                   \
  const uWork::ResourceRow* name::getResourceTable() { return rows; }     \
  u32 name::getResourceCount() { return u32(sizeof(rows) / sizeof(rows[0])); }
GW_DEAD_DEFINE(uOmde94, kDeadRowsde94, 0x06de0094u)
GW_DEAD_DEFINE(uOmde99, kDeadRowsde99, 0x06de0099u)
GW_DEAD_DEFINE(uOmde9a, kDeadRowsde9a, 0x06de009au)
GW_DEAD_DEFINE(uOmde8a, kDeadRowsde8a, 0x06de008au)
#undef GW_DEAD_DEFINE
