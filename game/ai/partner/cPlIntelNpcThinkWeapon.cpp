// The partner think's weapon choice: fixed lists of weapon ids walked in a
// fixed order by purpose and by the target's range flags; within a list the
// most upgraded usable entry wins. Then the launcher's round for the target,
// and the weapon use: aiming through the control state, the fire classes
// with their timing sets, the trigger, reload and switch, and the throw
// target.
#include "game/ai/partner/cPlIntelNpcThink.h"

#include <cmath>

#include "game/ai/partner/cPlIntelNpcOwner.h"
#include "game/ai/toolkit/cAIFlockFinder.h"
#include "game/enemy/uEm42.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/weapon/uWp.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/cPadEx.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWpKnife.h"
#include "game/pawn/weapon/uWpLauncher.h"
#include "game/pawn/weapon/uWpStunrod.h"

namespace npcthinkweapon {
struct List {
  const u32* mIds;
  s32 mNum;
};
constexpr u32 kA[] = {281, 279, 278, 260}, kB[] = {285, 265, 275, 259}, kC[] = {261, 288, 284},
              kD[] = {283, 282, 267}, kE[] = {262, 263, 264}, kF[] = {297, 287, 286, 273, 272, 258}, kG[] = {290},
              kH[] = {271, 277}, kI[] = {268}, kJ[] = {269};
template <size_t N>
constexpr List list(const u32 (&ids)[N]) {
  return List{ids, s32(N)};
}
constexpr List A = list(kA), B = list(kB), C = list(kC), D = list(kD), E = list(kE), F = list(kF), G = list(kG),
               H = list(kH), I = list(kI), J = list(kJ);
// The levels that count towards an entry's score.
constexpr s32 kScoredLevels[] = {cItem::kLvPower,    cItem::kLvReloadSpeed, cItem::kLvBulletMax, cItem::kLvCritical,
                                 cItem::kLvThrough, cItem::kLvRange,       cItem::kLvScope};
constexpr u32 kNone = cPlIntelNpcThink::kNoSlot;
constexpr u32 kSituationFrozen = 0x38000;
constexpr f32 kNoLimit = 100000.0f;
// The grenade and the launcher's round that a target the partner may not
// target refuses.
constexpr u32 kGrenadeRefused = 264, kLauncher = 268, kRoundRefused = 334;
// Control-state commands: ready the gun (27, 28), fire with its trigger
// (30, 110), reload (31), change equip (32, 33).
constexpr u32 kCmdReady = 28, kCmdFire = 30, kCmdTrigger = 110, kCmdReload = 31, kCmdEquip = 32, kCmdEquipGo = 33;
constexpr u32 kCmdGunUp = 27, kCmdMeleeUp = 34, kCmdMeleeGo = 35, kCmdMelee = 39;
// Owner action-word bits: a gun or a melee use is on.
constexpr u32 kActGun = 0x10, kActMelee = 0x40;
// Think-flag bits: the partner's tuned timing, the tutorial gate.
constexpr u32 kFlagTiming = 0x40000000, kFlagTutorial = 0x20000000;
// Situation bits: hold fire, the leader asks for quick fire, fire anyway.
constexpr u32 kSitHoldFire = 0x200, kSitQuickTiming = 0x400, kSitFireAnyway = 0x40000;
// Main-system bits that block the use of items.
constexpr u32 kStatusNoItems = 0x60000000;
// Game flags of the two lock-on launcher lines.
constexpr u32 kFlagLockLine1 = 32, kFlagLockLine2 = 33;
constexpr f32 kAimLimitMin = 0.00033f, kAimDeadZone = 0.0001f;
constexpr f32 kRadToDeg = 180.0f / cSub::kPi, kDegToRad = cSub::kPi / 180.0f;

bool isOnlineStage() {
  const s32 stage = cPlIntelNpcThink::liveStageNo();
  return (stage == 200 || stage == 204 || stage == 315) && uPlayer::isOnlineGame();
}
// The launcher's round kind and its shell item for an enemy row preference.
struct Shell {
  u32 mItem, mLoad;
};
Shell shellFor(u32 preference) {
  switch (preference) {
    case 1:
      return {519, 321};
    case 2:
      return {520, 322};
    case 3:
      return {526, 333};
    case 4:
      return {527, 334};
    case 5:
      return {528, 335};
    default:
      return {518, 320};
  }
}

s32 score(const cItem& e) {
  s32 sum = 0;
  for (s32 n : kScoredLevels)
    if (e.mLevel[n] != 0) sum += s32(e.mLevel[n]) - 1;
  return sum;
}
bool isBigKind(u32 kind) { return (kind >= 0x42 && kind <= 0x46) || (kind >= 0xc0 && kind <= 0xc5); }
}  // namespace npcthinkweapon

using namespace npcthinkweapon;

s32 cPlIntelNpcThink::pickFromList(const u32* ids, s32 num, uPawn* target, bool anyState) const {
  uPlayer* owner = getOwner();
  if (!owner || !ids) return s32(kNone);
  cItemManager& items = owner->mItemManager;
  const cItem* best = nullptr;
  s32 bestScore = -1;
  for (s32 i = 0; i < num && !(best && cItem::hasInfiniteLevel(best)); ++i)
    for (s32 n = 0; n < cItemManager::kItemNum; ++n) {
      const cItem* e = items.findItem(ids[i], n);
      if (!e) break;
      if (!(cItemManager::hasBullet(e) || items.canReload(e) || anyState)) continue;
      if (cItem::hasInfiniteLevel(e)) {
        best = e;
        break;
      }
      if (const s32 s = score(*e); s > bestScore) {
        best = e;
        bestScore = s;
      }
    }
  if (!best) return s32(kNone);
  if (target && !isTargetable(target)) {
    if (best->Id == kGrenadeRefused) return s32(kNone);
    const uWpLauncher* launcher = best->mpUnit.get() ? best->mpUnit.get()->castTo<uWpLauncher>() : nullptr;
    if (best->Id == kLauncher && launcher && launcher->mShellId == kRoundRefused) return s32(kNone);
  }
  // Only a live slot leaves here: an entry without one counts as none.
  return best->SlotNo < u32(cItemManager::kItemNum) ? s32(best->SlotNo) : s32(kNone);
}

s32 cPlIntelNpcThink::chooseWeaponSlot(s32 purpose, uPawn* target, s32 count) {
  uPlayer* owner = getOwner();
  const uPlayer* leader = mpLeader.get();
  if (!owner || !leader) return s32(kNone);
  if (owner->mItemManager.getSlotNo(cItemManager::kSelectEquip1) == u32(cItemManager::kSlotSpecial))
    return cItemManager::kSlotSpecial;
  const bool bit28 = (mThinkFlags & 0x10000000) != 0;
  const bool e = purpose != 5 || (mSectionA == 1 && !(mThinkFlags & 0x20000000)) || mSectionC == 0 || !bit28 ||
                 purpose == 8;
  const bool f = (owner->mState & npcowner::kStateSeated) || purpose == 8 || (mThinkFlags & 0x20000);
  auto pick = [&](const List& l, bool anyState = false) { return pickFromList(l.mIds, l.mNum, target, anyState); };
  s32 slot = s32(kNone);
  auto found = [&](s32 s) {
    slot = s;
    return s != s32(kNone);
  };
  // Fixed purposes.
  const List* fixed[] = {nullptr, &B, &A, &C, &D};
  if (purpose >= 1 && purpose <= 4 && found(pick(*fixed[purpose]))) return slot;
  if (!e && purpose == 5) return pick(E);
  if (purpose >= 1 && purpose <= 5) return s32(kNone);
  const bool big = isBigKind(kindNumberOf(target));
  bool rangeStages = true;
  if (!bit28) {
    if (!(mSituation & kSituationFrozen) && !f && found(pick(G)) && !big) return slot;
    if (found(pick(F))) return slot;
  } else {
    bool c = e;
    bool near = false;
    if (target) {
      const ZeVector3 spot = mTargetSpot;
      auto spotBand = [&](u8& flag, const uPawn* at) {
        bool on = flag != 0;
        cSub::updateRangeHysteresis(on, spot, posOf(at), mSpotStay, mSpotEnter, kNoLimit, kNoLimit);
        flag = on ? 1 : 0;
      };
      spotBand(mbOwnerNearSpot, owner);
      spotBand(mbLeaderNearSpot, leader);
      // No extra players yet: their flag stays as it is.
      near = mbOwnerNearSpot || mbLeaderNearSpot || mbExtraNearSpot;
    }
    if (!near) {
      const s32 s = pick(J);
      const cItem* entry = s != s32(kNone) ? owner->mItemManager.getSlot(s) : nullptr;
      if (entry && cItem::hasInfiniteLevel(entry)) return s;
    } else {
      c = false;
    }
    if (mbTargetWithin[kWithin2500] && found(pick(H))) return slot;
    if (c && found(pick(I))) return slot;
  }
  if (target) {
    if (mbTargetWithin[kWithin400] && count >= mWideSearchCount && found(pick(A))) return slot;
    if (mbTargetWithin[kWithin1000]) {
      const u32 word = target->getDTI()->getId();
      const sParameter::ENEMY_INFO_STRUCT* row = sParameter::findEnemyInfo((word >> 8) & 0xffff, word & 0xff);
      if (row && row->mEmLevel > 3 && found(pick(D))) return slot;
      if (found(pick(B))) return slot;
      rangeStages = false;
    }
    if (rangeStages && mbTargetWithin[kWithin5000] && found(pick(C))) return slot;
  }
  const bool bit14 = (mThinkFlags & 0x4000) != 0;
  if (found(pick(B))) return slot;
  if (!bit14 && found(pick(A))) return slot;
  for (const List* l : {&C, &D, &F})
    if (found(pick(*l))) return slot;
  if (bit14 && found(pick(A))) return slot;
  if (!f && found(pick(G))) return slot;
  if (found(pick(H))) return slot;
  if (purpose == 7) {
    for (const List* l : {&F, &B, &A, &C, &D})
      if (found(pick(*l, true))) return slot;
    if (found(pick(G))) return slot;
    if (found(pick(H, true))) return slot;
    if (bit28 && found(pick(I, true))) return slot;
  }
  return s32(kNone);
}

// ---- Trigger, reload and switch

void cPlIntelNpcThink::pullTrigger() {
  uPlayer* owner = getOwner();
  if (!owner || !mpPadEx) return;
  cItemManager& items = owner->mItemManager;
  const cItem* equip = items.getSlot(cItemManager::kSelectEquip1);
  if (!equip || cItemManager::hasBullet(equip)) {
    mpPadEx->setRequest(kCmdFire);
    mpPadEx->setRequest(kCmdTrigger);
  } else if (items.canReload(equip)) {
    mpPadEx->setRequest(kCmdReload);
  }
}

void cPlIntelNpcThink::reloadOrSwitch() {
  uPlayer* owner = getOwner();
  if (!owner || !mpPadEx) return;
  cItemManager& items = owner->mItemManager;
  const u32 reloadable = items.findReloadableSlot();
  const u32 current = items.getSlotNo(cItemManager::kSelectEquip1);
  if ((current == u32(cItemManager::kSlotSpecial) && !mbGoalDone) || reloadable == kNone || reloadable == current) {
    mFrameFlagsB |= 0x1;
    mpPadEx->setRequest(kCmdReady);
    mpPadEx->setRequest(kCmdReload);
    return;
  }
  requestEquip(s32(reloadable), true);
}

bool cPlIntelNpcThink::requestEquip(s32 slot, bool check) {
  uPlayer* owner = getOwner();
  if (!owner || !mpPadEx) return false;
  cItemManager& items = owner->mItemManager;
  const u32 current = items.getSlotNo(cItemManager::kSelectEquip1);
  // Never away from slot 10 (with the check, not before the goal is done).
  if (current == u32(cItemManager::kSlotSpecial) && (!check || !mbGoalDone)) return false;
  if (slot == s32(kNone) || u32(slot) == current) return false;
  // Only a slot that holds a live entry, or the empty hand.
  if (slot != cItemManager::kSlotNoEquip && !(slot >= 0 && slot < cItemManager::kItemNum && items.getSlot(slot)))
    return false;
  mpPadEx->RequestEquipSlotNo = u32(slot);
  mpPadEx->setRequest(kCmdEquip);
  mpPadEx->setRequest(kCmdEquipGo);
  return true;
}

// ---- The launcher's round

bool cPlIntelNpcThink::loadAmmoForTarget() {
  uPlayer* owner = getOwner();
  const uPlayer* leader = mpLeader.get();
  if (!owner || !leader) return false;
  const cNoxMainState* main = cNoxMainState::get();
  // Item use is blocked: the main system's bits, the owner dead, or its
  // status word's use-block (0x40) or timed hold (0x100); its cover bits are
  // no block, so a partner crouched at a spot still loads.
  if ((main && (main->getStatusFlag() & kStatusNoItems)) || owner->mLife <= 0 ||
      (owner->mStatus & npcowner::kStatusNoItemUse))
    return false;
  if (leader->mpOpeWepSlot && leader->mpOpeWepSlot->isRingOpen()) return false;
  uPawn* target = mpTarget.get();
  if (!target) return false;
  const u32 word = target->getDTI()->getId();
  const sParameter::ENEMY_INFO_STRUCT* row = sParameter::findEnemyInfo((word >> 8) & 0xffff, word & 0xff);
  if (!row) return false;
  cItemManager& items = owner->mItemManager;
  cItem* launcher = items.findItem(kLauncher, 0);
  if (!launcher) return false;
  const uWpLauncher* unit = launcher->mpUnit.get() ? launcher->mpUnit.get()->castTo<uWpLauncher>() : nullptr;
  const bool targetable = isTargetable(target);
  for (u32 preference : row->mWeak) {
    const Shell shell = shellFor(preference);
    if (shell.mLoad == kRoundRefused && !targetable) continue;
    if (unit && unit->mShellId == shell.mLoad && launcher->Num >= 1) return true;
    const cItem* source = items.findItem(shell.mItem, 0);
    if (!source || source->SlotNo >= u32(cItemManager::kItemNum) || launcher->SlotNo >= u32(cItemManager::kItemNum))
      continue;
    if (items.moveOnto(owner, s32(source->SlotNo), s32(launcher->SlotNo))) return true;
  }
  return false;
}

// ---- Aim and weapon use

void cPlIntelNpcThink::tickWeaponTimers() {
  const f32 dt = frameTime();
  for (f32* t : {&mFireCooldown, &mAimHoldTime, &mEnemyPause, &mThrowCooldown}) *t = *t > dt ? *t - dt : 0.0f;
  mThrowTimer += dt;
}

namespace {
bool holdsBlade(uPlayer* owner) {
  const uWeapon* held = owner->mItemManager.getWeaponUnit(cItemManager::kSelectEquip1);
  return held && (held->isKindOf(&uWpKnife::DTI) || held->isKindOf(&uWpStunrod::DTI));
}
}  // namespace

f32 cPlIntelNpcThink::aimAt(const ZeVector3& point) {
  uPlayer* owner = getOwner();
  if (!owner || !mpPadEx) return 0.0f;
  // A gun aims along its shot line. A blade draws no laser line, so its aim
  // is the aimed direction of the owner's aim ray (kept every frame), seen
  // from the owner's reference point: the ray starts at the aim camera's
  // offset from the hand, which at arm's length may lie past the point
  // struck. Without a ray (no camera of the owner's own yet) nothing is
  // aimed: the full error.
  ZeVector3 origin = owner->mShotOrigin, current = owner->mShotTarget;
  if (holdsBlade(owner)) {
    ZeVector3 from, to;
    if (!owner->getAimRay(from, to)) return 1.0f;
    origin = mOwnerRefPos;
    current = mOwnerRefPos + (to - from);
  }
  // The bow's arrow drops by a thirteenth of its way.
  if (equipIdOf(owner) == 271) current.y += cSub::dist(origin, current) / mAimDropDiv;
  f32 yawError = cSub::angleDiff(cSub::yawTo(origin, point), cSub::yawTo(origin, current)) * kRadToDeg;
  f32 pitchError = cSub::angleDiff(cSub::pitchTo(origin, point), cSub::pitchTo(origin, current)) * kRadToDeg;
  if (isOnlineStage()) {
    yawError *= mOnlineErrorScale;
    pitchError *= mOnlineErrorScale;
  }
  const f32 dt = frameTime();
  const f32 limitYaw = std::fmax(kPlayerParam.mAimSpeedYaw * dt, kAimLimitMin);
  const f32 limitPitch = std::fmax(kPlayerParam.mAimSpeedPitch * dt, kAimLimitMin);
  const f32 limit = std::sqrt(limitYaw * limitYaw + limitPitch * limitPitch);
  const f32 error = std::sqrt(yawError * yawError + pitchError * pitchError);
  // A point that is no number aims nowhere (fmin would pass it as the limit).
  const bool finite = std::isfinite(error);
  f32 magnitude = finite ? std::fmin(error, limit) / limit : 0.0f;
  f32 direction = finite ? std::atan2(yawError, -pitchError) * kRadToDeg : 0.0f;
  if (!(magnitude > kAimDeadZone)) magnitude = 0.0f;
  // The second pair is the pad walk's, which a computer-driven owner never has.
  mAimStickDir = direction;
  mAimStickPow = magnitude;
  mbAimWritten = 1;
  return magnitude;
}

s32 cPlIntelNpcThink::fireClassOf(s32 type, u32 id) const {
  if (id == 0) return -1;
  switch (type) {
    case kUseMelee:
    case kUseMelee2:
      return 7;
    case kUseThrow:
      return 6;
    case kUseQuick:
      return 8;
    default:
      break;
  }
  switch (id) {
    case 271:
      return 10;
    case 277:
      return 4;
    case 289:
      return 1;
    case 300:
      return 11;
    case 303:
      return 12;
    case 308:
      return 13;
    default:
      break;
  }
  const sParameter::WEAPON_INFO_STRUCT* weapon = sParameter::findWeaponInfo(id);
  if (!sParameter::findItemInfo(id) || !weapon) return -1;
  if (weapon->mWepGroup == 16 || weapon->mWepGroup == 512) return 9;
  if (id >= 262 && id <= 264) return 6;
  switch (weapon->mBurstMode) {
    case 0:
      return 3;  // single shots wait for their aim
    case 2:
    case 4:
      return 0;
    default:
      return 2;
  }
}

s32 cPlIntelNpcThink::chooseTimingSet() const {
  if (!(mThinkFlags & kFlagTiming)) return 4;
  if (mSectionA == 1 || (mSituation & kSitQuickTiming)) return 1;
  const uPlayer* leader = mpLeader.get();
  if (!mpTarget.get() || !leader) return 3;
  if (mbTargetWithin[kWithin200]) return 4;
  const bool front = cSub::isYawInRange(posOf(leader), mTargetPos, yawOf(leader), mAimFrontAngle * kDegToRad);
  return front && !mbTargetWithin[kWithin800] ? 2 : 3;
}

void cPlIntelNpcThink::useWeapon(s32 type) {
  uPlayer* owner = getOwner();
  uPlayer* leader = mpLeader.get();
  if (!owner || !leader || !mpPlIntel || !mpPlIntel->mpNpcStage || !mpPadEx) return;
  mTimingSet = 0;
  cItemManager& items = owner->mItemManager;
  if (uWeapon* held = items.getWeaponUnit(cItemManager::kSelectEquip1);
      held && held->isKindOf(&uWpGunEmpRide::DTI) && mState != 21)
    return;
  uPawn* target = mpTarget.get();
  const bool forced = (mSituation & kSituationFrozen) != 0;
  const bool gunUse = type == kUseFire || type == kUseThrow || type == kUseQuick;
  if ((type == kUseFire || type == kUseThrow) && target && !forced && !mbTargetInWeaponRange) return;
  if (gunUse) {
    if (!mbLineOfFire) {
      mbNoLineRequest = 1;
      return;
    }
    mpPadEx->setRequest(kCmdGunUp);
    mpPadEx->setRequest(kCmdReady);
    owner->mActivity |= kActGun;
  } else {
    if (mState == 17 && !mbLineOfFire) return;
    mpPadEx->setRequest(kCmdMeleeUp);
    mpPadEx->setRequest(kCmdMeleeGo);
    owner->mActivity |= kActMelee;
  }
  const u32 id = equipIdOf(owner);
  const s32 fireClass = fireClassOf(type, id);
  if (fireClass < 0) return;
  mAimError = 0;
  if (owner->mbAim) mAimError = aimAt(mTargetSpot);
  const bool tutorial = (mThinkFlags & kFlagTutorial) != 0;
  if (target && (type == kUseFire || type == kUseMelee || type == kUseQuick)) {
    const uEnemy* enemy = target->castTo<uEnemy>();
    const bool pauseClass = fireClass != 0 && fireClass != 12;
    if (pauseClass && ((enemy && target != mpLeaderThreat.get() && enemy->getPerPlayerByte(s32(owner->mPlayerNo)) &&
                        !tutorial) ||
                       (leader->mStatus & npcowner::kStatusMelee))) {
      mEnemyPause = mEnemyPauseTime;
      return;
    }
    if (target == mpLeaderThreat.get() && !isLeaderDowned()) return;
    if (mSectionA == 1 && !tutorial && !forced && mTargetHoldTime < mTargetHoldMax) return;
    if ((mSituation & kSitHoldFire) || mEnemyPause > 0.0f) return;
  }
  // The timing of this shot.
  mTimingSet = chooseTimingSet();
  const f32* set = mTimingSets[mTimingSet - 1];
  f32 cooldown = set[0], pause = set[1], burst = set[2], settle = set[3];
  if (fireClass == 9) settle = mSettleClass9;
  if (isOnlineStage()) {
    if (!tutorial) cooldown = mTimingSets[0][0], pause = mTimingSets[0][1], burst = mTimingSets[0][2];
    settle = 0;
    mTimingSet = 1;
  }
  const bool onPart = isAimRayOnTarget() && isAimOnPart();
  const bool inRange = mbTargetInWeaponRange || forced;
  const bool aimGood = mAimError <= mAimGood && mbAimWritten;
  auto burstFire = [&] {
    if (mFireCooldown > 0.0f) return;
    pullTrigger();
    mBurstTime += frameTime();
    if (mBurstTime >= burst) {
      mFireCooldown = pause;
      mBurstTime = 0;
    }
  };
  auto singleFire = [&] {
    if (mFireCooldown <= 0.0f) {
      pullTrigger();
      mFireCooldown = cooldown;
    }
    // The cool-down runs from the end of the shot: it is held full while
    // the fire action's cancel window is still shut. (Once the window is
    // open the action waits for the next trigger, so a held cool-down there
    // would never fire again.)
    if (owner->mActionNo == 30 && !(owner->mStatus & uPlayer::kStatusCancel)) mFireCooldown = cooldown;
  };
  switch (fireClass) {
    case 0:
    case 4:
    case 5:
    case 12:
      pullTrigger();
      break;
    case 1:
      if (mbTargetInWeaponRange) pullTrigger();
      break;
    case 2: {
      bool fired = false;
      if (onPart || mAimHoldTime > 0.0f) {
        if (inRange) {
          fired = true;
          if (onPart) mAimHoldTime = mPartHoldTime;
          burstFire();
        }
      } else if (aimGood) {
        mbAimWaitRequest = 1;
      }
      if (!fired && (mSituation & kSitFireAnyway)) burstFire();
      break;
    }
    case 3:
    case 9: {
      bool fired = false;
      if (owner->mbAim) {
        if (onPart && (inRange || fireClass == 9) && owner->mAimTimer >= settle) {
          fired = true;
          singleFire();
        } else if (!onPart && aimGood) {
          mbAimWaitRequest = 1;
        }
      }
      if (!fired && (mSituation & kSitFireAnyway)) singleFire();
      break;
    }
    case 6:
      if (mThrowTimer > mThrowPace) {
        mThrowCooldown = mThrowCooldownTime;
        mThrowHold = mThrowHoldTime;
        mThrowTimer = 0;
        pullTrigger();
        if (mbThrowReady) {
          ZeVector3 point = mThrowAimPos;
          if (id == 262) cSub::moveAlongYaw(point, mThrowOvershoot, yawFromTo(posOf(owner), mThrowAimPos));
          mpPadEx->mbFireTarget = true;
          mpPadEx->mFireTargetPos = point;
        }
      }
      break;
    case 7:
    case 8: {
      // A pitch pinned at its end strikes what lies beyond it, below or above.
      const f32 factor = owner->getAimFactor();
      const bool facing = factor >= 0.99f || factor <= -0.99f || mAimError <= mAimMelee;
      if (facing && mbAimWritten && (mpObjFar.get() || mbTargetNearOwner))
        mpPadEx->setRequest(fireClass == 7 ? kCmdMelee : kCmdFire);
      break;
    }
    case 10:
    case 11:
      if (aimGood) pullTrigger();
      break;
    case 13: {
      uWeapon* held = items.getWeaponUnit(cItemManager::kSelectEquip1);
      const uWp34* lock = held ? held->castTo<uWp34>() : nullptr;
      if (!lock) break;
      cNoxMainState* main = cNoxMainState::get();
      auto once = [&](u32 flag) {
        if (!main || main->checkGameFlag(flag)) return false;
        main->setGameFlag(flag);
        return true;
      };
      if (once(kFlagLockLine1)) owner->requestNpcMessage(12, 11, 64, 49, 5.0f, u32(-1), 3.0f);
      uPawn* aim = mpAimUnit.get();
      const uEm42Core* core = aim ? aim->castTo<uEm42Core>() : nullptr;
      const uEm42* boss = aim ? aim->castTo<uEm42>() : nullptr;
      if (lock->mbFire && ((core && (core->mExposedFlags & 0x80)) || (boss && (boss->mExposedFlags & 0x1)))) {
        if (once(kFlagLockLine2)) {
          owner->requestNpcMessage(12, 11, 57, 42, 5.0f, u32(-1), 0.0f);
          mFireCooldown = 1.5f;
        }
        if (mFireCooldown <= 0.0f) pullTrigger();
      }
      break;
    }
    default:
      break;
  }
}

// ---- Throw target

void cPlIntelNpcThink::updateThrowTarget() {
  mbThrowReady = 0;
  mbThrowGroupFound = 0;
  mThrowGroupCount = 0;
  mThrowGroupScore = 0;
  const uPlayer* owner = getOwner();
  const uPlayer* leader = mpLeader.get();
  cAIFlockFinder* finder = mpPlIntel ? mpPlIntel->mpFinder : nullptr;
  if (!owner || !finder) return;
  finder->buildFlocks(0);
  finder->sortFlocks(0);
  const cAIFlockFinder::FlockInfo* flock = finder->getFlock(0);
  if (!flock) return;
  mbThrowGroupFound = 1;
  mThrowGroupCount = flock->mMemberNum;
  mThrowGroupScore = flock->mWeight;
  mThrowAimPos = flock->mCenter;
  const f32 reach = cSub::distXZ(mThrowAimPos, posOf(owner));
  const bool safe = !leader || cSub::distXZ(mThrowAimPos, posOf(leader)) > kPlayerParam.mThrowSafety;
  mbThrowReady = mThrowGroupScore >= mThrowScore && reach > mThrowMin && reach <= mThrowRange && safe ? 1 : 0;
}
