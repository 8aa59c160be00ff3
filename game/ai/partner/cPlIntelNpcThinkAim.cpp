// The partner think's line of fire (step 6) and aim point (step 7): which
// body point of the target to aim at, whether the line to it is free, the
// debounced line-of-fire flag, and the target point of the frame.
#include "game/ai/partner/cPlIntelNpcOwner.h"
#include "game/ai/partner/cPlIntelNpcThink.h"

#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/uEm42.h"
#include "game/enemy/uEm80.h"
#include "game/enemy/uEmKinds.h"
#include "game/flow/manager/sObjModel.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/collision/sNoxCollision.h"

namespace npcthinkaim {
// A mask of three bits, 0x8000, 0x10000 and 0x20000. The code here tests it with a plain AND, so
// one set bit is enough to make mForcedAimPos take over both the line test and the aim point.
constexpr u32 kSituationForced = 0x38000;
constexpr u32 kTutorial = 0x20000000;
// The stage segment test: segment kind 2 and the owner's equip masks.
constexpr u32 kSegmentKind = 2;
// The masks share 0x80005000 and differ in one bit each, 0x400 against 0x800, so neither is a
// subset of the other.
constexpr u32 kMaskDefault = 0x80005400u, kMaskPiercing = 0x80005800u;
// The index matters as much as the joint: entries 0 and 1 are dropped by the guard tests in
// findAimJoint, and entries 4 and 5 (joints 18 and 22) go first for two weapon types.
constexpr s32 kEm10Joints[6] = {4, 1, 8, 13, 18, 22};
// The lock-on launcher and the boss parts it is meant for.
constexpr u32 kLockLauncher = 308, kLockGun = 289;
constexpr u32 kCoreShowsSpot = 0x80;
constexpr s32 kCoreJoint = 15;
const ZeVector3 kCoreOffset(0, 300, 0);

u32 heldId(uPlayer* player) { return cPlIntelNpcThink::equipIdOf(player); }
// The player holds the lock-on launcher as its weapon unit.
uWp34* heldLockLauncher(uPlayer* player) {
  // The id is compared before the weapon unit is fetched. A matching id can still give null here,
  // when no unit exists or it is of another class, so callers test the pointer apart from the id.
  if (!player || heldId(player) != kLockLauncher) return nullptr;
  uWeapon* unit = player->mItemManager.getWeaponUnit(cItemManager::kSelectEquip1);
  return unit ? unit->castTo<uWp34>() : nullptr;
}

bool isEm10Kind(u32 kind) { return (kind >= 0x10 && kind <= 0x15) || kind == 0x1f || kind == 0x92; }

// The weak point of the burrowing creature seen from a quadrant: bit,
// joint and part, in the order tried.
struct WeakPoint {
  u32 mBit;
  s32 mJoint, mPart;
};
// The first entry of a row whose bit is open wins, so order is priority. The right and left rows
// hold the same three bits in a different order: with 0x90 open, the right row gives joint 120 and
// the left row joint 113.
constexpr WeakPoint kEm34Points[4][3] = {
    {{0x1, 126, 27}, {0x8, 113, 28}, {0x40, 120, 29}},     // front
    {{0x2, 126, 27}, {0x80, 120, 29}, {0x10, 113, 28}},    // right
    {{0x2, 126, 27}, {0x10, 113, 28}, {0x80, 120, 29}},    // left
    {{0x4, 126, 27}, {0x20, 113, 28}, {0x100, 120, 29}}};  // behind
}  // namespace npcthinkaim

using namespace npcthinkaim;

// Puts the record on joint 0 with no offset. Part -1 means that no particular part is wanted,
// which isAimOnPart accepts at once.
void cPlIntelNpcThink::resetAimRecord(uPawn* unit) {
  mpAimUnit = unit;
  mAimJoint = 0;
  mAimPart = -1;
  mAimOffset = ZeVector3(0, 0, 0);
}

// Turns the aim record into a world point. The offset is in the joint's own space, so it turns
// with the joint; the extra 1.0 in y is added afterwards in world space. Without a unit the result
// is the world origin, not a failure code.
ZeVector3 cPlIntelNpcThink::computeAimPoint() const {
  const uPawn* unit = mpAimUnit.get();
  if (!unit) return ZeVector3(0, 0, 0);
  // With mSectionA at 1 outside the tutorial flag, joint 0 replaces the recorded joint, but the
  // recorded offset still applies.
  const s32 joint = (mSectionA == 1 && !(mThinkFlags & kTutorial)) ? 0 : mAimJoint;
  ZeMatrix m;
  unit->getJointWorldMat(&m, joint);
  ZeVector3 out;
  cSub::transformPointByMatrix(out, mAimOffset, m);
  out.y += 1.0f;
  return out;
}

// The stage is tested first and the objects only if the stage lets the line through. A manager
// that does not exist counts as no obstacle. The raise goes to the object test alone.
bool cPlIntelNpcThink::isLineBlocked(const ZeVector3& from, const ZeVector3& to, f32 objectRaise) const {
  const u32 id = cPlIntelNpcThink::equipIdOf(getOwner());
  const u32 mask = (id == 268 || id == 269 || id == 309) ? kMaskPiercing : kMaskDefault;
  sNoxCollision* stage = sNoxCollision::get();
  if (stage && stage->checkLineNearest(from, to, kSegmentKind, mask, 0.0f)) return true;
  sObjModel* objects = sObjModel::get();
  return objects && objects->checkLine(from, to, objectRaise, nullptr, 0);
}

// While this holds, updateLineOfFire does not search for a new joint and keeps following the one
// already recorded.
bool cPlIntelNpcThink::isTargetButtonOffered() const {
  const uPlayer* leader = mpLeader.get();
  if (!leader || (mThinkFlags & kTutorial)) return false;
  const uEnemy* enemy = mpTarget.get() ? mpTarget.get()->castTo<uEnemy>() : nullptr;
  const uPlayer* owner = getOwner();
  const s32 slot = owner ? s32(owner->mPlayerNo) : -1;
  return enemy && enemy->getPerPlayerByte(slot) != 0 && !(leader->mStatus & npcowner::kStatusHeld);
}

// With a part in the record, the owner's own aim must have a unit and sit on that same part
// number; the units themselves are not compared.
bool cPlIntelNpcThink::isAimOnPart() const {
  if (mAimPart == -1) return true;
  const uPlayer* owner = getOwner();
  return owner && owner->mpAimUnit.get() && owner->mAimPart >= 0 && owner->mAimPart == mAimPart;
}

// Tries aim candidates in an order that depends on the target's kind and stops at the first one
// with a free line, leaving the record and mAimJointPos on it. Without a leader it returns before
// touching the record; without a target it returns after emptying it.
bool cPlIntelNpcThink::findAimJoint() {
  if (!mpLeader.get()) return false;
  uPawn* target = mpTarget.get();
  uPlayer* owner = getOwner();
  resetAimRecord(target);
  mbNoAimPart = 0;
  if (!target) return false;
  // Writes the candidate into the record before testing it, because computeAimPoint reads the
  // record. A blocked candidate therefore stays recorded until the next attempt or reset, which is
  // why the failing ends of the search reset it.
  auto attempt = [&](uPawn* unit, s32 joint, s32 part, const ZeVector3& offset) {
    mpAimUnit = unit;
    mAimJoint = joint;
    mAimPart = part;
    mAimOffset = offset;
    mAimJointPos = computeAimPoint();
    return !isLineBlocked(mOwnerRefPos, mAimJointPos);
  };
  const ZeVector3 zero(0, 0, 0);
  const ZeVector3 own = posOf(owner), at = posOf(target);
  const u32 kind = cPlIntelNpcThink::kindNumberOf(target);
  if (isEm10Kind(kind) && target->isKindOf(&uEm10::DTI)) {
    auto* em = static_cast<uEm10*>(target);
    // The direction from the owner to the target with the height dropped, so the guard tests work
    // on the ground plane.
    const ZeVector3 dir(at.x - own.x, 0, at.z - own.z);
    bool use[6] = {true, true, true, true, true, true};
    if (em->isGuarded(2, dir)) use[0] = false;
    if (em->isGuarded(1, dir)) use[1] = false;
    // Joints 18 and 22 are tried ahead of the rotation below for these two weapon types.
    if (em->mWepType == 8 || em->mWepType == 13)
      for (s32 i : {4, 5})
        if (attempt(target, kEm10Joints[i], -1, zero)) return true;
    // The starting joint rotates with the owner's frame count, so successive searches need not
    // settle on the same joint: frame 100 gives 100 % 6 = 4, joint 18. If it is blocked, the loop
    // takes the first free joint in table order.
    const s32 first = s32(owner->mFrameCount % 6u);
    if (use[first] && attempt(target, kEm10Joints[first], -1, zero)) return true;
    for (s32 i = 0; i < 6; ++i)
      if (use[i] && attempt(target, kEm10Joints[i], -1, zero)) return true;
  } else if (kind == 0x34 && target->isKindOf(&uEm34::DTI)) {
    const u32 open = static_cast<uEm34*>(target)->mOpenPoints;
    // The quadrant is masked with 3 where it is used, which keeps the table index between 0 and 3.
    const s32 quadrant = cSub::getDirectionQuadrant(at, own, yawOf(target));
    const WeakPoint* chosen = nullptr;
    for (const WeakPoint& w : kEm34Points[quadrant & 3])
      if (!chosen && (open & w.mBit)) chosen = &w;
    if (!chosen) {
      // No weak point is open on this side, so the search ends without trying the general body
      // point. The flag tells this case apart from a blocked line.
      mbNoAimPart = 1;
      return false;
    }
    if (attempt(target, chosen->mJoint, chosen->mPart, zero)) return true;
  } else if (kind == 0x40 && target->isKindOf(&uEm40::DTI)) {
    const auto* giant = static_cast<uEm40*>(target);
    if (giant->isPartFlagSet(1) && attempt(target, 13, -1, zero)) return true;
    if (giant->isPartFlagSet(0) && attempt(target, 19, -1, zero)) return true;
  } else if (kind == 0x41 && target->isKindOf(&uEm41::DTI)) {
    auto* giant = static_cast<uEm41*>(target);
    // An exposed core with health left comes first. If each core is blocked or spent, the search
    // goes on to the arm and then to joint 13.
    if (giant->mbCoreExposed) {
      for (auto& ref : giant->mpCore)
        if (uEm41Core* core = ref.get(); core && core->mPartHealth > 0 && attempt(core, kCoreJoint, -1, zero))
          return true;
    } else if (heldId(mpLeader.get()) == kLockGun) {
      // With the core closed and the leader holding weapon 289, the partner looks for no other
      // point on this target.
      return false;
    }
    if (uEm41Arm* arm = giant->mpArm.get(); arm && !giant->isPartFlagSet(0) && attempt(arm, 7, -1, zero))
      return true;
    if (!giant->isPartFlagSet(1) && attempt(target, 13, -1, zero)) return true;
  } else if (kind == 0x42 && (target->isKindOf(&uEm42Tentacle::DTI) || target->isKindOf(&uEm42Slime::DTI))) {
    if (attempt(target, 0, -1, ZeVector3(0, 20, 0))) return true;
  } else if (kind == 0x42 && target->isKindOf(&uEm42::DTI)) {
    auto* boss = static_cast<uEm42*>(target);
    const uWp34* leaderLauncher = heldLockLauncher(mpLeader.get());
    const bool leaderLock = heldId(mpLeader.get()) == kLockLauncher;
    // Joint 47 is passed over while the leader's launcher still has time on TimerNow. A leader
    // without that launcher gives a null pointer and does not hold the partner back.
    if ((boss->mExposedFlags & 0x1) && !(leaderLauncher && leaderLauncher->TimerNow > 0.0f) &&
        attempt(target, 47, -1, zero))
      return true;
    // A partner with the launcher itself prefers the core in mpLeaderContact over the order of the
    // core list.
    if (heldId(owner) == kLockLauncher)
      if (uPawn* contact = mpLeaderContact.get();
          contact && contact->isKindOf(&uEm42Core::DTI) && attempt(contact, kCoreJoint, -1, kCoreOffset))
        return true;
    for (auto& ref : boss->mpCore) {
      uEm42Core* core = ref.get();
      if (!core || !core->isVisible() || core->mActionNo == 3 || core->mActionNo == 5) continue;
      // A core showing this bit is left out while the leader has the launcher in hand.
      if (leaderLock && (core->mExposedFlags & kCoreShowsSpot)) continue;
      if (attempt(core, kCoreJoint, -1, kCoreOffset)) return true;
    }
    // This kind does not go on to the general body point. The record returns to joint 0 of the
    // boss, so it does not stay on a core that was blocked.
    resetAimRecord(target);
    mAimJointPos = computeAimPoint();
    return false;
  } else if (kind == 0x43 && target->isKindOf(&uEm43::DTI)) {
    const u32 flags = static_cast<uEm43*>(target)->mExposure;
    // Three points on the same joint 3, told apart by offset: two mirrored in x at 72 and -72,
    // then a middle one. Each needs its own exposure bit.
    if ((flags & 0x4) && attempt(target, 3, -1, ZeVector3(72, 112, 263))) return true;
    if ((flags & 0x8) && attempt(target, 3, -1, ZeVector3(-72, 112, 263))) return true;
    if ((flags & 0x2) && attempt(target, 3, -1, ZeVector3(0, -18, 266))) return true;
    ZeVector3 a, b;
    target->getJointPos(&a, 115, 0.0f);
    target->getJointPos(&b, 117, 0.0f);
    // Takes whichever of the two joints is nearer to the owner; at equal distance joint 115 is
    // used.
    if (attempt(target, cSub::dist(own, b) < cSub::dist(own, a) ? 117 : 115, -1, zero)) return true;
  } else if (kind == 0x44) {
    if (attempt(target, 97, -1, zero)) return true;
  } else if (kind == 0x45) {
    if ((target->getDTI()->getId() & 0xff) == 0 && attempt(target, 4, -1, ZeVector3(0, 0, 10))) return true;
  } else if (kind == 0x82) {
    // The z offset changes sign with the yaw test, so the point moves to the other side of joint 2
    // when the owner does.
    const bool facing = cSub::isYawInRange(at, own, yawOf(target), cSub::kPi * 0.5f);
    if (attempt(target, 2, -1, ZeVector3(5, 10, facing ? 13.0f : -13.0f))) return true;
  } else if (kind == 0x84) {
    if (attempt(target, cSub::getEnemyInfoWord(target), 13, zero)) return true;
  }
  // The general body point serves the kinds without a branch above, and the branches that ran
  // through with their own candidates blocked.
  if (attempt(target, cSub::getEnemyInfoWord(target), -1, zero)) return true;
  resetAimRecord(target);
  mAimJointPos = computeAimPoint();
  return false;
}

// Keeps two flags: mbLineClear is the raw result of the latest test, and mbLineOfFire is its
// debounced form. A forced aim is tested on each call, a normal target only when its timer allows.
void cPlIntelNpcThink::updateLineOfFire() {
  uPawn* target = mpTarget.get();
  if (mSituation & kSituationForced) {
    mbLineClear = isLineBlocked(mOwnerRefPos, mForcedAimPos) ? 0 : 1;
  } else if (target) {
    // The joint search can cost many line tests, so it runs once per mLineCheckPeriod. Between
    // searches the recorded joint is kept and its world point recomputed, so the aim follows a
    // moving target while mbLineClear keeps its last result.
    if (mLineCheckTimer <= 0.0f && !isTargetButtonOffered()) {
      mLineCheckTimer = mLineCheckPeriod;
      mbLineChecked = 1;
      mbLineClear = findAimJoint() ? 1 : 0;
    } else {
      if (!mpAimUnit.get()) resetAimRecord(target);
      mAimJointPos = computeAimPoint();
    }
  }
  // The stored flag is a number, while the debounce works on a bool, hence the copy in and out.
  bool on = mbLineOfFire != 0;
  cSub::updateDebounce(on, mbLineClear, mLineOfFireTimer, mLineOnDelay, mLineOffDelay);
  mbLineOfFire = on ? 1 : 0;
}

// Sets both points of the frame. A forced aim beats everything, selector 3 takes the throw point
// and ignores the point passed in, and otherwise the caller's point is used. mpPointTarget takes
// the unit in each case.
void cPlIntelNpcThink::updateAimPoint(s32 selector, const ZeVector3& point, uPawn* unit) {
  mTargetSpot = mTargetPos = ZeVector3(0, 0, 0);
  mpPointTarget = unit;
  if (mSituation & kSituationForced) {
    mTargetSpot = mTargetPos = mForcedAimPos;
  } else if (selector == 3) {
    mTargetSpot = mTargetPos = mThrowAimPos;
  } else {
    mTargetSpot = point;
    // mTargetSpot is the exact point aimed at, while mTargetPos is normally where the unit stands.
    // For the three kinds listed below, mTargetPos takes the exact point as well.
    mTargetPos = unit ? posOf(unit) : point;
    const u32 kind = cPlIntelNpcThink::kindNumberOf(unit);
    if (unit && (kind == 0x42 || kind == 0x43 || kind == 0x46)) mTargetPos = point;
  }
}
