// The common enemy intel's per-action rules: one rule for each of the 157
// actions, run at the start of every local think. A rule posts the next
// request when its action has done (or earlier, for the follow-ups of grabs
// and dashes) and answers whether a decision may run this frame.
#include "core/math/ZeRandom.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/intel/uEmIntel10.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/pawn/player/uPlayer.h"

namespace emintel10rules {

// The rule each action runs.
enum Rule : u8 {
  kGate,          // the attack gate, else 158 at the end (rule 0 tests the gun poses first)
  kWalk,          // the attack gate, then the walking rule
  kWalkNoGate,    // the walking rule alone
  kSideStep,      // kind 11 with a clear low line aims (64), else 158
  kDmgEnd,        // the damage-end rule at the end
  kEnd158,        // 158 at the end
  kIndiJump,      // kind 7 between 100 and 350 stabs (88), else 158
  kSitDown,       // 33 at the end
  kCover,         // the sit, wall and gun rules
  kTakeWeapon,    // 158; kind 6 cools 60
  kPlain,         // cool 30, think bit 13 off, 158
  kBow,           // cool by the target's level, then a wait
  kCool0,         // cool 0, 158
  kThrow,         // the throws: the bare-handed refill, the sitter's long cool, else plain
  kDashBomb,      // the bomb dash's hold, 158 at the end
  kCool50,        // cool 50, 158
  kGrabSpear,     // the grab follow-up into 87; cool 50, 158
  kShieldTackle,  // half the time the shield stab (92), else plain
  kTorchDash,     // the torch swing (95) at the end or close
  kCool10,        // cool 10, 158
  kGrabSkarn,     // the grab follow-up into 100; cool 50, 158
  kRise,          // the rise evasion; the rise's follow-up by kind
  kDeath,         // routine 2 at the end
  kCatch,         // the catches' hold; plain at the end
};

// clang-format off
constexpr Rule kRules[uEmIntel10::kActionNum] = {
    // 0-9
    kGate, kGate, kWalk, kWalk, kWalk, kWalkNoGate, kWalk, kGate, kGate, kGate,
    // 10-19
    kGate, kGate, kSideStep, kSideStep, kSideStep, kDmgEnd, kDmgEnd, kEnd158, kIndiJump, kEnd158,
    // 20-29
    kEnd158, kPlain, kEnd158, kEnd158, kEnd158, kEnd158, kEnd158, kEnd158, kEnd158, kEnd158,
    // 30-39
    kEnd158, kEnd158, kSitDown, kCover, kCover, kCover, kCover, kCover, kCover, kCover,
    // 40-49
    kCover, kTakeWeapon, kEnd158, kPlain, kPlain, kPlain, kPlain, kPlain, kPlain, kPlain,
    // 50-59
    kPlain, kPlain, kPlain, kPlain, kPlain, kPlain, kPlain, kBow, kCool0, kCover,
    // 60-69: 60 (getting off the mounted gun) is a gun action: its rule is the gun rules'
    kCover, kCover, kCover, kCover, kCover, kCover, kCover, kCover, kCover, kCover,
    // 70-79
    kCover, kCover, kCover, kCover, kCover, kCover, kCover, kCover, kCover, kCover,
    // 80-89
    kCover, kCover, kCover, kCover, kThrow, kThrow, kDashBomb, kCool50, kGrabSpear, kPlain,
    // 90-99
    kPlain, kShieldTackle, kPlain, kPlain, kTorchDash, kPlain, kCool0, kCool0, kPlain, kCool10,
    // 100-109
    kCool50, kGrabSkarn, kGrabSkarn, kCool50, kCool50, kCool50, kRise, kRise, kDmgEnd, kDmgEnd,
    // 110-119
    kDmgEnd, kDmgEnd, kDmgEnd, kDmgEnd, kDmgEnd, kDmgEnd, kDmgEnd, kDmgEnd, kDmgEnd, kDmgEnd,
    // 120-129
    kDmgEnd, kDmgEnd, kDmgEnd, kDmgEnd, kDmgEnd, kDmgEnd, kDmgEnd, kDmgEnd, kDmgEnd, kDmgEnd,
    // 130-139
    kDmgEnd, kDmgEnd, kDmgEnd, kDmgEnd, kDmgEnd, kDmgEnd, kDmgEnd, kDmgEnd, kDmgEnd, kDeath,
    // 140-149
    kDeath, kDeath, kDeath, kDeath, kDeath, kDeath, kDeath, kDeath, kDeath, kDeath,
    // 150-156
    kDeath, kCatch, kCatch, kEnd158, kDmgEnd, kDmgEnd, kDmgEnd,
};
// clang-format on

// Think bit 13: the next attack comes at once.
constexpr u32 kAttrAttackNow = 1u << 13;
// The item that keeps a player from being grabbed from behind.
constexpr u32 kItemNoGrab = 277;
// The gun poses of rule 0 (layer-0 motion list << 8 | index).
constexpr u32 kMotGunPose = 0x953, kMotGunPoseAlt = 0x968, kMotGatlingPose = 0x246;
// Doors the grab follow-ups look for.
constexpr u32 kDoorIds[] = {0x1000, 0x1010};
constexpr f32 kDoorRadius = 200.0f, kDoorHeight = 250.0f;
constexpr u32 kAnyVariant = 0xff;
constexpr u32 kDoorSearch = sWork::kSearchNearest | sWork::kSearchRange;
constexpr f32 kDashBombReach = 130.0f, kTorchReach = 250.0f;
constexpr f32 kJumpStabMin = 100.0f, kJumpStabMax = 350.0f;
constexpr s32 kStageLongerBowCool = 200;
// The bow's cool-down factors by the target's level: levels 0-3, 4-6, 7-10.
constexpr f32 kBowCool[3][3] = {{4.5f, 6.0f, 7.5f}, {3.5f, 4.5f, 5.5f}, {2.0f, 3.0f, 4.0f}};
constexpr f32 kFrames = 30.0f;

ZeVector3 forwardOf(const uCoord* unit) {
  const ZeVector4& z = unit->mWorldMat.m[2];
  return {z.x, z.y, z.z};
}
f32 dotForward(const uCoord* a, const uCoord* b) { return forwardOf(a).dot(forwardOf(b)); }

s32 liveStageNo() {
  sInfoMan* info = sInfoMan::get();
  return info ? info->getLiveGameInfo().mProgress.mStage : 0;
}

// A door stands between the owner and the target: within reach of the owner,
// ahead of it and behind it as the target sees it.
bool isDoorInTheWay(const uEm10* owner, const uPawn* target) {
  sObjModel* objects = sObjModel::get();
  if (!objects) return false;
  uNoxModel* door = nullptr;
  for (u32 id : kDoorIds) {
    door = objects->findObject(id, kAnyVariant, kDoorSearch, owner->mPos, kDoorRadius, kDoorHeight, nullptr,
                               nullptr, nullptr, 0, nullptr);
    if (door) break;
  }
  if (!door) return false;
  const ZeVector3 toDoor = door->mPos - owner->mPos;
  const bool ahead = forwardOf(owner).dot(toDoor) >= 0.0f;
  const bool behindSeenFromTarget = (owner->mPos - target->mPos).dot(toDoor) >= 0.0f;
  return ahead && behindSeenFromTarget;
}

}  // namespace emintel10rules

using namespace emintel10rules;

bool uEmIntel10::runActionRule() {
  uEm10* em10 = getEm10();
  if (!em10) return false;
  mOwnerAction = em10->mActionNo;
  if (isInEventAction(em10)) return false;
  bool result = runRuleOf(mOwnerAction);
  if (result && em10->mLife < 1 && getRoutine() == kRoutineMain) {
    killOwner();
    if (aGame* game = aGame::get()) game->recordEnemyKillByPlayer(em10, -1, -1);
    result = false;
  }
  if (checkNotice(false)) result = true;
  return result;
}

bool uEmIntel10::runRuleOf(s32 action) {
  uEm10* em10 = getEm10();
  if (!em10 || action < 0 || action >= kActionNum) return false;
  const bool end = em10->mbActEnd != 0;
  const s32 kind = em10->mWepType;
  auto post = [this](s32 n) {
    setThinkReqNo(n);
    return true;
  };
  auto postAtEnd = [&](s32 n) { return end && post(n); };
  auto plainEnd = [&]() {
    if (!end) return false;
    mCoolTimer = 30.0f;
    em10->mThinkAttr &= ~kAttrAttackNow;
    return post(kReqDecide);
  };
  auto coolAtEnd = [&](f32 cool) {
    if (!end) return false;
    mCoolTimer = cool;
    return post(kReqDecide);
  };
  uPawn* target = mpTargetPawn.get();
  uPlayer* player = getTargetPlayer();

  switch (kRules[action]) {
    case kGate:
      if (action == 0) {
        const u32 motion = em10->mMotion[0].mMotionNo;
        const bool pose =
            ((kind == 11 || kind == 14) && (motion == kMotGunPose || motion == kMotGunPoseAlt)) ||
            (kind == 15 && motion == kMotGatlingPose);
        if (pose) return postAtEnd(kReqDecide);
        if (kind == 15 && tryGunBlow()) return true;
      }
      if (tryAttack()) return true;
      return postAtEnd(kReqDecide);
    case kWalk: {
      const bool gunStanceSkips = (action == 2 || action == 6) && mGunStance == 3 && kind != 15;
      if ((action == 2 || action == 6) && kind == 15 && tryGunBlow()) return true;
      if (!gunStanceSkips && tryAttack()) return true;
      return runWalkRule(action);
    }
    case kWalkNoGate:
      return runWalkRule(action);
    case kSideStep:
      if (!end) return false;
      return post(kind == 11 && checkLineOfFire(true, false, false) ? 64 : kReqDecide);
    case kDmgEnd:
      return end && endDamageAction();
    case kEnd158:
      return postAtEnd(kReqDecide);
    case kIndiJump:
      if (!end) return false;
      return post(kind == 7 && mTargetDist >= kJumpStabMin && mTargetDist <= kJumpStabMax ? 88 : kReqDecide);
    case kSitDown:
      return postAtEnd(33);
    case kCover:
      return runCoverRule(action);
    case kTakeWeapon:
      if (!end) return false;
      if (kind == 6) mCoolTimer = 60.0f;
      return post(kReqDecide);
    case kPlain:
      return plainEnd();
    case kBow: {
      if (!end) return false;
      const s32 level = getTargetLevel();
      const s32 row = level <= 3 ? 0 : level <= 6 ? 1 : 2;
      const u32 pick = ZeRandom::next() % 3u;
      mCoolTimer = kFrames * kBowCool[row][pick];
      if (liveStageNo() == kStageLongerBowCool) mCoolTimer += kFrames;
      return post(0);
    }
    case kCool0:
      return coolAtEnd(0.0f);
    case kThrow:
      if (!end) return false;
      if (kind == 0 && !em10->mpSkarnUnit.get() && em10->mWepTypeOrg == 6 && em10->mWepNum > 0) {
        mCoolTimer = 60.0f;
        return post(0);
      }
      if (kind == 16 && action == 84) {
        mCoolTimer = 360.0f;
        return post(kReqDecide);
      }
      return plainEnd();
    case kDashBomb:
      if (!end) {
        if (player && mTargetDist <= kDashBombReach && dotForward(em10, player) > 0.0f &&
            !isTargetBlocked() && claimTargetPlayer(em10, player) && !player->hasItem(kItemNoGrab))
          requestOwnerAction(155);
        return false;
      }
      return post(kReqDecide);
    case kCool50:
      return coolAtEnd(50.0f);
    case kGrabSpear:
      if (!end) {
        uPawn* weapon = em10->mpWeapon.get();
        if (player && em10->mHit.getVictim() == player && !isDoorInTheWay(em10, player) && weapon &&
            weapon->mHit.getVictim() == player && claimTargetPlayer(em10, player))
          requestOwnerAction(87);
        return false;
      }
      return coolAtEnd(50.0f);
    case kShieldTackle:
      if (!end) return false;
      if (ZeRandom::next() % 2u == 0) return post(92);
      return plainEnd();
    case kTorchDash:
      if (end || (target && mTargetDist <= kTorchReach)) return post(95);
      return false;
    case kCool10:
      return coolAtEnd(10.0f);
    case kGrabSkarn:
      if (!end) {
        sEnemy* enemies = sEnemy::get();
        if (player && em10->mHit.getVictim() == player && !isDoorInTheWay(em10, player) && enemies &&
            enemies->claimPlayer(player) && !player->hasItem(kItemNoGrab))
          requestOwnerAction(100);
        return false;
      }
      return coolAtEnd(50.0f);
    case kRise:
      if (tryEvade()) return true;
      if (!end) return false;
      if (kind == 17 && em10->mbReloadPending) return post(69);
      if (kind == 4) return post(58);
      if (kind == 11) return post(63);
      return post(kReqDecide);
    case kDeath:
      if (end) setRoutines(kRoutineDying, 0);
      return false;
    case kCatch:
      if (!end) {
        if (player && !isTargetBlocked() && claimTargetPlayer(em10, player)) {
          const bool faceToFace = dotForward(em10, player) <= 0.0f;
          if (faceToFace && !(kind == 1 && action == 151))
            requestOwnerAction(153);
          else if (!player->hasItem(kItemNoGrab))
            requestOwnerAction(155);
        }
        return false;
      }
      return plainEnd();
  }
  return false;
}
