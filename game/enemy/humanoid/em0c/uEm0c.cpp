// The flying parasite's unit: class record, construction, set-up, resource
// and action rows, the flight model and steering helpers, the ground probe,
// the damage hooks, the spawn from a host and the co-op record hooks.
#include "game/enemy/humanoid/em0c/uEm0c.h"

#include <cmath>

#include "core/ZeError.h"
#include "core/math/ZeRandom.h"
#include "core/unit/sUnit.h"
#include "effect/particle/rEffectList.h"
#include "game/enemy/humanoid/em0b/uEm0b.h"
#include "game/enemy/humanoid/em0c/cEm0cAction.h"
#include "game/enemy/intel/uEmIntel0c.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sEnemyShared.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/view/sound/sNoxSound.h"
#include "game/net/cNetEm0c.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/hit/cHit.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "resource/sResource.h"
#include "sound/rSoundRequest.h"

// Runs a flying enemy whose steering and movement are split: helpers write a wanted direction and
// speed, and update() blends them into the velocity and moves the unit once a frame. Damage hooks
// turn attribute bits into a request word and a damage result kept on the unit. Three or more
// stages must keep their order: spawnFromHost() fills in the appear kind and carrier, init()
// creates the tentacles, loads resources and requests the first action, and destroy() undoes this
// once. While a carrier is set, its position replaces the unit's own after each move. Tentacles
// are separate units that hold a reference to their owner and kill themselves once it is gone.
ZE_DTI_DEFINE(uEm0c, uEnemy, 0, uEm0c::kKindId)
ZE_DTI_DEFINE(uEm0c::uTentacle, uNoxModel, 0, 0)

namespace em0c_unit {
constexpr s16 kLife = 1000;
constexpr u8 kCharType = 1;
constexpr s32 kHitParamGroup = 3;
constexpr u32 kPartNum = 12;
// One factor per hit part. The constructor passes the table and kPartNum separately, so the two
// must grow together.
const f32 kFlinchRate[kPartNum] = {1.0f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
constexpr f32 kScrAdjRadius = 40.0f, kScrAdjHeight = 12.0f;
constexpr u32 kScrAdjMask = 0x3be3b300;
constexpr f32 kSlope = 0.5235988f, kSlopeRaiseD = 25.0f;
constexpr const char* kTentacleModel = "pawn\\em\\em0c\\model\\em0c01";
constexpr const char* kHitEffectList = "effect\\efl\\em\\em0c\\em0c07";
constexpr u32 kHitEffectGroup = 19;
// Compared with the low 16 bits of a hit parameter id, both for the hit sound and for the effect
// on a struck player.
constexpr s32 kOwnAttacks[4] = {22, 38, 53, 68};
constexpr s32 kAppearFirst = 31;
// Attacker counter the enemy gives back when it goes.
constexpr s32 kAttackerCounter = 1;
// The ground probe: the centre line's attribute mask, the side lines' local
// offsets and mask, and the floor bits of the soft landing sound.
constexpr u32 kProbeCentreMask = 0x4000, kProbeSideMask = 0x3fffef00, kProbeKind = 2;
// A triangle in the enemy's local axes: two points 18 to either side and slightly forward, one 20
// behind. dropToGround() asks for hits under at least two of them.
const ZeVector3 kProbeSide[3] = {{18.0f, 0, 2.0f}, {-18.0f, 0, 2.0f}, {0, 0, -20.0f}};
constexpr u32 kSoftFloorBits = 0x60000;
constexpr s32 kSeLandSoft = 195, kSeLand = 194;
// The proximity hover sound.
constexpr s32 kSeHover = 220;
// The gap between the two distances is deliberate slack: a target hovering around 480 does not
// restart the sound at every crossing.
constexpr f32 kHoverNear = 480.0f, kHoverFar = 650.0f, kHoverRepeat = 5.0f;
// Tested against mFlags, not against the action state word in mStateFlag.
constexpr u32 kStateVisible = 0x4000;
constexpr s32 kActFreezeFirst = 24, kActFreezeLast = 27;
constexpr f32 kTentacleBlend = 10.0f;
constexpr f32 kTentacleTimerBase = 1.0f, kTentacleTimerRange = 3.0f;

// Scales a 32-bit value by 1/2^32, so 0x80000000 gives 0.5. The largest values round up in f32, so
// exactly 1.0 is possible and the result must not index an array unclamped.
f32 randomUnit() { return f32(ZeRandom::next()) * (1.0f / 4294967296.0f); }
bool anyOf(u32 word, u32 bits) { return (word & bits) != 0; }
bool allOf(u32 word, u32 bits) { return (word & bits) == bits; }
}  // namespace em0c_unit

// Any sector not listed, including one out of range, becomes quarter 0, so callers get 0 to 3.
s32 uEm0c::quarterOfSector(s32 sector) {
  using namespace em0c_unit;
  switch (sector) {
    case 3: return 1;
    case 2: return 2;
    case 4: return 3;
    default: return 0;
  }
}

bool uEm0c::isFinitePos(const ZeVector3& v) { return uCoord::isPosInRange(v); }

uEm0c::uEm0c() {
  using namespace em0c_unit;
  mLife = mLifeMax = kLife;
  mIsFly = true;
  mSex = kCharType;
  mAtkGroup = kHitParamGroup;
  mpShrinkTable = kFlinchRate;
  mShrinkRegionNum = s16(kPartNum);
  setScrAdjParam(1, 50.0f, 5.0f, 0.0f);
  mScrAdj.setup(kScrAdjRadius, kScrAdjHeight, {0, kScrAdjOffsetY, 0}, kScrAdjMask);
  mScrAdj.mSlopeAngleU = kSlope;
  mScrAdj.mSlopeRaiseU = 0.0f;
  mScrAdj.mSlopeAngleD = kSlope;
  mScrAdj.mSlopeRaiseD = kSlopeRaiseD;
  // The record must exist before it is attached, because attachNetRecord() receives the bare
  // pointer while mpNet keeps ownership.
  mpNet = std::make_unique<cNetEm0c>();
  attachNetRecord(mpNet.get());
}

uEm0c::~uEm0c() = default;

void uEm0c::registerProperties(ZePropertyList* list) { uEnemy::registerProperties(list); }

void uEm0c::init() {
  using namespace em0c_unit;
  uEnemy::init();
  // Before loadResources(), since setResource() hands the tentacle model only to tentacles that
  // already exist. A slot may stay null when creation fails, and the users of the array check for
  // that.
  for (u32 i = 0; i < kTentacleNum; ++i) mpTentacle[i] = createTentacle(this, s32(i));
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  mHit.mpHitCallback = &uEm0c::onPlayerHitEffect;
  // An intel set earlier is kept; the default one is created only for an empty slot.
  if (!getIntel()) setIntel(uEmIntel0c::create(this));
  setDrawEnable(false);
  // Kinds 1 to 3 map to actions 31 to 33, for example kind 2 gives 31 + 2 - 1 = 32. This path
  // leaves drawing off and skips the rise, so the enemy stays where the spawn put it. Any other
  // kind is treated as placed directly and starts with action 0.
  if (mAppearKind >= 1 && mAppearKind <= 3) {
    requestAction(kAppearFirst + mAppearKind - 1, 1, nullptr, -1, 0);
    return;
  }
  setPosChecked(mPos + ZeVector3(0, kPlacedRise, 0));
  setDrawEnable(true);
  requestAction(0, 1, nullptr, -1, 0);
}

void uEm0c::destroy() {
  using namespace em0c_unit;
  // The hook may run again (an erase request after an explicit destroy): the
  // attacker counter is given back once.
  if (mbDestroyed) return;
  // Set before the work below, so a nested call returns at once.
  mbDestroyed = 1;
  uEnemy::destroy();
  clearActions();
  for (cUnitRef<uTentacle>& t : mpTentacle) {
    if (uTentacle* tentacle = t.get()) tentacle->killSelf();
    t = nullptr;
  }
  if (sEnemy* enemies = sEnemy::get()) enemies->decAttackerCount(kAttackerCounter);
  // From here on writeNet() writes 0 bytes and readNet() returns false.
  mpNet.reset();
}

void uEm0c::setDrawEnable(bool on) {
  using namespace em0c_unit;
  uEnemy::setDrawEnable(on);
  // During actions 24 to 27 the effects keep their current state, although the draw flag itself
  // has already changed.
  if (mActionNo >= kActFreezeFirst && mActionNo <= kActFreezeLast) return;
  // Evaluated after the base call so that isDraw() reflects the new setting. All three conditions
  // are needed: a request to draw does not wake the effects of a unit that is not active or lacks
  // the flag.
  const bool v = getState() == kStateActive && isDraw() && (mFlags & kStateVisible);
  setEffectsActive(v, false);
  setEffectsHold(v);
}

const uWork::ResourceRow* uEm0c::getResourceTable() {
  using namespace em0c_unit;
  // Static, so the returned pointer stays valid. Too many rows fail to compile, but too few would
  // leave zeroed rows at the end, so kResourceNum has to change with the list.
  static const ResourceRow kRows[kResourceNum] = {
      {"pawn\\em\\em0c\\model\\em0c00", &rModel::DTI},
      {"pawn\\em\\em0c\\soft\\em0c", &rHit::DTI},
      {"pawn\\em\\em0c\\soft\\em0c", &rObjAdj::DTI},
      {"pawn\\em\\em0c\\soft\\em0c", &rAreaHitShape::DTI},
      {"sound\\se\\em\\se_em0c", &rSoundRequest::DTI},
      {"sound\\se\\em\\se_em0c", &rSoundMotionSe::DTI},
      {"sound\\se\\em\\se_em0c", &rSoundAttributeSe::DTI},
      {"pawn\\em\\em0c\\motion\\em0c00", &rMotionList::DTI},
      {"effect\\adh\\em\\em0c", &rAdhesion::DTI},
      {"effect\\cef\\em\\em0c", &rCommonEffect::DTI},
      {kTentacleModel, &rModel::DTI},
      {"pawn\\em\\em0c\\motion\\em0c01", &rMotionList::DTI},
      {"pawn\\em\\em0c\\motion\\em0c02", &rMotionList::DTI},
  };
  return kRows;
}

const uPawn::ActionRow* uEm0c::getActionTable() { return em0c::getActionRows(); }

bool uEm0c::setResource(cResource* resource, s32 index) {
  using namespace em0c_unit;
  rModel* model = resource ? resource->castTo<rModel>() : nullptr;
  // The list holds two models. This one is recognised by path and kept from the base class, where
  // it would be handled as the enemy's own. It counts as taken even if no tentacle exists; a null
  // resource goes on to the base.
  if (model && ZeString::equalNoCase(model->getPath(), kTentacleModel)) {
    for (cUnitRef<uTentacle>& t : mpTentacle)
      if (uTentacle* tentacle = t.get()) tentacle->setModelResource(model);
    return true;
  }
  return uEnemy::setResource(resource, index);
}

f32 uEm0c::getDtSec() const { return mTimeScale * enemyshared::deltaSec(); }

ZeVector3 uEm0c::getJointWorld(s32 joint) const {
  using namespace em0c_unit;
  // A model without the joint answers the enemy's own position.
  ZeVector3 out;
  getJointPos(&out, joint, 0.0f);
  return out;
}

rMotionList* uEm0c::getSeizedMotionList() const { return mpMotionList[kListSeized]; }

// ---- Flight model

void uEm0c::update() {
  using namespace em0c_unit;
  uEnemy::update();
  // Holding suspends the flight without clearing mVelocity, so the motion resumes with its old
  // momentum.
  if (mbFly == 1 && !(mStateFlag & kStateHolding)) {
    const f32 s = frameStep();
    const ZeVector3 current = mVelocity * s;
    // mFlySpeed already contains the frame step (see flyAlongYaw and approachPoint), while
    // mVelocity is per frame step. Both sides are thus distances for this frame: with 6 current
    // and 10 wanted, a blend of 0.25 would move 7.
    const ZeVector3 wanted = mFlyDir * mFlySpeed;
    const ZeVector3 d = current + (wanted - current) * kFlyBlend;
    setPosChecked(mPos + d);
    // A frame of zero length keeps the old velocity instead of dividing by zero.
    if (s != 0.0f) mVelocity = d * (1.0f / s);
    // A speed request lasts one frame. An action that stops steering lets the enemy glide to a
    // halt, so steering helpers must be called every frame.
    mFlySpeed = 0.0f;
  }
  // Before the first action sets its state word (every action sets bit 3 or higher).
  if (!(mStateFlag & ~0x7u)) updateHoverSe(getDtSec());
}

// Starts the sound below 480, repeats it every 5 seconds and re-arms beyond 650. A target at 470
// starts it and at 600 it still repeats; after going out to 660, a return to 600 stays silent
// until the distance falls below 480. Losing the player target also re-arms it.
void uEm0c::updateHoverSe(f32 dt) {
  using namespace em0c_unit;
  uPlayer* player = mpTarget.get() ? mpTarget.get()->castTo<uPlayer>() : nullptr;
  if (!player) {
    mHoverSeState = 0;
    return;
  }
  ZeVector3 other;
  player->getJointPos(&other, 0, 0.0f);
  const ZeVector3 v = other - getJointWorld(0);
  const f32 d = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (mHoverSeState == 0) {
    if (d < kHoverNear) {
      mHoverSeState = 1;
      mHoverSeTimer = kHoverRepeat;
      playSeAt(kSeHover, mPos);
    }
    return;
  }
  if (d > kHoverFar) {
    mHoverSeState = 0;
    return;
  }
  mHoverSeTimer -= dt;
  if (mHoverSeTimer <= 0.0f) {
    mHoverSeTimer = kHoverRepeat;
    playSeAt(kSeHover, mPos);
  }
}

// Switching on keeps the present velocity, so calling it while already flying does not jerk.
// Switching off clears everything, so a later switch on starts from rest.
void uEm0c::setFly(bool on) {
  using namespace em0c_unit;
  mbFly = on ? 1 : 0;
  if (on) return;
  mVelocity = mFlyDir = ZeVector3(0, 0, 0);
  mFlySpeed = 0.0f;
}

// The rate is in radians per frame step; wrapping keeps the yaw in range when the turn crosses the
// half-turn seam.
void uEm0c::turnToDestDir(f32 rate) {
  using namespace em0c_unit;
  const f32 yaw = getAngleY();
  setAngleY(cSub::wrapAngle(yaw + cSub::turnStep(yaw, mDestDir, frameStep() * rate)));
}

// Only the pitch comes from mDestPos; the heading is the enemy's own yaw, so it must also be
// turned to reach the point. Yaw 0 with no height difference gives the direction (0, 0, 1).
// Scaling the flat part by cos(pitch) keeps the direction at length 1.
void uEm0c::flyAlongYaw(f32 speed) {
  using namespace em0c_unit;
  const ZeVector3 to = mDestPos - mPos;
  const f32 c = frameStep() * kClimbLimit;
  f32 pitch = std::atan2(to.y, std::sqrt(to.x * to.x + to.z * to.z));
  pitch = pitch < -c ? -c : pitch > c ? c : pitch;
  const f32 yaw = getAngleY();
  const f32 flat = std::cos(pitch);
  mFlyDir = ZeVector3(flat * std::sin(yaw), std::sin(pitch), flat * std::cos(yaw));
  mFlySpeed = frameStep() * speed;
}

void uEm0c::approachPoint(f32 speed) {
  using namespace em0c_unit;
  constexpr f32 kArrived = 1e-4f;
  const ZeVector3 to = mDestPos - mPos;
  const f32 d = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
  // At the point (or for a point that is not finite) there is no direction:
  // standing still instead of flying along a division by zero.
  if (!(d >= kArrived) || !std::isfinite(d)) {
    mFlyDir = ZeVector3(0, 0, 0);
    mFlySpeed = 0.0f;
    return;
  }
  const f32 step = frameStep() * speed;
  // Capping at the distance keeps the request from passing the point: 3 units away with a step of
  // 5 asks for 3. update() still blends in the earlier velocity.
  mFlySpeed = d < step ? d : step;
  mFlyDir = to * (1.0f / d);
}

void uEm0c::stepTurnSpeed() {
  using namespace em0c_unit;
  // The sign of the rate is dropped; the target decides whether the speed rises or falls.
  mTurnSpeed += cSub::approachStep(mTurnSpeed, mTurnSpeedTarget, frameStep() * std::fabs(mTurnSpeedRate));
}

// Moves mLean towards the heading error as a share of turnSpeed. With an error of 0.05, turnSpeed
// 0.1, response 10 and a frame step of 1, a lean of 0 aims at 0.5 and becomes 0.05. Both turnSpeed
// and response are divisors and must be above zero.
void uEm0c::steerLean(f32 yaw, f32 destYaw, f32 turnSpeed, f32 response) {
  using namespace em0c_unit;
  f32 e = cSub::wrapAngle(destYaw - yaw);
  if (std::fabs(e) > turnSpeed) e = e < 0.0f ? -turnSpeed : turnSpeed;
  mLean += frameStep() * (e / turnSpeed - mLean) / response;
  // A frame step longer than the response can overshoot; dividing by its own size brings a lean of
  // -1.2 back to -1.
  if (std::fabs(mLean) > 1.0f) mLean /= std::fabs(mLean);
  applyLeanWeights();
}

// Layer 0 takes the neutral share, layer 1 the positive lean and layer 2 the negative one, so the
// motions given to playFlightMotions() must follow that order.
void uEm0c::applyLeanWeights() {
  using namespace em0c_unit;
  f32 w0 = 0, wPos = 0, wNeg = 0;
  cSub::splitBlend(mLean, w0, wPos, wNeg);
  mMotion[0].mBlend = w0;
  mMotion[1].mBlend = wPos;
  mMotion[2].mBlend = wNeg;
}

void uEm0c::applyLean() { setAngleY(getAngleY() + frameStep() * mLean * mTurnSpeed); }

void uEm0c::playFlightMotions(s32 list, s32 m0, s32 m1, s32 m2, f32 blend, s32 attributes) {
  using namespace em0c_unit;
  const s32 motions[3] = {m0, m1, m2};
  for (s32 layer = 0; layer < 3; ++layer)
    playLayerMotion(layer, packMotion(list, motions[layer]), blend, 0.0f, 1.0f, u32(attributes));
  applyLeanWeights();
}

// Returns all weight to layer 0, so that a single motion played there shows in full and the next
// flight begins without an old lean.
void uEm0c::resetLean() {
  using namespace em0c_unit;
  stopLayerMotion(1);
  stopLayerMotion(2);
  mMotion[0].mBlend = 1.0f;
  mMotion[1].mBlend = 0.0f;
  mMotion[2].mBlend = 0.0f;
  mLean = 0.0f;
}

bool uEm0c::isMotionDone(s32 layer) const {
  using namespace em0c_unit;
  // The negative test comes first because the cast would turn -1 into a huge number; a layer out
  // of range reports not done.
  if (layer < 0 || u32(layer) >= kLayerMax) return false;
  const uModel::Motion& m = mMotion[layer];
  constexpr u16 kHoldAttr = 0x4;
  if (m.mState & Motion::kStateReachedEnd) return true;
  if (!(m.mAttr & kHoldAttr)) return false;
  // A motion with the hold attribute counts as done slightly early: of 60 frames, 58.5 leaves 1.5
  // and is done, while 58 leaves exactly 2 and is not.
  return (m.mState & Motion::kStatePassEnd) || m.mFrameMax - m.mFrame < 2.0f;
}

// True once the enemy is on the ground. Contact already found by the stage push-out is accepted
// without moving; otherwise the height covered since mPrevPos is probed, so a floor crossed within
// one frame is still found. With mark set, mGroundState records which way it was: 1 for push-out,
// 2 for the probe.
bool uEm0c::dropToGround(bool mark) {
  using namespace em0c_unit;
  if (mScrAdj.mHitFlag != 0) {
    if (mark) mGroundState = 1;
    return true;
  }
  sNoxCollision* stage = sNoxCollision::get();
  if (!stage) return false;
  const ZeVector3 start = mPrevPos;
  ZeVector3 centreHit;
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  if (!stage->checkLine(ZeSegment(start, ZeVector3(start.x, mPos.y, start.z)), &centreHit, &plane, &polygon,
                        kProbeKind, kProbeCentreMask, 0))
    return false;
  u32 hits = 0;
  for (const ZeVector3& offset : kProbeSide) {
    // The offset turns with the body, and the position is added separately below.
    const ZeVector3 p = mWorldMat.transformVector(offset);
    const ZeVector3 from(mPos.x + p.x, start.y + p.y, mPos.z + p.z);
    const ZeVector3 to(mPos.x + p.x, mPos.y + p.y, mPos.z + p.z);
    ZeVector3 hit;
    if (stage->checkLine(ZeSegment(from, to), &hit, &plane, &polygon, kProbeKind, kProbeSideMask, 0)) ++hits;
  }
  // One side hit is not enough: over a narrow edge the enemy keeps falling.
  if (hits < 2) return false;
  setPosChecked(centreHit);
  if (mark) mGroundState = 2;
  return true;
}

void uEm0c::playLandingSe() {
  using namespace em0c_unit;
  sNoxCollision* stage = sNoxCollision::get();
  // Without a stage the attribute is 0, which selects the ordinary landing sound.
  const u32 floor = stage ? stage->getFloorAttr(mPos) : 0;
  playSeAt(anyOf(floor, kSoftFloorBits) ? kSeLandSoft : kSeLand, mPos);
}

// ---- Carrier

void uEm0c::setCarrier(cUnit* unit) {
  using namespace em0c_unit;
  // Runs only when an existing carrier is dropped, so a repeated null does nothing more. The
  // position is taken from joint 0, where the body is seen, before the link goes. Swapping one
  // carrier for another skips this.
  if (!unit && mpCarrier.get()) {
    setPosChecked(getJointWorld(0));
    mObjAdj.mbSleep = false;
  }
  mpCarrier = unit;
}

void uEm0c::applyMove() {
  using namespace em0c_unit;
  uEnemy::applyMove();
  // After the base move, so the carrier's position has the last word over the enemy's own
  // movement.
  adjustMovement();
}

void uEm0c::adjustMovement() {
  using namespace em0c_unit;
  cUnit* carrier = mpCarrier.get();
  uCoord* coord = carrier ? carrier->castTo<uCoord>() : nullptr;
  if (!coord) return;
  ZeVector3 at;
  coord->getWorldPos(&at, 0);
  setPosChecked(at);
}

// ---- Damage

s32 uEm0c::adjustDamage(s32& damage, u32 a1, u32 a2) {
  using namespace em0c_unit;
  if (anyOf(a2, 0x8000000 | 0x2000000)) return 1;
  if (allOf(a1, 0x2000 | 0x200)) return 2;
  if (anyOf(a2, 0x8000)) {
    damage = s32(f32(damage) * 6.0f);
    return 1;
  }
  return 0;
}

s32 uEm0c::calcDamage(DmgInfo* record) {
  using namespace em0c_unit;
  if (!record) return 0;
  // Adjusts a copy, so the record keeps its original points; the result code is left in
  // mDamageResult.
  s32 points = record->DmgPoint;
  mDamageResult = adjustDamage(points, record->Attribute1, record->Attribute2);
  return points;
}

u32 uEm0c::damageKindOf(u32 a1, u32 a2, s32 sounds[2]) {
  using namespace em0c_unit;
  // Bits add up over all matching attributes. 0x1000000 together with 0x8000 gives 0x07 | 0x21 =
  // 0x27 and fills both sound slots. The last test needs both of its attribute bits; either one
  // alone adds nothing.
  u32 k = 0;
  sounds[0] = sounds[1] = 0;
  if (anyOf(a2, 0x1000000)) k |= 0x07, sounds[0] = 501;
  if (anyOf(a2, 0x2000000)) k |= 0x0b;
  if (anyOf(a2, 0x4000000)) k |= 0x13;
  if (anyOf(a2, 0x8000)) k |= 0x21, sounds[1] = 503;
  if (anyOf(a2, 0x8000000)) k |= 0x41;
  if (anyOf(a2, 0x40000000 | 0x800000)) k |= 0x03;
  if (anyOf(a1, 0xc0)) k |= 0x03;
  if (anyOf(a1, 0x3000000 | 0x800)) k |= 0x01;
  if (allOf(a1, 0x2000 | 0x200)) k |= 0x80;
  return k;
}

bool uEm0c::onHit(DmgInfo* record) {
  using namespace em0c_unit;
  if (!record) return false;
  s32 sounds[2];
  const u32 k = damageKindOf(record->Attribute1, record->Attribute2, sounds);
  if (sNoxSound* sound = sNoxSound::get())
    for (s32 se : sounds)
      if (se) sound->playSystemSe(se, this);
  if (k != 0) {
    // Requests gather until they are consumed, so several hits in one frame are combined. False
    // tells a hit with a kind apart from a plain one, which returns true.
    mDmgReq |= k;
    setDamageDirection(record, 1);
    return false;
  }
  // A plain hit may set the direction only while no request is pending, bit 31 aside; otherwise it
  // would turn a reaction already asked for.
  if (!(mDmgReq & 0x7fffffffu)) setDamageDirection(record, 1);
  return true;
}

s32 uEm0c::hitSeOf(const DmgInfo* record) {
  using namespace em0c_unit;
  if (!record) return 0;
  const u32 category = sParameter::getWepGroupOf(record->mAttackerKindId);
  uCoord* root = cHit::getAttackerRoot(record);
  const bool byPlayer = root && root->castTo<uPlayer>();
  // Only the low 16 bits hold the number compared: 0x00030026 gives 38. A negative answer becomes
  // 0, which playHitSe() takes as no sound.
  const s32 se = uEm0b::selectHitSe(category, byPlayer, s32(u32(record->mHitParamId) & 0xffffu), kOwnAttacks);
  return se < 0 ? 0 : se;
}

void uEm0c::playHitSe(const DmgInfo* record, uPawn* hitUnit) {
  using namespace em0c_unit;
  const s32 se = hitSeOf(record);
  if (se) playSeAt(se, record->DmgPos);
}

bool uEm0c::onPlayerHitEffect(cHitTree::Node* attackNode, uPawn* attacker, cHitTree::Node* damageNode, uPawn* hurt,
                              const ZeVector3& position, const ZeVector3& vector) {
  using namespace em0c_unit;
  uPlayer* player = hurt ? hurt->castTo<uPlayer>() : nullptr;
  cAtkParam* param = attackNode ? attackNode->getAtkParam() : nullptr;
  if (!player || !param) return false;
  const s32 number = s32(u32(attackNode->getHitParamId()) & 0xffffu);
  bool own = false;
  for (s32 n : kOwnAttacks) own |= number == n;
  if (!own) return false;
  f32 yaw = player->getAngleY();
  // Hand type 1 flips the effect by half a turn relative to the player's facing.
  if (player->mHandType == 1) yaw = cSub::wrapAngle(yaw + 3.14159265f);
  sResource* resources = sResource::get();
  sNoxEffect* effects = sNoxEffect::get();
  cResource* list = resources ? resources->getResource(&rEffectList::DTI, kHitEffectList, 0) : nullptr;
  if (effects && list) effects->spawnEffect(list, position, ZeVector3(std::sin(yaw), 0, std::cos(yaw)), 0,
                                        sNoxEffect::SpawnParam(), kHitEffectGroup);
  // Gives back the reference from getResource(), whether or not an effect was spawned.
  if (list) list->release();
  return true;
}

// ---- Spawn from a host

uEm0c* uEm0c::spawnFromHost(s32 appearKind, uEnemy* host) {
  using namespace em0c_unit;
  if (!host) return nullptr;
  sEnemy* enemies = sEnemy::get();
  uNoxModel* made = enemies ? enemies->create(&uEm0c::DTI, kSpawnLine, true, 0) : nullptr;
  uEm0c* em = made ? made->castTo<uEm0c>() : nullptr;
  if (!em) return nullptr;
  // init() chooses the first action from this value, so it has to be set before init() runs.
  em->mAppearKind = appearKind;
  em->setCarrier(host);
  em->setAngle(host->getAngle());
  em->setPosChecked(host->mPos);
  em->mSetGroup = host->mSetGroup;
  em->mSetNo = host->mSetNo;
  const u32 n = host->mWorkId;
  if (n != 0) {
    // The parasite takes the id after its host's: host 12 gives 13, which needs a table of at
    // least 14. Past the end only a warning is given and the enemy is still returned, without an
    // id. A host with id 0 passes none on.
    if (s32(n + 1) >= enemies->getWorkIdNum())
      ZeMessageSink::report(ZeMessageSink::kOutputWarning, "uEm0c: host work id %u + 1 lies past the work table", n);
    else
      enemies->entryWorkId(em, u16(n + 1), 0);
  }
  return em;
}

// ---- Co-op

u32 uEm0c::writeNet(u8* out, u32 size) { return mpNet ? mpNet->write(out, size) : 0; }

bool uEm0c::readNet(const u8* data, u32 size) {
  using namespace em0c_unit;
  return mpNet && mpNet->read(data, size);
}

// ---- Tentacles

uEm0c::uTentacle* uEm0c::createTentacle(uEm0c* owner, s32 index) {
  using namespace em0c_unit;
  sUnit* units = sUnit::get();
  if (!owner || !units) return nullptr;
  auto* t = new uTentacle;
  if (!t) return nullptr;
  // Owner, index and parent are set before addUnit(), because the tentacle's init() depends on
  // them. If the line refuses the unit, it is still ours to delete.
  t->mpOwner = owner;
  t->mIndex = index;
  t->mSwitchTimer = 0.0f;
  t->setParent(owner, kTentacleJoint + index);
  if (!units->addUnit(kTentacleLine, t)) {
    delete t;
    return nullptr;
  }
  return t;
}

// An owner in any state but init or active counts as gone, so tentacles end with an enemy that is
// being taken down even while the reference still resolves.
uEm0c* uEm0c::uTentacle::getLiveOwner() const {
  using namespace em0c_unit;
  uEm0c* owner = mpOwner.get();
  if (!owner) return nullptr;
  const u32 state = owner->getState();
  return state == kStateInit || state == kStateActive ? owner : nullptr;
}

void uEm0c::uTentacle::killSelf() { kill(); }

void uEm0c::uTentacle::init() {
  using namespace em0c_unit;
  uNoxModel::init();
  uEm0c* owner = mpOwner.get();
  if (!owner) {
    killSelf();
    return;
  }
  owner->copyRenderFlags(this);
  setMotionList(owner->mpMotionList[kListTentacle], 0);
  // Odd and even indices start on different motions, so neighbours do not move in step. The timer
  // then waits 1 to 4 seconds; a random 0.5 gives 2.5.
  setMotion(0, uEnemy::packMotion(0, mIndex & 1), kTentacleBlend, 0.0f, 1.0f, 0);
  mSwitchTimer = kTentacleTimerBase + kTentacleTimerRange * randomUnit();
}

void uEm0c::uTentacle::move() {
  using namespace em0c_unit;
  uEm0c* owner = getLiveOwner();
  if (!owner) {
    killSelf();
    return;
  }
  // A stopped owner also freezes the switch timer, and the visibility stays as it was.
  if (owner->isStopped()) return;
  const bool shown = owner->getState() == kStateActive && owner->isDraw() && (owner->mFlags & kStateVisible);
  setDrawEnable(shown);
  // Runs on the owner's scaled time, so a slowed enemy also changes its tentacle motions more
  // slowly.
  mSwitchTimer -= owner->getDtSec();
  if (mSwitchTimer <= 0.0f) {
    setMotion(0, uEnemy::packMotion(0, s32(ZeRandom::next() & 1u)), kTentacleBlend, 0.0f, 1.0f, 0);
    mSwitchTimer = kTentacleTimerBase + kTentacleTimerRange * ZeRandom::nextFloat();
  }
}

void uEm0c::uTentacle::moveLast() {
  using namespace em0c_unit;
  uEm0c* owner = getLiveOwner();
  if (!owner) {
    killSelf();
    return;
  }
  if (owner->mbHold) return;
  const f32 saved = mDeltaTime;
  // Plays the motion at double speed by doubling the delta for this one call. It is restored at
  // once so nothing else sees the doubled value.
  mDeltaTime = saved * 2.0f;
  updateMotion();
  mDeltaTime = saved;
  // The matrices follow the motion update, local before world, since the world matrix builds on
  // the local one.
  updateLocalMatrix();
  updateWorldMatrix();
}
