// Starts of the common humanoid enemy's damage reactions: the choice of the
// reaction motion by hit sector, body part, the enemy's fixed number, the
// weapon kind and the request and previous action bits (the four large
// tables as choosers the tests and benchmarks read), the bits and members
// each reaction prepares for its move, its voice and its held items.
#include <cmath>

#include "game/enemy/em10/cEm10ActDmg.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/humanoid/uEm10Kinds.h"
#include "game/enemy/humanoid/uEm10Motions.h"
#include "game/enemy/humanoid/uEmVariant.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/sound/sNoxSound.h"

namespace e10dmg {

// The kFlag and kPrev bits live in the action flag word, the kReq bits in the separate request
// word. Equal values therefore do not clash: 0x200 is kFlagKeepGun in one and kReqKnockDown in the
// other.
constexpr u32 kFlagDamage = 0x1, kFlagDown = 0x4, kFlagLying = 0x8, kFlagFaceDown = 0x20, kFlagHeavy = 0x40;
constexpr u32 kFlagAir = 0x100, kFlagKeepGun = 0x200, kFlagYoroF = 0x4000, kFlagYoroB = 0x8000;
constexpr u32 kFlagFrozen = 0x200000, kFlagGGChain = 0x400000;
constexpr u32 kPrevGrabbing = 0x400, kPrevYoroVariant = 0x100000;
constexpr u32 kReqSpecial = 0x100, kReqKnockDown = 0x200, kReqFlyoff = 0x400;
constexpr u32 kAirMask = 0x3ff3b300;
constexpr f32 kPi = 3.14159265f;
constexpr f32 kTurnAtOnce = 100000.0f;  // degrees per second: in practice at once
// Indexed by cue number, so the order is fixed. Cue 1 gives 321 and cue 14 gives 327; several cues
// share an entry, as 7 and 15 do with 324.
constexpr s32 kCueEntry[] = {303, 321, 322, 329, 303, 314, 323, 324, 331, 312, 313,
                             326, 325, 328, 327, 324, 317, 315, 316, 318, 319};
constexpr s32 kStunCount[cEmAction::kPlayerLevelNum] = {6, 6, 6, 6, 4, 4, 4, 4, 2, 2, 2};

bool isRifleKind(s32 k) { return k == 11 || k == 14; }
bool isKind(const em10::DmgInput& in, u32 kind) { return in.mKind == kind; }
// The interrupted action was a plain standing one: a chance of the knock-down.
bool plainBefore(const em10::DmgInput& in) {
  // Bit 0x1 is the damage bit that begin() raises, so the interrupted action must have carried it
  // without being down. The seed is fixed per unit: a unit whose seed is a multiple of 8 passes
  // this each time, the others never.
  return (in.mPrev & 0x1) && !(in.mPrev & kFlagDown) && in.mSeed % 8 == 0;
}

// Collects one choice. A second motion() call replaces the list and index, but bits already raised
// stay in, because they are ORed.
struct Pick {
  em10::DmgChoice c;
  void motion(s32 list, s32 index, u32 bits = 0) {
    c.mList = list;
    c.mIndex = index;
    c.mBits |= bits;
  }
  // Uses a request bit: the choice clears it from the enemy.
  bool takes(const em10::DmgInput& in, u32 bit) {
    // Only the choice records the use; the enemy's own word changes later in apply(). The choosers
    // call this inside else-if chains, so a request whose branch is not reached stays pending for
    // a later reaction.
    if (!(in.mReq & bit)) return false;
    c.mReqUsed |= bit;
    return true;
  }
};
}  // namespace e10dmg

namespace em10 {

s32 getVoiceCueEntry(s32 cue) {
  // The range test comes before the table read, so a negative cue or one past the end gives -1
  // instead of reading outside the array.
  return cue >= 0 && cue < s32(std::size(e10dmg::kCueEntry)) ? e10dmg::kCueEntry[cue] : -1;
}

s32 getFlashStunCount(s32 level) {
  // Clamped at both ends: level -3 reads entry 0 and gives 6 loops, level 5 gives 4, and a level
  // past the table gives the last entry, 2.
  return e10dmg::kStunCount[level < 0                             ? 0
                            : level >= cEmAction::kPlayerLevelNum ? cEmAction::kPlayerLevelNum - 1
                                                                  : level];
}

// The order of the tests is the priority: enemy kind, then weapon kinds 16, 17, 8 and 13, then the
// knock-down request, a broken grab, weapon kind 2, the rifles, the special request and last the
// seed. Nothing is random, so equal input gives an equal choice.
DmgChoice chooseBodyReaction(const DmgInput& in) {
  e10dmg::Pick p;
  const bool front = in.mSector == 1;
  const u32 n = in.mSeed;
  const s32 k = in.mWepKind;
  // Phase 1 together with the follow flag is what cEm10ActDmgBody::start() turns into the strong
  // stagger with prompt case 1. Weapon kind 14 gets the ordinary 5:0 with neither.
  auto heavy = [&] {
    if (k == 14) return p.motion(5, 0);
    p.motion(9, 96);
    p.c.mPhase = 1;
    p.c.mFollow = 1;
  };
  if (e10dmg::isKind(in, uEm10::kKindEm24)) {
    p.motion(7, front ? 61 : 60);
  } else if (e10dmg::isKind(in, uEm10::kKindEm13) || e10dmg::isKind(in, uEm10::kKindEm23)) {
    p.motion(5, front || n % 2 == 0 ? 0 : 4);
  } else if (k == 16) {
    p.motion(5, 3);
  } else if (k == 17) {
    p.motion(2, 181);
  } else if (k == 8) {
    p.motion(7, front ? 167 : 169);
  } else if (k == 13) {
    p.motion(2, front ? 67 : 69);
  } else if (p.takes(in, e10dmg::kReqKnockDown)) {
    // The fall raises the down bit and the knock-back does not, so later reactions that test for a
    // downed body treat the two differently.
    if (n % 2)
      p.motion(em10_motion::kDamageList, em10_motion::kDmgFall, e10dmg::kFlagDown);
    else
      p.motion(em10_motion::kDamageList, em10_motion::kDmgKnockBack);
  } else if (in.mPrev & e10dmg::kPrevGrabbing) {
    // The follow flag with phase 0 gives prompt case 0, the ordinary prompt rather than the strong
    // one.
    p.c.mFollow = 1;
    p.motion(5, 32, e10dmg::kFlagKeepGun);
  } else if (k == 2) {
    if (e10dmg::plainBefore(in))
      p.motion(em10_motion::kDamageList, em10_motion::kDmgFall, e10dmg::kFlagDown);
    else
      p.motion(2, front ? 40 : 41);
  } else if (e10dmg::isRifleKind(k)) {
    if (p.takes(in, e10dmg::kReqSpecial)) {
      // Dropping the low three bits makes neighbouring seeds share a result: seeds 24 to 31 all
      // give m = 3, which from the front is the heavy stagger.
      const u32 m = n / 8;
      if (front) {
        const u32 r = m % 8;
        if (r == 3)
          heavy();
        else if (r >= 6)
          p.motion(5, 1);
        else if (r >= 4)
          p.motion(5, 2);
        else
          p.motion(9, 67);
      } else {
        static constexpr s32 kBack[3] = {4, 22, 27};
        p.motion(5, kBack[m % 3]);
      }
    } else if (front) {
      // Weights out of 21: 5 for 5:1, 5 for 5:2, 4 for the heavy stagger and 7 for 9:67. Seed 30
      // leaves 9 and so takes the heavy one.
      const u32 r = n % 21;
      if (r >= 16)
        p.motion(5, 1);
      else if (r >= 11)
        p.motion(5, 2);
      else if (r >= 7)
        heavy();
      else
        p.motion(9, 67);
    } else {
      // Five remainders in seven play 4; 5 plays 22 and 6 plays 27.
      const u32 r = n % 7;
      p.motion(5, r == 5 ? 22 : r == 6 ? 27 : 4);
    }
  } else if (p.takes(in, e10dmg::kReqSpecial)) {
    if (front) {
      // Out of 16, four remainders play 0, six play 2 and six play 1. Seed 21 leaves 5 and plays
      // 2.
      const u32 r = n % 16;
      p.motion(5, r < 4 ? 0 : r < 10 ? 2 : 1);
    } else {
      const u32 r = n % 4;
      p.motion(5, r == 2 ? 22 : r == 3 ? 27 : 4);
    }
  } else if (e10dmg::plainBefore(in)) {
    p.motion(em10_motion::kDamageList, em10_motion::kDmgFall, e10dmg::kFlagDown);
  } else if (front) {
    const u32 r = n % 17;
    p.motion(5, r < 7 ? 0 : r < 12 ? 2 : 1);
  } else {
    const u32 r = n % 7;
    p.motion(5, r == 5 ? 22 : r == 6 ? 27 : 4);
  }
  return p.c;
}

// Unlike the body chooser this starts with the follow flag set, so a branch must clear it to offer
// no prompt. The phase is left at 0, since cEm10ActDmgHead::start() does not read it.
DmgChoice chooseHeadReaction(const DmgInput& in) {
  e10dmg::Pick p;
  p.c.mFollow = 1;
  const bool front = in.mSector == 1;
  const u32 n = in.mSeed;
  const s32 k = in.mWepKind;
  // Picks a list 5 motion without a prompt. It passes no bits, so the falls that use it add the
  // down bit themselves afterwards.
  auto plain = [&](s32 index) {
    p.motion(5, index);
    p.c.mFollow = 0;
  };
  auto heavy = [&] { k == 14 ? p.motion(5, 12) : p.motion(9, 96); };
  if (p.takes(in, e10dmg::kReqKnockDown)) {
    plain(n % 2 ? em10_motion::kDmgFallThird : em10_motion::kDmgFallSecond);
    p.c.mBits |= e10dmg::kFlagDown;
  } else if (in.mPrev & e10dmg::kPrevGrabbing) {
    const u32 r = n % 8;
    p.motion(5, r < 3 ? 11 : r < 5 ? 12 : 13);
  } else if (e10dmg::isRifleKind(k)) {
    if (p.takes(in, e10dmg::kReqSpecial)) {
      if (!front) {
        const u32 r = n % 9;
        if (r == 0)
          p.motion(5, 10);
        else if (r == 8)
          p.motion(5, 3);
        else
          plain(4);
      } else {
        // Remainders 0-2 play 1, 3 plays 11, 4-5 are heavy, 6-8 play 2, 9 plays 3 and 10-12 play
        // 9:67. Seed 17 leaves 4 and gets the heavy stagger.
        const u32 r = n % 13;
        if (r < 3)
          plain(1);
        else if (r == 3)
          p.motion(5, 11);
        else if (r < 6)
          heavy();
        else if (r < 9)
          plain(2);
        else if (r == 9)
          p.motion(5, 3);
        else {
          p.motion(9, 67);
          // Cleared by hand because plain() can pick only from list 5.
          p.c.mFollow = 0;
        }
      }
    } else if (!front) {
      const u32 r = n % 9;
      if (r < 3)
        p.motion(5, 10);
      else if (r < 6)
        plain(4);
      else
        p.motion(5, 3);
    } else {
      const u32 r = n % 12;
      if (r < 2)
        plain(1);
      else if (r < 5)
        p.motion(5, 11);
      else if (r < 7)
        heavy();
      else if (r < 9)
        plain(2);
      else
        p.motion(5, 3);
    }
  } else if (k == 17) {
    p.motion(2, 180);
  } else if (p.takes(in, e10dmg::kReqSpecial)) {
    if (front) {
      // The first four remainders map straight onto motions 10 to 13, with the prompt; 4-7 play 2
      // and 8-11 play 1, without it. Seed 15 leaves 3 and plays 13.
      const u32 r = n % 12;
      if (r < 4)
        p.motion(5, 10 + s32(r));
      else
        plain(r < 8 ? 2 : 1);
    } else {
      const u32 r = n % 10;
      if (r < 2)
        p.motion(5, 10 + s32(r));
      else
        plain(4);
    }
  } else if (e10dmg::plainBefore(in)) {
    // plainBefore() has let through only multiples of 8, so n % 2 would be 0 each time. Bit 8
    // still varies: seed 8 takes the third fall, seed 16 the second.
    plain(n & 8 ? em10_motion::kDmgFallThird : em10_motion::kDmgFallSecond);
    p.c.mBits |= e10dmg::kFlagDown;
  } else if (front) {
    // Weights are made by repetition: motion 10 fills four of the 14 places, 11, 12 and 13 three
    // each, and 3 one. The modulus must match the array size.
    static constexpr s32 kFront[14] = {10, 10, 10, 11, 11, 11, 12, 12, 12, 13, 13, 10, 13, 3};
    p.motion(5, kFront[n % 14]);
  } else {
    const u32 r = n % 9;
    p.motion(5, r < 4 ? 10 : r == 8 ? 3 : 11);
  }
  return p.c;
}

DmgChoice chooseArmReaction(const DmgInput& in) {
  e10dmg::Pick p;
  const bool front = in.mSector == 1;
  const u32 n = in.mSeed;
  const s32 k = in.mWepKind;
  const s32 part = in.mPart;
  const s32 a = s32(n % 3);
  // The remainder doubles as the starting phase, which lets motions 20 and 23 for a front hit on
  // part 4 keep phases 0 and 2 without setting them. Branches that must not inherit it reset the
  // phase to 0 first.
  p.c.mPhase = a;
  // The arm drop: the rifle's own drop, else list 5's; it leaves phase 1.
  auto drop = [&](s32 c) {
    k == 11 ? p.motion(9, 98) : p.motion(5, c);
    p.c.mPhase = 1;
  };
  auto phased = [&](s32 index, s32 phase) {
    p.motion(5, index);
    p.c.mPhase = phase;
  };
  // Parts 4 and 6 use motions 20-23, and any other part uses 25-28. The knock-downs group the
  // parts differently, with 5 and 6 together.
  const bool arm46 = part == 4 || part == 6;
  if (p.takes(in, e10dmg::kReqKnockDown)) {
    p.c.mPhase = 0;
    using namespace em10_motion;
    // Parts 5 and 6 choose between the fall and the knock-back by the seed's lowest bit; the
    // others take one of four table entries. The next line compares the index itself, so the
    // knock-back never carries the down bit.
    const s32 index = part == 5 || part == 6 ? (n % 2 ? kDmgFall : kDmgKnockBack) : kDamageFalls[n % 4];
    p.motion(kDamageList, index, index == kDmgKnockBack ? 0 : e10dmg::kFlagDown);
  } else if (in.mPrev & e10dmg::kPrevGrabbing) {
    // One seed in three gets phase 2 with the later motion and the rest phase 1, so a broken grab
    // always leaves a kind that offers a prompt.
    if (arm46)
      phased(a == 2 ? 23 : 21, a == 2 ? 2 : 1);
    else
      phased(a == 2 ? 28 : 26, a == 2 ? 2 : 1);
  } else if (k == 17) {
    p.motion(2, 181);
    p.c.mPhase = 0;
  } else if (p.takes(in, e10dmg::kReqSpecial)) {
    // Phase 0 is the default here; only drop() and phased() raise it again. Seed 18 on part 4 from
    // the front leaves 8 of 10, so it drops with phase 1, while seed 19 plays 23 with phase 2.
    p.c.mPhase = 0;
    if (arm46) {
      if (!front)
        p.motion(5, 22);
      else if (part == 6)
        n % 7 == 6 ? drop(21) : p.motion(5, 1);
      else if (n % 10 == 8)
        drop(21);
      else if (n % 10 == 9)
        phased(23, 2);
      else
        p.motion(5, 20);
    } else {
      if (!front)
        p.motion(5, 27);
      else if (part == 5)
        n % 7 == 6 ? drop(26) : p.motion(5, 2);
      else if (n % 10 == 8)
        drop(26);
      else if (n % 10 == 9)
        phased(28, 2);
      else
        p.motion(5, 25);
    }
  } else if (e10dmg::plainBefore(in) && !e10dmg::isRifleKind(k)) {
    p.c.mPhase = 0;
    // The seed is a multiple of 8 here, so n % 4 would give one result. Dividing by 8 first
    // spreads it, and adding 1 skips entry 0: seed 16 gives 2 and reads entry 3.
    if (part == 5 || part == 6)
      p.motion(em10_motion::kDamageList, em10_motion::kDmgFall, e10dmg::kFlagDown);
    else
      // The three falls after the knock-back.
      p.motion(5, em10_motion::kDamageFalls[1 + (n / 8) % 3], e10dmg::kFlagDown);
  } else if (arm46) {
    // From behind, one seed in three plays 22 with phase 0 and the rest play 109 with phase 3. The
    // block below does the same with 27 and 110, but as phase 4, so the two arms remain
    // distinguishable in mReactKind.
    if (!front)
      a ? phased(109, 3) : p.motion(5, 22);
    else if (part == 6)
      (n & 4) ? drop(21) : p.motion(5, 1);
    else if (a == 1)
      drop(21);
    else
      p.motion(5, a == 2 ? 23 : 20);
  } else {
    if (!front)
      a ? phased(110, 4) : p.motion(5, 27);
    else if (part == 5)
      (n & 4) ? drop(26) : p.motion(5, 2);
    else if (a == 1)
      drop(26);
    else
      p.motion(5, a == 2 ? 28 : 25);
  }
  return p.c;
}

// The phase is the reaction kind that cEm10ActDmgLeg keeps in mReactKind. Enemy kind, parasite,
// weapon kind, grab and knock-down are settled first; only then do the struck part and the seed
// decide.
DmgChoice chooseLegReaction(const DmgInput& in) {
  e10dmg::Pick p;
  const u32 n = in.mSeed;
  const s32 k = in.mWepKind;
  const s32 part = in.mPart;
  const bool right = part == 8 || part == 10;
  auto phased = [&](s32 list, s32 index, s32 phase, u32 bits = 0) {
    p.motion(list, index, bits);
    p.c.mPhase = phase;
  };
  enum Kind { kPlain, kKnee, kKneel, kDown, kFall };
  auto react = [&](Kind kind) {
    switch (kind) {
      case kKnee:
        // Only parts 7 and 8 ever ask for this kind, so anything that is not 8 here is 7.
        return phased(5, part == 8 ? 31 : 37, 1);
      case kKneel:
        return phased(5, right ? 36 : 38, 2);
      case kDown:
        return phased(5, 32, 3, e10dmg::kFlagKeepGun);
      case kFall:
        return phased(5, 35, 4, e10dmg::kFlagHeavy | e10dmg::kFlagDown);
      default:
        return phased(5, right ? 30 : 39, 0);
    }
  };
  if (e10dmg::isKind(in, uEm10::kKindEm24)) {
    phased(7, right ? 62 : 63, 9);
  } else if (e10dmg::isKind(in, uEm10::kKindEm13) || e10dmg::isKind(in, uEm10::kKindEm23)) {
    phased(5, 32, 6);
  } else if (in.mbSkarn2) {
    // The two stages are linked by kFlagKeepGun. The first hit plays 40 and raises it; a hit that
    // interrupts an action carrying the bit plays 41 and raises the down bit instead.
    const bool down = (in.mPrev & e10dmg::kFlagKeepGun) != 0;
    phased(8, down ? 41 : 40, 5, down ? e10dmg::kFlagDown : e10dmg::kFlagKeepGun);
    p.c.mbSkarnPair = 1;
  } else if (k == 8) {
    phased(7, 168, 3);
  } else if (k == 13) {
    phased(2, 68, 3);
  } else if (k == 17) {
    phased(2, 181, 8);
  } else if (in.mPrev & e10dmg::kPrevGrabbing) {
    phased(5, right ? 36 : 38, 2);
  } else if (p.takes(in, e10dmg::kReqKnockDown)) {
    phased(5, n % 2 ? 66 : 63, 7, e10dmg::kFlagDown | e10dmg::kFlagFaceDown);
  } else {
    // Taken before the part is looked at, so the request is used up even when the part is outside
    // 7-10. In that case the list stays -1 and apply() starts no motion.
    const bool special = p.takes(in, e10dmg::kReqSpecial);
    const bool rifle = e10dmg::isRifleKind(k);
    if (part == 7 || part == 8) {
      if (special && rifle) {
        const u32 r = n % 10;
        react(r == 7 ? kKnee : r == 8 ? kKneel : r == 9 ? kDown : kPlain);
      } else if (special) {
        const u32 r = n % 8;
        react(r == 5 ? kKnee : r == 6 ? kKneel : r == 7 ? kFall : kPlain);
      } else if (rifle) {
        const u32 r = n % 5;
        react(r == 2 ? kKnee : r == 3 ? kKneel : r == 4 ? kDown : kPlain);
      } else {
        // An even split by the seed's last two bits: seed 7 leaves 3, the fall, which plays 5:35
        // with phase 4 and the heavy and down bits.
        static constexpr Kind kByRest[4] = {kPlain, kKnee, kKneel, kFall};
        react(kByRest[n % 4]);
      }
    } else if (part == 9 || part == 10) {
      if (special && rifle) {
        const u32 r = n % 9;
        react(r == 0 ? kDown : r == 8 ? kKneel : kPlain);
      } else if (special) {
        const u32 r = n % 7;
        react(r == 0 ? kDown : r == 1 ? kFall : kPlain);
      } else if (rifle) {
        const u32 r = n % 8;
        react(r < 2 ? kDown : r >= 6 ? kKneel : kPlain);
      } else {
        // Remainders 0 and 1 go down, 2 falls, and 3 and 4 stagger plainly. The knee reaction is
        // not offered for these two parts.
        const u32 r = n % 5;
        react(r == 2 ? kFall : r < 2 ? kDown : kPlain);
      }
    }
  }
  const s32 ph = p.c.mPhase;
  // This leaves phases 5, 6 and 7, whose motion does not depend on the leg, to be mirrored for
  // parts 7 and 9. A knock-down on part 9 with an odd seed plays 5:66 mirrored; on part 10 it
  // plays unmirrored.
  const bool ownMotion = (ph >= 0 && ph <= 4) || ph == 8 || ph == 9;
  if (!ownMotion && (part == 7 || part == 9)) p.c.mbMirror = 1;
  return p.c;
}

DmgInput readDmgInput(const cEm10Action* action) {
  DmgInput in;
  const uEnemy* e = action->mpEnemy;
  // Without an enemy the defaults go back as they are. An enemy that is no uEm10 fills the hit
  // fields but leaves seed, weapon kind and parasite at 0.
  if (!e) return in;
  in.mKind = e->getKindId();
  in.mSector = e->mHitSector;
  in.mPart = e->mHitRegion;
  in.mReq = e->mActReqFlags;
  // The old word is read because begin() has already raised the damage bit in mActFlag by the time
  // a start gets here.
  in.mPrev = e->mActFlagOld;
  if (const uEm10* em = action->mpEm10) {
    in.mSeed = em->mUnitSeed;
    in.mWepKind = em->mWepType;
    in.mbSkarn2 = em->mpSkarnUnit.get() && em->mSkarnType == 2;
  }
  return in;
}

void dropSubItem(uEm10* enemy, s32 wepKind) {
  uPawn* item = enemy ? enemy->mpSubWeapon.get() : nullptr;
  if (!item || (wepKind != 8 && wepKind != 13)) return;
  // Back to its world place, then let go where it is.
  ZeVector3 at;
  // The world position must be read while the item is still attached; once the parent is gone,
  // mPos has to hold that world position or the item would jump.
  item->getWorldPos(&at, u32(-1));
  item->setParent(nullptr, -1);
  item->mPos = at;
  if (uItem* thrown = item->castTo<uItem>())
    thrown->throwItem(true, false, u16(thrown->getItemId()), 1, ZeVector3(0, 0, 0), ZeVector3(0, 0, 0), 0.0f,
                      5, false);
  if (wepKind == 13) item->setMotionLayer0(1, 0.0f, 0.0f, 1.0f, 0);
  // Comes last because the item is still thrown and given its motion above.
  enemy->forgetUnit(item);
}

bool releaseHeadGear(uEnemy* enemy) {
  const uEm12* helmeted = enemy ? enemy->castTo<uEm12>() : nullptr;
  uPawn* gear = helmeted ? helmeted->mpHeadGear[0].get() : nullptr;
  uCharacter* character = gear ? gear->castTo<uCharacter>() : nullptr;
  if (!character) return false;
  character->setReleaseFlag();
  return true;
}
}  // namespace em10

namespace e10dmg {

void play(uEnemy* e, s32 list, s32 index, f32 blend = 20.0f, f32 speed = 1.0f, f32 frame = 0.0f) {
  // The order differs from play()'s own: changeLayerMotion takes the frame before the speed, while
  // play() takes the speed before the frame, so that callers can set it alone.
  e->changeLayerMotion(list, index, blend, frame, speed, 0);
}
void cue(cEm10Action* a, s32 n) {
  if (a->mpEm10) a->mpEm10->playVoice(em10::getVoiceCueEntry(n));
}
// The family start and the damage bit; false without an enemy owner.
bool begin(cEm10Action* a) {
  // The qualified name calls the family start directly. A plain a->start() would dispatch to the
  // reaction's own override, which calls begin() again without end.
  a->cEm10Action::start();
  if (!a->hasEnemy()) return false;
  a->mpEnemy->mActFlag |= kFlagDamage;
  return true;
}
// The chosen motion (the parasite pair on both bodies), bits, used request
// bits and the mirror.
void apply(cEm10Action* a, const em10::DmgChoice& c) {
  // Needs an enemy, so it may run only after begin() has returned true.
  uEnemy* e = a->mpEnemy;
  e->mActFlag |= c.mBits;
  // Only the bits the choice used are cleared; other requests stay for a later action.
  e->mActReqFlags &= ~c.mReqUsed;
  if (c.mbSkarnPair) {
    play(e, 8, c.mIndex);
    if (uEnemy* skarn = a->mpEm10 ? a->mpEm10->mpSkarnUnit.get() : nullptr) play(skarn, 0, c.mIndex);
  } else if (c.mList >= 0) {
    // With list -1 the running motion simply goes on, though the bits and the mirror still take
    // effect.
    play(e, c.mList, c.mIndex);
  }
  // A toggle, not a set: an enemy that is already mirrored turns back to unmirrored.
  if (c.mbMirror) e->mJointExOn ^= 1;
}
void turnToDest(uEnemy* e) { cEmAction::turnToTargetYaw(e, kTurnAtOnce, 0); }
// The fallback 0 matches the default in DmgInput, so an owner that is no uEm10 counts as weapon
// kind 0 here too.
s32 wepKindOf(const cEm10Action* a) { return a->mpEm10 ? a->mpEm10->mWepType : 0; }
u32 seedOf(const cEm10Action* a) { return a->mpEm10 ? a->mpEm10->mUnitSeed : 0; }
// This and the next helper read mpEnemy without a test, so they too belong after begin().
bool isFront(const cEm10Action* a) { return a->mpEnemy->mHitSector == 1; }
bool isKindOf(const cEm10Action* a, u32 kind) { return a->mpEnemy->getKindId() == kind; }
void strikeWithBody(uEnemy* e, s32 first, s32 last) {
  // Both ends are included: 13 to 17 switches on five nodes, 17 to 17 a single one. Node 21 is
  // added in either case with its own values.
  for (s32 n = first; n <= last; ++n) e->mHit.enableAttackNode(u32(n), true, 16, 0x10000);
  e->mHit.enableAttackNode(21, true, 32, 0x1000d);
}
ZeVector3 hitPosOf(const uEnemy* e) {
  const DmgInfo* record = e->mHit.getDmgInfo();
  // Without a damage record the body's own position stands in, so the caller gets a usable point
  // either way.
  return record ? record->DmgPos : e->mPos;
}
// The parasite comes out and the hands let go of everything they hold.
void emergeAndDrop(cEm10Action* a) {
  uEm10* em = a->mpEm10;
  if (!em) return;
  // Kept in a local so that the sub item drop and the state reset act on the same kind, whatever
  // the calls between do to the member.
  const s32 k = em->mWepType;
  em->emergeSkarnHead();
  em10::dropSubItem(em, k);
  if (k == 8 || k == 13) em->resetWeaponState();
  if (uPawn* weapon = em->mpWeapon.get()) {
    // Detached before the kill, and before releaseWeapon() makes the enemy let go of it.
    // releaseWeapon() and the count reset also run with empty hands.
    weapon->setParent(nullptr, -1);
    weapon->kill();
  }
  em->releaseWeapon();
  em->mWepNum = 0;
  if (uPawn* item = em->mpOffhandItem.get()) {
    item->setParent(nullptr, -1);
    item->kill();
    em->forgetUnit(item);
  }
}
}  // namespace e10dmg

void cEm10ActDmgBody::start() {
  if (!e10dmg::begin(this)) return;
  mbPrompt = mbStrong = 0;
  mbGround[0] = mbGround[1] = 0;
  // The choice must be made before apply(), which clears the request bits it is based on.
  const em10::DmgChoice c = em10::chooseBodyReaction(em10::readDmgInput(this));
  e10dmg::apply(this, c);
  mbPrompt = c.mFollow;
  // Only the heavy branch of the body chooser sets phase 1, so this is 1 just for motion 9:96.
  mbStrong = c.mPhase == 1;
  e10dmg::cue(this, 1);
}

void cEm10ActDmgHead::start() {
  if (!e10dmg::begin(this)) return;
  mbGround[0] = mbGround[1] = 0;
  const em10::DmgChoice c = em10::chooseHeadReaction(em10::readDmgInput(this));
  e10dmg::apply(this, c);
  mbPrompt = c.mFollow;
  e10dmg::cue(this, 1);
}

void cEm10ActDmgArm::start() {
  if (!e10dmg::begin(this)) return;
  mbGround[0] = mbGround[1] = 0;
  const em10::DmgChoice c = em10::chooseArmReaction(em10::readDmgInput(this));
  e10dmg::apply(this, c);
  // Kinds 1 to 4 lead to a prompt, which is why the arm chooser takes care to zero the phase for
  // its falls.
  mReactKind = c.mPhase;
  e10dmg::cue(this, 1);
}

void cEm10ActDmgLeg::start() {
  if (!e10dmg::begin(this)) return;
  mbGround = 0;
  const em10::DmgChoice c = em10::chooseLegReaction(em10::readDmgInput(this));
  e10dmg::apply(this, c);
  mReactKind = c.mPhase;
  e10dmg::cue(this, 6);
}

void cEm10ActDmgArmWeapon::start() {
  if (!e10dmg::begin(this)) return;
  e10dmg::play(mpEnemy, 5, 24);
  dropWeapon();
  e10dmg::cue(this, 1);
}

void cEm10ActDmgKnee::start() {
  if (!e10dmg::begin(this)) return;
  uEnemy* e = mpEnemy;
  if (!e10dmg::isFront(this)) {
    e10dmg::play(e, 5, 34);
    e->mActFlag |= e10dmg::kFlagFaceDown;
  } else {
    // The rifle of kind 11 has its own front knee drop in list 9. From behind, the weapon makes no
    // difference and the body is marked face down.
    e10dmg::wepKindOf(this) == 11 ? e10dmg::play(e, 9, 97) : e10dmg::play(e, 5, 33);
  }
  e->mActFlag |= e10dmg::kFlagDown | e10dmg::kFlagHeavy;
  e->mFootAdjust = false;
  e10dmg::cue(this, 15);
}

void cEm10ActDmg1m::start() {
  if (!e10dmg::begin(this)) return;
  e10dmg::play(mpEnemy, 5, 64);
  mpEnemy->mActFlag |= e10dmg::kFlagDown | e10dmg::kFlagHeavy;
  mpEnemy->mFootAdjust = false;
  e10dmg::cue(this, 15);
}

void cEm10ActDmgFlyoff::start() {
  if (!e10dmg::begin(this)) return;
  uEnemy* e = mpEnemy;
  mbSpare = 0;
  mStepWord[0] = mStepWord[1] = 0;
  mbWallStop = 0;
  mbGroundFx[0] = mbGroundFx[1] = 0;
  // The body flies along the hit.
  mDirX = e->mHitVec.x;
  mDirZ = e->mHitVec.z;
  mFlyStartY = e->mPos.y;
  mTimer = 0.3f;
  mSideNo = e->mHitSector;
  mHitPos = e10dmg::hitPosOf(e);
  const u32 n = e10dmg::seedOf(this);
  const s32 part = e->mHitRegion;
  // Ties the motion to the kind the flight continues with. The kinds do not follow the motion
  // numbers: 42 is kind 2 and 44 is kind 1.
  auto fly = [&](s32 index, s32 kind, u32 bits, f32 blend = 20.0f) {
    e10dmg::play(e, 5, index, blend);
    mMotionKind = kind;
    e->mActFlag |= bits;
  };
  if (!e10dmg::isFront(this)) {
    n % 2 ? fly(50, 5, e10dmg::kFlagFaceDown) : fly(48, 4, 0);
    // Half a turn is added for hits that are not from the front. It must precede the setAngleY
    // below, which puts the body at this yaw at once.
    e->mDestDir += e10dmg::kPi;
  } else if (part < 7 || part > 10) {
    // Front hits away from the legs. Seed 4 leaves 1: motion 40 without blending, the timer raised
    // from 0.3 to 0.5, and the move entered at step 1 instead of step 0.
    switch (n % 3) {
      case 1:
        fly(40, 0, 0, 0.0f);
        mTimer = 0.5f;
        step() = 1;
        break;
      case 2:
        fly(44, 1, e10dmg::kFlagFaceDown, 0.0f);
        break;
      default:
        fly(42, 2, e10dmg::kFlagFaceDown);
        break;
    }
  } else if (e->mActReqFlags & e10dmg::kReqFlyoff) {
    // This start does not go through a chooser, so it must clear the request itself or the bit
    // would remain for a later action.
    e->mActReqFlags &= ~e10dmg::kReqFlyoff;
    const u32 r = n % 3;
    r == 1 ? fly(48, 4, 0) : r == 2 ? fly(50, 5, e10dmg::kFlagFaceDown) : fly(46, 3, e10dmg::kFlagFaceDown);
  } else {
    fly(46, 3, e10dmg::kFlagFaceDown);
  }
  e->setAngleY(e->mDestDir);
  e->mActFlag |= e10dmg::kFlagDown;
  e10dmg::strikeWithBody(e, 13, 17);
  if (mpEm10) mpEm10->setPushOutMask(e10dmg::kAirMask);
  e10dmg::cue(this, 14);
}

void cEm10ActDmgLadder::start() {
  if (!e10dmg::begin(this)) return;
  uEnemy* e = mpEnemy;
  e10dmg::play(e, 5, 52);
  e->mActFlag |= e10dmg::kFlagDown;
  mTimer = 0.6f;
  mWord = 0;
  mFlyStartY = e->mPos.y;
  // A single node besides node 21, where the fly-off uses five.
  e10dmg::strikeWithBody(e, 17, 17);
  e->mIsFly = true;
  if (mpEm10) mpEm10->setPushOutMask(e10dmg::kAirMask);
  e10dmg::cue(this, 13);
}

void cEm10ActDmgFall::start() {
  if (!e10dmg::begin(this)) return;
  if (mpEm10) mpEm10->playBaseMotion(0, 1);
  // Raises the air and face-down bits but not the down bit, and plays a base motion; the topple
  // motion of the derived class is not started here.
  mpEnemy->mActFlag |= e10dmg::kFlagAir | e10dmg::kFlagFaceDown;
  if (mpEm10) mpEm10->setPushOutMask(e10dmg::kAirMask);
  mpEnemy->mObjAdj.mbSleep = true;
  e10dmg::cue(this, 13);
}

void cEm10ActDmgFat::start() {
  if (!e10dmg::begin(this)) return;
  e10dmg::isKindOf(this, uEm10::kKindEm23) ? e10dmg::play(mpEnemy, 2, 96, 30.0f)
                                           : e10dmg::play(mpEnemy, 5, 24, 30.0f);
  e10dmg::turnToDest(mpEnemy);
}

void cEm10ActDmgGG::start() {
  if (!e10dmg::begin(this)) return;
  uEnemy* e = mpEnemy;
  const bool em24 = e10dmg::isKindOf(this, uEm10::kKindEm24);
  if (e10dmg::isFront(this)) {
    e10dmg::play(e, em24 ? 5 : 2, em24 ? 107 : 80, 30.0f);
  } else {
    e10dmg::play(e, em24 ? 5 : 2, em24 ? 108 : 81, 30.0f);
    // The half turn has to be in mDestDir before turnToDest() runs.
    e->mDestDir += e10dmg::kPi;
  }
  e10dmg::turnToDest(e);
}

void cEm10ActDmgGG2::start() {
  if (!e10dmg::begin(this)) return;
  e10dmg::isKindOf(this, uEm10::kKindEm24)
      ? e10dmg::play(mpEnemy, em10_motion::kDamageList, em10_motion::kDmgKnockBack, 30.0f)
      : e10dmg::play(mpEnemy, 2, 96, 30.0f);
  mpEnemy->mActFlag |= e10dmg::kFlagHeavy;
  mpEnemy->setAngleY(mpEnemy->mDestDir);
}

void cEm10ActDmgGGHead::start() {
  if (!e10dmg::begin(this)) return;
  // The first link of the chain 85, 86, 87, at double speed; moveChain goes on from it. The leg
  // version starts at 90 in the same way.
  e10dmg::play(mpEnemy, 2, 85, 30.0f, 2.0f);
  mpEnemy->mActFlag |= e10dmg::kFlagGGChain;
}

void cEm10ActDmgGGLeg::start() {
  if (!e10dmg::begin(this)) return;
  e10dmg::play(mpEnemy, 2, 90, 30.0f, 2.0f);
  mpEnemy->mActFlag |= e10dmg::kFlagGGChain;
}

void cEm10ActDmgYoroke::start() {
  if (!e10dmg::begin(this)) return;
  uEnemy* e = mpEnemy;
  if (!e10dmg::isFront(this)) return e10dmg::play(e, 5, 91);
  // Remainders 0-3 play 90, 4 and 5 play 92, and 6 plays 93, the only one that counts as down.
  // Seed 13 leaves 6.
  const u32 r = e10dmg::seedOf(this) % 7;
  if (r < 4) {
    e10dmg::play(e, 5, 90);
  } else if (r == 6) {
    e10dmg::play(e, 5, 93);
    e->mActFlag |= e10dmg::kFlagDown;
  } else {
    e10dmg::play(e, 5, 92);
  }
}

void cEm10ActDmgYoro_F::start() {
  if (!e10dmg::begin(this)) return;
  uEnemy* e = mpEnemy;
  e10dmg::play(e, 5, 108);
  e->mActFlag |= e10dmg::kFlagYoroF;
  e->mDestDir += e10dmg::kPi;
  e10dmg::turnToDest(e);
  // Variant 1 follows the opposite reel, or a reel that was itself variant 1, so once reached it
  // carries on. The || yields 0 or 1, which matters: the bare bit 0x100000 would be cut to 0 in a
  // u8.
  mVariant = e->mActionPrev == cEm10ActDmgYoro_B::kActionNo || (e->mActFlagOld & e10dmg::kPrevYoroVariant);
  e10dmg::cue(this, 1);
}

void cEm10ActDmgYoro_B::start() {
  if (!e10dmg::begin(this)) return;
  uEnemy* e = mpEnemy;
  e10dmg::play(e, 5, 107, 30.0f);
  e->mActFlag |= e10dmg::kFlagYoroB;
  e10dmg::turnToDest(e);
  // The counterpart of the front reel's test, so alternating front and back reels reach variant 1
  // on the second one.
  mVariant = e->mActionPrev == cEm10ActDmgYoro_F::kActionNo || (e->mActFlagOld & e10dmg::kPrevYoroVariant);
  e10dmg::cue(this, 1);
}

void cEm10ActDmgGuard::start() {
  if (!e10dmg::begin(this)) return;
  mbGround = 0;
  e10dmg::isKindOf(this, uEm10::kKindEm23) ? e10dmg::play(mpEnemy, 2, 82) : e10dmg::play(mpEnemy, 5, 106);
  e10dmg::turnToDest(mpEnemy);
}

void cEm10ActDmgUpper::start() {
  if (!e10dmg::begin(this)) return;
  uEnemy* e = mpEnemy;
  mStepWord[0] = mStepWord[1] = 0;
  e10dmg::play(e, 5, 54);
  e->mActFlag |= e10dmg::kFlagDown;
  e->mIsFly = true;
  mHitPos = e10dmg::hitPosOf(e);
  mbNoParent = e->getParent() == nullptr;
  mHeight = e->mPos.y;
  mDirX = e->mHitVec.x;
  mDirZ = e->mHitVec.z;
  e10dmg::cue(this, 14);
}

void cEm10ActDmgShieldBack::start() {
  if (!e10dmg::begin(this)) return;
  const s32 k = e10dmg::wepKindOf(this);
  // The same motions the body chooser gives these weapon kinds for a front hit. With any other
  // kind the running motion goes on.
  if (k == 8)
    e10dmg::play(mpEnemy, 7, 167);
  else if (k == 13)
    e10dmg::play(mpEnemy, 2, 67);
}

void cEm10ActDmgAtFaceUp::start() {
  if (!e10dmg::begin(this)) return;
  e10dmg::play(mpEnemy, em10_motion::kDamageList, em10_motion::kDmgLieFaceUp, 15.0f);
  // The lying bit matters beyond this action: the ice start reads it from the old flags to keep a
  // lying body lying.
  mpEnemy->mActFlag |= e10dmg::kFlagHeavy | e10dmg::kFlagLying;
  mpEnemy->mObjAdj.mbSleep = true;
  mpEnemy->mFootAdjust = false;
  e10dmg::cue(this, 1);
}

void cEm10ActDmgAtFaceDown::start() {
  if (!e10dmg::begin(this)) return;
  e10dmg::play(mpEnemy, em10_motion::kDamageList, em10_motion::kDmgLieFaceDown, 15.0f);
  mpEnemy->mActFlag |= e10dmg::kFlagHeavy | e10dmg::kFlagLying | e10dmg::kFlagFaceDown;
  mpEnemy->mObjAdj.mbSleep = true;
  mpEnemy->mFootAdjust = false;
  e10dmg::cue(this, 1);
}

void cEm10ActDmgAppearSkarn::start() {
  if (!e10dmg::begin(this)) return;
  // No motion is started, because move() finishes the action at once.
  e10dmg::emergeAndDrop(this);
  // The interrupted action's bits come back: the burst is no new state.
  mpEnemy->mActFlag |= mpEnemy->mActFlagOld;
  e10dmg::cue(this, 1);
}

void cEm10ActDmgAppearSkarnB::start() {
  if (!e10dmg::begin(this)) return;
  e10dmg::play(mpEnemy, 8, 0);
  if (mpEm10) mpEm10->playVoiceRequest(330);
  e10dmg::emergeAndDrop(this);
  mpEnemy->mActFlag |= e10dmg::kFlagHeavy | e10dmg::kFlagAir;
  mEffectHandle = em10::spawnEffectOnEnemy(mpEnemy, 0x0e, 1);
}

void cEm10ActDmgFire::start() {
  if (!e10dmg::begin(this)) return;
  // The seed spreads the speed over 0.9, 1.0, 1.1 and 1.2, so burning units with different
  // remainders do not move in step. Seed 6 leaves 2 and plays at 1.1.
  e10dmg::play(mpEnemy, 5, 100, 20.0f, 0.9f + 0.1f * f32(e10dmg::seedOf(this) % 4));
  mpEnemy->mActFlag |= e10dmg::kFlagHeavy | e10dmg::kFlagDown | e10dmg::kFlagFaceDown;
  e10dmg::cue(this, 11);
}

void cEm10ActDmgSulfate::start() {
  if (!e10dmg::begin(this)) return;
  e10dmg::play(mpEnemy, 5, 100);
  mpEnemy->mActFlag |= e10dmg::kFlagHeavy | e10dmg::kFlagDown | e10dmg::kFlagFaceDown;
  e10dmg::cue(this, 11);
}

void cEm10ActDmgIce::start() {
  if (!e10dmg::begin(this)) return;
  uEnemy* e = mpEnemy;
  mbIceLook = 0;
  mIceEffect = -1;
  e->mActFlag |= e10dmg::kFlagHeavy | e10dmg::kFlagFrozen;
  // The facing is carried over only together with lying: old flags 0x28 add both bits, while 0x20
  // alone adds nothing.
  if (e->mActFlagOld & e10dmg::kFlagLying)
    e->mActFlag |= e10dmg::kFlagLying | (e->mActFlagOld & e10dmg::kFlagFaceDown);
  if (mpEm10) {
    mpEm10->killChildModel();
    em10::releaseHeadGear(e);
    const s32 k = mpEm10->mWepType;
    // The weapon motion is for kind 8 alone; the sub item drop below runs for any kind and does
    // its own check.
    if (k == 8)
      if (uWeapon* weapon = getHeldWeapon()) weapon->playMotion(0, 0.0f, 0.0f, 1.0f, 4);
    em10::dropSubItem(mpEm10, k);
  }
  if (sNoxSound* sound = sNoxSound::get()) sound->playSystemSe(505, e);
  mFreezeTime = 10.0f;
  // No motion is started here, so the current one runs on until this frame, which is 10 to 24 by
  // seed. Seed 20 leaves 5 and stops at 15.
  mFreezeFrame = 10.0f + f32(e10dmg::seedOf(this) % 15);
}

void cEm10ActDmgFlash::start() {
  if (!e10dmg::begin(this)) return;
  static constexpr struct {
    s32 mIndex;
    f32 mFrame;
  } kPose[6] = {{111, 0}, {114, 0}, {111, 10}, {114, 10}, {111, 20}, {114, 20}};
  // Two motions, each from frame 0, 10 or 20, so blinded units differ in pose. Seed 9 leaves 3 and
  // plays 114 from frame 10.
  const auto& pose = kPose[e10dmg::seedOf(this) % 6];
  e10dmg::play(mpEnemy, 5, pose.mIndex, 20.0f, 1.0f, pose.mFrame);
  mLoop = 0;
  // Fixed at the start: a target of level 5 gives 4 loops, and a later change of target does not
  // alter the count.
  mLoopNum = em10::getFlashStunCount(getPlayerLevel(mpEnemy->getTarget()));
  e10dmg::cue(this, 12);
}

void cEm10ActDmgCounterSkarnB::start() {
  if (!e10dmg::begin(this)) return;
  e10dmg::play(mpEnemy, 8, 50);
  // Both bodies get the same index, 50, from their own lists, so that the pair starts together;
  // without a parasite the enemy plays alone.
  if (uEnemy* skarn = mpEm10 ? mpEm10->mpSkarnUnit.get() : nullptr) e10dmg::play(skarn, 0, 50);
  e10dmg::cue(this, 1);
}
