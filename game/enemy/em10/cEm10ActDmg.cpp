// Moves and prompt cases of the common humanoid enemy's damage reactions.
#include "game/enemy/em10/cEm10ActDmg.h"

#include "game/enemy/humanoid/uEm10.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/weapon/uWp.h"

namespace em10_dmg {
constexpr u32 kFlagArmPrompt = 0x2000, kFlagYoroVariant = 0x100000;
constexpr u32 kFlagDown = 0x4, kFlagLying = 0x8;  // action flag bits 2 and 3
constexpr u32 kFlagOldGrab = 0x400;
constexpr f32 kYorokeSettleFrame = 135.0f;
constexpr f32 kPeepSideFrame = 75.0f;
constexpr f32 kDropFactor5a = 1.0f, kDropFactor = 0.1f;
constexpr s32 kDropMode = 5;
// Actions after which a guest keeps the wait motion playing.
constexpr s32 kKeepAliveAfter[] = {88, 101, 102, 151, 152};
}  // namespace em10_dmg

s32 cEm10ActDmgArm::getPromptCase() { return mReactKind >= 1 && mReactKind <= 4 ? 0 : -1; }

void cEm10ActDmgArm::openPrompt() {
  if (getPromptCase() >= 0 && mpEnemy) mpEnemy->mActFlag |= em10_dmg::kFlagArmPrompt;
  cEm10ActPrompt::openPrompt();
}

s32 cEm10ActDmgLeg::getPromptCase() {
  switch (mReactKind) {
    case 6:
      return 0;
    case 1:
    case 2:
    case 3:
    case 8:
      return 1;
    case 9:
      return 2;
    default:
      return -1;  // 4, 5, 7: the kind's own result
  }
}

s32 cEm10ActDmgIce::getPromptCase() { return mpEnemy && (mpEnemy->mActFlag & em10_dmg::kFlagLying) ? 1 : 0; }

void cEm10ActDmgArmWeapon::move() {
  if (!hasEnemy()) return;
  dropWeapon();
  finishAtMotionEnd();
}

// The struck arm lets its weapon fall where it is: no speed, and a speed
// factor of 0.1 (1.0 for the uWp5a).
void cEm10ActDmgArmWeapon::dropWeapon() {
  uWeapon* weapon = getHeldWeapon();
  if (!weapon || !mpEm10 || weapon->getState() != cUnit::kStateActive || !weapon->isMove()) return;
  weapon->resetWorldTransform();
  const f32 factor = weapon->castTo<uWp5a>() ? em10_dmg::kDropFactor5a : em10_dmg::kDropFactor;
  weapon->throwItem(true, false, u16(weapon->getItemId()), 1, ZeVector3(0, 0, 0), ZeVector3(0, 0, 0), factor,
                    em10_dmg::kDropMode, false);
  weapon->mbThrown = true;
  mpEm10->releaseWeapon();
}

void cEm10ActDmgCounterSkarnB::move() {
  if (!hasEnemy()) return;
  enableParasiteDamageNodes(true);
  finishAtMotionEnd();
}

void cEm10ActDmgStagger::move() {
  if (!hasEnemy()) return;
  updateFollowUpWindow();
  finishAtMotionEnd();
}

void cEm10ActDmgGGHead::moveChain(cEm10ActPrompt* action, s32 first) {
  action->updateFollowUpWindow();
  u8& step = action->step();
  if (step < 2 && action->isMotionEnd()) {
    action->mpEnemy->changeLayerMotion(2, first + step, 10.0f, 0.0f, 1.0f, 0);
    ++step;
  } else if (step == 2) {
    action->finish();
  }
  action->finishAtMotionEnd();
}

void cEm10ActDmgGGHead::move() {
  if (hasEnemy()) moveChain(this, 86);
}

void cEm10ActDmgGGLeg::move() {
  if (hasEnemy()) cEm10ActDmgGGHead::moveChain(this, 91);
}

void cEm10ActDmgYoroke::keepAliveOnGuest(cEm10Action* action) {
  const sNoxNetwork* net = sNoxNetwork::get();
  uEnemy* e = action->mpEnemy;
  if (!net || !net->isGuest() || !action->mpEm10) return;
  if (e->mActFlag & (em10_dmg::kFlagDown | em10_dmg::kFlagLying)) return;
  bool after = (e->mActFlagOld & em10_dmg::kFlagOldGrab) != 0;
  for (s32 no : em10_dmg::kKeepAliveAfter) after = after || e->mActionPrev == no;
  if (after) action->mpEm10->playBaseMotion(0, 1);
}

void cEm10ActDmgYoroke::moveSteps(cEm10Action* action) {
  u8& step = action->step();
  if (step == 0 && action->isMotionEnd()) {
    action->finish();
    keepAliveOnGuest(action);
  } else if (step == 1) {
    action->finish();
  }
}

void cEm10ActDmgYoroke::move() {
  if (!hasEnemy()) return;
  if ((mpEnemy->mActFlag & em10_dmg::kFlagDown) && getMotionFrame() > em10_dmg::kYorokeSettleFrame) {
    if (mpEm10) mpEm10->settle();
    mpEnemy->mFootAdjust = false;
  }
  moveSteps(this);
}

void cEm10ActDmgYoro::openPrompt() {
  if (mVariant == 1 && mpEnemy) mpEnemy->mActFlag |= em10_dmg::kFlagYoroVariant;
  cEm10ActPrompt::openPrompt();
}

void cEm10ActDmgYoro::move() {
  if (!hasEnemy()) return;
  updateFollowUpWindow();
  cEm10ActDmgYoroke::moveSteps(this);
}

void cEm10ActDmgAtFaceDown::moveAtFace(cEm10Action* action) {
  if (!action->hasEnemy()) return;
  if (action->mpEm10) action->mpEm10->settle();
  action->mpEnemy->mFootAdjust = false;
  if (action->isMotionEnd()) {
    action->finish();
    action->mpEnemy->mObjAdj.mbSleep = false;
  }
}

void cEm10ActDmgAtFaceUp::move() { cEm10ActDmgAtFaceDown::moveAtFace(this); }

void cEm10ActDmgAppearSkarnB::move() {
  if (!hasEnemy()) return;
  if (step() == 0) {
    if (getMotionFrame() >= kBreakFrame) {
      if (mpEm10) mpEm10->setBreakRegionBit(1);
      step() = 1;
    }
  } else {
    finish();
  }
}

void cEm10ActDmgFlash::start() {
  cEm10ActPrompt::start();
  mLoop = 0;
}

void cEm10ActDmgFlash::move() {
  if (!hasEnemy()) return;
  // The window closes only once the loops are done.
  const bool open = isMotionEvent(kEventFollowUp);
  if (mStep[1] == 0 && open) {
    openPrompt();
    mStep[1] = 1;
  } else if (mStep[1] == 1 && !open && step() >= 2) {
    closePrompt();
    mStep[1] = 2;
  }
  const bool first = (mpEnemy->mActRandom & 1) != 0;
  switch (step()) {
    case 0:
      if (isMotionEnd()) {
        mpEnemy->changeLayerMotion(5, first ? 112 : 115, 60.0f, 0.0f, 1.0f, 0);
        step() = 1;
      }
      break;
    case 1:
      if (isMotionEnd() && ++mLoop >= mLoopNum) {
        mpEnemy->changeLayerMotion(5, first ? 113 : 116, 60.0f, 0.0f, 1.0f, 0);
        step() = 2;
      }
      break;
    default:
      finish();
      break;
  }
}
