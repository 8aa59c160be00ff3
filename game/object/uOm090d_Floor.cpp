// The moving floor: its actions on the progress, the placement between the
// landings with its collision parts, and the grinding and arrival marks.
#include "game/object/uOm090d_Floor.h"

#include <algorithm>
#include <cstring>

#include "game/flow/physics/rHkCollision.h"
#include "game/flow/stage/aStageBase.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Slides a floor model along a straight segment and reports its starts, stops and arrivals.
// setParams leaves four values in the shared words; the start of any of the actions copies them
// into mProgress, mAccel, mVelocity and mVelocityMax, so they must be written before the action is
// requested. The move of the action may then change the progress, and moveObject turns it into a
// position, hands the matrix to the stage collision parts and compares it with mLastProgress to
// pick effects and sounds. moveAfter brings the physics bodies to the model.
ZE_DTI_DEFINE(uOm090d_Floor, uObjModel, 0, uOm090d_Floor::kKindId)
ZE_DTI_DEFINE(uOm090d_Floor::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOm090d_Floor::cActWait, uOm090d_Floor::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm090d_Floor::cActMove, uOm090d_Floor::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm090d_Floor::cActStop, uOm090d_Floor::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm090d_Floor::cActAuto, uOm090d_Floor::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm090d_Floor::cActDock, uOm090d_Floor::cActBase, 0, 0)

using Floor = uOm090d_Floor;

const ZeVector3 Floor::kPointA(-3750, 900, -16640);
const ZeVector3 Floor::kPointB(-3750, 900, -18025);

namespace {

const uPawn::ActionRow kFloorRows[5] = {{&Floor::cActWait::DTI, 0},
                                        {&Floor::cActMove::DTI, 0},
                                        {&Floor::cActStop::DTI, 0},
                                        {&Floor::cActAuto::DTI, 0},
                                        {&Floor::cActDock::DTI, 0}};

constexpr uWork::ResourceRow kFloorResources[4] = {
    {"pawn\\om\\om090d\\model\\om090D", &rModel::DTI},
    {"pawn\\om\\om090d\\motion\\om090d", &rMotionList::DTI},
    {"sound\\se\\om\\se_om090d", &rSoundRequest::DTI},
    {"pawn\\om\\om090d\\havok\\om090D", &rHkCollision::DTI},
};

f32 stepOf(const Floor& f) { return f.getObjectStep(); }

}  // namespace

Floor::uOm090d_Floor() { setHitMasks(kAttackValue, kDamageValue); }

Floor::~uOm090d_Floor() { preDelete(); }

// Also runs from the destructor, so it has to bear a second call: the handle goes back to -1 once
// the moving effect is ended.
void Floor::preDelete() {
  clearActions();
  if (sNoxEffect* effects = sNoxEffect::get(); effects && mMoveEffect >= 0) effects->endOwnerEffect(mMoveEffect);
  mMoveEffect = -1;
}

const uWork::ResourceRow* Floor::getResourceTable() { return kFloorResources; }
const uPawn::ActionRow* Floor::getActionTable() { return kFloorRows; }

bool Floor::setResource(cResource* resource, s32 index) {
  // Only a collision resource is taken here, to build mHavok; a null resource or one of another
  // type goes on to the base class.
  if (rHkCollision* collision = resource ? resource->castTo<rHkCollision>() : nullptr)
    return mHavok.createFromResource(collision, this, false, true, false);
  return uObjModel::setResource(resource, index);
}

void Floor::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  mLastProgress = 0.0f;
  mbMoving = 0;
  mMoveEffect = -1;
  mHavok.setMotionType(kMotionKeyframed);
  updateLocalMatrix();
  updateWorldMatrix();
  mHavok.placeBodiesAtModel(this, 2);
  mbAttrOwner = 0;
}

// Copies bits, not numbers, because mShared holds 32-bit words. A running action does not see the
// new values: they are read when an action starts.
void Floor::setParams(f32 progress, f32 accel, f32 velocity, f32 velocityMax) {
  const f32 values[4] = {progress, accel, velocity, velocityMax};
  for (u32 n = 0; n < 4; ++n) std::memcpy(&mShared[n], &values[n], sizeof(u32));
}

f32 Floor::getParam(u32 n) const {
  f32 value = 0.0f;
  if (n < 4) std::memcpy(&value, &mShared[n], sizeof value);
  return value;
}

// Linear blend of the landings. With g = 0.25, z is -16640 * 0.75 - 18025 * 0.25 = -16986.25,
// while x and y are the same at both ends.
ZeVector3 Floor::placeAt(f32 g) { return kPointA * (1.0f - g) + kPointB * g; }

void Floor::moveAfter() {
  uObjModel::moveAfter();
  if (mHavok.getRigidBodyNum()) mHavok.placeBodiesAtModel(this, 2);
}

// A null handle is for effects that nobody ends later. Without an effect manager the handle keeps
// its old value.
void Floor::spawnEffect(u32 number, s32* handle) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return;
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindStage;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = kEffectStage;
  key.mWord[sNoxEffect::EffectKey::kNo] = number;
  const s32 made = effects->spawnOnUnit(key, this, 0);
  if (handle) *handle = made;
}

void Floor::placeParts() {
  aStageBase* stage = aStageBase::getCurrent();
  if (!stage) return;
  stage->setCollisionPartState(0, kCollisionKey, &mWorldMat, true);
  stage->setCollisionPartState(1, kCarriedKey, &mWorldMat, true);
}

void Floor::moveObject() {
  uObjModel::moveObject();
  const f32 g = mProgress;
  if (!mbAttrOwner) {
    if (aStageBase* stage = aStageBase::getCurrent()) stage->addCollisionAttrParam(s32(kCollisionKey), this, -1);
    mbAttrOwner = 1;
  }
  // The matrices must be rebuilt between the new position and placeParts, which passes mWorldMat
  // on; otherwise the collision would trail the model by a frame.
  setPosChecked(placeAt(g));
  updateLocalMatrix();
  updateWorldMatrix();
  placeParts();
  // Movement is judged by the progress alone, not by the velocity, so a floor held at a landing by
  // the clamp counts as stopped.
  if (g == mLastProgress) {
    if (mbMoving) {
      mbMoving = 0;
      if (sNoxEffect* effects = sNoxEffect::get(); effects && mMoveEffect >= 0) effects->endOwnerEffect(mMoveEffect);
      mMoveEffect = -1;
      playSeAt(kSeStop, mPos);
    }
  } else if (!mbMoving) {
    mbMoving = 1;
    spawnEffect(kEffectMove, &mMoveEffect);
    playSeEx(kSeMove, this, -1);
  }
  // An arrival needs a last progress strictly between the ends: 0.98 then 1.0 marks landing B
  // once, and the next frame, 1.0 again, gives the stop sound. A jump straight from 0 to 1 marks
  // no arrival.
  const bool wasBetween = mLastProgress != 0.0f && mLastProgress != 1.0f;
  if (wasBetween && (g == 0.0f || g == 1.0f)) {
    setMotionLayer0(0, 0.0f, 0.0f, 1.0f, 4);
    spawnEffect(g == 1.0f ? kEffectArriveB : kEffectArriveA, nullptr);
    playSeAt(kSeArrive, mPos);
  }
  mLastProgress = g;
}

// ---- Actions

Floor* Floor::cActBase::getFloor() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOm090d_Floor>() : nullptr;
}

void Floor::cActBase::start() {
  for (u8& b : mStep) b = 0;
  Floor* f = getFloor();
  if (!f) return;
  f->mProgress = f->getParam(0);
  f->mAccel = f->getParam(1);
  f->mVelocity = f->getParam(2);
  f->mVelocityMax = f->getParam(3);
}

void Floor::cActMove::move() {
  Floor* f = getFloor();
  if (!f) return;
  const f32 dt = stepOf(*f);
  // The progress uses the velocity from before this frame's acceleration. From rest with accel 1
  // and step 1 it stays put, and the velocity becomes 0.08 if the maximum allows. The maximum must
  // not be negative, as std::clamp needs its low bound below or equal to the high one.
  f->mProgress = std::clamp(f->mProgress + f->mVelocity * dt, 0.0f, 1.0f);
  f->mVelocity = std::clamp(f->mVelocity + f->mAccel * kMoveAccel * dt, -f->mVelocityMax, f->mVelocityMax);
}

void Floor::cActStop::move() {
  Floor* f = getFloor();
  if (!f) return;
  const f32 dt = stepOf(*f);
  f->mProgress = std::clamp(f->mProgress + f->mVelocity * dt, 0.0f, 1.0f);
  f->mVelocity -= f->mAccel * kStopAccel * dt;
  // Braking works against the sign of mAccel and ends at zero instead of reversing: with accel 1
  // and step 1, velocity 0.08 goes to 0.03, then -0.02 is cut to 0.
  if ((f->mAccel > 0.0f && f->mVelocity <= 0.0f) || (f->mAccel < 0.0f && f->mVelocity >= 0.0f)) f->mVelocity = 0.0f;
}

void Floor::cActAuto::move() {
  Floor* f = getFloor();
  if (!f) return;
  // Runs at a constant rate and does not read mVelocity; mAccel serves as a signed share of the
  // maximum. Maximum 0.2, accel -0.5 and step 1 move the progress by -0.1.
  f->mProgress += stepOf(*f) * f->mVelocityMax * f->mAccel;
}
