// Unit queries of the work-list managers: by placement, by work key, and the
// filtered nearest / farthest search the managers' own queries build on.
#include <cmath>
#include <limits>

#include "core/object/ZeDTI.h"
#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sWork.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/work/uPawn.h"
#include "game/pawn/player/uPlayer.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomRecords.h"
#include "geometry/collision/sCollision.h"
#include "geometry/collision/sCollisionQuery.h"

namespace sWorkSearchImpl {
constexpr f32 kPi = 3.14159265358979f;
// The look-joint number that means "no joint": the aim point is the position.
constexpr s32 kNoLookJoint = 0xff;
// Per-player word values of an enemy that flags 0x1000 and 0x2000 tell apart.
constexpr u32 kPlayerWordSpecialA = 0x4e;
constexpr u32 kPlayerWordSpecialB = 0x55;
// The view test's segment against objects is raised by this much.
constexpr f32 kViewBlockObjectHeight = 50.0f;
// A stage hit this near the aim point is the ground or wall the unit rests
// on (an item's aim point is its place on the floor), not a blocker.
constexpr f32 kViewBlockEndSlack = 1.0f;

// Flags whose tests look at the unit's class.
constexpr u32 kClassFlags = sWork::kSearchTargetable | sWork::kSearchRootPawn | sWork::kSearchNeedRequester |
                            sWork::kSearchAccept | sWork::kSearchMineDropped;

// A passing unit and its distance: squared while the walk runs (the root
// is taken only where the order needs it), its root once sorted.
struct Candidate {
  uNoxModel* mpUnit;
  f32 mDist;
};

// The look joint of a class's enemy-information row, remembered for the
// last few kind words asked: a search walks many units of few classes, and
// the partner's scans take turns over the same few. The rows are compiled in
// and never change, so the memory may outlive a search; each thread keeps
// its own.
struct LookJointCache {
  static constexpr u32 kSize = 8;
  u32 mKindWord[kSize] = {};
  s32 mJoint[kSize] = {};
  u32 mUsed = 0, mNext = 0;

  s32 get(u32 kindWord) {
    for (u32 i = 0; i < mUsed; ++i)
      if (mKindWord[i] == kindWord) return mJoint[i];
    const sParameter::ENEMY_INFO_STRUCT* row = sParameter::findEnemyInfo((kindWord >> 8) & 0xffff, kindWord & 0xff);
    const u32 at = mUsed < kSize ? mUsed++ : mNext++ % kSize;
    mKindWord[at] = kindWord;
    mJoint[at] = row ? row->mLookJointNo : kNoLookJoint;
    return mJoint[at];
  }
};

thread_local LookJointCache tLookJointCache;

bool aimsAtPosition(s32 lookJoint) { return lookJoint < 0 || lookJoint == kNoLookJoint; }

ZeVector3 aimPointAt(uNoxModel* unit, s32 no) {
  if (!aimsAtPosition(no))
    if (const uModel::Joint* joint = unit->getJoint(no)) {
      ZeMatrix m;
      joint->getWorldMat(&m);
      return ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z);
    }
  return unit->mPos;
}

// The squared reach of a range test: the largest squared distance whose
// root (rounded as sqrtf rounds it) is within the radius, so the test needs
// no root; the root, rounded, never goes down as its square goes up. Below
// 0 with no reach at all.
f32 reachSq(f32 radius) {
  if (!(radius > 0.0f)) return -1.0f;
  if (std::isinf(radius)) return radius;
  constexpr f32 kMax = std::numeric_limits<f32>::max();
  const double sq = double(radius) * double(radius);
  f32 t = sq < double(kMax) ? f32(sq) : kMax;
  while (t > 0.0f && std::sqrt(t) > radius) t = std::nextafter(t, 0.0f);
  while (t < kMax && std::sqrt(std::nextafter(t, kMax)) <= radius) t = std::nextafter(t, kMax);
  return t;
}

bool matchesKind(u32 kindWord, u32 id, u32 variant) {
  if (id != 0xffff && id != ((kindWord >> 8) & 0xffff)) return false;
  return variant == 0xff || variant == (kindWord & 0xff);
}

// Whether a class's kind word is of the kind a search asks for: its id and
// variant, and a row of its kind list when it has one (`rows` null: none).
bool isAskedKind(u32 kindWord, u32 id, u32 variant, const sWork::SearchKind* rows, s32 num) {
  if (!matchesKind(kindWord, id, variant)) return false;
  if (!rows) return true;
  for (s32 k = 0; k < num; ++k)
    if (matchesKind(kindWord, rows[k].mId, rows[k].mVariant)) return true;
  return false;
}

// What a search asks of a unit's class, worked out once per class: a search
// walks many units of few classes, the kind lists run to some forty rows
// and the class tests walk the record's parent chain. Classes past the
// memory's size are worked out unit by unit.
struct ClassFacts {
  const ZeDTI* mpDTI = nullptr;
  u32 mKindWord = 0;
  s32 mLookJoint = 0;
  // Of the kind the search asks for (its id and variant, and its kind list when it has one).
  bool mbAsked = false, mbPawn = false, mbItem = false, mbEnemy = false, mbEm10 = false, mbMine = false;
};

class ClassMemo {
public:
  // `rows` null: no kind list asked.
  ClassMemo(u32 id, u32 variant, const sWork::SearchKind* rows, s32 num, const ZeDTI* mine, LookJointCache& cache)
      : mId(id), mVariant(variant), mpRows(rows), mNum(num), mpMine(mine), mCache(cache) {}
  const ClassFacts& of(const ZeDTI* dti) {
    for (u32 i = 0; i < mUsed; ++i)
      if (mFacts[i].mpDTI == dti) return mFacts[i];
    ClassFacts& f = mUsed < kSize ? mFacts[mUsed++] : mSpare;
    f.mpDTI = dti;
    f.mKindWord = dti->getId();
    f.mLookJoint = mCache.get(f.mKindWord);
    f.mbAsked = isAskedKind(f.mKindWord, mId, mVariant, mpRows, mNum);
    f.mbPawn = dti->isKindOf(&uPawn::DTI);
    f.mbItem = dti->isKindOf(&uItem::DTI);
    f.mbEnemy = dti->isKindOf(&uEnemy::DTI);
    f.mbEm10 = dti->isKindOf(&uEm10::DTI);
    f.mbMine = mpMine && dti->isKindOf(mpMine);
    return f;
  }

private:
  static constexpr u32 kSize = 8;
  u32 mId, mVariant;
  const sWork::SearchKind* mpRows;
  s32 mNum;
  const ZeDTI* mpMine;
  LookJointCache& mCache;
  u32 mUsed = 0;
  ClassFacts mFacts[kSize];
  ClassFacts mSpare;
};

// Yaw 0 looks along +z; the difference is taken on the circle.
bool isYawInRange(const ZeVector3& from, const ZeVector3& to, f32 yaw, f32 range) {
  f32 diff = std::atan2(to.x - from.x, to.z - from.z) - yaw;
  diff = std::remainder(diff, 2.0f * kPi);
  return std::fabs(diff) <= range;
}

bool isPawnTargetable(const uPawn* pawn) { return pawn->mLife > 0 && pawn->isMove() && pawn->isVisible(); }

// The mine weapon is looked up by its record: it lives with the weapons.
const ZeDTI* mineClass() {
  static const ZeDTI* dti = ZeDTI::findByName("uWpMine", &uItem::DTI);
  return dti;
}

// Stable order of the stored candidates by distance, ascending or descending,
// through a bottom-up merge on the stack (no allocation).
void sortCandidates(Candidate* c, s32 n, bool ascending) {
  Candidate buffer[sWork::kSearchCandidateMax];
  Candidate* from = c;
  Candidate* to = buffer;
  for (s32 width = 1; width < n; width *= 2) {
    for (s32 lo = 0; lo < n; lo += 2 * width) {
      const s32 mid = lo + width < n ? lo + width : n;
      const s32 hi = lo + 2 * width < n ? lo + 2 * width : n;
      s32 i = lo, j = mid, k = lo;
      while (i < mid && j < hi) {
        // Take from the right run only when strictly before: equal keys keep their order.
        const bool right = ascending ? from[j].mDist < from[i].mDist : from[j].mDist > from[i].mDist;
        to[k++] = right ? from[j++] : from[i++];
      }
      while (i < mid) to[k++] = from[i++];
      while (j < hi) to[k++] = from[j++];
    }
    Candidate* t = from;
    from = to;
    to = t;
  }
  if (from != c)
    for (s32 i = 0; i < n; ++i) c[i] = from[i];
}

// The first candidate of the extreme distance, from the squared distances:
// the first extreme square, unless an earlier square has the same root.
// The root never goes down as its square goes up, so the candidates of
// equal root are those of squares next to the extreme one, and the earlier
// ones all lie before it.
s32 findExtreme(const Candidate* c, s32 n, bool ascending) {
  s32 best = 0;
  for (s32 i = 1; i < n; ++i)
    if (ascending ? c[i].mDist < c[best].mDist : c[i].mDist > c[best].mDist) best = i;
  const f32 root = std::sqrt(c[best].mDist);
  for (s32 i = 0; i < best; ++i)
    if (std::sqrt(c[i].mDist) == root) return i;
  return best;
}
}  // namespace sWorkSearchImpl

sWork::ThinkQuery sWork::spThinkQuery = nullptr;

uNoxModel* sWork::findBySetNoIn(const UnitList& list, u8 group, s16 no) const {
  for (const cUnitRef<uNoxModel>& ref : list)
    if (uNoxModel* unit = ref.get(); unit && unit->mSetGroup == s32(s8(group)) && unit->mSetNo == s32(no)) return unit;
  return nullptr;
}

uNoxModel* sWork::findBySetNo(u8 group, s16 no) {
  if (uNoxModel* unit = findBySetNoIn(mWorkList, group, no)) return unit;
  Lock guard = lock();
  return findBySetNoIn(mEntryList, group, no);
}

uNoxModel* sWork::findBySetStageRoom(s32 a, s32 b, s16 no) {
  const u8 group = a == 5 || b >= 20 ? u8(0xff) : u8(a * 20 + b);
  return findBySetNo(group, no);
}

uNoxModel* sWork::findByLinkIdIn(const UnitList& list, u32 id, const ZeDTI* dti) {
  for (const cUnitRef<uNoxModel>& ref : list) {
    uNoxModel* unit = ref.get();
    if (!unit || unit->mLinkWorkId != id) continue;
    if (unit->getState() != cUnit::kStateInit && unit->getState() != cUnit::kStateActive) continue;
    if (!dti || unit->getDTI()->isKindOf(dti)) return unit;
  }
  return nullptr;
}

uNoxModel* sWork::findByLinkId(u32 id, const ZeDTI* dti) {
  // Id 0 is every unlinked unit's: it names no owner.
  if (id == 0) return nullptr;
  if (uNoxModel* unit = findByLinkIdIn(mWorkList, id, dti)) return unit;
  Lock guard = lock();
  return findByLinkIdIn(mEntryList, id, dti);
}

uNoxModel* sWork::findByKey(u32 key, const ZeDTI* dti) {
  if (!mpWorkIdTable) return nullptr;
  Lock guard = lock();
  for (s32 i = 0; i < mWorkIdNum; ++i) {
    const WorkIdEntry& entry = mpWorkIdTable[i];
    if (entry.mState == kEntryFree || entry.mState == kEntryReserved) continue;
    uNoxModel* unit = entry.mpUnit.get();
    if (unit && unit->mWorkKey == key && (!dti || unit->getDTI()->isKindOf(dti))) return unit;
  }
  return nullptr;
}

ZeVector3 sWork::getAimPoint(uNoxModel* unit) {
  if (!unit) return ZeVector3();
  return sWorkSearchImpl::aimPointAt(unit, sWorkSearchImpl::tLookJointCache.get(unit->getKindWord()));
}

uNoxModel* sWork::findInBox(u32 id, u32 variant, u32 flags, uCoord* reference, const ZeVector3& half,
                             const ZeVector3& local, const ZeVector3& angleOffset, s32 first, s32 last) {
  if (!(flags & 0x1) || !reference) return nullptr;
  const ZeVector3 angles = reference->getAngle();
  ZeMatrix carry;
  ZeMatrix::makeEulerRotation(carry, angles + angleOffset, reference->mPos);
  ZeMatrix boxMat = ZeMatrix::rotationY(angles.y);
  const ZeVector3 centre = carry.transformPoint(ZeVector3(local.x, local.y + half.y, local.z + half.z));
  boxMat.m[3] = ZeVector4{centre.x, centre.y, centre.z, 1.0f};
  const ZeOBB box(half, boxMat);

  if (first < 0) first = 0;
  if (last > getWorkNum()) last = getWorkNum();
  for (s32 i = first; i < last; ++i) {
    uNoxModel* unit = mWorkList[size_t(i)].get();
    if (!unit || !unit->isMove() || !sWorkSearchImpl::matchesKind(unit->getKindWord(), id, variant)) continue;
    if (ZeGeom::testOBBSphere(box, ZeSphere(unit->mPos, unit->mPos.w))) return unit;
  }
  return nullptr;
}

uNoxModel* sWork::search(const SearchParam& p) {
  using namespace sWorkSearchImpl;
  const u32 flags = p.mFlags;
  cUnit* requester = p.mpRequester;
  uPlayer* player = requester && requester->isKindOf(&uPlayer::DTI) ? static_cast<uPlayer*>(requester) : nullptr;
  const s32 slot = player ? s32(player->mPlayerNo) : -1;
  cPlIntelNpcThink* think = nullptr;
  if (player && spThinkQuery)
    if ((think = spThinkQuery(player)) != nullptr) player->refreshPartnerLinks();

  const cGameSys* sys = sInfoMan::env().mpGameSys;
  const bool demoPlay = sys && sys->mDemoPlay != 0;
  const ZeDTI* mine = (flags & kSearchMineDropped) ? mineClass() : nullptr;

  Candidate candidates[kSearchCandidateMax];
  s32 stored = 0;
  s32 count = 0;
  LookJointCache& cache = tLookJointCache;
  auto finish = [&](uNoxModel* result) {
    if (p.mpCount) *p.mpCount = count;
    return result;
  };

  const bool useList = (flags & kSearchKindList) && p.mpKinds && p.mKindNum > 0;
  const SearchKind* const rows = useList ? p.mpKinds : nullptr;
  // Whether each of the first classes the list has held is of the kind
  // asked, so the walk passes over a unit of another class by its class
  // number alone. No class is: no unit can pass.
  constexpr size_t kMarkedClasses = 64;
  bool asked[kMarkedClasses];
  bool anyAsked = false;
  const size_t seenNum = mWorkClassSeen.size();
  for (size_t k = 0; k < seenNum && !(anyAsked && k >= kMarkedClasses); ++k) {
    const bool a = isAskedKind(mWorkClassSeen[k]->getId(), p.mId, p.mVariant, rows, p.mKindNum);
    if (k < kMarkedClasses) asked[k] = a;
    anyAsked = anyAsked || a;
  }
  if (!anyAsked) return finish(nullptr);
  // The pick-up filter asks the item system for each candidate's item.
  const sItem::OwnerLookup owners((flags & kSearchItemAccept) ? sItem::get() : nullptr);
  ClassMemo classes(p.mId, p.mVariant, rows, useList ? p.mKindNum : 0, mine, cache);

  const bool ranged = (flags & kSearchRange) != 0;
  const f32 reachSqOfRadius = reachSq(p.mRadius);
  const s32 first = p.mFirst > 0 ? p.mFirst : 0;
  const s32 last = p.mLast < getWorkNum() ? p.mLast : getWorkNum();
  for (s32 i = first; i < last; ++i) {
    // The kind tests read the class kept beside the list: the units lie far
    // apart in memory, and most of them are passed over without being read.
    const u32 classNo = mWorkClassNo[size_t(i)];
    if (classNo < kMarkedClasses && !asked[classNo]) continue;
    const ClassFacts& facts = classes.of(mWorkClassSeen[classNo]);
    if (!facts.mbAsked) continue;
    uNoxModel* unit = mWorkList[size_t(i)].get();
    if (!unit) continue;
    if (flags & kSearchFirst) {
      if (unit->isMove()) return finish(unit);
      continue;
    }
    // The tests up to the class tests only filter, so their order changes no
    // answer. Most units of a ranged search are out of reach: a unit aimed
    // at by its position is judged by it first, and its flags (another cache
    // line of a unit that lies far from the last) are read only when it is
    // in reach.
    const bool byPosition = aimsAtPosition(facts.mLookJoint);
    if (!byPosition && !unit->isMove()) continue;
    const ZeVector3 aim = aimPointAt(unit, facts.mLookJoint);
    const f32 dx = aim.x - p.mPos.x, dz = aim.z - p.mPos.z;
    const f32 distSq = dx * dx + dz * dz;
    if (ranged && !(distSq <= reachSqOfRadius && std::fabs(aim.y - p.mPos.y) <= p.mHeight)) continue;
    if (byPosition && !unit->isMove()) continue;
    if (unit == p.mpExclude && !demoPlay) continue;
    if ((flags & kSearchYaw) && !isYawInRange(p.mPos, unit->mPos, p.mYaw, p.mYawRange)) continue;
    if (flags & kClassFlags) {
      uPawn* pawn = facts.mbPawn ? static_cast<uPawn*>(unit) : nullptr;
      if ((flags & kSearchTargetable) && !(pawn && isPawnTargetable(pawn))) continue;
      if (flags & kSearchRootPawn) {
        // A pawn on nothing; an item besides only once dropped or out of its pick-up zone.
        const uItem* item = facts.mbItem ? static_cast<const uItem*>(unit) : nullptr;
        bool pass = pawn ? pawn->getParent() == nullptr : item != nullptr;
        if (item && item->mDropMark == 0 && item->isPickUpActive()) pass = false;
        if (!pass) continue;
      }
      // The per-requester tests cannot be answered without one: the walk ends.
      if ((flags & kSearchNeedRequester) && !requester) break;
      uEnemy* enemy = facts.mbEnemy ? static_cast<uEnemy*>(unit) : nullptr;
      if (flags & (kSearchEmPlayerOn | kSearchEmPlayerSpecial)) {
        if (!enemy || enemy->getPerPlayerByte(slot) == 0) continue;
        const u32 word = enemy->getPerPlayerWord(slot);
        const bool special = word == kPlayerWordSpecialA || word == kPlayerWordSpecialB;
        if ((flags & kSearchEmPlayerOn) && special) continue;
        if ((flags & kSearchEmPlayerSpecial) && !special) continue;
      }
      if ((flags & kSearchEmPlayerNotOne) && !(enemy && enemy->getPerPlayerByte(slot) != 1)) continue;
      if ((flags & kSearchEmGrabLink) && !(enemy && enemy->mGrabLink != 0)) continue;
      if (flags & kSearchEmGrabbing) {
        const uEm10* em = facts.mbEm10 ? static_cast<const uEm10*>(unit) : nullptr;
        if (!em || !em->isGrabState() || em->mLinkWord2 != 0 || em->mpTarget.get() != requester || !em->mbLink)
          continue;
      }
      if (flags & kSearchItemAccept) {
        uItem* item = facts.mbItem ? static_cast<uItem*>(unit) : nullptr;
        if (!item || !item->isPickUpActive() || !think || !think->canOwnerTake(player, item))
          continue;
      }
      if ((flags & kSearchMarked) && !(pawn && slot >= 0 && slot < uWork::kPlayerNum && pawn->mPlayerMark[slot] == 1))
        continue;
      if ((flags & kSearchAccept) && pawn && requester && !pawn->acceptsPlayer(slot)) continue;
      if (facts.mbMine && static_cast<const uItem*>(unit)->mDropMark == 0) continue;
    }

    if (stored < s32(kSearchCandidateMax)) candidates[stored++] = Candidate{unit, distSq};
    if ((flags & kSearchIndex) && count == p.mIndex) {
      ++count;
      return finish(unit);
    }
    ++count;
  }

  if ((flags & kSearchMark) && player && slot >= 0 && slot < uWork::kPlayerNum)
    for (s32 i = 0; i < stored; ++i)
      if (candidates[i].mpUnit->isKindOf(&uPawn::DTI)) {
        uPawn* pawn = static_cast<uPawn*>(candidates[i].mpUnit);
        pawn->mPlayerMark[slot] = 1;
        pawn->mPlayerTimer[slot] = 0.0f;
      }

  if (!(flags & (kSearchNearest | kSearchFarthest)) || stored == 0) return finish(nullptr);
  // With both orders asked for, the descending pass runs last and decides.
  const bool ascending = (flags & kSearchFarthest) == 0;
  // The stable order's first is the earliest extreme: most searches end
  // there, and only a blocked view needs the whole order.
  const s32 best = findExtreme(candidates, stored, ascending);
  if (!(flags & kSearchVisible)) return finish(candidates[best].mpUnit);
  if (!isViewBlocked(candidates[best].mpUnit, p.mPos)) return finish(candidates[best].mpUnit);
  uNoxModel* const blocked = candidates[best].mpUnit;
  for (s32 i = 0; i < stored; ++i) candidates[i].mDist = std::sqrt(candidates[i].mDist);
  sortCandidates(candidates, stored, ascending);
  for (s32 i = 0; i < stored; ++i)
    if (candidates[i].mpUnit != blocked && !isViewBlocked(candidates[i].mpUnit, p.mPos))
      return finish(candidates[i].mpUnit);
  return finish(nullptr);
}

bool sWork::isViewBlocked(uNoxModel* unit, const ZeVector3& eye) {
  if (!unit) return false;
  ZeSegment segment;
  segment.a = eye;
  segment.b = getAimPoint(unit);
  sCollision::HitInfo info;
  if (sCollision* collision = sCollision::get();
      collision && collision->findSegment(segment, 0, &info, &sCollision::QueryInfo::kDefault) != 0 &&
      (info.mPoint - segment.b).length() > sWorkSearchImpl::kViewBlockEndSlack)
    return true;
  sObjModel* objects = sObjModel::get();
  return objects &&
         objects->checkLine(segment.a, segment.b, sWorkSearchImpl::kViewBlockObjectHeight, unit, 0);
}
