// Starts of the common humanoid enemy's grabs (the collision put to sleep,
// the held player's event action pushed, the escape prompt of a hold) and of
// its catches, with the catches' shared per-frame tail.
#include <cmath>

#include "game/enemy/em10/cEm10ActAtkSkarn.h"
#include "game/enemy/em10/cEm10ActCatch.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/humanoid/uEm10Motions.h"
#include "game/flow/area/aGame.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/effect/sNoxEffect.h"

namespace em10 {
namespace {
// Levels run from 0 to 10, and each table below has one entry per level.
constexpr s32 kLevelNum = 11;
constexpr s32 kChokeLow[kLevelNum] = {10, 10, 15, 15, 20, 20, 20, 20, 20, 25, 25};
constexpr s32 kChokeHigh[kLevelNum] = {20, 20, 25, 25, 30, 30, 30, 35, 35, 35, 35};
constexpr s32 kBackHoldCount[kLevelNum] = {20, 20, 20, 20, 25, 25, 25, 30, 30, 30, 35};
constexpr u32 kFlagGrab = 0x400;
constexpr s32 kNeckType = 3;
constexpr s32 kAltGrabMotOffset = 60;
constexpr s32 kPromptArt = 1556, kPromptButton = 28;

// Keeps a level inside the tables: -3 reads entry 0 and 15 reads entry 10.
s32 clampLevel(s32 level) { return level < 0 ? 0 : level >= kLevelNum ? kLevelNum - 1 : level; }
}  // namespace

s32 getChokeCount(s32 level, u32 random) {
  const s32 l = clampLevel(level);
  // The + 1 makes the high bound reachable. At level 7 the range is 20 to 35, so the span is 16
  // and a random value of 37 gives 20 + 5 = 25. The high entry exceeds the low one at each level,
  // so the modulo has no zero divisor.
  const u32 span = u32(kChokeHigh[l] - kChokeLow[l] + 1);
  return kChokeLow[l] + s32(random % span);
}

s32 getBackHoldCount(s32 level) { return kBackHoldCount[clampLevel(level)]; }

// The result is added to a motion number, so motion 11 becomes 71 for a player with the alternate
// grab motions. No target counts as 0.
s32 getGrabMotOffset(const uPlayer* target) { return target && target->mbAltGrabMotion ? kAltGrabMotOffset : 0; }

// True means that a live player has been given the event action, and callers then use the target
// without a null check. With an enemy but no live player, the action is marked as ended and the
// flag, neck and collision changes made so far stay in place. Callers have to stop on false.
bool startGrab(cEm10Action* action, ZeDTI* playerAction, bool sleepStage, bool suspendPushOut) {
  uEnemy* e = action->mpEnemy;
  if (!e) return false;
  e->mActFlag |= kFlagGrab;
  if (e->mpNeck) e->mpNeck->setActionType(kNeckType);
  if (sleepStage) e->mScrAdj.mbSleep = true;
  // Applied whatever the two parameters say; they only choose which of the two adjusters sleeps as
  // well.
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
  // Cleared before the grab is tried, so an early return leaves no offset from an earlier hold.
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
    // The press count follows the held player's level: 20 at level 0, 25 at level 4, 35 at level
    // 10. Without the button system the entry is left out and the hold still goes on.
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
  // The qualified name calls the base start directly. A virtual call would come back to the
  // catch's own start, which calls this function, and recurse without end.
  action->cEm10Action::start();
  uEm10* e = action->mpEm10;
  if (!e) return;
  e->playBaseMotion(motionKey, 1);
  if (motionKey == em10_motion::kDashCatch) e->mActFlag |= 0x1000;
  e->playVoice(9);
  // An enemy that came with weapon kind 6 and has lost its weapon still
  // carries kind 6's sub item: a catch needs the hands, so it goes.
  constexpr s32 kSubItemKind = 6;
  uPawn* sub = e->mpSubWeapon.get();
  if (e->mWepType == 0 && e->mWepNum == 0 && e->mWepTypeOrg == kSubItemKind && sub) {
    sub->setParent(nullptr, -1);
    sub->kill();
    e->forgetUnit(sub);
  }
}

// The caller guarantees both the enemy and the target, as neither is checked here. Step 0 waits
// for the motion to end and lets go of the player; the action itself is only marked as ended on
// the following call.
void stepCatch(cEm10Action* action, uPlayer* target) {
  uEnemy* e = action->mpEnemy;
  if (action->isActionKey()) {
    const u32 slot = target->mPlayerNo;
    // One bit per player slot: slot 2 gives mask 4. A slot number past 3 falls back to 15, which
    // covers all four slots.
    const u32 mask = slot < 4 ? 1u << slot : 15u;
    for (u32 n = 13; n <= 16; ++n) e->mHit.enableAttackNode(n, true, mask, 0x10003);
  }
  switch (action->step()) {
    case 0: {
      if (!action->isMotionEnd()) return;
      releaseGrab(action);
      // The rank event counts only for a player who is still alive after the release.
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

void cEm10ActCatch::start() { em10::startCatch(this, em10_motion::kCatch); }

void cEm10ActCatch::move() {
  if (!hasEnemy()) return;
  uPlayer* target = getTargetPlayer();
  if (!target) {
    mpEnemy->mbActEnd = 1;
    return;
  }
  // The turn is applied before the catch step, so the enemy also turns in the frame that releases
  // the player.
  turnToTargetPlayer(mpEnemy, scaleByPlayerLevel(target, 300.0f), 0);
  em10::stepCatch(this, target);
}

void cEm10ActDashCatch::start() {
  em10::startCatch(this, em10_motion::kDashCatch);
  mbTrack = 1;
}

namespace em10 {
namespace {
constexpr f32 kBrokenNodeRadius = 50.0f;
constexpr u32 kBrokenNodeAttr = 11;

// The start of a broken grab (154, 156): the enemy lets go of the player
// with its own motion from where the player stands; false without a live
// player target.
template <class Broken>
bool startBrokenGrab(Broken* a, s32 motion) {
  // Qualified for the same reason as in startCatch: the virtual start of a broken grab leads back
  // to this template.
  a->cEm10ActGrab::start();
  // Stays 0 when the enemy has no node 0, since the block below is the only place here that fills
  // it.
  a->mSavedNodeRadius = 0;
  a->mGrabMotOffset = 0;
  uEnemy* e = a->mpEnemy;
  if (!e) return false;
  e->mActFlag |= kFlagGrab;
  if (e->mpNeck) e->mpNeck->setActionType(kNeckType);
  uPlayer* target = a->getTargetPlayer();
  if (!target || target->isDead()) {
    e->mbActEnd = 1;
    return false;
  }
  a->mGrabMotOffset = getGrabMotOffset(target);
  e->playMotionEx(6, motion + a->mGrabMotOffset, 30.0f, 0.0f, 1.0f, 4, 0);
  mirrorToPlayer(e, target);
  a->setNodeAttributes(kBrokenNodeAttr);
  if (cObjAdj::Node* node = e->mObjAdj.getNode(0)) {
    // The old radius has to be read before the next line replaces it with 50, or it would be lost.
    a->mSavedNodeRadius = node->mRadius;
    node->mRadius = kBrokenNodeRadius;
    node->mAttr2 = 0;
  }
  const ZeVector3& at = target->mPos;
  // A NaN or infinite player position is not copied; the enemy then stays where it is while the
  // motion plays.
  if (std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) e->mPos = at;
  return true;
}
}  // namespace
}  // namespace em10

void cEm10ActNeckHangDmg::start() {
  // Motion 11 is the plain form, and 71 plays for a player with the alternate grab motions.
  if (!em10::startBrokenGrab(this, 11)) return;
  uEnemy* e = mpEnemy;
  if (uPawn* carried = mpEm10 ? mpEm10->mpOffhandItem.get() : nullptr) carried->setMotionLayer0(1, 0.0f, 0.0f, 1.0f, 0);
  e->mObjAdj.setAllSkip(true);
  if (sNoxEffect* effects = sNoxEffect::get()) {
    sNoxEffect::EffectKey key;
    key.mWord[0] = 3, key.mWord[2] = 0x10, key.mWord[3] = 1;
    effects->spawnOnUnit(key, e, 61);
  }
  e->mActFlag |= 0x1;
  openPrompt();
}

void cEm10ActBackHoldDmg::start() {
  if (!em10::startBrokenGrab(this, 4)) return;
  mpEnemy->mActFlag |= 0x20 | 0x4 | 0x1;
  openPrompt();
}

void cEm10ActAtkSkarnEat::start() {
  cEm10Action::start();
  uPlayer* target = getTargetPlayer();
  // At the last life point the bite is fatal: every camera shows the bitten
  // player and his fatal-hold bit tells his event action to kill him.
  const bool fatal = target && !target->isDead() && target->mLife == 1;
  // Neither adjuster is put to sleep for the bite, though startGrab still sets the skip on the
  // object adjuster. The fatal test above is taken before this call, so it sees the player's life
  // as it was before the event action started.
  if (!em10::startGrab(this, &cEm10ActAtkSkarnEat_PL::DTI, false, false)) return;
  if (fatal) {
    if (sNoxCamera* cameras = sNoxCamera::get()) cameras->setFocusPlayer(target->mPlayerNo);
    target->setStatusFlags2(uPlayer::kStatus2FatalHold);
  }
  target->requestVibration(34, 1);
}

void cEm10ActAtkSpearBig::start() {
  cEm10Action::start();
  // Here the stage adjuster sleeps while the object adjuster stays awake.
  if (!em10::startGrab(this, &cEm10ActAtkSpearBig_PL::DTI, true, false)) return;
  if (uWeapon* weapon = getHeldWeapon()) weapon->playSe(2);
}
