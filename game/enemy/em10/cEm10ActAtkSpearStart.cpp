// Starts and moves of the common humanoid enemy's spear, shield and torch
// close attacks (one table), the spear grab's opening and the jumping thrust.
#include <iterator>

#include "game/enemy/em10/cEm10ActAtk.h"
#include "game/enemy/em10/cEm10ActAtkSpear.h"
#include "game/enemy/em10/cEm10ActAtkThrow.h"
#include "game/enemy/em10/cEm10ActDmg.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/area/aGame.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/effect/sNoxEffect.h"

namespace em10 {
namespace {
using Row = CloseAttackRow;
constexpr s32 kVoiceShout = 5;
constexpr s32 kSeLanded = 2;
constexpr u32 kFlagFall = 0x1000000;
// The shield kinds: a shield in the second hand beside a spear (8) or a
// weapon (13).
constexpr s32 kKindShieldSpear = 8, kKindShieldWeapon = 13;

// Columns follow the fields of CloseAttackRow. Row 90 has turn rate 0 because the jumping thrust
// turns by itself and takes just its node and hit parameter from here. Row 93 strikes with node 23
// of the enemy's own body, yet its landed test is made on the held weapon. Row 95 is live outside
// the window too and covers both hands.
constexpr Row kRows[] = {
    // no  turn  node pawn      node  param    landed pawn   every  both   rank
    {88, 200, Row::kWeapon, 0, 0x1002c, Row::kWeapon, false, false, false},
    {89, 200, Row::kWeapon, 0, 0x10027, Row::kWeapon, false, false, false},
    {90, 0, Row::kWeapon, 0, 0x10025, Row::kWeapon, false, false, true},
    {91, 200, Row::kSecond, 0, 0x1001d, Row::kSecond, false, false, true},
    {92, 200, Row::kWeapon, 0, 0x10028, Row::kWeapon, false, false, true},
    {93, 100, Row::kSelf, 23, 0x10013, Row::kWeapon, false, false, true},
    {95, 100, Row::kWeapon, 0, 0x10015, Row::kWeapon, true, true, true},
};
constexpr s32 kJitter = 10;

// Null is a normal answer here: kNone, an empty hand or a missing mpEm10 all give it, so callers
// that use the pawn's nodes test the result first.
uPawn* pawnOf(cEm10Action* a, Row::Pawn which) {
  switch (which) {
    case Row::kSelf:
      return a->mpEnemy;
    case Row::kWeapon:
      return a->getHeldWeapon();
    case Row::kSecond:
      return a->mpEm10 ? a->mpEm10->mpSubWeapon.get() : nullptr;
    default:
      return nullptr;
  }
}
}  // namespace

const CloseAttackRow* findCloseAttackRow(s32 actionNo) {
  for (const Row& row : kRows)
    if (row.mAction == actionNo) return &row;
  return nullptr;
}

// One call per frame, in this order: turn, make the nodes live, test for a landed hit, test for
// the motion's end. True means that an enemy and a target player were found, and it is returned on
// the finishing frame as well, so a caller can go on with its own work for that frame.
bool moveCloseAttack(cEm10Action* a, const CloseAttackRow& row, s32 hitParam, bool lastMotion) {
  if (!a->hasEnemy()) return false;
  uPlayer* target = a->getTargetPlayer();
  if (!target) {
    a->finish();
    return false;
  }
  uEnemy* e = a->mpEnemy;
  if (row.mTurnRate > 0)
    cEmAction::turnToTargetPlayer(e, cEmAction::scaleByPlayerLevel(target, row.mTurnRate), kJitter);
  // A zero hitParam turns off the nodes alone; the turn, the landed test and the finish still run.
  // Without mbEveryFrame the nodes are renewed just on frames where the action key is on.
  if (hitParam && (row.mbEveryFrame || a->isActionKey())) {
    if (uPawn* hitter = pawnOf(a, row.mNodePawn)) hitter->mHit.enableAttackNode(row.mNode, true, 15, hitParam);
    if (row.mbBothItems)
      if (uPawn* second = pawnOf(a, Row::kSecond)) second->mHit.enableAttackNode(0, true, 15, hitParam);
  }
  // mbSePlayed has two uses: it limits the landed sound to one per action, and it records that the
  // attack hit, which the avoided-attack event below reads. The second item is tried when the
  // first has no hit, so the two can't both sound.
  if (!a->mbSePlayed) {
    if (cEmAction::playSeForAttacker(pawnOf(a, row.mLandedPawn), kSeLanded, false))
      a->mbSePlayed = 1;
    else if (row.mbBothItems && cEmAction::playSeForAttacker(pawnOf(a, Row::kSecond), kSeLanded, false))
      a->mbSePlayed = 1;
  }
  // With lastMotion false the end of the motion is left to the caller, as the grab's opening
  // needs, because it ends through endGrabStart instead.
  if (!lastMotion || !a->isMotionEnd()) return true;
  a->finish();
  // finish() may be reached again on a later frame at motion end; mbMeleeDone keeps the event from
  // being added a second time.
  if (a->mbMeleeDone) return true;
  a->mbMeleeDone = 1;
  if (row.mbRankEvent && !a->mbSePlayed && cEmAction::isPlayerKindUnit(target))
    if (aGame* game = aGame::get()) game->addRankEvent(target->mPlayerNo, cEm10Action::kRankAvoided);
  return true;
}

// The end of a grab's opening that caught nobody: finished, the owner change
// sent, the avoided-attack event, and on a guest the wait motion at once.
void endGrabStart(cEm10Action* a) {
  a->finish();
  // The caller must have checked hasEnemy() already. Unlike moveCloseAttack, the event below does
  // not look at mbSePlayed; row 88 has its rank flag off, so the spear grab's miss is reported
  // from here alone.
  a->mpEnemy->sendOwnerChange();
  if (uPlayer* target = a->getTargetPlayer())
    if (aGame* game = aGame::get()) game->addRankEvent(target->mPlayerNo, cEm10Action::kRankAvoided);
  if (const sNoxNetwork* net = sNoxNetwork::get(); net && net->isGuest() && a->mpEm10)
    a->mpEm10->playBaseMotion(0, 1);
}
}  // namespace em10

namespace em10_spear {
namespace {
constexpr s32 kVoiceShout = 5;
void shout(cEm10Action* a) {
  if (a->mpEm10) a->mpEm10->playVoice(kVoiceShout);
}
void playLayer(uEnemy* e, s32 list, s32 index, f32 blend = 60.0f, f32 speed = 1.0f) {
  e->changeLayerMotion(list, index, blend, 0.0f, speed, 0);
}
// Without mpEm10 the answer is -1, which matches neither shield kind.
s32 wepKind(const cEm10Action* a) { return a->mpEm10 ? a->mpEm10->mWepType : -1; }
// The number must have a row in kRows, since the pointer is dereferenced at once. A new action
// that calls this needs its row added first.
const em10::CloseAttackRow& rowOf(s32 no) { return *em10::findCloseAttackRow(no); }
// A four-word enemy effect key at a weapon joint (nothing without the joint).
void spawnAtJoint(uPawn* pawn, s32 joint, u32 group, u32 entry) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects || !pawn || !pawn->getJoint(joint)) return;
  ZeVector3 at;
  pawn->getJointPos(&at, joint, 0.0f);
  sNoxEffect::EffectKey key;
  key.mWord[0] = 3, key.mWord[2] = group, key.mWord[3] = entry;
  effects->spawnById(key, at);
}
}  // namespace
}  // namespace em10_spear
namespace sp = em10_spear;

// ---- The spear grab's opening.

void cEm10ActAtkSpearBigStart::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  sp::playLayer(mpEnemy, 7, 170, 30.0f);
  // With mbLefty set the weapon motion number is 10 higher: 3 becomes 13 here, and 1 becomes 11 in
  // the shield-and-spear strike.
  if (uWeapon* w = getHeldWeapon()) w->playMotion(mpEm10 && mpEm10->mbLefty ? 13 : 3, 0.0f, 0.0f, 1.0f, 4);
  if (mpEm10 && mpEm10->meetsGroundWithout(0)) em10::spawnEffectOnEnemy(mpEnemy, 0x12, 0x2d);
  sp::shout(this);
}

void cEm10ActAtkSpearBigStart::move() {
  if (!hasEnemy()) return;
  // Step 0 is the whole opening. Step 1 is set after endGrabStart, so a further call just finishes
  // again and sends neither the owner change nor the event twice.
  if (step() != 0) return finish();
  const em10::CloseAttackRow& row = sp::rowOf(kActionNo);
  // A true result also says that the target player exists, which the grab node below relies on
  // when it reads mPlayerNo.
  if (!em10::moveCloseAttack(this, row, row.mHitParam, false)) return;
  // The grab node names the target player that may be caught.
  if (uWeapon* w = getHeldWeapon(); w && isActionKey())
    w->mHit.enableAttackNode(1, true, em10::getPlayerBit(getTargetPlayer()->mPlayerNo), 0x10003);
  if (!isMotionEnd()) return;
  em10::endGrabStart(this);
  step() = 1;
}

// ---- The thrust, the shield attacks.

void cEm10ActAtkSpearHML::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  if (mpEm10) mpEm10->playMotEntry(106, 0, 0);
  sp::shout(this);
}
void cEm10ActAtkSpearHML::move() {
  const em10::CloseAttackRow& row = sp::rowOf(kActionNo);
  // The result can be dropped because nothing follows; the shared frame tests the enemy and
  // finishes the action itself.
  em10::moveCloseAttack(this, row, row.mHitParam);
}

void cEm10ActAtkShieldTackle::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  if (sp::wepKind(this) == em10::kKindShieldSpear) sp::playLayer(mpEnemy, 7, 165);
  if (sp::wepKind(this) == em10::kKindShieldWeapon) sp::playLayer(mpEnemy, 2, 65);
  sp::shout(this);
}
void cEm10ActAtkShieldTackle::move() {
  const em10::CloseAttackRow& row = sp::rowOf(kActionNo);
  em10::moveCloseAttack(this, row, row.mHitParam);
}

void cEm10ActAtkShieldSpear::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  if (sp::wepKind(this) == em10::kKindShieldSpear) {
    // Body and spear motions both run at speed 1.3 so that they stay together; change one and the
    // other must follow.
    sp::playLayer(mpEnemy, 7, 166, 20.0f, 1.3f);
    // mpEm10 needs no test here, since wepKind gives -1 without it and this branch needs 8.
    if (uWeapon* w = getHeldWeapon()) w->playMotion(mpEm10->mbLefty ? 11 : 1, 0.0f, 0.0f, 1.3f, 4);
  } else if (sp::wepKind(this) == em10::kKindShieldWeapon) {
    sp::playLayer(mpEnemy, 2, 66);
  }
  sp::shout(this);
  mbSwingSe = 1;
}
void cEm10ActAtkShieldSpear::move() {
  const s32 kind = sp::wepKind(this);
  // The strike depends on the kind in hand, so this value replaces the row's own. Kind 8 gives
  // 0x10028, kind 13 gives 0x10019, and another kind gives 0, which leaves the action running with
  // no live node.
  const s32 param = kind == em10::kKindShieldSpear ? 0x10028 : kind == em10::kKindShieldWeapon ? 0x10019 : 0;
  if (!em10::moveCloseAttack(this, sp::rowOf(kActionNo), param)) return;
  if (mbSwingSe && isActionKey()) {
    if (uWeapon* w = getHeldWeapon()) w->playSe(0);
    mbSwingSe = 0;
  }
}

// ---- The jumping thrust.

void cEm10ActAtkSpearJump::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  if (mpEm10) mpEm10->playMotEntry(109, 0, 0);
  e->mIsFly = true;
  sp::shout(this);
  e->mActFlag |= 0x800;
  // The leap is aimed here with rate 400; move() then corrects it with rate 30 on each frame.
  turnToTargetYaw(e, 400, 10);
  for (u32& word : mJumpWork) word = 0;
  openPrompt();
}

void cEm10ActAtkSpearJump::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  turnToTargetYaw(e, 30, 10);
  const em10::CloseAttackRow& row = sp::rowOf(kActionNo);
  uWeapon* w = getHeldWeapon();
  if (w && isActionKey()) {
    w->mHit.enableAttackNode(row.mNode, true, 15, row.mHitParam);
    // The catch prompt ends once the strike window opens with a weapon in hand, so the two do not
    // overlap.
    closePrompt();
  }
  if (w && !mbSePlayed && playSeForAttacker(w, 2, false)) mbSePlayed = 1;
  switch (step()) {
    case 0:
      // The flag goes on at frame 60, before the flight ends at frame 81, and is taken off again
      // at the landing in step 1.
      if (getMotionFrame() >= 60) e->mActFlag |= em10::kFlagFall;
      if (getMotionFrame() >= 81) {
        e->mIsFly = false;
        step() = 1;
      }
      break;
    case 1:
      // Either of the two low contact bits counts as a landing. The landing restores the default
      // push-out filter, starts motion 7/155 and spawns its effects once, because step 2 follows.
      if ((e->mScrAdj.mHitFlag & 0x3u) != 0) {
        if (mpEm10) mpEm10->setPushOutMask(cScrAdj::kDefaultFilter);
        e->mIsFly = false;
        e->mActFlag &= ~em10::kFlagFall;
        sp::playLayer(e, 7, 155, 10.0f);
        if (mpEm10) mpEm10->spawnGroundEffect({3, 0, 0x10, 0x17});
        sp::spawnAtJoint(w, 0, 0x12, 0x2b);
        step() = 2;
      } else if (isMotionEnd()) {
        finish();
        e->mIsFly = false;
      }
      break;
    case 2:
      // The frame now belongs to the landing motion. The motion's end is not tested before step 3,
      // so that motion has to reach frame 94 for the action to finish.
      if (getMotionFrame() >= 94) {
        sp::spawnAtJoint(w, 0, 0x12, 0x2c);
        step() = 3;
      }
      break;
    default:
      if (!isMotionEnd()) break;
      finish();
      // The same end as in moveCloseAttack, repeated here because this action does not go through
      // it: one event at most, and none after a landed hit.
      if (mbMeleeDone) break;
      mbMeleeDone = 1;
      if (uPlayer* target = getTargetPlayer(); target && !mbSePlayed && isPlayerKindUnit(target))
        if (aGame* game = aGame::get()) game->addRankEvent(target->mPlayerNo, kRankAvoided);
      break;
  }
}
