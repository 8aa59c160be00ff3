// Starts of the common humanoid enemy's grabs (the collision put to sleep,
// the held player's event action pushed, the escape prompt of a hold) and of
// its catches, with the catches' shared per-frame tail.
#include "game/enemy/em10/cEm10ActCatch.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/area/aGame.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"

namespace em10 {
namespace {
constexpr s32 kLevelNum = 11;
constexpr s32 kChokeLow[kLevelNum] = {10, 10, 15, 15, 20, 20, 20, 20, 20, 25, 25};
constexpr s32 kChokeHigh[kLevelNum] = {20, 20, 25, 25, 30, 30, 30, 35, 35, 35, 35};
constexpr s32 kBackHoldCount[kLevelNum] = {20, 20, 20, 20, 25, 25, 25, 30, 30, 30, 35};
constexpr u32 kFlagGrab = 0x400;
constexpr s32 kNeckType = 3;
constexpr s32 kAltGrabMotOffset = 60;
constexpr s32 kPromptArt = 1556, kPromptButton = 28;

s32 clampLevel(s32 level) { return level < 0 ? 0 : level >= kLevelNum ? kLevelNum - 1 : level; }
}  // namespace

s32 getChokeCount(s32 level, u32 random) {
  const s32 l = clampLevel(level);
  const u32 span = u32(kChokeHigh[l] - kChokeLow[l] + 1);
  return kChokeLow[l] + s32(random % span);
}

s32 getBackHoldCount(s32 level) { return kBackHoldCount[clampLevel(level)]; }

s32 getGrabMotOffset(const uPlayer* target) { return target && target->mbAltGrabMotion ? kAltGrabMotOffset : 0; }

bool startGrab(cEm10Action* action, ZeDTI* playerAction, bool sleepStage, bool suspendPushOut) {
  uEnemy* e = action->mpEnemy;
  if (!e) return false;
  e->mActFlag |= kFlagGrab;
  if (e->mpNeck) e->mpNeck->setActionType(kNeckType);
  if (sleepStage) e->mScrAdj.mbSleep = true;
  e->mObjAdj.setAllSkip(true);
  if (suspendPushOut) e->mObjAdj.mbSleep = true;
  uPlayer* target = action->getTargetPlayer();
  if (!target || target->isDead()) {
    e->mbActEnd = 1;
    return false;
  }
  e->mbGrabReady = 0;
  target->startEventAction(playerAction, e, 0);
  return true;
}
}  // namespace em10

void cEm10ActNeckHang::start() {
  cEm10ActGrab::start();
  mGrabMotOffset = 0;
  if (!em10::startGrab(this, &cEm10ActNeckHang_PL::DTI, true, true)) return;
  openPrompt();
  mEffectHandle = mEffectHandle2 = -1;
  mGrabMotOffset = em10::getGrabMotOffset(getTargetPlayer());
}

void cEm10ActBackHold::start() {
  cEm10ActGrab::start();
  mGrabMotOffset = 0;
  if (!em10::startGrab(this, &cEm10ActBackHold_PL::DTI, true, true)) return;
  uPlayer* target = getTargetPlayer();
  if (sActionButton* buttons = sActionButton::get()) {
    const f32 count = f32(em10::getBackHoldCount(getPlayerLevel(target)));
    mpOwnButton = buttons->entry(mpEnemy, 1, target->mPlayerNo, 3, 0, em10::kPromptArt, em10::kPromptButton, count,
                                 nullptr, &cEm10ActBackHoldEscape_PL::DTI, 0, mpEnemy,
                                 cEm10ActBackHoldDmg::kActionNo, nullptr, 0, 0, 0.0f, nullptr, 0);
  }
  openPrompt();
  mGrabMotOffset = em10::getGrabMotOffset(target);
}

namespace em10 {
void startCatch(cEm10Action* action, s32 motionKey) {
  action->cEm10Action::start();
  uEm10* e = action->mpEm10;
  if (!e) return;
  e->playBaseMotion(motionKey, 1);
  if (motionKey == 31) e->mActFlag |= 0x1000;
  e->playVoice(9);
}

void stepCatch(cEm10Action* action, uPlayer* target) {
  uEnemy* e = action->mpEnemy;
  if (action->isActionKey()) {
    const u32 slot = target->mPlayerNo;
    const u32 mask = slot < 4 ? 1u << slot : 15u;
    for (u32 n = 13; n <= 16; ++n) e->mHit.enableAttackNode(n, true, mask, 0x10003);
  }
  switch (action->step()) {
    case 0: {
      if (!action->isMotionEnd()) return;
      releaseGrab(action);
      if (!target->isDead())
        if (aGame* game = aGame::get()) game->addRankEvent(target->mPlayerNo, 6);
      const sNoxNetwork* net = sNoxNetwork::get();
      if (net && net->isGuest() && action->mpEm10) action->mpEm10->playBaseMotion(0, 1);
      action->step() = 1;
      return;
    }
    default:
      e->mbActEnd = 1;
  }
}
}  // namespace em10

void cEm10ActCatch::start() { em10::startCatch(this, 30); }

void cEm10ActCatch::move() {
  if (!hasEnemy()) return;
  uPlayer* target = getTargetPlayer();
  if (!target) {
    mpEnemy->mbActEnd = 1;
    return;
  }
  turnToTargetPlayer(mpEnemy, scaleByPlayerLevel(target, 300.0f), 0);
  em10::stepCatch(this, target);
}

void cEm10ActDashCatch::start() {
  em10::startCatch(this, 31);
  mbTrack = 1;
}

void cEm10ActAtkSpearBig::start() {
  cEm10Action::start();
  if (!em10::startGrab(this, &cEm10ActAtkSpearBig_PL::DTI, true, false)) return;
  if (uWeapon* weapon = getHeldWeapon()) weapon->playSe(2);
}
