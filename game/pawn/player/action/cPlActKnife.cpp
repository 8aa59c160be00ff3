// The knife's raise and lower actions, mounting and leaving a ridden gun,
// and the fixed-gun aim.
#include "game/pawn/player/action/cPlActKnife.h"

#include <algorithm>
#include <cmath>

#include "game/flow/param/sParameterRecords.h"
#include "game/net/cNetPlayer.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWpGunEmpRide.h"
#include "render/model/uModel.h"

// Drives the knife and gun-emplacement actions as small phase machines: start prepares the player,
// and each move call compares the body motion's frame with tuning frames to decide when to swap,
// show or finish. The knife actions share one path, in which the firearm's slot is remembered, the
// target slot is chosen from the weapon ring or from that memory, and the swap comes partway
// through a motion or at its end, whichever is first. Progress is reported through the player's
// status bits. The ride actions attach or detach the player at the end of their motion, and their
// end methods cover an action that is cut short.
ZE_DTI_DEFINE_NOINSTANCE(cPlActKnifeBase, cPlActWeaponBase, ZeDTI::kAbstract, 0)

namespace plknife {

constexpr f32 kPi = 3.14159265f, kTwoPi = 6.2831853f, kDegToRad = 0.017453292f;
constexpr f32 kBlend = 10.0f;
constexpr u32 kAttrHold = 0x4, kAttrLoop = 0x1;
constexpr s32 kWpReadyBegin = 6, kWpReadyBeginAlt = 7, kWpReadyEnd = 9;

// Limits the gun to range on either side of rest. With yaw -3.1, turn -0.1, rest 3.0 and range
// 0.5, d is -6.2, wraps to about 0.08 and gives about 3.08; without the wrap it would be clamped
// to the far limit, 2.5. The result is counted from rest, so it may lie beyond pi.
f32 clampGunYaw(f32 yaw, f32 turn, f32 rest, f32 range) {
  f32 d = yaw + turn - rest;
  // The short way round: a range that crosses the half turn wraps by 2 pi.
  while (d > kPi) d -= kTwoPi;
  while (d < -kPi) d += kTwoPi;
  return rest + std::clamp(d, -range, range);
}

// A slot chosen in the weapon ring wins; without a ring or a choice, the slot remembered from
// before the knife is used.
s32 requestedSlot(uPlayer* player) {
  const s32 choice = player->mpOpeWepSlot ? player->mpOpeWepSlot->getChoice(cOpeWepSlot::kChoiceEquip)
                                          : cOpeWepSlot::kNoChoice;
  return choice != cOpeWepSlot::kNoChoice ? choice : player->mRememberedSlot;
}

// The unit of the held light or bow, which the draw hides for a few frames.
uNoxModel* heldSideItem(uPlayer* player) {
  cItem* hand = player->mItemManager.getSlot(cItemManager::kSelectEquip1);
  if (!hand || (hand->Id != kIdLight && hand->Id != kIdBow)) return nullptr;
  return hand->mpUnit.get();
}

void playSet(uPlayer* player, const u32 (&set)[3], f32 frame) {
  // Plays the same set on all three layers from a common frame, so that they stay in step.
  for (s32 layer = 0; layer < 3; ++layer) player->playLayerMotion(layer, set[layer], kBlend, frame, 1.0f, kAttrHold);
}

void windowFromLaserFrame(uPlayer* player) {
  const sParameter::WEAPON_INFO_STRUCT* row = cPlActWeaponBase::weaponRow(player->mItemManager.getSlot(cItemManager::kSelectEquip1));
  // Opens the status window once the body motion reaches the frame given in the held weapon's row.
  // Without a row it stays as it was.
  if (row && player->mMotion[0].mFrame >= row->mFrameDispLaserReadyBegin) player->mStatus |= plweapon::kStatusWindow;
}

uWpGunEmpRide* rideGun(uPlayer* player) {
  uWeapon* weapon = player->mItemManager.getWeaponUnit(cItemManager::kSelectEquip1);
  return weapon ? weapon->castTo<uWpGunEmpRide>() : nullptr;
}

}  // namespace plknife

// ---- Shared

void cPlActKnifeBase::rememberFirearm(uPlayer* player) {
  // The slot to come back to must not be the knife's own, so with the knife in the first hand the
  // second is asked. If no slot is found, the earlier memory is kept.
  u32 slot = player->mItemManager.getSlotNo(cItemManager::kSelectEquip1);
  if (slot == u32(uPlayer::kSlotKnife)) slot = player->mItemManager.getSlotNo(cItemManager::kSelectEquip2);
  if (slot != cItem::kNoSlot) player->mRememberedSlot = s32(slot);
}

void cPlActKnifeBase::swapKnife(uPlayer* player, bool on) {
  // The player's own swap remembers whatever it found; an empty hand is no
  // slot to come back to.
  const s32 remembered = player->mRememberedSlot;
  player->setKnifeEquip(on, false, 0);
  if (player->mRememberedSlot == s32(cItem::kNoSlot)) player->mRememberedSlot = remembered;
}

void cPlActKnifeBase::updateGunEmpAim(uPlayer* player, uWpGunEmp* gun) {
  using namespace plknife;
  if (!player || !gun) return;
  // The gun follows the player's layer blends even on an update without any turn, so this comes
  // before the early return.
  for (s32 layer = 0; layer < 3; ++layer) gun->mMotion[layer].mBlend = player->mMotion[layer].mBlend;
  if (player->mAimTurn == 0.0f) return;
  const f32 turn = player->mAimTurn * kDegToRad;
  // Takes the 16 bits above the lowest byte: a kind id of 0x12a03 gives 0x12a.
  const u32 id = gun->getKindId() >> 8 & 0xffff;
  if (id == kIdTurretGun) {
    // The turret has a yaw of its own, limited around zero, and the angle of the gun as a whole is
    // left alone.
    gun->mTurretYaw = std::clamp(gun->mTurretYaw + turn, -gun->mLimitRange, gun->mLimitRange);
    return;
  }
  ZeVector3 angle = gun->getAngle();
  if (id == kIdTurnedGun) {
    // Clamped directly between the two limits without wrapping, unlike the other guns, which go
    // the short way round through clampGunYaw.
    angle.y = std::clamp(angle.y + turn, gun->mLimitAngle.y - gun->mLimitRange, gun->mLimitAngle.y + gun->mLimitRange);
  } else {
    angle.y = clampGunYaw(angle.y, turn, gun->mLimitAngle.y, gun->mLimitRange);
  }
  gun->setAngle(angle);
}

// ---- Knife ready begin (34)

void cPlAction_pl_act_knife_ready_begin::start() {
  using namespace plknife;
  cPlAction::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  player->resetActionState(2, true);
  player->mStatus2 |= 0x8;
  player->mStatus |= plweapon::kStatusKnife;
  player->mbLaserDisp = 0;
  if (player->mpOpeWepSlot) player->mpOpeWepSlot->mOpenTime = 0.0f;
  mbTurned = 0;
  // Has to come before requestedSlot, which falls back on the remembered slot, and before the swap
  // puts the knife in the hand.
  rememberFirearm(player);
  player->setWeaponDraw(0, 1, 1);
  mSwapFrame = plweapon::tuning().mKnifeSwapFrame;
  mShowFrame = 0.0f;
  mbItemShown = 1;
  if (uNoxModel* item = heldSideItem(player)) {
    item->setDrawEnable(true);
    // With a light or bow in hand, the swap moves to the frame where that item is hidden, and the
    // usual swap frame becomes the one where it is shown again.
    mSwapFrame = kItemHideFrame;
    mbItemShown = 0;
    mShowFrame = plweapon::tuning().mKnifeSwapFrame;
  }
  mTargetSlot = requestedSlot(player);
  player->setWeaponMotionList(mTargetSlot, 6);
  if (player->mControlKind == uPlayer::kControlPad) {
    player->mStatus2 |= 0x40;
    player->mState |= 0x400000;
  }
  clearSync(player);
}

// Step 1 puts the knife in the hand and hides the side item; step 2 only reports that the action
// is done.
void cPlAction_pl_act_knife_ready_begin::stepOperation(uPlayer* player, u8 step) {
  using namespace plknife;
  if (step == 1) {
    // Fetched before the swap, because it is looked up through the first hand, which the swap
    // changes. It is kept in mpSideItem so that move can show the same unit later.
    uNoxModel* item = heldSideItem(player);
    swapKnife(player, true);
    if (!mbItemShown) {
      player->setHandPoseA(1);
      if (item) item->setDrawEnable(false);
      mpSideItem = item;
    }
  } else if (step == 2) {
    player->mStatus |= plweapon::kStatusDone;
  }
}

// Phase 0 starts the draw, phase 1 waits for the swap frame, and phase 2 brings back a hidden side
// item and waits for the end. The layer weights and the weapon sync below run on every update,
// whatever the phase.
void cPlAction_pl_act_knife_ready_begin::move() {
  using namespace plknife;
  uPlayer* player = getPlayer();
  if (!player) return;
  const f32 frame = player->mMotion[0].mFrame;
  switch (getPhase()) {
    case 0:
      playSet(player, kDraw, kDrawStartFrame);
      requestWeapon(player, kWpReadyBegin);
      setPhase(1);
      break;
    case 1:
      player->mbLaserDisp = 1;
      if (frame >= mSwapFrame) {
        stepOperation(player, 1);
        playSet(player, kRaised, mSwapFrame);
        // Starts the raised set at the swap frame rather than at 0, so the motion carries on from
        // the moment of the swap.
        setPhase(2);
      } else if (isMotionEnd(player)) {
        // The draw ended before the swap frame was reached. The knife is still swapped in, and the
        // action reports done at once.
        stepOperation(player, 1);
        player->mStatus |= plweapon::kStatusDone;
        setPhase(2);
      }
      break;
    case 2:
      if (!mbItemShown && frame >= mShowFrame) {
        player->setHandPoseA(0);
        // The unit may be gone by now, so it is tested again; the flag below is set either way and
        // this runs once.
        if (uNoxModel* item = mpSideItem.get()) item->setDrawEnable(true);
        mbItemShown = 1;
      }
      windowFromLaserFrame(player);
      if (isMotionEnd(player)) {
        player->mStatus |= plweapon::kStatusDone;
        setPhase(3);
      }
      break;
    default: break;
  }
  setAimLayerWeights(player, 1.0f, 1.0f);
  mbTurned = 1;
  player->mbAimLayersLive = 1;
  syncWeapon(player);
}

// ---- Knife ready end (36)

void cPlAction_pl_act_knife_ready_end::start() {
  cPlAction::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  player->resetActionState(1, true);
  player->mStatus |= plweapon::kStatusLowering | plweapon::kStatusKnife;
  mTargetSlot = plknife::requestedSlot(player);
  // The swap frame depends on the weapon to be drawn and is chosen in move, once the knife is
  // lowered.
  mSwapFrame = 0.0f;
  mbAltMotion = 0;
  mbCancelOpen = 1;
  mbKnifeAway = 0;
}

// Lowers the knife, then draws the target weapon. Phase 1 picks the change motion and its swap
// frame, phase 2 swaps the weapons, and phase 3 waits for the frame that opens the status window
// and then for the end.
void cPlAction_pl_act_knife_ready_end::move() {
  using namespace plknife;
  uPlayer* player = getPlayer();
  if (!player) return;
  const f32 frame = player->mMotion[0].mFrame;
  switch (getPhase()) {
    case 0:
      player->playLayerMotion(0, kLower[0], kBlend, kDrawStartFrame, 1.0f, kAttrHold);
      requestWeapon(player, kWpReadyEnd);
      setPhase(1);
      break;
    case 1: {
      if (frame >= plweapon::tuning().mKnifeHideFrame) player->setWeaponDraw(0, 1, 1);
      if (!isMotionEnd(player)) break;
      // The target's motion list is set only after the lowering has ended, since the change
      // motions started below belong to the new weapon.
      player->setWeaponMotionList(mTargetSlot, 6);
      mSwapFrame = plweapon::tuning().mChangeSwapFrameCover;
      if (const sParameter::WEAPON_INFO_STRUCT* row = cPlActWeaponBase::weaponRow(player->mItemManager.getSlot(mTargetSlot))) {
        if (row->mbCarry) mSwapFrame = plweapon::tuning().mChangeSwapFrame;
        if (row->mWepGroup == 4) {
          mSwapFrame = plweapon::tuning().mChangeSwapFrame;
          const u32 kind = player->getKindId();
          // The alternative motion needs 3 in the middle bits and 0 in the lowest byte: a kind id
          // of 0x300 takes it, 0x301 does not.
          if (((kind >> 8) & 0xffff) == 3 && (kind & 0xff) == 0) mbAltMotion = 1;
        }
        // With a weapon to draw, the window stays shut until the cancel frame of phase 3. With no
        // row for the target it is open from the start of phase 2.
        mbCancelOpen = 0;
      }
      if (mbAltMotion) {
        mSwapFrame = plweapon::tuning().mChangeSwapFrameAlt;
        player->playLayerMotionOpt2(0, plweapon::kChangeAlt, kBlend, 8.0f, 1.0f, kAttrHold);
      } else {
        player->playLayerMotionOpt2(0, plweapon::kChangeMotion, kBlend, 0.0f, 1.0f, kAttrHold);
      }
      setPhase(2);
      break;
    }
    case 2:
      if (mbCancelOpen) player->mStatus |= plweapon::kStatusWindow;
      if (frame >= mSwapFrame || isMotionEnd(player)) {
        // True when the motion ran out before the swap frame. The swap is made all the same, but
        // done is reported now and no second motion is started.
        const bool early = frame < mSwapFrame;
        swapKnife(player, false);
        mbKnifeAway = 1;
        if (early) {
          player->mStatus |= plweapon::kStatusDone;
        } else {
          player->playLayerMotionOpt2(0, mbAltMotion ? plweapon::kChangeAlt : plweapon::kChangeSecond, kBlend,
                                      mSwapFrame, 1.0f, kAttrHold);
        }
        // Looked up through the hand after the swap, so the row is that of the weapon now held and
        // not of the knife.
        const sParameter::WEAPON_INFO_STRUCT* row = cPlActWeaponBase::weaponRow(player->mItemManager.getSlot(cItemManager::kSelectEquip1));
        // From here on mSwapFrame is the frame that opens the window in phase 3, no longer that of
        // the swap.
        mSwapFrame = row && (row->mbCarry || row->mWepGroup == 4)
                         ? plweapon::tuning().mChangeCancelFrame
                         : plweapon::tuning().mChangeCancelFrameCover;
        setPhase(3);
      }
      break;
    case 3:
      if (mbCancelOpen || frame >= mSwapFrame) player->mStatus |= plweapon::kStatusWindow;
      if (isMotionEnd(player)) {
        player->mStatus |= plweapon::kStatusDone;
        setPhase(4);
      }
      break;
    default: break;
  }
}

// ---- Knife from the aimed firearm (37) and back to it (38)

void cPlAction_pl_act_knife_ready_begin_from_weapon_ready::start() {
  cPlAction::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  player->resetActionState(0, true);
  player->mStatus |= plweapon::kStatusKnife;
  // Before requestedSlot, for the same reason as in the plain knife draw: the remembered slot is
  // its fallback.
  rememberFirearm(player);
  player->setWeaponDraw(0, 1, 1);
  mTargetSlot = plknife::requestedSlot(player);
  player->setWeaponMotionList(mTargetSlot, 6);
  if (player->mControlKind == uPlayer::kControlPad) player->mStatus2 |= 0x40;
  clearSync(player);
}

void cPlAction_pl_act_knife_ready_begin_from_weapon_ready::move() {
  using namespace plknife;
  uPlayer* player = getPlayer();
  if (!player) return;
  const f32 frame = player->mMotion[0].mFrame;
  switch (getPhase()) {
    case 0:
      playSet(player, kDraw, kDrawStartFrame);
      requestWeapon(player, kWpReadyBegin);
      setPhase(1);
      break;
    case 1:
      if (frame >= plweapon::tuning().mKnifeSwapFrame || isMotionEnd(player)) {
        // Done is reported here only if the motion ended early; otherwise phase 2 reports it at
        // the end of the raised motion.
        if (frame < plweapon::tuning().mKnifeSwapFrame) player->mStatus |= plweapon::kStatusDone;
        swapKnife(player, true);
        player->mCtlAimRateX = plweapon::tuning().mChangeReadyAimRate;
        playSet(player, kRaised, plweapon::tuning().mKnifeSwapFrame);
        setPhase(2);
      }
      break;
    case 2:
      windowFromLaserFrame(player);
      if (isMotionEnd(player)) {
        player->mStatus |= plweapon::kStatusDone;
        setPhase(3);
      }
      break;
    default: break;
  }
  setAimLayerWeights(player, 1.0f, 1.0f);
  player->mbAimLayersLive = 1;
  syncWeapon(player);
}

void cPlAction_pl_act_knife_ready_end_to_weapon_ready::start() {
  cPlAction::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  player->resetActionState(0, true);
  player->mStatus |= plweapon::kStatusKnife;
  mTargetSlot = plknife::requestedSlot(player);
  if (player->mControlKind == uPlayer::kControlPad) player->mStatus2 |= 0x40;
  clearSync(player);
}

// Returns from the knife to the aimed firearm: lower the knife, play the motion towards the gun,
// swap partway through it, then hold the raised gun. All three layers are played in each step,
// because the player keeps aiming.
void cPlAction_pl_act_knife_ready_end_to_weapon_ready::move() {
  using namespace plknife;
  uPlayer* player = getPlayer();
  if (!player) return;
  const f32 frame = player->mMotion[0].mFrame;
  switch (getPhase()) {
    case 0:
      playSet(player, kLower, kDrawStartFrame);
      requestWeapon(player, kWpReadyEnd);
      setPhase(1);
      break;
    case 1:
      if (frame >= plweapon::tuning().mKnifeHideFrame) player->setWeaponDraw(0, 1, 1);
      if (isMotionEnd(player)) {
        player->setWeaponMotionList(mTargetSlot, 6);
        playSet(player, kToGun, kDrawStartFrame);
        setPhase(2);
      }
      break;
    case 2:
      // The status passes from knife to weapon as this phase begins, ahead of the swap itself.
      player->mStatus = (player->mStatus & ~plweapon::kStatusKnife) | plweapon::kStatusWeapon;
      if (frame >= plweapon::tuning().mChangeSwapFrame || isMotionEnd(player)) {
        if (frame < plweapon::tuning().mChangeSwapFrame) player->mStatus |= plweapon::kStatusDone;
        swapKnife(player, false);
        player->mCtlAimRateX = plweapon::tuning().mChangeReadyAimRate;
        playSet(player, kGunRaised, plweapon::tuning().mChangeSwapFrame);
        // The weapon gets its request after the swap, so it goes to the firearm now in the hand.
        requestWeapon(player, kWpReadyBeginAlt);
        setPhase(3);
      }
      break;
    // The last phase: it does not advance, and sets the done bit on each update once the motion
    // has ended.
    case 3:
      windowFromLaserFrame(player);
      if (isMotionEnd(player)) player->mStatus |= plweapon::kStatusDone;
      break;
    default: break;
  }
  setAimLayerWeights(player, 1.0f, 1.0f);
  player->mbAimLayersLive = 1;
  syncWeapon(player);
}

// ---- Riding a gun emplacement (107, 108)

void cPlAction_pl_act_gunemp_ride_on::start() {
  cPlAction::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  player->stopForEvent(1, 0, 1);
  player->mPos = ZeVector3{0, 0, 0};
  player->setAngle(ZeVector3{0, 0, 0});
  // Tells end whether move got as far as attaching the player.
  mbMounted = 0;
}

void cPlAction_pl_act_gunemp_ride_on::move() {
  using namespace plknife;
  uPlayer* player = getPlayer();
  uWpGunEmpRide* gun = player ? rideGun(player) : nullptr;
  // Without a ridden gun in the first hand the phase does not advance and done is not reported.
  if (!gun) return;
  if (getPhase() == 0) {
    player->playMotion(kMount, 0.0f, 0.0f, 1.0f, kAttrHold);
    setPhase(1);
  } else if (getPhase() == 1 && isMotionEnd(player)) {
    // The gun takes its user only when the mounting motion is over; end handles the case where
    // that point is not reached.
    gun->attachUser(player);
    mbMounted = 1;
    player->mStatus |= plweapon::kStatusDone;
    setPhase(2);
  }
}

void cPlAction_pl_act_gunemp_ride_on::end() {
  cPlAction::end();
  uPlayer* player = getPlayer();
  // Attaches late only if the mounting was cut short by action 109; another action leaves the
  // player unattached.
  if (!player || mbMounted || player->mActionNo != 109) return;
  // Cut short by the hold on the gun: the gun still takes its user.
  if (uWpGunEmpRide* gun = plknife::rideGun(player)) {
    gun->attachUser(player);
    mbMounted = 1;
  }
}

void cPlAction_pl_act_gunemp_ride_off::start() {
  cPlAction::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  player->stopForEvent(1, 0, 1);
  player->resetWorldTransform();
}

void cPlAction_pl_act_gunemp_ride_off::move() {
  using namespace plknife;
  uPlayer* player = getPlayer();
  uWpGunEmpRide* gun = player ? rideGun(player) : nullptr;
  if (!gun) return;
  if (getPhase() == 0) {
    player->playMotion(kDismount, 0.0f, 0.0f, 1.0f, kAttrHold);
    setPhase(1);
  } else if (getPhase() == 1 && isMotionEnd(player)) {
    // Called with 0 at the end of the motion; end calls it again with 1 whether or not the motion
    // got this far, so a full dismount makes both calls.
    gun->detachUserAtExit(0);
    // The stand blends in over the wait blend of the parameter system.
    const sParameter* params = sParameter::get();
    // Falls back on the fixed blend when there is no parameter system.
    player->playMotion(kStand, params ? params->mWaitBlend : kStandBlend, 0.0f, 1.0f, kAttrLoop);
    player->mStatus |= plweapon::kStatusDone;
    setPhase(2);
  }
}

void cPlAction_pl_act_gunemp_ride_off::end() {
  cPlAction::end();
  uPlayer* player = getPlayer();
  if (!player) return;
  if (uWpGunEmpRide* gun = plknife::rideGun(player)) gun->detachUserAtExit(1);
  // Outside the test for the gun, so the player loses these state bits even when the gun is no
  // longer in the hand.
  player->mState &= ~uWpGunEmp::kUserState;
}
