// Starts of the common humanoid enemy's traversal, seated and wall-cover
// actions (their moves in cEm10ActMove.cpp).
#include <cmath>

#include "game/enemy/em10/cEm10ActAtkGun.h"
#include "game/enemy/em10/cEm10ActMove.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/humanoid/uEm10Kinds.h"
#include "game/flow/manager/sItem.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWp.h"

namespace {
// Sets up the entry into the enemy's actions: the base start runs first, then the motion is picked
// from the weapon kind, the enemy's class, a parasite if one is out, the previous action and the
// placement seed. Starts pass state to later updates through step(), mode and pending fields, and
// flag bits on the enemy. Free helpers that take the action pointer hold the choices several
// actions share. The wait, find and landing moves also live here and act on what their starts
// left. Without an enemy, a start does no more than its base call and plain field resets.
constexpr s32 kWepSeated = 16;  // the weapon kind with its own seated motions
constexpr u32 kFlagSeated = 0x200;
constexpr u32 kWallNodeAttr = 10;
// Without mpEm10 the kind reads as 0, so callers fall into their ordinary branch and need no null
// test of their own.
s32 wepTypeOf(const cEm10Action* a) { return a->mpEm10 ? a->mpEm10->mWepType : 0; }
void playVar(cEm10Action* a, s32 key) {
  if (a->mpEm10) a->mpEm10->playBaseMotion(key, 0);
}
}  // namespace

// The seed spreads the waits so that enemies do not all act together. Seed 7 gives 3 * 50 + 90 =
// 240 frames for the seated kind, 3 * 30 + 90 = 180 for stance 1, and 2 * 15 + 60 = 90 otherwise.
// The weapon kind is tested first, so the stance has no effect on the seated kind.
f32 cEm10ActTimedWait::getWaitFrames(u32 seed, s32 wepType, s32 stance) {
  if (wepType == kWepSeated) return f32((seed % 4) * 50 + 90);
  if (stance == 1) return f32((seed % 4) * 30 + 90);
  return f32((seed % 5) * 15 + 60);
}

void cEm10ActSideJump::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  playVar(this, 0);
  mLandFrame = 0;
  if (mpEnemy->isKindOf(&uEm23::DTI)) mpEnemy->mObjAdj.setAllSkip(true);
}

void cEm10ActOpenDoor::start() {
  cEm10Action::start();
  if (hasEnemy()) playVar(this, 0);
}

void cEm10ActSitDown::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  mWalkTime = 0;
  // The seated kind sits whatever its distance, and others do so once within kSitAtOnce; both
  // begin at step 1. Anyone farther off begins at step 0 with base motion 1 instead.
  if (wepTypeOf(this) == kWepSeated) {
    mpEnemy->changeLayerMotion(3, 120, 60.0f, 0.0f, 1.0f, 0);
    step() = 1;
  } else if (getDestDist() <= kSitAtOnce) {
    mpEnemy->changeLayerMotion(9, 38, 60.0f, 0.0f, 1.0f, 0);
    step() = 1;
  } else {
    playVar(this, 1);
    step() = 0;
  }
}

void cEm10ActSitWait::start() {
  cEm10ActTimedWait::start();
  if (!hasEnemy()) return;
  const u32 seed = mpEm10 ? mpEm10->mUnitSeed : 0;
  const s32 kind = wepTypeOf(this);
  if (kind == kWepSeated)
    mpEnemy->changeMotion(3, 121, 60.0f, 0.0f, 1.0f, 0);
  else
    mpEnemy->changeLayerMotion(9, 3, 60.0f, 0.0f, 1.0f, 0);
  // Written after the base start, so this limit is the one that stands. Without mpEm10 the seed,
  // kind and stance are all 0, which gives 60 frames.
  mFrameLimit = getWaitFrames(seed, kind, mpEm10 ? mpEm10->mStance : 0);
  mpEnemy->mActFlag |= kFlagSeated;
}

// The sign carries the motion list to cEm10ActTurnPose::start: -122 becomes list 3, index 122, and
// 39 becomes list 9, index 39.
s32 cEm10ActSitStand::getMotion() const { return wepTypeOf(this) == kWepSeated ? -122 : 39; }

// Stand-up and wall aim: one motion, list 9 (list 3 for a negative index).
void cEm10ActTurnPose::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  const s32 n = getMotion();
  // Standing up blends in over 60, while the other actions sharing this start use the quicker 10.
  const f32 blend = getActionNo() == cEm10ActSitStand::kActionNo ? 60.0f : 10.0f;
  mpEnemy->changeLayerMotion(n < 0 ? 3 : 9, n < 0 ? -n : n, blend, 0.0f, 1.0f, 0);
}

void cEm10ActWallHyde::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  playVar(this, 1);
  turnToTargetYaw(mpEnemy, 100000, 0);  // faces "mDestDir" at once
  setNodeAttributes(kWallNodeAttr);
  mWalkTime = 0;
}

namespace {
void startWallWait(cEm10ActTimedWait* a, s32 index) {
  // The qualified name calls the base version itself. A virtual a->start() would come back to the
  // wall wait that called this helper and recurse.
  a->cEm10ActTimedWait::start();
  if (!a->hasEnemy()) return;
  a->mpEnemy->changeLayerMotion(9, index, 60.0f, 0.0f, 1.0f, 0);
  // For the seated kind, or without mpEm10, mFrameLimit keeps whatever the base start left in it.
  const s32 kind = wepTypeOf(a);
  // The seated kind's own length is the sit's; at a wall it waits the plain way.
  if (kind != kWepSeated && a->mpEm10)
    a->mFrameLimit = cEm10ActTimedWait::getWaitFrames(a->mpEm10->mUnitSeed, kind, a->mpEm10->mStance);
  a->setNodeAttributes(kWallNodeAttr);
}
}  // namespace

void cEm10ActWallWaitL::start() { startWallWait(this, 32); }
void cEm10ActWallWaitR::start() { startWallWait(this, 33); }

// ---- Waiting, walking, running and the other locomotion starts.

namespace em10_loco {
constexpr f32 kBehind = 1.9198622f;  // 110 degrees: a destination behind the enemy
constexpr s32 kRifleKind = 11, kGatlingKind = 14, kBurstKind = 15;
constexpr u32 kReqFaceDest = 0x20, kReqGunPose = 0x80;
constexpr u32 kFlagRun = 0x1000, kFlagRolled = 0x20, kFlagDownRoll = 0x8;
// kThinkPoseMotion and kThinkRifleAlt are the same bit of mThinkAttr. The uEm12 wait clears it
// after use, while the rifle run only reads it, so a change to one meaning touches the other.
constexpr u32 kThinkPoseMotion = 0x8, kThinkRifleBare = 0x200, kThinkRifleAlt = 0x8, kThinkLanding = 1u << 27;
constexpr s32 kVoiceWalk = 308, kVoiceRun = 310;
constexpr s32 kFireAction = 10;

uEm10* em(const cEm10Action* a) { return a->mpEm10; }
s32 kindOf(const cEm10Action* a) { return a->mpEm10 ? a->mpEm10->mWepType : 0; }
u32 seedOf(const cEm10Action* a) { return a->mpEm10 ? a->mpEm10->mUnitSeed : 0; }
// uEm12 exactly (its own kind word, not a class derived from it).
bool isEm12(const uEnemy* e) { return e->getDTI() == &uEm12::DTI; }
// A true result also proves that mpEm10 is set, which is why code behind this test reads
// mSkarnType without a null check.
bool parasiteOut(const cEm10Action* a) { return a->mpEm10 && a->mpEm10->mpSkarnUnit.get(); }
uEnemy* parasiteOf(const cEm10Action* a) { return a->mpEm10 ? a->mpEm10->mpSkarnUnit.get() : nullptr; }
// Raw voice entry n of the enemy's voice set.
void voiceRaw(cEm10Action* a, s32 n) {
  if (a->mpEm10) a->mpEm10->playVoice(n);
}
// The sign is dropped, so left and right count alike: 120 degrees off to either side is behind,
// 100 is not.
bool destBehind(const uEnemy* e) {
  return std::fabs(cSub::yawDiffTo(e->mPos, e->mDestPos, e->getAngle().y)) > kBehind;
}
// The target player lies within the gun kinds' facing range.
bool facesTarget(const cEm10Action* a) {
  const uPlayer* target = a->getTargetPlayer();
  const uEnemy* e = a->mpEnemy;
  // An enemy whose previous action was the event action never counts as facing the player,
  // whatever its yaw.
  return target && e->mActionPrev != uPawn::kEventAction &&
         cSub::isYawInRange(e->mPos, target->mPos, e->getAngle().y, cEm10ActWait::kFacingRange);
}
// The parasite's form of a locomotion start: one enemy motion for type 1, the
// enemy's and the parasite's own for the others; false without a parasite.
bool playParasiteForm(cEm10Action* a, s32 type1Index, s32 otherIndex, bool layer, f32 speed = 1.0f) {
  if (!parasiteOut(a)) return false;
  uEnemy* e = a->mpEnemy;
  // The speed argument reaches only the type 1 motion. With 82, 2 and 1.2, as the search walk
  // passes them, type 1 plays 8/82 at 1.2, while another type plays 8/2 at 1.0 and its parasite
  // 0/2 at 1.0.
  if (a->mpEm10->mSkarnType == 1) {
    layer ? e->changeLayerMotion(8, type1Index, 60.0f, 0.0f, speed, 1) : e->changeMotion(8, type1Index, 60.0f, 0.0f, speed, 1);
  } else {
    layer ? e->changeLayerMotion(8, otherIndex, 60.0f, 0.0f, 1.0f, 1) : e->changeMotion(8, otherIndex, 60.0f, 0.0f, 1.0f, 1);
    // The parasite takes the same index from its own list 0, and goes through changeMotion even
    // when the enemy's motion is put on a layer.
    if (uEnemy* p = parasiteOf(a)) p->changeMotion(0, otherIndex, 60.0f, 0.0f, 1.0f, 1);
  }
  return true;
}
// The default skip of 1 differs from playVar, which passes 0. The turn and parry starts ask for 0
// explicitly, so the two helpers cannot be swapped freely.
void key(cEm10Action* a, s32 n, s32 skip = 1) {
  if (a->mpEm10) a->mpEm10->playBaseMotion(n, skip);
}
}  // namespace em10_loco

// The run's speed step: min + 0.05 x (seed mod (n + 1)), n the steps from
// the level's minimum to its maximum. The seed is read unsigned, so every
// placement seed picks a step inside the range.
f32 cEm10ActRun::getSpeedForLevel(s32 level, u32 seed) {
  if (level < 0) level = 0;
  if (level >= kPlayerLevelNum) level = kPlayerLevelNum - 1;
  // Levels up to 3 span 0.9 to 1.0, levels 4 to 6 span 0.9 to 1.05, and higher ones span 1.0 to
  // 1.1.
  const f32 lo = level <= 6 ? 0.9f : 1.0f;
  const f32 hi = level <= 3 ? 1.0f : level <= 6 ? 1.05f : 1.1f;
  // Rounding is needed because (1.05 - 0.9) * 20 can land just under 3 as a float, and truncation
  // would then lose the fastest step. For level 5 and seed 6, n is 3, 6 mod 4 is 2, and the speed
  // is 0.9 + 0.1 = 1.0.
  const u32 n = u32(std::lround((hi - lo) * 20.0f));
  return lo + 0.05f * f32(seed % (n + 1));
}

void cEm10ActWait::start() {
  using namespace em10_loco;
  cEm10Action::start();
  // Reset ahead of every return, since move() switches on mMode and a mode left by an earlier wait
  // would run its branch again.
  mMode = kModePlain;
  mbNeckPieceAnim = 0;
  mNextFireFrame = 0;
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  // The parasite outranks class and weapon: once its motion is chosen the wait stays plain, with
  // no flourish and no warm-up fire.
  if (playParasiteForm(this, 81, 1, false)) return;
  uEm10* em10 = em(this);
  const s32 kind = kindOf(this);
  if (isEm12(e) && em10) {
    // A one-shot request: the bit is cleared as the pose is played, so the next wait goes back to
    // the choice by weapon kind.
    if (em10->mThinkAttr & kThinkPoseMotion) {
      e->changeLayerMotion(3, 121, 0.0f, 0.0f, 1.0f, 0);
      em10->mThinkAttr &= ~kThinkPoseMotion;
    } else if (kind == 16) {
      e->changeMotion(0, 155, 60.0f, 0.0f, 1.0f, 1);
    } else {
      key(this, 0);
    }
    return;
  }
  const u32 seed = seedOf(this);
  if (kind == kRifleKind || kind == kGatlingKind) {
    // The flourish needs the player in front, and then either a seed divisible by 5 or the pose
    // request. Seed 10 qualifies by itself; seed 11 needs the request.
    if (facesTarget(this) && (seed % 5 == 0 || (e->mActReqFlags & kReqGunPose))) mMode = kModeNeckPiece;
    if (mMode != kModeNeckPiece) return key(this, 0);
    // Bit 3 of the seed picks the rifle's version: seed 10 (binary 1010) plays 9/83 and seed 5
    // (binary 0101) plays 9/104. The gatling ignores the seed here.
    const bool high = kind == kGatlingKind || (seed & 0x8);
    e->changeLayerMotion(9, high ? 83 : 104, 30.0f, 0.0f, 1.0f, 0);
    const s32 montage = em10 ? em10->getMontageNo() : 0;
    // These montage numbers still play the flourish, but move() then skips the steps that create
    // and animate the child model. Montage 24 is outside both ranges and keeps the piece.
    const bool noPiece = montage == 23 || (montage >= 25 && montage <= 33) || (montage >= 38 && montage <= 47);
    mbNeckPieceAnim = noPiece ? 0 : 1;
    turnToTargetPlayer(e, 100, 0);
    return;
  }
  // Only even seeds warm the gun up; odd ones fall through to the plain wait.
  if (kind == kBurstKind && facesTarget(this) && !(seed & 0x1)) {
    mMode = kModeGunWarmUp;
    e->changeLayerMotion(2, 70, 30.0f, 0.0f, 1.0f, 0);
    if (uWeapon* weapon = getHeldWeapon()) {
      weapon->requestAction(kFireAction);
      weapon->onTriggerShot();
    }
    // The frame at which move() begins its shots. It is set even with no weapon in hand, because
    // the motion plays either way.
    mNextFireFrame = kFirstShotFrame;
    return;
  }
  key(this, 0);
}

void cEm10ActWalk::start() {
  using namespace em10_loco;
  cEm10ActWalkBase::start();
  mbStartPending = 0;
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  // The turn request is used once and cleared, so a later walk does not turn for it again.
  if (e->mActReqFlags & kReqFaceDest) {
    turnToTargetPos(e, e->isKindOf(&uEm14::DTI) ? 500.0f : 300.0f, 0);
    e->mActReqFlags &= ~kReqFaceDest;
  }
  if (parasiteOut(this)) {
    const u32 cur = e->mMotion[0].mMotionNo;
    // A walk following a walk moves on to the looping motion, unless the body still shows 8/88 or
    // 8/10. Those are the entry motions chosen below, and they are then requested again, as they
    // are after any other action.
    if (e->mActionPrev == kActionNo && cur != uEnemy::packMotion(8, 88) && cur != uEnemy::packMotion(8, 10)) {
      if (mpEm10->mSkarnType == 1) {
        e->changeMotion(8, 82, 60.0f, 0.0f, 1.2f, 1);
      } else {
        // The three-layer set is requested only if 8/2 is not already in the first motion slot, so
        // a repeated walk does not restart the enemy's stride.
        if (cur != uEnemy::packMotion(8, 2)) {
          const s32 layers[6] = {8, 2, 8, 3, 8, 4};
          e->changeMotions3(layers, 60.0f, 0.0f, 1.0f, 0);
          e->mLayerMode = 2;
        }
        if (uEnemy* p = parasiteOf(this)) p->changeMotion(0, 2, 60.0f, 0.0f, 1.0f, 1);
      }
      step() = 1;
    } else if (mpEm10->mSkarnType == 1) {
      e->changeLayerMotion(8, 88, 60.0f, 0.0f, 1.0f, 1);
    } else {
      e->changeLayerMotion(8, 10, 30.0f, 0.0f, 1.0f, 1);
      if (uEnemy* p = parasiteOf(this)) p->changeLayerMotion(0, 10, 30.0f, 0.0f, 1.0f, 1);
    }
    return;
  }
  if (kindOf(this) == kRifleKind && destBehind(e)) {
    e->changeLayerMotion(9, 15, 60.0f, 0.0f, 1.0f, 1);
    // Marks that a turn motion is playing in place of the walk itself.
    mbStartPending = 1;
  } else {
    key(this, 1);
    // Set after the base start so that it holds. Parasite walks and the rifle's turn do not reach
    // this line.
    if (e->mActionPrev == cEm10ActRun::kActionNo) mSpeedFactor = 1.5f;
  }
  if (e->mActionPrev == cEm10ActWait::kActionNo) voiceRaw(this, kVoiceWalk);
}

void cEm10ActRun::start() {
  using namespace em10_loco;
  // Not the walks' start: a run without a player target keeps its last speed.
  cEm10Action::start();
  mbStartPending[0] = mbStartPending[1] = 0;
  mRifleVariant = 0;
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  if (e->mActReqFlags & kReqFaceDest) {
    turnToTargetPos(e, 100000, 0);
    e->mActReqFlags &= ~kReqFaceDest;
  }
  if (uPlayer* target = getTargetPlayer()) mSpeedFactor = getSpeedForLevel(getPlayerLevel(target), seedOf(this));
  const cNoxMainState* main = cNoxMainState::get();
  // Checked after the level's speed so that the option wins, and it applies even when there is no
  // player target.
  if (main && (main->getOptionFlag() & cNoxMainState::kOptionPlainRunSpeed)) mSpeedFactor = 1.0f;
  e->mActFlag |= kFlagRun;
  const bool running = e->mActionPrev == kActionNo;
  if (parasiteOut(this)) {
    // A fresh run plays an entry motion, 8/89 for type 1 or 8/11 for the others; a run after a run
    // goes directly to the looping form.
    if (!running) {
      playParasiteForm(this, 89, 11, false);
    } else if (mpEm10->mSkarnType == 1) {
      e->changeMotion(8, 84, 60.0f, 0.0f, 1.0f, 1);
    } else {
      if (e->mMotion[0].mMotionNo != uEnemy::packMotion(8, 5)) {
        const s32 layers[6] = {8, 5, 8, 6, 8, 7};
        e->changeMotions3(layers, 60.0f, 0.0f, 1.0f, 0);
        e->mLayerMode = 2;
      }
      if (uEnemy* p = parasiteOf(this)) p->changeMotion(0, 5, 60.0f, 0.0f, 1.0f, 1);
      step() = 1;
    }
    return;
  }
  const s32 kind = kindOf(this);
  const u32 seed = seedOf(this);
  // Kind 14 can only come from a set mpEm10, as kindOf gives 0 without one, so mWepMode is read
  // with no null check. The same holds for the rifle branch's mThinkAttr.
  if (kind == kGatlingKind && mpEm10->mWepMode == 1) {
    e->changeMotion(2, 20, 60.0f, 0.0f, 1.0f, 1);
  } else if (kind == kRifleKind) {
    mRifleVariant = s32(seed % 3);
    if (destBehind(e)) {
      key(this, 5, 0);
      mbStartPending[0] = 1;
    } else {
      if (!running && mRifleVariant != 0) mbStartPending[1] = 1;
      const u32 attr = mpEm10->mThinkAttr;
      // kThinkRifleBare wins if both bits are set. kThinkRifleAlt alone leaves variant 1 for odd
      // seeds and variant 2 for even ones.
      if (attr & kThinkRifleBare)
        mRifleVariant = 0;
      else if (attr & kThinkRifleAlt)
        mRifleVariant = 2 - s32(seed & 1);
      static constexpr s32 kLoop[3] = {8, 126, 127}, kStart[3] = {8, 122, 123};
      // With seed 4 and neither attribute bit, the variant is 4 mod 3 = 1: a fresh run plays the
      // start 9/122 on a layer, and a repeated run goes to the loop 9/126. Variant 0 has no start
      // of its own and loops at once.
      if (mRifleVariant == 0 || !mbStartPending[1])
        e->changeMotion(9, kLoop[mRifleVariant], 60.0f, 0.0f, 1.0f, 1);
      else
        e->changeLayerMotion(9, kStart[mRifleVariant], 60.0f, 0.0f, 1.0f, 1);
    }
  } else {
    key(this, 3);
  }
  // Heard on the change from walk to run, not on a repeated run, and not with a parasite out,
  // since that branch has already returned.
  if (e->mActionPrev == cEm10ActWalk::kActionNo) voiceRaw(this, kVoiceRun);
}

void cEm10ActWait::move() {
  using namespace em10_loco;
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  uEm10* em10 = em(this);
  const s32 kind = kindOf(this);
  const u32 attr = em10 ? em10->mThinkAttr : 0;
  // The first matching case alone turns the enemy. An enemy with bit 24 set but no target
  // therefore does not turn here at all, even if a later case would fit.
  if (kind == 16 && em10 && (em10->getGotoFlag(5) & 0xff)) {
    turnToTargetYaw(e, 210, 0);
  } else if (attr & (1u << 24)) {
    if (uPawn* target = e->getTarget()) {
      ZeVector3 at = target->mPos;
      // On stage 204 the enemy leads the player by ten frames of its movement.
      if (sItem::getStageNo() == 204) {
        if (e->mpNeck) e->mpNeck->setActionType(5);
        // If the player moved 3 units along x since its previous position, the aim point shifts 30
        // units along x. Only the local copy moves, never the target.
        if (uPlayer* player = getTargetPlayer()) at = at + (player->mPos - player->mPrevPos) * 10.0f;
      }
      e->mDestDir = cSub::yawTo(e->mPos, at);
      turnToTargetYaw(e, 210, 0);
    }
  } else if (attr & (1u << 17)) {
    turnToTargetPlayer(e, 210, 0);
  } else if (!parasiteOut(this) &&
             (kind == kRifleKind || kind == kBurstKind || e->mMotion[0].mMotionNo == uEnemy::packMotion(3, 121))) {
    turnToTargetPlayer(e, 40, 0);
  }
  switch (mMode) {
    case kModeNeckPiece: {
      turnToTargetPlayer(e, 60, 0);
      if (mbNeckPieceAnim && em10) {
        // Step 0 lets one update pass, step 1 retries until a child model is created, step 2 waits
        // for that model to reach frame 105 and changes its motion, and step 3 does nothing more.
        if (step() == 0) {
          step() = 1;
        } else if (step() == 1) {
          if (uPawn* piece = em10->createChildModel()) {
            piece->setMotion(0, 0, 0.0f, 0.0f, 1.0f, 4);
            spawnEffectOn(piece, {{4, 0x12, 3, 0}}, 0);
            spawnEffectOn(e, {{3, 0, 0x10, 2}}, kFlourishJoint);
            step() = 2;
          }
        } else if (step() == 2) {
          // Fetched anew on each update and tested, because the model may be gone; the enemy's own
          // motion then still ends the flourish.
          uPawn* piece = em10->mpChildModel.get();
          if (piece && piece->mMotion[0].mFrame >= 105.0f) {
            piece->setMotion(0, 1, 10.0f, 130.0f, 1.0f, 4);
            step() = 3;
          }
        }
      }
      // The gatling leaves the flourish at frame 115, while the rifle plays its motion to the end.
      const bool over = kind == kGatlingKind ? getMotionFrame() >= 115.0f : isMotionEnd();
      if (over) {
        mMode = kModePlain;
        key(this, 0);
        finish();
      }
      break;
    }
    case kModeGunWarmUp: {
      uWeapon* weapon = getHeldWeapon();
      if (step() == 0) {
        // One update can cross several shot frames, and each gets its shot. If the next shot were
        // at 40 and the step 3, frame 47 would fire for 40, 43 and 46 and leave 49. The counter
        // advances outside the weapon test, or an empty hand would loop forever.
        while (getMotionFrame() > mNextFireFrame && getMotionFrame() <= kLastShotFrame) {
          mNextFireFrame += kShotStep;
          if (weapon) weapon->fireFromPawn(ZeVector3(0, 0, 0), ZeVector3(-100, 0, 0), 0, 0);
        }
        if (getMotionFrame() > kLastShotFrame) step() = 1;
      }
      // The trigger is renewed on every update until the motion ends, also after the last shot
      // frame, and released in the update that finishes the action.
      if (isMotionEnd()) {
        if (weapon) weapon->triggerOff();
        mMode = kModePlain;
        key(this, 0);
        finish();
      } else if (weapon) {
        weapon->onTriggerShot();
      }
      break;
    }
    default:
      finishAtMotionEnd();
      break;
  }
}

void cEm10ActFind::start() {
  cEm10Action::start();
  if (hasEnemy()) em10_loco::key(this, 45);
}

void cEm10ActFind::move() {
  if (!hasEnemy()) return;
  turnToTargetPlayer(mpEnemy, 160, 20);
  // Enabled again on each update, so the node is active for as long as the action runs.
  mpEnemy->mHit.enableAttackNode(kNode, true, kNodeValue, kHitParam);
  finishAtMotionEnd();
}

void cEm10ActLanding::start() {
  using namespace em10_loco;
  cEm10Action::start();
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  const s32 kind = kindOf(this);
  s32 list = 3, index = 15;
  // The class uEm23 is tested before the weapon kinds, and the kinds before uEm12 and uEm24. A
  // uEm12 holding kind 8 therefore lands with 7/181, and its landing bit stays set.
  if (e->isKindOf(&uEm23::DTI)) {
    list = 2, index = 37;
  } else if (kind == 13) {
    list = 2, index = 81;
  } else if (kind == 8) {
    list = 7, index = 181;
  } else if (mpEm10 && (isEm12(e) || e->isKindOf(&uEm24::DTI))) {
    // The bit must be read before the next line clears it. Its motion, 7/92, is also the one
    // during which cEm10ActLanding::move turns to the player.
    list = 7, index = (mpEm10->mThinkAttr & kThinkLanding) ? 92 : 91;
    mpEm10->mThinkAttr &= ~kThinkLanding;
  }
  e->changeLayerMotion(list, index, 0.0f, 0.0f, 1.0f, 0);
  static constexpr u32 kLandingEffect[4] = {3, 0, 0x10, 0x17};
  if (mpEm10) mpEm10->spawnGroundEffect(kLandingEffect);
}

void cEm10ActLanding::move() {
  if (!hasEnemy()) return;
  if (mpEnemy->mMotion[0].mMotionNo == uEnemy::packMotion(7, 92)) turnToTargetPlayer(mpEnemy, 120, 10);
  finishAtMotionEnd();
}

// ---- The starts that only pick their motion.

void cEm10ActWaitSearch::start() {
  cEm10Action::start();
  if (hasEnemy() && !em10_loco::playParasiteForm(this, 81, 1, false)) em10_loco::key(this, 58);
}

void cEm10ActWalkSearch::start() {
  using namespace em10_loco;
  cEm10ActWalkBase::start();
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  if (e->mActReqFlags & kReqFaceDest) {
    turnToTargetPos(e, e->isKindOf(&uEm14::DTI) ? 500.0f : 300.0f, 0);
    e->mActReqFlags &= ~kReqFaceDest;
  }
  if (e->mActionPrev == cEm10ActRun::kActionNo) mSpeedFactor = 1.5f;
  if (!playParasiteForm(this, 82, 2, false, 1.2f)) key(this, 59);
}

void cEm10ActWalkGuard::start() {
  cEm10ActWalkBase::start();
  if (!hasEnemy()) return;
  if (mpEnemy->mActionPrev == cEm10ActRun::kActionNo) mSpeedFactor = 1.5f;
  if (!em10_loco::playParasiteForm(this, 82, 2, false, 1.2f)) mpEnemy->changeMotion(3, 0, 30.0f, 0.0f, 1.2f, 1);
}

// The current motion keeps playing.
void cEm10ActWalkNoMotion::start() { cEm10ActWalkBase::start(); }

void cEm10ActBack::start() {
  cEm10Action::start();
  if (hasEnemy() && !em10_loco::playParasiteForm(this, 85, 12, false)) em10_loco::key(this, 4);
}

void cEm10ActTurn::start() {
  cEm10Action::start();
  if (hasEnemy() && !em10_loco::playParasiteForm(this, 83, 8, true)) em10_loco::key(this, 5, 0);
}

void cEm10ActRotate::start() {
  using namespace em10_loco;
  cEm10Action::start();
  mbFine = 0;
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  // Without mpEm10 the goal is the present angle, so the difference is zero and no turn motion is
  // chosen.
  const ZeVector3 goal = mpEm10 ? mpEm10->getGotoAngle(5) : e->getAngle();
  if (std::fabs(cSub::wrapAngle(goal.y - e->getAngle().y)) <= kBehind) {
    // No turn motion: the move turns at its plain rate.
    if (parasiteOut(this))
      e->changeMotion(8, mpEm10->mSkarnType == 1 ? 81 : 1, 60.0f, 0.0f, 1.0f, 1);
    else
      key(this, 0);
    return;
  }
  // A turn motion: the move turns once it has ended.
  mbFine = 1;
  if (!playParasiteForm(this, 83, 8, true)) key(this, 5, 0);
}

namespace {
void startParry(cEm10Action* a, s32 key, s32 type1, s32 other) {
  if (!a->hasEnemy()) return;
  uEnemy* e = a->mpEnemy;
  if (!em10_loco::parasiteOut(a)) return em10_loco::key(a, key, 0);
  // Not playParasiteForm, because the enemy's parry motion passes 0 as its last argument where
  // that helper passes 1.
  e->changeLayerMotion(8, a->mpEm10->mSkarnType == 1 ? type1 : other, 60.0f, 0.0f, 1.0f, 0);
  if (a->mpEm10->mSkarnType != 1)
    if (uEnemy* p = em10_loco::parasiteOf(a)) p->changeMotion(0, other, 60.0f, 0.0f, 1.0f, 1);
}
// The side steps by weapon kind: the rifle's, the bare-handed (or a uEm12's
// kind 0), the two-hand kind's, and the others' by seed bit 0.
void startSideStep(cEm10Action* a, bool right) {
  if (!a->hasEnemy()) return;
  uEnemy* e = a->mpEnemy;
  const s32 kind = em10_loco::kindOf(a);
  if (kind == 11) {
    e->changeLayerMotion(9, right ? 87 : 86, 60.0f, 0.0f, 1.0f, 0);
  } else if (kind == 7 || (kind == 0 && em10_loco::isEm12(e))) {
    e->changeLayerMotion(7, right ? 116 : 115, 60.0f, 0.0f, 1.0f, 0);
    // Of the side steps, only this branch also turns the enemy to its target yaw.
    cEmAction::turnToTargetYaw(e, 500, 10);
  } else if (kind == 2) {
    e->changeLayerMotion(4, right ? 31 : 30, 60.0f, 0.0f, 1.0f, 0);
  } else {
    // Seed 7 is odd and steps right with 4/32 or left with 4/0; seed 8 uses 4/29 and 4/4.
    const bool odd = em10_loco::seedOf(a) & 1;
    e->changeLayerMotion(4, right ? (odd ? 32 : 29) : (odd ? 0 : 4), 60.0f, 0.0f, 1.0f, 0);
  }
}
void startDownRoll(cEm10Action* a, s32 afterRoll, s32 plain) {
  if (!a->hasEnemy()) return;
  uEnemy* e = a->mpEnemy;
  // The roll bit is read from the old flags and, if found, copied into the current ones below, so
  // it carries over through this action. A left roll then plays 9/164 instead of 9/162.
  const bool rolled = e->mActFlagOld & em10_loco::kFlagRolled;
  e->changeLayerMotion(9, rolled ? afterRoll : plain, 10.0f, 0.0f, 1.0f, 0);
  if (rolled) e->mActFlag |= em10_loco::kFlagRolled;
  e->mActFlag |= em10_loco::kFlagDownRoll;
  if (a->mpEm10) a->mpEm10->mWorkFlag |= 0x8;
}
void playLayer(cEm10Action* a, s32 list, s32 index) {
  if (a->hasEnemy()) a->mpEnemy->changeLayerMotion(list, index, 60.0f, 0.0f, 1.0f, 0);
}
}  // namespace

void cEm10ActPara_L::start() {
  cEm10Action::start();
  startParry(this, 6, 86, 13);
}
void cEm10ActPara_R::start() {
  cEm10Action::start();
  startParry(this, 7, 87, 14);
}
void cEm10ActSideStep_L::start() {
  cEm10Action::start();
  startSideStep(this, false);
}
void cEm10ActSideStep_R::start() {
  cEm10Action::start();
  startSideStep(this, true);
}
void cEm10ActRoll::start() {
  cEm10Action::start();
  playLayer(this, 9, 85);
}
void cEm10ActDownRoll_L::start() {
  cEm10Action::start();
  startDownRoll(this, 164, 162);
}
void cEm10ActDownRoll_R::start() {
  cEm10Action::start();
  startDownRoll(this, 165, 163);
}
void cEm10ActBackStep::start() {
  cEm10Action::start();
  playLayer(this, 7, 117);
}
void cEm10ActIndiJump::start() {
  cEm10Action::start();
  // playLayer has its own enemy check, but the writes to mpEnemy after it need this one.
  if (!hasEnemy()) return;
  playLayer(this, 7, 118);
  mpEnemy->mIsFly = true;
  mpEnemy->mActFlag |= em10::kFlagFlight;
  turnToTargetYaw(mpEnemy, 100000, 10);
}
void cEm10ActBobDown::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  const s32 kind = em10_loco::kindOf(this);
  // Groups the kinds as startSideStep does, except that kind 2 has no motion of its own here and
  // shares 4/2.
  if (kind == 7 || (kind == 0 && em10_loco::isEm12(mpEnemy)))
    playLayer(this, 7, 95);
  else if (kind == 11)
    playLayer(this, 9, 105);
  else
    playLayer(this, 4, 2);
}
void cEm10ActFall::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  mpEnemy->changeMotion(3, 21, 30.0f, 0.0f, 1.0f, 0);
  // Drops the speed carried in from the previous action, so the fall begins from rest.
  mpEnemy->mVelocity = ZeVector3(0, 0, 0);
  mpEnemy->mActFlag |= em10::kFlagAirborne;
}

void cEm10ActDemoGatling::start() {
  cEm10Action::start();
  // This action plays the same 2/70 motion and makes the same fire request as the wait's warm-up,
  // so it borrows that action's first shot frame. A change to the motion must be matched in both.
  mNextShotFrame = cEm10ActWait::kFirstShotFrame;
  mbTrigger = 1;
  if (!hasEnemy()) return;
  mpEnemy->changeLayerMotion(2, 70, 30.0f, 0.0f, 1.0f, 0);
  if (uWeapon* weapon = getHeldWeapon()) {
    weapon->requestAction(em10_loco::kFireAction);
    weapon->onTriggerShot();
  }
}

void cEm10ActTakeWeapon::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  em10_loco::key(this, 15);
  // The cast narrows the mask to 0xFD, which clears bit 1 and keeps the other bits of the byte.
  if (mpEm10) mpEm10->mWorkFlag &= u8(~0x2u);
}

// The fire bottle lights with its own variation; a timed charge does not.
void cEm10ActIgniteWeapon::start() {
  cEm10Action::start();
  if (!hasEnemy() || !mpEm10) return;
  uWeapon* held = getHeldWeapon();
  // A weapon that casts to both types counts as no bottle, and so does an empty hand; both play
  // entry 98 with variation 0.
  const bool bottle = held && held->castTo<uWp6c>() && !held->castTo<uWp54>();
  mpEm10->playMotEntry(98, bottle ? 1 : 0, 0);
}
