// Starts of the common humanoid enemy's traversal, seated and wall-cover
// actions (their moves in cEm10ActMove.cpp).
#include <cmath>

#include "game/enemy/em10/cEm10ActMove.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/humanoid/uEm10Kinds.h"
#include "game/pawn/sub/cSub.h"

namespace {
constexpr s32 kWepSeated = 16;  // the weapon kind with its own seated motions
constexpr u32 kFlagSeated = 0x200;
constexpr u32 kWallNodeAttr = 10;
s32 wepTypeOf(const cEm10Action* a) { return a->mpEm10 ? a->mpEm10->mWepType : 0; }
void playVar(cEm10Action* a, s32 key) {
  if (a->mpEm10) a->mpEm10->playBaseMotion(key, 0);
}
}  // namespace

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
  mFrameLimit = getWaitFrames(seed, kind, mpEm10 ? mpEm10->mStance : 0);
  mpEnemy->mActFlag |= kFlagSeated;
}

s32 cEm10ActSitStand::getMotion() const { return wepTypeOf(this) == kWepSeated ? -122 : 39; }

// Stand-up and wall aim: one motion, list 9 (list 3 for a negative index).
void cEm10ActTurnPose::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  const s32 n = getMotion();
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
  a->cEm10ActTimedWait::start();
  if (!a->hasEnemy()) return;
  a->mpEnemy->changeLayerMotion(9, index, 60.0f, 0.0f, 1.0f, 0);
  const s32 kind = wepTypeOf(a);
  // The seated kind's own length is the sit's; at a wall it waits the plain way.
  if (kind != kWepSeated && a->mpEm10)
    a->mFrameLimit = cEm10ActTimedWait::getWaitFrames(a->mpEm10->mUnitSeed, kind, a->mpEm10->mStance);
  a->setNodeAttributes(kWallNodeAttr);
}
}  // namespace

void cEm10ActWallWaitL::start() { startWallWait(this, 32); }
void cEm10ActWallWaitR::start() { startWallWait(this, 33); }
