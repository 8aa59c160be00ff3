// The knee-bazooka series (71-77).
#include "game/pawn/player/action/cPlActionKnee.h"

#include <cmath>

#include "game/flow/param/sParameter.h"
#include "game/flow/physics/sNoxHavok.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/player/action/cPlActWeapon.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/model/uModel.h"

// Builds a charging attack out of separate actions: a wind-up, a steered dash, a knee or miss with
// its recovery, and turns. Each plays its motions through numbered phases and raises the done bit
// when finished; none of them requests the next action itself. What must outlast one action lives
// on the player: the status bits, the travel node of the push-out set, and mKneeHitCount, which
// the wind-up clears, each turn raises and the dash reads. Effects are held by handle, with 0 for
// none, and are released in the end methods.
ZE_DTI_DEFINE_NOINSTANCE(cPlActKneeRecoverBase, cPlAction, ZeDTI::kAbstract, 0)
ZE_DTI_DEFINE_NOINSTANCE(cPlActKneeTurnBase, cPlAction, ZeDTI::kAbstract, 0)

namespace plknee {

constexpr f32 kDegToRad = 0.017453292f;
constexpr f32 kBlend = 10.0f;
constexpr u32 kAttrHold = 0x4, kAttrResume = 0x10;
constexpr u32 kEffectOwnerCharacter = 2;
constexpr s32 kAltCharacter = 3, kAltWeaponGroup = 4;
constexpr f32 kSteerDefault[2] = {45.0f, 30.0f};

const sParameter* param() { return sParameter::get(); }
// Read anew on each call, so a changed parameter takes effect in the middle of an action; the
// default stands in only when the parameter system is absent.
f32 steerSpeed1() { return param() ? param()->mKneeSteerSpeed1 : kSteerDefault[0]; }
f32 steerSpeed2() { return param() ? param()->mKneeSteerSpeed2 : kSteerDefault[1]; }

// Every start: the stop for the new action and the knee bits.
void startCommon(uPlayer* player) {
  player->stopForEvent(1, 0, 1);
  player->mStatus |= kStatusStart;
}

void hideWeapon(uPlayer* player) { player->setWeaponDraw(0, 1, 1); }

// The push-out set's travel node follows the dash, so that the charge never
// slips through what it runs into.
void setTravel(uPlayer* player, bool on) { player->mObjAdj.mbTravelNode = on; }

// An effect of the character's list on the player; where this frame's
// movement line meets the stage, the effect sits at that point.
s32 spawn(uPlayer* player, s32 no, s32 joint) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return 0;
  sNoxEffect::EffectKey key;
  key.mWord[0] = kEffectOwnerCharacter;
  key.mWord[2] = player->getCharacterId();
  key.mWord[3] = u32(no);
  ZeVector3 offset(0, 0, 0);
  // The effect is placed relative to the player, so the hit point is turned into an offset. Moving
  // from z 0 to z 30 with the stage met at z 20 gives an offset of -10, which keeps the effect on
  // the near side of the surface.
  if (sNoxCollision* stage = sNoxCollision::get()) {
    ZeVector3 hit;
    ZePlane plane;
    sNoxCollision::HitPolygon polygon;
    if (stage->checkLine(ZeSegment(player->mPrevPos, player->mPos), &hit, &plane, &polygon, ~0u, kStageMask, 0))
      offset = hit - player->mPos;
  }
  return effects->spawnOnUnit(key, player, joint, offset);
}

void endEffect(s32& handle) {
  // Clearing the handle makes a second call harmless, and an action that ended before its effect
  // was spawned passes 0 and does nothing.
  if (handle != 0)
    if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(handle);
  handle = 0;
}

// The stick's direction steers the yaw at `speed` degrees a second.
void steer(uPlayer* player, f32& lean, f32 speed) {
  const f32 dt = player->getTimerStep();
  f32 rate = 0.0f;
  // `lean` is carried from frame to frame by the calling action, which zeroes it at its start;
  // `rate` is this frame's result. A rate of 1 at speed 45 over a step of 1/30 s turns the yaw by
  // 1.5 degrees, about 0.026 radians.
  cPlAction::smoothSteer(dt, player->mCtlWalkAngleY, lean, rate);
  ZeVector3 angle = player->getAngle();
  angle.y = cSub::wrapAngle(angle.y + rate * speed * dt * kDegToRad);
  player->setAngle(angle);
}

void turnBy(uPlayer* player, f32 degrees) {
  if (degrees == 0.0f) return;
  ZeVector3 angle = player->getAngle();
  angle.y = cSub::wrapAngle(angle.y + degrees * kDegToRad);
  player->setAngle(angle);
}

void enableNode(uPlayer* player, s32 node, bool on, s32 hitParam) {
  // The node may hit what the player's hostile mask names, less the kAttackAttrOff bits.
  player->mHit.enableAttackNode(u32(node), on, player->mHostileMask & ~kAttackAttrOff, hitParam);
}

bool attackLanded(const uPlayer* player) { return player->mHit.getHittingNode() != nullptr; }

void playSe(uPlayer* player, s32 no, s32 joint) {
  sNoxSound* sound = sNoxSound::get();
  if (!sound) return;
  // A negative joint means the sound is tied to the player without naming a joint.
  if (joint < 0)
    sound->playSeOnJointEx(player->mSoundResource.get(), no, player, player);
  else
    sound->playSeOnJoint(player->mSoundResource.get(), no, player, player, joint);
}

bool motionEnded(const uPlayer* player) { return (player->mMotion[0].mState & uModel::Motion::kStatePassEnd) != 0; }

}  // namespace plknee


// ---- Wind-up (71)

void cPlAction_pl_act_attack_knee_bazooka_first::start() {
  cPlAction::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  plknee::startCommon(player);
  player->setHitEnable(1, 1);
  mSteer = 0.0f;
  mpEffect = 0;
  // The attack is paid for in life at the start of the wind-up, 100 when there is no parameter
  // system. For a network-controlled player nothing is taken here.
  if (!player->isNetworkControlled()) {
    const sParameter* p = plknee::param();
    player->damage(p ? s32(p->mKneeLifeCost) : 100, 0.0f);
  }
  plknee::hideWeapon(player);
}

void cPlAction_pl_act_attack_knee_bazooka_first::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  switch (getPhase()) {
    case 0:
      mpEffect = plknee::spawn(player, plknee::kEffectFirst, -1);
      player->playLayerMotion(0, plknee::kMotionFirst, plknee::kBlend, 0.0f, 1.0f, plknee::kAttrHold);
      // A new series begins without turns, so the first dash after this picks its plain effect.
      player->mKneeHitCount = 0;
      setPhase(1);
      break;
    case 1:
      // The heading can be changed only in the early part of the motion; from kFirstSteerFrame on
      // the wind-up keeps its direction.
      if (player->mMotion[0].mFrame < plknee::kFirstSteerFrame) plknee::steer(player, mSteer, plknee::steerSpeed1());
      if (plknee::motionEnded(player)) {
        player->mStatus |= kStatusDone;
        setPhase(2);
      }
      break;
    default:
      break;
  }
}

void cPlAction_pl_act_attack_knee_bazooka_first::end() {
  cPlAction::end();
  plknee::endEffect(mpEffect);
}

// ---- Dash (72)

void cPlAction_pl_act_attack_knee_bazooka_second::start() {
  cPlAction::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  plknee::startCommon(player);
  player->mStatus |= plknee::kStatusKnee;
  mDashTime = plknee::kDashTime;
  // The aim's turn is put into the yaw in one step before the dash moves, so the steering and the
  // wall probe both start from the new heading.
  plknee::turnBy(player, player->mAimTurn);
  if (player->mpNeck) player->mpNeck->setActionType(cNeck::kOff);
  plknee::hideWeapon(player);
  mSteer = 0.0f;
  mpEffect = mpEffect2 = 0;
  mLeadTime = 0.0f;
  plknee::setTravel(player, true);
}

// Tells whether the dash has run into something, by two separate tests: a line ahead that must
// meet a wall, and an object whose push has stopped or reversed the player's movement. Either one
// is enough.
bool cPlAction_pl_act_attack_knee_bazooka_second::isBlocked(uPlayer* player) {
  if (sNoxCollision* stage = sNoxCollision::get()) {
    const f32 yaw = player->getAngle().y;
    const ZeVector3 forward(std::sin(yaw), 0.0f, std::cos(yaw));
    const ZeVector3 from(player->mPos.x, player->mPos.y + plknee::kWallProbeHeight, player->mPos.z);
    const ZeVector3 to = from + forward * plknee::kWallProbeAhead;
    ZeVector3 hit;
    ZePlane plane;
    sNoxCollision::HitPolygon polygon;
    // Only the wall bit of the result counts, so a line that meets some other kind of surface
    // doesn't stop the dash.
    if (stage->checkLine(ZeSegment(from, to), &hit, &plane, &polygon, ~0u, plknee::kStageMask, 0) & plknee::kResultWall) return true;
  }
  const cObjAdj& adj = player->mObjAdj;
  cUnit* contact = adj.getAdjUnit();
  // Characters never block the dash by contact; touching one leaves it running, and its hits are
  // left to the attack node.
  if (!contact || contact->isKindOf(&uCharacter::DTI)) return false;
  const ZeVector3& push = adj.mAdjVec;
  const f32 length = std::sqrt(push.x * push.x + push.y * push.y + push.z * push.z);
  // Light contact is ignored. The negated test also turns away a length that is not a number,
  // before it is used as the divisor below.
  if (!(length > plknee::kPushBackLength)) return false;
  const ZeVector3 moved = player->mPos - player->mPrevPos;
  // This is the frame's movement measured along the push direction. With a push of (0, 0, -5) and
  // a movement of (0, 0, 2) it is -10 / 5 = -2, negative because the player still moves against
  // the push. The dash counts as blocked when the value falls under kPushBackMove.
  const f32 along = (moved.x * push.x + moved.y * push.y + moved.z * push.z) / length;
  return along < plknee::kPushBackMove;
}

void cPlAction_pl_act_attack_knee_bazooka_second::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  switch (getPhase()) {
    case 0:
      // A count above zero means a turn came before this dash, which selects the other effect.
      mpEffect = plknee::spawn(player, player->mKneeHitCount != 0 ? plknee::kEffectDashTurned : plknee::kEffectDash, -1);
      mpEffect2 = plknee::spawn(player, plknee::kEffectDashTrail, -1);
      player->playLayerMotion(0, plknee::kMotionDash, plknee::kBlend, 0.0f, 1.0f, 0);
      setPhase(1);
      break;
    case 1: {
      plknee::enableNode(player, plknee::kNodeDash, true, plknee::kHitParamDash);
      if (plknee::attackLanded(player)) plknee::playSe(player, plknee::kSeDashHit, plknee::kSeDashJoint);
      if (sNoxHavok* physics = sNoxHavok::get()) physics->checkSphereOverlap(player->mPos, plknee::kDashSphereRadius, player);
      const sParameter* p = plknee::param();
      const f32 lead = p ? p->mKneeLeadTime : 10.0f;
      // The lead time is counted in frames, so the step in seconds is scaled by the frame rate
      // first. The lead bit is held until the count reaches the limit and is taken back after
      // that.
      if (mLeadTime < lead) {
        mLeadTime += player->getTimerStep() * plknee::kLeadFrameRate;
        player->mStatus |= plknee::kStatusLead;
      } else {
        player->mStatus &= ~plknee::kStatusLead;
      }
      // `over` stays true only when the time was already used up on entry. The frame that uses up
      // the rest still goes by isBlocked: with 0.02 s left and a step of 0.03 s the timer drops to
      // -0.01, and an unblocked dash ends one frame later.
      bool over = true;
      if (mDashTime > 0.0f) {
        mDashTime -= player->getTimerStep();
        // The cancel bit opens only once the remaining time is below the window, so the early part
        // of the dash can't be cancelled through it.
        if (mDashTime < plknee::kDashWindowBelow) player->mStatus |= plknee::kStatusCancel;
        over = isBlocked(player);
      }
      if (over) {
        player->mStatus |= kStatusDone;
        setPhase(2);
      }
      break;
    }
    default:
      break;
  }
  // Steering runs in every phase, also after the done bit, so control isn't lost while the next
  // action is awaited. It comes after the wall probe, which therefore uses the heading from before
  // this frame's steering.
  plknee::steer(player, mSteer, plknee::steerSpeed2());
}

void cPlAction_pl_act_attack_knee_bazooka_second::end() {
  cPlAction::end();
  plknee::endEffect(mpEffect);
  plknee::endEffect(mpEffect2);
  if (uPlayer* player = getPlayer()) plknee::setTravel(player, false);
}

// ---- Knee (73) and miss (74)

void cPlActKneeRecoverBase::start() {
  cPlAction::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  plknee::startCommon(player);
  player->mStatus |= plknee::kStatusKnee;
  mpEffect = 0;
  plknee::hideWeapon(player);
  plknee::setTravel(player, true);
  mEndFrame = mDrawFrame = 0.0f;
}

void cPlActKneeRecoverBase::end() {
  cPlAction::end();
  plknee::endEffect(mpEffect);
  if (uPlayer* player = getPlayer()) plknee::setTravel(player, false);
}

// Starts the motion that brings the weapon back and sets the two frames moveRecovery waits for.
// They have to be set before phase 2, since the zeros from the start would let both tests pass at
// once.
void cPlActKneeRecoverBase::playRecovery(uPlayer* player) {
  mDrawFrame = plweapon::tuning().mChangeSwapFrame;
  mEndFrame = plweapon::tuning().mChangeCancelFrame;
  u32 motion = plknee::kMotionRecover;
  const u32 kind = player->getKindId();
  // The character sits in bits 8 to 23 of the kind and the low byte must be 0: 0x300 qualifies,
  // 0x301 doesn't. If the equipped weapon has no row or is of another group, the normal motion and
  // draw frame remain. The end frame is the same in both cases.
  if (((kind >> 8) & 0xffff) == u32(plknee::kAltCharacter) && (kind & 0xff) == 0) {
    const sParameter::WEAPON_INFO_STRUCT* row =
        cPlActWeaponBase::weaponRow(player->mItemManager.getSlot(cItemManager::kSelectEquip1));
    if (row && row->mWepGroup == plknee::kAltWeaponGroup) {
      mDrawFrame = plweapon::tuning().mChangeSwapFrameAlt;
      motion = plknee::kMotionRecoverAlt;
    }
  }
  player->playLayerMotion(0, motion, plknee::kBlend, 0.0f, 1.0f, plknee::kAttrHold);
}

void cPlActKneeRecoverBase::moveRecovery(uPlayer* player) {
  const f32 frame = player->mMotion[0].mFrame;
  const u8 phase = getPhase();
  if (phase != 2 && phase != 3) return;
  // Drawing the weapon and finishing are split over two phases with a return between them, so even
  // when both frames have been passed the weapon is drawn one call before the done bit.
  if (phase == 2 && frame >= mDrawFrame) {
    player->setWeaponDraw(1, 1, 1);
    setPhase(3);
    return;
  }
  if (phase == 3 && frame >= mEndFrame) {
    player->mStatus |= kStatusDone;
    setPhase(4);
    return;
  }
  // A motion that ends before the awaited frame still sets the done bit, so the action can't hang
  // on a frame that is never reached.
  if (plknee::motionEnded(player)) {
    player->mStatus |= kStatusDone;
    setPhase(u8(phase + 1));
  }
}

void cPlAction_pl_act_attack_knee_bazooka_third::start() {
  cPlActKneeRecoverBase::start();
  mbHit = 0;
}

// Step 0 the opening effect and motion, step 1 until its end (the knee's
// hit in between), then the recovery.
void cPlActKneeRecoverBase::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  switch (getPhase()) {
    case 0:
      mpEffect = plknee::spawn(player, openingEffect(), openingEffectJoint());
      player->playLayerMotion(0, openingMotion(), plknee::kBlend, 0.0f, 1.0f, plknee::kAttrHold);
      setPhase(1);
      break;
    case 1:
      // The opening's own step goes before the end test, so a hit on the last frame is still
      // handled before the recovery motion takes over the layer.
      moveOpening(player);
      if (plknee::motionEnded(player)) {
        playRecovery(player);
        setPhase(2);
      }
      break;
    default:
      moveRecovery(player);
      break;
  }
}

void cPlAction_pl_act_attack_knee_bazooka_third::moveOpening(uPlayer* player) {
  // The node follows bit 0x2 of the motion's sequence word each frame, off as well as on. This
  // stands before the early return so that the node is still switched after the knee has hit.
  plknee::enableNode(player, plknee::kNodeKnee, (player->mMotion[0].mSequence[0] & 0x2) != 0, plknee::kHitParamKnee);
  // mbHit lets the reaction below run once per action, although the attack may report a hit for
  // several frames.
  if (mbHit || !plknee::attackLanded(player)) return;
  plknee::playSe(player, plknee::kSeKneeHit, plknee::kSeKneeJoint);
  mbHit = 1;
  // The motion is started again at the frame it had reached and without blending, so a hit at
  // frame 12 goes on from 12 instead of replaying the knee.
  player->playLayerMotion(0, plknee::kMotionKnee, 0.0f, player->mMotion[0].mFrame, 1.0f, plknee::kAttrHold);
  player->requestVibration(plknee::kVibrationKnee, 0);
  player->mAttackKind = player->mActionNo == 111 ? 3 : 1;
}

// ---- Turns (75, 76, 77)

void cPlActKneeTurnBase::start() {
  cPlAction::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  plknee::startCommon(player);
  player->mStatus |= plknee::kStatusKnee;
  mWord = 0;
  if (enablesHit()) player->setHitEnable(1, 1);
  // Counted at the start, so even a turn that is cut short makes the next dash a turned one.
  ++player->mKneeHitCount;
  plknee::hideWeapon(player);
  plknee::setTravel(player, true);
}

void cPlActKneeTurnBase::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  switch (getPhase()) {
    case 0:
      player->playLayerMotion(0, turnMotion(), plknee::kBlend, 0.0f, 1.0f, plknee::kAttrHold);
      setPhase(1);
      break;
    case 1:
      if (!plknee::motionEnded(player)) break;
      // The yaw changes only after the turn motion has ended. A sign of -1 with the default angle
      // turns by -45 degrees, and the dash motion then blends in. A sign of 0 keeps the heading
      // and starts no dash motion.
      if (turnSign() != 0.0f) {
        const sParameter* p = plknee::param();
        plknee::turnBy(player, turnSign() * (p ? p->mKneeTurnAngle : 45.0f));
        player->playLayerMotion(0, plknee::kMotionDash, plknee::kBlend, 0.0f, 1.0f, plknee::kAttrResume);
      }
      player->mStatus |= kStatusDone;
      setPhase(2);
      break;
    default:
      break;
  }
}

void cPlAction_pl_act_attack_knee_bazooka_turn_b::end() {
  cPlAction::end();
  // The shared start switched the travel node on; this turn switches it off again when it ends.
  if (uPlayer* player = getPlayer()) plknee::setTravel(player, false);
}
