// The partner think's targets: the enemy searches and the target setter,
// the target choice of step 3, and the target ranges, facing windows and
// reach flags of step 5.
//
// The searches hand back, besides the unit, a lock value and a parameter
// that the choice stores with the target and carries on unchanged: a found
// unit brings lock 1 and the reason its search gave as parameter.
#include "game/ai/partner/cPlIntelNpcThink.h"

#include "game/ai/partner/cPlIntelNpcOwner.h"

#include <cmath>

#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/uEm80.h"
#include "game/enemy/uEmKinds.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/object/uObjModel.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"

namespace npcthinktarget {
using Row = cPlIntelNpcThink::KindRow;
constexpr u32 kAny = 0xff;
// Each row is a kind number, as kindNumberOf returns it, and a variant. searchBoss tries the lists
// in the order A to D, so kind 0x42 with variant 2 or 3 comes ahead of the same kind with variant
// 0 in the last list.
constexpr Row kBossA[] = {{0x42, 2}, {0x42, 3}};
constexpr Row kBossB[] = {{0xc3, kAny}};
constexpr Row kBossC[] = {{0xc0, kAny}, {0xc2, kAny}, {0x45, 2}};
constexpr Row kBossD[] = {{0x40, 0},    {0x41, 0},    {0x42, 0},    {0x43, kAny}, {0xc5, kAny}, {0x44, kAny},
                          {0x45, 0},    {0x46, kAny}, {0x84, kAny}, {0x80, kAny}, {0x81, kAny}, {0x82, kAny}};
constexpr Row kSoldiers[] = {{0x20, kAny}, {0x22, kAny}, {0x23, kAny}, {0x24, kAny}, {0x25, kAny}, {0x26, kAny},
                             {0x34, 0},    {0x0c, kAny}, {0x0d, kAny}, {0x0e, kAny}, {0x82, kAny}};
// Kind 0x0c is also in kSoldiers. The searches ask for it alone only after the whole list has
// found nothing.
constexpr Row kSoldiersAgain[] = {{0x0c, kAny}};
constexpr Row kSupply[] = {{0x106, kAny}, {0x107, kAny}, {0x108, kAny}, {0x10a, kAny}};
// setTarget empties the target when it is given one of these kinds.
constexpr u32 kNeverTarget[] = {0x60, 0x61, 0x62, 0x65, 0x66, 0x6c, 0x6d, 0x6f, 0x70, 0x71};
// findEnemy cuts longer lists to this many rows. The longest list here has 12, so one that grows
// past 16 needs a larger limit.
constexpr s32 kRowMax = 16;

constexpr f32 kDegToRad = 0.017453292f;
// 100 and 90 degrees in radians. Front and back together cover 380 degrees, so they overlap by 10
// degrees on each side and leave no gap.
constexpr f32 kFrontHalf = 1.7453293f, kBackHalf = 1.5707964f;
// Used as a radius or height where a band should not be limited.
constexpr f32 kNoLimit = 100000.0f;
constexpr f32 kObjectLineRaise = 50.0f;
// Think-flag bits.
constexpr u32 kOwnNoFollow = 0x8000000, kAltRange = 0x2000000, kTutorial = 0x20000000,
              kRangeWeapon = 0x4000;
// Leader status: held by an enemy.
constexpr u32 kLeaderHeld = 0x100;
// Situations that freeze the target choice.
constexpr u32 kSituationFrozen = 0x38000;
// Either bit is enough, because the test only asks whether any of them is set.
constexpr u32 kEm82Charge = 0x80000 | 0x100000;

template <size_t N>
constexpr s32 count(const Row (&)[N]) {
  return s32(N);
}
// The flags are bytes and the helper updates a bool, hence the copy in and out. The stay limits
// are for a flag already set and the enter limits for one that is clear: with 600 and 500, a unit
// at 550 keeps a set flag but does not set a clear one.
void band(u8& flag, const ZeVector3& a, const ZeVector3& b, f32 stay, f32 enter, f32 stayH, f32 enterH) {
  bool on = flag != 0;
  cSub::updateRangeHysteresis(on, a, b, stay, enter, stayH, enterH);
  flag = on ? 1 : 0;
}
// The same two-limit update for angles. The yaws are in radians and the two limits in degrees.
void yawWindow(u8& flag, f32 a, f32 b, f32 stayDeg, f32 enterDeg) {
  bool on = flag != 0;
  cSub::updateAngleHysteresis(on, a, b, stayDeg * kDegToRad, enterDeg * kDegToRad);
  flag = on ? 1 : 0;
}
uEnemy* asEnemy(cUnit* unit) { return unit ? unit->castTo<uEnemy>() : nullptr; }
// The per-player button offer of an enemy to the player slot.
bool offersButton(cUnit* unit, s32 slot) {
  const uEnemy* enemy = asEnemy(unit);
  return enemy && enemy->getPerPlayerByte(slot) == 1;
}
// A missing owner gives -1, which tagSpotted and searchButtonEnemy both reject before they index a
// player array.
s32 slotOf(const uPlayer* owner) { return owner ? s32(owner->mPlayerNo) : -1; }
void tagSpotted(cUnit* unit, s32 slot) {
  // Must come before the cast and the writes: it checks the unit and keeps the slot inside the
  // per-player arrays.
  if (!cSub::isTargetableEnemy(unit) || slot < 0 || slot >= uWork::kPlayerNum) return;
  auto* pawn = static_cast<uPawn*>(unit);
  pawn->mPlayerMark[slot] = 1;
  pawn->mPlayerTimer[slot] = 0.0f;
}
}  // namespace npcthinktarget

using namespace npcthinktarget;
using namespace npcowner;

// ---- Searches and the setter

u32 cPlIntelNpcThink::kindNumberOf(const cUnit* unit) { return unit ? (unit->getDTI()->getId() >> 8) & 0xffff : 0; }

// Returns 0 both for no player and for an empty slot; updateTargetRanges has a case for that
// value.
u32 cPlIntelNpcThink::equipIdOf(uPlayer* player) {
  const cItem* equip = player ? player->mItemManager.getSlot(cItemManager::kSelectEquip1) : nullptr;
  return equip ? equip->Id : 0;
}

f32 cPlIntelNpcThink::rangeFactor() const {
  sInfoMan* info = sInfoMan::get();
  const s32 stage = info ? info->getLiveGameInfo().mProgress.mStage : 0;
  const sParameter::STAGE_INFO_STRUCT* row = sParameter::findStageInfo(u32(stage));
  // A stage without a row leaves the ranges unscaled.
  if (!row) return 1.0f;
  return (mThinkFlags & kAltRange) ? row->mLaserLengthMagAsl : row->mLaserLengthMagCov;
}

// The enemy searches of this think go through here, and the radius is scaled by rangeFactor on the
// way. Callers therefore pass plain radii: 1000 with a factor of 0.5 searches 500.
uPawn* cPlIntelNpcThink::findEnemy(u32 flags, const ZeVector3& origin, f32 radius, f32 height, f32 yaw,
                                   f32 halfAngle, f32* outDist, cUnit* requester, cUnit* exclude,
                                   const KindRow* kinds, s32 kindNum, s32* outCount) {
  // Written before the early return, so the caller reads 0 when nothing is found.
  if (outDist) *outDist = 0.0f;
  sEnemy* enemies = sEnemy::get();
  if (!enemies) return nullptr;
  // The parameter block only points at these rows, so they must live until the search has
  // returned.
  sWork::SearchKind rows[kRowMax];
  // A null list or a count of 0 or less gives no rows, and the search is then handed a null kind
  // list.
  const s32 n = kinds && kindNum > 0 ? (kindNum < kRowMax ? kindNum : kRowMax) : 0;
  for (s32 i = 0; i < n; ++i) rows[i] = sWork::SearchKind{kinds[i].mKind, kinds[i].mVariant, 0};
  sWork::SearchParam p;
  p.mFlags = flags;
  p.mPos = origin;
  p.mRadius = radius * rangeFactor();
  p.mHeight = height;
  p.mYaw = yaw;
  p.mYawRange = halfAngle;
  p.mpCount = outCount;
  p.mpRequester = requester;
  p.mpExclude = exclude;
  p.mpKinds = n > 0 ? rows : nullptr;
  p.mKindNum = n;
  uEnemy* found = enemies->searchEnemy(p);
  // The distance is measured on the ground plane; a difference in height does not show in it.
  if (found && outDist) *outDist = cSub::distXZ(origin, found->mPos);
  return found;
}

bool cPlIntelNpcThink::isNeverTargetKind(const cUnit* unit) {
  // Null counts as a kind to refuse, so setTarget with a null unit clears the target and its lock.
  if (!unit) return true;
  const u32 kind = cPlIntelNpcThink::kindNumberOf(unit);
  for (u32 k : kNeverTarget)
    if (k == kind) return true;
  return false;
}

// Mode, parameter and reason are stored even when the unit is refused, so a set reason does not
// prove that there is a target.
void cPlIntelNpcThink::setTarget(uPawn* unit, s32 lock, s32 mode, s32 param, s32 reason) {
  if (isNeverTargetKind(unit)) {
    mpTarget = nullptr;
    mTargetLock = 0;
  } else {
    mpTarget = unit;
    mTargetLock = lock;
  }
  mTargetMode = mode;
  mTargetParam = param;
  mTargetReason = reason;
}

bool cPlIntelNpcThink::isTargetable(cUnit* unit) {
  if (!unit) return false;
  // The class test has to pass before the cast; other enemies skip this question.
  if (unit->isKindOf(&uEm10::DTI) && static_cast<uEm10*>(unit)->isHiddenFromPartner()) return false;
  const u32 kind = cPlIntelNpcThink::kindNumberOf(unit);
  // Kinds 0x30 and 0x31 cannot be targeted until they have appeared.
  if ((kind == 0x30 || kind == 0x31) && unit->isKindOf(&uEm30::DTI) && !static_cast<uEm30*>(unit)->mbAppeared)
    return false;
  return true;
}

// The same condition that sideFlag turns into search flag 0x100: true unless section B is not 2
// and the alternate range flag is set.
bool cPlIntelNpcThink::isSoftTargetMode() const { return mSectionB == 2 || !(mThinkFlags & kAltRange); }

// Downed is held by an enemy (the status word's 0x100, set with its timer
// by the grabs) while the leader's reported down time is not above his
// escape limit: a leader the partner can still free. A leader at life 1 is
// the revive's (state 8), and the state word's 0x100 is only a crouch at a
// cover spot.
bool cPlIntelNpcThink::isLeaderDowned() const {
  const uPlayer* leader = mpLeader.get();
  // A down time exactly at the escape limit still counts as downed.
  return leader && (leader->mStatus & kLeaderHeld) && getLeaderDownTime() <= escapeLimit(leader);
}

namespace {
// The side flag of the searches round the players: the visible-first test,
// off while section B is not 2 and think-flag bit 25 is set.
u32 sideFlag(const cPlIntelNpcThink& t) { return (t.mSectionB != 2 && (t.mThinkFlags & kAltRange)) ? 0 : 0x100; }
}  // namespace

uPawn* cPlIntelNpcThink::searchBoss() {
  // The search is centred on the leader, or on the partner itself when the no-follow flag is set.
  const ZeVector3 origin = (mThinkFlags & kOwnNoFollow) ? mOwnerRefPos : mLeaderRefPos;
  uPlayer* owner = getOwner();
  if (!(mThinkFlags & kTutorial))
    if (uPawn* found = findEnemy(0x100052, origin, mKeepRange, mHeightStay, 0, 0, nullptr, owner, nullptr, kBossA,
                                 count(kBossA)))
      return found;
  const struct {
    const Row* rows;
    s32 n;
  } lists[] = {{kBossB, count(kBossB)}, {kBossC, count(kBossC)}, {kBossD, count(kBossD)}};
  // The first list with a hit wins, even if a later list would have found something nearer.
  for (const auto& l : lists)
    if (uPawn* found = findEnemy(0x100042, origin, mKeepRange, mHeightStay, 0, 0, nullptr, owner, nullptr, l.rows, l.n))
      return found;
  return nullptr;
}

// Goes straight to sItem, so unlike the enemy searches its radius is not scaled by the stage.
uPawn* cPlIntelNpcThink::searchSupply() {
  sItem* items = sItem::get();
  if (!items) return nullptr;
  sWork::SearchKind rows[count(kSupply)];
  for (s32 i = 0; i < count(kSupply); ++i) rows[i] = sWork::SearchKind{kSupply[i].mKind, kSupply[i].mVariant, 0};
  sWork::SearchParam p;
  p.mFlags = 0x200052;
  p.mPos = mOwnerRefPos;
  p.mRadius = mNearItemRadius;
  p.mHeight = mHeightStay;
  p.mpRequester = getOwner();
  p.mpKinds = rows;
  p.mKindNum = count(kSupply);
  uNoxModel* found = items->searchItem(p);
  uItem* item = found ? found->castTo<uItem>() : nullptr;
  // Only the one item found is checked. If it lacks pick-up flag 0x4 the result is null and no
  // second item is looked for.
  return item && (item->getPickUpFlags() & 0x4) ? item : nullptr;
}

// The results of both searches are dropped; they are run for what the search itself does. The
// leader's contact and the threats to both players are then marked directly, wherever they stand.
// chooseTarget calls this first, ahead of its own searches.
void cPlIntelNpcThink::spotEnemies() {
  uPlayer* owner = getOwner();
  const u32 s = sideFlag(*this);
  const f32 yaw = yawOf(owner);
  findEnemy(s | 0x110070, mOwnerRefPos, mKeepRange, mFarHeight, yaw, mViewHalfAngle * kDegToRad, nullptr, owner,
            nullptr, nullptr, 0);
  findEnemy(s | 0x110050, mOwnerRefPos, mSideRadius, mFarHeight, yaw, mViewHalfAngle * kDegToRad, nullptr, owner,
            nullptr, nullptr, 0);
  const s32 slot = slotOf(owner);
  tagSpotted(mpLeaderContact.get(), slot);
  tagSpotted(threatUnit(owner), slot);
  tagSpotted(threatUnit(mpLeader.get()), slot);
}

namespace {
// The two searches round a player: the spotted enemies ahead (100 degrees
// either side of its yaw) and behind (90 degrees), nearest first.
struct FrontBack {
  uPawn* mpFront = nullptr;
  uPawn* mpBack = nullptr;
  f32 mFrontDist = 0, mBackDist = 0;
};
}  // namespace

// Both searches leave out the leader's contact. The two callers turn to that unit only when front
// and back are both empty.
static FrontBack searchFrontBack(cPlIntelNpcThink& t, const ZeVector3& origin, f32 yaw) {
  u32 flags = sideFlag(t) | 0x120072;
  if (!(t.mThinkFlags & kTutorial)) flags |= 0x4000;
  if (t.mSectionA == 1) flags |= 0x400;
  FrontBack r;
  uPlayer* owner = t.getOwner();
  r.mpFront = t.findEnemy(flags, origin, t.mKeepRange, t.mFarHeight, yaw, kFrontHalf, &r.mFrontDist, owner,
                          t.mpLeaderContact.get(), nullptr, 0);
  // Adding pi turns the yaw round, and wrapping brings the sum back into the normal range of
  // angles.
  r.mpBack = t.findEnemy(flags, origin, t.mKeepRange, t.mFarHeight, cSub::wrapAngle(yaw + cSub::kPi), kBackHalf,
                         &r.mBackDist, owner, t.mpLeaderContact.get(), nullptr, 0);
  return r;
}

// Reasons 2 and 3 stand for the front and back of the leader, 0 and 1 for those of the partner.
// chooseTarget stores them as the target's parameter.
uPawn* cPlIntelNpcThink::searchAroundLeader(f32* outDist, s32* outReason) {
  const uPlayer* leader = mpLeader.get();
  const FrontBack r = searchFrontBack(*this, mLeaderRefPos, yawOf(leader));
  auto take = [&](uPawn* unit, f32 d, s32 reason) {
    *outDist = d;
    *outReason = reason;
    return unit;
  };
  if (r.mpFront && r.mpBack) {
    // The front enemy needs a lead of mFrontBackMargin, otherwise the back one is taken. With item
    // 290 equipped the front one wins without a comparison.
    if (equipIdOf(getOwner()) == 290 ||
        cSub::isNearerXZBy(posOf(leader), posOf(r.mpFront), posOf(r.mpBack), mFrontBackMargin))
      return take(r.mpFront, r.mFrontDist, 2);
    return take(r.mpBack, r.mBackDist, 3);
  }
  if (r.mpFront) return take(r.mpFront, r.mFrontDist, 2);
  if (r.mpBack) return take(r.mpBack, r.mBackDist, 3);
  uPawn* contact = mpLeaderContact.get();
  // The contact is handed back with distance 0. If it is not targetable the result is null, and
  // chooseTarget goes on to search round the partner.
  return take(cSub::isTargetableEnemy(contact) ? contact : nullptr, 0, 2);
}

uPawn* cPlIntelNpcThink::searchAroundOwner(f32* outDist, s32* outReason) {
  const uPlayer* owner = getOwner();
  const FrontBack r = searchFrontBack(*this, mOwnerRefPos, yawOf(owner));
  auto take = [&](uPawn* unit, f32 d, s32 reason) {
    *outDist = d;
    *outReason = reason;
    return unit;
  };
  if (r.mpFront && r.mpBack) {
    // Here the preference is the other way round from the leader's search: the back enemy needs
    // the lead. With a margin of 100, front at 550 and back at 500, the front one is taken with
    // reason 0.
    if (cSub::isNearerXZBy(posOf(owner), posOf(r.mpBack), posOf(r.mpFront), mFrontBackMargin))
      return take(r.mpBack, r.mBackDist, 1);
    return take(r.mpFront, r.mFrontDist, 0);
  }
  if (r.mpFront) return take(r.mpFront, r.mFrontDist, 0);
  if (r.mpBack) return take(r.mpBack, r.mBackDist, 1);
  uPawn* contact = mpLeaderContact.get();
  if (cSub::isTargetableEnemy(contact)) return take(contact, 0, 2);
  return take(nullptr, 0, 0);
}

// Searches out to mReachOuter, the distance at which updateTargetReach lets a reachable target go.
uPawn* cPlIntelNpcThink::searchSoldier() {
  const ZeVector3 origin = (mThinkFlags & kOwnNoFollow) ? mOwnerRefPos : mLeaderRefPos;
  uPlayer* owner = getOwner();
  const u32 flags = sideFlag(*this) | 0x100052;
  if (uPawn* found = findEnemy(flags, origin, mReachOuter, mFarHeight, 0, 0, nullptr, owner, mpLeaderContact.get(),
                               kSoldiers, count(kSoldiers)))
    return found;
  return findEnemy(flags, origin, mReachOuter, mFarHeight, 0, 0, nullptr, owner, mpLeaderContact.get(),
                   kSoldiersAgain, count(kSoldiersAgain));
}

// Centred on the partner whatever the no-follow flag says, unlike the boss and soldier searches.
uPawn* cPlIntelNpcThink::searchCandidate2() {
  uPlayer* owner = getOwner();
  uPawn* found = findEnemy(0x100052, mOwnerRefPos, mNearItemRadius, mHeightStay, 0, 0, nullptr, owner, nullptr,
                           kSoldiers, count(kSoldiers));
  if (!found)
    found = findEnemy(0x100052, mOwnerRefPos, mNearItemRadius, mHeightStay, 0, 0, nullptr, owner, nullptr,
                      kSoldiersAgain, count(kSoldiersAgain));
  // In chooseTarget this runs before searchBoss, so mpTargetNear still has the result of an
  // earlier choice.
  if (!found) found = mpTargetNear.get();
  // A unit of kind 0x82 is a candidate only while one of its charge bits is set. Otherwise the
  // result is null and nothing is tried in its place.
  if (found && cPlIntelNpcThink::kindNumberOf(found) == 0x82 && found->isKindOf(&uEm82::DTI) &&
      !(static_cast<uEm82*>(found)->mBossState & kEm82Charge))
    return nullptr;
  return found;
}

uPawn* cPlIntelNpcThink::searchButtonEnemy(uPawn* kept) {
  // Reset first, so that a search without a result leaves no button from an earlier call behind.
  mButtonId = uEnemy::kNoButtonArt;
  uPlayer* owner = getOwner();
  if (!owner) return nullptr;
  const ZeVector3& origin = (mThinkFlags & 0x4000000) || !mpLeader.get() ? mOwnerRefPos : mLeaderRefPos;
  auto search = [&](u32 flags) {
    return findEnemy(flags, origin, mGuardStayRadius, mHeightStay, yawOf(owner), mViewHalfAngle * kDegToRad, nullptr,
                     owner, nullptr, nullptr, 0);
  };
  // The two passes differ only in bits 0x1000 and 0x2000; the second runs when the first is empty.
  uPawn* found = search(0x101152);
  if (!found) found = search(0x102152);
  // The enemy kept from before stays unless the new one is nearer by mScanKeepMargin, which stops
  // the choice from flickering between two at a similar distance. It is not brought back when both
  // passes find nothing.
  if (found && kept && found != kept && !cSub::isNearerXZBy(origin, posOf(found), posOf(kept), mScanKeepMargin))
    found = kept;
  if (const uEnemy* enemy = asEnemy(found)) {
    const s32 slot = slotOf(owner);
    mButtonId = slot >= 0 && slot < 4 ? enemy->mActButtonArt[slot] : 0;
  }
  // The enemy threatening the leader is given up here unless isLeaderDowned is true.
  if (found && found == mpLeaderThreat.get() && !isLeaderDowned()) return nullptr;
  return found;
}

// ---- Reach flags

void cPlIntelNpcThink::updateTargetReach() {
  uPawn* target = mpTarget.get();
  // Without a target, or while the target offers its button to this player, the flag keeps its
  // last value.
  if (!target || offersButton(target, slotOf(getOwner()))) return;
  band(mbTargetReachable, posOf(target), posOf(getOwner()), mReachOuter, mReachInner, mHeightStay, mHeightEnter);
}

void cPlIntelNpcThink::updateCandReach() {
  uPawn* cand = mpTargetCand2.get();
  if (!cand) return;
  const ZeVector3 owner = posOf(getOwner());
  if (uEnemy* enemy = asEnemy(cand)) {
    if (offersButton(enemy, slotOf(getOwner()))) return;
    // The class id contains the kind above the low byte and the variant in it: 0x4203 splits into
    // kind 0x42 and variant 3.
    const u32 word = enemy->getDTI()->getId();
    const sParameter::ENEMY_INFO_STRUCT* row = sParameter::findEnemyInfo((word >> 8) & 0xffff, word & 0xff);
    // An enemy without a parameter row leaves the flag as it was.
    if (!row) return;
    // Stay at the end distance, enter at the start: the start is the nearer.
    const bool alt = (mThinkFlags & kTutorial) != 0;
    const f32 stay = alt ? row->mDistAwayEdAsl : row->mDistAwayEdCov;
    const f32 enter = alt ? row->mDistAwayStAsl : row->mDistAwayStCov;
    band(mbCand2Reachable, posOf(cand), owner, stay, enter, mHeightStay, mHeightEnter);
    return;
  }
  // A candidate that is not an enemy is measured with the item distances.
  band(mbCand2Reachable, posOf(cand), owner, mItemReachOuter, mItemReachInner, mHeightStay, mHeightEnter);
}

void cPlIntelNpcThink::updateItemReach() {
  if (uPawn* item = mpItemCand.get())
    band(mbItemCandReachable, posOf(item), posOf(getOwner()), mItemReachOuter, mItemReachInner, mHeightStay,
         mHeightEnter);
}

// ---- Target choice (step 3)

bool cPlIntelNpcThink::isTargetLineBlocked(uPawn* unit) const {
  if (!unit) return false;
  ZeVector3 to = posOf(unit);
  // An enemy info word above 0 names the joint to aim the line at; otherwise the unit's own
  // position is used.
  if (const s32 joint = cSub::getEnemyInfoWord(unit); joint > 0) unit->getJointPos(&to, joint, 0.0f);
  return isLineBlocked(mOwnerRefPos, to, kObjectLineRaise);
}

void cPlIntelNpcThink::chooseTarget() {
  uPlayer* owner = getOwner();
  uPlayer* leader = mpLeader.get();
  if (!leader) return;
  spotEnemies();
  // The previous frame's target and its four values.
  uPawn* old = mpTargetOld.get();
  // These must be copied before the members are cleared below, as an old target that is kept gets
  // its own values back.
  const s32 oldLock = mTargetLock, oldMode = mTargetMode, oldParam = mTargetParam, oldReason = mTargetReason;
  mpTarget = nullptr;
  mTargetLock = mTargetMode = mTargetParam = mTargetReason = 0;
  mpLeaderThreat = nullptr;
  bool slow = false;
  // A target that has become the leader's contact is not carried on, and losing it forces a new
  // choice at once instead of waiting for the slow cycle.
  if (old && old == mpLeaderContact.get()) {
    slow = true;
    old = nullptr;
  }
  if (mCycleTimerSlow <= 0.0f && mCycleSlow == 0) slow = true;
  const bool scan = mCycleTimerScan <= 0.0f && mCycleScan == 4;
  // A held leader's enemy first.
  const bool held = (leader->mStatus & kLeaderHeld) != 0;
  if (held) {
    ZeVector3 joint;
    leader->getJointPos(&joint, 0, 0.0f);
    // Looks for the nearest threat around the held leader's joint 0. The result also replaces
    // mpLeaderContact, which takes that enemy out of the front and back searches further down.
    mpLeaderThreat = findEnemy(0x110052, joint, mKeepRange, mHeightStay, 0, 0, nullptr, owner, owner, nullptr, 0);
    mpLeaderContact = mpLeaderThreat.get();
  }
  if (uPawn* threat = mpLeaderThreat.get(); threat && ((held && isEscapeWithinLimit(leader)) || !old))
    setTarget(threat, 1, 2, 2, 1);
  // The stages below run in order of priority, each only while this is true: the held leader's
  // threat, then a boss, a soldier, and last the enemies round the players. A unit refused by
  // setTarget leaves it true, so the next stage gets its turn.
  auto unset = [this] { return !mpTarget.get(); };
  bool chose = false;
  if (slow || scan) {
    if (unset()) {
      mpTargetCand2 = searchCandidate2();
      updateCandReach();
      if (unset()) {
        mpItemCand = searchSupply();
        updateItemReach();
      }
    }
    if (slow && !(mSituation & kSituationFrozen)) {
      // From here on the old target is no longer restored by the frames-without-choice rule; it
      // has to win the comparison below or come back as the last resort.
      chose = true;
      // The count of the search round the owner's joint is its second result.
      ZeVector3 joint;
      owner->getJointPos(&joint, 0, 0.0f);
      findEnemy(0x100052, joint, mNearSearchRange, mHeightStay, 0, 0, nullptr, owner, nullptr, nullptr, 0,
                &mNearSearchResult);
      if (unset()) {
        mpTargetNear = searchBoss();
        // Reason 8 makes updateTargetRanges lift the weapon range limits for this target.
        if (uPawn* boss = mpTargetNear.get()) setTarget(boss, 1, 1, 0, 8);
      }
      // Soldiers are searched for only if chooseWeaponSlot finds a slot for argument 6.
      if (unset() && chooseWeaponSlot(6) != s32(kNoSlot)) {
        mpTargetCand = searchSoldier();
        updateTargetReach();
        if (mbTargetReachable && mpTargetCand.get()) setTarget(mpTargetCand.get(), 1, 1, 0, 7);
      }
      if (unset()) {
        // An old enemy or object target behind an obstacle drops out before the comparison, so it
        // cannot win by being near.
        if (old && (cSub::isEnemyOrObject(old)) && isTargetLineBlocked(old)) old = nullptr;
        f32 dist = 0;
        s32 reason = 0;
        uPawn* cand = nullptr;
        s32 mode = 0;
        const bool own = (mThinkFlags & kOwnNoFollow) != 0;
        if (!own) {
          if ((cand = searchAroundLeader(&dist, &reason)) != nullptr) {
            mode = 2;
            // Mode 1 marks a target found round the partner and mode 2 one found round the leader.
            // An old target of the other mode is dropped, so the new candidate wins without having
            // to beat the switch margin.
            if (oldMode == 1) old = nullptr;
          } else if ((cand = searchAroundOwner(&dist, &reason)) != nullptr) {
            mode = 1;
          }
        } else {
          cand = searchAroundOwner(&dist, &reason);
          mode = 1;
          if (oldMode == 2) old = nullptr;
        }
        // The candidate brings its search's lock and parameter, the old
        // target its own.
        uPawn* chosen = nullptr;
        s32 lock = 0, param = 0;
        // With both present the candidate must be nearer to the partner by mSwitchMargin: with a
        // margin of 200 and the old target at 1000, one at 900 does not replace it and one at 700
        // does.
        if (cand && old) {
          if (cSub::isNearerXZBy(posOf(owner), posOf(cand), posOf(old), mSwitchMargin))
            chosen = cand, lock = 1, param = reason;
          else
            chosen = old, lock = oldLock, param = oldParam;
        } else if (cand) {
          chosen = cand, lock = 1, param = reason;
        } else if (old) {
          chosen = old, lock = oldLock, param = oldParam;
        }
        // A blocked choice gives way to the leader's contact. If there is none, no target is set
        // here and the last resort below decides. With the no-follow flag this check applies only
        // in soft target mode.
        if (chosen && (!own || isSoftTargetMode()) && isTargetLineBlocked(chosen)) chosen = mpLeaderContact.get();
        if (chosen) setTarget(chosen, lock, mode, param, 6);
      }
    }
  }
  // Frames without a new choice keep the old target with its four values.
  if (!chose && unset() && old) setTarget(old, oldLock, oldMode, oldParam, oldReason);
  // Last resort: the previous frame's target comes back with lock 1.
  if (unset()) {
    // Reads mpTargetOld again instead of old, because old may have been emptied above for being
    // the contact, blocked or of the other mode.
    if (uPawn* previous = mpTargetOld.get()) {
      setTarget(previous, 1, oldMode, oldParam, oldReason);
      resetAimRecord(previous);
    }
  }
  mpTargetUnit = mpTarget.get();
}

// ---- Target ranges (step 5)

void cPlIntelNpcThink::updateTargetRanges() {
  uPlayer* owner = getOwner();
  const uPlayer* leader = mpLeader.get();
  if (!leader) return;
  uPawn* target = mpTarget.get();
  if (!target) {
    // Without a target both times start over, while the range and facing flags keep their last
    // values.
    mTargetTime = mTargetHoldTime = 0;
    return;
  }
  const f32 dt = frameTime();
  mTargetTime += dt;
  // Stops exactly at the maximum: 0.98 plus a frame of 0.03 with a maximum of 1.0 gives 1.0.
  // mTargetTime above has no such cap.
  if (mTargetHoldTime < mTargetHoldMax)
    mTargetHoldTime = mTargetHoldTime + dt < mTargetHoldMax ? mTargetHoldTime + dt : mTargetHoldMax;
  const ZeVector3 own = posOf(owner), lead = posOf(leader);
  // The bands that use ref are centred on the leader, or on the partner when the no-follow flag is
  // set.
  const ZeVector3 ref = (mThinkFlags & kOwnNoFollow) ? own : lead;
  mTargetDist = cSub::distXZ(own, mTargetPos);
  const f32 f = rangeFactor();
  // Three cases: no limit at all, the alternate range with its own radii and no height limit, and
  // the plain range where one number serves as both radius and height.
  if (mbTargetAnyRange) {
    mWeaponStayRadius = mWeaponEnterRadius = mWeaponStayHeight = mWeaponEnterHeight = kNoLimit;
  } else if (mThinkFlags & kAltRange) {
    mWeaponStayRadius = mWeaponStayAlt * f;
    mWeaponEnterRadius = mWeaponEnterAlt * f;
    mWeaponStayHeight = mWeaponEnterHeight = kNoLimit;
  } else {
    mWeaponStayRadius = mWeaponStayHeight = mWeaponStay * f;
    mWeaponEnterRadius = mWeaponEnterHeight = mWeaponEnter * f;
  }
  const ZeVector3& p = mTargetPos;
  const f32 wH = mWeaponStayHeight, wE = mWeaponEnterHeight;
  // The bands as one table: flag, centre, stay, enter, stay height, enter height.
  const f32 leaderStay = mFollowStayRadius + mLeaderMargin + mNearOwnerEnter;
  // The rows contain references: the loop writes straight into the members, and the centres are
  // the local copies taken above.
  const struct {
    u8& flag;
    const ZeVector3& at;
    f32 stay, enter, stayH, enterH;
  } bands[] = {
      {mbTargetNearOwner, own, mNearOwnerStay, mNearOwnerEnter, mHeightStay, mHeightEnter},
      {mbTargetNearLeader, lead, leaderStay, mFollowStayRadius + mLeaderMargin, mGuardStayHeight, mGuardEnterHeight},
      {mbTargetOwnerWithin600, own, mOwnerBandAStay, mOwnerBandAEnter, kNoLimit, kNoLimit},
      {mbTargetWithin[kOwnerWithin300], own, mNearSearchRange, mOwnerBandBEnter, kNoLimit, kNoLimit},
      {mbTargetWithin[kWithin1000], ref, mRefBand1000Stay * f, mRefBand1000Enter * f, kNoLimit, kNoLimit},
      {mbTargetWithin[kWithin400], ref, mRefBand400Stay, mRefBand400Enter, kNoLimit, kNoLimit},
      {mbTargetWithin[kWithin5000], ref, mRefBand5000Stay * f, mRefBand5000Enter * f, kNoLimit, kNoLimit},
      {mbTargetWithin[kWithin2500], ref, mRefBand2500Stay, mRefBand2500Enter, kNoLimit, kNoLimit},
      {mbTargetWithin[kWithin200], ref, mRefBand200Stay, mRefBand200Enter, wH, wE},
      {mbTargetWithin[kWithin800], ref, mRefBand800Stay, mRefBand800Enter, wH, wE},
  };
  for (const auto& b : bands) band(b.flag, p, b.at, b.stay, b.enter, b.stayH, b.enterH);
  // Measured from the target's own position, whereas the table uses mTargetPos.
  band(mbTargetInGuard, posOf(target), ref, mGuardStayRadius, mGuardEnterRadius, mGuardStayHeight, mGuardEnterHeight);
  auto weaponBand = [&] {
    band(mbTargetInWeaponRange, p, ref, mWeaponStayRadius, mWeaponEnterRadius, mWeaponStayHeight, mWeaponEnterHeight);
  };
  // The ids in the first group leave mbTargetInWeaponRange as it was. The others decide it by
  // weapon, and anything not listed uses the weapon radii worked out above.
  switch (const u32 id = equipIdOf(owner); id) {
    case 0:
    case 257:
    case 270:
    case 290:
    case 291:
    case 292:
      break;
    case 260:
    case 278:
    case 279:
    case 281:
      // Without the range-weapon flag these ids borrow the kWithin400 result, so the switch has to
      // follow the loop that refreshes it.
      if (mThinkFlags & kRangeWeapon)
        weaponBand();
      else
        mbTargetInWeaponRange = mbTargetWithin[kWithin400];
      break;
    case 289:
      band(mbTargetInWeaponRange, p, ref, mLauncherStay, mLauncherEnter, mHeightStay, mHeightEnter);
      break;
    case 308:
    case 309:
      mbTargetInWeaponRange = 1;
      break;
    default:
      weaponBand();
      break;
  }
  // Compares the direction from one to the other with the yaw of the one looking: first whether
  // the target faces the partner, then whether the partner faces the target.
  yawWindow(mbTargetFacesOwner, yawFromTo(p, own), yawOf(target), mTargetFacingStay, mTargetFacingEnter);
  yawWindow(mbOwnerFacesTarget, yawFromTo(own, p), yawOf(owner), mOwnerFacingStay, mOwnerFacingEnter);
  // Set after the limits were worked out, so a boss target gets its unlimited range from the next
  // call on.
  if (mTargetReason == 8) mbTargetAnyRange = 1;
  // Only a target chosen as a soldier, reason 7, has its reach followed here.
  if (mTargetReason == 7) updateTargetReach();
  updateCandReach();
  updateItemReach();
}
