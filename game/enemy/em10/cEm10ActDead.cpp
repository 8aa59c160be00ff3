// Moves of the common humanoid enemy's deaths: the parasite-form deaths (the
// form leaves the body, which then lies still), and the deaths that leave a
// corpse at rest or dissolve it, the burning death and the quiet erase.
#include "game/enemy/em10/cEm10ActDead.h"

#include <algorithm>
#include <cmath>

#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/humanoid/uEm10Kinds.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/net/sNoxNetwork.h"
#include "game/view/effect/sNoxEffect.h"

namespace em10_dead {
constexpr u32 kFlagFormLeaving = 16, kFlagFormLeft = 4;
constexpr u32 kSkarnParasite = 8;

// The form that leaves the body, through the form's own spawn from its host
// (the host's pose, placement link and the next work id); a 0c takes the
// start mode as its appear kind.
uEnemy* spawnForm(uEm10* body, const ZeDTI* kind, s32 kindValue) {
  // Any other kind gives null, and only the 0c receives kindValue; the 0b spawn has no use for it.
  if (kind == &uEm0b::DTI) return uEm0b::spawnFromHost(body);
  if (kind == &uEm0c::DTI) return uEm0c::spawnFromHost(kindValue, body);
  return nullptr;
}
}  // namespace em10_dead

// The form was already spawned in start, so this move only waits for mbSkarnFormOut to read 1. The
// call that sees it moves to step 1, and the next call finishes.
void cEm10ActDeadNormalPF::move() {
  if (!hasEnemy()) return;
  if (step() == 0) {
    // Rewritten on each frame of the wait; on the frame the form is out, 16 is replaced by 4
    // within the same call.
    mpEnemy->mModelFlag = em10_dead::kFlagFormLeaving;
    if (mpEnemy->mbSkarnFormOut == 1) {
      step() = 1;
      mpEnemy->mModelFlag = em10_dead::kFlagFormLeft;
    }
  } else {
    finish();
  }
}

// Unlike the other two parasite-form deaths, the form is spawned here and not in start, because
// the body first plays its motion to the end. One call spawns, the next changes the motion, and
// the third finishes.
void cEm10ActDeadFaceUpPF::move() {
  if (!hasEnemy()) return;
  if (mpEm10) mpEm10->settle();
  mpEnemy->mFootAdjust = false;
  switch (step()) {
    case 0:
      if (!isMotionEnd() || !mpEm10) break;
      if (mpEm10->mSkarnType == em10_dead::kSkarnParasite) {
        em10_dead::spawnForm(mpEm10, &uEm0b::DTI, 0);
        mpEnemy->mbSkarnFormOut = 1;
      } else {
        em10_dead::spawnForm(mpEm10, &uEm0c::DTI, 2);
        mpEnemy->mbSkarnFormOut = 0;
      }
      step() = 1;
      break;
    case 1:
      // Only the 0b branch above set the flag to 1, so a body left by a 0c keeps the pose its last
      // motion ended in.
      if (mpEnemy->mbSkarnFormOut == 1) mpEnemy->changeLayerMotion(8, 112, 10.0f, 0.0f, 1.0f, 0);
      step() = 2;
      break;
    default:
      finish();
      break;
  }
}

// Start spawned the form in mode 3 without playing a body motion of its own; the body changes to
// (8, 112) only once the form reports itself out.
void cEm10ActDeadFaceDownPF::move() {
  if (!hasEnemy()) return;
  if (mpEm10) mpEm10->settle();
  mpEnemy->mFootAdjust = false;
  if (step() == 0) {
    if (mpEnemy->mbSkarnFormOut == 1) {
      mpEnemy->changeLayerMotion(8, 112, 20.0f, 0.0f, 1.0f, 0);
      step() = 1;
    }
  } else {
    finish();
  }
}

// ---- Deaths that leave or dissolve the corpse.

namespace em10_dead {
constexpr u32 kBodyBurnt = 0x10, kBodyAtRest = 0x20;
constexpr u32 kThinkVanish = 0x40, kThinkNoDrop = 0x1000, kThinkShrinkNeck = 0x80000, kThinkStage = 0x1000000;
constexpr u32 kFlagBurning = 0x800000;
constexpr u32 kGroundKey[4] = {3, 0, 16, 35};
constexpr u32 kAttrNoDrop = 0x2000000;
constexpr f32 kFallStep = 1.98f, kFallMax = 30.0f, kPosLimit = 1.0e8f;
constexpr s32 kSeVanish = 27, kSeDissolve = 25, kSeBurn = 26, kVoiceBurn = 330;
constexpr s32 kBurnSeSlot = 2;  // the burning sound's joint-map slot

bool isEm13Kind(u32 kind) {
  return kind == uEm10::kKindEm13 || kind == uEm10::kKindEm23 || kind == uEm10::kKindEm24;
}
// Without an mpEm10 all think bits read as clear, so the tests built on them take their plain
// branch.
u32 thinkOf(const cEm10Action* a) { return a->mpEm10 ? a->mpEm10->mThinkAttr : 0; }
u32 groupOf(const cEm10Action* a) { return u32(a->mpEm10 ? a->mpEm10->getBaseType() : 0x10); }
sNoxEffect::EffectKey keyOf(u32 group, u32 entry) {
  sNoxEffect::EffectKey key;
  key.mWord[0] = 3, key.mWord[1] = 0, key.mWord[2] = group, key.mWord[3] = entry;
  return key;
}
// The vanish and burning effects: a uEm14's at its joint-map slot 1 joint
// (vanish) or on it, every other class's of its own group on it.
s32 spawnDeathEffect(cEm10Action* a, bool vanish) {
  uEnemy* e = a->mpEnemy;
  const bool em14 = e->getKindId() == uEm10::kKindEm14;
  if (!em14) return em10::spawnEffectOnEnemy(e, groupOf(a), vanish ? 37 : 38);
  if (!vanish) return em10::spawnEffectOnEnemy(e, 20, 11);
  sNoxEffect* effects = sNoxEffect::get();
  // A negative handle stands for no effect; code that kills an effect by handle has to test for it
  // first.
  if (!effects) return -1;
  ZeVector3 at;
  e->getJointPos(&at, 1, 0.0f);
  return effects->spawnById(keyOf(20, 10), at);
}
void darkenIfBurnt(uEnemy* e) {
  if (e->mBodyFlags & kBodyBurnt) em10::charBody(e);
}
}  // namespace em10_dead

s32 em10::getGameMode() {
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  return sys ? sys->mPlayMode : cGameSys::kModeStory;
}

bool em10::findsDropGround(const uEm10* e) { return e->meetsGroundWithout(em10_dead::kAttrNoDrop); }

// The two families are decided by different inputs: a uEm14 by its think bit in any mode, the
// uEm13 kinds by the mode whatever their bits. A uEm13 in story mode gives false and its corpse
// rests. The starts use the same test to choose the emergence, so a change here alters both ends
// of a death.
bool em10::isVanishingCorpse(u32 kind, u32 thinkAttr, s32 gameMode) {
  if (kind == uEm10::kKindEm14) return (thinkAttr & em10_dead::kThinkVanish) != 0;
  return em10_dead::isEm13Kind(kind) && gameMode != cGameSys::kModeStory;
}

// The effect's handle is dropped on purpose of the call's shape: mEffectHandle goes on naming the
// effect stored earlier, such as the emergence or the burning.
void cEm10ActDeadBase::vanishBegin(bool withFirstSound) {
  em10_dead::spawnDeathEffect(this, true);
  mpEnemy->mHit.enableAttackNode(21, true, 31, 0x1001b);
  if (withFirstSound) mpEnemy->playSe(em10_dead::kSeVanish);
  mpEnemy->playSe(em10_dead::kSeDissolve);
}

// Callers run this one move after vanishBegin, so attack node 21 and the effect get a frame before
// the body's hits sleep. The body is hidden here, not killed.
void cEm10ActDeadBase::vanishEnd() {
  uEnemy* e = mpEnemy;
  e->mObjAdj.mbSleep = true;
  e->mHit.mSleep = true;
  e->setDrawEnable(false);
  e->mBodyFlags |= em10_dead::kBodyAtRest;
  finish();
}

void cEm10ActDeadBase::rest() {
  mpEnemy->mBodyFlags |= em10_dead::kBodyAtRest;
  finish();
}

// Callers test frame >= a threshold, which stays true on later frames; mbGround keeps the effect
// from repeating, and the starts clear it.
void cEm10ActDeadBase::groundOnce() {
  if (mbGround) return;
  mbGround = 1;
  if (mpEm10) mpEm10->spawnGroundEffect(em10_dead::kGroundKey);
}

void cEm10ActDeadBase::moveNormal(f32 t, bool motion80Effect) {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  const f32 frame = getMotionFrame();
  // Outside the switch, so the body goes on settling past t through the later steps too.
  if (frame > t) em10::settleBody(this);
  if (motion80Effect && e->mMotion[0].mMotionNo == uEnemy::packMotion(5, 80) && frame >= 90.0f) groundOnce();
  switch (step()) {
    case 0:
      if (frame > t) {
        if (mpEm10) mpEm10->spawnGroundEffect(em10_dead::kGroundKey);
        step() = 1;
      }
      break;
    case 1:
      if (!isMotionEnd()) break;
      // rest() leaves the step at 1; only the vanishing branch goes on to step 2 and vanishEnd.
      if (!em10::isVanishingCorpse(e->getKindId(), em10_dead::thinkOf(this), em10::getGameMode())) return rest();
      vanishBegin();
      step() = 2;
      break;
    default:
      vanishEnd();
      break;
  }
}

void cEm10ActDeadNormal::move() {
  // The low bit of the motion variant picks the landing frame: variant 3 lands past 110, variant
  // 2, or no mpEm10, past 88.
  const bool odd = mpEm10 && (mpEm10->mMotVarNo & 1);
  moveNormal(odd ? 110.0f : 88.0f, true);
}

void cEm10ActDeadFaceUp::moveLying(cEm10ActDeadBase* a, bool faceDown) {
  if (!a->hasEnemy()) return;
  uEnemy* e = a->mpEnemy;
  em10_dead::darkenIfBurnt(e);
  em10::settleBody(a);
  if (faceDown && e->mMotion[0].mMotionNo == uEnemy::packMotion(5, 83) && a->getMotionFrame() >= 138.0f)
    a->groundOnce();
  if (a->step() == 0) {
    if (!a->isMotionEnd()) return;
    if (!em10::isVanishingCorpse(e->getKindId(), em10_dead::thinkOf(a), em10::getGameMode())) return a->rest();
    a->vanishBegin();
    a->step() = 1;
  } else {
    a->vanishEnd();
  }
}

// No motion is waited for: the first move starts the vanish with sound 25 alone, the second hides
// the body.
void cEm10ActDeadArmyBomb::move() {
  if (!hasEnemy()) return;
  if (step() == 0) {
    vanishBegin(false);
    step() = 1;
  } else {
    vanishEnd();
  }
}

void cEm10ActDeadArmyBurn::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  switch (step()) {
    case 0:
      if (getMotionFrame() <= 105.0f) break;
      // The writhing loop over the base motion, in flames.
      e->stopUpperLayers();
      e->playLayerMotion(1, uEnemy::packMotion(9, 142), 0.0f, 0.0f, 1.0f, 4);
      e->mActFlag |= em10_dead::kFlagBurning;
      // Kept in mEffectHandle so that the action's end can stop the flames.
      mEffectHandle = em10_dead::spawnDeathEffect(this, false);
      if (mpEm10) {
        mpEm10->playSeAtJointSlot(em10_dead::kSeBurn, em10_dead::kBurnSeSlot);
        mpEm10->playVoiceEntry(em10_dead::kVoiceBurn);
      }
      step() = 1;
      break;
    case 1:
      if (!isMotionEnd()) break;
      vanishBegin();
      step() = 2;
      break;
    case 2:
      vanishEnd();
      step() = 3;
      break;
    default:
      finish();
      break;
  }
}

void cEm10ActDeadHeadExplosion::move() {
  if (!hasEnemy()) return;
  const f32 frame = getMotionFrame();
  if (frame > 160.0f) em10::settleBody(this);
  switch (step()) {
    case 0:
      if (frame <= 113.0f) break;
      // A parasite already out has taken the head: no second burst.
      if (mpEm10 && !mpEm10->mpSkarnUnit.get()) mpEm10->explodeHead();
      step() = 1;
      break;
    case 1:
      if (frame <= 160.0f) break;
      if (mpEm10) mpEm10->spawnGroundEffect(em10_dead::kGroundKey);
      step() = 2;
      break;
    case 2:
      if (!isMotionEnd()) break;
      // Narrower than isVanishingCorpse, to match this death's start: the uEm13 kinds rest here in
      // every game mode.
      if (mpEnemy->getKindId() == uEm10::kKindEm14 && (em10_dead::thinkOf(this) & em10_dead::kThinkVanish)) {
        vanishBegin();
        step() = 3;
      } else {
        rest();
      }
      break;
    default:
      vanishEnd();
      break;
  }
}

// Asked again on each frame of step 2, so the answer follows the current draw state and mode, not
// those at the start.
bool cEm10ActDeadErase::keepsBody() const {
  const uEnemy* e = mpEnemy;
  if (em10::getGameMode() != cGameSys::kModeStory || !e->isDraw()) return false;
  return em10_dead::isEm13Kind(e->getKindId()) || (em10_dead::thinkOf(this) & em10_dead::kThinkShrinkNeck);
}

// Runs on two timers: 0.5 before the item drop, then 3.0 until the body is hidden or its neck
// piece is gone. The fall after the switch runs in all steps.
void cEm10ActDeadErase::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  em10_dead::darkenIfBurnt(e);
  em10::settleBody(this);
  if (mpEm10) mpEm10->setReleaseFlag();
  switch (step()) {
    case 0:
      mTimer = 0.5f;
      mSavedScale = e->mScale;
      step() = 1;
      break;
    case 1: {
      mTimer -= getElapsed();
      if (mTimer >= 0.0f) break;
      // The item drops where the body lies on ground that takes one; only
      // the machine that runs the session (or no session) drops it.
      const sNoxNetwork* net = sNoxNetwork::get();
      if (!(em10_dead::thinkOf(this) & em10_dead::kThinkNoDrop) && !(net && net->isGuest()) &&
          mpEm10 && em10::findsDropGround(mpEm10))
        if (sItem* items = sItem::get()) items->dropItem(e, true, false, true);
      mTimer = 3.0f;
      step() = 2;
      break;
    }
    case 2:
      mTimer -= getElapsed();
      if (keepsBody()) {
        uPawn* neck = mpEm10 ? mpEm10->mpChildModel.get() : nullptr;
        if (mTimer > 0.0f) {
          // Scaled from the saved body scale, not the neck's current one, so the shrink is linear
          // and does not compound: with 1.5 left the neck is at half size.
          if (neck) neck->mScale = mSavedScale * (mTimer / 3.0f);
        } else {
          if (neck) neck->kill();
          step() = 3;
        }
      } else if (mTimer <= 0.0f) {
        e->setDrawEnable(false);
        mTimer = 3.0f;
        if (sItem::getStageNo() == 204 && (em10_dead::thinkOf(this) & em10_dead::kThinkStage) && mEffectHandle >= 0)
          if (sNoxEffect* effects = sNoxEffect::get()) effects->killOwnerEffect(mEffectHandle);
        step() = 3;
      }
      break;
    default:
      finish();
      step() = 4;
      break;
  }
  // A body erased in the air over stage 202 falls to the ground.
  if (sItem::getStageNo() == 202 && !(e->mScrAdj.mHitFlag & 3u)) {
    // The step is added per call, not per elapsed time: 1.98, 3.96 and so on, 29.7 on the 15th
    // call and held at 30 from the 16th.
    mFallSpeed = std::min(mFallSpeed + em10_dead::kFallStep, em10_dead::kFallMax);
    const f32 y = e->mPos.y - mFallSpeed;
    // A height beyond the limit, or one that is not a number, fails the comparison and leaves the
    // position unchanged.
    if (std::fabs(y) <= em10_dead::kPosLimit) e->mPos.y = y;
  }
}
