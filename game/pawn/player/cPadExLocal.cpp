// The local command step: a human at this machine fills the control state
// from the pad record, the keyboard's action keys, the mouse and the camera,
// then the request rules turn sectors, buttons and keys into requests.
#include <cmath>

#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/player/action/cOpeEmotion.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/cPadEx.h"
#include "game/pawn/player/cPadExRules.h"
#include "game/pawn/sub/cSub.h"

namespace padexlocal {
// Pad bits.
constexpr u32 kL3 = 0x2, kR3 = 0x4, kL1 = 0x100, kR1 = 0x200, kR2 = 0x800;
constexpr u32 kTop = 0x1000, kRight = 0x2000, kBottom = 0x4000, kLeft = 0x8000;
// Main system bits of the stop test and the relax rule.
constexpr u32 kMixStopControl = 0x800000;
constexpr u32 kStatusPairView = 0x200, kStatusPadHold = 0x1000, kStatusNoRelax = 0x4000000;
constexpr u32 kStatusEventStop = 0x80000000u;
// Player bits.
constexpr u32 kState2MouseTurn = 0x20, kState2MouseAim = 0x40;
constexpr u32 kStateWalkOnly = 0x10, kStateFixedGun = 0xC0;
constexpr u32 kStateCrouch = 0x100, kStateCrouchReady = 0x200, kStateWall = 0x400, kStateWallReady = 0x800;
// Per-frame control flags.
constexpr u32 kCtlTrigger = 0x10, kCtlAimHold = 0x40, kCtlStickClick = 0x1000, kCtlBottom = 0x800;
// Action keys (game actions of the option words).
enum Key : s32 {
  kKeyForward = 0,
  kKeyBackward = 1,
  kKeyLeft = 2,
  kKeyRight = 3,
  kKeyKnee = 4,
  kKeyTurn180 = 6,
  kKeyTurnL = 9,
  kKeyTurnR = 10,
  kKeyFire = 12,
  kKeyReload = 18,
  kKeyProvoke = 38,
  kKeyKnife = 39
};
constexpr f32 kMouseTurnFactor = 0.001f;
constexpr f32 kMouseFacingLimit = 0.0873f;  // 5 degrees
constexpr f32 kMouseTurnGain = 5.0f, kKeyTurnRate = 2.0f;
// The scale is 1 / 0.65, so a trigger reading of 0.3 gives 0, 0.625 gives 0.5 and 0.95 already
// gives the full rate.
constexpr f32 kVehicleScale = 1.5384616f, kVehicleMin = 0.3f;
constexpr f32 kCoverTurnRate = 110.0f;  // degrees per second
constexpr f32 kCoverTurnMax = padex::kPi / 4.0f;
constexpr f32 kCoverPower = 0.3f;
// Each row holds the lowest and highest cover angle in degrees, measured from the direction
// opposite mWallYaw. The rows mirror each other, and mWallSide picks one.
constexpr f32 kCoverWindow[2][2] = {{-25.0f, 70.0f}, {-70.0f, 25.0f}};
constexpr s32 kProvokeBlockProgress = 100;

// Writes the marker only when armed, so a step for anyone but the first local player leaves the
// marker alone. There is no destructor: the value stays until set is called again.
struct MarkerScope {
  sNoxPad* mpPads = nullptr;
  bool mbArmed = false;
  void set(bool on) {
    if (mbArmed && mpPads) mpPads->mLocalPlayerMarker = on ? 1 : 0;
  }
};
}  // namespace padexlocal

// Projects a point 5000 units ahead along the facing yaw at the player's own height, so pitch
// plays no part. Yaw 0 moves the point along +z, and a yaw of pi / 2 along +x.
ZeVector3 uPlayer::getCameraAimPoint() {
  constexpr f32 kAimPointDistance = 5000.0f;
  ZeVector3 at;
  copyPos(&at);
  const f32 yaw = getFacingYaw();
  return ZeVector3(at.x + std::sin(yaw) * kAimPointDistance, at.y, at.z + std::cos(yaw) * kAimPointDistance);
}

bool cPadEx::isStopped(const uPlayer* player) const {
  using namespace padex;
  using namespace padexlocal;
  // The pad's own stop comes first, so it holds even for a null player or without a main state.
  if (mbPadStop || (player && player->mbPadStop)) return true;
  const cNoxMainState* main = cNoxMainState::get();
  if (!main) return false;
  if (main->getStopFlag(cNoxMainState::kStopMix) & kMixStopControl) return true;
  const u32 status = main->getStatusFlag();
  if (status & kStatusPairView) return true;
  // The pad hold bit stops only players of the kControlPad kind; the tests above apply whatever
  // the control kind.
  return player && player->mControlKind == uPlayer::kControlPad && (status & kStatusPadHold);
}

void cPadEx::stepRing(uPlayer* player) {
  using namespace padex;
  using namespace padexlocal;
  // All four slots are reset first, so a frame without a choice does not carry over the last one.
  RequestEquipSlotNo = mRequestUseSlotNo = mRequestGiveSlotNo = mRequestDropSlotNo = kNoRingChoice;
  const cOpeWepSlot* ring = player->mpOpeWepSlot;
  auto choice = [&](s32 n) {
    // The range is tested while the value is still signed. A negative selector cast to u32 first
    // would become a huge slot number.
    return ring && ring->mSelector[n] >= 0 && ring->mSelector[n] < s32(kNoRingChoice);
  };
  if (choice(0)) {
    RequestEquipSlotNo = u32(ring->mSelector[0]);
    setRequest(32);
    setRequest(33);
  }
  if (choice(1)) {
    mRequestUseSlotNo = u32(ring->mSelector[1]);
    setRequest(95);
    setRequest(97);
  }
  // The entry the inventory holds out for hand-over (its passing mark) goes
  // before the ring's hand choice.
  const cItem* offered = player->mItemManager.findEquipType3();
  // An offered item whose slot number is out of range does not block the hand-over: the ring's own
  // choice is tried next.
  if (offered && offered->SlotNo < kNoRingChoice) {
    mRequestGiveSlotNo = offered->SlotNo;
    setRequest(99);
  } else if (choice(2)) {
    mRequestGiveSlotNo = u32(ring->mSelector[2]);
    setRequest(99);
  }
  if (choice(3)) {
    mRequestDropSlotNo = u32(ring->mSelector[3]);
    setRequest(93);
  }
}

void cPadEx::stepEmotion(uPlayer* player) {
  using namespace padex;
  using namespace padexlocal;
  // Leaving here skips the update call as well and does not touch EmotionNoRequest.
  if (player->isPadLocked() || (player->mStatus & kStatusEventStop) || player->mHideCount > 0) return;
  const s32 choice = player->mpOpeEmotion ? player->mpOpeEmotion->update(player, &mPad) : kNoEmotion;
  EmotionNoRequest = choice;
  if (choice != kNoEmotion) setRequest(129);
}

// Runs the frame in a fixed order: sample the pad, merge the keys into copies of the sticks, turn
// those into sectors, set the requests, then derive the walk, vehicle, cover and aim values. Later
// steps read what earlier ones stored, so moving a step changes its input.
void cPadEx::stepLocal(uPlayer* player) {
  using namespace padex;
  using namespace padexlocal;
  mStepTrace = 0;
  // Bit n is set when step n is entered, so the highest bit tells where an early return happened.
  // A stop in step 5 leaves bits 1 to 5, which is 0x3E.
  auto trace = [this](u32 step) { mStepTrace |= 1u << step; };
  if (!player) return;
  // 1. The frame start and the local-player marker.
  trace(1);
  beginFrame();
  MarkerScope marker{sNoxPad::get(), false};
  if (const sPlayer* players = sPlayer::get(); players && players->getFirstLocalPlayer() == player)
    marker.mbArmed = true;
  marker.set(true);
  // These are two separate tests: km asks the player and governs the mouse steps, while keyboard
  // asks this pad object and governs the key movement and vehicle keys.
  const bool km = player->isKeyboardMouseInput();
  const bool keyboard = !isPadInput();
  const f32 seconds = stepSeconds(player);
  // 2. Keyboard mode.
  trace(2);
  player->mbKeyboardMode = keyboard && keyboardModeWord() != 1 ? 1 : 0;
  // 3. Fire lock.
  trace(3);
  // The lock runs down only while the fire key is held, and letting go clears it at once. With
  // 0.05 left and steps of 0.03, a held key gives 0.02 and then 0. While it is above zero,
  // stepRequests withholds request 27 from the key.
  if (mFireLockTimer > 0)
    mFireLockTimer = keyHeld(kKeyFire) ? std::fmax(mFireLockTimer - seconds, 0.0f) : 0.0f;
  // 4. Waiting for a co-op item confirmation.
  trace(4);
  if (player->mbNetWait) {
    marker.set(false);
    return;
  }
  // 5. Stop and partner-gone tests.
  trace(5);
  if (isStopped(player)) {
    setNeutral(player);
    return;
  }
  if (checkPartnerGone(player)) return;
  // 6. The pad sample.
  trace(6);
  updatePadOption(player);
  mPad.update();
  const u32 on = mPad.On, trg = mPad.Trg;
  // The keyboard is merged into these copies, and mPad keeps the raw sample. stepCoverTurn relies
  // on that when it reads the raw stick power and adds the keys' share itself.
  f32 dL = mPad.mStickDirL, pL = mPad.mStickPowL, dR = mPad.mStickDirR, pR = mPad.mStickPowR;
  const f32 tL = mPad.mTriggerL, tR = mPad.mTriggerR;
  const s32 style = keyboardStyle();
  // 7. Keyboard movement.
  trace(7);
  if (keyboard) {
    // Opposite keys cancel out. Forward with right gives a length of 1.414 and a direction of -45
    // degrees, so right is negative here; the power is then capped at 1, so a diagonal is no
    // stronger than a full stick.
    const f32 forward = (keyHeld(kKeyForward) ? 1.0f : 0.0f) - (keyHeld(kKeyBackward) ? 1.0f : 0.0f);
    const f32 side = (keyHeld(kKeyRight) ? 1.0f : 0.0f) - (keyHeld(kKeyLeft) ? 1.0f : 0.0f);
    const f32 length = std::sqrt(side * side + forward * forward);
    if (length > 0) {
      combineStick(dL, pL, dL, pL, -std::atan2(side, forward) * kDegPerRad, length);
      pL = std::fmin(pL, 1.0f);
    }
    if (style == 0) {
      const f32 turn = (keyHeld(kKeyTurnR) ? 1.0f : 0.0f) - (keyHeld(kKeyTurnL) ? 1.0f : 0.0f);
      if (turn != 0) combineStick(dR, pR, dR, pR, -std::atan2(turn, 0.0f) * kDegPerRad, std::fabs(turn));
    }
  }
  // 8. Aim hold.
  trace(8);
  mbAimHold = false;
  // A pad player must hold the button for kAimHoldTime before the aim counts, and a release
  // restarts the count. Other control kinds aim on the first frame of the hold.
  if (player->mControlKind == uPlayer::kControlPad) {
    if (on & mAimHoldMask) {
      if (mAimHoldTime < kAimHoldTime) mAimHoldTime += seconds;
      if (mAimHoldTime >= kAimHoldTime) {
        mAimHoldTime = kAimHoldTime;
        mbAimHold = true;
      }
    } else {
      mAimHoldTime = 0;
    }
  } else {
    mbAimHold = (on & mAimHoldMask) != 0;
  }
  // 9. Ring requests; an open ring asks only to wait.
  trace(9);
  stepRing(player);
  // The return comes after stepRing, so choices made on the ring still go out, while movement,
  // emotion and weapon requests are not reached.
  if (player->mpOpeWepSlot && player->mpOpeWepSlot->isRingOpen()) {
    setRequest(0);
    setRequest(12);
    if (player->mpOpeEmotion) player->mpOpeEmotion->mTimerDisp = 0;
    return;
  }
  // 10. Emotion.
  trace(10);
  stepEmotion(player);
  // 11. Sectors.
  trace(11);
  bool straightBack = false;
  const u32 a = sectorLeft(dL, pL, &straightBack);
  u32 r = sectorRight(dR, pR);
  // 12. Mouse facing.
  trace(12);
  f32 yawDiff = 0;
  if (km && style == 0) {
    const f32 m = mPad.mMousePow * kMouseTurnFactor;
    f32 dir = mPad.mMouseDir;
    s32 turn = 0;  // 1 left, -1 right
    const f32 yaw = player->getFacingYaw();
    if (player->mStatus2 & kState2MouseTurn) {
      // If the facing has moved away from the target while no mouse turn was running, the target
      // is pulled back to it. Otherwise the player would start turning toward an old yaw without
      // any mouse movement.
      if (!player->mbTurning && std::fabs(cSub::wrapAngle(player->mDesiredYaw - yaw)) > kMouseFacingLimit)
        player->mDesiredYaw = yaw;
      const s32 setting = cameraSetting();
      // Both settings flip the sign of the sine below and so reverse the turn: 90 degrees becomes
      // -90 or 270, each with a sine of -1.
      if (setting == 2) dir = -dir;
      if (setting == 3) dir = wrapDeg(dir + 180.0f);
      // A positive step turns left. The mouse term is a movement amount and is not scaled by time,
      // while the key term is a rate. A mouse power of 20 at 90 degrees gives 0.02 * 5 = 0.1
      // radians, which is past the facing limit and starts a turn from an aligned facing.
      f32 step = std::sin(dir * kRadPerDeg) * m * kMouseTurnGain;
      if (keyHeld(kKeyTurnL)) step += kKeyTurnRate * seconds;
      if (keyHeld(kKeyTurnR)) step -= kKeyTurnRate * seconds;
      player->mDesiredYaw = cSub::wrapAngle(player->mDesiredYaw + step);
      yawDiff = cSub::wrapAngle(player->mDesiredYaw - yaw);
      // A long frame's turn can carry the facing past the desired yaw by
      // more than the limit: turning back would pass it again the other
      // way, frame after frame. The facing stops at the desired yaw.
      if (player->mbTurning && player->mMouseTurnSign != 0 && yawDiff * f32(player->mMouseTurnSign) < 0.0f) {
        ZeVector3 angle = player->getAngle();
        angle.y = player->mDesiredYaw;
        player->setAngle(angle);
        // Zero makes the test below end the turn, and updateWalk then receives no remaining
        // difference.
        yawDiff = 0;
      }
      if (std::fabs(yawDiff) > kMouseFacingLimit) {
        player->mbTurning = 1;
        turn = yawDiff > 0 ? 1 : -1;
      } else {
        player->mbTurning = 0;
      }
      // Kept for the next frame's overshoot test: a saved 1 with a new difference of -0.1 shows
      // that the facing has passed the target.
      player->mMouseTurnSign = s8(turn);
    } else {
      // The target follows the facing in this mode, so a later switch to mouse turning starts
      // aligned. Here the sign of the mouse direction alone picks the side.
      player->mDesiredYaw = yaw;
      player->mMouseTurnSign = 0;
      if (m > 0) turn = dir > 0 ? 1 : dir < 0 ? -1 : 0;
    }
    player->mbMouseFacing = 1;
    // The turn takes the right sector only while the left stick points nowhere:
    // a walking player's stick keeps its own strafe and crouch rules.
    if (turn != 0 && a == kSectorNone) r = turn > 0 ? kSectorLeft : kSectorRight;
  }
  // 13. Relax.
  trace(13);
  {
    const cNoxMainState* main = cNoxMainState::get();
    // The no-relax bit counts only in game mode 0, and a missing main state counts as the bit
    // being clear.
    const bool allowed = gameMode() != 0 || !(main && (main->getStatusFlag() & kStatusNoRelax));
    const bool ringClosed = !(player->mpOpeWepSlot && player->mpOpeWepSlot->isRingOpen());
    if (player->isAbleToAct() && !player->isProximityBlocked() && !(player->mState & kStateWalkOnly) &&
        ringClosed && allowed)
      setRequest(1);
  }
  // 14. The request rules.
  trace(14);
  stepRequests(player, on, trg, a, r, straightBack);
  // 15. Walk values.
  trace(15);
  updateWalk(player, a, dL, pL, dR, pR, yawDiff);
  // 16. Stick vectors.
  trace(16);
  ZeVector3 v;
  cPad::angleToVector(v, dL, pL);
  // Must be stored before steps 17 and 18, which both read mStickVecL.x.
  mStickVecL = deadZone(v);
  cPad::angleToVector(v, dR, pR);
  mStickVecR = deadZone(v);
  // 17. Vehicle rates.
  trace(17);
  stepVehicle(player, tL, tR, keyboard);
  // 18. Stick-cover turning.
  trace(18);
  stepCoverTurn(player);
  // 19. The camera stick and the aim.
  trace(19);
  if (km) {
    stickToCamera(player, player->getCameraAimPoint(), dL, pL, dR, pR);
  }
  updateAim(player, dL, pL, dR, pR);
  // 20. Frame control flags.
  trace(20);
  if (on & kR2) player->mFrameControlFlag |= kCtlTrigger;
  // The mouse aim bit raises this flag without setting mbAimHold, so it does not bring the aim
  // requests of stepRequests with it.
  if (mbAimHold || (km && (player->mStatus2 & kState2MouseAim))) player->mFrameControlFlag |= kCtlAimHold;
  if (trg & kR3) player->mFrameControlFlag |= kCtlStickClick;
  if (on & kBottom) player->mFrameControlFlag |= kCtlBottom;
  // 21. The marker ends with the step.
  trace(21);
  marker.set(false);
}

// The rules are mostly independent tests, so one frame can carry several requests. The sectors
// must be final on entry, since the mouse turn may have replaced r.
void cPadEx::stepRequests(uPlayer* player, u32 on, u32 trg, u32 a, u32 r, bool straightBack) {
  using namespace padex;
  using namespace padexlocal;
  const bool km = player->isKeyboardMouseInput();
  const bool strafe = mPadOptionFlag == 1 && player->mControlKind != uPlayer::kControlComputer;
  const bool run = (on & kBottom) != 0;
  const bool side = r == kSectorLeft || r == kSectorRight;
  // Locomotion.
  const bool waitStrafe = strafe && (km || !run);
  // The strafing style runs on the stick click as well as on the run
  // button: either one turns the forward walk into the run. The keyboard has
  // no key for the click, so its run key alone must run.
  const bool runForward = run || (strafe && (on & kL3));
  // With the left stick at rest, a strafing player whose right sector points sideways gets turn
  // request 7 or 8 below instead of the wait. On a pad with the run button held, the wait is set
  // as well.
  if (a == kSectorNone && (!waitStrafe || !side)) setRequest(0);
  if (a == kSectorForward && !runForward) setRequest(2);
  if (a == kSectorForward && runForward) setRequest(5);
  // The frame in which kBottom is pressed leaves out the backward walk, leaving room for request
  // 9, which needs that same press with the stick straight back.
  if (a == kSectorBack && !(trg & kBottom)) setRequest(6);
  if (strafe && (a == kSectorLeft || a == kSectorRight)) {
    if (!km && (on & kL3))
      setRequest(5);
    else
      setRequest(a == kSectorLeft ? 3 : 4);
  }
  if (!strafe && a == kSectorLeft) setRequest(7);
  if (!strafe && a == kSectorRight) setRequest(8);
  if (strafe && a == kSectorNone && side) setRequest(r == kSectorLeft ? 7 : 8);
  if ((straightBack && (trg & kBottom)) || keyPressed(kKeyTurn180)) setRequest(9);
  // The strafing style uses the left stick's sides for stepping, so the crouch directions come
  // from the right sector there.
  const u32 crouchSector = strafe ? r : a;
  if (crouchSector == kSectorNone || crouchSector == kSectorForward || crouchSector == kSectorBack)
    setRequest(12);
  if (crouchSector == kSectorLeft) setRequest(13);
  if (crouchSector == kSectorRight) setRequest(14);
  if (a == kSectorNone) setRequest(19);
  if (a == kSectorLeft) setRequest(20);
  if (a == kSectorRight) setRequest(21);
  // Weapons.
  const bool trigger = (on & kR2) != 0;
  const bool fireKey = keyHeld(kKeyFire);
  if (trigger) setRequest(22);
  // A running lock blocks 27 whenever the fire key is held, even if the trigger is held too.
  // Request 28 ignores the lock.
  if ((trigger || fireKey) && !(fireKey && mFireLockTimer > 0)) setRequest(27);
  if (trigger || fireKey) setRequest(28);
  if (trigger && (on & kLeft)) setRequest(30);
  const u32 state = player->mState;
  // Either cover bit without its ready bit counts: 0x400 alone is not ready, 0xC00 is. In that
  // state a fresh press of kBottom reloads by itself; otherwise it also needs the trigger.
  const bool coverNotReady = ((state & kStateWall) && !(state & kStateWallReady)) ||
                             ((state & kStateCrouch) && !(state & kStateCrouchReady));
  const bool reloadKey = keyHeld(kKeyReload);
  if (coverNotReady) {
    if ((trg & kBottom) || reloadKey) setRequest(31);
  } else if ((trigger && (trg & kBottom)) || reloadKey ||
             (!player->hasSlot14Bullets() && trigger && (trg & kLeft))) {
    setRequest(31);
  }
  // Knife.
  mbKnifeKey = mbAutoTarget = false;
  const bool knifeKey = keyHeld(kKeyKnife);
  if (knifeKey) {
    // The key raises at once the four requests that an aim hold spreads over the hold itself, the
    // trigger and kLeft.
    for (u32 k : {34u, 35u, 37u, 39u}) setRequest(k);
    mbKnifeKey = true;
  }
  if (mbAimHold) {
    setRequest(34);
    setRequest(35);
    if (trigger) setRequest(37);
    if (on & kLeft) setRequest(39);
  }
  if (!knifeKey && !mbAimHold && trigger) setRequest(38);
  // Provoke and knee.
  if ((((on & kR3) && (trg & kL3)) || keyPressed(kKeyProvoke)) && progressWord() != kProvokeBlockProgress)
    setRequest(47);
  if (on & kR3) setRequest(71);
  // Has to follow the provoke rule, because it withdraws the request 47 that the provoke key may
  // just have set.
  if (keyHeld(kKeyProvoke) && keyHeld(kKeyKnee)) {
    setRequest(71);
    setRequest(47, false);
  }
  if (on & kLeft) setRequest(73);
  if (run) {
    u32 knee = kSectorNone;
    if (strafe) {
      knee = r;
      // With the mouse style the right sector can be empty, so the movement keys stand in for it.
      // Right wins over left, and left over back, when several are held.
      if (km && keyboardStyle() == 0 && r == kSectorNone)
        knee = keyHeld(kKeyRight)      ? kSectorRight
               : keyHeld(kKeyLeft)     ? kSectorLeft
               : keyHeld(kKeyBackward) ? kSectorBack
                                       : kSectorNone;
    } else {
      knee = a;
    }
    if (knee == kSectorRight) setRequest(75);
    if (knee == kSectorLeft) setRequest(76);
    if (knee == kSectorBack) setRequest(77);
  }
  // Items and fixed guns.
  if ((on & kL1) && (on & kR1) && (trg & kTop)) {
    setRequest(91);
    setRequest(168);
  }
  if (state & kStateFixedGun) setRequest(109);
  if (on & kLeft) setRequest(110);
  if (trg & kRight) setRequest(169);
}

// Vehicle throttle, brake and steering; the mouse term divides by the step's
// seconds and is skipped when they are not positive.
void cPadEx::stepVehicle(uPlayer* player, f32 tL, f32 tR, bool keyboard) {
  using namespace padex;
  using namespace padexlocal;
  mAccelRate = clampf((tR - kVehicleMin) * kVehicleScale, 0.0f, 1.0f);
  mBreakRate = clampf((tL - kVehicleMin) * kVehicleScale, 0.0f, 1.0f);
  if (keyboard && keyHeld(kKeyForward)) mAccelRate = 1.0f;
  if (keyboard && keyHeld(kKeyBackward)) mBreakRate = 1.0f;
  // Applied after the key override, so a forward key without kBottom gives 0.5 rather than 1.
  if (!(mPad.On & kBottom)) mAccelRate *= 0.5f;
  f32 steer = mStickVecL.x;
  if (keyboard) steer += (keyHeld(kKeyRight) ? 1.0f : 0.0f) - (keyHeld(kKeyLeft) ? 1.0f : 0.0f);
  const f32 seconds = stepSeconds(player);
  // The mouse movement is rescaled to a 1/30 second step: an axis value of 0.25 adds 0.25 at 1/30
  // second and 0.5 at 1/60.
  if (player->isKeyboardMouseInput() && keyboardStyle() == 0 && seconds > 0)
    steer += finite(mPad.mMouseAxisX) * (1.0f / seconds) * (1.0f / 30.0f);
  mSteeringRate = clampf(steer, -1.0f, 1.0f);
}

void cPadEx::stepCoverTurn(uPlayer* player) {
  using namespace padex;
  using namespace padexlocal;
  if (!(player->mState & kStateWall) || (player->mState & kStateWallReady)) return;
  f32 s = mStickVecL.x, p = mPad.mStickPowL;
  const f32 seconds = stepSeconds(player);
  if (player->isKeyboardMouseInput()) {
    const bool left = keyHeld(kKeyLeft), right = keyHeld(kKeyRight);
    if (left) s -= 1.0f;
    if (right) s += 1.0f;
    if (left || right) p += 1.0f;
    // Clamped before the mouse is added, so the stick and the keys together count at most once,
    // while a fast mouse can still go beyond 1. The clamp on the turn bounds the result.
    s = clampf(s, -1.0f, 1.0f);
    if (keyboardStyle() == 0 && seconds > 0) {
      const f32 mouse = finite(mPad.mMouseAxisX) * screenWidthRatio() * (1.0f / seconds) * 0.001f;
      s += mouse;
      p += std::fabs(mouse);
    }
  }
  // Written as a negated comparison so that a NaN power also leaves here.
  if (!(p > kCoverPower)) return;
  // Full deflection over 1/30 second at time factor 1 turns about 3.7 degrees. The clamp keeps a
  // long frame to 45 degrees.
  f32 turn = kCoverTurnRate * frameSeconds() * timeFactor(player) * s * kRadPerDeg;
  turn = clampf(turn, -kCoverTurnMax, kCoverTurnMax);
  const f32 centre = cSub::wrapAngle(player->mWallYaw + kPi);
  const f32(&window)[2] = kCoverWindow[player->mWallSide ? 1 : 0];
  // The angle is wrapped relative to the centre before it is clamped, so the window also works
  // across the 180 degree seam: a centre of 170 and an angle of -175 give 15, not -345. In row 0,
  // a result of 72 degrees is held at 70.
  f32 rel = cSub::wrapAngle(player->mCoverAngle - turn - centre);
  rel = clampf(rel, window[0] * kRadPerDeg, window[1] * kRadPerDeg);
  player->mCoverAngle = cSub::wrapAngle(centre + rel);
}
