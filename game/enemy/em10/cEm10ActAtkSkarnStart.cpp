// Starts and moves of the parasite attacks of the common humanoid enemy: the
// lashes, the smash with its tip trace, the eating grab's opening and the
// head bites. Without a parasite unit they only finish.
#include <cmath>

#include "game/enemy/em10/cEm10ActAtkSkarn.h"
#include "game/enemy/em10/cEm10ActAtkSpear.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/area/aGame.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "geometry/ZeGeomRecords.h"

namespace em10_skarn_start {
namespace {
// Starts the parasite attacks and drives most of them frame by frame: a start sets the motions,
// then the move polls motion ends and step() to go on. The lashes share moveLash() and the head
// bites moveBite(), while the smash and the eating start have moves of their own. In the bites and
// the smash mbSePlayed doubles as the record of a hit, which giveAvoidedEvent() reads after the
// finish. The smash also carries the tip position from one frame to the next, so its start must
// seed it before the first trace.
constexpr s32 kParasiteSe = 200;
constexpr u32 kTipJoint = 14;
constexpr f32 kTipDrop = 40.0f;
constexpr u32 kTraceKind = 2, kTraceMask = 0x3fffff00;
constexpr u32 kSplashAttr = 0xc0000, kResultSkip = 0x4, kResultSurface = 0x3;
constexpr s32 kSplashSe = 9;
constexpr u32 kSplashSeOwners = 0x80000;
constexpr f32 kSmashSplashFrame = 105.0f;
constexpr f32 kEatOpenFrame = 80.0f;
constexpr u32 kBiteNode = 19;
constexpr s32 kGrabHitParam = 0x10003;
constexpr u32 kHeadNodeNum = 5;
constexpr s32 kHeadHitParam = 0x1002a, kHeadBackHitParam = 0x10010;
constexpr u16 kMotionLashV = 12;  // list 0, index 12 as the motion number

uEnemy* parasiteOf(const cEm10Action* a) { return a->mpEm10 ? a->mpEm10->mpSkarnUnit.get() : nullptr; }
bool isMotionEndOf(const uEnemy* unit) { return (unit->mMotion[0].mState & uModel::Motion::kStateReachedEnd) != 0; }
void playLayer(uEnemy* unit, s32 list, s32 index, f32 blend = 60.0f, f32 frame = 0.0f) {
  unit->changeLayerMotion(list, index, blend, frame, 1.0f, 0);
}
// The enemy's whole-body motion, skipped when it already plays.
void playBody(uEnemy* unit, s32 list, s32 index) { unit->changeMotion(list, index, 60.0f, 0.0f, 1.0f, 1); }
sNoxEffect::EffectKey keyOf(u32 owner, u32 group, u32 entry) {
  sNoxEffect::EffectKey key;
  key.mWord[0] = owner, key.mWord[2] = group, key.mWord[3] = entry;
  return key;
}
// The enemy's layer motion (list 8) and, with a parasite, its own (list 0);
// the eating starts put their effect on the parasite's joint 0.
void startWithParasite(cEm10Action* a, s32 index, s32 effectEntry = -1) {
  playLayer(a->mpEnemy, 8, index);
  uEnemy* parasite = parasiteOf(a);
  if (!parasite) return;
  playLayer(parasite, 0, index, 40.0f);
  if (effectEntry < 0) return;
  if (sNoxEffect* effects = sNoxEffect::get())
    a->mEffectHandle = effects->spawnOnUnit(keyOf(3, 0xe, u32(effectEntry)), parasite, 0);
}
void giveAvoidedEvent(cEm10Action* a) {
  // The flag is set before the other tests, so only the first call can count. With mbSePlayed
  // still 0 the attack never hit, and a player target gets the rank event.
  if (a->mbMeleeDone) return;
  a->mbMeleeDone = 1;
  uPlayer* target = a->getTargetPlayer();
  if (!a->mbSePlayed && target && cEmAction::isPlayerKindUnit(target))
    if (aGame* game = aGame::get()) game->addRankEvent(target->mPlayerNo, cEm10Action::kRankAvoided);
}
// The lashes: the parasite's first motion, then `lash`, then the finish.
void moveLash(cEm10Action* a, f32 turnRate, s32 lash) {
  if (!a->hasEnemy()) return;
  cEmAction::turnToTargetPlayer(a->mpEnemy, turnRate, 10);
  uEnemy* parasite = parasiteOf(a);
  if (!parasite) return a->finish();
  if (!isMotionEndOf(parasite)) return;
  if (a->step() == 0) {
    // Coming out of motion 12 the blend is 20, otherwise 10.
    playLayer(parasite, 0, lash, parasite->mMotion[0].mMotionNo == kMotionLashV ? 20.0f : 10.0f);
    a->step() = 1;
  } else {
    a->finish();
  }
}
// One frame of a head bite: the parasite's nodes in the window, the core
// hit effect and sound at the bitten player, the finish at the enemy's
// motion end. A target that is no player finishes at once.
void moveBite(cEm10Action* a, s32 hitParam, bool finishAtEnd = true) {
  uPlayer* target = a->getTargetPlayer();
  if (!target) return a->finish();
  if (uEnemy* parasite = parasiteOf(a)) {
    // The nodes are armed only on action key frames, with mask 15 in place of the target's own bit
    // that the eating start passes.
    if (a->isActionKey())
      for (u32 n = 0; n < kHeadNodeNum; ++n) parasite->mHit.enableAttackNode(n, true, 15, hitParam);
    // The flag is tested first, so after one success the call is not made again and the effect
    // appears once per bite.
    if (!a->mbSePlayed && cEmAction::playSeForAttacker(parasite, kParasiteSe, false)) {
      a->mbSePlayed = 1;
      if (sNoxEffect* effects = sNoxEffect::get(); effects && parasite->mHit.getDmgInfo())
        effects->spawnById(keyOf(0, 0, 0x53), parasite->mHit.getDmgInfo()->DmgPos);
    }
  }
  // The avoided event waits for the motion end because a hit can still land on any earlier frame.
  if (!finishAtEnd || !a->isMotionEnd()) return;
  a->finish();
  giveAvoidedEvent(a);
}
}  // namespace
}  // namespace em10_skarn_start
namespace ks = em10_skarn_start;

// ---- The lashes.

void cEm10ActAtkSkarnV::start() {
  cEm10Action::start();
  // Both lashes use body motion 82 and leave the parasite's current motion running; moveLash()
  // waits for that to end before playing index 10 or 11.
  if (hasEnemy()) ks::playBody(mpEnemy, 8, 82);
}
void cEm10ActAtkSkarnV::move() { ks::moveLash(this, 35.0f, 10); }

void cEm10ActAtkSkarnH::start() {
  cEm10Action::start();
  if (hasEnemy()) ks::playBody(mpEnemy, 8, 82);
}
void cEm10ActAtkSkarnH::move() { ks::moveLash(this, 25.0f, 11); }

void cEm10ActAtkSkarnRand::start() {
  cEm10Action::start();
  if (hasEnemy()) ks::playBody(mpEnemy, 8, 81);
}

// ---- The smash.

void cEm10ActAtkSkarnSmash::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  ks::playBody(mpEnemy, 8, 81);
  mbSplashDone = 0;
  mTraceResult = 0, mTraceAttr = 0;
  if (uEnemy* parasite = ks::parasiteOf(this)) {
    // The enemy's position is the fallback when the joint is missing. Seeding here keeps the first
    // trace from starting at a stale point.
    mTipPos = mpEnemy->mPos;
    if (parasite->getJoint(ks::kTipJoint)) parasite->getJointPos(&mTipPos, ks::kTipJoint, 0.0f);
  }
}

// Traces from last frame's tip to 40 units below the present one, so a fast tip cannot pass
// through a surface between two frames. A tip falling from height 100 to 30 is traced from 100
// down to -10.
void cEm10ActAtkSkarnSmash::traceTip(uEnemy* parasite) {
  ZeVector3 tip = mpEnemy->mPos;
  if (parasite->getJoint(ks::kTipJoint)) parasite->getJointPos(&tip, ks::kTipJoint, 0.0f);
  // Cleared first, so a frame without a stage counts as no contact.
  mTraceResult = 0;
  if (sNoxCollision* stage = sNoxCollision::get()) {
    ZePlane plane;
    sNoxCollision::HitPolygon polygon;
    mTraceResult = stage->checkLine(ZeSegment(mTipPos, tip - ZeVector3(0, ks::kTipDrop, 0)), &mTracePos, &plane,
                                    &polygon, ks::kTraceKind, ks::kTraceMask, 0);
    mTraceAttr = polygon.mWord[sNoxCollision::HitPolygon::kAttr0];
  }
  // Stored without the drop and ahead of the early return, so the next segment starts at the true
  // tip on every frame.
  mTipPos = tip;
  // Needs a contact without bit 0x4 and at least one splash attribute bit: result 1 with attribute
  // 0x40000 passes, result 5 does not.
  if (mbSplashDone || !mTraceResult || (mTraceResult & ks::kResultSkip) || !(mTraceAttr & ks::kSplashAttr)) return;
  if (sNoxEffect* effects = sNoxEffect::get())
    effects->spawnById(ks::keyOf(3, 0xd, 4), mTracePos);
  if (sNoxSound* sound = sNoxSound::get()) {
    const f32 at[3] = {mTracePos.x, mTracePos.y, mTracePos.z};
    sound->playSeForOwners(ks::kSplashSeOwners, ks::kSplashSe, at);
  }
  mbSplashDone = 1;
}

void cEm10ActAtkSkarnSmash::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  turnToTargetYaw(e, 45, 10);
  uEnemy* parasite = ks::parasiteOf(this);
  if (!parasite) return finishAtMotionEnd();
  // Runs before the switch, so step 1 judges this frame's contact and not the previous one.
  traceTip(parasite);
  switch (step()) {
    case 0:
      if (ks::isMotionEndOf(parasite)) {
        ks::playLayer(e, 8, 90, 40.0f);
        ks::playLayer(parasite, 0, 14, 20.0f);
        step() = 1;
      }
      // Returns instead of breaking: the end flag of the old motion would otherwise reach the
      // finish test below and end the smash before it began.
      return;
    case 1:
      // Step 2 follows with or without a surface contact, so the effect has a single chance, on
      // the first frame at or past 105.
      if (parasite->mMotion[0].mFrame >= ks::kSmashSplashFrame) {
        if (mTraceResult & ks::kResultSurface)
          if (sNoxEffect* effects = sNoxEffect::get())
            effects->spawnUnitCommonEffects(e, mTracePos, ZeVector3(0, 1, 0), &mTraceAttr);
        step() = 2;
      }
      break;
    default:
      break;
  }
  if (!mbSePlayed && playSeForAttacker(parasite, ks::kParasiteSe, false)) {
    mbSePlayed = 1;
    // On a hit both units change to their hit motions at their current frames with no blend, so a
    // hit at frame 60 carries on from frame 60.
    ks::playLayer(e, 8, 91, 0.0f, e->mMotion[0].mFrame);
    ks::playLayer(parasite, 0, 15, 0.0f, parasite->mMotion[0].mFrame);
  }
  if (!ks::isMotionEndOf(parasite)) return;
  finish();
  ks::giveAvoidedEvent(this);
}

// ---- The eating starts.

void cEm10ActAtkSkarnEatStart::start() {
  cEm10Action::start();
  if (hasEnemy()) ks::startWithParasite(this, 20, 3);
}

void cEm10ActAtkSkarnEatStart::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  uPlayer* target = getTargetPlayer();
  if (!target) return finish();
  // Called every frame with the test result, so the node is open up to and including frame 80 and
  // shut afterwards. Only a type 2 parasite has this opening.
  if (uEnemy* parasite = ks::parasiteOf(this); parasite && mpEm10->mSkarnType == 2)
    parasite->mHit.enableDamageNode(em10::kParasiteNodeGroup, getMotionFrame() <= ks::kEatOpenFrame, 0,
                                    em10::kParasiteNodeMask);
  turnToTargetPlayer(e, 180, 10);
  if (isActionKey()) e->mHit.enableAttackNode(ks::kBiteNode, true, em10::getPlayerBit(target->mPlayerNo), ks::kGrabHitParam);
  // The grab start is ended once, at the motion end; the next call finds step 1 and finishes.
  if (step() != 0) return finish();
  if (!isMotionEnd()) return;
  em10::endGrabStart(this);
  step() = 1;
}

void cEm10ActAtkSkarnEatBackStart::start() {
  cEm10Action::start();
  if (hasEnemy()) ks::startWithParasite(this, 26, 2);
}

// ---- The head bites.

void cEm10ActAtkSkarnHead::start() {
  cEm10Action::start();
  if (hasEnemy()) ks::startWithParasite(this, 25);
}
void cEm10ActAtkSkarnHead::move() {
  if (!hasEnemy()) return;
  turnToTargetPlayer(mpEnemy, 180, 10);
  // This bite keeps turning to the player while it plays; the one from behind holds its direction
  // and passes another hit parameter.
  ks::moveBite(this, ks::kHeadHitParam);
}

void cEm10ActAtkSkarnHeadBack::start() {
  cEm10Action::start();
  if (hasEnemy()) ks::startWithParasite(this, 27);
}
void cEm10ActAtkSkarnHeadBack::move() {
  if (hasEnemy()) ks::moveBite(this, ks::kHeadBackHitParam);
}

void cEm10ActAtkSkarnHeadDash::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  ks::playBody(mpEnemy, 8, 5);
  if (uEnemy* parasite = ks::parasiteOf(this)) ks::playBody(parasite, 0, 5);
}
void cEm10ActAtkSkarnHeadDash::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  // The run-up only turns and arms no node. The return after the change to motion 28 leaves the
  // bite to the next call, so the run-up's motion end is not taken for the bite's.
  if (step() == 0) {
    turnToTargetPos(e, 45, 10);
    if (!isMotionEnd()) return;
    ks::playLayer(e, 8, 28, 30.0f);
    if (uEnemy* parasite = ks::parasiteOf(this)) ks::playLayer(parasite, 0, 28, 30.0f);
    step() = 1;
    return;
  }
  ks::moveBite(this, ks::kHeadBackHitParam);
}
