// Moves of the common humanoid enemy's grabs of a player: the enemy drives
// both bodies against the held player, whose event action poses him and
// raises the enemy's grab-ready byte.
#include <cmath>

#include "game/enemy/em10/cEm10ActCatch.h"
#include "game/enemy/em10/cEm10ActDmg.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/humanoid/uEmVariant.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/enemy/cJointEx.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/effect/sNoxEffect.h"

namespace em10 {
// The flag is cleared and applied before the player is looked at, so a missing player or an
// unmirrored grab leaves the enemy unmirrored instead of keeping the last motion's setting. The
// two holds call this after each motion they start.
void mirrorToPlayer(uEnemy* enemy, const uPlayer* player) {
  cJointEx* joints = enemy->mpJointEx;
  if (!joints) return;
  joints->mLayerFlagOn = 0;
  joints->applyLayerFlag();
  if (!player || player->mbGrabMirror != 1) return;
  joints->mLayerFlagOn = 1;
  joints->applyLayerFlag();
}

// Reads mpEnemy unchecked, so callers go through hasEnemy() first. It ends the action as well as
// passing on ownership.
void releaseGrab(cEm10Action* action) {
  action->mpEnemy->mbActEnd = 1;
  action->mpEnemy->sendOwnerChange();
}
}  // namespace em10

namespace em10_grab {
namespace {
// The player's side plays from this same list with 100 added to the index: enemy motion 13 + v
// pairs with his 113 + v, and 14 + v with 114 + v. Change one side only and the two bodies no
// longer match.
constexpr s32 kGrabList = 6;
// cEm10ActNeckHang_PL::eventMove changes motion past the same frames, 120 and 90, so these must
// move together with the values there.
constexpr f32 kChokeLiftEnd = 120.0f, kChokeEnd = 90.0f;
constexpr s32 kChokeDamage = 3, kFinalDamage = 280;
constexpr f32 kLateRelease = 320.0f;
constexpr f32 kPi = 3.14159265f;
constexpr s32 kNeckBlowSe = 3;
constexpr u32 kLetGoNodeAttr = 7;

// The holds from behind let go from frame 40: the body settles and is let
// go of, the feet stop adjusting and the help prompt closes.
constexpr f32 kLetGoFrame = 40.0f;
// Runs on every update past the frame, not once, so each call here has to bear repeating.
void letGo(cEm10ActGrab* a) {
  if (uEm10* em = a->mpEm10) {
    em->settle();
    em->setReleaseFlag();
  }
  a->mpEnemy->mFootAdjust = false;
  a->closePrompt();
}

// A struck grab's let-go at its motion end: push-out back on, its nodes as
// plain enemy nodes, node 0 with the radius it had before the grab.
void restoreNodes(cEm10Action* a, f32 radius) {
  uEnemy* e = a->mpEnemy;
  e->mObjAdj.setAllSkip(false);
  e->mObjAdj.mbSleep = false;
  a->setNodeAttributes(kLetGoNodeAttr);
  if (cObjAdj::Node* node = e->mObjAdj.getNode(0)) {
    node->mRadius = radius;
    node->mAttr2 = 0;
  }
}

// The enemy a part of the way to the player each frame (weight on the enemy).
void follow(uEnemy* e, const uPlayer* p, f32 keep, f32 yawOffset) {
  e->mPos = e->mPos * keep + p->mPos * (1.0f - keep);
  e->setAngleY(p->getAngleY() + yawOffset);
}

void wakeCollision(uEnemy* e) {
  e->mScrAdj.mbSleep = false;
  e->mObjAdj.mbSleep = false;
  e->mObjAdj.setAllSkip(false);
}

// Looser than isEventActionOf: only the action number is compared, so a different event action
// also passes.
bool inEventAction(const uPlayer* p) { return p->mActionNo == uPawn::kEventAction; }

s32 spawnOn(cUnit* unit, u32 w0, u32 w1, u32 w2, u32 w3, s32 joint) {
  return cEmAction::spawnEffectOn(unit, {{w0, w1, w2, w3}}, joint);
}
}  // namespace
}  // namespace em10_grab

using namespace em10_grab;

void cEm10ActNeckHang::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  uPlayer* p = getTargetPlayer();
  // Read once per update. After a step below starts a new motion, this still holds the old
  // motion's frame until the next call.
  const f32 frame = getMotionFrame();
  // Late in the final blow the enemy plays its motion out, held player or not.
  const auto late = [&] { return (step() == 3 || step() == 4) && frame >= kLateRelease; };
  if (!p || (!p->isEventActionOf(&cEm10ActNeckHang_PL::DTI) && !late())) return em10::releaseGrab(this);
  e->mScale = ZeVector3(1, 1, 1);
  const s32 v = mGrabMotOffset;
  uPawn* neck = mpEm10 ? mpEm10->mpChildModel.get() : nullptr;
  switch (step()) {
    case 0:
      // cEm10ActNeckHang_PL::start raises this byte after turning the player towards the enemy, so
      // neither body starts the hold early.
      if (!e->mbGrabReady) break;
      e->playMotionEx(kGrabList, 13 + v, 40.0f, 0.0f, 1.0f, 4, 0);
      em10::mirrorToPlayer(e, p);
      if (sActionButton* buttons = sActionButton::get()) {
        const f32 count = f32(em10::getChokeCount(getPlayerLevel(p), e->mActRandom));
        // The entry names both follow-ups of a successful escape: the player's escape event and
        // the enemy's struck action, which that event expects to see running.
        mpOwnButton = buttons->entry(e, 1, p->mPlayerNo, 0, 0, 1556, 28, count, nullptr,
                                     &cEm10ActNeckHangEscape_PL::DTI, 0, e, cEm10ActNeckHangDmg::kActionNo, nullptr,
                                     0, 0, 0.0f, nullptr, 0);
      }
      step() = 1;
      break;
    case 1:
      follow(e, p, 0.6f, kPi);
      if (!isMotionEnd() && frame <= kChokeLiftEnd) break;
      // An enemy with no life left, or with region bit 0 broken, lets go here before the choke
      // begins.
      if (e->mLife < 1 || (e->mBreakRegionBit & 1)) return em10::releaseGrab(this);
      {
        const s32 pairs[4] = {kGrabList, 0 + v, kGrabList, 150};
        e->playMotions2(pairs, 20.0f, 0.0f, 1.0f, 6);
      }
      em10::mirrorToPlayer(e, p);
      if (!neck && mpEm10) neck = mpEm10->createChildModel();
      if (neck) neck->setMotion(0, 0, 0.0f, 0.0f, 1.0f, 0);
      spawnOn(neck, 4, 18, 3, 0, -1);
      spawnOn(e, 3, 0, 16, 2, 61);
      em10::releaseHeadGear(e);
      step() = 2;
      break;
    case 2:
      // A player controlled over the network takes the choke on his own machine.
      if (!p->isNetworkControlled() && p->mLife != 1) {
        p->setKiller(e);
        p->damage(kChokeDamage, 0.0f);
      }
      follow(e, p, 0.6f, kPi);
      if (!isMotionEnd() && frame <= kChokeEnd) break;
      // Withdrawing the prompt closes the way out before the final blow starts. The handle is
      // cleared so that it is not used again.
      if (mpOwnButton) {
        if (sActionButton* buttons = sActionButton::get()) buttons->remove(mpOwnButton);
        mpOwnButton = nullptr;
      }
      e->playMotionEx(kGrabList, 14 + v, 20.0f, 0.0f, 1.0f, 4, 0);
      em10::mirrorToPlayer(e, p);
      if (neck) {
        neck->setMotion(0, v ? 11 : 10, 0.0f, 0.0f, 1.0f, 0);
        mEffectHandle = spawnOn(neck, 4, 18, 3, 1, -1);
      }
      mEffectHandle2 = spawnOn(p, 4, 18, 3, p->mbAltGrabMotion ? 3 : 2, -1);
      step() = 3;
      break;
    case 3:
      e->mPos = p->mPos;
      // The blow waits for the action key, with the motion's end as a fallback. Moving to step 4
      // straight after makes it land once.
      if (!isActionKey() && !isMotionEnd()) break;
      p->setKiller(e);
      p->damage(kFinalDamage, 0.0f);
      if (neck) neck->playSeAt(kNeckBlowSe, neck->mPos);
      step() = 4;
      break;
    case 4:
      if (isActionKey()) e->mPos = p->mPos;
      if (frame > 190.0f) closePrompt();
      // The player's side restores his push-out past this same frame of his paired motion.
      if (frame > 195.0f) wakeCollision(e);
      if (frame > 360.0f) step() = 5;
      break;
    case 5:
      if (isActionKey()) e->mPos = p->mPos;
      if (!isMotionEnd()) break;
      if (e->mpNeck) e->mpNeck->setActionType(0);
      wakeCollision(e);
      return em10::releaseGrab(this);
  }
  if (!inEventAction(p) && !late()) em10::releaseGrab(this);
}

void cEm10ActBackHold::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  uPlayer* p = getTargetPlayer();
  if (!p || !p->isEventActionOf(&cEm10ActBackHold_PL::DTI)) return em10::releaseGrab(this);
  e->mScale = ZeVector3(1, 1, 1);
  const s32 v = mGrabMotOffset;
  const f32 frame = getMotionFrame();
  switch (step()) {
    case 0:
      if (!e->mbGrabReady) break;
      e->playMotionEx(kGrabList, 7 + v, 10.0f, 0.0f, 1.0f, 4, 0);
      em10::mirrorToPlayer(e, p);
      step() = 1;
      break;
    case 1:
      follow(e, p, 0.5f, 0.0f);
      if (!isMotionEnd()) break;
      e->playMotionEx(kGrabList, 6 + v, 10.0f, 0.0f, 1.0f, 0, 0);
      em10::mirrorToPlayer(e, p);
      step() = 2;
      break;
    case 2:
    case 3:
      follow(e, p, 0.0f, 0.0f);
      if (!isMotionEnd()) break;
      // The motion has to report its end twice: the first time only moves step 2 to step 3, the
      // second goes on. cEm10ActBackHold_PL counts two ends in the same way.
      if (step() == 2) {
        step() = 3;
        break;
      }
      if (mpOwnButton) {
        if (sActionButton* buttons = sActionButton::get()) buttons->remove(mpOwnButton);
        mpOwnButton = nullptr;
      }
      e->playMotionEx(kGrabList, 4 + v, 10.0f, 0.0f, 1.0f, 4, 0);
      em10::mirrorToPlayer(e, p);
      e->mActFlag |= 0x20 | 0x4 | 0x1;
      // Push-out sleeps while the bodies part and wakes at frame 55 below, the frame at which the
      // player's side restores his own.
      e->mObjAdj.mbSleep = true;
      step() = 4;
      break;
    case 4:
      if (frame > kLetGoFrame) letGo(this);
      if (frame >= 55.0f) wakeCollision(e);
      if (!isMotionEnd()) break;
      if (e->mpNeck) e->mpNeck->setActionType(0);
      wakeCollision(e);
      return em10::releaseGrab(this);
  }
  if (!inEventAction(p)) em10::releaseGrab(this);
}

void cEm10ActDashCatch::move() {
  if (!hasEnemy()) return;
  uPlayer* target = getTargetPlayer();
  if (!target) {
    mpEnemy->mbActEnd = 1;
    return;
  }
  // Sub-step 1 follows the action key: tracking is renewed as it rises and
  // stops as it falls.
  const bool key = isActionKey();
  // Only a change of the key touches mbTrack, so while the key holds steady a value set elsewhere
  // stands.
  if (key && mStep[1] == 0) mStep[1] = 1, mbTrack = 1;
  if (!key && mStep[1] == 1) mStep[1] = 0, mbTrack = 0;
  if (mbTrack) turnToTargetPos(mpEnemy, scaleByPlayerLevel(target, 100.0f), 0);
  em10::stepCatch(this, target);
}

void cEm10ActAtkSpearBig::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  uPlayer* p = getTargetPlayer();
  // The player must be in the paired event only through steps 0 and 1. In step 2 the check at the
  // bottom takes over, and from frame 175 the enemy plays its motion out without him.
  if (!p || (step() < 2 && !p->isEventActionOf(&cEm10ActAtkSpearBig_PL::DTI))) return em10::releaseGrab(this);
  const f32 frame = getMotionFrame();
  switch (step()) {
    case 0:
      if (!e->mbGrabReady) break;
      e->changeLayerMotion(7, 171, 20.0f, 0.0f, 1.0f, 0);
      if (uWeapon* weapon = getHeldWeapon()) weapon->playMotion(mpEm10 && mpEm10->mbLefty ? 14 : 4, 0.0f, 0.0f, 1.0f, 4);
      spawnOn(p, 3, 0, 18, 42, -1);
      // At exactly 1 life the player takes no damage here and no killer is recorded.
      if (p->mLife != 1) {
        p->setKiller(e);
        p->applyDamage(180, 1, 0.0f, 1);
      }
      step() = 1;
      break;
    case 1: {
      const ZeVector3 to = e->mPos * 0.5f + p->mPos * 0.5f;
      constexpr f32 kFar = 1.0e8f;
      // The gap halves on each update, 80 to 40 to 20. A huge or NaN coordinate fails these
      // comparisons, and the enemy then keeps its old position.
      if (std::fabs(to.x) < kFar && std::fabs(to.y) < kFar && std::fabs(to.z) < kFar) e->mPos = to;
      e->setAngleY(p->getAngleY() + kPi);
      if (frame < 96.0f && !isMotionEnd()) break;
      wakeCollision(e);
      step() = 2;
      break;
    }
    case 2:
      if (!isMotionEnd()) break;
      if (e->mpNeck) e->mpNeck->setActionType(0);
      wakeCollision(e);
      return em10::releaseGrab(this);
  }
  if (!inEventAction(p) && (step() < 2 || frame < 175.0f)) em10::releaseGrab(this);
}

void cEm10ActNeckHangDmg::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  if (!getTargetPlayer()) {
    e->mbActEnd = 1;
    return;
  }
  constexpr f32 kScaleBackFrame = 80.0f;
  if (getMotionFrame() < kScaleBackFrame) {
    e->mScale = ZeVector3(1, 1, 1);
  } else {
    const ZeVector3 kept = mpEm10 ? mpEm10->mSavedScale : ZeVector3(1, 1, 1);
    // A tenth of the remaining difference per update: from 1 towards a saved 1.2 the scale goes
    // 1.02, then 1.038. It nears the saved scale without being set to it.
    e->mScale = e->mScale * 0.9f + kept * 0.1f;
    closePrompt();
    e->mObjAdj.setAllSkip(false);
  }
  if (!isMotionEnd()) return;
  if (e->mpNeck) e->mpNeck->setActionType(0);
  restoreNodes(this, mSavedNodeRadius);
  em10::releaseGrab(this);
}

void cEm10ActBackHoldDmg::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  if (!getTargetPlayer()) {
    e->mbActEnd = 1;
    return;
  }
  const f32 frame = getMotionFrame();
  if (frame > kLetGoFrame) letGo(this);
  // The step serves as a once-only latch, since the frame test stays true for the rest of the
  // motion.
  if (step() == 0 && frame > 100.0f) {
    spawnOn(e, 3, 0, 16, 35, -1);
    step() = 1;
  }
  if (!isMotionEnd()) return;
  restoreNodes(this, mSavedNodeRadius);
  em10::releaseGrab(this);
}
