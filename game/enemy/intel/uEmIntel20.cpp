// The heavy enemy 20's intel: record, factory and properties, the think
// routines, the surroundings it senses each think, target choice, the
// deciders of each running action, the executor, the attack and catch
// choices and the damage and death answers.
#include "game/enemy/intel/uEmIntel20.h"

#include <cmath>

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/enemy/humanoid/em20/uEm20.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/collision/sNoxCollision.h"

ZE_DTI_DEFINE(uEmIntel20, uEmIntel, 0, 0)

namespace emintel20 {
constexpr const char* kPage = "EM20";
constexpr u16 kPageAttr = 2;
constexpr u32 kStageMask = 0x3fffff00;
constexpr u32 kAllKinds = ~0u;
constexpr f32 kSightRaise = 30.0f, kRoomHeight = 50.0f, kRoomReach = 230.0f, kCatchLineRaise = 40.0f;
constexpr s32 kRoomDirections = 8;
constexpr f32 kDegree = 0.017453292f;
constexpr f32 kQuarterPi = 0.7853982f, kThreeQuarterPi = 2.3561945f;
constexpr f32 kFacingRange = 2.0943952f;  // 120 degrees either side of a player's facing
// Seconds that mActionTimer has to reach before chooseAttack starts anything.
constexpr f32 kAttackWait = 0.5f;
constexpr f32 kSwitchNear = 350.0f;
constexpr f32 kHeightLimit = 150.0f;
constexpr f32 kCatchReach = 200.0f, kComboFar = 750.0f, kComboNear = 550.0f, kComboShort = 500.0f,
              kSwingReach = 350.0f, kSkewerReach = 220.0f;
constexpr f32 kArriveRange = 95.0f;
constexpr s32 kLevelCatch = 4, kLevelMax = 10;
constexpr s32 kComboExtLoops = 5;
// Lifting a player needs three 120-unit segments around it free.
constexpr f32 kLiftReach = 120.0f, kLiftRaise = 30.0f, kLiftSpread = 0.7853982f;
constexpr u32 kLiftKind = 2;
constexpr u32 kExplosiveId = 0x0018, kAnyVariant = 0xff, kExplosiveSearch = 0x12;
constexpr f32 kExplosiveNear = 250.0f;
// Player status bits and action that end the extended combo early.
constexpr u32 kPlayerStatusStop = 0x10 | 0x2;
constexpr s32 kPlayerBlownAction = 137;
constexpr u32 kMotionEventCatch = 0x20;
constexpr s32 kStageGoForAttack = 407;
// Owner action flags and damage bits.
constexpr u32 kFlagDamage = 0x1, kFlagAirborne = 0x100, kFlagKneel = 0x200, kFlagHold = 0x400,
              kFlagFollowUp = 0x2000, kFlagDeathBegun = 0x800000;
constexpr u32 kDmgHit = 0x1, kDmgKneel = 0x8, kDmgKinds = 0x10 | 0x20;
constexpr s32 kSectorFront = 1;


const cGameSys* gameSys() { return sInfoMan::env().mpGameSys; }

// True means that something is in the way. Without a collision manager the line counts as clear.
bool stageLine(const ZeVector3& a, const ZeVector3& b, u32 kinds) {
  sNoxCollision* stage = sNoxCollision::get();
  return stage && stage->checkLineNearest(a, b, kinds, kStageMask, 0.0f);
}

bool objectLine(const ZeVector3& a, const ZeVector3& b, cUnit* skip) {
  sObjModel* objects = sObjModel::get();
  return objects && objects->checkLine(a, b, 0.0f, skip, 0);
}

// An explosive object within 250 of the point across the ground and in y.
bool isExplosiveNear(const ZeVector3& at) {
  sObjModel* objects = sObjModel::get();
  return objects &&
         objects->findNearestObject(kExplosiveId, kAnyVariant, kExplosiveSearch, at, kExplosiveNear, kExplosiveNear,
                                    0.0f, 0.0f) != nullptr;
}

// The level is held within 0..10. With no game object it is 0, which lies below kLevelCatch, so
// the catch after a tate swing is then ruled out.
s32 levelOf(s32 slot) {
  aGame* game = aGame::get();
  const s32 level = game ? game->getPlayerLevel(slot) : 0;
  return level < 0 ? 0 : level > kLevelMax ? kLevelMax : level;
}

// Guards the per-player arrays such as mPlAngDiff, which are indexed by player number.
bool isSlot(s32 n) { return n >= 0 && n < s32(uEmIntel::kPlayerNum); }

}  // namespace emintel20

namespace e20 = emintel20;

// ---- Record and factory

uEmIntel20* uEmIntel20::create(uEnemy* enemy) {
  auto* intel = uIntel::create<uEmIntel20>(enemy);
  // The cast can give null for an enemy of another type, so users of mpEm20 have to allow for
  // that. thinkLocal renews the pointer on each run.
  if (intel) intel->mpEm20 = enemy->castTo<uEm20>();
  return intel;
}

void uEmIntel20::registerProperties(ZePropertyList* list) {
  uEmIntel::registerProperties(list);
  // The begin and end markers enclose the members added between them, so a new property of this
  // page belongs before the end marker.
  list->addMarker(this, ZeProperty::kPageBegin, e20::kPage, e20::kPageAttr);
  list->addMember(this, "mLifeLevel", ZeProperty::kU8, &mLifeLevel, 0);
  list->addMember(this, "mComboExtNum", ZeProperty::kS8, &mComboExtNum, 0);
  list->addMember(this, "mIsModePatrol", ZeProperty::kBool, &mIsModePatrol, 0);
  list->addMember(this, "mPatrolPosNo", ZeProperty::kS8, &mPatrolPosNo, 0);
  list->addMarker(this, ZeProperty::kPageEnd, "");
}

uPlayer* uEmIntel20::targetPlayer() const {
  uPawn* target = mpTargetPawn.get();
  return target ? target->castTo<uPlayer>() : nullptr;
}

// ---- Think routines

void uEmIntel20::thinkStart() {
  // Writes the whole word, so the step that thinkMain keeps in the second byte starts over as
  // well.
  mRno = u32(kRoutineMain);
  chooseTarget(nullptr);
}

void uEmIntel20::thinkMain() {
  // The low byte of mRno is the routine and the next one the step. The first call resets the path
  // trace, the second only advances the step, and real thinking begins with the third.
  switch ((mRno >> 8) & 0xffu) {
    case 0:
      mRno = (mRno & 0xffu) | (1u << 8);
      resetPathTrace();
      break;
    case 1: mRno = (mRno & 0xffu) | (2u << 8); break;
    default: thinkStep(); break;
  }
}

void uEmIntel20::thinkStep() { thinkStepOutsideEvents(); }

void uEmIntel20::thinkLocal() {
  uEnemy* e = getOwner();
  if (!e) return;
  mpEm20 = e->castTo<uEm20>();
  mOwnerActionNo = e->mActionNo;
  // Has to run before the deciders, which read the life level, sight, room and timer it sets.
  updateSurroundings();
  // True means that a think request is waiting to be executed. False means that the running action
  // goes on, or that a decider has already asked the owner for an action itself, so nothing more
  // may be requested here.
  mThinkEnableFlag = decideByAction();
  if (!mThinkEnableFlag) return;
  mThinkEnableFlag = false;
  // The target is chosen anew before the request is carried out, so that turning and walking use
  // the present one.
  chooseTarget(nullptr);
  mThinkMode = 1;
  executeThinkRequest();
}

void uEmIntel20::thinkDying() {
  if (uEnemy* e = getOwner()) {
    mOwnerActionNo = e->mActionNo;
    if (mOwnerActionNo == kActDie) {
      // A strong hit in the first frames of the death blows the enemy up.
      const DmgInfo* latest = e->mHit.getDmgInfo();
      if ((e->mActFlag & e20::kFlagDeathBegun) && latest && latest->Flag && latest->DmgPoint > 0)
        requestOwnerAction(kActDieBomb);
    } else if (mOwnerActionNo != kActDieBomb && mOwnerActionNo != kActDieIce &&
               mOwnerActionNo != uPawn::kEventAction) {
      // Any other action is allowed to run to its end before the death action is requested. An
      // event action is left alone altogether.
      if (e->mbActEnd) requestOwnerAction(kActDie);
    }
  }
  uEmIntel::thinkDying();
}

// ---- Surroundings

u8 uEmIntel20::getLifeLevel(s32 life, s32 lifeMax) {
  // A maximum of 0 or less gives level 0 and avoids the division. The limits are strict: 500 of
  // 1000 is already level 1, and 250 of 1000 is level 2.
  if (lifeMax <= 0) return 0;
  const f32 r = f32(life) / f32(lifeMax);
  return r > 0.5f ? 0 : r > 0.25f ? 1 : 2;
}

void uEmIntel20::updateSurroundings() {
  uEnemy* e = getOwner();
  if (!e) return;
  const sFps* fps = sFps::get();
  // Runs on the enemy's own time scale, so a slowed enemy also waits longer for its next attack.
  // Without a frame timer it stands still.
  mActionTimer += e->mTimeScale * (fps ? fps->mDeltaSec : 0.0f);
  mLifeLevel = getLifeLevel(e->mLife, e->mLifeMax);
  // Starts as "in sight" and is cleared only by a blocked line, so it is also 1 when there is no
  // target.
  mbTargetInSight = 1;
  if (uPawn* target = mpTargetPawn.get()) {
    const ZeVector3 raise{0, e20::kSightRaise, 0};
    if (e20::stageLine(e->mPos + raise, target->mPos + raise, e20::kAllKinds)) mbTargetInSight = 0;
  }
  mbRoomAround = 1;
  const ZeVector3 p = e->mPos + ZeVector3{0, e20::kRoomHeight, 0};
  // Eight rays of 230 units, 45 degrees apart, in world directions whatever way the enemy faces: i
  // = 0 looks along +z and i = 2 along +x. One hit is enough to say there is no room, so the loop
  // stops there.
  for (s32 i = 0; i < e20::kRoomDirections; ++i) {
    const f32 a = f32(i) * 45.0f * e20::kDegree;
    if (e20::stageLine(p, p + ZeVector3{std::sin(a), 0, std::cos(a)} * e20::kRoomReach, e20::kAllKinds)) {
      mbRoomAround = 0;
      break;
    }
  }
}

// ---- Target

void uEmIntel20::chooseTarget(uPawn* unit) {
  uEnemy* e = getOwner();
  // A unit passed in is taken as it is, without the tests below. Null asks for the search.
  uPawn* choice = unit;
  const sPlayer* players = sPlayer::get();
  const cGameSys* sys = e20::gameSys();
  if (!choice && e && players && sys) {
    const bool versus = sys->mPlayMode == cGameSys::kModeVersus;
    sInfoMan* info = sInfoMan::get();
    const bool hard = info && info->getLiveGameInfo().mProgress.mDifficulty == 3;
    // A negative value means that no player has been found yet, so the first usable one is taken
    // whatever its distance.
    f32 best = -1.0f;
    for (s32 i = 0; i < s32(kPlayerNum); ++i) {
      if (!sys->isActiveSlot(i) || !players->isPlayerActive(i)) continue;
      uPlayer* p = players->getPlayer(i);
      // Dead players are passed over only in versus mode. In the other modes one can become the
      // target, and chooseAttack then refuses to attack through asPlayerIfAlive.
      if (!p || (versus && p->isDead()) || (hard && p->mControlKind == uPlayer::kControlComputer)) continue;
      const f32 d = (p->mPos - e->mPos).length();
      if (best <= 0.0f || d < best) {
        best = d;
        choice = p;
      }
    }
    // With no usable player the first active one, the computer partner too.
    for (s32 i = 0; !choice && i < s32(kPlayerNum); ++i)
      if (sys->isActiveSlot(i) && players->isPlayerActive(i)) choice = players->getPlayer(i);
  }
  // If nothing was found both pointers are set to null, so an old target does not linger in the
  // intel or the owner.
  setTargetPawn(choice);
  if (e) e->mpTarget = choice;
}

// ---- Deciders

bool uEmIntel20::decideByAction() {
  uEnemy* e = getOwner();
  if (!e) return false;
  // Each decider gives true when thinkLocal should execute a think request. The event, death and
  // interpolation actions give false at once, so they are not interrupted from here.
  mOwnerActionNo = e->mActionNo;
  switch (mOwnerActionNo) {
    case uPawn::kEventAction: return false;
    case kActWait: return decideWait();
    case kActWalk:
    case kActRun: return decideWalk();
    case kActAtkTate: return decideTate();
    case kActComboExtStart: return decideComboExtStart();
    case kActComboExtLoop: return decideComboExtLoop();
    case kActAtkCatch: return decideCatch();
    case kActAtkHanging: return decideHanging();
    case kActDmgBreakHold: return postIfActionDone(e, 6);
    case kActDmgSpin: return decideSpin();
    case kActDie:
    case kActDieBomb:
    case kActDieIce:
    case kActInterpolation: return false;
    default: return postIfActionDone(e, kReqGoForTarget);
  }
}

bool uEmIntel20::decideWait() {
  // chooseAttack has requested the action itself when it gives true, so the answer to thinkLocal
  // is false. Otherwise the think request would replace the attack.
  if (chooseAttack()) return false;
  return postIfActionDone(getOwner(), kReqGoForTarget);
}

bool uEmIntel20::decideWalk() {
  uEnemy* e = getOwner();
  if (!e) return false;
  // The order is the priority while walking: an obstacle ahead, then an attack, then arrival or a
  // new way point, then a jump. Only if none applies does the walk go on.
  if (breakObstacleAhead()) return false;
  if (chooseAttack()) return false;
  const s32 r = checkUnitRange(e, e20::kArriveRange, 0);
  if (r == kFollowArrived) {
    setThinkReqNo(0);
    // Steps to the next patrol point and wraps round, and also brings a negative number back into
    // range. With kPatrolNum at 4, say, 3 gives 0 and -1 gives 0 as well.
    if (mIsModePatrol) mPatrolPosNo = s8(((mPatrolPosNo % kPatrolNum) + kPatrolNum + 1) % kPatrolNum);
    return true;
  }
  if (r == kFollowNewPoint) {
    // The same action again, so that the walk turns to the new way point.
    updateTargetYawDiff(mWayPoint, false);
    e->requestAction(mOwnerActionNo, 0, mpTargetPawn.get(), -1, 0);
  }
  if (checkJumpAhead()) return false;
  return postIfActionDone(e, kActWalk);
}

// When notifyRemoteTarget gives true the action is not requested here. The result is true in both
// cases, so callers count the catch as started.
bool uEmIntel20::postAttackCatch() {
  if (!notifyRemoteTarget(kActAtkCatch)) requestOwnerAction(kActAtkCatch);
  return true;
}

bool uEmIntel20::decideTate() {
  // The cheap tests come first, and the collision queries of isCatchBlocked run only if they pass.
  // The swing is not waited out: the catch can cut into it.
  if (canCatchAfterTate() && !isCatchBlocked()) {
    postAttackCatch();
    return false;
  }
  return postIfActionDone(getOwner(), kReqGoForTarget);
}

bool uEmIntel20::decideComboExtStart() {
  uEnemy* e = getOwner();
  if (e && e->mbActEnd) {
    // The counter has to be set before the loop starts, since decideComboExtLoop only counts it
    // down.
    mComboExtNum = e20::kComboExtLoops;
    requestOwnerAction(kActComboExtLoop);
  }
  return false;
}

bool uEmIntel20::decideComboExtLoop() {
  uEnemy* e = getOwner();
  if (!e) return false;
  if (const uPlayer* p = targetPlayer())
    if ((p->mStatus & e20::kPlayerStatusStop) || p->mActionNo == e20::kPlayerBlownAction) mbComboStop = 1;
  if (!e->mbActEnd) return false;
  if (mbComboStop) {
    requestOwnerAction(kActComboExtEnd);
    return false;
  }
  --mComboExtNum;
  // Counting from 5, the first four ends give 4, 3, 2 and 1 and repeat the loop with kind 12. The
  // fifth gives 0 and goes over to the closing blow, kind 13.
  requestAttackKind(mComboExtNum <= 0 ? 13 : 12);
  return false;
}

bool uEmIntel20::decideCatch() {
  uEnemy* e = getOwner();
  if (!e) return false;
  uPawn* target = mpTargetPawn.get();
  // The room is looked at before the player is claimed, so that a lift that
  // cannot be made leaves no claim behind.
  if (target && hasLiftRoom(target) && claimTargetPlayer(e, target)) {
    requestOwnerAction(kActAtkHanging);
    return false;
  }
  return postIfActionDone(e, kReqGoForTarget);
}

bool uEmIntel20::decideHanging() {
  uEnemy* e = getOwner();
  if (!e || !e->mbActEnd) return false;
  // The follow-up flag decides whether the hold leads to another blow. Without it the enemy goes
  // back to pursuing its target.
  if (!(e->mActFlag & e20::kFlagFollowUp)) return postIfActionDone(e, kReqGoForTarget);
  uPawn* target = mpTargetPawn.get();
  if (!target || !target->castTo<uPlayer>()) return false;
  uPlayer* live = uEnemy::asPlayerIfAlive(target);
  const f32 d = live ? getPlayerDist(live->mPlayerNo) : -1.0f;
  // A living player less than 220 units away gets the skewer. A dead one, one farther off or one
  // with a negative distance gets the tate follow-up.
  requestOwnerAction(live && d >= 0.0f && d < e20::kSkewerReach ? kActHangingSkewer : kActHangingTate);
  return false;
}

bool uEmIntel20::decideSpin() {
  uEnemy* e = getOwner();
  if (e && e->mbActEnd) requestOwnerAction(kActAtkCombo2);
  return false;
}

bool uEmIntel20::canCatchAfterTate() {
  uEnemy* e = getOwner();
  if (!e) return false;
  const uModel::Motion& m = e->mMotion[0];
  // The event bit has to be set now and clear in the previous sequence, so the catch is offered
  // only at the moment the bit comes on and not for as long as it stays.
  if (!(m.mSequence[0] & e20::kMotionEventCatch) || (m.mPrevSequence[0] & e20::kMotionEventCatch)) return false;
  uPlayer* p = uEnemy::asPlayerIfAlive(mpTargetPawn.get());
  if (!p || !e20::isSlot(p->mPlayerNo)) return false;
  const f32 d = getPlayerDist(p->mPlayerNo);
  // A negative distance is not a valid one. A player with 1 life left is spared this catch, and so
  // is one below level 4.
  return d >= 0.0f && d <= e20::kCatchReach && p->mLife != 1 && e20::levelOf(p->mPlayerNo) >= e20::kLevelCatch;
}

// ---- Executor

void uEmIntel20::executeThinkRequest() {
  // Turns the think request into an owner action. Numbers without a case of their own end in
  // kActWait.
  switch (mThinkReqNo) {
    case kActWalk: requestOwnerAction(kActWalk); return;
    case kActOver1M: requestOwnerAction(kActOver1M); return;
    case kReqGoForTarget: break;
    default: requestOwnerAction(kActWait); return;
  }
  // On this stage an attack is tried before the walk or turn. If one was chosen it has already
  // been requested, so nothing else may follow.
  if (sItem::getStageNo() == e20::kStageGoForAttack && chooseAttack()) return;
  uEnemy* e = getOwner();
  uPawn* target = mpTargetPawn.get();
  if (e && target && cSub::getDirectionQuadrant(e->mPos, target->mPos, e->getAngleY()) == 3) {
    // Behind: turn round unless a wall stands between.
    const ZeVector3 raise{0, e20::kSightRaise, 0};
    requestOwnerAction(e20::stageLine(e->mPos + raise, target->mPos + raise, 1) ? kActWalk : kActTurn);
    return;
  }
  requestOwnerAction(kActWalk);
}

// Maps the attack numbers to owner actions. A number not listed, 15 for example, requests nothing
// and gives false.
bool uEmIntel20::requestAttackKind(s32 kind) {
  switch (kind) {
    case 6: requestOwnerAction(kActAtkTate); return true;
    case 7: requestOwnerAction(kActAtkYoko); return true;
    case 8: requestOwnerAction(kActAtkBack); return true;
    case 9: requestOwnerAction(kActAtkCombo2); return true;
    case 10: requestOwnerAction(kActAtkCombo4); return true;
    case 11: requestOwnerAction(kActComboExtStart); return true;
    case 12: requestOwnerAction(kActComboExtLoop); return true;
    case 13: requestOwnerAction(kActComboExtTate); return true;
    case 14: requestOwnerAction(kActComboExtEnd); return true;
    case 16: return postAttackCatch();
    default: return false;
  }
}

// ---- Attack and catch choice

bool uEmIntel20::chooseAttack() {
  uEnemy* e = getOwner();
  const sPlayer* players = sPlayer::get();
  const cGameSys* sys = e20::gameSys();
  // targetPlayer is tested first, so a target that is not a player is refused before the test for
  // life.
  uPlayer* p = targetPlayer() ? uEnemy::asPlayerIfAlive(mpTargetPawn.get()) : nullptr;
  if (!e || !p || !players || !sys) return false;
  if (p->mHoldOffTimer > 0.0f && mActionTimer >= e20::kAttackWait) {
    // A player still protected after a grab yields to another one.
    bool switched = false;
    for (s32 j = 0; j < s32(kPlayerNum); ++j) {
      if (j == p->mPlayerNo || !sys->isActiveSlot(j) || !players->isPlayerActive(j)) continue;
      uPlayer* q = players->getPlayer(j);
      if (!q || q->mHoldOffTimer > 0.0f) continue;
      const f32 dP = (p->mPos - e->mPos).length(), dQ = (q->mPos - e->mPos).length();
      // Another unprotected player is taken if it is no farther than the present one, if it is
      // within 350, or whatever the distance while the enemy is waiting. The chosen one becomes p,
      // so later slots are compared with it.
      if (dP >= dQ || dQ <= e20::kSwitchNear || mOwnerActionNo == kActWait) {
        chooseTarget(q);
        // Marks the running action as finished, so that a caller can move on toward the new target
        // even if no attack is chosen below.
        e->mbActEnd = 1;
        p = q;
        switched = true;
      }
    }
    if (!switched) return false;
  }
  // Past this line the timer has reached half a second and p has no hold-off left: the block above
  // either replaced a protected player or returned.
  if (mActionTimer < e20::kAttackWait) return false;
  const s32 n = p->mPlayerNo;
  if (!e20::isSlot(n)) return false;
  // A player below level 4 is attacked only while the enemy stands within 120 degrees of where the
  // player faces. From level 4 on the attack may also come from behind.
  if (e20::levelOf(n) < e20::kLevelCatch && !cSub::isYawInRange(p->mPos, e->mPos, p->getAngleY(), e20::kFacingRange))
    return false;
  if (std::fabs(p->mPos.y - e->mPos.y) > e20::kHeightLimit || !mbTargetInSight) return false;
  const f32 d = getPlayerDist(n);
  const f32 a = std::fabs(mPlAngDiff[n]);
  if (d < 0.0f) return false;
  // The catch is tried before any swing, so within 200 units it has first call whatever the angle.
  // If it is blocked the choice goes on below.
  if (p->mLife != 1 && d <= e20::kCatchReach && !isCatchBlocked()) return postAttackCatch();
  if (a < e20::kQuarterPi) {
    // At life level 0 the combo needs a gap of 550 to 750 units. Once wounded, the enemy starts
    // one from anywhere within 500. Both need free room all round.
    const bool combo = mbRoomAround && ((mLifeLevel == 0 && d >= e20::kComboNear && d <= e20::kComboFar) ||
                                        (mLifeLevel != 0 && d <= e20::kComboShort));
    if (combo) {
      requestOwnerAction(mLifeLevel == 0 ? kActAtkCombo2 : mLifeLevel == 1 ? kActAtkCombo4 : kActComboExtStart);
      return true;
    }
    // Ahead but without a combo: at life level 0 a player 300 units away gets the tate swing, and
    // one at 400 gets nothing this time.
    return d <= e20::kSwingReach && requestAttackKind(6);
  }
  if (d > e20::kSwingReach) return false;
  // To the side the yoko swing is used below 135 degrees and the back attack beyond. Without room
  // for either a catch is tried instead, here from as far as 350 units.
  const s32 kind = mbRoomAround ? (a < e20::kThreeQuarterPi ? 7 : 8) : 16;
  if (kind == 16 && isCatchBlocked()) return false;
  return requestAttackKind(kind);
}

// The three segments behind the target as the enemy faces it, straight and
// 45 degrees either side.
bool uEmIntel20::isLiftBlocked(const uPawn* target) {
  uEnemy* e = getOwner();
  sNoxCollision* stage = sNoxCollision::get();
  // Without a stage to test against the lift counts as free. The two callers refuse a missing
  // owner or target themselves before they get here.
  if (!e || !target || !stage) return false;
  const f32 back = cSub::wrapAngle(e->getAngleY() + cSub::kPi);
  for (f32 y : {back, back + e20::kLiftSpread, back - e20::kLiftSpread})
    if (stage->checkLineNearestRotY({0, 0, 0}, {0, 0, e20::kLiftReach}, y, target->mPos, e20::kLiftKind,
                                    e20::kStageMask, e20::kLiftRaise))
      return true;
  return false;
}

// The last look before the player is claimed, made while the catch is already running. It tests
// one kind of stage line at height 30, while isCatchBlocked, used before a catch starts, tests all
// kinds at 40 and the forbidden areas too.
bool uEmIntel20::hasLiftRoom(const uPawn* target) {
  uEnemy* e = getOwner();
  if (!e || !target) return false;
  if (isLiftBlocked(target)) return false;
  const ZeVector3 raise{0, e20::kSightRaise, 0};
  if (e20::stageLine(e->mPos + raise, target->mPos + raise, 1)) return false;
  if (e20::objectLine(e->mPos + raise, target->mPos + raise, e)) return false;
  return !e20::isExplosiveNear(target->mPos);
}

bool uEmIntel20::isCatchBlocked() {
  uEnemy* e = getOwner();
  uPawn* target = mpTargetPawn.get();
  // A missing owner or target counts as blocked, so a caller does not start a catch on nothing.
  if (!e || !target) return true;
  const ZeVector3 raise{0, e20::kCatchLineRaise, 0};
  if (e20::stageLine(e->mPos + raise, target->mPos + raise, e20::kAllKinds)) return true;
  if (e20::objectLine(e->mPos + raise, target->mPos + raise, e)) return true;
  if (isLiftBlocked(target)) return true;
  if (e20::isExplosiveNear(target->mPos)) return true;
  const s32 stageNo = sItem::getStageNo();
  // On these stages being in one of the listed scenario areas rules the catch out, even when the
  // lines are clear.
  if (stageNo == 101 || stageNo == 114) {
    for (s32 n : {4, 5, 6, 7, 8, 9, 11, 12})
      if (isInScenarioArea(n)) return true;
  } else if (stageNo == 400) {
    for (s32 n = 0; n <= 12; ++n)
      if (isInScenarioArea(n)) return true;
  }
  return false;
}

// ---- Damage and death

s32 uEmIntel20::getDamageActionNo() {
  uEnemy* e = getOwner();
  if (!e) return -1;
  const u32 f = e->mActFlag, d = e->mDmgReq;
  const bool front = e->mHitSector == e20::kSectorFront;
  // A result of -1 means that no damage action is to be started. In the air that is so whatever
  // the request bits are.
  if (f & e20::kFlagAirborne) return -1;
  // During a damage action only two hits are answered: one on a kneeling enemy, which leads to the
  // combo reaction, and one in the follow-up window, which leads to the spin. Other requests give
  // -1, so the reaction is not restarted by each hit.
  if (f & e20::kFlagDamage) {
    if ((f & e20::kFlagKneel) && (d & e20::kDmgHit)) {
      skipAttackerOf(e, e->mDmgReq);
      return front ? kActDmgComboFront : kActDmgComboBack;
    }
    return (f & e20::kFlagFollowUp) && (d & e20::kDmgHit) ? kActDmgSpin : -1;
  }
  // Tested before the plain hit, so a request that carries both bits makes the enemy kneel.
  if (d & e20::kDmgKneel) return kActDmgKneelDown;
  if (d & e20::kDmgHit) {
    // A hit while the enemy is holding a player breaks the hold instead of giving the front or
    // back reaction.
    if (f & e20::kFlagHold) {
      skipAttackerOf(e, e->mDmgReq);
      return kActDmgBreakHold;
    }
    return front ? kActDmgFront : kActDmgBack;
  }
  if (d & e20::kDmgKinds) return front ? kActDmgFront : kActDmgBack;
  // With no request bit that matters, a shrinking enemy still goes down on its knee.
  return e->mIsShrink ? kActDmgKneelDown : -1;
}

s32 uEmIntel20::getDeathActionNo() {
  uEnemy* e = getOwner();
  if (!e) return -1;
  const uEm20* em = e->castTo<uEm20>();
  // Stands before the airborne test, so a heavy hit leads to the explosion even in the air. The
  // other deaths give -1 there, and thinkDying asks for kActDie once the running action has ended.
  if (em && em->mbHitHeavy) return kActDieBomb;
  if (e->mActFlag & e20::kFlagAirborne) return -1;
  // If the cast failed there are no hit marks to read and the plain death is used.
  return em && em->mbHitFreeze ? kActDieIce : kActDie;
}
