// The player unit's class record, construction with the reset of its record,
// the state reset, the destroy hook and the small operations; the marker
// units' records.
#include "game/pawn/player/uPlayer.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/physics/cHavok.h"
#include "game/interface/base/sId.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/interface/hud/uIdMap00.h"
#include "game/interface/hud/uIdScope00.h"
#include "game/interface/hud/uIdSubScreen00.h"
#include "game/interface/hud/uIdWpSlot00.h"
#include "game/interface/sActionButton.h"
#include "game/net/cNetPlayer.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/action/cOpeEmotion.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/pawn/player/cPad.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/model/uChainEx.h"
#include "game/view/effect/uEfCam.h"
#include "game/view/effect/uEfCamDying.h"
#include "game/view/effect/uLaserSight.h"

// Only the character and costume classes are made: uPlayer's own record
// makes nothing.
ZE_DTI_DEFINE_NOINSTANCE(uPlayer, uCharacter, ZeDTI::kAbstract, 0)
ZE_DTI_DEFINE(uBefPlayer, cUnit, 0, 0)
ZE_DTI_DEFINE(uAftPlayer, cUnit, 0, 0)

namespace player_unit {

constexpr f32 kDegree = 0.017453292f;
constexpr f32 kScrAdjRadius = 40.0f;  // the player parameters' radius
constexpr f32 kScrAdjHeight = 100.0f;
constexpr f32 kWallAngle = 30.0f * kDegree;
constexpr f32 kStepStart = 25.0f;
constexpr u32 kHitPassMask[2] = {112, 15};
constexpr s32 kPartnerCountThreshold[2] = {1000, -1000};
// The view and aim tuning of the view selection and the weapon aim.
constexpr ZeVector3 kViewOffset[3] = {{-16.0f, 42.0f, -0.3f}, {-16.0f, 34.0f, -25.5f}, {-16.0f, 25.0f, 31.0f}};
constexpr f32 kViewPair[2] = {62.4f, 71.8f};
constexpr ZeVector3 kAimOffset{-0.2f, -0.275f, 0.0f};
constexpr f32 kAimPair[2] = {0.2f, 0.5f};
constexpr f32 kAimLimit[2] = {15.0f, 15.0f};
// Voice cue kinds after a reset: 10 none, and the second cue 4.
constexpr u8 kVoiceCueNone = 10;
constexpr u8 kSubCueStart = 4;
constexpr u8 kViewportAll = 15;
constexpr f32 kLookAtValue = 2.0f;
// The chain blend's start/target difference below which nothing blends.
constexpr f32 kBlendEpsilon = 1.19e-7f;

// Kills a unit this player keeps alive (its unkillable bit cleared first).
void killKept(cUnit* unit) {
  if (!unit) return;
  unit->setFix(false);
  unit->kill();
}

}  // namespace player_unit

// ---- Construction

uPlayer::uPlayer() : mMotionSeWeapon(this), mMotionSeSub(this) {
  using namespace player_unit;
  mLife = mLifeMax = kLifeStart;
  for (s32& entry : mActNoQueue) entry = kActNoEmpty;
  mHitPassMask[0] = kHitPassMask[0];
  mHitPassMask[1] = kHitPassMask[1];
  setMotionLayerNum(kLayerMax);
  mScrAdj.setup(kScrAdjRadius, kScrAdjHeight, ZeVector3{0, 0, 0}, cScrAdj::kDefaultFilter);
  // The adjuster's slope words: wall angle, floor angle, wall angle, step.
  mScrAdj.mSlopeAngleU = kWallAngle;
  mScrAdj.mSlopeRaiseU = 0.0f;
  mScrAdj.mSlopeAngleD = kWallAngle;
  mScrAdj.mSlopeRaiseD = kStepStart;
  mPartnerCountThreshold[0] = kPartnerCountThreshold[0];
  mPartnerCountThreshold[1] = kPartnerCountThreshold[1];
  for (u32 i = 0; i < 3; ++i) mViewOffset[i] = kViewOffset[i];
  mViewPair[0] = kViewPair[0];
  mViewPair[1] = kViewPair[1];
  mAimOffset = kAimOffset;
  mAimPair[0] = kAimPair[0];
  mAimPair[1] = kAimPair[1];
  mAimLimit[0] = kAimLimit[0];
  mAimLimit[1] = kAimLimit[1];
  mpNetPlayer = new cNetPlayer(this);
  resetState(true);
}

uPlayer::~uPlayer() { destroy(); }

// ---- State reset, in the order of its steps

void uPlayer::resetState(bool full) {
  using namespace player_unit;
  if (full) {
    resetPosition();
    resetIndexed(1);
    clearActionQueue();
    // A restart leaves no protection of a grab before it. The reset that
    // revives a player killed in a grab keeps the mark, so that the grab's
    // end still protects him.
    mHoldOffTimer = 0.0f;
    mbGrabHeld = 0;
  }
  if (mpOpeEmotion) mpOpeEmotion->reset();
  mPadLockTime = 0.0f;
  for (f32& timer : mStatusTimer) timer = 0.0f;
  mStatusTimerDuration = 0.0f;
  mGroundProbe = GroundProbe{};

  mScrAdj.mbSleep = false;
  for (cUnitRef<uPlayer>& link : mpPartner) link.clear();
  mLinkWord[0] = mLinkWord[1] = 0;
  mVoiceCueKind = kVoiceCueNone;
  mVoiceCueTime = 0;
  mSubCueKind = kSubCueStart;
  mSubCueTime = 0.0f;
  mVoiceChannel = mVoiceNo = -1;
  mVoiceFlags = 0;
  mCueThirdTime = 0.0f;
  mVoiceRecord = VoiceRecord{};
  mbTalk = 0;

  mStorePos = ZeVector3{0, 0, 0};
  mbStorePos = 0;
  mStoreAngle = 0.0f;
  mbStoreAngle = 0;
  mStoreWord = 0;
  mStatus = mStatusOld = mStatus2 = mStatus2Old = mState = 0;
  mFrameControlFlag = 0;
  mPlFlag = 0;

  if (uIdCockpit00* hud = mpIdCockpit.get()) hud->hideButtonGuide();
  if (mpOpeWepSlot) mpOpeWepSlot->reset();
  setViewportMask(kViewportAll);
  mIdlePosture = 0;

  mFaceDelay = 0.0f;
  mFaceRequest[0] = mFaceRequest[1] = 0;
  mPostureOverlay[0] = mPostureOverlay[1] = 0;
  mPostureOverlay[2] = 1;
  mItemPlaceBlockTimer = 0.0f;
  mpVersusOwner.clear();
  mVersusOwnerTimer = 0.0f;
  mStatusTimer[0] = 0.0f;
  mSkarnLevel = 0;
  mLookAt = LookAt{};
  mLookAt.mValue = kLookAtValue;
  resetEquippedWeapon(0);

  for (u32 i = 0; i < 4; ++i) resetIndexed(i);

  mPlFlag &= ~kPlFlagInactive;
  mDownCount = 0;
  mbPickUpHeight = 0;
  if (sPlayer* players = sPlayer::get()) players->clearFlagLocked(sPlayer::kFlagRescue);
  mbStoppedDying = 0;
  mAdhesion.stopEntry(0);
  resetChain();
}

void uPlayer::restart() {
  setMode(kModeRunning, kSubStart);
  if (uPlIntel* intel = mpPlIntel.get()) intel->restart();
  resetState(true);
  if (sId* ids = sId::get()) ids->resetSlots(1, 0);
}

void uPlayer::resetIndexed(u32 index) {
  resetRequest(index);
  resetRef(index);
  if (mControlKind == kControlComputer) resetPartnerMove();
}

// ---- Destruction: every holder is checked, so a player whose set-up never
// ran (or that was destroyed once already) frees only what exists.

void uPlayer::destroy() {
  using namespace player_unit;
  uCharacter::destroy();
  if (uPlIntel* intel = mpPlIntel.get()) {
    intel->onOwnerGone();
    killKept(intel);
  }
  mpPlIntel.clear();
  clearActions();
  if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(mEffectHandle[0]);
  delete mpPosHokan;
  mpPosHokan = nullptr;
  delete mpHavokProxy;
  mpHavokProxy = nullptr;
  delete mpOpeWepSlot;
  mpOpeWepSlot = nullptr;
  delete mpOpeEmotion;
  mpOpeEmotion = nullptr;
  if (uIdCockpit00* hud = mpIdCockpit.get()) hud->setPlayers(nullptr);
  killKept(mpIdWpSlot.get());
  killKept(mpIdScope.get());
  killKept(mpIdCockpit.get());
  killKept(mpEfCam.get());
  killKept(mpLaserSight.get());
  // On its held line at a quit: ended at once.
  uNoxEffect::endOwned(uEfCamDying::findOfPlayer(this));
  killKept(mpSightLine.get());
  mpSightLine.clear();
  mpIdWpSlot.clear();
  mpIdScope.clear();
  mpIdCockpit.clear();
  mpEfCam.clear();
  mpLaserSight.clear();
  removeScopeCameraCallback();
  if (uCameraCtrl* camera = getCameraCtrl()) camera->release();
  setCameraCtrl(nullptr);
  killKept(mpPropUnit.get());
  mpPropUnit.clear();
  destroyScheduler();
  removeScopeCameraCallback();
  mItemManager.clearAll();
  releaseActionButtons();
  if (uIdMap00* map = mpIdMap.get()) killKept(map);
  if (uIdSubScreen00* sub = mpIdSubScreen.get()) {
    sub->mpOwner.clear();
    killKept(sub);
  }
  mpIdMap.clear();
  mpIdSubScreen.clear();
  for (cResourceRef& holder : mAHCamera) holder.set(nullptr);
  mVoiceStream.set(nullptr);
  mMotionSeRes.set(nullptr);
  mAttributeSeRes.set(nullptr);
  mSpareRes.set(nullptr);
  delete mpNetPlayer;
  mpNetPlayer = nullptr;
}

void uPlayer::releaseActionButtons() {
  sActionButton* buttons = sActionButton::get();
  for (cActionButton*& entry : mpActionButton) {
    if (entry && buttons) buttons->remove(entry);
    entry = nullptr;
  }
}

void uPlayer::destroyScheduler() {
  player_unit::killKept(mpSchedUnit.get());
  player_unit::killKept(mpScheduler.get());
  mpSchedUnit.clear();
  mpScheduler.clear();
}

// ---- Scope camera

// The scope view is the controller's weapon camera, started at the player's
// weapon-camera points and registered as its callback entry of priority 7.
void uPlayer::addScopeCameraCallback(f32 value) {
  removeScopeCameraCallback();
  uCameraCtrl* camera = getCameraCtrl();
  mScopeCamera = ScopeCamera{};
  mScopeCamera.mValue = value;
  mScopeCamera.mpOwner = this;
  if (!camera) return;
  cPad* pad = getIntelPad();
  camera->mWep.startFromPlayer(0, pad ? s32(pad->getPortNo()) : s32(mPlayerNo));
  mScopeCamera.mHandle = camera->addCallback(&uCameraWep::callback, &camera->mWep, uCameraWep::kPriority);
}

void uPlayer::removeScopeCameraCallback() {
  if (uCameraCtrl* camera = getCameraCtrl(); camera && mScopeCamera.mHandle) camera->removeCallback(mScopeCamera.mHandle);
  mScopeCamera.mHandle = 0;
}

// ---- Chain blend

void uPlayer::setChainMotionBlend(f32 start, f32 target, f32 frames) {
  uChainEx* chain = getChain();
  if (frames > 0.0f && chain) {
    chain->mMotionBlendRatio = start;
    if (std::fabs(start - target) > player_unit::kBlendEpsilon)
      mChainBlend = ChainBlend{start, target, (target - start) / frames, 1};
    return;
  }
  mChainBlend.mbActive = 0;
  if (chain) chain->mMotionBlendRatio = target;
}

bool uPlayer::stepChainMotionBlend() {
  if (!mChainBlend.mbActive) return true;
  mChainBlend.mCurrent += mChainBlend.mStep * getActionStep();
  bool finished = false;
  if (mChainBlend.mTarget <= mChainBlend.mCurrent) {
    mChainBlend.mCurrent = mChainBlend.mTarget;
    mChainBlend.mbActive = 0;
    finished = true;
  }
  if (uChainEx* chain = getChain()) chain->mMotionBlendRatio = mChainBlend.mCurrent;
  return finished;
}

void uPlayer::setChainWeights(f32 a, f32 b) {
  uChainEx* chain = getChain();
  if (!chain) return;
  chain->setSpeedDump(a);
  chain->setGravity(b);
}

void uPlayer::resetChainWeights() {
  uChainEx* chain = getChain();
  if (!chain) return;
  chain->restoreSpeedDump();
  chain->restoreGravity();
}

// ---- Equipment queries

uWeapon* uPlayer::getSlot14Weapon() { return mItemManager.getWeaponUnit(cItemManager::kSelectEquip1); }

u32 uPlayer::getSlot14ItemId() {
  const cItem* entry = mItemManager.getSlot(cItemManager::kSelectEquip1);
  return entry ? entry->Id : 0;
}

bool uPlayer::isSlot14Lightless() {
  const u32 id = getSlot14ItemId();
  return id != 271 && id != 277 && id != 289;
}

void uPlayer::setCameraSet(s32 index) {
  uCameraCtrl* camera = getCameraCtrl();
  if (!camera || index < 0 || index >= s32(kAHCameraNum)) return;
  camera->setParamResource(mAHCamera[index].get());
}

void uPlayer::setViewportMaskOfItems(u8 mask) {
  for (s32 slot = 0; slot < kInventoryUnitNum; ++slot)
    if (uItem* unit = mItemManager.getItemUnit(slot)) unit->setViewportMask(mask);
  if (uWeapon* prop = mpPropUnit.get()) prop->setViewportMask(mask);
}

// ---- The idle fidgets' partner evaluation and neck settings.

namespace {
constexpr s32 kEvaluationHigh = 1000, kEvaluationLow = -1000;
constexpr u32 kLastEvaluatedCharacter = 1;

// The think's evaluation of a computer partner of character 0 or 1, else
// nothing to compare.
bool partnerEvaluation(const uPlayer& player, s32& value) {
  if (!player.isComputerControlled() || ((player.getDTI()->getId() >> 8) & 0xffffu) > kLastEvaluatedCharacter)
    return false;
  value = player.hasPartnerThink() ? player.mPartnerEvaluation : 0;
  return true;
}
}  // namespace

bool uPlayer::isPartnerEvaluationHigh() const {
  s32 value = 0;
  return partnerEvaluation(*this, value) && value >= kEvaluationHigh;
}

bool uPlayer::isPartnerEvaluationLow() const {
  s32 value = 0;
  return partnerEvaluation(*this, value) && kEvaluationLow >= value;
}

// ---- Markers: the unit's list with an empty page of their own.

void uBefPlayer::registerProperties(ZePropertyList* list) {
  cUnit::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "uBefPlayer");
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

void uAftPlayer::registerProperties(ZePropertyList* list) {
  cUnit::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "uAftPlayer");
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}
