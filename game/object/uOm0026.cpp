// The rolling boulder: set-up by side, the release and start motions, the
// roll frame (bounce, gravity, speed limits, spin, dust), the sweep against
// the stage, the walls and the touches that break it, and the break.
#include "game/object/uOm0026.h"

#include <atomic>
#include <cmath>

#include "core/object/ZePropertyList.h"
#include "game/flow/physics/rHkRBInfoList.h"
#include "game/flow/physics/sNoxHavok.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/model/uModelMotionMath.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Runs a boulder from its release motion through a physical roll to its break. init picks the wait
// action by side; when that motion ends the move action takes over, and its start copies
// mPendingVelocity into mSpeed. rollFrame then moves the ball, applyMove sweeps it from
// mFrameStart against the stage and leaves contact flags and a normal, and the following preAction
// and rollFrame answer that contact. preAction hands each new velocity over through
// mPendingVelocity and requests the move action again. Whatever ends the roll sets mLife to 0, and
// preAction alone turns that into the break action.
ZE_DTI_DEFINE(uOm0026, uObjModel, 0, uOm0026::kKindId)
ZE_DTI_DEFINE(uOm0026_cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOm0026_cActWait, uOm0026_cActBase, 0, 0)
ZE_DTI_DEFINE(uOm0026_cActWaitL, uOm0026_cActWait, 0, 0)
ZE_DTI_DEFINE(uOm0026_cActWaitR, uOm0026_cActWait, 0, 0)
ZE_DTI_DEFINE(uOm0026_cActStart, uOm0026_cActBase, 0, 0)
ZE_DTI_DEFINE(uOm0026_cActStartL, uOm0026_cActStart, 0, 0)
ZE_DTI_DEFINE(uOm0026_cActStartR, uOm0026_cActStart, 0, 0)
ZE_DTI_DEFINE(uOm0026_cActMove, uOm0026_cActBase, 0, 0)
ZE_DTI_DEFINE(uOm0026_cActBreak, uOm0026_cActBase, 0, 0)

uOm0026::Tuning uOm0026::sTuning;

namespace {

// A plain tally that guards no other data, so relaxed ordering is enough.
std::atomic<u32> sIdleSides{0};

// Rows stand in the order of uOm0026::Act, whose values are the numbers passed to requestAction; a
// new action needs its place in both.
const uPawn::ActionRow kBoulderRows[uOm0026::kActNum] = {
    {&uOm0026_cActBase::DTI, 0},   {&uOm0026_cActWaitL::DTI, 0}, {&uOm0026_cActWaitR::DTI, 0},
    {&uOm0026_cActStartL::DTI, 0}, {&uOm0026_cActStartR::DTI, 0}, {&uOm0026_cActMove::DTI, 0},
    {&uOm0026_cActBreak::DTI, 0},
};

constexpr uWork::ResourceRow kBoulderResources[8] = {
    {"pawn\\om\\om0026\\model\\om0026", &rModel::DTI},  {"pawn\\om\\om0026\\motion\\om0026", &rMotionList::DTI},
    {"pawn\\om\\om0026\\soft\\om0026", &rHit::DTI},     {"pawn\\om\\om0026\\soft\\om0026", &rObjAdj::DTI},
    {nullptr, &rHkRBInfoList::DTI},                     {"sound\\se\\om\\se_om0026", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om0026", &rSoundMotionSe::DTI}, {"effect\\cef\\om\\om0026", &rCommonEffect::DTI},
};

// The start table, filled once for both sides.
struct StartTable {
  // Indexed by side: both go down and towards +z, the left chute towards +x and the right towards
  // -x. The horizontal speed is about 141, under the default minimum of 150, so a bounce on flat
  // ground lifts it to that minimum.
  ZeVector3 mVelocity[2] = {ZeVector3(100, -50, 100), ZeVector3(-100, -50, 100)};
  ZeVector3 mPosition[2] = {ZeVector3(0, 0, 0), ZeVector3(0, 0, 0)};
};
const StartTable kStart;

const ZeVector3 kUp(0, 1, 0);

// Needs a normal of unit length, or the speed would change with the mirror. (100, -50, 100) off
// flat ground becomes (100, 50, 100).
ZeVector3 reflect(const ZeVector3& v, const ZeVector3& n) { return v - n * (2.0f * v.dot(n)); }

}  // namespace

// ---- The class

void uOm0026::setGameRank(s32 rank) {
  // Changes the limits of boulders already rolling too, since the tuning is shared. Until the
  // first call the defaults pair ten wall hits with a maximum of 500, a mix no rank gives.
  sTuning.mGameRank = rank;
  if (rank == 1 || rank == 2) {
    sTuning.mBreakCntMax = 4;
    sTuning.mSpeedMax = 300.0f;
  } else if (rank >= 3 && rank <= 6) {
    sTuning.mBreakCntMax = 6;
    sTuning.mSpeedMax = 500.0f;
  } else {
    sTuning.mBreakCntMax = 10;
    sTuning.mSpeedMax = 1000.0f;
  }
}

u32 uOm0026::getIdleSideCount() { return sIdleSides.load(std::memory_order_relaxed); }

// The flag in stopRollingSound keeps the stop sound from playing twice when preDelete has already
// run.
uOm0026::~uOm0026() { preDelete(); }

void uOm0026::preDelete() {
  stopRollingSound();
  clearActions();
}

void uOm0026::registerProperties(ZePropertyList* list) {
  uObjModel::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "Speed");
  list->addMember(this, "mSpeed", ZeProperty::kVector3, &mSpeed);
  // These addresses point into the shared tuning, so editing them on one boulder changes every
  // boulder; mSpeed above belongs to this one alone.
  list->addMember(this, "mSpeedMax", ZeProperty::kF32, &sTuning.mSpeedMax);
  list->addMember(this, "mSpeedMin", ZeProperty::kF32, &sTuning.mSpeedMin);
  list->addMember(this, "mSpeedDmg", ZeProperty::kF32, &sTuning.mSpeedDmg);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "Rank");
  list->addMember(this, "mGameRank", ZeProperty::kS32, &sTuning.mGameRank);
  list->addMember(this, "mBreakCntMax", ZeProperty::kS32, &sTuning.mBreakCntMax);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

const uWork::ResourceRow* uOm0026::getResourceTable() { return kBoulderResources; }
const uPawn::ActionRow* uOm0026::getActionTable() { return kBoulderRows; }

void uOm0026::init() {
  // Masked so that any side word stays inside the two-entry tables. The full word is compared
  // further down, so a 5 reads entry 1 here but is then counted as idle and requests no action.
  const u32 side = mSideWord & 1;
  mPos = kStart.mPosition[side];
  mQuat = ZeQuaternion{0, 0, 0, 1};
  mPendingVelocity = kStart.mVelocity[side];
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  mObjAdj.setNodeAttrAll(kObjAdjAttr);
  mLife = mLifeMax = kLife;
  resetPosition();
  if (mSideWord == 0)
    requestAction(kActWaitL, kNetFlagLocal);
  else if (mSideWord == 1)
    requestAction(kActWaitR, kNetFlagLocal);
  else
    sIdleSides.fetch_add(1, std::memory_order_relaxed);
}

void uOm0026::stopRollingSound() {
  if (!mbRollingSe) return;
  playSeAt(kSeRollStop, mPos);
  mbRollingSe = 0;
}

void uOm0026::spawnEffectAt(s32 n, const ZeVector3& at) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return;
  sNoxEffect::EffectKey key;
  key.set(this, n);
  effects->spawnById(key, at);
}

// ---- The roll's rules

ZeVector3 uOm0026::bounceOff(const ZeVector3& v, const ZeVector3& n, bool* loud) {
  // Falling at 300 onto flat ground: the mirror gives +300, half of it is taken off, and 150 is
  // left, which is loud. The part along the ground is untouched. The loud pointer may be null.
  ZeVector3 out = reflect(v, n);
  out -= n * (kRestitution * out.dot(n));
  if (loud) *loud = out.y >= kLoudBounce;
  return out;
}

ZeVector3 uOm0026::wallOff(const ZeVector3& v, const ZeVector3& n) {
  // Hitting a wall head-on at 200, the ball is mirrored to 200 away from it and loses a tenth,
  // leaving 180.
  ZeVector3 out = reflect(v, n);
  out -= n * ((1.0f - kWallKeep) * out.dot(n));
  return out;
}

ZeVector3 uOm0026::acceleration(bool contact, const ZeVector3& n) {
  // As the rule reads: its part along the contact plane is gravity's; the
  // doubled normal part only presses the ball onto the ground it sweeps on.
  const ZeVector3 gravity(0, -kGravity, 0);
  // On flat ground this gives (0, -1960, 0), twice the pull of free flight.
  return contact ? n * (-kGravity * n.y) + gravity : gravity;
}

void uOm0026::limitSpeed(ZeVector3& v, bool bounced, f32 speedMax, f32 speedMin) {
  // Only x and z are measured and scaled, so the fall speed has no limit here. With a maximum of
  // 500, (600, -40, 800) has length 1000 and becomes (300, -40, 400).
  const f32 h = std::sqrt(v.x * v.x + v.z * v.z);
  if (!(h > 0.0f)) return;  // no direction to scale along
  f32 target = h;
  if (h >= speedMax) target = speedMax;
  if (bounced && target <= speedMin) target = speedMin;
  if (target == h) return;
  const f32 s = target / h;
  v.x *= s;
  v.z *= s;
}

bool uOm0026::spinOf(const ZeVector3& move, ZeVector3* axis, f32* angle) {
  // The angle is arc length over radius: a move of 70 turns the ball by 0.5 radians. The negated
  // comparison also turns away a NaN length.
  const f32 length = move.length();
  if (!(length >= kSpinMinMove) || !std::isfinite(length)) return false;
  const ZeVector3 d = move * (1.0f / length);
  // Rolling towards +z gives the axis +x. In a nearly straight fall the cross product shrinks
  // towards zero and its direction means little, so the last axis is kept.
  if (d.dot(kUp) > kSpinDownDot) mSpinAxis = kUp.cross(d);
  ZeVector3 a = mSpinAxis;
  // The axis is still zero before the first roll, and becomes zero on a move straight up; the
  // model's own x axis then stands in.
  if (a.length() < kAxisNearZero) {
    const ZeMatrix& m = mWorldMat;
    a = ZeVector3(m.m[0].x, m.m[0].y, m.m[0].z);
  }
  const f32 al = a.length();
  if (!(al > 0.0f)) return false;
  *axis = a * (1.0f / al);
  *angle = length / kRadius;
  return true;
}

void uOm0026::rollFrame(f32 dt, u8& bounced) {
  // This is the contact of the previous sweep, as applyMove runs after this. Wall contacts are
  // left out of the bounce because preAction has already reflected them; doing both would turn the
  // ball back into the wall.
  const bool contact = (mContactFlags & kContactBit) != 0;
  if (contact && !(mContactFlags & kWallBit)) {
    bool loud = false;
    mSpeed = bounceOff(mSpeed, mContactNormal, &loud);
    if (loud) playSeAt(kSeBounce, mPos);
    bounced = 1;
  }
  mSpeed += acceleration(contact, mContactNormal) * dt;
  // Limited after gravity is added, so the speed gained down a slope is capped as well.
  limitSpeed(mSpeed, bounced != 0, sTuning.mSpeedMax, sTuning.mSpeedMin);
  const ZeVector3 before = mPos;
  setPosChecked(mPos + mSpeed * dt);
  // Only marks the end; the rest of the frame still runs and preAction starts the break.
  if (mPos.z <= kEndLineZ) mLife = 0;
  ZeVector3 axis;
  f32 angle = 0.0f;
  if (spinOf(mPos - before, &axis, &angle)) {
    // A rotation quaternion takes half the angle, and the axis must be of unit length, which
    // spinOf ensures.
    const f32 s = std::sin(angle * 0.5f);
    const ZeQuaternion spin{axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f)};
    setQuatChecked(modelMotion::mul(spin, mQuat));
  }
  // Counts roll frames with the bounced flag set and puffs on the fifth. The flag stays set until
  // the move action starts again.
  if (bounced && ++mGroundBounces > kDustBounces) {
    spawnEffectAt(kEffDust, mPos - ZeVector3(0, kRadius, 0));
    mGroundBounces = 0;
  }
  mHit.enableAttackNode(0, true, 0, kAttackHitParam);
}

// ---- The frame's passes

void uOm0026::applyMove() {
  // mFrameStart follows the boulder through every pass: the frame its
  // release ends already runs action 5 (the request sets it), and that
  // frame's sweep starts where the release left it, not at the start place.
  if (mActionNo != kActMove) {
    uPawn::applyMove();
    mFrameStart = mPos;
    return;
  }
  // Kept so that the model can be shifted at the end by the whole correction, adjustment and sweep
  // together.
  const ZeVector3 entry = mPos;
  mObjAdj.applyAdjust(mPos, ZeVector3(0, 0, 0), false, true);
  // Taken after the adjustment but before the sweep corrects mPos, so it is the intended move, not
  // the one the stage allowed.
  mDisplacement = mPos - mFrameStart;
  // Cleared each frame, so a contact lasts for one answer only.
  mContactFlags = 0;
  if (sNoxCollision* stage = sNoxCollision::get()) {
    ZeVector3 swept = mPos;
    const u32 hit = stage->sweepSphere(swept, mFrameStart, ZeSphere(ZeVector3(0, 0, 0), kRadius), &mContactData, 1,
                                       kSweepMask, 0.0f, 0);
    if (hit) {
      mPos = swept;
      const f32 moved = mDisplacement.length();
      if (moved > 0.0f) {
        // The sweep's result corrects the position, but the normal comes from this line: from the
        // corrected centre, 280 along the intended move, twice the radius. A move of 35 is scaled
        // by 8.
        const ZeVector3 end = mPos + mDisplacement * (kProbeLength / moved);
        ZePlane plane;
        ZeVector3 point;
        sNoxCollision::HitPolygon polygon;
        const u32 line =
            stage->checkLine(ZeSegment(mPos, end), &point, &plane, &polygon, 1, kSweepMask, 0);
        if (line) {
          mContactPoint = point;
          mContactNormal = plane.n;
          mContactData = polygon;
        }
        // The flags come from the line, not the sweep. If the line meets nothing, the ball is
        // still held out of the stage but has no contact to bounce from.
        mContactFlags = line;
      }
    }
  }
  shiftModel(mPos - entry);
  mFrameStart = mPos;
}

void uOm0026::preAction() {
  if (mActionNo == kActMove) {
    if (mContactFlags & kWallBit) {
      // Computed before the hit is counted, but used only if the ball survives: with a limit of 6,
      // five hits rebound and the sixth breaks it.
      const ZeVector3 v = wallOff(mSpeed, mContactNormal);
      ++mWallHits;
      spawnEffectAt(kEffWall, mContactPoint);
      if (mWallHits >= sTuning.mBreakCntMax)
        mLife = 0;
      else
        mPendingVelocity = v;
    } else if (mDisplacement.x != 0.0f && mDisplacement.y != 0.0f && mDisplacement.z != 0.0f) {
      // Keeps the speed's length but takes the direction of the intended move: a displacement of
      // (3, -4, 12) at speed 260 gives (60, -80, 240).
      const f32 l = mDisplacement.length();
      if (l > 0.0f && std::isfinite(l)) mPendingVelocity = mDisplacement * (mSpeed.length() / l);
    }
    if (mLife > 0) requestAction(kActMove, kNetFlagLocal);
  }
  // Damage and touches are settled before the life test below, so either can break the boulder in
  // this same pass.
  updateDamage();
  if (cUnit* victim = mHit.getVictim())
    if (const uPlayer* player = victim->castTo<uPlayer>())
      if (player->getState() == cUnit::kStateActive && player->mLife > 0 && !player->isNetworkControlled())
        mLife = 0;
  if (const cHit::Node* node = mHit.getNode(0))
    if (node->mShape == cNoxTree::kShapeSphere && node->getRadius() > 0.0f)
      if (sNoxHavok* physics = sNoxHavok::get()) physics->checkSphereOverlap(mPos, node->getRadius(), this);
  // All causes of the end meet here. The action test keeps the break and its message from being
  // sent again while the break runs.
  if (mActionNo != kActBreak && mLife <= 0) {
    requestAction(kActBreak, kNetFlagLocal);
    sendDestroyed();
  }
}

bool uOm0026::onDamage() {
  const DmgInfo* record = mHit.getDmgInfo();
  // Answers false once the boulder is breaking, so late hits cost no life.
  if (!record || !record->Flag || mActionNo == kActBreak) return false;
  damage(record->DmgPoint, record->MutekiTimer);
  return true;
}

// ---- Actions

uOm0026* uOm0026_cActBase::getBoulder() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOm0026>() : nullptr;
}

void uOm0026_cActWait::start() {
  // The base start zeroes mStep, which move() relies on to begin at its first step.
  uOm0026_cActBase::start();
  uOm0026* b = getBoulder();
  if (!b) return;
  b->mQuat = ZeQuaternion{0, 0, 0, 1};
  b->updateLocalMatrix();
  b->updateWorldMatrix();
  if (!b->mbRollingSe) {
    b->playSeEx(uOm0026::kSeRoll, b, 0);
    b->mbRollingSe = 1;
  }
}

void uOm0026_cActWait::move() {
  uOm0026* b = getBoulder();
  if (!b) return;
  // Sets the motion and leaves, so the end test is first asked a frame later, of the new motion.
  // Step 2 then keeps the request from repeating.
  if (mStep[0] == 0) {
    b->setMotion(0, uOm0026::kWaitMotion[mSide & 1], 0.0f, 0.0f, 1.0f, uOm0026::kWaitMotionAttr);
    mStep[0] = 1;
    return;
  }
  if (mStep[0] == 1 && uOmSwitch::isMotionEnded(*b)) {
    b->requestAction(uOm0026::kActMove, uPawn::kNetFlagLocal);
    b->mRollState = 1;
    mStep[0] = 2;
  }
}

void uOm0026_cActStart::start() {
  uOm0026_cActBase::start();
  uOm0026* b = getBoulder();
  if (!b) return;
  // Unlike the wait action, this one also puts the boulder back at the origin before its motion
  // plays.
  b->mPos = ZeVector3(0, 0, 0);
  b->mQuat = ZeQuaternion{0, 0, 0, 1};
  b->updateLocalMatrix();
  b->updateWorldMatrix();
}

void uOm0026_cActStart::move() {
  uOm0026* b = getBoulder();
  if (!b) return;
  if (mStep[0] == 0) {
    b->setMotion(0, uOm0026::kStartMotion[mSide & 1], 0.0f, 0.0f, 1.0f, 0);
    mStep[0] = 1;
    return;
  }
  if (mStep[0] == 1 && uOmSwitch::isMotionEnded(*b)) {
    b->requestAction(uOm0026::kActMove, 0);
    mStep[0] = 2;
  }
}

void uOm0026_cActMove::start() {
  uOm0026_cActBase::start();
  uOm0026* b = getBoulder();
  if (!b) return;
  // -1 means no effect is held. A spawn that answers 0 leaves it so, and the next start tries
  // again.
  if (b->mLoopEffect == -1)
    if (sNoxEffect* effects = sNoxEffect::get()) {
      sNoxEffect::EffectKey key;
      key.set(b, uOm0026::kEffRoll);
      const s32 handle = effects->spawnOnUnitGroup20(key, b);
      if (handle != 0) b->mLoopEffect = handle;
    }
  // The loop already runs from the wait action or an earlier roll, so only the restart sound is
  // added; a second loop would overlap it.
  if (b->mbRollingSe) {
    b->playSeAt(uOm0026::kSeRollRestart, b->mPos);
  } else {
    b->playSeEx(uOm0026::kSeRoll, b, 0);
    b->mbRollingSe = 1;
  }
  // Takes the release motion off, leaving rollFrame to place and turn the ball.
  b->setMotion(0, uModel::kNoMotion, 0.0f, 0.0f, 0.0f, 0);
  b->mSpeed = b->mPendingVelocity;
  b->mRollState = 2;
  mbBounced = 0;
}

void uOm0026_cActMove::move() {
  uOm0026* b = getBoulder();
  if (!b) return;
  // Has to be set before rollFrame moves the ball, since applyMove sweeps from this point.
  b->mFrameStart = b->mPos;
  b->rollFrame(b->getObjectStep(), mbBounced);
}

void uOm0026_cActBreak::start() {
  uOm0026_cActBase::start();
  uOm0026* b = getBoulder();
  if (!b) return;
  // The handle is given up here, as a looping effect would otherwise outlast the roll.
  if (b->mLoopEffect != -1) {
    if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(b->mLoopEffect);
    b->mLoopEffect = -1;
  }
  b->spawnEffectAt(uOm0026::kEffBreak, b->mPos);
  b->playSeAt(uOm0026::kSeBreak, b->mPos);
  b->stopRollingSound();
  // The boulder stays alive for kBreakSec but is not drawn, and its hits and adjustments are off.
  b->setDrawEnable(false);
  b->mHit.mSleep = true;
  b->mObjAdj.setAllSkip(true);
  mTimer = uOm0026::kBreakSec;
}

void uOm0026_cActBreak::move() {
  uOm0026* b = getBoulder();
  if (!b) return;
  // Tested before the step is taken off: with steps of 0.25, four frames bring the timer to 0 and
  // the fifth removes the boulder.
  if (mTimer <= 0.0f) {
    b->kill();
    return;
  }
  mTimer -= b->getObjectStep();
}
