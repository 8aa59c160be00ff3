// The player's three passes of move line 6: the move (frame start, the stop
// test, frameBegin, the mode machine, update), the running frame of the
// action step, and the third pass (movement, aim, laser, ground probe, the
// flash ringing loop). The second pass lives with the unit's record.
#include <cmath>

#include "game/ai/partner/cPlIntelNpcStage.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/net/cNetPlayer.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/sound/sNoxSound.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/cPad.h"
#include "game/pawn/player/cPadExRules.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/player/uPlayerAimRules.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/model/uChainEx.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/effect/uLaserSight.h"
#include "game/pawn/player/uPlayerLineSensor.h"
#include "input/sMouse.h"
#include "render/device/sRender.h"
#include "resource/uScheduler.h"

namespace playerframe {

// Get-up actions by lying side, and the wait every fallback asks for.
constexpr s32 kActWait = 0, kActGetUpFront = 151, kActGetUpBack = 152;
// What a uWp10 prop is asked to play once the player runs.
constexpr s32 kPropAction = 28;
constexpr char kPropClass[] = "uWp10";
// A weapon of this family in hand keeps every damage node of the body on.
constexpr char kJeepGunClass[] = "uWpGunEmpJeep";
// Face motions: 383 while inactive, else 382, blended over 10 frames.
constexpr u32 kFaceInactive = 383, kFaceActive = 382;
constexpr f32 kFaceBlend = 10.0f;
constexpr u32 kStartMotion = 0x500;
constexpr s32 kMotionEffectCountdown = 10;
constexpr u32 kVersusChainSteps = 16;
// The main status bit a leaving player raises every frame.
constexpr u32 kStatusLeaving = 0x8000000;
// Timed-status vibration: request 35 every half second.
constexpr s32 kTimedVibration = 35;
constexpr f32 kVibrationPeriod = 0.5f;
// Flash ringing: sound 80 every quarter second, 82 at the end.
constexpr s32 kFlashRingSe = 80, kFlashEndSe = 82;
constexpr f32 kFlashRingPeriod = 0.25f;
// The ground probe: from the raised position 35 down, game stage mask.
constexpr f32 kGroundProbeDepth = 35.0f;
constexpr u32 kGroundProbeMask = 0x3fffff00;
// Sight results, the cockpit's lock-marker request and the main system's
// input hold.
constexpr s32 kSightPawn = 1, kSightBody = 2;
constexpr u8 kLockMarkerRequest = 3;
constexpr u32 kSystemHoldInput = 0x1000;
// The aim-hold byte stays clear on action 108 outside stage 205.
constexpr s32 kActFixedGunLeave = 108;
constexpr s32 kStageFixedGun = 205;
// The laser: weapon 308's beam comes straight down from this far above its
// end; the views whose fade is tested; a laser line shorter than this
// (squared) keeps its end.
constexpr u32 kVerticalLaserWeapon = 308;
constexpr f32 kVerticalLaserHeight = 3000.0f;
constexpr u32 kLaserViewNum = 8;
constexpr f32 kLaserTinySq = 1.4210855e-14f;
// The prompts asked every frame (rows 24 cover ready and 20 placing a
// mine) and their button columns: the first pad row, and the second one
// that pads of control types 1 and 3 use.
constexpr u32 kPromptRows[] = {24, 20};
constexpr s32 kPromptColumn = 0x106, kPromptColumnSecondRow = 0x105;

f32 frameSeconds() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 0.0f;
}

// Whether the unit's class is the named one or derives from it; a name no
// class carries matches nothing.
bool isOfClass(const ZeObject* object, const char* name) {
  const ZeDTI* record = ZeDTI::findByName(name, nullptr);
  return object && record && object->isKindOf(record);
}

bool isEffectEvent() {
  const sNoxEffect* fx = sNoxEffect::get();
  return fx && fx->mIsEventMode;
}

void playSystemSe(s32 no, const void* who) {
  if (sNoxSound* sound = sNoxSound::get()) sound->playSystemSe(no, who);
}

// Counts a timer down by `step`, never below 0.
void countDown(f32& timer, f32 step) { timer = timer > step ? timer - step : 0.0f; }

}  // namespace playerframe

using namespace playerframe;

f32 uPlayer::getTimerStep() const { return mTimeScale * frameSeconds(); }

bool uPlayer::isVersusGame() {
  const cGameSys* gs = sInfoMan::env().mpGameSys;
  return gs && gs->mPlayMode == cGameSys::kModeVersus;
}

// ---- The move (first pass)

void uPlayer::move() {
  frameStart();
  if (isStopped()) return;
  frameBegin();
  switch (getMode()) {
    case kModeFirst: runModeFirst(); break;
    case kModeRunning: runModeRunning(); break;
    case kModeLeaving: runModeLeaving(); break;
    case kModeRemove: runModeRemove(); break;
    default: break;
  }
  update();
}

void uPlayer::frameStart() {
  mbActionStarted = 0;
  mbMarkerPos = 0;
  if (cUnit* unit = mpSchedUnit.get(); unit && !unit->isAlive()) mpSchedUnit.clear();
  mState &= ~kStateRoundFired;
  if (const sMouse* mouse = sMouse::get(); mouse && mouse->mbCursorSet) mbMouseUsed = 1;
  if (!checkActionPartner()) {
    const s32 getUp = mLieDir == 0 ? kActGetUpFront : kActGetUpBack;
    requestAction((mStatus & kStatusLying) ? getUp : kActWait, 0, nullptr, -1, 0);
  }
  dropSchedulerOnEvent();
}

bool uPlayer::isStoppedByScene() const {
  if (isEffectEvent()) return true;
  const sNoxArea* areas = sNoxArea::get();
  aGame* game = areas ? areas->isGameArea() : nullptr;
  return game && game->isPlayerStopped(mPlayerNo);
}

// A cut scene or a scene stop ends the flash-blind effect at once.
void uPlayer::dropSchedulerOnEvent() {
  if (!mpScheduler.get() || !(isEffectEvent() || isStoppedByScene())) return;
  mFlashBlindStage = 0;
  mbFlashBlindRequest = 0;
  destroyScheduler();
  if (cUnit* unit = mpSchedUnit.get(); unit && unit->isAlive()) unit->kill();
  mpSchedUnit.clear();
  endFlashRinging();
}

void uPlayer::frameBegin() {
  uCharacter::frameBegin();
  mActivity = 0;
  mbAimLayersLive = 0;
  if (mControlKind == kControlPad) moveCursor();
  mbMarkerShownOld = mbMarkerShown;
  mbMarkerShown = 0;
  if (mControlKind == kControlComputer) {
    if (mCallCoolDown > 0) --mCallCoolDown;
    stepPartnerCue();
    updatePartnerRequest();
    updatePartnerSignal();
    // The stage record's step; the think itself runs in the control unit's step.
    if (uPlIntel* intel = mpPlIntel.get(); intel && intel->mpNpcStage) intel->mpNpcStage->move();
  }
  dropDeadSubUnits();
  mCharFlag &= u8(~kCharFlagFrameBits);
  mStatusOld = mStatus;
  mStatus2Old = mStatus2;
  refreshTarget();
}

void uPlayer::moveCursor() {
  const cPad* pad = getIntelPad();
  if (!pad) return;
  if (mbMarkerShown && mbMarkerShownOld) {
    const sRender::Size screen = padex::screenSize();
    const f32 limit[2] = {f32(screen.mWidth), f32(screen.mHeight)};
    const f32 delta[2] = {pad->mMouseAxisX, pad->mMouseAxisY};
    for (u32 i = 0; i < 2; ++i) {
      const f32 moved = mScreenCursor[i] + (std::isfinite(delta[i]) ? delta[i] : 0.0f);
      mScreenCursor[i] = moved < 0.0f ? 0.0f : moved > limit[i] ? limit[i] : moved;
    }
  } else if (mbMouseUsed) {
    mScreenCursor[0] = f32(pad->mMousePos[0]);
    mScreenCursor[1] = f32(pad->mMousePos[1]);
    mbMouseUsed = 0;
  }
}

void uPlayer::refreshTarget() {
  uPawn* target = mpTargetUnit.get();
  if (target && target->isAlive()) {
    ZeVector3 at;
    target->getJointPos(&at, cSub::getEnemyInfoWord(target), 0.0f);
    mTargetStorePos = at;
    countDown(mTargetHoldTimer, getTimerStep());
    if (mTargetHoldTimer > 0.0f) return;
  }
  mpTargetUnit.clear();
  mTargetStorePos = ZeVector3(0, 0, 0);
  mTargetHoldTimer = 0.0f;
}

void uPlayer::update() {
  uCharacter::update();
  // An enemy's grab claim settles which one enemy of a frame takes him; a
  // grab that took him holds him in its event action, which no other claim
  // passes. Kept on, the claim of a grab long ended would refuse every
  // later one.
  mClaim = u8(mClaim & ~kClaimTaken);
  updateItems();
  stepMotionSounds();
  const f32 step = getTimerStep();
  stepCueTimers(step);
  countDown(mPadLockTime, step);
  stepStatusTimers();
  stepHoldOff(step);
  countDown(mItemPlaceBlockTimer, step);
  updateNpcMessage();
  enableJeepDamageNodes();
  applyStoredPose();
  updateLookAt();
  mHit.beginFrame();
  if (mbLaserDisp == 1) mHitSub.beginFrame();
  mHitSub2.beginFrame();
  sampleMovement();
  stepNetLerps();
  mbScopeViewOld = mbScopeView;
  refreshMapBlockers();
  refreshNightVision();
  updateNetPlayer();
  if (mSkarnLevel > 0) --mSkarnLevel;
}

void uPlayer::refreshMapBlockers() {
  cAction* running = mActionNo == kEventAction ? getRunningAction() : nullptr;
  cUnit* partner = running ? running->getPartner() : nullptr;
  const bool byEnemy = partner && partner->castTo<uEnemy>();
  mbGrabbed = byEnemy ? 1 : 0;
  mBusyWord = running && !byEnemy ? 1 : 0;
  const cItem* equip = mItemManager.getSlot(cItemManager::kSelectEquip1);
  mCarryMode = equip && s32(equip->SlotNo) == kCarrySlot ? kCarryModeMapBlock : 0;
}

void uPlayer::refreshNightVision() {
  const cNoxMainState* main = cNoxMainState::get();
  bool dark = main && getLiveStageNo() == kNightStage;
  for (u32 k = 0; dark && k < kNightFlagNum; ++k) dark = main->checkGameFlag(kNightFlagFirst + k);
  mbNightVision = dark ? 1 : 0;
}

void uPlayer::updateNetPlayer() {
  if (!mpNetPlayer) return;
  mpNetPlayer->onUpdate();
  // The life is no part of the action records: a hit taken here reaches
  // the copies on the other machines only by its own message, which the
  // record sends when life (or the condition) moved.
  mpNetPlayer->syncLife();
}

namespace playerframe {

// A motion sound unit takes the unit it plays for when that changes, and
// steps while its unit is active and visible.
void stepMotionSound(uSoundMotionSe& sound, cUnit* unit) {
  if (sound.mpOwner.get() != unit) sound.mpOwner = unit;
  if (unit && unit->getState() == cUnit::kStateActive && unit->isVisible()) sound.move();
}

}  // namespace playerframe

void uPlayer::stepMotionSounds() {
  stepMotionSound(mMotionSeWeapon, mItemManager.getWeaponUnit(cItemManager::kSelectEquip1));
  stepMotionSound(mMotionSeSub, mItemManager.getItemUnit(cItemManager::kSelectCarried));
}

void uPlayer::stepStatusTimers() {
  const f32 dt = frameSeconds();
  mStatusTimer[0] = (mStatus & kStatusStatusA) ? mStatusTimer[0] + dt : 0.0f;
  mStatusTimer[1] = ((mStatus & kStatusTimed) || mSkarnLevel > 0) ? mStatusTimer[1] + dt : 0.0f;
  // Life 1 counts only while nobody holds the player; a hold pauses it.
  if (mLife != 1) mStatusTimer[2] = 0.0f;
  else if (!(mStatus & kStatusHeld)) mStatusTimer[2] += dt;
  if (mStatus & kStatusCancel) mStatusTimer[3] += dt;
}

// A position (only inside +-1e8 on every axis) and then a yaw forced from outside.
void uPlayer::applyStoredPose() {
  if (mbStorePos) {
    setPosChecked(mStorePos);
    mbStorePos = 0;
  }
  if (mbStoreAngle) {
    if (std::isfinite(mStoreAngle)) setAngleY(mStoreAngle);
    mbStoreAngle = 0;
  }
}

// ---- The mode machine

void uPlayer::runModeFirst() { setMode(kModeRunning, kSubStart); }

void uPlayer::runModeRunning() {
  switch (getSubMode()) {
    case kSubStart: runSubStart(); break;
    case kSubFirstStep: runSubFirstStep(); break;
    case kSubNormal: runSubFrame(); break;
    default: break;
  }
  if (mState & kStateLeave) setMode(kModeLeaving);
}

void uPlayer::runModeLeaving() {
  if (mStatus & kStatusLying) requestTilt();
  if (mControlKind == kControlNetwork) return;
  if (cNoxMainState* state = cNoxMainState::get()) state->setStatusFlag(kStatusLeaving);
}

void uPlayer::runModeRemove() {
  if (sPlayer* players = sPlayer::get()) {
    players->removePlayer(this);
    return;
  }
  setFix(false);
  preDelete();
  kill();
}

void uPlayer::runSubStart() {
  const s32 equipped = s32(mItemManager.getSlotNo(cItemManager::kSelectEquip1));
  equipSlot(equipped == cItemManager::kSlotAny ? 4 : equipped, 1);
  setDrawEnable(true);
  playMotion(kStartMotion, 0.0f, 0.0f, 1.0f, 0);
  requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
  attachFsmOrder();
  mMotionEffectCountdown = kMotionEffectCountdown;
  if (isVersusGame()) {
    setChainMotionBlend(1.0f, 1.0f, 0.0f);
    mState |= kStateVersusChain;
  }
  setSubMode(kSubFirstStep);
}

void uPlayer::runSubFirstStep() {
  stepAction();
  setSubMode(kSubNormal);
  if (isVersusGame() && (mState & kStateVersusChain)) {
    setChainMotionBlend(0.0f, 0.0f, 0.0f);
    resetChain();
  }
}

void uPlayer::runSubFrame() {
  if (isVersusGame() && (mState & kStateVersusChain)) {
    mState &= ~kStateVersusChain;
    if (uChainEx* chain = getChain()) chain->simulate(kVersusChainSteps);
  }
  requestPropAction();
  updateVoice();
  stepFaceLayer();
  stepFaceMotion();
  stepVibration();
  stepFlashBlind();
  if (mControlKind == kControlPad) requestPrompts();
  if (stepLife()) reactToHit();
  stepAction();
  if (mControlKind == kControlNetwork) updateRecoil();
}

void uPlayer::requestPropAction() {
  if (mbPropActionDone) return;
  mbPropActionDone = 1;
  uWeapon* weapon = mpPropUnit.get();
  if (weapon && isOfClass(weapon, kPropClass)) weapon->requestAction(kPropAction, 0, nullptr, -1, 0);
}

void uPlayer::stepVibration() {
  if (!(mStatus & kStatusTimed)) {
    mVibTimer = 0.0f;
    return;
  }
  mVibTimer -= getTimerStep();
  if (mVibTimer > 0.0f) return;
  mVibTimer = kVibrationPeriod;
  requestVibration(kTimedVibration, 0);
}

// ---- The second pass: the frame's hit passes, then the body stands upright.

void uPlayer::moveAfter() {
  mState &= ~kStateHitCancelled;
  if (mbHold) return;
  mHit.resolve();
  if (mbLaserDisp == 1) mHitSub.resolve();
  mHitSub2.resolve();
  plline::show(mpLaserSight.get(), mHitSub, mbLaserDisp == 1);
  plline::show(mpSightLine.get(), mHitSub2, true);
  setAngle(ZeVector3(0.0f, getAngle().y, 0.0f));
}

// ---- The third pass

void uPlayer::moveLast() {
  if (uWeapon* prop = mpPropUnit.get()) prop->setDrawEnable(mPropVisible != 0);
  // The lines drawn this frame place their sensors again.
  plline::switchOff(*this);
  if (mbHold) return;
  uPawn::moveLast();
  if (getMode() != kModeRunning || getSubMode() != kSubNormal) return;
  shiftHeldUnits();
  updateViewAndAimRay();
  runAimHold();
  runAimStep();
  mbLaserDispOld = mbLaserDisp;
  mSameTargetTimer = (mLockOn != 0 && mLockOn == mLockOnOld) ? mSameTargetTimer + getTimerStep() : 0.0f;
  mbAimHoldHeld = mbAimHold;
  probeGround();
  stepFlashRinging();
  mObjAdjSub.applyAdjust(mPos, mHistory[1].mPos, false, true);
  stepViewport();
}

void uPlayer::runAimHold() {
  mbAimHold = (mState & kStateFixedGun) ? 1 : 0;
  if (mActionNo != kActFixedGunLeave) return;
  if (getLiveStageNo() == kStageFixedGun) return;
  mbAimHold = 0;
  mbAimHoldHeld = 0;
}

// The weapon-aim driver: nothing without a weapon in hand.
void uPlayer::runAimStep() {
  // The aim byte: a weapon in hand and held up (an aiming status bit).
  mbAim = 0;
  uWeapon* weapon = mItemManager.getWeaponUnit(cItemManager::kSelectEquip1);
  if (!weapon && mControlKind == kControlPad && !isMenuOpen())
    weapon = mItemManager.getWeaponUnit(cItemManager::kSlotNoEquip);
  if (!weapon) return;
  mbAim = (mStatus & (plaim::kStatusAimA | plaim::kStatusAimB)) ? 1 : 0;
  if (uLaserSight* laser = mpLaserSight.get()) laser->reset(mPlayerNo);
  mLockOnOld = mLockOn;
  mLockOn = 0;
  mbLaserSuppress = 0;
  updateWeaponAim();
  const s32 sight = resolveSightLine();
  const sParameter::WEAPON_INFO_STRUCT* row = sParameter::findWeaponInfo(weapon->getKindGroup());
  runCrosshair(sight, row);
  if (mbLaserDisp && !isSceneLaserOff()) drawLaser(sight, weapon, row);
}

bool uPlayer::isMenuOpen() const { return mpOpeWepSlot && mpOpeWepSlot->isRingOpen(); }

bool uPlayer::isSceneLaserOff() const {
  const aGame* game = aGame::get();
  return game && game->mbLaserOff;
}

// With the pad and a weapon without a scope the sight line's result serves
// as the laser's: the laser then ends where the sight step clipped the laser
// range (the laser hit point), else where its own line was clipped.
void uPlayer::drawLaser(s32 sight, uWeapon* weapon, const sParameter::WEAPON_INFO_STRUCT* row) {
  const bool pad = padex::isPadInput();
  const bool sightServes = pad && row && row->mScopeType == 0;
  const s32 laser = sightServes ? sight : resolveLaserLine();
  mStatus |= kStatusAiming;
  ZeVector3 origin = mLaserOrigin;
  ZeVector3 end = sightServes ? mLaserHitPos : mLaserEnd;
  mShotOrigin = origin;
  mShotTarget = end;
  if (!sightServes && mbLaserFromMuzzle) alignLaserToMuzzle(weapon, row, end);
  const bool vertical = getSlot14ItemId() == kVerticalLaserWeapon;
  if (vertical) origin = end + ZeVector3(0.0f, kVerticalLaserHeight, 0.0f);
  const bool beam = row && row->mbLaserSight && !mbLaserSuppress;
  // The dot stays hidden while the end lies behind the aim point as seen from
  // the origin, and in the frame the laser comes up.
  const bool dot = (end - origin).dot(mSightEnd - origin) > 0.0f && !isLaserDisplayStart();
  if (pad && !vertical && isStereoShown()) end = mSightEnd;
  uLaserSight* unit = mpLaserSight.get();
  if (!unit) return;
  unit->set(beam, origin, end, mPlayerNo, mbScopeView != 0, mWorldMat, vertical);
  unit->mbShowDot = dot ? 1 : 0;
  u32 views = 0;
  for (u32 view = 0; view < kLaserViewNum; ++view)
    if (getViewFade(s32(view)) >= 1.0f) views |= 1u << view;
  unit->setTransView(views);
  const uPawn* target = mpLockedTarget.get();
  unit->mbDotOn = laser == kSightBody || (laser == kSightPawn && target && target->mbLaserMarker) ? 1 : 0;
}

void uPlayer::alignLaserToMuzzle(uWeapon* weapon, const sParameter::WEAPON_INFO_STRUCT* row,
                                 ZeVector3& end) const {
  const ZeVector3 d = end - mLaserOrigin;
  const f32 distanceSq = d.dot(d);
  if (!weapon || !row || distanceSq <= kLaserTinySq || !weapon->getJoint(plaim::kMuzzleJoint)) return;
  const ZeMatrix& muzzle = weapon->getJointMatrix(plaim::kMuzzleJoint);
  end = muzzle.transformPoint(plaim::laserAxis(row->mLaserDir, std::sqrt(distanceSq)));
}

// Stereo rendering puts the laser's end where the eyes converge: on the
// sight's aim point.
bool uPlayer::isStereoShown() {
  const sRender* render = sRender::get();
  return render && render->isStereoEnabled();
}

s32 uPlayer::getLiveStageNo() const {
  sInfoMan* info = sInfoMan::get();
  return info ? info->getLiveGameInfo().mProgress.mStage : -1;
}

s32 uPlayer::getControlStyle() const {
  const sInfoMan* info = sInfoMan::get();
  return info ? info->getKeyboardControlStyle() : -1;
}

// The prompts of rows 24 and 20 take the second pad row's button column for
// pads of control types 1 and 3.
void uPlayer::requestPrompts() {
  const s32 type = padex::controlType(this);
  const bool secondRow = padex::isPadInput() && (type == 1 || type == 3);
  for (u32 row : kPromptRows) {
    cActionButton* entry = mpActionButton[row];
    if (!entry) continue;
    cActionButton::Desc desc = getActionButtonDesc(row);
    desc.mPlayer = s32(mPlayerNo);
    desc.mCheckCode = secondRow ? kPromptColumnSecondRow : kPromptColumn;
    entry->setFromDesc(this, desc);
  }
}

void uPlayer::stepViewport() {
  const sNoxCamera* cameras = sNoxCamera::get();
  if (mControlKind != kControlPad || !cameras || !cameras->isOwnCameraShown(mPlayerNo)) return;
  if (mbCallbackCamera) return;
  const sNoxArea* areas = sNoxArea::get();
  aGame* game = areas ? areas->isGameArea() : nullptr;
  if (game && game->isPlayerStopped(mPlayerNo)) return;
  const s32 view = cameras->getViewOfPlayer(mPlayerNo);
  if (view < 0 || view >= s32(sNoxCamera::kViewNum)) return;
  const u8 bit = u8(1u << view);
  if (cameras->getFirstPersonState(u32(view)) == 1) {
    setViewportMask(u8(getTransView() & ~bit));
    if (view < s32(kFadeViewNum)) setViewFade(view, 0.0f);
  } else {
    setViewportMask(u8(getTransView() | bit));
  }
}

// Keyboard and mouse play in control styles 0 and 1 only: the crosshair
// follows the laser and what the sight line hit; style 1 also shows the
// lock marker while nothing else holds the aim.
void uPlayer::runCrosshair(s32 sight, const sParameter::WEAPON_INFO_STRUCT* row) {
  const sNoxPad* pad = sNoxPad::get();
  uIdCockpit00* hud = mpIdCockpit.get();
  if (mControlKind != kControlPad || !hud || !pad) return;
  const s32 style = getControlStyle();
  if (pad->getInputKind() != sNoxPad::kInputKeyboardMouse || (style != 0 && style != 1)) return;
  const bool onTarget = (sight == kSightPawn || sight == kSightBody) && isLaserAllowed();
  hud->mCrosshairState = !mbLaserDisp ? 0 : onTarget ? 2 : 1;
  if (style != 1 || !canShowLockMarker(row)) return;
  hud->requestAim(kLockMarkerRequest);
  mbMarkerShown = 1;
}

bool uPlayer::canShowLockMarker(const sParameter::WEAPON_INFO_STRUCT* row) const {
  if (!row || (row->mScopeType != 0 && (mStatus & kStatusFirearm))) return false;
  if (mbAimHoldHeld || !mpOpeWepSlot || mpOpeWepSlot->isRingOpen() || mbPadStop) return false;
  const cNoxMainState* state = cNoxMainState::get();
  return !(state && (state->mSystemFlag & kSystemHoldInput)) && !isStoppedByScene();
}

void uPlayer::probeGround() {
  mGroundProbe.mFlags = 0;
  sNoxCollision* collision = sNoxCollision::get();
  if (!collision) return;
  ZeVector3 top;
  getOffsetPosRaised(&top);
  ZeVector3 bottom = top;
  bottom.y -= kGroundProbeDepth;
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  mGroundProbe.mFlags = collision->checkLine(ZeSegment(top, bottom), &mGroundProbe.mPos, &plane, &polygon, ~0u,
                                             kGroundProbeMask, 0);
  mGroundProbe.mHeight = mGroundProbe.mPos.y;
  mGroundProbe.mAttr = s32(polygon.mWord[sNoxCollision::HitPolygon::kAttr0]);
}

// A flash hit raises the request; the loop rings every quarter second up to
// the limit, or until a scene or a cut scene stops the player.
void uPlayer::stepFlashRinging() {
  if (mFlashSeState == 0) {
    if (!mbFlashRequest) return;
    playSystemSe(kFlashRingSe, this);
    mFlashSeState = 1;
    mFlashStepTimer = kFlashRingPeriod;
    mFlashElapsed = 0.0f;
    return;
  }
  const f32 step = getTimerStep();
  mFlashStepTimer -= step;
  if (mFlashStepTimer <= 0.0f) {
    mFlashStepTimer = kFlashRingPeriod;
    playSystemSe(kFlashRingSe, this);
  }
  mFlashElapsed += step;
  if (mFlashElapsed >= mFlashLimit || isStoppedByScene() || isEffectEvent()) endFlashRinging();
}

void uPlayer::endFlashRinging() {
  if (mFlashSeState == 0) return;
  playSystemSe(kFlashEndSe, this);
  mbFlashRequest = 0;
  mFlashSeState = 0;
}

void uPlayer::enableJeepDamageNodes() {
  if (isOfClass(mItemManager.getWeaponUnit(cItemManager::kSelectEquip1), kJeepGunClass))
    mHit.enableAllDamageNodes(true, 0, ~0u);
}

// Request byte 0 plays the face motion once the delay has run, byte 1 stops
// the face layer.
void uPlayer::stepFaceMotion() {
  if (!mFaceRequest[0] && !mFaceRequest[1]) return;
  mFaceDelay -= getTimerStep();
  if (mFaceDelay > 0.0f) return;
  mFaceDelay = 0.0f;
  if (mFaceRequest[0]) {
    const u32 face = isInactive() ? kFaceInactive : kFaceActive;
    if (mMotion[kLayerFace].mMotionNo != face) playLayerMotion(kLayerFace, face, kFaceBlend, 0.0f, 1.0f, 0);
  } else {
    stopLayerMotion(kLayerFace);
  }
  mFaceRequest[0] = mFaceRequest[1] = 0;
}

