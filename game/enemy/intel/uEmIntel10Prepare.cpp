// The common enemy intel's last step before an action request reaches the
// owner: it points the owner (its destination yaw and position), lowers the
// hate toward an attacked player, and for the walking actions sets up the
// walk (goal, traced path or straight walk, first path point, walk or run).
// The two cover-spot searches that move a gun-armed enemy from cover to
// cover live here too.
#include <algorithm>
#include <cmath>

#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/path/cAIPositionPickUp.h"
#include "game/ai/resource/rAIWayPoint.h"
#include "game/ai/sAI.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/intel/uEmIntel10.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/object/uOmCrouch.h"
#include "game/object/uOmWallStick.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/collision/sNoxCollision.h"

namespace emintel10prepare {

constexpr s32 kHateStep = 10;
constexpr f32 kFaceReach = 200.0f;
constexpr u32 kArmyWaitBit = 1u << 7;
constexpr u32 kGunDamageBit = 1u << 14;
constexpr u32 kWaitOnNoPathBit = 1u << 4;
constexpr s32 kWaitKind16 = 16, kKindNoPickUp = 15;
constexpr f32 kRaise = 30.0f, kPickUpRaise = 5.0f;
constexpr f32 kStepRange = 50.0f;
constexpr f32 kRunPathStance4 = 2000.0f, kRunPathCover = 500.0f;
constexpr f32 kNearTarget = 150.0f;
constexpr s32 kKeepAreaDropStage = 202;
constexpr const char* kPickUpName = "AttackPoint";
constexpr s32 kActOpenDoor = 31;
constexpr f32 kDoorSphere = 150.0f;
constexpr u32 kDoorSphereKind = 1;
// Cover searches (squared distances).
constexpr f32 kAdvanceMargin = 10000.0f, kAdvanceBest = 202500.0f, kAdvanceFromLast = 90000.0f;
constexpr f32 kRetreatBest = 9000000.0f, kRetreatMin = 562500.0f, kRetreatLastMax = 2250000.0f;
constexpr f32 kCoverBackRange = 1.22173f;
constexpr f32 kCoverBeside = 50.0f;

bool isAttack(s32 no) {
  return (no >= 43 && no <= 58) || (no >= 65 && no <= 68) || (no >= 70 && no <= 72) || no == 77 ||
         (no >= 79 && no <= 83) || (no >= 85 && no <= 105);
}

bool isAimOrMounted(s32 no) { return (no >= 59 && no <= 64) || (no >= 73 && no <= 76); }

bool isDamageFacing(s32 no) { return no == 115 || (no >= 119 && no <= 123) || (no >= 125 && no <= 127); }

// The point `kFaceReach` from the owner along the plane normal mirrored in x
// and z (the way a jump or a fall leaves the surface).
ZeVector3 awayFrom(const ZeVector3& pos, const ZeVector3& n) {
  return pos + ZeVector3(-n.x, n.y, -n.z) * kFaceReach;
}

// A live cover spot of the object list (its kind bits, told by its class
// when it joined the list, say which); it serves enemies when its cover
// value for them is non-zero.
struct CoverSpot {
  const uObjModel* mpSpot;
  u32 mKind;
};
const cCoverSpot& coverOf(const CoverSpot& s) {
  return s.mKind & sObjModel::kWorkCrouchSpot ? static_cast<const uOmCrouch*>(s.mpSpot)->mCover
                                              : static_cast<const uOmWallStick*>(s.mpSpot)->mCover;
}
bool servesEnemies(const CoverSpot& s) { return coverOf(s).getCoverValue(cCoverSpot::kKindEnemy) != 0; }

f32 distSq(const ZeVector3& a, const ZeVector3& b) { return (a - b).lengthSq(); }

// The summed length of the tracer's path points.
f32 getPathLength(const cAIPathTrace& trace) {
  f32 length = 0.0f;
  for (u32 i = 1; i < trace.getPointNum(); ++i)
    length += (*trace.getPoint(i) - *trace.getPoint(i - 1)).length();
  return length;
}

bool samePoint(const ZeVector3& a, const ZeVector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace emintel10prepare

using namespace emintel10prepare;

void uEmIntel10::lowerTargetHate() {
  uEm10* em = getEm10();
  const uPlayer* p = getTargetPlayer();
  // Only a player target in slot 0-3 has a hate entry.
  if (!em || !p || p->mPlayerNo > 3) return;
  s32& hate = em->mHate[p->mPlayerNo];
  hate = hate > kHateStep ? hate - kHateStep : 0;
}

s32 uEmIntel10::prepareAction(s32 no) {
  uEm10* em = getEm10();
  if (!em) return no;
  if (!mpTargetPawn.get()) chooseTarget();
  const uPawn* target = mpTargetPawn.get();
  if (!target) {
    em->mDestDir = em->getAngleY();
    return no;
  }
  const ZeVector3 tpos = target->mPos;
  const ZeVector3 n(em->mDestPlane.x, em->mDestPlane.y, em->mDestPlane.z);
  const bool gotoFacing = getWepKind() == kWaitKind16 && hasGotoOrder();
  if (no == 0 || no == 1) {
    const sEnemy* enemies = sEnemy::get();
    if (enemies && enemies->mArmyWaitFlag)
      em->mActReqFlags |= kArmyWaitBit;
    else
      em->mActReqFlags &= ~kArmyWaitBit;
    if (mThinkMode == kThinkCombat)
      updateTargetYawDiff(gotoFacing ? em->getGotoPos(uEnemy::kGotoCurrent) : tpos, false);
    else
      em->mDestDir = em->getAngleY();
  } else if (no >= 2 && no <= 6) {
    return prepareWalk(no);
  } else if (no == 7 || no == 18) {
    setDestPos(tpos, false);
  } else if (no == 9) {
    em->mDestDir = em->getGotoAngle(uEnemy::kGotoCurrent).y;
  } else if (no == 24) {
    if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f)
      em->mDestDir = em->getAngleY();
    else
      updateTargetYawDiff(awayFrom(em->mPos, n), false);
  } else if ((no >= 25 && no <= 30) || no == 117) {
    updateTargetYawDiff(awayFrom(em->mPos, n), false);
  } else if (no == 118) {
    updateTargetYawDiff(em->mPos + n * kFaceReach, false);
  } else if (isAttack(no)) {
    lowerTargetHate();
    updateTargetYawDiff(tpos, false);
    em->mDestPos = tpos;
  } else if (no == 84) {
    lowerTargetHate();
    updateTargetYawDiff(gotoFacing ? em->getGotoPos(uEnemy::kGotoCurrent) : tpos, false);
    em->mDestPos = tpos;
  } else if (isAimOrMounted(no)) {
    updateTargetYawDiff(tpos, false);
    em->mDestPos = tpos;
  } else if (no == 69 || no == 78) {
    mShotsFired = 0;
    updateTargetYawDiff(tpos, false);
    em->mDestPos = tpos;
  } else if (isDamageFacing(no)) {
    if (em->mDmgReq & kGunDamageBit) {
      if (uPawn* blower = em->mpBlowPlayer.get())
        setTarget(blower);
      else
        setTarget(mpTargetPawn.get());
      const uPawn* now = mpTargetPawn.get();
      em->mDestDir = now->getAngleY() + cSub::kPi;
    } else {
      em->mDestDir = cSub::wrapAngle(std::atan2(em->mDmgVec.x, em->mDmgVec.z)) + cSub::kPi;
    }
  } else if (no == 151 || no == 152) {
    lowerTargetHate();
    setDestPos(tpos, false);
  } else if (no == kActOpenDoor) {
    // Opening a door: along the wall the owner stands against, else at the target.
    ZeVector3 normal;
    sNoxCollision* stage = sNoxCollision::get();
    if (stage && (stage->findSphereContact(ZeSphere(em->mPos, kDoorSphere), &normal, kDoorSphereKind, kStageMask) &
                  sCollision::kSurfaceWall))
      updateTargetYawDiff(awayFrom(em->mPos, normal), false);
    else
      updateTargetYawDiff(tpos, false);
  } else {
    updateTargetYawDiff(tpos, false);
  }
  return no;
}

s32 uEmIntel10::prepareWalk(s32 no) {
  uEm10* em = getEm10();
  const uPawn* target = mpTargetPawn.get();
  // Read anew each time: a walk without a path may have changed the target.
  auto goal = [&] {
    if (mWalkGoal == kWalkKeepArea) return em->mAreaKeepPos;
    if (mWalkGoal == kWalkGoto) return em->getGotoPos(uEnemy::kGotoCurrent);
    return mpTargetPawn.get()->mPos;
  };
  mbFinalLeg = 0;
  const sAI* ai = sAI::get();
  const cAIPathFinding* finder = ai ? ai->findPathFinding(nullptr) : nullptr;
  if (!finder || !finder->isEnable()) {
    mPrevPoint = mNextPoint;
    mNextPoint = goal();
    setDestPos(mNextPoint, false);
    mWalkGoalPos = mNextPoint;
    return no;
  }
  const ZeVector3 raise(0, kRaise, 0);
  const ZeVector3 from = em->mPos + raise;
  ZeVector3 to = goal() + raise;
  const bool gotoOrder = hasGotoOrder();
  const s32 kind = getWepKind();
  if (!gotoOrder) {
    if (mGunStance == 4 && kind != kKindNoPickUp) {
      cAIPositionPickUp* pickUp = ai->findPositionPickUp(kPickUpName);
      if (pickUp && pickUp->pickUp(&mPickUpWork, kPickUpName))
        if (const rAIWayPoint::Node* first = mPickUpWork.getResult(0))
          to = first->mPos + ZeVector3(0, kPickUpRaise, 0);
      if (em->mAreaKeepType == 1 && (to - em->mAreaKeepPos).length() >= em->mAreaKeepDist)
        to = em->mAreaKeepPos + raise;
    } else if (mGunStance == 1 || mGunStance == 2) {
      const ZeVector3 c = findAdvanceCover(to);
      if (!samePoint(c, to)) to = c + raise;
    } else if (mGunStance == 3) {
      const ZeVector3 c = findRetreatCover(em->mPos);
      if (samePoint(c, em->mPos)) mGunStance = 1;
      to = c + raise;
    }
  }
  mPathTrace.setNodeFlag(0, !gotoOrder && kind != kKindNoPickUp);
  mWalkGoalPos = to;
  if (startPathTrace(from, to) != kTraceNone) {
    bool onPath = false;
    // The walker steps from where it stands toward the goal; the step leaves
    // the first path point in mNextPoint.
    if (mpStartNode != mpEndNode) {
      mNextPoint = from;
      onPath = stepPathTrace(mNextPoint, to, kStepRange, 0, 0, 0) != cAIPathTrace::kFailed;
    }
    if (onPath) {
      mbOnPath = 1;
      mPrevPoint = mNextPoint;
      setDestPos(mNextPoint, false);
      const f32 length = getPathLength(mPathTrace);
      if (mGunStance == 4) {
        if (gotoOrder) return no;
        return length > kRunPathStance4 ? 6 : 2;
      }
      if (mGunStance >= 1 && mGunStance <= 3) {
        const s32 walk = length > kRunPathCover ? 6 : 2;
        if (!gotoOrder && (mGunStance == 1 || mGunStance == 2) &&
            (to - target->mPos).length() < kNearTarget) {
          mGunStance = 4;
          em->mAreaKeepType = 0;
        }
        return walk;
      }
      return no;
    }
    if (mWalkGoal == kWalkKeepArea) {
      if (sItem::getStageNo() == kKeepAreaDropStage) {
        em->mAreaKeepType = 0;
        mWalkGoal = kWalkTarget;
      }
    } else if (mWalkGoal == kWalkTarget) {
      const sPlayer* players = sPlayer::get();
      const cGameSys* sys = sInfoMan::env().mpGameSys;
      const u32 mask = sys ? sys->mActiveMask : 0;
      for (s32 i = 0; players && i < 4; ++i) {
        uPlayer* p = (mask & (1u << i)) && players->isPlayerActive(i) ? players->getPlayer(i) : nullptr;
        if (!p || p->mLife <= 0 || p == mpTargetPawn.get()) continue;
        setTarget(p);
        if (sEnemy* enemies = sEnemy::get()) {
          enemies->clearFocusPlayer();
          enemies->clearFocusPlayer2();
        }
        break;
      }
    }
  }
  mbOnPath = 0;
  mPrevPoint = mNextPoint;
  mNextPoint = goal();
  setDestPos(mNextPoint, false);
  mWalkGoalPos = mNodePos = mNextPoint;
  return (em->mThinkAttr & kWaitOnNoPathBit) ? 0 : no;
}

// ---- Cover searches

namespace emintel10prepare {

// The walk over the object list shared by both searches: `accepts` gets a
// spot and its squared distance to the target's player slot and answers
// whether it becomes the best so far (then with the spot's yaw). Objects
// that are no spots are settled by their kind bits without being read.
template <class Accepts>
ZeVector3 searchCover(const uEmIntel10& intel, ZeVector3 result, Accepts accepts) {
  const uPawn* target = intel.mpTargetPawn.get();
  const sPlayer* players = sPlayer::get();
  const sObjModel* objects = sObjModel::get();
  if (!target || !players || !objects) return result;
  const s32 slot = players->isPlayer(target) ? s32(static_cast<const uPlayer*>(target)->mPlayerNo) : 0;
  const cUnitRef<uNoxModel>* const list = objects->getWorkList().data();
  const u32* const kinds = objects->getWorkKinds().data();
  const size_t n = std::min(objects->getWorkList().size(), objects->getWorkKinds().size());
  for (size_t i = 0; i < n; ++i) {
    if (!(kinds[i] & sObjModel::kWorkCoverSpot)) continue;
    const auto* spot = static_cast<const uObjModel*>(list[i].get());
    if (!spot) continue;
    const CoverSpot s{spot, kinds[i]};
    // The distance the spot measured at its last move; an empty slot reads
    // -1, which no search accepts.
    const f32 v = coverOf(s).getPlayerDistSq(slot);
    f32 yaw = 0.0f;
    if (!accepts(s, v, yaw)) continue;
    result = spot->mPos + ZeVector3(std::sin(yaw), 0, std::cos(yaw)) * kCoverBeside;
  }
  return result;
}

// The tests both searches share beside their distance bands (after them:
// the bands settle most spots from their positions alone): the spot serves
// enemies, in stances 1 and 2 it is not the last cover itself, and its back
// is toward the target. `yaw` is the spot's yaw then.
bool coverFits(const uEmIntel10& intel, const CoverSpot& s, const ZeVector3& lastCover, const ZeVector3& target,
               f32& yaw) {
  const uObjModel* spot = s.mpSpot;
  if (!servesEnemies(s)) return false;
  if ((intel.mGunStance == 1 || intel.mGunStance == 2) && samePoint(spot->mPos, lastCover)) return false;
  yaw = spot->getAngleY();
  return cSub::isYawInRange(spot->mPos, target, yaw + cSub::kPi, kCoverBackRange);
}

}  // namespace emintel10prepare

ZeVector3 uEmIntel10::findAdvanceCover(const ZeVector3& goal) const {
  const uEm10* em = getEm10();
  const uPawn* target = mpTargetPawn.get();
  if (!em || !target) return goal;
  const ZeVector3 last = em->mLastCoverPos, tpos = target->mPos;
  const f32 limit = distSq(em->mPos, tpos) - kAdvanceMargin;
  f32 best = kAdvanceBest;
  return searchCover(*this, goal, [&](const CoverSpot& spot, f32 v, f32& yaw) {
    if (!(best < v && v < limit) || distSq(last, spot.mpSpot->mPos) < kAdvanceFromLast) return false;
    if (!coverFits(*this, spot, last, tpos, yaw)) return false;
    best = v;
    return true;
  });
}

ZeVector3 uEmIntel10::findRetreatCover(const ZeVector3& from) const {
  const uEm10* em = getEm10();
  const uPawn* target = mpTargetPawn.get();
  if (!em || !target) return from;
  const ZeVector3 last = em->mLastCoverPos, tpos = target->mPos;
  f32 best = kRetreatBest;
  return searchCover(*this, from, [&](const CoverSpot& spot, f32 v, f32& yaw) {
    if (!(kRetreatMin < v && v < best)) return false;
    const f32 fromLast = distSq(last, spot.mpSpot->mPos);
    if (fromLast < kRetreatMin || fromLast > kRetreatLastMax) return false;
    if (!coverFits(*this, spot, last, tpos, yaw)) return false;
    best = v;
    return true;
  });
}
