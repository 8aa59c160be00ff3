// The common enemy intel's damage and death reactions: which action shows a
// new hit or a fatal one, the think of the dying routine, the rule that ends
// every damage action, the reactions of riders and shield bearers to hits
// on what they carry, and the kills by falling out of the world.
// Bits: R is the owner's damage word of the hit (mDmgReq), F its action flags
// (mActFlag), Q its request flags for the next reaction (mActReqFlags).
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/humanoid/uEmVariant.h"
#include "game/enemy/intel/uEmIntel10.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/stage/aS201.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/ZeGeomRecords.h"

namespace emintel10damage {
// Positions count from zero, so bit(11) is 0x800; n has to stay below 32, since a wider shift of a
// u32 is undefined.
constexpr u32 bit(u32 n) { return 1u << n; }
// Parts of the hit (before and after the left-handed mirror).
constexpr s32 kHitPartHead = 2;
// The range 7 to 10 maps onto itself under mirrorPart, so a leg hit stays a leg hit for a
// left-handed owner.
bool isLegPart(s32 p) { return p >= 7 && p <= 10; }
// The owner's think attributes read here.
constexpr u32 kAttrFlyOffIgnored = bit(24), kAttrLingers = bit(19), kAttrArmyBurn = bit(6);
// The model flag of a headless owner (Q bit 9's condition).
constexpr u32 kModelHeadless = 0x40;
// The owner's body flags the deaths leave: burning, erased, erased by ice.
constexpr u32 kBodyBurning = 0x10, kBodyErased = 0x20, kBodyErasedCold = 0x40;
// The ledge test: four level segments at this height around the owner.
constexpr f32 kLedgeHeight = 40.0f, kLedgeReach = 70.0f;
// One of these bits in the surface word is enough. A segment that meets a surface without them
// does not count as a ledge.
constexpr u32 kLedgeAttr = 0x400 | 0x800 | 0x4000 | 0x40000 | 0x80000;
constexpr s32 kLedgeStage = 314;
// The kill surface of a fall out of the world and the event surface of the
// recording stage area.
constexpr u32 kAttrFallOut = 0x2000000, kAttrEvent = 0xc0000;
// The fall test runs from 10 above the previous position to 10 below the current one, so it still
// spans 20 units when the owner has not moved.
constexpr f32 kFallOutLift = 10.0f;
constexpr u32 kDamageStageKind = 1;
// Gun stance 3 may leave for a walk below this share of the maximum life
// (thousandths, so 666 of 1000 counts and 667 does not).
constexpr s64 kStanceLifeShare = 666;

// A null game system reads as offline, so callers need no check of their own.
bool isOnlineGame() {
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  return sys && sys->mOnline != 0;
}
bool isLiving(const uEm10* em) { return !em->isDead() && em->mLife >= 1; }
// The type is compared only while the unit is still held; a type left in mSkarnType after the unit
// is gone does not count.
bool hasSkarn(const uEm10* em, u32 type) { return em->mpSkarnUnit.get() && em->mSkarnType == type; }
bool isKind(const uEm10* em, u32 kind) { return em->getKindId() == kind; }
// The surface attribute word of the nearest stage hit on a segment; 0 for none.
u32 nearestAttr(const ZeVector3& from, const ZeVector3& to, ZeVector3* point, ZePlane* plane) {
  // Without a collision manager, as without a hit, the result is 0, so callers can mask it
  // directly. A surface whose own word is 0 looks the same as no surface.
  sNoxCollision* stage = sNoxCollision::get();
  if (!stage) return 0;
  sNoxCollision::HitPolygon polygon;
  if (!stage->checkLine(ZeSegment(from, to), point, plane, &polygon, kDamageStageKind, uEmIntel10::kStageMask, 0)) return 0;
  return polygon.mWord[sNoxCollision::HitPolygon::kFilter];
}
}  // namespace emintel10damage

using namespace emintel10damage;

// An odd part goes up by one and an even part down: 7 becomes 8, 10 becomes 9. Parts 0 to 2 and
// those above 10 pass unchanged, and applying it twice gives the part back.
s32 uEmIntel10::mirrorPart(s32 p) {
  // 3 and 4, 5 and 6, 7 and 8, 9 and 10 swap.
  return p >= 3 && p <= 10 ? (p % 2 ? p + 1 : p - 1) : p;
}

// Without an owner or a hit record the part is 0, which is neither head nor leg. The pickers then
// mostly end in the body reaction 108, except that an owner with a type 1 skarn ignores part 0.
s32 uEmIntel10::getHitPart() const {
  const uEm10* em = getEm10();
  const DmgInfo* latest = em ? em->mHit.getDmgInfo() : nullptr;
  if (!latest) return 0;
  const s32 p = em->getPartKind(latest->NodeNo);
  return em->mbLefty ? mirrorPart(p) : p;
}

// The lowest bit wins: R bits 21 and 23 together set only Q bit 2. When none of the four is set, Q
// stays as it was; older direction bits are not cleared here.
void uEmIntel10::setGunHitDirection(uEm10* em) {
  // The first of R bits 20-23 gives Q bit 1-4.
  for (u32 i = 0; i < 4; ++i)
    if (em->mDmgReq & bit(20 + i)) {
      em->mActReqFlags |= bit(1 + i);
      return;
    }
}

s32 uEmIntel10::guard(uEm10* em) {
  em->mGuardWord = 0;
  return 127;
}

// ---- Damage

s32 uEmIntel10::getDamageActionNo() {
  // Cleared before the early returns, so a hit that shows nothing leaves no stale action number
  // for thinkDying to compare with the owner's action.
  mReaction = -1;
  uEm10* em = getEm10();
  if (!em) return -1;
  const s32 part = getHitPart();
  if (!em->mIsHit) return -1;
  const u32 r = em->mDmgReq, f = em->mActFlag;
  u32& q = em->mActReqFlags;
  // Bits 8 to 10 describe this hit alone, so they are dropped and built again. They are updated
  // even when the hit ends up showing no action.
  q &= ~(bit(8) | bit(9) | bit(10));
  if (r & bit(18)) q |= bit(8);
  if ((f & bit(12)) && (em->mModelFlag & kModelHeadless) && !hasSkarn(em, 2)) q |= bit(9);
  if (f & bit(17)) q |= bit(10);
  // An idle owner runs the notice check for every hit that gets this far. R bit 11 only holds back
  // the noticed mark, and this must come before the next test, which leaves on that same bit.
  if (mThinkMode == kThinkIdle) {
    checkNotice(true);
    if (!(r & bit(11))) em->mbNoticed = 1;
  }
  if ((r & bit(11)) || (f & bit(1))) return -1;
  // Stance 3 is given up at half life or less: 500 of 1000 qualifies, 501 does not. The widening
  // to s64 keeps the doubling from overflowing. A goto order or the keep-stance attribute prevents
  // the change.
  if (mGunStance == 3 && !hasGotoOrder() && !(em->mThinkAttr & kAttrKeepStance) &&
      s64(em->mLife) * 2 <= s64(em->mLifeMax)) {
    mGunStance = 1;
    mCoverTries = 3;
    em->mAreaKeepType = 0;
  }
  s32 n = -1;
  // These two bits outrank everything and ignore the life left; with both set, bit 7 wins and
  // gives 132. The other reactions need at least 1 life, so an ordinary fatal hit leaves n at -1
  // here.
  if (r & (bit(7) | bit(8))) {
    mGunStance = 0;
    em->mAreaKeepType = 0;
    n = r & bit(7) ? 132 : 133;
  } else if (!(r & bit(19)) && em->mLife >= 1) {
    n = pickDamage(em, part);
  }
  if (n == 115 || n == 128) mbSubFlag0 = true;
  mReaction = n;
  return n;
}

// The first rule that applies decides, in this order: state of the owner, its kind, a type 2
// skarn, the weapon, then the common lines. Moving a block changes which reaction wins when
// several bits are set.
s32 uEmIntel10::pickDamage(uEm10* em, s32 part) {
  const u32 r = em->mDmgReq, f = em->mActFlag;
  // While F bit 2 is set, only 128 or 115 can answer a hit. Everything below therefore runs with
  // that bit clear.
  if (f & bit(2)) return r & bit(0) ? 128 : em->mbDmgBlow ? 115 : -1;
  // Q bit 0 is raised by the 130 and 131 branch of pickDamageCommon; while it stands, a hit with R
  // bit 18 gets no reaction.
  if ((f & bit(8)) || ((r & bit(18)) && (em->mActReqFlags & bit(0)))) return -1;
  if (isKind(em, uEm10::kKindEm24)) return pickDamageEm24(em, part);
  if (isKind(em, uEm10::kKindEm23)) return pickDamageEm23(em, part);
  // The undecided value has to differ from -1, because -1 is a final answer meaning no reaction.
  if (isKind(em, uEm10::kKindEm13))
    if (const s32 n = pickDamageEm13(em); n != kReqDecide) return n;
  if (hasSkarn(em, 2)) {
    if (r & bit(24)) return 138;
    return (r & bit(12)) && !(f & (bit(2) | bit(3) | bit(4))) ? 112 : -1;
  }
  const s32 kind = em->mWepType;
  // R bit 3 is tested first and silences the hit even if bit 0 is set too. Bit 0 alone gives 124
  // for weapon 8 and 129 for weapon 13.
  if (kind == 8 || kind == 13) {
    if (r & bit(3)) return -1;
    if (r & bit(0)) return kind == 8 ? 124 : 129;
    if (r & bit(17)) return 135;
    return isLegPart(part) ? 112 : 108;
  }
  if (kind == 16) return 108;
  return pickDamageCommon(em, part);
}

s32 uEmIntel10::pickDamageEm24(uEm10* em, s32 part) {
  const u32 r = em->mDmgReq, f = em->mActFlag;
  // With R bit 14 but not bit 4, an owner with F bit 3 set gets no answer in this block and goes
  // on to the weaker tests below.
  if (r & bit(14)) {
    if (r & bit(4)) return 121;
    if (!(f & (bit(2) | bit(3)))) {
      setGunHitDirection(em);
      return 120;
    }
  }
  if (f & (bit(22) | bit(18))) return -1;
  // The guard answers R bit 13 only when none of the stronger bits came with it; otherwise the hit
  // goes on and needs bit 12 to show anything.
  if ((r & bit(13)) && !(r & (bit(1) | bit(2) | bit(15) | bit(16) | bit(17)))) return guard(em);
  if (!(r & bit(12))) return -1;
  // For a hit on part 8, bit 12 alone gives 112, while bits 12 and 15 together give 108. Bits 1, 2
  // and 16 give 112 on whichever part was struck.
  if ((r & (bit(1) | bit(2) | bit(16))) || (isLegPart(part) && !(r & (bit(15) | bit(17))))) return 112;
  return 108;
}

s32 uEmIntel10::pickDamageEm23(uEm10* em, s32 part) {
  const u32 r = em->mDmgReq, f = em->mActFlag;
  // For this kind, R bit 14 always settles the hit inside the block, whatever the F flags say. The
  // direction is recorded for 120 and 127 but not for 121.
  if (r & bit(14)) {
    if (r & (bit(0) | bit(28))) {
      setGunHitDirection(em);
      return 120;
    }
    if (!(r & bit(4))) {
      setGunHitDirection(em);
      return 127;
    }
    return 121;
  }
  if (f & (bit(22) | bit(18))) return -1;
  if ((r & bit(13)) && !(r & (bit(1) | bit(2) | bit(15) | bit(16) | bit(17) | bit(29)))) return guard(em);
  if (!(r & bit(12))) return -1;
  if (r & (bit(2) | bit(16))) return 122;
  // Without bits 15, 17 and 1, a leg or bit 29 gives 123 and the rest 122. With one of them the
  // result is 108, even on a leg; bits 2 and 16 were already answered above.
  if (!(r & (bit(15) | bit(17) | bit(1)))) return (r & bit(29)) || isLegPart(part) ? 123 : 122;
  return 108;
}

// The heavy enemy's own lines; kReqDecide lets the common lines decide.
s32 uEmIntel10::pickDamageEm13(uEm10* em) {
  const u32 r = em->mDmgReq, f = em->mActFlag;
  if (r & bit(14)) {
    if (r & bit(0)) {
      setGunHitDirection(em);
      return 119;
    }
    if (r & bit(4)) return 115;
    if (!(f & (bit(2) | bit(3)))) {
      setGunHitDirection(em);
      return 127;
    }
  }
  if (f & (bit(22) | bit(18))) return -1;
  // F bit 3 switches off the guard, 134 and 112 for this kind, leaving such a hit to the common
  // lines.
  if ((r & bit(13)) && !(r & (bit(29) | bit(1))) && !(f & bit(3))) return guard(em);
  if (!(r & bit(12))) return -1;
  if ((r & bit(1)) && !(f & bit(3))) return 134;
  if ((r & bit(29)) && !(f & bit(3))) return 112;
  // Reached only with R bit 12 set and F bits 18 and 22 clear, so the common lines see this kind
  // under those conditions alone.
  return kReqDecide;
}

s32 uEmIntel10::pickDamageCommon(uEm10* em, s32 part) {
  const u32 r = em->mDmgReq;
  // A reference, not a copy: the repeated stagger below writes bit 20 back into the owner's flags.
  u32& f = em->mActFlag;
  const bool ladder = em->getLadderState() == uEm10::kLadderOn;
  // On a ladder every hit that gets here becomes 116, before strength or part is looked at.
  if (ladder) return 116;
  if (r & bit(14)) {
    if (r & bit(0)) return 128;
    if (em->mbDmgBlow) return 115;
    if (!(f & (bit(2) | bit(3)))) {
      setGunHitDirection(em);
      // Sector 2 gives 125, the others 126. If the owner is still in 126 when a hit from sector 2
      // arrives, n is 125 and F bit 20 is raised; a repeat of the same number does not raise it.
      const s32 n = em->mHitSector == 2 ? 125 : 126;
      // A second stagger in a row, the other way.
      if (em->mActionNo == (n == 125 ? 126 : 125)) f |= bit(20);
      return n;
    }
  }
  // It stands after the R bit 14 block, so those hits can still stagger an owner with F bit 22,
  // while a plain R bit 0 hit cannot reach 128.
  if (f & bit(22)) return -1;
  if (r & bit(0)) return 128;
  // The attribute shields the owner from these two ways into 115 only; the R bit 14 block above
  // reads mbDmgBlow without asking for it.
  if (!(em->mThinkAttr & kAttrFlyOffIgnored)) {
    if (em->mbDmgBlow) return 115;
    if (f & bit(11)) return r & (bit(3) | bit(11)) ? -1 : 115;
  }
  // The request bit set here makes pickDamage ignore later hits with R bit 18. Hits with R bit 17
  // skip this branch.
  if ((f & bit(3)) && !(r & bit(17))) {
    em->mActReqFlags |= bit(0);
    return f & bit(5) ? 131 : 130;
  }
  // With a type 1 skarn only a hit with R bit 12 on a known part other than the head shows, and
  // always as 108.
  if (hasSkarn(em, 1)) {
    if (!(r & bit(12)) || part == 0 || part == kHitPartHead) return -1;
    return 108;
  }
  const bool em13 = isKind(em, uEm10::kKindEm13);
  // The bits are ranked: 1, then 2, then 15, then 16, 17 and 3. Bit 15 hides the last three, so
  // bits 15 and 16 together do not give 136. F bit 18 skips the whole group.
  if (!(f & bit(18))) {
    if (r & bit(1)) return 134;
    if (r & bit(2)) return 137;
    if (!(r & bit(15))) {
      if (r & bit(16)) return 136;
      if (r & bit(17)) return 135;
      if (r & bit(3)) return f & (bit(0) | bit(2) | bit(3)) ? -1 : 124;
    } else if (em13) {
      return 112;
    }
  }
  const bool em23 = isKind(em, uEm10::kKindEm23);
  if ((f & bit(9)) && !em->mpSkarnUnit.get() && !em->isEm13Family()) return 113;
  // The ledge test comes before the choice by part, so near an edge a flinch turns into a fall; -1
  // means no ledge was found.
  if (const s32 n = pickByLedge(em); n >= 0) return n;
  if (em13 || em23) return isLegPart(part) ? 112 : 108;
  const s32 kind = em->mWepType;
  if (kind == 17) {
    if (f & bit(18)) return -1;
    return part == kHitPartHead ? 109 : 112;
  }
  if ((f & bit(18)) || em->getLadderState() != 0) return 114;
  if (part == kHitPartHead) return 109;
  if (part == 3 || part == 5 || part == 6) return 110;
  // Weapon 1 always gives 111 here. Weapon 2 does so for one seed in four: seed 8 gives 111, seed
  // 9 gives 110.
  if (part == 4) return kind == 1 || (kind == 2 && (em->mUnitSeed & 3u) == 0) ? 111 : 110;
  return isLegPart(part) ? 112 : 108;
}

// Forward, back, right, left: the first segment that meets an edge or a drop
// makes the owner fall over it (118 backward, 117 the others).
s32 uEmIntel10::pickByLedge(uEm10* em) {
  if (em->mThinkAttr & kAttrFlyOffIgnored) return -1;
  if (sItem::getStageNo() == kLedgeStage && em->getParent()) return -1;
  sNoxCollision* stage = sNoxCollision::get();
  if (!stage) return -1;
  // The ends are in the owner's own space and are turned by its yaw around its position, so index
  // 1 is behind it whichever way it faces.
  const ZeVector3 kEnds[4] = {{0, kLedgeHeight, kLedgeReach}, {0, kLedgeHeight, -kLedgeReach},
                              {kLedgeReach, kLedgeHeight, 0}, {-kLedgeReach, kLedgeHeight, 0}};
  const ZeVector3 start(0, kLedgeHeight, 0);
  for (u32 i = 0; i < 4; ++i) {
    ZeVector3 point;
    ZePlane plane;
    sNoxCollision::HitPolygon polygon;
    if (!stage->checkLineRotY(start, kEnds[i], em->mPos, em->getAngleY(), &point, &plane, &polygon, kDamageStageKind,
                              kStageMask, 0))
      continue;
    // A hit on an ordinary surface does not end the search; the next direction is still tried. The
    // owner's target point and plane are written only once a ledge is accepted.
    if (!(polygon.mWord[sNoxCollision::HitPolygon::kFilter] & kLedgeAttr)) continue;
    em->setIntelTargetPos(point);
    em->mDestPlane = ZeVector4(plane.n.x, plane.n.y, plane.n.z, plane.e);
    return i == 1 ? 118 : 117;
  }
  return -1;
}

// ---- Death

s32 uEmIntel10::getDeathActionNo() {
  mReaction = -1;
  uEm10* em = getEm10();
  if (!em) return -1;
  // Picking a death also changes the owner, by hiding it or setting body flags, so it is done once
  // and the result is kept in mReaction for thinkDying.
  const s32 n = pickDeath(em, getHitPart());
  if (n == 115) mbSubFlag0 = true;
  mReaction = n;
  return n;
}

s32 uEmIntel10::pickDeath(uEm10* em, s32 part) {
  const u32 r = em->mDmgReq, f = em->mActFlag, q = em->mActReqFlags, attr = em->mThinkAttr;
  const u32 seed = em->mUnitSeed;
  const bool em23 = isKind(em, uEm10::kKindEm23);
  const bool em13or24 = isKind(em, uEm10::kKindEm13) || isKind(em, uEm10::kKindEm24);
  const s32 kind = em->mWepType;
  // These bits outrank every other death. F bit 5 selects 146, otherwise F bit 2 or 3 selects 145,
  // and an owner with none of them gets 144.
  if (r & (bit(9) | bit(10))) return f & bit(5) ? 146 : f & (bit(2) | bit(3)) ? 145 : 144;
  // The owner disappears at once here, before 150 even starts. Bit 5 decides which body flag is
  // left, also when bit 25 or 17 came with it.
  if (!em23 && (r & (bit(5) | bit(25) | bit(17)))) {
    em->setDrawEnable(false);
    em->mBodyFlags |= r & bit(5) ? kBodyErased : kBodyErasedCold;
    return 150;
  }
  if (r & bit(27)) return 149;
  if (r & bit(26)) return 147;
  if (kind == 16) return 139;
  if (em->getLadderState() == uEm10::kLadderOn) return 116;
  if (hasSkarn(em, 2) && !(f & (bit(2) | bit(3)))) return 143;
  // Outside an event action, F bit 8 suppresses the death action. The deaths above this line are
  // not held back by it.
  if ((f & bit(8)) && !isInEventAction(em)) return -1;
  if (em23) return f & (bit(18) | bit(11)) ? -1 : 139;
  if (isOnlineGame() && em13or24) {
    if (f & (bit(2) | bit(3))) return f & bit(5) ? 142 : 141;
    return f & (bit(18) | bit(11)) ? -1 : 139;
  }
  if ((kind == 8 || kind == 13) && !(f & bit(3))) return 139;
  // The burning mark is set before the action is chosen, so a body that ends in 141 or 115 carries
  // it too, not only one that plays 134.
  if (r & bit(1)) em->mBodyFlags |= kBodyBurning;
  if (f & bit(3)) return f & bit(5) ? 142 : 141;
  if (attr & kAttrFlyOffIgnored) return 139;
  if ((f & (bit(2) | bit(4) | bit(11))) || (r & bit(6)) || em->mbDmgBlow) return 115;
  if (f & bit(9)) return 113;
  if (f & bit(18)) return f & bit(8) ? -1 : 114;
  if (r & bit(1)) return 134;
  if (r & bit(17)) return 135;
  if (r & bit(16)) return 136;
  if (isKind(em, uEm10::kKindEm14) && (attr & kAttrArmyBurn)) return 148;
  if (em->mBreakRegionBit & 1) {
    if (hasSkarn(em, 1)) return seed & bit(3) ? 140 : 139;
    if (!(q & bit(6))) {
      // The seed without its low three bits picks the entry: seed 0 gives 115, seed 8 gives 139,
      // seed 16 gives 140.
      static constexpr s32 kHeadless[3] = {115, 139, 140};
      return kHeadless[(seed >> 3) % 3];
    }
    // Q bit 6 is set here. An owner in action 0 or 1 passes on to the general choice; in other
    // actions it gets 140, 139 or nothing.
    if (em->mActionNo != 0 && em->mActionNo != 1) {
      if (f & bit(10)) return 140;
      return isInEventAction(em) ? 139 : -1;
    }
  }
  if (em13or24) return 139;
  // One seed in three falls as 115 after a head hit, one in five otherwise. Seed 9 gives 115 for
  // the head (9 % 3 is 0) and 139 elsewhere (9 % 5 is 4).
  return seed % (part == kHitPartHead ? 3u : 5u) != 0 ? 139 : 115;
}

// ---- The dying routine

void uEmIntel10::thinkDying() {
  uEm10* em = getEm10();
  if (!em) return;
  // Refreshed before anything else, because the tests below compare it with the reaction chosen by
  // getDeathActionNo.
  mOwnerAction = em->mActionNo;
  const bool ended = em->mbActEnd != 0;
  if (mOwnerAction == 150) {
    if (!ended) return;
    // The tougher kinds and lingering bodies stay until nothing shows them.
    const bool lingers = em->isEm13Family() || (em->mThinkAttr & kAttrLingers);
    // Offline, a lingering owner is tested again on each think until it is no longer drawn.
    // Online, or without lingering, the end of 150 is enough.
    if (isOnlineGame() || !lingers || !em->isDraw()) {
      setRoutine(kRoutineEnd);
      em->mRno = kRoutineEnd;
    }
    return;
  }
  if (isInEventAction(em)) return;
  checkStageCrossing();
  const u32 f = em->mActFlag;
  // F bit 23 lets a body react once more: a hit record with flags and more than 0 damage points
  // requests 147.
  if (f & bit(23)) {
    const DmgInfo* latest = em->mHit.getDmgInfo();
    if (latest && latest->Flag && latest->DmgPoint > 0) requestOwnerAction(147);
  }
  // Only the end of what shows the death goes on (an idle action left over
  // from before the kill does not).
  const bool deathShown = mOwnerAction == mReaction || (mOwnerAction >= 139 && mOwnerAction <= 150);
  if (!ended || !deathShown) return;
  // Down means F bit 2 or 3. An owner not yet down gets 140, or 139 for Em23; the end of that
  // action counts as a shown death too and brings the choice back here.
  const bool down = (f & (bit(2) | bit(3))) != 0;
  if (isOnlineGame() && !(f & bit(1)) && down && em->isEm13Family())
    requestOwnerAction(f & bit(5) ? 142 : 141);
  else if (down || (f & bit(1)))
    requestOwnerAction(150);
  else
    requestOwnerAction(isKind(em, uEm10::kKindEm23) ? 139 : 140);
}

// ---- The end of a damage action

bool uEmIntel10::endDamageAction() {
  uEm10* em = getEm10();
  if (!em) return false;
  // The target is chosen before the life check, so this happens even for an owner that is about to
  // be killed below.
  chooseTarget();
  const u32 f = em->mActFlag;
  if (f & (bit(2) | bit(3))) {
    // A lying owner can reach the end of its action without life; the kill is made and recorded
    // here, and false is returned because no next action is posted.
    if (em->mLife < 1) {
      killOwner();
      if (aGame* game = aGame::get()) {
        // Only a slot from 0 to kPlayerNum - 1 credits a player. Another value records the kill
        // with a null hit, where the cast picks the overload.
        const s32 slot = em->mLastAttacker;
        if (slot >= 0 && slot < s32(kPlayerNum))
          game->recordEnemyKillByPlayer(em, slot, em->mAtkWeaponKind);
        else
          game->recordEnemyKill(em, static_cast<const DmgInfo*>(nullptr));
      }
      return false;
    }
    return post(f & bit(5) ? 107 : 106);
  }
  const s32 kind = em->mWepType;
  // This is an owner with empty hands that started with weapon 6 and still has some left. If its
  // last throw no longer counts, that link is cleared and 41 is posted.
  if (kind == 0 && !em->mpSkarnUnit.get() && em->mWepTypeOrg == 6 && em->mWepNum > 0) {
    if (thrownItemCounts()) return post(kReqDecide);
    em->mpLastThrown.clear();
    return post(41);
  }
  // A failed attack falls through; of the rules below, only the one for stance 3 can still apply
  // to weapon 15.
  if (kind == 15) {
    mCoolTimer = 0.0f;
    if (tryAttack()) return true;
  }
  if (kind == 17 && em->mbReloadPending) return post(69);
  if (kind == 4) return post(58);
  // The product is taken in s64, since a life above about 2.1 million times 1000 would overflow 32
  // bits. The chance is drawn last, only when stance and life allow it.
  if (mGunStance == 3 && s64(em->mLife) * 1000 <= s64(em->mLifeMax) * kStanceLifeShare && chance(3)) return post(6);
  return post(kReqDecide);
}

// ---- Falls out of the world and event surfaces

bool uEmIntel10::checkFallOut() {
  uEm10* em = getEm10();
  // Because the fall sets the life to 0, this test also keeps one fall from being recorded again
  // on the next call.
  if (!em || !isLiving(em)) return false;
  const ZeVector3 lift(0, kFallOutLift, 0);
  ZeVector3 point;
  ZePlane plane;
  // The height is tested first, so an owner that is already low enough costs no collision query.
  const bool out = em->mPos.y <= kFallOutHeight ||
                   (nearestAttr(em->mPrevPos + lift, em->mPos - lift, &point, &plane) & kAttrFallOut);
  if (!out) return false;
  em->setLife(0);
  killOwner();
  if (aGame* game = aGame::get()) game->recordEnemyKill(em, static_cast<const DmgInfo*>(nullptr));
  // The death is chosen after life and kill are settled. The result is true even when no action is
  // requested, because the owner has died either way.
  if (const s32 n = getDeathActionNo(); n != -1) requestOwnerAction(n);
  return true;
}

bool uEmIntel10::checkStageCrossing() {
  uEm10* em = getEm10();
  aStageBase* current = aStageBase::getCurrent();
  aS201* area = current ? current->castTo<aS201>() : nullptr;
  if (!em || !area) return false;
  // The nearest surface on the move is the event surface: nothing solid before it.
  ZeVector3 point;
  ZePlane plane;
  // The segment is the move itself, without the lift of checkFallOut, so the surface has to be
  // crossed and not merely stood near.
  if (!(nearestAttr(em->mPrevPos, em->mPos, &point, &plane) & kAttrEvent)) return false;
  area->recordCrossing(em->mPos);
  return true;
}

// ---- Riders and shield bearers

uWeapon* uEmIntel10::getShield(const uEm10* em) {
  // Only these three weapon classes count as a shield; anything else in the second hand gives
  // null, which the callers test.
  uPawn* second = em->mpSubWeapon.get();
  if (!second || !(second->castTo<uWp60>() || second->castTo<uWp63>() || second->castTo<uWp61>())) return nullptr;
  return static_cast<uWeapon*>(second);
}

// A shield with no life left gives 124, one that still holds gives 129. The shield must not be
// null.
s32 uEmIntel10::getShieldRecoil(const uWeapon* shield) { return shield->mLife < 1 ? 124 : 129; }

// A shield's struck byte is its weak flag: set for the frame by a strong or
// close strike, and when the shield falls.
static bool isShieldStruck(uWeapon* shield) {
  if (const auto* s = shield->castTo<uWp60>()) return s->mbWeak != 0;
  if (const auto* s = shield->castTo<uWp63>()) return s->mbWeak != 0;
  if (const auto* s = shield->castTo<uWp61>()) return s->mbWeak != 0;
  return false;
}

// Always returns true, so callers can return it directly to say that the hit has been answered.
bool uEmIntel10::requestRiderReaction(uEm10* em, s32 no) {
  requestOwnerAction(no);
  em->sendOwnerChange();
  return true;
}

bool uEmIntel10::reactToShield(uEm10* em) {
  uWeapon* shield = getShield(em);
  if (!shield || !isShieldStruck(shield)) return false;
  return requestRiderReaction(em, getShieldRecoil(shield));
}

bool uEmIntel10::reactToHelmet(uEm10* em) {
  const uEm12* helmeted = em->castTo<uEm12>();
  if (!helmeted) return false;
  // Noticing is not a reaction: the function goes on, and without the stagger mark it still
  // returns false, leaving reactAsRider free to try the next rule.
  if (helmeted->isNoticeSet() && mThinkMode == kThinkIdle) {
    checkNotice(true);
    em->mbNoticed = 1;
  }
  if (!helmeted->isStaggerSet() || (em->mActFlag & (bit(2) | bit(3)))) return false;
  const s32 kind = em->mWepType;
  // 124 stays for the remaining weapons, and for weapon 8 when no shield is found. With a shield,
  // its life decides between 124 and 129.
  s32 n = 124;
  if (kind == 16) {
    n = 108;
  } else if (kind == 8) {
    if (const uWeapon* shield = getShield(em)) n = getShieldRecoil(shield);
  }
  return requestRiderReaction(em, n);
}

bool uEmIntel10::reactToStruckCharge(uEm10* em) {
  uPawn* held = em->mpWeapon.get();
  auto* charge = held ? held->castTo<uWp5a>() : nullptr;
  // Only an idle owner reacts to its struck charge; once it has left the idle mode, the hit on the
  // charge is left alone here.
  if (mThinkMode != kThinkIdle || !charge || !charge->isHitByOther()) return false;
  checkNotice(true);
  em->mbNoticed = 1;
  return requestRiderReaction(em, 124);
}

bool uEmIntel10::reactAsRider() {
  uEm10* em = getEm10();
  if (!em || !isLiving(em)) return false;
  const s32 kind = em->mWepType;
  // The order is shield, helmet, charge, and the first that answers ends the search, so at most
  // one reaction is requested per call.
  if ((kind == 8 || kind == 13) && reactToShield(em)) return true;
  if ((isKind(em, uEm10::kKindEm12) || isKind(em, uEm10::kKindEm24)) && reactToHelmet(em)) return true;
  return kind == 1 && reactToStruckCharge(em);
}
