// Moves of the parasite attacks of the common humanoid enemy.
#include "game/enemy/em10/cEm10ActAtkSkarn.h"

#include <cmath>

#include "game/enemy/em10/cEm10ActCatch.h"
#include "game/enemy/em10/cEm10ActDmg.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/area/aGame.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/effect/sNoxEffect.h"

namespace em10_skarn {
// Advances three of the parasite attacks by one frame per call, with step() holding the progress.
// Body and parasite are separate units with their own motions, so the moves look the parasite up
// through the enemy and allow for null. The opening from behind arms the bite node until its
// motion ends; the bite itself needs the target player's matching event action and leaves through
// release().
constexpr f32 kPi = 3.14159265f;

uEnemy* getParasite(const cEm10Action* a) { return a->mpEm10 ? a->mpEm10->mpSkarnUnit.get() : nullptr; }

void play(uEnemy* unit, s32 list, s32 index, f32 blend) { unit->changeLayerMotion(list, index, blend, 0.0f, 1.0f, 0); }

bool isMotionEndOf(const uEnemy* unit) { return (unit->mMotion[0].mState & uModel::Motion::kStateReachedEnd) != 0; }

// Ends the action and hands the network ownership back.
void release(cEm10Action* a) {
  a->finish();
  a->mpEnemy->sendOwnerChange();
}
}  // namespace em10_skarn

void cEm10ActAtkSkarnRand::move() {
  if (!hasEnemy()) return;
  turnToTargetYaw(mpEnemy, kTurnRate, kTurnJitter);
  uEnemy* parasite = em10_skarn::getParasite(this);
  if (!parasite) return finish();
  if (!em10_skarn::isMotionEndOf(parasite)) return;
  // Step 0 waits out whatever motion the parasite was already in and follows it with index 12; the
  // end of that one finishes the action.
  if (step() == 0) {
    em10_skarn::play(parasite, 0, 12, 10.0f);
    step() = 1;
  } else {
    finish();
  }
}

void cEm10ActAtkSkarnEatBackStart::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  uPlayer* target = getTargetPlayer();
  if (!target) return finish();
  if (uEnemy* parasite = em10_skarn::getParasite(this); parasite && mpEm10->mSkarnType == 2)
    parasite->mHit.enableDamageNode(em10::kParasiteNodeGroup, getMotionFrame() <= kParasiteOpenFrame, 0,
                                    em10::kParasiteNodeMask);
  if (isActionKey()) e->mHit.enableAttackNode(kBiteNode, true, em10::getPlayerBit(target->mPlayerNo), kBiteHitParam);
  switch (step()) {
    case 0:
      if (!isMotionEnd()) break;
      finish();
      e->sendOwnerChange();
      if (aGame* game = aGame::get()) game->addRankEvent(target->mPlayerNo, kRankEvent);
      if (const sNoxNetwork* net = sNoxNetwork::get(); net && net->isGuest()) mpEm10->playBaseMotion(0, 1);
      // Keeps the rank event and the owner change to one time: a further call only repeats
      // finish().
      step() = 1;
      break;
    default:
      finish();
      break;
  }
}

void cEm10ActAtkSkarnEat::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  uPlayer* p = getTargetPlayer();
  if (!p || !p->isEventActionOf(&cEm10ActAtkSkarnEat_PL::DTI)) return em10_skarn::release(this);
  switch (step()) {
    case 0: {
      if (!e->mbGrabReady) break;
      em10_skarn::play(e, 8, 24, 20.0f);
      if (uEnemy* parasite = em10_skarn::getParasite(this)) {
        em10_skarn::play(parasite, 0, 24, 20.0f);
        em10::spawnEffectOnEnemy(parasite, 14, 4);
        parasite->mHit.mSleep = true;
      }
      e->mHit.mSleep = true;
      step() = 1;
      break;
    }
    case 1: {
      const f32 yaw = p->getAngle().y;
      // The spot lies 70 units ahead of the player, so yaw 0 gives an offset of (0, 0, 70). The
      // enemy covers half the remaining gap each frame: 40 units become 20, then 10.
      const ZeVector3 b = p->mPos + ZeVector3(std::sin(yaw) * kAhead, 0, std::cos(yaw) * kAhead);
      e->setPosChecked(e->mPos + (b - e->mPos) * 0.5f);
      e->setAngleY(yaw + em10_skarn::kPi);
      if (getMotionFrame() < kKillFrame && !isMotionEnd()) break;
      p->setKiller(e);
      // The vibration is picked from the life as it stands before the damage call below.
      p->requestVibration(p->mLife == 1 ? kVibrationLastPoint : kVibration, 1);
      p->damage(kKillDamage, 0.0f);
      step() = 2;
      break;
    }
    default:
      if (!isMotionEnd()) break;
      if (e->mpNeck) e->mpNeck->setActionType(0);
      e->mScrAdj.mbSleep = false;
      e->mObjAdj.setAllSkip(false);
      return em10_skarn::release(this);
  }
  // Steps that break arrive here, so a player event that stops early also ends the bite; the
  // return above keeps release() from running twice in one frame.
  if (!p->isEventActionRunning()) em10_skarn::release(this);
}
