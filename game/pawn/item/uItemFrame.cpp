// The item unit's frame: the routines, the stop test, the timers and the
// reaction to being struck.
#include "core/unit/uCoord.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/effect/sNoxEffect.h"

namespace item_frame {

constexpr s32 kStruckSe = 90;
constexpr u32 kStruckEffect = 3;

// The end is exclusive, so this covers the same ids as the 0x150 to 0x18F test in isFrozenBy.
bool isEnemySide(u32 id) { return id >= 0x150 && id < 0x190; }
bool isPlayerSide(u32 id) { return id >= 0x100 && id <= 0x14F; }

// The peer drives the attacker: a player the network controls.
bool isRemoteAttacker(uCoord* attacker) {
  const uPlayer* player = attacker ? attacker->castTo<uPlayer>() : nullptr;
  return player && player->isNetworkControlled();
}

}  // namespace item_frame

void uItem::move() {
  // A frozen frame ends here, so routines, actions and timers all stand still.
  if (checkStop()) return;
  // A dead carrier must be let go before the routines run, so that they work on a world position
  // and not on one relative to the lost parent.
  keepPoseOfLostFloor();
  frameBegin();
  switch (getRoutine()) {
    case kRoutineInit: moveInit(); break;
    case kRoutineAlive: moveAlive(); break;
    case kRoutineDying: moveDying(); break;
    case kRoutineDead: moveDead(); break;
    default: break;
  }
  update();
}

void uItem::moveInit() {
  setRoutine(kRoutineAlive, kAliveStart);
  // The init frame closes itself and opens another, then runs the alive routine at once. Since
  // move calls update afterwards as well, the timers are counted twice in that call.
  update();
  frameBegin();
  moveAlive();
}

void uItem::moveAlive() {
  switch (getSubRoutine()) {
    case kAliveStart: aliveStart(); break;
    case kAliveFirstStep: aliveFirstStep(); break;
    case kAliveStep: aliveStep(); break;
    default: break;
  }
}

void uItem::aliveStart() {
  setRoutine(kRoutineAlive, kAliveFirstStep);
  if (mDropItem.mbPickUpSet && !mbNoGlow) mDropItem.setEffect(true, this, false);
  aliveFirstStep();
}

void uItem::aliveFirstStep() {
  stepAction();
  // Set after the action has run, so a routine change made inside this first stepAction would be
  // overwritten. Strikes are not looked at until the next frame's aliveStep.
  setRoutine(kRoutineAlive, kAliveStep);
}

void uItem::aliveStep() {
  // Strikes come before the action step, so a drop they request is already in place when
  // stepAction runs.
  stepHits();
  stepAction();
}

void uItem::moveDying() { setRoutine(kRoutineDead, 0); }

void uItem::moveDead() { erase(); }

// ---- Stop test

bool uItem::checkStop() {
  const cNoxMainState* main = cNoxMainState::get();
  // Without a main state both words are 0: nothing is frozen or newly hidden, and an item hidden
  // by a stop is shown again.
  const u32 stop = main ? main->getStopFlag(cNoxMainState::kStopMix) : 0;
  const u32 status = main ? main->getStatusFlag() : 0;
  if (!(mStopExempt & kExemptHide)) applyHiding(stop);
  // With the freeze exemption set, mbFrozen keeps its last value, so an item exempted while frozen
  // stays frozen.
  if (!(mStopExempt & kExemptFreeze)) mbFrozen = isFrozenBy(stop);
  if (mbFrozen && !(status & kStatusKeepHit)) clearHitFlag();
  return mbFrozen;
}

void uItem::applyHiding(u32 stop) {
  using namespace item_frame;
  const u32 id = getItemId();
  const bool areaOn = mDropItem.mpAreaHit && mDropItem.mpAreaHit->mbEnable;
  // An enabled pick-up area overrides every hiding bit, so an item on offer stays visible.
  const bool hide = !areaOn && ((stop & kStopHideAll) || ((stop & kStopHideEnemySide) && isEnemySide(id)) ||
                                ((stop & kStopHidePlayerSide) && isPlayerSide(id)));
  if (hide) {
    // Only an item being drawn is hidden and marked. One already invisible for another reason is
    // not marked, and so is not switched on when the stop ends.
    if (isDraw()) {
      setDrawEnable(false);
      mbHiddenByStop = 1;
    }
  } else if (mbHiddenByStop) {
    setDrawEnable(true);
    mbHiddenByStop = 0;
  }
}

bool uItem::isFrozenBy(u32 stop) const {
  using namespace item_frame;
  const u32 id = getItemId();
  return (stop & kStopFreezeAll) || ((stop & kStopFreezeEnemySide) && id >= 0x150 && id <= 0x18F) ||
         ((stop & kStopFreezePlayerSide) && isPlayerSide(id));
}

// ---- Update and timers

void uItem::update() {
  if (mbFrozen) return;
  uPawn::update();
  mHit.beginFrame();
  countTimers();
}

void uItem::countTimers() {
  const f32 step = getItemStep();
  // With a life of 90 the glow starts once less than 6 seconds remain, after about 84, and the
  // item is killed when the timer drops below zero. mbWarnShown keeps the glow from being
  // restarted each frame.
  if (IsErase) {
    EraseTimer -= step;
    if (EraseTimer < 0.0f) {
      kill();
      sendItemErase();
    } else if (EraseTimer < kWarnTime && !mbWarnShown) {
      mbWarnShown = true;
      mDropItem.setEffect(true, this, true);
    }
  }
  AliveTimer += step;
}

void uItem::setLifeTime(f32 t) {
  EraseTimer = t;
  // Exactly 1.0 is a request for the default life, not one second: 180 from a play count of 8000,
  // 90 below it, and 90 in any online session.
  if (t == 1.0f) {
    EraseTimer = sItem::getPlayCount() >= kLongLifeProgress ? kLifeLongDefault : kLifeDefault;
    if (sItem::isOnlineSession()) EraseTimer = kLifeDefault;
  }
  // At -1 or less the item never vanishes. Zero or -0.5 still arms the timer, which runs out at
  // the next count with a positive step.
  if (EraseTimer <= -1.0f) {
    IsErase = false;
  } else {
    IsErase = true;
    mbWarnShown = false;
  }
}

// ---- Struck

void uItem::stepHits() {
  // Counted first, so protection that ends this frame no longer blocks a strike tested below.
  countDownMuteki(getItemStep());
  if (isHitByOther()) {
    sendHitNet();
    onHit();
  }
  if (mPendingHit) {
    resolveLastHit();
    // Cleared before onHit, so a strike marked pending during the reaction is kept for the next
    // frame.
    mPendingHit = 0;
    onHit();
  }
}

bool uItem::isHitByOther() {
  const DmgInfo* record = mHit.getDmgInfo();
  if (mMutekiTimer > 0.0f || !record || !record->Flag) return false;
  uCoord* attacker = cHit::getAttackerRoot(record);
  if (!attacker || attacker == this) return false;
  // With a nonzero work id, a strike by a network-controlled player is not taken from the local
  // record; with id 0 any other unit's strike counts.
  return mWorkId == 0 || !item_frame::isRemoteAttacker(attacker);
}

bool uItem::onHit() {
  const DmgInfo* record = mHit.getDmgInfo();
  if (!record || !record->Flag) return false;
  // Id 0x041b gives group 4. The group decides only the sound; any valid strike starts the fall.
  const u32 group = getItemId() >> 8;
  if (group == 4 || group == 5)
    if (sNoxSound* sound = sNoxSound::get()) {
      const f32 pos[3] = {mPos.x, mPos.y, mPos.z};
      sound->playSystemSeAt(item_frame::kStruckSe, pos);
    }
  startHitFall();
  return true;
}

void uItem::startHitFall() {
  mHit.mHitOld = true;
  // Mode 0 selects the velocity form, so target fields left from an earlier throw don't matter. No
  // hit record is read here, which lets init start the same fall for mbFallAtStart.
  mThrow.mMode = 0;
  mThrow.mMoveSpd = ZeVector3{0, 0, 0};
  mThrow.mRollSpd = ZeVector3{0, 0, 0};
  mThrow.mDecay = 1.0f;
  requestAction(kActDrop, 0, nullptr, -1, 0);
  mbPickUpOnLanding = true;
  if (getParent()) resetWorldTransform();
  if (sNoxEffect* effects = sNoxEffect::get()) {
    sNoxEffect::EffectKey key;
    key.mWord[3] = item_frame::kStruckEffect;
    effects->spawnOnUnit(key, this);
  }
}
