// The crouch and wall cover actions and the step-out table they share.
#include "game/pawn/player/action/cPlActionCover.h"

#include <cmath>

#include "game/flow/param/sParameter.h"
#include "game/net/cNetPlayer.h"
#include "game/object/uOmWallStick.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWeapon.h"

namespace plcover {

constexpr f32 kPi = cSub::kPi;
constexpr f32 kDegToRad = 0.017453292f;
constexpr f32 kBlend = 10.0f, kWaitBlend = 20.0f;
constexpr u32 kAttrStop = 4, kAttrLoop = 0;
// The crouch point is approached to 50 in front of it in 0.1 s; leaving, the
// player backs off to 100 in 0.5 s while still facing the object within 45
// degrees.
constexpr f32 kApproachTime = 0.1f, kCrouchBackTime = 0.5f, kCrouchFacing = kPi / 4.0f;
// Distances along the cover target's own z axis, handed over as the z of a local offset.
// Approaching aims at 50 and leaving at 100, so standing up ends 50 further out than crouching
// down.
constexpr f32 kCrouchApproachZ = 50.0f, kCrouchBackZ = 100.0f, kStickOffZ = 50.0f;
constexpr f32 kCrouchOffSpeed = 2.0f;
// Motion frames, not seconds. The way up to aiming enters its motion at 14, which is already past
// kReadyFrame, so the ready bit comes with the first check after the motion starts; the done bit
// waits for 18.
constexpr f32 kCrouchWindowFrame = 12.0f, kCrouchReadyStart = 14.0f, kReadyFrame = 10.0f, kCrouchReadyDone = 18.0f;
constexpr f32 kCrouchBackStart = 4.0f, kCrouchBackWindow = 16.0f;
// The interface marker shows a crouching player this far above its feet.
constexpr f32 kMarkerHeight = 80.0f;
// Damage nodes that the wall hides: of a kind-1 wall, and of the other kind.
constexpr u32 kWallNodesKind1[] = {3, 4, 5}, kWallNodesOther[] = {5, 6, 7, 8};
// Stepping off the wall starts turned one degree off the wall's reverse.
constexpr f32 kStickOffTurn = 1.0f;
constexpr f32 kKnifeDrawStart = 3.0f;
constexpr s32 kSlotKnife = 9;
constexpr u32 kIdMirrorAlways = 0x122, kIdMirrorSex0 = 0x119;
// The mask drops the low byte of a weapon kind before the compare, so 0x10f00 to 0x10fff count as
// one family.
constexpr u32 kWeaponNoMask = 0xffff00u, kWeaponNoNoStepOut = 0x10f00u;
constexpr u32 kWeaponIdFirst = 0x100, kWeaponIdLast = 0x1ff;
constexpr s32 kActStickOff = 18, kActStepBack = 26;
constexpr s32 kNeckActionAim = 2;
constexpr s32 kPostureAim = 2;
constexpr s32 kControlStylePointing = 1;
// Largest size a coordinate may have, on any axis, before inRange rejects the position.
constexpr f32 kPosRange = 100000000.0f;

// The tuning the cover actions read; the compiled-in values without a parameter system.
struct Tuning {
  ZeVector3 mStickOn1{-30.0f, 0.0f, 61.2f}, mStickOn2{30.0f, 0.0f, 61.2f};
  ZeVector3 mReloadL{-30.0f, 0.0f, 20.0f}, mReloadR{30.0f, 0.0f, 20.0f};
  ZeVector3 mStepOut1{38.0f, 0.0f, 52.0f}, mStepOut2{-83.0f, 0.0f, 52.0f};
  f32 mPitchScaleNeg = 1.3f, mPitchScalePos = 1.3f;
  f32 mYawMinL = -25.0f, mYawMaxL = 70.0f, mYawMinR = -70.0f, mYawMaxR = 25.0f;
};

// Returns a fresh copy on each call, so parameters changed at run time are picked up by the next
// action that asks. The defaults survive only when sParameter::get() gives null; otherwise every
// field is overwritten.
Tuning tuning() {
  Tuning t;
  if (const sParameter* p = sParameter::get()) {
    t.mStickOn1 = p->mWallStickOnOffset1;
    t.mStickOn2 = p->mWallStickOnOffset2;
    t.mReloadL = p->mCoverReloadOffsetL;
    t.mReloadR = p->mCoverReloadOffsetR;
    t.mStepOut1 = p->mWallStepOutOffset1;
    t.mStepOut2 = p->mWallStepOutOffset2;
    t.mPitchScaleNeg = p->mCoverPitchScaleNeg;
    t.mPitchScalePos = p->mCoverPitchScalePos;
    t.mYawMinL = p->mCoverYawMinL;
    t.mYawMaxL = p->mCoverYawMaxL;
    t.mYawMinR = p->mCoverYawMinR;
    t.mYawMaxR = p->mCoverYawMaxR;
  }
  return t;
}

// The mirrored stance steps out 39 further (kind 1) or 44 less far (kind 2);
// the second body type takes the other kind's offset with x negated.
ZeVector3 stepOutOffset(u32 sex, s32 kind, bool mirrored, const ZeVector3& offset1, const ZeVector3& offset2) {
  // The extra is added before x is negated for the second body, so it always acts on the table's
  // sign. With the built-in values and sex 0, kind 1 goes from 38 to 77 and kind 2 from -83 to
  // -39. For the other sex, kind 1 gives 83, or 39 mirrored, and kind 2 gives -38, or -77
  // mirrored.
  constexpr f32 kMirrorExtra1 = 39.0f, kMirrorExtra2 = 44.0f;
  const bool kind1 = kind == 1;
  if (sex == 0) {
    ZeVector3 o = kind1 ? offset1 : offset2;
    if (mirrored) o.x += kind1 ? kMirrorExtra1 : kMirrorExtra2;
    return o;
  }
  ZeVector3 o = kind1 ? offset2 : offset1;
  if (mirrored) o.x += kind1 ? kMirrorExtra2 : kMirrorExtra1;
  o.x = -o.x;
  return o;
}

// Works in degrees and expects minDeg <= 0 <= maxDeg, since each limit is tested only for angles
// of its own sign. With -70 and 25, an angle of 80 becomes 25, -80 becomes -70, and 10 passes
// unchanged.
f32 clampCoverYaw(f32 degrees, f32 minDeg, f32 maxDeg) {
  if (degrees > 0.0f && degrees > maxDeg) return maxDeg;
  if (degrees < 0.0f && degrees < minDeg) return minDeg;
  return degrees;
}

// Going on and going off pick opposite motions for the same wall, and swapped hands flip the
// choice once more. Kind 2 going on gives kStickA; with swapHands it gives kStickB.
u32 stickMotion(s32 kind, bool off, bool swapHands) {
  bool first = (kind == 1) == off;  // on: kind 1 plays B; off: kind 1 plays A
  if (swapHands) first = !first;
  return first ? kStickA : kStickB;
}

// The side of the wall travels in the action target's word. The code here tests it only against 1;
// any other value is treated as the other side.
s32 kindOf(const uPlayer* player) { return player->mActionTarget.mWord; }


// The start every cover action begins with: the base's, then the reset of
// the action state of that kind; null without a player.
uPlayer* beginCover(cPlAction& action, s32 resetKind) {
  // The qualified call runs the base version directly. A plain action.start() would dispatch back
  // to the derived start, which is the caller, and recurse without end.
  action.cPlAction::start();
  uPlayer* player = action.getPlayer();
  if (player) player->resetActionState(resetKind, true);
  return player;
}

// Layer 0's motion has ended: the done bit, and the phase that follows.
void doneAtMotionEnd(cPlAction& action, uPlayer* player, u8 next) {
  if (!action.isMotionEnd()) return;
  cPlAction::setDone(player);
  action.setPhase(next);
}

// The defaults suit one-shot motions, which stop on their last frame. Waits and turns pass
// kAttrLoop, and because those don't come to an end, their actions can't rely on doneAtMotionEnd.
void play(uPlayer* player, u32 motion, f32 frame, f32 speed, u32 attr = kAttrStop, f32 blend = kBlend) {
  player->playLayerMotion(0, motion, blend, frame, speed, attr);
}

// All three layers start on the same frame and at the same speed, so they stay in step and
// frameOf, which reads layer 0, speaks for all of them.
void playThree(uPlayer* player, const u32 (&motions)[3], f32 frame) {
  for (s32 layer = 0; layer < 3; ++layer) player->playLayerMotion(layer, motions[layer], kBlend, frame, 1.0f, kAttrStop);
}

f32 frameOf(const uPlayer* player) { return player->mMotion[0].mFrame; }

// The twist joint takes back the rotation the twist started from.
void restoreTwist(uPlayer* player) {
  // Zero means that no twist joint is set. Otherwise the low byte is the number looked up, and a
  // model without that joint is left alone.
  if (player->mTwistJoint == 0) return;
  if (uModel::Joint* joint = player->getJoint(s32(player->mTwistJoint & 0xFF))) joint->mQuat = player->mTwistBaseQuat;
}

void skipPushOut(uPlayer* player) { player->mObjAdj.setAllSkip(true); }

void clearWallTarget(uPlayer* player) { player->setWallTarget(0, ZeVector3(0, 0, 0), ZeVector3(0, 0, 0)); }

// The record of the wall the player sticks to, written every frame of the
// stick moves: the cover point and the angles facing the wall object.
void writeWallTarget(uPlayer* player) {
  const uPlayer::ActionTarget& t = player->mActionTarget;
  // The target yaw is turned by half a circle and wrapped, so a target yaw of 0 is recorded as a
  // half turn.
  player->setWallTarget(1, t.mPos, ZeVector3(0.0f, cSub::wrapAngle(t.mYaw + kPi), 0.0f));
}

void wakeScrAdj(uPlayer* player) {
  player->setScrAdjSleep(0, ZeVector3(0, 0, 0));
  player->setScrAdjSleepTimed(0, 0.0f);
}

// Knife in hand: the slot it was drawn from becomes the equip again.
void putKnifeAway(uPlayer* player) {
  // Does nothing unless the first equip is the knife slot, so a firearm in hand stays as it is.
  if (player->mItemManager.getSlotNo(cItemManager::kSelectEquip1) == u32(kSlotKnife))
    player->equipSlot(player->getKnifeReturnSlot(), 1);
}

void copyCoverTarget(uPlayer* player) {
  player->mCoverPos = player->mActionTarget.mPos;
  player->mCoverAngle = player->mActionTarget.mYaw;
}

// Replaces the whole angle, which also zeroes pitch and roll. Use setAngleY where those have to
// survive, as moveStickOff does.
void setYaw(uPlayer* player, f32 yaw) { player->setAngle(ZeVector3(0.0f, cSub::wrapAngle(yaw), 0.0f)); }

// The facing out of the wall turned by the aim turn.
void faceWallAimTurn(uPlayer* player) { setYaw(player, player->mWallAngle.y + player->mAimTurn * kDegToRad); }

// The wall offset of kind 1 or the other kinds; the second form keeps the
// first two values and puts the player 50 from the wall.
ZeVector3 reloadOffset(const uPlayer* player, const Tuning& t) { return kindOf(player) == 1 ? t.mReloadL : t.mReloadR; }

// Without a net player this and syncWeapon do nothing, so callers need no check of their own.
void clearSync(uPlayer* player) {
  if (player->mpNetPlayer) player->mpNetPlayer->clearSyncCounter();
}

void syncWeapon(uPlayer* player) {
  if (player->mpNetPlayer) player->mpNetPlayer->syncWeaponParams();
}

void closeRing(uPlayer* player) {
  if (player->mpOpeWepSlot) player->mpOpeWepSlot->mOpenTime = 0.0f;
}

cItem* heldEntry(uPlayer* player) { return cPlActWeaponBase::heldEntry(player); }

// Empty hands give 0, which matches none of the weapon ids or ranges tested in the actions below.
u32 heldId(uPlayer* player) {
  const cItem* e = heldEntry(player);
  return e ? e->Id : 0;
}

const sParameter::WEAPON_INFO_STRUCT* heldWeaponRow(uPlayer* player) {
  return cPlActWeaponBase::weaponRow(heldEntry(player));
}

// The start both direct attacks from the wall share: the stance bit, the
// laser and ring closed, the body turned out of the wall by the aim turn
// and the stage collision awake.
void startDirect(uPlayer* player, u32 stance) {
  player->mStatus |= stance;
  player->mbLaserDisp = 0;
  closeRing(player);
  player->resetScopeZoom();
  player->mFootTurn = 0;
  faceWallAimTurn(player);
  player->setScrAdjSleepTimed(0, 0.0f);
  player->setScrAdjSleep(0, ZeVector3(0, 0, 0));
  // Both bits outlive the direct attack: endDirect raises them again, and the wall wait takes them
  // down, kStateWallAim at its start and kStateWallDirect at its end.
  player->mState |= kStateWallAim | kStateWallDirect;
  clearWallTarget(player);
}

// Repeats the turn because mAimTurn may have changed while the attack ran; the body then ends up
// facing where the aim points.
void endDirect(uPlayer* player) {
  faceWallAimTurn(player);
  player->setScrAdjSleepTimed(0, 0.0f);
  player->setScrAdjSleep(0, ZeVector3(0, 0, 0));
  player->mStatus |= kStatusFirearm;
  player->mState |= kStateWallAim | kStateWallDirect;
  clearWallTarget(player);
}

bool inRange(const ZeVector3& p) {
  for (s32 i = 0; i < 3; ++i)
    if (!(std::fabs(p[i]) <= kPosRange)) return false;
  return true;
}

}  // namespace plcover


bool cPlAction::isPartnerClose(const uPlayer* player) {
  // The distance ignores height and is compared squared, which saves a square root. A null player
  // or a missing partner counts as not close.
  const uPlayer* partner = player ? player->getPartner(1) : nullptr;
  return partner && cSub::distXZSq(partner->mPos, player->mPos) <= plcover::kPartnerCloseDist * plcover::kPartnerCloseDist;
}

// ---- Crouch cover

void cPlAction_pl_act_wall_crouch_on::start() {
  uPlayer* player = plcover::beginCover(*this, 1);
  if (!player) return;
  plcover::putKnifeAway(player);
  // One assignment raises the crouch bit and drops the bits of a crouched aim or a pending leave,
  // so no state from an earlier cover action is carried into this one.
  player->mState = (player->mState | plcover::kStateCrouch) & ~(plcover::kStateCrouchAim | plcover::kStateLeave);
  player->mStatus |= plcover::kStatusCoverStart;
  plcover::copyCoverTarget(player);
  const uPlayer::ActionTarget& t = player->mActionTarget;
  // Only sets up the move to the crouch point. Phase 0 of move() carries it out, and the crouch
  // motion waits until it has finished.
  player->getPlacePosFacing(t.mPos, t.mYaw, plcover::kApproachTime, ZeVector3(0.0f, 0.0f, plcover::kCrouchApproachZ), false);
  player->mAimPitchInit = 0.0f;
}

void cPlAction_pl_act_wall_crouch_on::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  switch (getPhase()) {
    case 0:
      // The phase repeats as long as the controller reports that it is still moving. Starting the
      // motion or pinning the position earlier would fix the player short of the cover point.
      if (player->moveByController(false)) return;
      plcover::play(player, plcover::kCrouchOn, 0.0f, 1.0f);
      player->setScrAdjSleep(1, player->mPos);
      setPhase(1);
      break;
    case 1:
      // From frame 12 the window bit replaces the cover-start bit. This is repeated each frame
      // until the motion ends, which is harmless because setting and clearing bits twice changes
      // nothing.
      if (plcover::frameOf(player) >= plcover::kCrouchWindowFrame) {
        player->mStatus |= plcover::kStatusWindow;
        player->mStatus &= ~plcover::kStatusCoverStart;
      }
      plcover::doneAtMotionEnd(*this, player, 2);
      break;
    default: break;
  }
}

void cPlAction_pl_act_wall_crouch_off::start() {
  uPlayer* player = plcover::beginCover(*this, 1);
  if (!player) return;
  player->mState &= ~(plcover::kStateCrouch | plcover::kStateCrouchAim | plcover::kStateLeave);
  // Only the reference to the object is dropped. The target's position and yaw stay and are still
  // needed for the backing off below.
  player->mActionTarget.mpObject.clear();
  const uPlayer::ActionTarget& t = player->mActionTarget;
  // The approach left the player facing the object (yaw + pi); one that has
  // turned further away stands up where it is.
  if (std::fabs(cSub::angleDiff(cSub::wrapAngle(t.mYaw + plcover::kPi), player->getAngle().y)) <= plcover::kCrouchFacing)
    player->getPlacePosFacing(t.mPos, t.mYaw, plcover::kCrouchBackTime, ZeVector3(0.0f, 0.0f, plcover::kCrouchBackZ), false);
  // Paired with resetStanceChainWeights in end(), so the changed weights last only as long as the
  // action. The crouched aim uses the same pair.
  setStanceChainWeights();
}

void cPlAction_pl_act_wall_crouch_off::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  switch (getPhase()) {
    case 0:
      plcover::play(player, plcover::kCrouchOff, 0.0f, plcover::kCrouchOffSpeed);
      player->setScrAdjSleep(0, ZeVector3(0, 0, 0));
      setPhase(1);
      break;
    case 1:
      // The result is ignored on purpose of timing: the backing off runs underneath the stand-up
      // motion, and the motion's end alone decides when the action is done.
      player->moveByController(false);
      plcover::doneAtMotionEnd(*this, player, 2);
      break;
    default: break;
  }
}

void cPlAction_pl_act_wall_crouch_off::end() {
  cPlAction::end();
  resetStanceChainWeights();
}

void cPlAction_pl_act_wall_crouch_wait::start() {
  uPlayer* player = plcover::beginCover(*this, 1);
  if (!player) return;
  plcover::skipPushOut(player);
  player->mStatus |= plcover::kStatusOnFoot;
  player->mStatus2 |= plcover::kStatus2Standing;
  player->setDamageNodeSet(1, 0);
  plcover::clearSync(player);
}

void cPlAction_pl_act_wall_crouch_wait::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  // Rewritten every frame from the current position, so the marker follows a player that gets
  // moved while crouching.
  player->mMarkerPos = player->mPos + ZeVector3(0.0f, plcover::kMarkerHeight, 0.0f);
  player->mbMarkerPos = 1;
  if (getPhase() == 0) {
    plcover::restoreTwist(player);
    plcover::play(player, plcover::kCrouchWait, 0.0f, 1.0f, plcover::kAttrLoop, plcover::kWaitBlend);
    setPhase(1);
  }
  // The wait loops, so it counts as done on every frame, including the first, instead of waiting
  // for a motion end.
  cPlAction::setDone(player);
  if (player->mpNetPlayer) player->mpNetPlayer->syncIdle();
}

namespace plcover {
void startCrouchTurn(uPlayer* player) {
  player->resetActionState(1, true);
  player->mStatus2 |= plcover::kStatus2Standing;
  player->mStatus |= plcover::kStatusOnFoot;
  plcover::skipPushOut(player);
}
void moveCrouchTurn(cPlAction& action, uPlayer* player, bool left) {
  if (action.getPhase() == 0) {
    // Swapped hands exchange the two motions: a left turn with hand type 1 plays kCrouchTurnR, and
    // a right turn plays kCrouchTurnL.
    const bool swap = player->mHandType == 1;
    plcover::play(player, left != swap ? plcover::kCrouchTurnL : plcover::kCrouchTurnR, 0.0f, 1.0f, plcover::kAttrLoop);
    action.setPhase(1);
  }
  cPlAction::setDone(player);
}
}  // namespace plcover

void cPlAction_pl_act_wall_crouch_turn_l::start() {
  cPlAction::start();
  // The start helper does the state reset itself, which is why the turns call the base start
  // directly and not beginCover, which would reset twice.
  if (uPlayer* player = getPlayer()) plcover::startCrouchTurn(player);
}

void cPlAction_pl_act_wall_crouch_turn_l::move() {
  if (uPlayer* player = getPlayer()) plcover::moveCrouchTurn(*this, player, true);
}

void cPlAction_pl_act_wall_crouch_turn_r::start() {
  cPlAction::start();
  if (uPlayer* player = getPlayer()) plcover::startCrouchTurn(player);
}

void cPlAction_pl_act_wall_crouch_turn_r::move() {
  if (uPlayer* player = getPlayer()) plcover::moveCrouchTurn(*this, player, false);
}

void cPlAction_pl_act_wall_crouch_t_ready::start() {
  uPlayer* player = plcover::beginCover(*this, 1);
  if (!player) return;
  player->mStatus |= plcover::kStatusFirearm;
  player->mState |= plcover::kStateCrouchAim;
  plcover::skipPushOut(player);
  player->mStatus2 |= plcover::kStatus2Standing;
  setStanceChainWeights();
}

void cPlAction_pl_act_wall_crouch_t_ready::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  switch (getPhase()) {
    case 0:
      plcover::restoreTwist(player);
      // The stand-up motion is reused for rising into the aim, entered at frame 14 to skip its
      // beginning.
      plcover::play(player, plcover::kCrouchOff, plcover::kCrouchReadyStart, 1.0f);
      setPhase(1);
      break;
    case 1:
      if (plcover::frameOf(player) >= plcover::kReadyFrame) player->mStatus |= plcover::kStatusReady;
      // Done is raised at frame 18, before the motion has to end, so the aim can follow without
      // waiting for the rest of it.
      if (plcover::frameOf(player) >= plcover::kCrouchReadyDone) {
        player->mStatus |= plcover::kStatusWindow | kStatusDone;
        setPhase(2);
      }
      // Catches a motion that ends before frame 18. If both happen in the same frame the phase
      // goes from 1 to 2 and then to 3; neither has a case, so the action simply rests.
      if (isMotionEnd(player)) {
        cPlAction::setDone(player);
        setPhase(u8(getPhase() + 1));
      }
      break;
    default: break;
  }
}

void cPlAction_pl_act_wall_crouch_t_ready::end() {
  cPlAction::end();
  resetStanceChainWeights();
}

void cPlAction_pl_act_wall_crouch_f_ready::start() {
  uPlayer* player = plcover::beginCover(*this, 1);
  if (!player) return;
  player->mState &= ~plcover::kStateCrouchAim;
  plcover::skipPushOut(player);
  player->mTwistAngle = 0.0f;
}

void cPlAction_pl_act_wall_crouch_f_ready::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  switch (getPhase()) {
    case 0:
      plcover::restoreTwist(player);
      // The crouch-down motion serves for the way back, entered at frame 4. Ready then comes at
      // 10, the window at 16, and done only at the motion's end.
      plcover::play(player, plcover::kCrouchOn, plcover::kCrouchBackStart, 1.0f);
      setPhase(1);
      break;
    case 1:
      if (plcover::frameOf(player) >= plcover::kReadyFrame) player->mStatus |= plcover::kStatusReady;
      if (plcover::frameOf(player) >= plcover::kCrouchBackWindow) player->mStatus |= plcover::kStatusWindow;
      plcover::doneAtMotionEnd(*this, player, 2);
      break;
    default: break;
  }
}

// ---- Wall cover

void cPlAction_pl_act_wall_stick_on::start() {
  cPlAction::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  cUnit* partner = getPartner();
  // The partner is checked before the player's state is reset, so a missing or unsuitable partner
  // leaves the state and the cover records untouched. This is why beginCover isn't used here.
  if (!partner || !partner->isKindOf(&uPawn::DTI)) return;
  // Only a real wall-stick object is kept. Any other pawn is still accepted as cover, but leaves
  // mpWallStick null.
  player->mpWallStick = partner->isKindOf(&uOmWallStick::DTI) ? partner : nullptr;
  player->resetActionState(1, true);
  plcover::putKnifeAway(player);
  player->mStatus |= plcover::kStatusCoverStart;
  player->mState = (player->mState | plcover::kStateWall | plcover::kStateWallCover) & ~(plcover::kStateWallAim | plcover::kStateLeave);
  player->mScrAdj.mbSleep = true;
  plcover::skipPushOut(player);
  const plcover::Tuning t = plcover::tuning();
  const uPlayer::ActionTarget& target = player->mActionTarget;
  const s32 kind = plcover::kindOf(player);
  plcover::copyCoverTarget(player);
  // The aim's cover window and the reload placement read the wall as the
  // cover yaw and side.
  player->mWallYaw = target.mYaw;
  player->mWallSide = u8(kind);
  // Kind 1 stands at x -30 and the other kind at x 30 with the built-in values, both 61.2 out
  // along the target's z axis.
  player->getPlacePosFacing(target.mPos, target.mYaw, plcover::kApproachTime, kind == 1 ? t.mStickOn1 : t.mStickOn2, false);
  player->mAimPitchInit = 0.0f;
}

void cPlAction_pl_act_wall_stick_on::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  switch (getPhase()) {
    case 0:
      if (player->moveByController(false)) return;
      plcover::play(player, plcover::stickMotion(plcover::kindOf(player), false, player->mHandType == 1), 0.0f, 1.0f);
      // Stored as the target yaw plus half a turn. Stepping off later adds another half turn to
      // it, which brings back the target yaw, and the aim turn is added on top of it.
      player->mWallAngle = ZeVector3(0.0f, cSub::wrapAngle(player->mActionTarget.mYaw + plcover::kPi), 0.0f);
      setPhase(1);
      break;
    case 1:
      plcover::writeWallTarget(player);
      plcover::doneAtMotionEnd(*this, player, 2);
      break;
    default: break;
  }
}

namespace plcover {
// The move of stepping off the wall (stick_off, t_ready_fail).
void moveStickOff(cPlAction& action, uPlayer* player, bool swapHands) {
  // Shared by both ways off the wall; they differ in what their start() prepares and in whether
  // hand type 1 swaps the motion.
  switch (action.getPhase()) {
    case 0: {
      // Kind 1 turns by -1 degree and the other kind by +1, converted to radians. It is applied
      // once, in phase 0, so it doesn't build up over the frames.
      const f32 turn = (plcover::kindOf(player) == 1 ? -plcover::kStickOffTurn : plcover::kStickOffTurn) * plcover::kDegToRad;
      player->setAngleY(cSub::wrapAngle(player->getAngle().y + turn));
      plcover::play(player, plcover::stickMotion(plcover::kindOf(player), true, swapHands && player->mHandType == 1), 0.0f, 1.0f);
      action.setPhase(1);
      break;
    }
    case 1:
      plcover::writeWallTarget(player);
      doneAtMotionEnd(action, player, 2);
      break;
    default: break;
  }
}
}  // namespace plcover

void cPlAction_pl_act_wall_stick_off::start() {
  uPlayer* player = plcover::beginCover(*this, 1);
  if (!player) return;
  plcover::wakeScrAdj(player);
  // kStateWallCover is left out of this mask: it stays up while the step-off motion plays and is
  // dropped in end().
  player->mState &= ~(plcover::kStateWall | plcover::kStateWallAim | plcover::kStateWallDirect | plcover::kStateLeave);
  player->mActionTarget.mpObject.clear();
  player->mpWallStick.clear();
  player->mScrAdj.mbSleep = true;
  const ZeVector3 wall = plcover::reloadOffset(player, plcover::tuning());
  const uPlayer::ActionTarget& t = player->mActionTarget;
  // Takes x and y from the reload offset but replaces its z with 50; kind 1 gives (-30, 0, 50)
  // with the built-in values.
  player->warpFacing(t.mPos, t.mYaw, ZeVector3(wall.x, wall.y, plcover::kStickOffZ), false, true, true);
  // Has to follow the warp, which is given a facing as well; this sets the final yaw.
  plcover::setYaw(player, player->mWallAngle.y + plcover::kPi);
}

void cPlAction_pl_act_wall_stick_off::move() {
  if (uPlayer* player = getPlayer()) plcover::moveStickOff(*this, player, true);
}

// Requested again while it runs, it keeps the wall record for the new run.
void cPlAction_pl_act_wall_stick_off::end() {
  cPlAction::end();
  uPlayer* player = getPlayer();
  if (!player || player->mActionNo == plcover::kActStickOff) return;
  plcover::clearWallTarget(player);
  player->mState &= ~plcover::kStateWallCover;
}

void cPlAction_pl_act_wall_stick_wait::start() {
  uPlayer* player = plcover::beginCover(*this, 2);
  if (!player) return;
  player->mStatus |= plcover::kStatusOnFoot;
  player->mScrAdj.mbSleep = true;
  plcover::skipPushOut(player);
  player->mState &= ~plcover::kStateWallAim;
  // Generic because the two node lists differ in length. Nodes the model doesn't have are skipped.
  auto hide = [player](const auto& nodes) {
    for (u32 n : nodes)
      if (cHit::Node* node = player->mHit.getNode(n)) node->mEntry = false;
  };
  if (plcover::kindOf(player) == 1)
    hide(plcover::kWallNodesKind1);
  else
    hide(plcover::kWallNodesOther);
  // The position settled here is the one phase 0 of move() pins, so it has to be restored before
  // that phase runs.
  cPlActWeaponBase::returnToCoverPoint(player);
}

void cPlAction_pl_act_wall_stick_wait::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  switch (getPhase()) {
    case 0:
      player->mState |= plcover::kStateWall | plcover::kStateWallCover;
      player->setScrAdjSleep(1, player->mPos);
      // Holds the current yaw alongside the position pinned above it.
      player->setScrAdjSleepTimed(1, player->getAngle().y);
      plcover::restoreTwist(player);
      plcover::play(player, plcover::kStickWait, 0.0f, 1.0f, plcover::kAttrLoop, plcover::kWaitBlend);
      setPhase(1);
      break;
    case 1:
      // Checked on one frame only, since the next phase has no case. Ready is raised just for a
      // wait that follows stepping back with the partner near; a partner who comes close later has
      // no effect.
      if (player->mActionPrev == plcover::kActStepBack && isPartnerClose(player)) player->mStatus |= plcover::kStatusReady;
      setPhase(2);
      break;
    default: break;
  }
}

void cPlAction_pl_act_wall_stick_wait::end() {
  cPlAction::end();
  if (uPlayer* player = getPlayer()) player->mState &= ~plcover::kStateWallDirect;
}

void cPlAction_pl_act_wall_stick_t_ready::start() {
  uPlayer* player = plcover::beginCover(*this, 1);
  if (!player) return;
  plcover::wakeScrAdj(player);
  player->mStatus |= plcover::kStatusFirearm | plcover::kStatusCoverStart;
  player->mState |= plcover::kStateWallAim;
  player->mScrAdj.mbSleep = true;
  plcover::skipPushOut(player);
  player->mbLaserDisp = 0;
  plcover::closeRing(player);
  player->resetScopeZoom();
  const uPlayer::ActionTarget& t = player->mActionTarget;
  player->warpFacing(t.mPos, t.mYaw, plcover::reloadOffset(player, plcover::tuning()), false, true, true);
  plcover::setYaw(player, t.mYaw);
  // Both flags are cleared ahead of the early returns below, because end() reads them on every
  // path, even when the action is cut off before its first move.
  mbMirrored = 0;
  mbAimSaved = 0;
  // A pointing keyboard-and-mouse user with a scoped weapon keeps aiming at
  // the point the sight rested on.
  if (player->mControlKind != uPlayer::kControlPad || !player->isKeyboardMouseInput()) return;
  if (player->getControlStyle() != plcover::kControlStylePointing) return;
  const sParameter::WEAPON_INFO_STRUCT* row = plcover::heldWeaponRow(player);
  if (!row || row->mScopeType == 0) return;
  mbAimSaved = 1;
  // Copied now because the step out moves the player; end() then aims from the new spot at this
  // same point.
  mSavedAim = player->mSightEnd;
}

void cPlAction_pl_act_wall_stick_t_ready::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  switch (getPhase()) {
    case 0: {
      plcover::restoreTwist(player);
      const bool kind1 = plcover::kindOf(player) == 1;
      const u32 id = plcover::heldId(player);
      // Decided from the weapon held when the motion starts and kept for end(), so the final
      // position matches the motion that was played even if the weapon changes meanwhile.
      mbMirrored = (id == plcover::kIdMirrorSex0 && player->mSex == 0) || id == plcover::kIdMirrorAlways;
      // A mirrored weapon takes the other side's motion and plays it mirrored, which keeps the
      // step going the right way: kind 1 with 0x122 plays kStepOutOther with kAttrMirror.
      const u32 motion = kind1 != bool(mbMirrored) ? plcover::kStepOutKind1 : plcover::kStepOutOther;
      plcover::play(player, motion, 0.0f, plweapon::tuning().mCoverStepSpeed,
                    plcover::kAttrStop | (mbMirrored ? plcover::kAttrMirror : 0u));
      uWeapon* weapon = cPlActWeaponBase::heldWeapon(player);
      // The weapon's own step-out action is left out for the 0x10f00 family and for empty hands;
      // the player's motion runs either way.
      if (weapon && (weapon->getKindId() & plcover::kWeaponNoMask) != plcover::kWeaponNoNoStepOut) weapon->requestWeaponAction(plcover::kWpStepOut);
      setPhase(1);
      break;
    }
    case 1:
      plcover::doneAtMotionEnd(*this, player, 2);
      break;
    default: break;
  }
}

void cPlAction_pl_act_wall_stick_t_ready::end() {
  cPlAction::end();
  uPlayer* player = getPlayer();
  if (!player) return;
  const plcover::Tuning t = plcover::tuning();
  const uPlayer::ActionTarget& target = player->mActionTarget;
  const s32 kind = plcover::kindOf(player);
  // The end position is computed from the cover target, not from where the motion left the player,
  // so errors in the motion don't add up. With sex 0, kind 1 and yaw 0 it is 38 along x and 52
  // along z from the target, at the player's own height.
  const ZeVector3 offset = plcover::stepOutOffset(player->mSex, kind, mbMirrored, t.mStepOut1, t.mStepOut2);
  ZeVector3 pos;
  cSub::transformPoint(pos, offset, ZeVector3(target.mPos.x, player->mPos.y, target.mPos.z),
                       ZeVector3(0.0f, target.mYaw, 0.0f));
  // A position that is NaN or far out is dropped and the player stays where it is. The pin after
  // it takes whichever position won, so it has to come second.
  if (plcover::inRange(pos)) player->mPos = pos;
  player->setScrAdjSleep(1, player->mPos);
  if (mbAimSaved) {
    // A model without joint 3 aims from the player's position.
    ZeVector3 eye;
    player->getJointPos(&eye, 3, 0.0f);
    const f32 pitch = cSub::pitchTo(eye, mSavedAim);
    // Divided by the scale for the pitch's own sign; with 1.3, a pitch of 0.26 is stored as 0.2.
    player->mAimPitchInit = pitch / (pitch < 0.0f ? t.mPitchScaleNeg : t.mPitchScalePos);
    const f32 yaw = player->getAngle().y;
    const f32 diff = cSub::yawDiffTo(eye, mSavedAim, yaw) / plcover::kDegToRad;
    // Kind 1 uses the R limits and the other kind the L limits. A point 40 degrees to the positive
    // side is held at 25 for kind 1, but stays 40 for the other.
    const f32 held = kind == 1 ? plcover::clampCoverYaw(diff, t.mYawMinR, t.mYawMaxR) : plcover::clampCoverYaw(diff, t.mYawMinL, t.mYawMaxL);
    plcover::setYaw(player, yaw + held * plcover::kDegToRad);
  } else {
    plcover::faceWallAimTurn(player);
  }
  plcover::clearWallTarget(player);
}

void cPlAction_pl_act_wall_stick_t_ready_weapon_direct::start() {
  uPlayer* player = plcover::beginCover(*this, 2);
  if (!player) return;
  player->setWaitPosture(plcover::kPostureAim);
  plcover::startDirect(player, plcover::kStatusFirearm);
  if (player->mpNeck) player->mpNeck->setActionType(plcover::kNeckActionAim);
  plcover::clearSync(player);
}

void cPlAction_pl_act_wall_stick_t_ready_weapon_direct::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  switch (getPhase()) {
    case 0:
      plcover::playThree(player, plcover::kDirect, 0.0f);
      cPlActWeaponBase::requestWeapon(player, plcover::kWpStepOut);
      setPhase(1);
      break;
    case 1: {
      const u32 id = plcover::heldId(player);
      const f32 frame = plcover::frameOf(player);
      // Ids 0x100 to 0x1ff take their frames from the weapon's row, and without a row neither bit
      // is raised before the motion's end. Other ids use one shared frame and get the window bit
      // only.
      if (id >= plcover::kWeaponIdFirst && id <= plcover::kWeaponIdLast) {
        if (const sParameter::WEAPON_INFO_STRUCT* row = plcover::heldWeaponRow(player)) {
          if (frame >= row->mFrameDispLaserReadyBegin) {
            player->mbLaserDisp = 1;
            player->mStatus |= plcover::kStatusWindow;
          }
          if (frame >= row->mFrameReadyBeginCancel) player->mStatus |= plcover::kStatusReady;
        }
      } else if (frame >= plweapon::tuning().mReadyBeginCancelFrame) {
        player->mStatus |= plcover::kStatusWindow;
      }
      plcover::doneAtMotionEnd(*this, player, 2);
      break;
    }
    default: break;
  }
  // Outside the switch, so weights and net sync continue on every frame, also after the action is
  // done and waiting to be replaced.
  cPlActWeaponBase::setAimLayerWeights(player, 1.0f, 1.0f);
  plcover::syncWeapon(player);
}

void cPlAction_pl_act_wall_stick_t_ready_weapon_direct::end() {
  cPlAction::end();
  if (uPlayer* player = getPlayer()) plcover::endDirect(player);
}

void cPlAction_pl_act_wall_stick_t_ready_knife_direct::start() {
  uPlayer* player = plcover::beginCover(*this, 2);
  if (!player) return;
  plcover::startDirect(player, plcover::kStatusKnife);
  // The firearm is still the equip at this point; the knife takes its place only in finish().
  // Remembering it later would record the knife.
  cPlActKnifeBase::rememberFirearm(player);
  player->setWeaponDraw(0, 1, 1);
  player->setWeaponMotionList(s32(player->mItemManager.getSlotNo(cItemManager::kSelectEquip1)), 6);
  plcover::clearSync(player);
}

void cPlAction_pl_act_wall_stick_t_ready_knife_direct::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  switch (getPhase()) {
    case 0:
      plcover::playThree(player, plcover::kKnifeDraw, plcover::kKnifeDrawStart);
      cPlActWeaponBase::requestWeapon(player, plcover::kWpStepOut);
      setPhase(1);
      break;
    case 1:
      if (plcover::frameOf(player) >= plweapon::tuning().mKnifeSwapFrame) {
        // finish() chooses by phase, so it has to run before setPhase(2). Called afterwards it
        // would only raise the done bit and the knife would never be equipped.
        finish();
        // The slash enters at the frame where the draw is left, so the two motions join without a
        // jump in time.
        plcover::playThree(player, plcover::kKnifeSlash, plweapon::tuning().mKnifeSwapFrame);
        setPhase(2);
      } else if (isMotionEnd(player)) {
        finish();
        cPlAction::setDone(player);
        setPhase(2);
      }
      break;
    case 2: {
      // Looked up here and not earlier, because finish() has changed the equip by now and the
      // frame has to come from the weapon in hand.
      const sParameter::WEAPON_INFO_STRUCT* row = plcover::heldWeaponRow(player);
      if (row && plcover::frameOf(player) >= row->mFrameDispLaserReadyBegin) player->mStatus |= plcover::kStatusWindow;
      plcover::doneAtMotionEnd(*this, player, 3);
      break;
    }
    default: break;
  }
  cPlActWeaponBase::setAimLayerWeights(player, 1.0f, 1.0f);
  plcover::syncWeapon(player);
}

void cPlAction_pl_act_wall_stick_t_ready_knife_direct::finish() {
  uPlayer* player = getPlayer();
  if (!player) return;
  // Phase 1 means the knife isn't equipped yet, so ending the action early there still completes
  // the swap. In phase 2 only the done bit is left to raise, and other phases do nothing.
  if (getPhase() == 1) {
    player->setKnifeEquip(true, false, 0);
    if (player->mpNetPlayer) player->mpNetPlayer->mWeaponWord = 0;
  } else if (getPhase() == 2) {
    cPlAction::setDone(player);
  }
}

void cPlAction_pl_act_wall_stick_t_ready_knife_direct::end() {
  cPlAction::end();
  if (uPlayer* player = getPlayer()) plcover::endDirect(player);
}

void cPlAction_pl_act_wall_stick_t_ready_fail::start() {
  uPlayer* player = plcover::beginCover(*this, 1);
  if (!player) return;
  plcover::wakeScrAdj(player);
  player->mState &= ~(plcover::kStateWall | plcover::kStateWallAim | plcover::kStateWallDirect | plcover::kStateLeave);
  player->mActionTarget.mpObject.clear();
  player->mpWallStick.clear();
  // Unlike stick_off, this start neither warps the player nor leaves the sleep flag up; the player
  // steps off from where it stands.
  player->mScrAdj.mbSleep = false;
  plcover::setYaw(player, player->mWallAngle.y + plcover::kPi);
}

void cPlAction_pl_act_wall_stick_t_ready_fail::move() {
  if (uPlayer* player = getPlayer()) plcover::moveStickOff(*this, player, false);
}

void cPlAction_pl_act_wall_stick_t_ready_fail::end() {
  cPlAction::end();
  uPlayer* player = getPlayer();
  if (!player) return;
  // Cleared without the check for a repeated request that stick_off makes, so the wall record is
  // dropped at every end.
  plcover::clearWallTarget(player);
  player->mState &= ~plcover::kStateWallCover;
}

void cPlAction_pl_act_wall_stick_f_ready::start() {
  uPlayer* player = plcover::beginCover(*this, 1);
  if (!player) return;
  plcover::wakeScrAdj(player);
  player->mState &= ~plcover::kStateWallAim;
  player->mStatus |= plcover::kStatusOnFoot | plcover::kStatusCoverStart;
  player->mScrAdj.mbSleep = true;
  plcover::skipPushOut(player);
  const plcover::Tuning t = plcover::tuning();
  const uPlayer::ActionTarget& target = player->mActionTarget;
  // Starts from the unmirrored step-out spot, whatever stance was used going out, because the
  // step-back motions below are played without mirroring.
  player->warpFacing(target.mPos, target.mYaw,
                     plcover::stepOutOffset(player->mSex, plcover::kindOf(player), false, t.mStepOut1, t.mStepOut2), false, true, true);
}

void cPlAction_pl_act_wall_stick_f_ready::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  switch (getPhase()) {
    case 0:
      plcover::restoreTwist(player);
      plcover::play(player, plcover::kindOf(player) == 1 ? plcover::kStepBackKind1 : plcover::kStepBackOther,
                    0.0f, plweapon::tuning().mCoverStepSpeed);
      cPlActWeaponBase::requestWeapon(player, plcover::kWpStepBack);
      setPhase(1);
      break;
    case 1:
      plcover::doneAtMotionEnd(*this, player, 2);
      break;
    default: break;
  }
}

void cPlAction_pl_act_wall_stick_f_ready::end() {
  cPlAction::end();
  // Snaps to the exact cover yaw, so any turn left over from the motion isn't carried into the
  // wall wait.
  if (uPlayer* player = getPlayer()) plcover::setYaw(player, player->mActionTarget.mYaw);
}
