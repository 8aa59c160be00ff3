// The common humanoid enemy's damage rules: the intake that turns a hit into
// damage bits, stagger and rank events (or refuses it), the points a hit
// takes with the head break and the parasite's emergence, and the sounds and
// effects of the hit. Extra bits are the record's first attribute word, hit
// bits its second.
#include <climits>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <utility>

#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/param/sParameter.h"
#include "game/view/sound/sNoxSound.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/hit/cHit.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/effect/sNoxEffect.h"

namespace em10_damage {
// Part numbers below this belong to the enemy's own body; from here up they belong to the parasite
// head, counted from 0 again after subtracting it.
constexpr u8 kHead = uEm10::kHeadPartFirst;
constexpr s32 kPartHead = 2;
constexpr f32 kGuardExceptDist = 550.0f;
constexpr s32 kRankHit = 9, kRankHeadBreak = 7;
constexpr u32 kStagger = uEm10::kDmgStagger;
// These are bits 16 and 19 of the motion's event word, matching the event numbers passed to
// motionEventValue.
constexpr u32 kMotionEvent16 = 0x10000, kMotionEvent19 = 0x80000;

// ---- Environment the rules read.
s32 stageNo() { return sItem::getStageNo(); }
bool isStoryMode() {
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  // Without a game system the rules of story mode apply.
  return !sys || sys->mPlayMode == cGameSys::kModeStory;
}
bool hardStory() { return isStoryMode() && sInfoMan::getLiveDifficulty(0) >= 1; }
bool ownsHere(uEnemy* enemy) {
  sEnemy* enemies = sEnemy::get();
  // Without an enemy manager the enemy counts as owned here, so head breaks are still decided.
  return !enemies || enemies->isLocalOwner(enemy);
}
bool isLiveUnit(const cUnit* unit) {
  return unit && (unit->getState() == cUnit::kStateInit || unit->getState() == cUnit::kStateActive);
}
uPlayer* attackerPlayer(const DmgInfo* record) {
  uCoord* root = cHit::getAttackerRoot(record);
  return root ? root->castTo<uPlayer>() : nullptr;
}
// A player number of 4 or more gives -1, like no player at all, which keeps the shift in
// noteAttacker within four bits.
s32 slotOf(const uPlayer* player) { return player && player->mPlayerNo < 4 ? s32(player->mPlayerNo) : -1; }
// The rank event of an attacker's drop parameter.
s32 dropRankEvent(u32 category) {
  if (category == 0x40) return 10;
  if (category == 0x10 || category == 0x80) return 11;
  return kRankHit;
}
void addRankEvent(s32 slot, s32 event) {
  if (aGame* game = aGame::get()) game->addRankEvent(slot, event);
}
// With an empty mask this is false while allOf is true. That is why the table checks test for an
// empty mask first, and why an empty mHitNone excludes nothing.
bool anyOf(u32 word, u32 bits) { return (word & bits) != 0; }
bool allOf(u32 word, u32 bits) { return (word & bits) == bits; }

// ---- Forced staggers of the heavy variants: each row that holds staggers.
struct ForcedStagger {
  // A row applies only to this kind, and only if mbWeapon equals what the attacker's class gives;
  // its filled conditions must then all hold.
  u32 mKind;
  bool mbWeapon;  // the attacker's class has a drop parameter
  u32 mHitAll, mHitAny, mHitNone, mExtraAny;
  bool mbHelmetGone;  // only while the helmet piece (part bit 0x4) is gone
  // Raised together with the stagger bit, not in place of it.
  u32 mAddBits;
};
constexpr u32 kEm13 = uEm10::kKindEm13, kEm23 = uEm10::kKindEm23, kEm24 = uEm10::kKindEm24;
// Rows are not exclusive: forceStagger goes through them all and joins the bits of each that
// holds. For kEm23 with a weapon, hit bit 0x800000 alone satisfies the second row, since that row
// needs just one of its bits.
constexpr ForcedStagger kForcedStaggers[] = {
    {kEm23, true, 0x1000000, 0, 0x80000, 0, false, 0},
    {kEm23, true, 0, 0x20800000, 0, 0, false, 0},
    {kEm23, true, 0x2000000, 0, 0, 0, true, 0},
    {kEm23, false, 0, 0, 0, 0x4200, false, 0x20000000},
    {kEm23, false, 0, 0x1008000, 0, 0, false, 0},
    {kEm23, false, 0x2000000, 0, 0, 0, true, 0},
    {kEm13, true, 0x4000000, 0, 0, 0, false, 0},
    {kEm13, true, 0, 0x2b800000, 0, 0, false, 0},
    {kEm13, true, 0x88000, 0, 0, 0, false, 0},
    {kEm13, false, 0x2000000, 0, 0, 0, false, 0},
    {kEm13, false, 0, 0, 0, 0x4200, false, 0x20000000},
    {kEm13, false, 0, 0x1008000, 0, 0, false, 0},
    {kEm24, true, 0x1000000, 0, 0x80000, 0, false, 0},
    {kEm24, true, 0x800000, 0, 0, 0, false, 4},
    {kEm24, true, 0x20000000, 0, 0, 0, false, 0},
    {kEm24, false, 0x1000000, 0, 0, 0, false, 0},
    {kEm24, false, 0, 0, 0, 0x4200, false, 0},
    {kEm24, false, 0x8000, 0, 0, 0, false, 0},
};

// ---- Hit bits and extra bits to damage bits: a row holds when any of its
// hit bits (none: always), any of its extra bits (none: always) and none of
// its excluded hit bits are there.
enum Gate : u8 { kAlways, kPlainNoHead };
// The three masks and the gate are joined with "and", while the bits inside one mask are
// alternatives.
struct BitRule {
  u32 mHitAny, mExtraAny, mHitNone, mBits;
  Gate mGate;
};
// Results add up over the rows. Hit 0x2 with extra 0x8 takes 0x4040 from one row and 0x10000000
// from another, so 0x10004040 is raised.
constexpr BitRule kBitRules[] = {
    {0x8000, 0, 0, 0x8000, kAlways},
    {0x1000000, 0, 0, 0x2, kAlways},
    {0x4000000, 0, 0, 0x10000, kAlways},
    {0x8000000, 0, 0, 0x20000, kAlways},
    {0x30800000, 0, 0, 0x20000000, kAlways},
    {0x2, 0, 0, 0x4040, kAlways},
    {0x2, 0x10000, 0, 0x10, kAlways},
    {0x2, 0x8, 0, 0x10000000, kAlways},
    {0x4, 0, 0, 0x4001, kAlways},
    {0x8, 0, 0, 0x8000000, kPlainNoHead},
    {0, 0x3000000, 0, 0x8, kAlways},
    {0, 0x40000000, 0, 0x800, kAlways},
    {0, 0x800, 0x8002, 0x40000, kAlways},
};

// One row's damage bits or 0. The row is a constant here, so its empty masks
// and its gate fold away and each row costs a test or two. Without branches:
// the hit bits are as good as random to the predictor.
template <BitRule R>
u32 ruleBits(u32 hit, u32 extra, bool plainNoHead) {
  // The terms are joined with & on integers, not &&, so all are evaluated and holds ends as
  // exactly 0 or 1.
  const u32 holds = u32(!R.mHitAny || anyOf(hit, R.mHitAny)) &
                    u32(!R.mExtraAny || anyOf(extra, R.mExtraAny)) & u32(!anyOf(hit, R.mHitNone)) &
                    u32(R.mGate != kPlainNoHead || plainNoHead);
  // Subtracting from zero turns 1 into a mask of all ones and 0 into an empty one, so the row
  // gives either its full bits or nothing.
  return R.mBits & (0u - holds);
}
template <std::size_t... I>
u32 hitRuleBits(u32 hit, u32 extra, bool plainNoHead, std::index_sequence<I...>) {
  // The fold joins every row at compile time; a row added to kBitRules is picked up through the
  // index sequence without a change here.
  return (ruleBits<kBitRules[I]>(hit, extra, plainNoHead) | ... | 0u);
}

// ---- Hit sounds by the attacker's drop category: by the enemy, by the
// parasite head on its guarded parts (7, 9, 11 of a kind-2 head), and on a
// guarding armour.
struct SoundSet {
  s32 mNormal, mHeadArmour, mGuard;
};
constexpr SoundSet kBladeSounds = {251, 231, 249};
constexpr SoundSet kGunSounds = {260, 240, 248};
// Null means the hit makes no sound of its own; planHitReaction still adds the sounds and effects
// that come from the damage bits.
const SoundSet* soundSetOf(u32 category) {
  switch (category) {
    case 1: case 2: return &kBladeSounds;
    case 4: case 8: case 16: case 32: case 64: case 128: case 0x8000: case 0x20000: return &kGunSounds;
    default: return nullptr;
  }
}
bool isHeadArmourPart(s32 kind) { return kind == 7 || kind == 9 || kind == 11; }
}  // namespace em10_damage

using namespace em10_damage;

s32 uEm10::headBreakValue(f32 ratio) {
  // Converting NaN or an out-of-range float to an integer is undefined, so those become 0, a value
  // that never wins the roll in breakHead. The upper bound is 2 to the 31st because INT_MAX has no
  // exact float. Other values lose their fraction: 2.9 gives 2.
  if (!std::isfinite(ratio) || ratio >= 2147483648.0f || ratio < -2147483648.0f) return 0;
  return s32(ratio);
}

s32 uEm10::addStock(s32 stock, s32 d) {
  // The sum is made in 64 bits, since signed 32-bit overflow is undefined, and then held at the
  // limits: INT_MAX plus 1 stays INT_MAX.
  const s64 sum = s64(stock) + s64(d);
  return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : s32(sum);
}

uEnemy* uEm10::getSkarnHead() const {
  uEnemy* head = mpSkarnUnit.get();
  if (!head) return nullptr;
  const sEnemy* enemies = sEnemy::get();
  // A head the manager does not list as active counts as absent for the damage rules, though
  // mpSkarnUnit still holds it. Without a manager the held head is accepted.
  return !enemies || enemies->isActiveEnemy(head) ? head : nullptr;
}

bool uEm10::isEm13Family() const {
  const u32 kind = getKindId();
  return kind == kKindEm13 || kind == kKindEm24 || kind == kKindEm23;
}

s32 uEm10::getPartKind(u32 part) const {
  if (part < kHead) return mHit.getPartNo(part);
  const uEnemy* head = getSkarnHead();
  // Parts of a head that is not active give kind 0, which matches none of the head rules.
  return head ? head->mHit.getPartNo(part - kHead) : 0;
}

// ---- Damage intake

bool uEm10::onHit(DmgInfo* record) {
  if (!record) return false;
  // The timer restarts even for hits that are refused further down.
  mDamageStockTimer = 0.0f;
  const u32 kind = getKindId();
  const u32 hit = record->Attribute2;
  const u32 extra = record->Attribute1;
  const u32 part = record->NodeNo;
  const s32 partKind = getPartKind(part);
  uPlayer* player = attackerPlayer(record);
  cUnit* attacker = record->mpAttacker.get();
  if (kind == kKindEm14) {
    if (part < kHead && isGuarded(partKind, record->DmgPos)) {
      // Hits with one of these bits go through the guard from any distance; the 0x800 ones do so
      // only from a player within 550.
      bool pierces = anyOf(hit, 0x8a002);
      if (player && anyOf(hit, 0x800)) {
        const ZeVector3 d = player->mPos - mPos;
        // Squares are compared, which saves the root. At distance 500, 250000 is below 302500 and
        // the hit goes through; at 600, 360000 is not.
        pierces |= d.x * d.x + d.y * d.y + d.z * d.z <= kGuardExceptDist * kGuardExceptDist;
      }
      if (!pierces) {
        // A refused hit leaves its guard bit and direction, but adds nothing to the damage stock
        // and gives no rank event.
        mDmgReq |= kDmgGuarded;
        setDamageDirection(record, 0);
        return false;
      }
    }
    if (partKind == 11 && record->DmgPoint != 0 && !anyOf(hit, 0x2)) mDmgReq |= 0x4000000;
  }
  if (kind == kKindEm24 && partKind == kPartHead && !anyOf(hit, 0x2002)) {
    mDmgReq |= kDmgGuarded;
    return false;
  }
  // Think bit 18 lets go of a mounted gun when hit.
  if ((mThinkAttr & 0x40000) && !anyOf(extra, 0x40000000)) {
    uPawn* held = mpWeapon.get();
    if (uWp2f* gun = held ? held->castTo<uWp2f>() : nullptr) {
      // The gun is let go before any damage is counted, and the movement adjuster is given the
      // unit's present position.
      gun->releaseEnemyUser();
      mScrAdj.setMove(mPos, true);
    }
  }
  if (anyOf(extra, 0xc0)) {
    // This has to be set before noteAttacker and stockDamage, which both read it: one to record
    // the killer, the other to choose its damage bits. The direction is taken here, so the later
    // call is skipped.
    mbDieAtOnce = 1;
    setDamageDirection(record, 0);
  }
  uEnemy* head = getSkarnHead();
  const s32 headKind = head ? s32(mSkarnType) : 0;
  if (headKind == 2 && part >= kHead) {
    if (partKind == 7 || partKind == 9) {
      // The record itself is changed, so stockDamage below counts the corrected points.
      record->DmgPoint = 0;
    } else if (partKind == 11) {
      if (mActionNo == 101 || mActionNo == 102) mDmgReq |= 0x1000000;
    } else {
      if (!anyOf(hit, 0x8000)) record->DmgPoint = 0;
      // This comes after the zeroing so that it wins: a hit with 0x10000000 but without 0x8000
      // ends with 3000 points, not 0.
      if (anyOf(hit, 0x10000000)) record->DmgPoint = 3000;
    }
  }
  noteAttacker(record, player, partKind, headKind);
  stockDamage(record, headKind);
  if (isLiveUnit(attacker) && (kind == kKindEm23 || kind == kKindEm13 || kind == kKindEm24)) forceStagger(record);
  raiseHitBits(record, headKind != 0);
  if (!mbDieAtOnce) setDamageDirection(record, 0);
  // The guard test must follow raiseHitBits, because 0x4000 is among the bits the table raises for
  // hits 0x2 and 0x4, and such hits are not guarded by motion.
  if (!(mDmgReq & 0x4000) && guardsByMotion(record)) mDmgReq |= kDmgGuarded;
  // A hit guarded by motion still counts as taken; only the bit tells it apart.
  return true;
}

void uEm10::noteAttacker(const DmgInfo* record, uPlayer* player, s32 partKind, s32 headKind) {
  const u32 kind = getKindId();
  const u32 hit = record->Attribute2;
  const s32 slot = slotOf(player);
  if (slot >= 0) {
    // Each player slot has its own bit, so several attackers can be noted at once.
    mDmgReq |= kDmgPlayer0 << slot;
    if (mbDieAtOnce || anyOf(hit, 0x2)) mpKiller = player;
  }
  const bool alive = isLiveUnit(record->mpAttacker.get());
  // The class lookup only for an event that is added.
  auto dropEvent = [record] { return dropRankEvent(sParameter::getWepGroupOf(record->mAttackerKindId)); };
  const u32 part = record->NodeNo;
  // Parts of kinds 2 and 7 to 10 on the enemy's own body earn a rank event. For two of the heavy
  // kinds the event depends on the attacker's class and needs a live attacker; the others give
  // event 9 regardless.
  if (part < kHead && (partKind == kPartHead || (partKind >= 7 && partKind <= 10))) {
    if (kind == kKindEm24 || kind == kKindEm23) {
      if (alive) addRankEvent(slot, dropEvent());
    } else {
      addRankEvent(slot, kRankHit);
    }
  }
  // On a type 2 parasite only part kind 11 earns an event, the part whose points onHit leaves as
  // they are.
  const bool onHead = part >= kHead && (headKind == 1 || (headKind == 2 && partKind == 11));
  if (onHead && alive) addRankEvent(slot, dropEvent());
}

void uEm10::stockDamage(const DmgInfo* record, s32 headKind) {
  const u32 kind = getKindId();
  const s32 d = record->DmgPoint;
  // This first addition is made for every kind. All but kKindEm14 get a second one below, so their
  // stock grows faster than the points alone.
  mDamageStock = addStock(mDamageStock, d);
  // A stagger empties the stock, so the next one must be built up from zero. It also keeps the
  // parasite limit further down from firing on the same hit.
  auto stagger = [this](u32 bits) {
    mDmgReq |= bits;
    mDamageStock = 0;
  };
  if (isEm13Family()) {
    // A hit of 300 adds 600 in total, so a kKindEm13 enemy reaches its 1200 on the second. With
    // hit bit 0x800 the second addition is halved, the total is 450, and it takes three.
    mDamageStock = addStock(mDamageStock, anyOf(record->Attribute2, 0x800) ? d / 2 : d);
    const s32 limit = kind == kKindEm13 ? 1200 : kind == kKindEm24 ? 1400 : stageNo() == 505 ? 2800 : 3600;
    if (mDamageStock >= limit) {
      u32 bits = kStagger;
      // When the enemy is to die at once, these bits replace the plain stagger.
      if (mbDieAtOnce) bits = anyOf(record->Attribute1, 0x10000) ? 0x1010 : 0x3000;
      stagger(bits);
    }
  } else if (kind == kKindEm14) {
    if (!headKind && mDamageStock >= 200) stagger(kStagger);
  } else {
    // Nothing is compared here: without an active parasite head the remaining kinds never stagger
    // from stocked damage in this method.
    mDamageStock = addStock(mDamageStock, d);
  }
  if (headKind) {
    // The limit of a type 1 head is the same for all kinds; that of a type 2 head is doubled on
    // kKindEm14.
    const s32 limit = headKind == 1 ? 1000 : kind == kKindEm14 ? 2400 : 1200;
    if (mDamageStock >= limit) stagger(kStagger);
  }
}

void uEm10::forceStagger(const DmgInfo* record) {
  const u32 kind = getKindId();
  const u32 hit = record->Attribute2;
  const u32 extra = record->Attribute1;
  const bool weapon = sParameter::getWepGroupOf(record->mAttackerKindId) != 0;
  const bool helmetGone = (mPartFlag & 0x4) != 0;
  for (const ForcedStagger& row : kForcedStaggers) {
    // Both sides of mbWeapon must agree, so a row written for attackers without a drop parameter
    // is not used for those that have one.
    if (row.mKind != kind || row.mbWeapon != weapon) continue;
    if (row.mHitAll && !allOf(hit, row.mHitAll)) continue;
    if (row.mHitAny && !anyOf(hit, row.mHitAny)) continue;
    if (anyOf(hit, row.mHitNone)) continue;
    if (row.mExtraAny && !anyOf(extra, row.mExtraAny)) continue;
    if (row.mbHelmetGone && !helmetGone) continue;
    mDmgReq |= kStagger | row.mAddBits;
    // Emptied as in stockDamage, so a forced stagger also uses up what earlier hits had built up.
    mDamageStock = 0;
  }
}

void uEm10::raiseHitBits(const DmgInfo* record, bool hasHead) {
  const u32 hit = record->Attribute2;
  const u32 extra = record->Attribute1;
  const bool plainNoHead = !hasHead && !isEm13Family();
  mDmgReq |= hitRuleBits(hit, extra, plainNoHead, std::make_index_sequence<std::size(kBitRules)>());
  // The rest concerns this one hit bit: it becomes damage bit 0x4, or the guard bit where head
  // gear or head state turns it away. One kind raises neither, and another needs its part bit 0x4
  // first.
  if (!anyOf(hit, 0x2000000)) return;
  switch (getKindId()) {
    case kKindEm23: if (mPartFlag & 0x4) mDmgReq |= 0x4; break;
    case kKindEm24: break;
    case kKindEm12: mDmgReq |= hasHeadGear() ? u32(kDmgGuarded) : 0x4u; break;
    case kKindEm14: mDmgReq |= queryHeadState() ? u32(kDmgGuarded) : 0x4u; break;
    default: mDmgReq |= 0x4; break;
  }
}

s32 uEm10::motionEventValue(u32 event) const {
  return s32(getMotionEventNumber(mMotion[0], event));
}

bool uEm10::guardsByMotion(const DmgInfo* record) const {
  const u32 events = mMotion[0].mSequence[0];
  // Soft hits are the ones a weaker guard still stops. Hit bit 0x2 takes a hit out of this class
  // whatever else it carries.
  const bool softHit = (anyOf(record->Attribute2, 0x1600) || anyOf(record->Attribute1, 0x800)) &&
                       !anyOf(record->Attribute2, 0x2);
  auto guards = [&](u32 bit, u32 event) {
    if (!(events & bit)) return false;
    const s32 value = motionEventValue(event);
    // Value 1 guards against everything, value 0 against soft hits only. With value 0, hit 0x200
    // is guarded while 0x202 is not.
    return value == 1 || (value == 0 && softHit);
  };
  if (guards(kMotionEvent16, 16)) return true;
  // The second guard event counts only in story mode at difficulty 1 or above.
  return hardStory() && guards(kMotionEvent19, 19);
}

// ---- Damage points

s32 uEm10::calcDamage(DmgInfo* record) {
  if (!record) return 0;
  const u32 kind = getKindId();
  const u32 hit = record->Attribute2;
  const u32 extra = record->Attribute1;
  const u32 part = record->NodeNo;
  const s32 partKind = getPartKind(part);
  uEnemy* head = getSkarnHead();
  const s32 headKind = head ? s32(mSkarnType) : 0;
  // The scaling below works on this copy, so DmgPoint in the record stays as it was.
  s32 d = record->DmgPoint;
  // The stage-500 enemy placed as number 9 of group 0 or 8 cannot be hurt
  // while it is up in the air.
  if (stageNo() == 500 && (mSetGroup == 0 || mSetGroup == 8) && mSetNo == 9 && (mPos.y >= 10.0f || mIsFly)) d = 0;
  d = scaleVariantDamage(record, d);
  if (headKind) {
    // The factors apply in this order: 100 points with 0x8000 on a type 2 head become 600, and 300
    // during action 133.
    if (anyOf(hit, 0x8000)) d *= 6;
    if (headKind == 2) {
      if (mActionNo == 133) d /= 2;
      if (part >= kHead && !isHeadArmourPart(partKind) && !anyOf(hit, 0x8000)) d = 0;
    }
  }
  if (kind == kKindEm14 && d > 0 && part < kHead) {
    // The bits that get through differ from those in onHit. A hit with only 0x80000 passes the
    // guard there, yet loses its points here on a guarded part.
    if (isGuarded(partKind, record->DmgPos) && !anyOf(hit, 0xa002) && !anyOf(extra, 0x200) &&
        !(record->mDamageByte & 0x20))
      d = 0;
    if (partKind == 11 && !anyOf(hit, 0x2)) mark(record);
  }
  d = scaleArmourDamage(record, d);
  uPlayer* player = attackerPlayer(record);
  // The attacker's scaling comes last among the factors, so the remaining life below is worked out
  // from final points.
  if (aGame* game = aGame::get()) d = game->scaleDamageByAttacker(player, d);
  const s32 remaining = s32(mLife) - d;
  // This must run before mayBreakHead, which refuses a break when one of the bits raised here is
  // set.
  markReaction(record, d, headKind != 0);
  if (!mayBreakHead(record, partKind, d, remaining)) return d;
  return breakHead(record, partKind, d, headKind != 0);
}

// The flag goes into the record, so code that later reads the same record sees that a special
// reaction was chosen.
void uEm10::mark(DmgInfo* record) { record->Attribute1 |= kExtraMarked; }

void uEm10::markReaction(DmgInfo* record, s32 d, bool hasHead) {
  const u32 kind = getKindId();
  const u32 hit = record->Attribute2;
  const u32 extra = record->Attribute1;
  const bool em24Or23 = kind == kKindEm24 || kind == kKindEm23;
  if (hasHead && anyOf(hit, 0x2000000)) mark(record);
  // The heavy family needs extra bit 0x8000 as well; for other kinds 0x200 is enough.
  if (anyOf(extra, 0x200) && (!isEm13Family() || anyOf(extra, 0x8000))) {
    mDmgReq |= 0x20;
    mark(record);
  }
  // With this action flag, damage above 0 is enough. Without it, the hit must carry 0x8000000 and
  // find the enemy in one of the states listed below.
  if (mActFlag & 0x200000) {
    if (d > 0 && !em24Or23) {
      mDmgReq |= 0x2000000;
      mark(record);
    }
  } else if (anyOf(hit, 0x8000000) && !em24Or23) {
    const u32 events = mMotion[0].mSequence[0];
    // The motion events are read as in guardsByMotion, but only value 1 counts here.
    const bool caught = anyOf(mActFlag, 0x4 | 0x100 | 0x40000 | 0x800) || mStateWord == 2 ||
                        ((events & kMotionEvent16) && motionEventValue(16) == 1) ||
                        (hardStory() && (events & kMotionEvent19) && motionEventValue(19) == 1);
    if (caught) {
      mDmgReq |= 0x2000000;
      mark(record);
    }
  }
  if (anyOf(hit, 0x8) && !isEm13Family() && !hasHead) {
    mDmgReq |= 0x8000000;
    mark(record);
  }
}

bool uEm10::mayBreakHead(const DmgInfo* record, s32 partKind, s32 d, s32 remaining) const {
  const u32 extra = record->Attribute1;
  // Only the side that owns the enemy decides a break. The cast is there because the manager's
  // query takes a non-const pointer; nothing is changed through it here.
  if (!ownsHere(const_cast<uEm10*>(this)) || isEm13Family()) return false;
  if (anyOf(mDmgReq, 0x20 | 0x2000000 | 0x8000000) || anyOf(mThinkAttr, 0x2000000) || anyOf(extra, 0x40000) ||
      anyOf(record->Attribute2, 0x8000000))
    return false;
  const bool forcedBreak = anyOf(mThinkAttr, 0x400);
  // A head hit must still have points after scaling, so one reduced to 0 breaks nothing. Think bit
  // 0x400 allows a break at death, and with type 2 already at 66 percent of full life, about 660
  // of 1000.
  return (partKind == kPartHead && d != 0) || anyOf(extra, 0x10000) || (forcedBreak && remaining <= 0) ||
         (forcedBreak && mSkarnType == 2 && f32(remaining) <= 0.66f * f32(mLifeMax));
}

s32 uEm10::breakHead(DmgInfo* record, s32 partKind, s32 d, bool hasHead) {
  const u32 kind = getKindId();
  const u32 hit = record->Attribute2;
  const u32 extra = record->Attribute1;
  // The break value is a share of this width. With 8, a value of 3 wins on rolls 0, 1 and 2, so
  // three times in eight; with 12 the same value wins three times in twelve.
  const u32 w = kind == kKindEm13 ? 16u : kind == kKindEm92 ? 12u : 8u;
  const bool forced = kind != kKindEm13 && kind != kKindEm92 && anyOf(hit, 0x1000);
  const s32 remaining = s32(mLife) - d;
  // A killing head hit with an even random number makes the break certain. The bit stays on the
  // enemy and also passes the chance test in emergeByDamage.
  if (partKind == kPartHead && remaining <= 0 && !(mActRandom & 1u)) mThinkAttr |= 0x400;
  const bool breaks = s64(mActRandom % w) < s64(headBreakValue(record->CriticalRatio)) || forced ||
                      anyOf(extra, 0x10000) || anyOf(mThinkAttr, 0x400);
  // While a parasite head is active the points are returned and no break follows.
  if (!breaks || hasHead) return d;
  uPlayer* player = attackerPlayer(record);
  // The break is shown and its rank event given before the parasite is tried, so both happen
  // whichever way it goes.
  startHeadBreak();
  addRankEvent(slotOf(player), kRankHeadBreak);
  // A result of 0 or more replaces the damage and ends the break here: no broken-head bit, no head
  // piece, no request and no network message.
  if (const s32 out = emergeByDamage(record, d); out >= 0) return out;
  if (player && anyOf(hit, 0x3200)) {
    player->cueVoiceOnContact(this);
    if (sNoxNetwork* net = sNoxNetwork::get()) net->sendPlayerType28(player, this);
  }
  mDmgReq |= kDmgHeadBroken;
  mark(record);
  showHeadPiece();
  // startHeadBreak has already set the break bit, so move only clears this request and does not
  // explode the head again.
  mBreakRegionReq |= 1;
  if (sNoxNetwork* net = sNoxNetwork::get()) net->sendEnemyType7(this);
  return d;
}

// The parasite comes out instead of the plain head break; -1 when it does
// not (no chance, a full counter, or the enemy off the ground).
s32 uEm10::emergeByDamage(DmgInfo* record, s32 d) {
  // Bit 3 decides the chance. With a width of 8 the break roll uses bits 0 to 2, so the two do not
  // depend on each other. Extra bit 0x20000 prevents the emergence outright.
  if (!((mActRandom & 8u) || anyOf(mThinkAttr, 0x400)) || anyOf(record->Attribute1, 0x20000)) return -1;
  sEnemy* enemies = sEnemy::get();
  if (!enemies) return -1;
  const bool onGround = (mScrAdj.mHitFlag & 0x3u) != 0;
  switch (mSkarnType) {
    case 1:
      // Each case tests everything before it raises its counter, so a refusal leaves the counters
      // as they were.
      if (enemies->isCounterFull(0) || (mActFlag & 0x40000)) return -1;
      enemies->incCounter(0);
      mDmgReq |= kDmgSkarnHead1;
      mLifeMax = getKindId() == kKindEm92 ? 4000 : 3000;
      setLife(mLifeMax);
      // Zero damage lets the enemy start its second life with the full new amount; the hit that
      // opened the head costs nothing.
      return 0;
    case 2:
      // Types 1 and 2 share counter 0, so heads of either type fill the same limit. Only type 2
      // needs ground contact.
      if (enemies->isCounterFull(0) || !onGround || (mActFlag & 0xc)) return -1;
      enemies->incCounter(0);
      mDmgReq |= kDmgSkarnHead2;
      mLifeMax = 6000;
      setLife(mLifeMax);
      return 0;
    case 4:
      // Type 4 also looks at the ground itself: a polygon with the soft-ground attribute refuses
      // it.
      if (enemies->isCounterFull(1) || !onGround || !landsOnPlainGround()) return -1;
      enemies->incCounter(1);
      mDmgReq |= kDmgSkarnForm4;
      mark(record);
      // Types 4 and 8 keep the damage and the old life, unlike types 1 and 2.
      return d;
    case 8:
      if (enemies->isCounterFull(2) || !onGround) return -1;
      enemies->incCounter(2);
      mDmgReq |= kDmgSkarnForm8;
      mark(record);
      return d;
    default:
      return -1;
  }
}

// ---- Hit reaction

uEm10::HitReaction uEm10::planHitReaction(const DmgInfo* record, uPawn* hitUnit) {
  HitReaction out;
  if (!record) return out;
  uEnemy* head = getSkarnHead();
  u32 p = record->NodeNo;
  // A hit on the head unit comes with that unit's own part number, so it is moved into the shared
  // range: part 3 becomes kHeadPartFirst plus 3.
  if (head && hitUnit == head && p < kHead) p += kHead;
  const s32 headKind = head ? s32(mSkarnType) : 0;
  const s32 partKind = getPartKind(p);
  const u32 kind = getKindId();
  if (const SoundSet* set = soundSetOf(sParameter::getWepGroupOf(record->mAttackerKindId))) {
    HitReaction::Entry se{HitReaction::kSeAt, set->mNormal, {}, this, record->DmgPos};
    // The parasite head plays the sound itself here, but with the normal number; the armour number
    // is used only for type 2.
    if (p >= kHead && head && headKind == 1) se.mpUnit = head;
    if (p >= kHead && head && headKind == 2) {
      se.mpUnit = head;
      if (isHeadArmourPart(partKind)) se.mNumber = set->mHeadArmour;
    }
    if (p < kHead && (kind == kKindEm14 || kind == kKindEm24) && isGuarded(partKind, record->DmgPos)) {
      se.mNumber = set->mGuard;
      se.mpUnit = this;
    }
    out.add(se);
  }
  // These bits are raised in onHit, so the plan has to be made after the intake for them to show.
  if (mDmgReq & 0x2) out.add({HitReaction::kSystemSeAt, 501, {}, this, mPos});
  if (mDmgReq & 0x8000) out.add({HitReaction::kSystemSeAt, 503, {}, this, mPos});
  if (mDmgReq & 0x40) out.add({HitReaction::kEffectOnUnit, 14, {3, 0, 16, 14}, this, mPos});
  if (headKind == 2 && p >= kHead) {
    ZeVector3 at = record->DmgPos;
    // A hit position exactly equal to the unit's own is taken as not filled in, and the centre of
    // the struck node is used instead. The offset is removed again because the head numbers its
    // nodes from 0.
    if (at.x == mPos.x && at.y == mPos.y && at.z == mPos.z) at = head->hitNodeCentre(p - kHead);
    if (partKind == 7 || partKind == 9) out.add({HitReaction::kEffectAt, 0, {3, 0, 16, 0}, this, at});
    else if (partKind == 11) out.add({HitReaction::kEffectOnUnit, 6, {3, 0, 14, 6}, head, at});
    else out.add({HitReaction::kEffectAt, 5, {3, 0, 14, 5}, this, at});
  }
  return out;
}

void uEm10::playHitReaction(const DmgInfo* record, uPawn* hitUnit) {
  // The plan is finished before anything plays, so choosing the reactions does not depend on a
  // sound or effect manager being there.
  const HitReaction plan = planHitReaction(record, hitUnit);
  sNoxSound* sound = sNoxSound::get();
  sNoxEffect* effects = sNoxEffect::get();
  for (u32 i = 0; i < plan.mNum; ++i) {
    const HitReaction::Entry& e = plan.mEntry[i];
    sNoxEffect::EffectKey key;
    for (u32 w = 0; w < 4; ++w) key.mWord[w] = e.mKey[w];
    const f32 at[3] = {e.mPos.x, e.mPos.y, e.mPos.z};
    switch (e.mKind) {
      // This sound goes through the entry's unit, the parasite head or the enemy, and needs no
      // check of the sound manager; the other kinds are skipped when their manager is missing.
      case HitReaction::kSeAt: e.mpUnit->playSeAt(e.mNumber, e.mPos); break;
      case HitReaction::kSystemSeAt: if (sound) sound->playSystemSeAt(e.mNumber, at); break;
      case HitReaction::kEffectOnUnit: if (effects) effects->spawnOnUnit(key, e.mpUnit); break;
      case HitReaction::kEffectAt:
        // Effects placed at a point also get the damage vector, which those attached to a unit do
        // not.
        if (effects) effects->spawnById(key, e.mPos, record->DmgVec);
        break;
    }
  }
}
