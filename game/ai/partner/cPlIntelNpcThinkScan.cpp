// The partner's object and item scans: one manager search per scan period,
// the slots in turn, each keeping its unit until a clearly nearer one turns
// up; step 9 (the leader's hand-over request and the far slots) and the
// range flags of the kept units.
#include "game/ai/partner/cPlIntelNpcOwner.h"
#include "game/ai/partner/cPlIntelNpcThink.h"

#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"

namespace npcthinkscan {
using Row = cPlIntelNpcThink::KindRow;
constexpr u32 kAny = 0xff;
constexpr Row kCover[] = {{0xf103, kAny}, {0xf104, kAny}};
constexpr Row kPickUp[] = {{0x183, kAny}, {0x182, kAny}};
// Rows are grouped by priority: searchItem tries the three item lists in turn and stops at the
// first that yields a unit.
constexpr Row kItemFirst[] = {{0x301, kAny}, {0x302, kAny}, {0x304, kAny}, {0x13c, kAny}, {0x13d, kAny},
                              {0x13e, kAny}, {0x201, kAny}, {0x202, kAny}, {0x203, kAny}, {0x204, kAny},
                              {0x209, kAny}, {0x206, kAny}, {0x207, kAny}, {0x208, kAny}, {0x20e, kAny},
                              {0x20f, kAny}, {0x210, kAny}, {0x106, kAny}, {0x107, kAny}, {0x108, kAny}};
constexpr Row kItemSecond[] = {{0x10a, kAny}};
constexpr Row kItemThird[] = {{0x401, kAny}, {0x402, kAny}, {0x403, kAny}};
constexpr Row kObstacle[] = {{0x2a, 0}, {0x2a, 1}, {0x2a, 2}};
// The longest list here fills this exactly, with 20 rows. searchUnits drops rows beyond it without
// any sign, so raise it together with a longer list.
constexpr s32 kRowMax = 20;
static_assert(std::size(kItemFirst) <= size_t(kRowMax));

constexpr u32 kFlagsCover = 0x500052, kFlagsPickUp = 0x200051, kFlagsWork = 0x100052, kFlagsItem = 0x852,
              kFlagsObstacle = 0x52, kVisible = 0x100;
constexpr u32 kOwnerOrigin = 0x4000000, kTutorial = 0x20000000;
constexpr u32 kPlayerFlagOwnOrigin = 0x10;
constexpr f32 kPi = 3.14159265f, kCoverHalfAngle = 1.3962635f;  // 80 degrees
// The stage-107 item the owner never takes by hand-over below this depth.
constexpr u32 kStage107Kind = 0x130;
constexpr f32 kStage107Depth = -16000.0f;

// The flag's earlier value is passed in because the helper updates it in place, with separate
// distances for staying on and for switching on. The local bool bridges the u8 field to the
// helper's bool reference.
void band(u8& flag, const ZeVector3& a, const ZeVector3& b, f32 stay, f32 enter, f32 stayH, f32 enterH) {
  bool on = flag != 0;
  cSub::updateRangeHysteresis(on, a, b, stay, enter, stayH, enterH);
  flag = on ? 1 : 0;
}
// The sum is capped: 2.95 plus 0.1 with a maximum of 3 gives 3. The cap also bounds how long
// countDown needs to bring the timer back to zero.
void countUp(f32& t, f32 dt, f32 max) { t = t + dt >= max ? max : t + dt; }
// Stops at zero instead of going negative: 0.05 less 0.1 gives 0.
void countDown(f32& t, f32 dt) { t = t > dt ? t - dt : 0.0f; }
}  // namespace npcthinkscan

using namespace npcthinkscan;
using namespace npcowner;

namespace {
// One search of a manager over its own list, as the scans ask it.
uPawn* searchUnits(sWork* manager, u32& counter, u32 flags, const ZeVector3& origin, f32 radius, f32 height,
                   cUnit* requester, cUnit* exclude, const Row* rows, s32 rowNum) {
  // A missing manager returns before the counter moves, so the counter covers only searches really
  // made.
  if (!manager) return nullptr;
  ++counter;
  // The kind list lives on this stack frame and the parameter only points to it, so it is valid
  // just for the duration of the search call.
  sWork::SearchKind kinds[kRowMax];
  const s32 n = rowNum < kRowMax ? rowNum : kRowMax;
  for (s32 i = 0; i < n; ++i) kinds[i] = sWork::SearchKind{rows[i].mKind, rows[i].mVariant, 0};
  sWork::SearchParam p;
  p.mFlags = flags;
  p.mPos = origin;
  p.mRadius = radius;
  p.mHeight = height;
  p.mpRequester = requester;
  p.mpExclude = exclude;
  p.mpKinds = kinds;
  p.mKindNum = n;
  uNoxModel* found = manager->search(p);
  // A found model that is not a uPawn ends up as nullptr, the same as an empty search.
  return found ? found->castTo<uPawn>() : nullptr;
}
// Taking the array by reference lets the length come from its type, so a row list can grow without
// a separate count to maintain.
template <size_t N>
constexpr s32 rowsOf(const Row (&)[N]) {
  return s32(N);
}
}  // namespace

// Returns a reference to a member, so the result changes when updateRefPoints next runs. Without a
// leader the owner's point is used whatever the flag says.
const ZeVector3& cPlIntelNpcThink::scanOrigin() const {
  return (mThinkFlags & kOwnerOrigin) || !mpLeader.get() ? mOwnerRefPos : mLeaderRefPos;
}

// Each slot's turn: a new find replaces the kept unit only when the origin
// is nearer to it by the keep margin; an empty search drops the kept one.
#define GW_SCAN_SLOT(n, field, search)                                                              \
  void cPlIntelNpcThink::scanSlot##n() {                                                            \
    uPawn* old = field##Old.get();                                                                   \
    field = nullptr;                                                                                 \
    if (!(mCycleTimerScan <= 0.0f && mCycleScan == n)) {                                             \
      field = old;                                                                                   \
      return;                                                                                        \
    }                                                                                                \
    uPawn* found = search;                                                                           \
    const ZeVector3& from = scanOrigin();                                                            \
    if (found && old && found != old && !cSub::isNearerXZBy(from, posOf(found), posOf(old), mScanKeepMargin)) \
      found = old;                                                                                   \
    field = found;                                                                                   \
  }

namespace {
// The threat fields live on the owner, which is handed to the search as the requester, so they
// must be filled before searchUnits is called. They are cleared first so that a threat from an
// earlier scan cannot linger when the cases below set only some of them.
uPawn* searchCover(cPlIntelNpcThink& t) {
  uPlayer* owner = t.getOwner();
  const uPlayer* leader = t.mpLeader.get();
  if (!owner) return nullptr;
  owner->mbCoverThreatPoint = 0;
  owner->mCoverThreatPoint = ZeVector3(0, 0, 0);
  owner->mCoverThreatAngles = ZeVector3(0, 0, 0);
  owner->mCoverHalfAngle = kPi;
  uPawn* target = t.mpTarget.get();
  cUnit* exclude = nullptr;
  auto threatPoint = [&] {
    owner->mbCoverThreatPoint = 1;
    owner->mCoverThreatPoint = cPlIntelNpcThink::posOf(target);
  };
  // The first matching case wins: a target under the tutorial flag, then the leader's own cover,
  // then a target, then the leader's facing. Only the leader-in-cover case excludes an object, and
  // a target then has no say.
  if ((t.mThinkFlags & kTutorial) && target) {
    threatPoint();
  } else if (npcowner::isStatus3Flagged(leader)) {
    // The leader in cover: the partner's cover faces the way the leader's
    // spot does (the yaw its cover data took), and the leader's own spot is
    // no cover for it.
    owner->mCoverThreatAngles = ZeVector3(0, leader->mActionTarget.mYaw, 0);
    exclude = leader->mActionTarget.mpObject.get();
  } else if (target) {
    threatPoint();
  } else if (leader) {
    // With neither target nor leader cover to go by, the threat yaw is set opposite to the
    // leader's facing.
    owner->mCoverThreatAngles = ZeVector3(0, cSub::wrapAngle(cPlIntelNpcThink::yawOf(leader) + kPi), 0);
  }
  owner->mCoverHalfAngle = kCoverHalfAngle;
  // Besides the owner-origin flag, a nonzero override word also moves the search to the owner,
  // which scanOrigin does not consider. updateObjNearFlags makes the same choice for its guard, so
  // search and range flag are centred on the same unit; change both together.
  const bool own = (t.mThinkFlags & kOwnerOrigin) || overrideWord(owner) != 0 || !leader;
  return searchUnits(sObjModel::get(), t.mScanSearchCount, kFlagsCover, own ? t.mOwnerRefPos : t.mLeaderRefPos,
                     t.mGuardStayRadius, t.mHeightStay, owner, exclude, kCover, rowsOf(kCover));
}

// Unlike the far searches, this one is centred on the owner's reference point in every case and
// uses its own smaller-purpose radius, mNearItemRadius.
uPawn* searchPickUp(cPlIntelNpcThink& t) {
  return searchUnits(sItem::get(), t.mScanSearchCount, kFlagsPickUp, t.mOwnerRefPos, t.mNearItemRadius, t.mHeightStay,
                     t.getOwner(), nullptr, kPickUp, rowsOf(kPickUp));
}

uPawn* searchWork(cPlIntelNpcThink& t) {
  // The kVisible bit is added only once mSupplyTimer has run out; while it is still running the
  // search goes without that condition.
  const u32 flags = kFlagsWork | (t.mSupplyTimer <= 0.0f ? kVisible : 0u);
  return searchUnits(sObjModel::get(), t.mScanSearchCount, flags, t.scanOrigin(), t.mGuardStayRadius, t.mFarHeight,
                     t.getOwner(), nullptr, cPlIntelNpcThink::kWorkKinds, rowsOf(cPlIntelNpcThink::kWorkKinds));
}

uPawn* searchItem(cPlIntelNpcThink& t) {
  uPlayer* owner = t.getOwner();
  if (!owner) return nullptr;
  // With this player flag set, the search starts from the owner's own position and leaves out
  // kVisible, whatever mSupplyTimer says.
  const bool ownOrigin = (owner->mPlFlag & kPlayerFlagOwnOrigin) != 0;
  const u32 flags = kFlagsItem | (!ownOrigin && t.mSupplyTimer <= 0.0f ? kVisible : 0u);
  const ZeVector3 origin = ownOrigin ? cPlIntelNpcThink::posOf(owner) : t.scanOrigin();
  struct List {
    const Row* rows;
    s32 num;
  } lists[] = {{kItemFirst, rowsOf(kItemFirst)}, {kItemSecond, rowsOf(kItemSecond)}, {kItemThird, rowsOf(kItemThird)}};
  // The three lists are one search of the scan: its tries do not count apart,
  // and they share one owner lookup of the item list (nothing changes the
  // list between them), so the pick-up filter's index is built once.
  const u32 before = t.mScanSearchCount;
  sItem* items = sItem::get();
  // The lookup object has to stay alive through the whole loop below, because its scope is what
  // the three searches share.
  const sItem::OwnerLookup lookup(items);
  uPawn* found = nullptr;
  for (const List& l : lists) {
    found = searchUnits(items, t.mScanSearchCount, flags, origin, t.mGuardStayRadius, t.mFarHeight, owner, nullptr,
                        l.rows, l.num);
    // Stopping here makes list order outrank distance: a far unit from the first list beats a near
    // one from the second.
    if (found) break;
  }
  // From a count of 7, three empty tries would raise it to 10; this sets it to 8.
  t.mScanSearchCount = before + 1;
  return found;
}

uPawn* searchObstacle(cPlIntelNpcThink& t) {
  uPlayer* owner = t.getOwner();
  return searchUnits(sObjModel::get(), t.mScanSearchCount, kFlagsObstacle, cPlIntelNpcThink::posOf(owner),
                     t.mObstacleRadius, t.mObstacleHeight, owner, nullptr, kObstacle, rowsOf(kObstacle));
}
}  // namespace

// The search argument is pasted in as text, so it runs only in the slot's own turn and not on the
// early return. Since mCycleScan holds one number, at most one slot searches at a time while the
// others put back their kept unit. No slot here uses number 4.
GW_SCAN_SLOT(0, mpObjNear, searchCover(*this))
GW_SCAN_SLOT(1, mpItemNear, searchPickUp(*this))
GW_SCAN_SLOT(2, mpObjFar, searchWork(*this))
GW_SCAN_SLOT(3, mpItemFar, searchItem(*this))
GW_SCAN_SLOT(5, mpScan5, searchObstacle(*this))
#undef GW_SCAN_SLOT

// ---- Step 9

void cPlIntelNpcThink::updateObjectsAndItems() {
  // A request of kind 2 is tried first, then the scans, then the choice between object and item.
  // Only after that are changes detected and range flags updated, so those steps see the final
  // pair.
  uPlayer* owner = getOwner();
  if (!owner) return;
  bool handOver = false;
  if (owner->mPartnerRequestKind == 2) {
    sItem* items = sItem::get();
    uItem* item = items ? items->findByOwner(owner->mpPartnerRequestTarget.get()) : nullptr;
    const u32 kind = kindNumberOf(item);
    const sParameter::ITEM_INFO_STRUCT* row = item ? sParameter::findItemInfo(kind) : nullptr;
    // The test is on z: at -16500 this kind is refused in stage 107, at -15000 it is not.
    const bool stage107 = kind == kStage107Kind && liveStageNo() == 107 && owner->mPos.z < kStage107Depth;
    if (item && owner->canTakeItem(kind, 1, 0) && row && row->mbItemGet && !stage107) {
      mbItemFarInGuard = 1;
      // Starting at the maximum spares a handed-over item the gradual build-up that a scanned one
      // gets from countUp. The change check further down resets flags but leaves this timer alone.
      mItemFarTime = mItemFarTimeMax;
      mbItemFarNearLeader = 0;
      mpItemFar = item;
      handOver = true;
    } else {
      // Refused in the frame it came; the busy think leaves it pending.
      owner->pollPartnerRequest();
    }
  }
  // An accepted hand-over must skip the scans, or slot 3 could replace the item just set. Frame
  // bit 0x2000 also holds them off, but only while a far unit is kept; with both slots empty they
  // run anyway.
  if (!handOver && !((mFrameFlagsB & 0x2000) && (mpObjFar.get() || mpItemFar.get()))) {
    scanSlot2();
    scanSlot3();
    // Only one far unit survives, the one nearer to the owner. Squared distances give the same
    // order without a root: an item at 300 against an object at 400 compares 90000 with 160000,
    // and the object is dropped. On a tie the object stays.
    if (mpObjFar.get() && mpItemFar.get()) {
      const ZeVector3 at = posOf(owner);
      if (cSub::distXZSq(at, posOf(mpItemFar.get())) < cSub::distXZSq(at, posOf(mpObjFar.get()))) mpObjFar = nullptr;
      else mpItemFar = nullptr;
    }
  }
  // Comparing after the choice above means that a unit dropped there also counts as a change. The
  // range flags are cleared so that a new unit does not inherit the wider stay range from the old
  // one.
  if (mpObjFar.get() != mpObjFarOld.get()) {
    mbObjFarChanged = 1;
    mbAtObjFar = mbObjFarInGuard = mbObjFarNearLeader = 0;
  }
  if (mpItemFar.get() != mpItemFarOld.get()) {
    mbItemFarChanged = 1;
    mbItemFarInGuard = mbItemFarNearLeader = 0;
  }
  updateObjFarFlags();
  updateItemFarFlags();
}

// Without an owner or leader nothing is updated, so the timer and flags keep their last values.
void cPlIntelNpcThink::updateObjFarFlags() {
  const uPlayer* owner = getOwner();
  const uPlayer* leader = mpLeader.get();
  if (!owner || !leader) return;
  const f32 dt = frameTime();
  const uPawn* obj = mpObjFar.get();
  if (!obj) {
    // A lost object lets the time run down rather than zeroing it, so a short gap costs only its
    // own length: 2.0 after a gap of 0.3 is still 1.7.
    countDown(mObjFarTime, dt);
    return;
  }
  countUp(mObjFarTime, dt, mObjFarTimeMax);
  const ZeVector3 at = posOf(obj);
  // The guard is the unit the range is measured around, chosen by the same flag as scanOrigin.
  const uPlayer* guard = (mThinkFlags & kOwnerOrigin) ? owner : leader;
  band(mbObjFarInGuard, at, posOf(guard), mGuardStayRadius, mGuardEnterRadius, mGuardStayHeight, mGuardEnterHeight);
  band(mbObjFarNearLeader, at, posOf(leader), mHandOverStay, mHandOverEnter, mHeightStay, mHeightEnter);
  // Blocked on the way, the owner counts as there from the stay radius.
  const f32 enter = mBlockedTime >= mBlockedShort ? mAtObjStay : mAtObjEnter;
  band(mbAtObjFar, posOf(owner), at, mAtObjStay, enter, mHeightStay, mHeightEnter);
}

void cPlIntelNpcThink::updateItemFarFlags() {
  const uPlayer* owner = getOwner();
  const uPlayer* leader = mpLeader.get();
  if (!owner || !leader) return;
  const f32 dt = frameTime();
  const uPawn* item = mpItemFar.get();
  // Same fading as for the far object; the flags are not touched while the slot is empty.
  if (!item) {
    countDown(mItemFarTime, dt);
    return;
  }
  countUp(mItemFarTime, dt, mItemFarTimeMax);
  const ZeVector3 at = posOf(item);
  const uPlayer* guard = (mThinkFlags & kOwnerOrigin) ? owner : leader;
  band(mbItemFarInGuard, at, posOf(guard), mGuardStayRadius, mGuardEnterRadius, mGuardStayHeight, mGuardEnterHeight);
  band(mbItemFarNearLeader, posOf(leader), at, mHandOverStay, mHandOverEnter, mHeightStay, mHeightEnter);
}

void cPlIntelNpcThink::updateTarget2Flags() {
  const uPlayer* owner = getOwner();
  const uPlayer* leader = mpLeader.get();
  // The change check comes before the owner and leader test, so a switch is noted even when there
  // is no leader to measure from.
  if (mpTarget2.get() != mpTarget2Old.get()) {
    mbTarget2Changed = 1;
    mbTarget2InGuard = 0;
  }
  if (!owner || !leader) return;
  const uPawn* target = mpTarget2.get();
  if (!target) {
    // An empty slot zeroes the time at once, unlike the far slots. A direct switch from one target
    // to another does not reset it.
    mTarget2Time = 0;
    return;
  }
  mTarget2Time += frameTime();
  const uPlayer* guard = (mThinkFlags & kOwnerOrigin) ? owner : leader;
  band(mbTarget2InGuard, posOf(target), posOf(guard), mGuardStayRadius, mGuardEnterRadius, mHeightStay,
       mHeightEnter);
}

void cPlIntelNpcThink::updateObjNearFlags() {
  const uPlayer* owner = getOwner();
  const uPlayer* leader = mpLeader.get();
  // A new near object starts outside the guard range and has to enter it afresh. The near item has
  // only a change flag here, with no range or time.
  if (mpObjNear.get() != mpObjNearOld.get()) {
    mbObjNearChanged = 1;
    mbObjNearInGuard = 0;
  }
  if (mpItemNear.get() != mpItemNearOld.get()) mbItemNearChanged = 1;
  if (!owner || !leader) return;
  const uPawn* obj = mpObjNear.get();
  if (!obj) {
    mObjNearTime = 0;
    return;
  }
  mObjNearTime += frameTime();
  // This must match the origin choice in searchCover; otherwise an object found around one unit
  // would be judged by its distance to the other.
  const bool own = (mThinkFlags & kOwnerOrigin) || overrideWord(owner) != 0;
  const uPlayer* guard = own ? owner : leader;
  band(mbObjNearInGuard, posOf(obj), posOf(guard), mGuardStayRadius, mGuardEnterRadius, mHeightStay, mHeightEnter);
}
