// The player's status operations: status bits and hits, reach and the
// partner links the player system renews each frame, the enemies'
// attention, the idle posture, the view camera swap, the partner think's
// queries, the screen effect unit, the push-out contact test and the small
// questions the control handlers and stage objects ask.
#include <cmath>

#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/hud/uIdScope00.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/cPadEx.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/work/cAction.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/effect/uEfCam.h"
#include "game/view/effect/uLaserSight.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomCapsule.h"
#include "render/camera/uCamera.h"

namespace plstatus_ops {
constexpr u32 kStatusHeldBit = 0x1, kStatusDeadBit = 0x2, kStatusTimedBit = 0x100;
constexpr u32 kStatusNeverHelpless = 0x200000;
constexpr u32 kStateForceReach = 0x10, kStateNoRing = 0x20, kStateObjectLock = 0x4000;
constexpr u32 kStatus2RingOff = 0x1;
constexpr u32 kStateHitCancel = 0x80000;
constexpr u32 kMainCameraBlock = 0x600;
// The two damage-node sets: the whole body, and the core nodes.
constexpr u32 kNodeSetAll = 13;
constexpr u32 kNodeSetCore[] = {0, 1, 3, 6};
constexpr u32 kPlFlagHitsOff = 0x10, kPlFlagHitsOn = 0x20;
// Stage segment kinds and masks of canReach's tests.
constexpr u32 kReachKindA = 2, kReachMaskA = 0x3fffef00;
constexpr u32 kReachKindB = 1, kReachMaskB = 0x3fffff00;
// The use kind whose handed-out item keeps the near player out of reach.
constexpr u32 kUseKindBlocking = 4;
// The enemy search of the attention: any kind, targetable, in range, k-th.
constexpr s32 kAttentionEnemies = 100;
constexpr u32 kAttentionSearch = 0x100018;
constexpr f32 kAttentionRange = 1000.0f, kAttentionHeight = 250.0f;
constexpr s32 kAttentionMax = 100;
constexpr f32 kPi = 3.1415927f;
constexpr s32 kAttentionStage = 309;
constexpr u32 kAttentionStageEnemy = 0x84;

// Without a player system there is nothing to test a (weak) link against.
bool isListedPlayer(const uPlayer* unit) {
  const sPlayer* players = sPlayer::get();
  return unit && (!players || players->isPlayer(unit));
}
// A link that the player system no longer knows is dropped before use.
uPlayer* liveLink(cUnitRef<uPlayer>& link) {
  uPlayer* unit = link.get();
  if (unit && !isListedPlayer(unit)) {
    // The caller's own link member is cleared, not a copy, so later readers of that link also find
    // it empty.
    link.clear();
    return nullptr;
  }
  return unit;
}
// Only the height changes. canReach lifts both ends by the same amount, so the tested line keeps
// its slope and length.
ZeVector3 raised(const ZeVector3& p) { return ZeVector3(p.x, p.y + uPlayer::kReachLineLift, p.z); }
// The line has a direction, and canReach swaps the two points to ask from the other side. The
// point, plane and polygon are outputs the query demands and nobody reads; only hit or no hit
// counts. Without a stage collision system nothing blocks.
bool stageBlocks(const ZeVector3& from, const ZeVector3& to, u32 kind, u32 mask) {
  sNoxCollision* stage = sNoxCollision::get();
  if (!stage) return false;
  ZeVector3 point;
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  return stage->checkLine(ZeSegment(from, to), &point, &plane, &polygon, kind, mask, 0) != 0;
}
f32 distance(const ZeVector3& a, const ZeVector3& b) {
  const ZeVector3 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}
// Only the first kRingSlotNum slots count, and the scan ends at the first free one.
bool hasFreeInventorySlot(uPlayer& player) {
  for (s32 n = 0; n < cItemManager::kRingSlotNum; ++n)
    if (player.mItemManager.isSlotFree(n)) return true;
  return false;
}
// Keeps an attention counter within 0 to kAttentionMax and accepts negative amounts: 95 plus 10 is
// stored as 100, 3 minus 8 as 0.
void addClamped(s32& counter, s32 amount) {
  const s32 v = counter + amount;
  counter = v < 0 ? 0 : v > kAttentionMax ? kAttentionMax : v;
}
}  // namespace plstatus_ops

// ---- Status and hits

void uPlayer::setStatusFlags(u32 bits, f32 timer) {
  // Bits are only added here; those already set stay. The timer matters only when the timed bit is
  // among the new bits, and a timer of 0 selects the default duration, so a zero length cannot be
  // asked for.
  mStatus |= bits;
  if (bits & plstatus_ops::kStatusTimedBit) mStatusTimerDuration = timer == 0.0f ? kStatusTimeDefault : timer;
}

// ---- The protection after a grab

bool uPlayer::isInEnemyEvent() const {
  // The event action alone is not enough: the running action must also have a partner that is an
  // enemy. An event shared with any other unit, or with no partner, answers false.
  if (mActionNo != kEventAction) return false;
  const cAction* running = getRunningAction();
  const cUnit* partner = running ? running->getPartner() : nullptr;
  return partner && partner->isKindOf(&uEnemy::DTI);
}

// The hold word is the latching parasite's: it holds the player through his
// own struggle action, outside its event. Status 0x1 (stopped for a grab)
// and 0x100 (the grabbed status) are what every other grab's event raises.
void uPlayer::stepHoldOff(f32 step) {
  // The countdown comes first, so a release found further down starts with the full kHoldOffTime
  // instead of losing one step at once.
  mHoldOffTimer = mHoldOffTimer > step ? mHoldOffTimer - step : 0.0f;
  const bool inEvent = isInEnemyEvent();
  // While any kind of hold lasts, the latch is renewed and the function leaves. The protection can
  // therefore start only on a later step, once the hold is gone.
  if (mSkarnLevel > 0 || (inEvent && (mStatus & (kStatusHeld | kStatusTimed)))) {
    mbGrabHeld = 1;
    return;
  }
  // An event that goes on after its hold bits have dropped keeps the latch, so the protection
  // begins when the event itself has ended.
  if (!mbGrabHeld || inEvent) return;
  // Dropping the latch makes the timer start once per grab. Without it the timer would be refilled
  // on every free step and never run out.
  mbGrabHeld = 0;
  mHoldOffTimer = kHoldOffTime;
}

// Set 0 switches nodes 0 to 12, set 1 only the core nodes, and any other set number changes
// nothing.
void uPlayer::setDamageNodeSet(s32 set, s32 flag) {
  using namespace plstatus_ops;
  bool on = flag != 0;
  if (mPlFlag & kPlFlagHitsOff) on = false;
  // Tested after the off flag, so when both flags are up the nodes are enabled whatever the caller
  // passed.
  if (mPlFlag & kPlFlagHitsOn) on = true;
  if (set == 0) {
    for (u32 n = 0; n < kNodeSetAll; ++n) mHit.enableDamageNode(n, on, 0, 0);
  } else if (set == 1) {
    for (u32 n : kNodeSetCore) mHit.enableDamageNode(n, on, 0, 0);
  }
}

void uPlayer::cancelHit() {
  ++mCancelHitCount;
  cancelFrameHit();
  mState |= plstatus_ops::kStateHitCancel;
}

// Kind 1 is refused only to a dead player and kind 2 to nobody; every other kind needs the held,
// dead and timed bits all clear. A player with just 0x100 set passes kind 1 but fails kind 0.
bool uPlayer::canInteract(s32 kind) const {
  namespace ops = plstatus_ops;
  if (kind == 1) return !(mStatus & ops::kStatusDeadBit);
  if (kind == 2) return true;
  return !(mStatus & (ops::kStatusHeldBit | ops::kStatusDeadBit | ops::kStatusTimedBit));
}

bool uPlayer::isHelpless() {
  // This bit wins over everything below, death included.
  if (mStatus & plstatus_ops::kStatusNeverHelpless) return false;
  // A life of exactly 1 is the down state, the same test setWaitPosture uses for its down posture.
  // Such a player becomes helpless only when the down timer has reached 0.
  return isDead() || (mLife == 1 && mDownTimer <= 0.0f);
}

bool uPlayer::canOpenWeaponRing() {
  return !(mState & plstatus_ops::kStateNoRing) && !(mStatus2 & plstatus_ops::kStatus2RingOff);
}

// The list of refused actions binds kind 1 only; other kinds may start any action.
bool uPlayer::isActionAllowedForKey(s32 kind, s32 action) {
  if (kind != 1) return true;
  return action != 15 && action != 16 && action != 17 && action != 95 && action != 96;
}

// The state bit, the sleeping scroll adjust, the stored position and the held flag belong
// together, so change the lock through this method to keep them in step. Locking again while
// locked overwrites the stored position with the current one.
void uPlayer::setObjectLock(bool on) {
  if (on) {
    mState |= plstatus_ops::kStateObjectLock;
    mScrAdj.mbSleep = true;
    mObjectLockPos = mPos;
    mbObjectLockHeld = 1;
  } else {
    mState &= ~plstatus_ops::kStateObjectLock;
    mScrAdj.mbSleep = false;
    mObjectLockPos = ZeVector3(0, 0, 0);
    mbObjectLockHeld = 0;
  }
}

// ---- Reach and links

bool uPlayer::isInReachOf(const uCoord* unit) const {
  // The forced state answers before the null test, so this can be true for a null unit. A caller
  // that goes on to use the unit must test it itself, as canReach does.
  if (mState & plstatus_ops::kStateForceReach) return true;
  return unit && cSub::isInCylinder(unit->mPos, mPos, kReachRadius, kReachHeight);
}

// Each mode bit adds one test and a single blocked line is enough to refuse. Mode 0 leaves just
// the cylinder check. The forced state skips that distance check but not the line tests.
bool uPlayer::canReach(uNoxModel* unit, u32 mode) {
  using namespace plstatus_ops;
  if (!unit || !isInReachOf(unit)) return false;
  const ZeVector3 self = raised(mPos), other = raised(unit->mPos);
  if ((mode & kReachStageA) && stageBlocks(self, other, kReachKindA, kReachMaskA)) return false;
  // The same line run backwards, from the unit to the player, with its own mode bit so a caller
  // can ask for one direction or both.
  if ((mode & kReachStageABack) && stageBlocks(other, self, kReachKindA, kReachMaskA)) return false;
  if ((mode & kReachStageB) && stageBlocks(self, other, kReachKindB, kReachMaskB)) return false;
  if ((mode & kReachStageBBack) && stageBlocks(other, self, kReachKindB, kReachMaskB)) return false;
  if (mode & kReachObjects) {
    sObjModel* objects = sObjModel::get();
    // The points go raised by the object test itself.
    if (objects && objects->checkLine(mPos, unit->mPos, kReachLineLift, nullptr, 0)) return false;
  }
  return true;
}

void uPlayer::refreshPartnerLinks() {
  ++mPartnerRefreshCount;
  // The old links are saved before the search, because findPartnerCandidate needs them to decide
  // whether a link should be kept.
  for (s32 flag = 0; flag < 2; ++flag) mpPreviousPartner[flag] = mpPartner[flag];
  // Link 1 is the strict one: it passes over players of the apart group. Link 0 also takes them
  // while they are shown, so the two links can name different players.
  uPlayer* partner = findPartnerCandidate(1, mpPreviousPartner[1].get());
  uPlayer* near = findPartnerCandidate(0, mpPreviousPartner[0].get());
  mpPartner[1] = partner;
  mpPartner[0] = near;
  mFrameFlag &= ~kFrameFlagClear;
}

// Finds the nearest other player of the same team, with a preference for the one already linked.
// It changes no link itself; refreshPartnerLinks stores the result.
uPlayer* uPlayer::findPartnerCandidate(s32 flag, uPlayer* previous) {
  const sPlayer* players = sPlayer::get();
  if (!players) return nullptr;
  constexpr u32 kShown = cUnit::kFlagMove | cUnit::kFlagTrans | cUnit::kFlagVisible;
  uPlayer* best = nullptr;
  // The start value is also the search limit: a player at this distance or farther is never
  // chosen.
  f32 bestDist = kLinkSearchStart;
  // Stays 0 unless the previous player passes the filters in the loop, and the keep test below
  // requires more than 0. A previous partner who changed team or left the list is thus let go. If
  // the margin were 50 and the best player stood at 200, a previous one at 240 would be kept and
  // one at 260 replaced.
  f32 previousDist = 0.0f;
  for (s32 n = 0; n < sPlayer::kSlotNum; ++n) {
    uPlayer* other = players->getPlayer(n);
    if (!other || other == this || other->mTeamNo != mTeamNo) continue;
    if (other->mGroupFlag & kGroupApart) {
      // Shown means active with all three flags set; one missing flag is enough to skip an apart
      // player.
      const bool shown = other->getState() == cUnit::kStateActive && (other->mFlags & kShown) == kShown;
      if (flag != 0 || !shown) continue;
    }
    const f32 d = plstatus_ops::distance(other->mPos, mPos);
    if (other == previous) previousDist = d;
    if (d < bestDist) {
      bestDist = d;
      best = other;
    }
  }
  // Two players at nearly the same distance would swap links every frame.
  if (best && previous && previous != best && plstatus_ops::isListedPlayer(previous) && previousDist > 0.0f &&
      previousDist < bestDist + kLinkKeepMargin)
    return previous;
  return best;
}

// Returns the first match in slot order, with no regard to team or distance.
uPlayer* uPlayer::findGroupedPlayer() const {
  const sPlayer* players = sPlayer::get();
  if (!players) return nullptr;
  for (s32 n = 0; n < sPlayer::kSlotNum; ++n)
    if (uPlayer* other = players->getPlayer(n); other && other != this && (other->mGroupFlag & kGroupApart))
      return other;
  return nullptr;
}

bool uPlayer::canReachPartner() {
  // The forced reach bit grants reach in isInReachOf but refuses here, so it has to be tested
  // before canReach is asked.
  if (mState & (plstatus_ops::kStateForceReach | plstatus_ops::kStateNoRing)) return false;
  uPlayer* partner = plstatus_ops::liveLink(mpPartner[1]);
  return partner && canReach(partner, kReachHandOver);
}

bool uPlayer::canReachNearPlayer() {
  using namespace plstatus_ops;
  // Called for its side effect alone: a stale partner link is dropped, and the result is not
  // needed.
  liveLink(mpPartner[1]);
  uPlayer* near = liveLink(mpPartner[0]);
  if (!near) return false;
  if (const cPadEx* pad = getPlIntel()) {
    const u32 handed = pad->mRequestGiveSlotNo;
    // kNoRingChoice means no item is being handed out, so the use kind check is skipped and only
    // the geometry decides.
    const cItem* entry = handed != cPadEx::kNoRingChoice ? mItemManager.getSlot(s32(handed)) : nullptr;
    if (entry) {
      const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(entry->Id);
      if (row && row->mItemExecX == kUseKindBlocking) return false;
    }
  }
  return canReach(near, kReachHandOver);
}

// Without a live partner the answer is false, even when the player's own slots are all taken.
bool uPlayer::areBothInventoriesFull() {
  if (plstatus_ops::hasFreeInventorySlot(*this)) return false;
  uPlayer* partner = plstatus_ops::liveLink(mpPartner[1]);
  return partner && !plstatus_ops::hasFreeInventorySlot(*partner);
}

void uPlayer::addEnemyAttention(f32 amount, f32 partnerAmount) {
  using namespace plstatus_ops;
  liveLink(mpPartner[0]);
  const uPlayer* partner = liveLink(mpPartner[1]);
  sEnemy* enemies = sEnemy::get();
  // Both players' counters are raised together or not at all: without a live partner the player's
  // own amount is dropped too.
  if (!partner || !enemies) return;
  // The conversion cuts toward zero, so an amount of 0.9 adds nothing and 2.7 adds 2.
  const s32 own = s32(amount), other = s32(partnerAmount);
  // Keeps the index into mHate within 0 to 3; a player number of 4 or more uses slot 0.
  const u32 slot = mPlayerNo < 4 ? mPlayerNo : 0, partnerSlot = partner->mPlayerNo < 4 ? partner->mPlayerNo : 0;
  auto add = [&](uEnemy* enemy) {
    addClamped(enemy->mHate[slot], own);
    addClamped(enemy->mHate[partnerSlot], other);
  };
  // Each pass repeats the search and asks for the next match by index. The first miss ends the
  // loop, and the constant caps it at 100 enemies.
  for (s32 i = 0; i < kAttentionEnemies; ++i) {
    sWork::SearchParam param;
    param.mFlags = kAttentionSearch;
    param.mPos = mPos;
    param.mRadius = kAttentionRange;
    param.mHeight = kAttentionHeight;
    param.mYawRange = plstatus_ops::kPi;
    param.mIndex = i;
    param.mpRequester = this;
    uEnemy* enemy = enemies->searchEnemy(param);
    if (!enemy) break;
    add(enemy);
  }
  // On this one stage a further search goes by enemy id, with no position or range set, so
  // distance does not matter for it.
  if (getLiveStageNo() != kAttentionStage) return;
  sWork::SearchParam param;
  param.mId = kAttentionStageEnemy;
  param.mFlags = sWork::kSearchFirst;
  if (uEnemy* enemy = enemies->searchEnemy(param)) add(enemy);
}

// ---- Control unit

bool uPlayer::getPadStop() const {
  const cPadEx* pad = getPlIntel();
  return pad && pad->mbPadStop;
}

// Returns false while the answer is still awaited and true once mItemGetResult is set. A timeout
// stores 0 there and 1 in mNetWaitResult, so later polls also compute 0; an mNetWaitResult of 0
// gives 1.
bool uPlayer::pollNetItemConfirm() {
  if (mbNetWait) {
    const sFps* fps = sFps::get();
    // Without the frame timer nothing is subtracted, and the wait lasts as long as the remaining
    // time is above 0.
    mNetWaitTimer -= fps ? fps->mDeltaSec : 0.0f;
    if (mNetWaitTimer > 0.0f) return false;
    mbNetWait = 0;
    mItemGetResult = 0;
    mNetWaitResult = 1;
    return true;
  }
  mItemGetResult = mNetWaitResult == 0 ? 1 : 0;
  return true;
}

// ---- Small state operations

void uPlayer::setWaitPosture(s32 posture) {
  // The asked posture is only the starting value. Asked for 0 with mHurtCount at 2 and mLife at 1,
  // the field passes through kPostureHurt and ends as kPostureDown.
  mIdlePosture = posture;
  // Later rules win: a down or dead player shows that whatever was asked.
  if (mHurtCount > 0) mIdlePosture = kPostureHurt;
  if (mDangerByte != 0) mIdlePosture = kPostureDanger;
  if (isLifeDanger()) mIdlePosture = kPostureDanger;
  if (isStoryDanger()) mIdlePosture = kPostureDanger;
  if (mLife == 1) mIdlePosture = kPostureDown;
  // Dead: no life, or marked dead by a death action (which asks for 10 while
  // its life still runs out).
  if (isDead() || (mStatus & plstatus_ops::kStatusDeadBit)) mIdlePosture = kPostureDead;
  mbPostureChange = 0;
}

void uPlayer::switchViewCamera(cUnit* camera, f32 value) {
  const cNoxMainState* main = cNoxMainState::get();
  // Either of the two bits in the mask blocks the swap.
  if (main && (main->getStatusFlag() & plstatus_ops::kMainCameraBlock)) return;
  // Only the first swap is recorded. A second one before restoreViewCamera is ignored, as it would
  // overwrite the camera to return to.
  if (mpSavedCamera.get()) return;
  sNoxCamera* cameras = sNoxCamera::get();
  // A view of -1 stands for no camera system or no view, and the tests on it also keep the null
  // pointer from being used.
  const s32 view = cameras ? cameras->getViewOfPlayer(mPlayerNo) : -1;
  uCamera* shown = view >= 0 ? cameras->getViewportCamera(u32(view)) : nullptr;
  if (!shown) return;
  mpSavedCamera = shown;
  mSavedCameraValue = value;
  // A null unit or one that is no camera leaves the picture as it is, yet the shown camera is
  // already saved, so further swaps wait for a restore.
  if (camera && camera->isKindOf(&uCamera::DTI)) cameras->setViewportCamera(u32(view), static_cast<uCamera*>(camera));
}

void uPlayer::restoreViewCamera() {
  cUnit* saved = mpSavedCamera.get();
  if (!saved) return;
  sNoxCamera* cameras = sNoxCamera::get();
  const s32 view = cameras ? cameras->getViewOfPlayer(mPlayerNo) : -1;
  if (view >= 0 && saved->isKindOf(&uCamera::DTI)) cameras->setViewportCamera(u32(view), static_cast<uCamera*>(saved));
  // The link is released even when the camera could not be put back, so that a later swap is
  // possible again.
  mpSavedCamera = cUnitHandle();
  mSavedCameraValue = 0.0f;
}

void uPlayer::setCameraShake(f32 strength, f32 time, u8 flags) {
  uCameraCtrl* camera = getCameraCtrl();
  if (!camera) return;
  camera->mShakeStrength = strength;
  camera->mShakeTime = time;
  camera->mShakeFlags = flags;
}

bool uPlayer::isKeyboardMouseInputNotAi() const {
  const sNoxPad* pads = sNoxPad::get();
  return mControlKind != kControlComputer && pads && pads->getInputKind() == sNoxPad::kInputKeyboardMouse;
}

void uPlayer::setLookAt(s32 mode, const ZeVector3& target) {
  mLookAt.mMode = mode;
  mLookAtTarget = target;
  // Every call restarts the timer, even with the same mode and target.
  mLookAt.mTimer = 0.0f;
}

// A link may still resolve while its unit is past its active state, so the state is tested too.
// The init state counts as live; otherwise a unit just created would be unlinked before it first
// ran.
void uPlayer::dropDeadSubUnits() {
  auto live = [](const cUnit* unit) {
    return unit && (unit->getState() == cUnit::kStateInit || unit->getState() == cUnit::kStateActive);
  };
  if (!live(mpCameraCtrl.get())) mpCameraCtrl.clear();
  if (!live(mpIdScope.get())) mpIdScope.clear();
  if (!live(mpLaserSight.get())) mpLaserSight.clear();
  if (!live(mpSightLine.get())) mpSightLine.clear();
  if (!live(mpEfCam.get())) mpEfCam.clear();
}

// ---- Partner think, killer, camera effect unit, object contact

cPlIntelNpcThink* uPlayer::getPartnerThink() const {
  const uPlIntel* intel = mpPlIntel.get();
  return intel ? intel->mpNpcThink : nullptr;
}

bool uPlayer::hasPartnerThink() const { return getPartnerThink() != nullptr; }

s32 uPlayer::getPartnerWaitLong() const {
  const cPlIntelNpcThink* think = getPartnerThink();
  return think ? think->mbPathLong : 0;
}

void uPlayer::resetPartnerMove() {
  if (cPlIntelNpcThink* think = getPartnerThink()) think->resetMoveState();
}

bool uPlayer::getPartnerNavBlocking() const {
  const cPlIntelNpcThink* think = getPartnerThink();
  return think && think->mbPathFallback;
}

// The ring still counts as up after it is closed, until its open time has run down to 0.
bool uPlayer::isWeaponRingUp() const {
  const cOpeWepSlot* ring = mpOpeWepSlot;
  return ring && (ring->mRingOpen || ring->mOpenTime > 0.0f);
}

bool uPlayer::askPartnerThinkA(cUnit* unit) const {
  const cPlIntelNpcThink* think = getPartnerThink();
  return think && think->askUnitA(unit);
}

bool uPlayer::askPartnerThinkB(cUnit* unit) const {
  const cPlIntelNpcThink* think = getPartnerThink();
  return think && think->askUnitB(unit);
}

void uPlayer::notifyPartnerThink(cUnit* unit) {
  uPlIntel* intel = mpPlIntel.get();
  if (!intel) return;
  // Set for every player with a control unit, while the think itself is told only when the
  // computer is in control.
  intel->mbUnitNotified = 1;
  if (isComputerControlled() && intel->mpNpcThink) intel->mpNpcThink->notifyUnit(unit);
}

void uPlayer::setKiller(cUnit* killer) {
  mpKiller = killer;
  aGame* area = aGame::get();
  // The player's own link is set in every case, but the area is not told for a player controlled
  // over the network.
  if (area && !isNetworkControlled()) area->setKiller(s32(mPlayerNo), killer);
}

void uPlayer::setCameraEffectUnit(uEfCam* unit) { mpEfCam = unit; }
uEfCam* uPlayer::getCameraEffectUnit() const { return mpEfCam.get(); }

cUnit* uPlayer::refreshCameraEffectView() {
  uEfCam* effect = mpEfCam.get();
  // With no effect unit the player himself is returned, so this path never gives null.
  if (!effect) return this;
  const sNoxCamera* cameras = sNoxCamera::get();
  const s32 view = cameras ? cameras->getViewOfPlayer(mPlayerNo) : -1;
  // The view number becomes a one-bit mask: view 2 gives 4. No view, or a number of 8 and above,
  // gives an empty mask.
  return effect->setView(s32(mPlayerNo), view >= 0 && view < 8 ? 1u << view : 0u);
}

// Tests the player's contact segment against the first shape of the unit's first node only. Both
// outputs may be null, and they stay untouched when there is no hit.
bool uPlayer::testObjAdjContact(cUnit* unit, ZeVector3* point, ZeVector3* normal) const {
  if (!unit || !unit->isKindOf(&uPawn::DTI)) return false;
  const cObjAdj& set = static_cast<uPawn*>(unit)->mObjAdj;
  const cObjAdj::Node* node = set.getNum() > 0 ? set.getNode(0) : nullptr;
  if (!node || !node->mEntry || node->mShape != cNoxTree::kShapeCapsule || node->getShapeNum() == 0)
    return false;
  const ZeGeometry* shape = node->getShape(0);
  // The node's shape kind was checked above, but the cast to a capsule below relies on the
  // object's own type, so that is checked as well.
  if (!shape || !shape->isKindOf(&ZeGeomCapsule::DTI)) return false;
  f32 time = 0.0f;
  ZeContact onSegment, onCapsule;
  const bool hit = ZeGeom::contactSegmentCapsule(ZeSegment(mObjContactSeg[0], mObjContactSeg[1]),
                                                 static_cast<const ZeGeomCapsule*>(shape)->mCapsule, &time,
                                                 &onSegment, &onCapsule);
  if (hit) {
    if (point) *point = onCapsule.point;
    if (normal) *normal = ZeVector3(onCapsule.normal.x, onCapsule.normal.y, onCapsule.normal.z, 1.0f);
  }
  return hit;
}
