// The 0b's damage reactions (small damage and blown away, with the freeze),
// its four deaths and its entrance.
#include "core/math/ZeRandom.h"
#include "game/enemy/humanoid/em0b/cEm0bAction.h"
#include "game/enemy/humanoid/em0b/uEm0b.h"
#include "game/flow/manager/sItem.h"
#include "game/view/sound/sNoxSound.h"

// Plays an enemy's damage reactions, deaths and entrance as small step machines: start sets up
// motion, flags and timers, and move advances the step when a motion ends or a timer runs out.
// Both damage actions arm a freeze in start that their moves must then carry on. The deaths end in
// erase, and the three quick ones share startQuick and moveQuick, differing in their effect, sound
// and item drop. The entrance ends by requesting the wait action.
ZE_DTI_DEFINE(cEm0bActDmgS, cEm0bDmgAction, 0, 0)
ZE_DTI_DEFINE(cEm0bActDmgBlown, cEm0bDmgAction, 0, 0)
ZE_DTI_DEFINE(cEm0bActDie, cEm0bAction, 0, 0)
ZE_DTI_DEFINE(cEm0bActDieBomb, cEm0bAction, 0, 0)
ZE_DTI_DEFINE(cEm0bActDieFreeze, cEm0bAction, 0, 0)
ZE_DTI_DEFINE(cEm0bActDieInvalid, cEm0bAction, 0, 0)
ZE_DTI_DEFINE(cEm0bActAppear, cEm0bAction, 0, 0)

namespace em0b_dmg {
// The freeze of each damage action: the frame it sets in, its time, the
// thaw time and whether the layers pause.
struct FreezeRow {
  f32 mFrame, mTimer, mThaw;
  bool mbPause;
};
constexpr FreezeRow kFreezeDmgS = {10.0f, 10.0f, 8.0f, true};
constexpr FreezeRow kFreezeBlown = {1.0f, 10.0f, 8.0f, false};
constexpr u32 kActFlagDamage = 0x1, kActFlagDying = 0x2, kActFlagBlown = 0x80;
constexpr f32 kBlownTime = 5.0f;
constexpr f32 kDieHidden = 5.0f, kDieQuick = 3.0f;
constexpr s32 kSeDie = 250, kSeEmerge = 195, kSysSeShatter = 506;
constexpr s32 kEffectDie = 4, kEffectBomb = 13, kEffectShatter = 34, kEffectEmerge = 1;
constexpr s32 kAppearOutOfGround = 4;
constexpr f32 kEmergeSteps = 10.0f;

void drop(uEnemy* e) {
  if (sItem* items = sItem::get()) items->dropItem(e, true, false, true);
}
void erase(uEnemy* e) {
  e->mbActEnd = 1;
  e->setMode(3);
}
}  // namespace em0b_dmg

using namespace em0b_dmg;

void cEm0bActDmgS::start() {
  cEm0bAction::start();
  if (!hasEm0b()) return;
  playMotion(40, 10.0f);
  // Set after the base start, because the common enemy start zeroes mActFlag and would wipe a bit
  // set earlier.
  mpEm0b->mActFlag |= kActFlagDamage;
  armFreeze(kFreezeDmgS.mFrame, kFreezeDmgS.mTimer, kFreezeDmgS.mThaw, kFreezeDmgS.mbPause);
}

// While frozen the paused motion cannot finish: the thaw comes first.
void cEm0bActDmgS::move() {
  if (!hasEm0b()) return;
  stepFreeze();
  clearFrozenWhenDone();
  if (isFinished()) finish();
}

void cEm0bActDmgBlown::start() {
  cEm0bAction::start();
  if (!hasEm0b()) return;
  // The longest time in the air: if no ground contact comes, the landing is forced when this runs
  // out.
  mBlownTimer = kBlownTime;
  mpEm0b->mIsFly = true;
  setLeapBody(true);
  playMotion(mArg == uEm0b::kActDmgBlownBack ? 46 : 44, 10.0f);
  mpEm0b->mActFlag |= kActFlagDamage | kActFlagBlown;
  armFreeze(kFreezeBlown.mFrame, kFreezeBlown.mTimer, kFreezeBlown.mThaw, kFreezeBlown.mbPause);
}

void cEm0bActDmgBlown::move() {
  if (!hasEm0b()) return;
  uEm0b* e = mpEm0b;
  const s32 before = step();
  // The blown timer does not run while frozen; contact lands it all the same.
  stepFlight(mArg == uEm0b::kActDmgBlownBack ? 23 : 22, [this, e] {
    if (!(e->mStateFlag & uEm0b::kStateFrozen)) mBlownTimer -= getDt();
    return mBlownTimer <= 0.0f || hasGroundContact();
  });
  if (before == 3 && isFinishedOrLooped()) {
    // 99 no longer matches the test for 3, so finish is called once.
    step() = 99;
    finish();
  }
}

void cEm0bActDie::start() {
  cEm0bAction::start();
  if (!hasEm0b()) return;
  playMotion(55, 10.0f);
  mpEm0b->mActFlag |= kActFlagDying;
}

void cEm0bActDie::move() {
  if (!hasEm0b()) return;
  uEm0b* e = mpEm0b;
  e->mStateFlag |= uEm0b::kStateDying;
  switch (step()) {
    case 0:
      if (!isFinished()) break;
      step() = 1;
      // With the timer at 0 the next move passes step 1 at once: 0 less any positive time is not
      // above 0.
      mTimer = 0.0f;
      e->mScrAdj.mbSleep = true;
      e->mObjAdj.mbSleep = true;
      break;
    case 1:
      mTimer -= getDt();
      if (mTimer > 0.0f) break;
      step() = 2;
      playMotion(56, 10.0f);
      spawnEffect(kEffectDie);
      e->playSe(kSeDie);
      if (ZeRandom::nextFloat() < 0.5f) drop(e);
      break;
    case 2:
      // This now waits for motion 56, started in step 1. The unit is then hidden and kept for
      // kDieHidden before it is erased.
      if (!isFinished()) break;
      step() = 3;
      e->setDrawEnable(false);
      mTimer = kDieHidden;
      break;
    case 3:
      mTimer -= getDt();
      if (mTimer > 0.0f) break;
      step() = 4;
      erase(e);
      break;
    default: break;
  }
}

namespace em0b_dmg {
// The quick deaths' common start and move.
void startQuick(cEm0bAction* a, f32& timer) {
  a->playMotion(55, 10.0f);
  timer = kDieQuick;
  a->mpEm0b->setDrawEnable(false);
  a->mpEm0b->mObjAdj.mbSleep = true;
  a->mpEm0b->mActFlag |= kActFlagDying;
}
void moveQuick(cEm0bAction* a, f32& timer) {
  if (a->step() == 0) {
    timer -= a->getDt();
    if (timer <= 0.0f) a->step() = 1;
  } else if (a->step() == 1) {
    // Stepping on to 2 first makes the erase run once; later moves match neither branch.
    a->step() = 2;
    erase(a->mpEm0b);
  }
}
// One in two: the draw by the raw word over 2^32.
bool dropsByWord() { return f64(ZeRandom::next()) / 4294967296.0 < 0.5; }
}  // namespace em0b_dmg

void cEm0bActDieBomb::start() {
  cEm0bAction::start();
  if (!hasEm0b()) return;
  startQuick(this, mTimer);
  spawnEffect(kEffectBomb);
  // The item is drawn and dropped at the start of the death, not when the unit is erased.
  if (dropsByWord()) drop(mpEm0b);
}

void cEm0bActDieBomb::move() {
  if (hasEm0b()) moveQuick(this, mTimer);
}

void cEm0bActDieFreeze::start() {
  cEm0bAction::start();
  if (!hasEm0b()) return;
  startQuick(this, mTimer);
  spawnEffect(kEffectShatter);
  if (sNoxSound* sound = sNoxSound::get()) sound->playSystemSe(kSysSeShatter, mpEm0b);
  if (dropsByWord()) drop(mpEm0b);
}

void cEm0bActDieFreeze::move() {
  if (hasEm0b()) moveQuick(this, mTimer);
}

void cEm0bActDieInvalid::start() {
  cEm0bAction::start();
  // This death has no effect, sound or item drop of its own.
  if (hasEm0b()) startQuick(this, mTimer);
}

void cEm0bActDieInvalid::move() {
  if (hasEm0b()) moveQuick(this, mTimer);
}

void cEm0bActAppear::start() {
  cEm0bAction::start();
  if (!hasEm0b()) return;
  uEm0b* e = mpEm0b;
  mTimer = 0.0f;
  e->mIsHitMuteki = 1;
  e->mIsFly = true;
  if (e->mAppearType != kAppearOutOfGround) {
    // Starting at step 1 skips the wait under the ground. Step 1 of move waits for whichever
    // motion was started, 60 here or 16 after the wait.
    step() = 1;
    e->setDrawEnable(true);
    playMotion(60, 0.0f);
    return;
  }
  e->setDrawEnable(false);
  mTimer = kEmergeSteps;
  spawnGroundEffect(kEffectEmerge);
  e->playSeAt(kSeEmerge, e->mPos);
}

// Out of the ground the wait counts frame steps, not seconds.
void cEm0bActAppear::move() {
  if (!hasEm0b()) return;
  uEm0b* e = mpEm0b;
  switch (step()) {
    case 0:
      // With a frame step of 1 the enemy shows in the tenth move, with a frame step of 2 in the
      // fifth.
      mTimer -= getFrameStep();
      if (mTimer > 0.0f) break;
      step() = 1;
      e->setDrawEnable(true);
      playMotion(16, 0.0f);
      break;
    case 1:
      if (!isFinished()) break;
      step() = 2;
      finish();
      break;
    default: requestOwn(uEm0b::kActWait); break;
  }
}
