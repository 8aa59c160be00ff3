// The follower's members and properties, its life, the joint pose, the two
// actions (follow and fall back) and the eleven classes with their rows.
#include "game/object/uOmFollow.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/object/ZePropertyList.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/hit/cHit.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/sound/sNoxSound.h"
#include "render/resource/rModel.h"
#include "sound/rSoundRequest.h"

// Drives joint 1 of a model from a percentage. Stage code feeds mVol through addVolume,
// getProgress reduces the entries to one value, and the running action brings mCurrent to it:
// cActWait jumps there, cActMove lets it drop under acceleration. applyPose turns mCurrent into
// the joint's local matrix, so the actions never touch the joint themselves. The two actions hand
// over to each other by request and share mCurrent and mState on the follower. The concrete
// classes at the end supply start values and a resource table.
ZE_DTI_DEFINE_NOINSTANCE(uOmFollow, uObjModel, 1, 0)
ZE_DTI_DEFINE(uOm0875, uOmFollow, 0, 0x06087500u)
ZE_DTI_DEFINE(uOm08a4, uOmFollow, 0, 0x06087501u)
ZE_DTI_DEFINE(uOm08a3, uOmFollow, 0, 0x06087503u)
ZE_DTI_DEFINE(uOm08a8, uOmFollow, 0, 0x06087504u)
ZE_DTI_DEFINE(uOm08a7, uOmFollow, 0, 0x06087505u)
ZE_DTI_DEFINE(uOm08ab, uOmFollow, 0, 0x06087506u)
ZE_DTI_DEFINE(uOm08ae, uOmFollow, 0, 0x06087507u)
ZE_DTI_DEFINE(uOm0913, uOmFollow, 0, 0x06087508u)
ZE_DTI_DEFINE(uOm08ea, uOmFollow, 0, 0x06087509u)
ZE_DTI_DEFINE(uOm090f, uOmFollow, 0, 0x0608750bu)
ZE_DTI_DEFINE(uOm091c, uOmFollow, 0, 0x0608750cu)
ZE_DTI_DEFINE(uOmFollow::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOmFollow::cActWait, uOmFollow::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmFollow::cActMove, uOmFollow::cActBase, 0, 0)

namespace omfollow {

// Indexed by the Action enum, so the rows must stay in the order kActWait, kActMove; the array
// size is tied to kActionNum.
const uPawn::ActionRow kRows[uOmFollow::kActionNum] = {
    {&uOmFollow::cActWait::DTI, 0},
    {&uOmFollow::cActMove::DTI, 0},
};

// Action changes go to the co-op peers.
constexpr u32 kNetFlagSend = 0;

}  // namespace omfollow

const uPawn::ActionRow* uOmFollow::getActionTable() { return omfollow::kRows; }

// ---- Life

uOmFollow::uOmFollow() { setHitMasks(kHitGroup0, kHitGroup1); }

// Body and actions are given up here because the uObjModel part still exists at this point; its
// own destructor runs after this one.
uOmFollow::~uOmFollow() {
  mBody.clear();
  clearActions();
}

void uOmFollow::preDelete() { clearActions(); }

// mMax and mMaxAngle are two views of one field, as are mBase and mBaseAngle: the angle form is in
// degrees, the field in radians. Entering 90 as mMaxAngle stores about 1.5708 in mMax. mCurrent
// and mState are read-only here because the actions overwrite them.
void uOmFollow::registerProperties(ZePropertyList* list) {
  uObjModel::registerProperties(list);
  list->addMember(this, "mMoveType", ZeProperty::kU8, &mMoveType);
  list->addMember(this, "mCurrent", ZeProperty::kF32, &mCurrent, ZeProperty::kAttrReadOnly);
  list->addMember(this, "mState", ZeProperty::kU8, &mState, ZeProperty::kAttrReadOnly);
  list->addMember(this, "mMax", ZeProperty::kF32, &mMax);
  list->addAccessor<&uOmFollow::getMaxAngle, &uOmFollow::setMaxAngle>(this, "mMaxAngle", ZeProperty::kF32);
  list->addMember(this, "mBase", ZeProperty::kF32, &mBase);
  list->addAccessor<&uOmFollow::getBaseAngle, &uOmFollow::setBaseAngle>(this, "mBaseAngle", ZeProperty::kF32);
  list->addMarker(this, ZeProperty::kGroup, "Volume");
  list->addArray(this, "mVol", ZeProperty::kF32, mVol);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "Motion");
  list->addMember(this, "mAccel", ZeProperty::kF32, &mAccel);
  list->addMember(this, "mRestitution", ZeProperty::kF32, &mRestitution);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

// The matrices are refreshed before placeBodiesAtModel, which puts the physics bodies where the
// model stands; placing them first would use a stale position.
void uOmFollow::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  requestAction(kActWait, omfollow::kNetFlagSend, nullptr, -1, 0);
  // The follower pushes nothing out itself: its physics body carries
  // the collision.
  mObjAdj.setAllSkip(true);
  updateMotion();
  updateLocalMatrix();
  updateWorldMatrix();
  mBody.setMotionType(cHavok::kMotionFixed);
  updateLocalMatrix();
  updateWorldMatrix();
  mBody.placeBodiesAtModel(this, 2);
}

void uOmFollow::moveAfter() {
  uObjModel::moveAfter();
  // Not every class has an rHkCollision row (uOm08a4 has none), so the first link is tested before
  // the bodies are moved after the model.
  if (mBody.getLink(0)) mBody.placeBodiesAtModel(this, 2);
}

// A collision resource builds mBody and goes no further, so its result is the answer and the index
// is not used. Null and other resource types fall through to the base class.
bool uOmFollow::setResource(cResource* resource, s32 index) {
  if (rHkCollision* collision = resource ? resource->castTo<rHkCollision>() : nullptr)
    return mBody.createFromResource(collision, this, false, true, false);
  return uObjModel::setResource(resource, index);
}

// Frame time scaled by this object's own time scale. Without an sFps instance it is 0, so the
// timers that use it stand still.
f32 uOmFollow::frameSeconds() const {
  const sFps* fps = sFps::get();
  return mTimeScale * (fps ? fps->mDeltaSec : 0.0f);
}

// The invulnerability timer is counted down first, so a hit can land in the same frame in which it
// runs out. The pose comes after the base update, because it replaces whatever local matrix joint
// 1 had by then.
void uOmFollow::update() {
  countDownMuteki(frameSeconds());
  if (mMutekiTimer <= 0.0f) {
    const DmgInfo* record = mHit.getDmgInfo();
    // A record counts only with its Flag set and an attacker root found; the follower's own hits
    // are dropped on the next line.
    const uCoord* attacker = record && record->Flag ? cHit::getAttackerRoot(record) : nullptr;
    if (attacker && attacker != this) damage(record->DmgPoint, record->MutekiTimer);
  }
  uObjModel::update();
  applyPose();
}

// Replaces the whole local matrix of joint 1, so the axes that the move type does not name are set
// to zero. A model without that joint is left alone.
void uOmFollow::applyPose() {
  uModel::Joint* joint = getJoint(1);
  if (!joint) return;
  // mMax is the travel at 100 percent: a distance for the slide types, radians for the turn types.
  // With mMax 500, mCurrent 50 and mBase 0 the joint sits at 250.
  const f32 value = mMax * mCurrent * 0.01f + mBase;
  ZeVector3 trans(0, 0, 0), angles(0, 0, 0);
  switch (mMoveType) {
    case kMoveX: trans.x = value; break;
    case kMoveY: trans.y = value; break;
    case kMoveZ: trans.z = value; break;
    case kTurnX: angles.x = value; break;
    case kTurnY: angles.y = value; break;
    case kTurnZ: angles.z = value; break;
    default: break;
  }
  ZeMatrix local;
  cSub::matrixFromPosAngles(local, trans, angles);
  joint->setLocalMat(local);
  // Has to follow setLocalMat, so that the world matrices take in the new joint pose.
  updateWorldMatrix();
}

// ---- What stage code calls

f32 uOmFollow::getProgress() const {
  f32 best = 0.0f;
  for (f32 v : mVol) best = std::max(best, v);
  return best;
}

// An entry at 95 plus 10 is stored as 100 and answers false; 95 plus 4 gives 99 and true. There is
// no lower limit: 10 minus 30 stores -20, which getProgress then passes over.
bool uOmFollow::addVolume(u32 index, f32 delta) {
  if (index >= kVolNum) return false;
  const f32 sum = mVol[index] + delta;
  if (sum >= kFull) {
    mVol[index] = kFull;
    return false;
  }
  mVol[index] = sum;
  return true;
}

// Does nothing without the sound system or a sound resource; uOm091c, for one, has a null path in
// its sound row. The movement and stop entries use the follower as key, the bounce uses the
// address of mRestitution, so the two stay distinct.
void uOmFollow::playSound(s32 entry, const void* key) {
  sNoxSound* sound = sNoxSound::get();
  if (!sound || !mSoundResource.get()) return;
  sound->playSeOnJoint(mSoundResource.get(), entry, key, this, 0);
}

// ---- Actions

void uOmFollow::cActBase::start() {
  // The owner is cast once and kept. With no owner, or one of another class, mpFollow is null and
  // the moves and ends of both actions do nothing.
  cUnit* owner = getOwner();
  mpFollow = owner ? owner->castTo<uOmFollow>() : nullptr;
  mStep[0] = mStep[1] = 0;
}

void uOmFollow::cActWait::start() {
  cActBase::start();
  mbSound = 0;
  mSoundTimer = 0.0f;
}

// Three cases in a fixed order: a drop that must fall, a value already reached, and a jump to a
// new value. With mAccel 0 the first case never applies, so a drop is followed at once like a
// rise.
void uOmFollow::cActWait::move() {
  uOmFollow* f = mpFollow;
  if (!f) return;
  const f32 progress = f->getProgress();
  // Tested before the settled check, so even a drop smaller than kSettled starts the fall when
  // there is an acceleration.
  if (f->mAccel != 0.0f && progress < f->mCurrent) {
    f->requestAction(kActMove, omfollow::kNetFlagSend, nullptr, -1, 0);
    f->mState = kStateFall;
    return;
  }
  if (std::fabs(f->mCurrent - progress) <= kSettled) {
    // The movement sound outlives the last change by kSoundSeconds. Progress that arrives in small
    // steps with short gaps therefore keeps one sound running instead of restarting it at each
    // step.
    if (mbSound) {
      mSoundTimer -= f->frameSeconds();
      if (mSoundTimer <= 0.0f) {
        f->playSound(kSeStop);
        mbSound = 0;
        mSoundTimer = 0.0f;
      }
    }
    f->mState = kStateRest;
    return;
  }
  const s32 direction = progress > f->mCurrent ? 1 : 2;
  f->mCurrent = progress;
  // The sound starts only on the first movement or when the direction turns. mDirection may be
  // left over from an earlier wait, but it is not read while mbSound is 0. The stop entry goes
  // first, to end the sound of the other direction.
  if (!mbSound || direction != mDirection) {
    f->playSound(kSeStop);
    f->playSound(direction == 1 ? kSeUp : kSeDown);
    mbSound = 1;
  }
  // Re-armed by each change, so the countdown above runs from the latest one.
  mSoundTimer = kSoundSeconds;
  f->mState = kStateFollow;
  mDirection = direction;
}

// Needed when the fall takes over while the movement sound still runs; cActMove would otherwise
// start its own sound on top of it.
void uOmFollow::cActWait::end() {
  if (mpFollow && mbSound) {
    mpFollow->playSound(kSeStop);
    mbSound = 0;
  }
}

void uOmFollow::cActMove::start() {
  cActBase::start();
  mVelocity = 0.0f;
  // Copied at the start, so a change of mAccel during a fall takes effect from the next fall.
  // mRestitution, by contrast, is read at each landing.
  mAcceleration = mpFollow ? mpFollow->mAccel : 0.0f;
  mbSounded = 0;
}

// Velocity is in percent per call and negative means down. With mCurrent 50, progress 0 and
// acceleration 0.5, the fourteenth call lands at -7, which bounces at 1.75 with restitution 0.25.
// Six calls later it lands at -1.25, too slow for another bounce, and the wait action is
// requested.
void uOmFollow::cActMove::move() {
  uOmFollow* f = mpFollow;
  if (!f) return;
  mVelocity -= mAcceleration;
  f->mCurrent += mVelocity;
  const f32 progress = f->getProgress();
  // The progress is the floor. Assigning it, and not a value near it, is what lets the exact
  // comparison below detect a landing. Progress that rises past the falling part lifts it and
  // counts as a landing too.
  if (f->mCurrent < progress) f->mCurrent = progress;
  if (f->mCurrent > kFull) f->mCurrent = kFull;
  if (!mbSounded) {
    f->playSound(kSeDown);
    mbSounded = 1;
  }
  f->mState = kStateFall;
  if (f->mCurrent != progress) return;
  // The bounds are negative, so less means faster: -2 itself no longer bounces. The hard state has
  // to be set before mVelocity is turned round, and it lasts until the next call sets kStateFall
  // again.
  if (mVelocity < kBounceSpeed) {
    if (mVelocity < kHardBounceSpeed) f->mState = kStateBounceHard;
    mVelocity = -f->mRestitution * mVelocity;
    f->playSound(kSeBounce, f->bounceKey());
  } else {
    f->requestAction(kActWait, omfollow::kNetFlagSend, nullptr, -1, 0);
    f->mState = kStateRest;
  }
}

void uOmFollow::cActMove::end() {
  if (mpFollow) mpFollow->playSound(kSeStop);
}

// ---- The classes

namespace omfollow {

// An acceleration of 0 turns falling off, which also leaves the restitution unused. These values
// replace the member defaults at construction and can still be changed through the properties.
void set(uOmFollow& f, u8 type, f32 max, f32 accel, f32 restitution) {
  f.mMoveType = type;
  f.mMax = max;
  f.mAccel = accel;
  f.mRestitution = restitution;
}

constexpr f32 kPi = 3.14159265f;

// A null path keeps a row for the type without naming a file. The rHkCollision row is what can
// give a class a physics body through setResource.
const uWork::ResourceRow kRows0875[] = {
    {"pawn\\om\\om0875\\model\\om0875", &rModel::DTI},
    {"pawn\\om\\om0875\\soft\\om0875", &rHit::DTI},
    {"pawn\\om\\om0875\\soft\\om0875", &rObjAdj::DTI},
    {"sound\\se\\om\\se_om0875", &rSoundRequest::DTI},
    {"effect\\cef\\om\\om0875", &rCommonEffect::DTI},
    {nullptr, &rAdhesion::DTI},
    {"pawn\\om\\om0875\\havok\\om0875", &rHkCollision::DTI},
};
const uWork::ResourceRow kRows08a4[] = {
    {"pawn\\om\\om08a4\\model\\om08A4", &rModel::DTI},
    {"pawn\\om\\om08a4\\soft\\om08a4", &rHit::DTI},
    {"sound\\se\\om\\se_om08a4", &rSoundRequest::DTI},
    {"effect\\cef\\om\\om08a4", &rCommonEffect::DTI},
    {nullptr, &rAdhesion::DTI},
};
const uWork::ResourceRow kRows08a3[] = {
    {"pawn\\om\\om08a3\\model\\om08A3", &rModel::DTI},
    {"pawn\\om\\om08a3\\soft\\om08a3", &rHit::DTI},
    {nullptr, &rObjAdj::DTI},
    {"sound\\se\\om\\se_om08a3", &rSoundRequest::DTI},
    {"effect\\cef\\om\\om08a3", &rCommonEffect::DTI},
    {nullptr, &rAdhesion::DTI},
};
// The sound path is that of om08a4, so a change to that sound file reaches both classes.
const uWork::ResourceRow kRows08a8[] = {
    {"pawn\\om\\om08a8\\model\\om08A8", &rModel::DTI},
    {"pawn\\om\\om08a8\\soft\\om08a8", &rHit::DTI},
    {"sound\\se\\om\\se_om08a4", &rSoundRequest::DTI},
    {"effect\\cef\\om\\om08a8", &rCommonEffect::DTI},
    {nullptr, &rAdhesion::DTI},
};
const uWork::ResourceRow kRows08a7[] = {
    {"pawn\\om\\om08a7\\model\\om08A7", &rModel::DTI},
    {"pawn\\om\\om08a7\\soft\\om08a7", &rHit::DTI},
    {nullptr, &rObjAdj::DTI},
    {"sound\\se\\om\\se_om08A7", &rSoundRequest::DTI},
    {"effect\\cef\\om\\om08a7", &rCommonEffect::DTI},
    {nullptr, &rAdhesion::DTI},
};
const uWork::ResourceRow kRows08ab[] = {
    {"pawn\\om\\om08ab\\model\\om08AB", &rModel::DTI},
    {"pawn\\om\\om08ab\\soft\\om08ab", &rHit::DTI},
    {"pawn\\om\\om08ab\\soft\\om08ab", &rObjAdj::DTI},
    {"sound\\se\\om\\se_om08ab", &rSoundRequest::DTI},
    {"effect\\cef\\om\\om08ab", &rCommonEffect::DTI},
    {nullptr, &rAdhesion::DTI},
    {"pawn\\om\\om08ab\\havok\\om08AB", &rHkCollision::DTI},
};
const uWork::ResourceRow kRows08ae[] = {
    {"pawn\\om\\om08ae\\model\\om08AE", &rModel::DTI},
    {nullptr, &rHit::DTI},
    {nullptr, &rObjAdj::DTI},
    {"sound\\se\\om\\se_om08AE", &rSoundRequest::DTI},
    {nullptr, &rCommonEffect::DTI},
    {nullptr, &rAdhesion::DTI},
};
const uWork::ResourceRow kRows0913[] = {
    {"pawn\\om\\om0913\\model\\om0913", &rModel::DTI},
    {"pawn\\om\\om0913\\soft\\om0913", &rHit::DTI},
    {nullptr, &rObjAdj::DTI},
    {"sound\\se\\om\\se_om0913", &rSoundRequest::DTI},
    {"effect\\cef\\om\\om0913", &rCommonEffect::DTI},
    {nullptr, &rAdhesion::DTI},
    {"pawn\\om\\om0913\\havok\\om0913", &rHkCollision::DTI},
};
const uWork::ResourceRow kRows08ea[] = {
    {"pawn\\om\\om08ea\\model\\om08EA", &rModel::DTI},
    {"pawn\\om\\om08ea\\soft\\om08ea", &rHit::DTI},
    {nullptr, &rObjAdj::DTI},
    {"sound\\se\\om\\se_om08ea", &rSoundRequest::DTI},
    {"effect\\cef\\om\\om08ea", &rCommonEffect::DTI},
};
// The sound path appears twice on purpose of type: once as rSoundRequest, once as rSoundMotionSe.
const uWork::ResourceRow kRows090f[] = {
    {"pawn\\om\\om090f\\model\\om090F", &rModel::DTI},
    {nullptr, &rHit::DTI},
    {nullptr, &rObjAdj::DTI},
    {"sound\\se\\om\\se_om090f", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om090f", &rSoundMotionSe::DTI},
    {nullptr, &rCommonEffect::DTI},
    {nullptr, &rAdhesion::DTI},
    {"pawn\\om\\om090f\\havok\\om090F", &rHkCollision::DTI},
};
const uWork::ResourceRow kRows091c[] = {
    {"pawn\\om\\om091c\\model\\om091C", &rModel::DTI},
    {nullptr, &rHit::DTI},
    {nullptr, &rObjAdj::DTI},
    {nullptr, &rSoundRequest::DTI},
    {nullptr, &rCommonEffect::DTI},
    {nullptr, &rAdhesion::DTI},
};

}  // namespace omfollow

using omfollow::kPi;
uOm0875::uOm0875() { omfollow::set(*this, kMoveY, 500.0f, 0.5f, 0.25f); }
// Negative travel turns the other way: this is the mirror of uOm08a8, a quarter turn at 100
// percent.
uOm08a4::uOm08a4() { omfollow::set(*this, kTurnZ, -kPi / 2, 0.5f, 0.25f); }
uOm08a3::uOm08a3() { omfollow::set(*this, kMoveX, 400.0f, 0.0f, 0.0f); }
uOm08a8::uOm08a8() { omfollow::set(*this, kTurnZ, kPi / 2, 0.5f, 0.25f); }
// 20 pi is ten full turns at 100 percent, so 5 percent already gives half a turn.
uOm08a7::uOm08a7() { omfollow::set(*this, kTurnZ, 20 * kPi, 0.0f, 0.0f); }
uOm08ab::uOm08ab() { omfollow::set(*this, kMoveY, 200.0f, 0.5f, 0.25f); }
uOm08ae::uOm08ae() { omfollow::set(*this, kTurnX, 10 * kPi, 0.0f, 0.0f); }
uOm0913::uOm0913() { omfollow::set(*this, kMoveY, 200.0f, 0.5f, 0.25f); }
uOm08ea::uOm08ea() { omfollow::set(*this, kMoveY, 200.0f, 0.5f, 0.25f); }
uOm090f::uOm090f() { omfollow::set(*this, kMoveZ, 1000.0f, 0.0f, 0.0f); }
uOm091c::uOm091c() { omfollow::set(*this, kMoveZ, 1000.0f, 0.0f, 0.0f); }

// The count comes from the array itself (7 rows for uOm0875, 5 for uOm08a4), so a row can be added
// without touching a number.
#define GW_FOLLOW_TABLE(name, rows)                                   \
  const uWork::ResourceRow* name::getResourceTable() { return rows; } \
  u32 name::getResourceCount() { return u32(std::size(rows)); }
GW_FOLLOW_TABLE(uOm0875, omfollow::kRows0875)
GW_FOLLOW_TABLE(uOm08a4, omfollow::kRows08a4)
GW_FOLLOW_TABLE(uOm08a3, omfollow::kRows08a3)
GW_FOLLOW_TABLE(uOm08a8, omfollow::kRows08a8)
GW_FOLLOW_TABLE(uOm08a7, omfollow::kRows08a7)
GW_FOLLOW_TABLE(uOm08ab, omfollow::kRows08ab)
GW_FOLLOW_TABLE(uOm08ae, omfollow::kRows08ae)
GW_FOLLOW_TABLE(uOm0913, omfollow::kRows0913)
GW_FOLLOW_TABLE(uOm08ea, omfollow::kRows08ea)
GW_FOLLOW_TABLE(uOm090f, omfollow::kRows090f)
GW_FOLLOW_TABLE(uOm091c, omfollow::kRows091c)
#undef GW_FOLLOW_TABLE
