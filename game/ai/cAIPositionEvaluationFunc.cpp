// Position queries: the filter and evaluation classes, their property lists
// (the "pef" schema), the functions and their lists.
#include "game/ai/cAIPositionEvaluationFunc.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/math/ZeMath.h"
#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "game/ai/path/cAIPositionPickUp.h"
#include "game/ai/path/cAIPositionPickUpWork.h"
#include "game/ai/path/cAITerrainAnalyzer.h"
#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/ai/sAI.h"
#include "game/enemy/intel/uEmIntel.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/player/uPlayer.h"
#include "render/model/uModel.h"

// Picks positions for a unit from the way points and scores them. A filter writes the way points
// it keeps into the work's result entries, and each evaluation then adds weight times score to the
// totals of those entries. Both measure from a centre that getCenterPos derives from the subject;
// without one a filter keeps nothing and an evaluation scores 0. The sector classes and the
// visibility-through evaluation rely on prepare having run before the query. Functions own one
// filter and a list of evaluations, lists own functions, and the property lists open both to the
// reader.
ZE_DTI_DEFINE(cAIPositionPickUpObject, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAIPositionFilterObject, cAIPositionPickUpObject, 0, 0)
ZE_DTI_DEFINE(cAIPositionEvaluationObject, cAIPositionPickUpObject, 0, 0)
ZE_DTI_DEFINE(cPositionFilterRangeAroundPos, cAIPositionFilterObject, 0, 0)
ZE_DTI_DEFINE(cPositionFilterRangeAroundKeepPos, cPositionFilterRangeAroundPos, 0, 0)
ZE_DTI_DEFINE(cPositionFilterRangeAroundPlayerPos, cPositionFilterRangeAroundPos, 0, 0)
ZE_DTI_DEFINE(cPositionFilterRangeAroundAwayPos, cPositionFilterRangeAroundPos, 0, 0)
ZE_DTI_DEFINE(cPositionFilterDoughnutAroundPos, cAIPositionFilterObject, 0, 0)
ZE_DTI_DEFINE(cPositionFilterDoughnutAroundAwayPos, cPositionFilterDoughnutAroundPos, 0, 0)
ZE_DTI_DEFINE(cPositionFilterDoughnutAroundNearPos, cPositionFilterDoughnutAroundPos, 0, 0)
ZE_DTI_DEFINE(cPositionFilterDoughnutAroundKeepPos, cPositionFilterDoughnutAroundPos, 0, 0)
ZE_DTI_DEFINE(cPositionFilterDoughnutAroundPlayerPos, cPositionFilterDoughnutAroundPos, 0, 0)
ZE_DTI_DEFINE(cPositionFilterSectorFromPos, cAIPositionFilterObject, 0, 0)
ZE_DTI_DEFINE(cPositionEvaluationVisibilityThroughToPos, cAIPositionEvaluationObject, 0, 0)
ZE_DTI_DEFINE(cPositionEvaluationPlayerVisibility, cPositionEvaluationVisibilityThroughToPos, 0, 0)
ZE_DTI_DEFINE(cPositionEvaluationDistToPos, cAIPositionEvaluationObject, 0, 0)
ZE_DTI_DEFINE(cPositionEvaluationPlayerRange, cPositionEvaluationDistToPos, 0, 0)
ZE_DTI_DEFINE(cPositionEvaluationNearRange, cPositionEvaluationDistToPos, 0, 0)
ZE_DTI_DEFINE(cPositionEvaluationVisibilityToPos, cAIPositionEvaluationObject, 0, 0)
ZE_DTI_DEFINE(cPositionEvaluationSectorFromPos, cAIPositionEvaluationObject, 0, 0)
ZE_DTI_DEFINE(cPositionEvaluationNearCorner, cAIPositionEvaluationObject, 0, 0)
ZE_DTI_DEFINE(cAIPositionEvaluationFunc, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAIPositionEvaluationFuncList, ZeObject, 0, 0)

// ---- Filters and evaluations ------------------------------------------------------------------

void* cAIPositionPickUpObject::operator new(size_t size) noexcept {
  // Filters and evaluations inherit this pair, so the whole family lives in one slot. As the
  // operator is noexcept, a null block makes the new expression give null without running a
  // constructor.
  return ZeAllocator::getSlot(ZeAllocator::kSlotResource)->alloc(u32(size), 16);
}

void cAIPositionPickUpObject::operator delete(void* p) noexcept {
  ZeAllocator::getSlot(ZeAllocator::kSlotResource)->free(p);
}

// Each class calls its base first, so the list runs from base to derived. A group marker needs its
// end marker, or the members that follow would fall into the wrong group.
void cAIPositionPickUpObject::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "PickUpBase");
  list->addMember(this, "mName", ZeProperty::kString, &mName);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

// The group is written although it holds no member, so a filter's list shows this level between
// the base's name and the derived class's own members.
void cAIPositionFilterObject::registerProperties(ZePropertyList* list) {
  cAIPositionPickUpObject::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "FilterBase");
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

void cAIPositionEvaluationObject::registerProperties(ZePropertyList* list) {
  cAIPositionPickUpObject::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "EvaluationBase");
  list->addMember(this, "mWeight", ZeProperty::kS32, &mWeight);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

bool getSubjectPosition(ZeVector3& out, const cUnit* subject) {
  // The kind test is what makes the cast below valid. On false the output is left untouched, so
  // callers must not read it.
  if (!subject || !subject->isKindOf(&uModel::DTI)) return false;
  out = static_cast<const uModel*>(subject)->mPos;
  return true;
}

bool getSubjectPosition(ZeVector3& out, ZeVector3& angles, const cUnit* subject) {
  if (!getSubjectPosition(out, subject)) return false;
  // The first form has already proved the subject to be a uModel, so this cast needs no test of
  // its own.
  angles = static_cast<const uModel*>(subject)->getAngle();
  return true;
}

namespace {
const uEnemy* enemyOf(const cUnit* subject) {
  return subject && subject->isKindOf(&uEnemy::DTI) ? static_cast<const uEnemy*>(subject) : nullptr;
}

// The centre is the subject's own keep position, so only an enemy subject has one.
bool getKeepCentre(ZeVector3& out, const cUnit* subject) {
  const uEnemy* enemy = enemyOf(subject);
  if (!enemy) return false;
  out = enemy->getKeepPos();
  return true;
}

// The enemy intel's target pawn, at its world position (no joint).
bool getTargetCentre(ZeVector3& out, const cUnit* subject) {
  const uEnemy* enemy = enemyOf(subject);
  // Enemy, intel and target are each allowed to be absent; a gap at any link ends as false, which
  // the callers treat as no centre.
  const uEmIntel* intel = enemy ? enemy->getIntel() : nullptr;
  const uPawn* target = intel ? intel->mpTargetPawn.get() : nullptr;
  if (!target) return false;
  target->getWorldPos(&out, u32(-1));
  return true;
}

// The partner think of a player subject, through its control unit.
const cPlIntelNpcThink* thinkOf(const cUnit* subject) {
  if (!subject || !subject->isKindOf(&uPlayer::DTI)) return nullptr;
  // The intel is reached through a handle on the player and may be null, as may the think it
  // points to.
  const uPlIntel* intel = static_cast<const uPlayer*>(subject)->mpPlIntel.get();
  return intel ? intel->mpNpcThink : nullptr;
}

bool getQueryRefCentre(ZeVector3& out, const cUnit* subject) {
  const cPlIntelNpcThink* think = thinkOf(subject);
  if (!think) return false;
  // The reference position of the think's query. The near-range evaluation takes mQueryOrigin
  // through the next function instead, so the two must not be swapped.
  out = think->mQueryRef;
  return true;
}

bool getQueryOriginCentre(ZeVector3& out, const cUnit* subject) {
  const cPlIntelNpcThink* think = thinkOf(subject);
  if (!think) return false;
  out = think->mQueryOrigin;
  return true;
}
}  // namespace

// Writes one getCenterPos per class that passes straight through to a source function. The range,
// ring, distance and visibility code lives in the bases; these classes change nothing here but
// where the centre comes from.
#define GW_AI_CENTRE(Name, source) \
  bool Name::getCenterPos(ZeVector3& out, const cUnit* subject) { return source(out, subject); }
// A range filter and its ring counterpart share one source, so both forms of a query measure from
// the same point.
GW_AI_CENTRE(cPositionFilterRangeAroundKeepPos, getKeepCentre)
GW_AI_CENTRE(cPositionFilterDoughnutAroundKeepPos, getKeepCentre)
GW_AI_CENTRE(cPositionFilterRangeAroundPlayerPos, getTargetCentre)
GW_AI_CENTRE(cPositionFilterDoughnutAroundPlayerPos, getTargetCentre)
GW_AI_CENTRE(cPositionEvaluationPlayerVisibility, getTargetCentre)
GW_AI_CENTRE(cPositionEvaluationPlayerRange, getTargetCentre)
GW_AI_CENTRE(cPositionFilterRangeAroundAwayPos, getQueryRefCentre)
GW_AI_CENTRE(cPositionFilterDoughnutAroundAwayPos, getQueryRefCentre)
GW_AI_CENTRE(cPositionFilterDoughnutAroundNearPos, getQueryRefCentre)
GW_AI_CENTRE(cPositionEvaluationNearRange, getQueryOriginCentre)
#undef GW_AI_CENTRE

s32 truncateScore(f32 score) { return ZeMath::truncateToS32(score); }

namespace {
// A null work becomes a null subject, which the centre sources above answer with false, so callers
// need no test of their own.
const cUnit* pickUpSubjectOf(const cAIPositionPickUpWork* work) { return work ? work->mpSubject : nullptr; }

f32 pickUpDistanceXZ(const ZeVector3& a, const ZeVector3& b) {
  const f32 dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// The horizontal distance d = sqrt(dx * dx + dz * dz) against one radius,
// settled for most way points by the squared sum alone: the margin (1e-5 of
// the square) is far wider than the root's rounding, so only sums within it
// take the root, and every answer is the one the root gives.
class XZRadius {
public:
  enum Order { kLess, kEqual, kGreater, kUnordered };
  // For radius 10 the square is 100 and the bounds are about 99.999 and 100.001: a sum of 81 is
  // less and one of 121 greater without a root, while 100 itself takes the root and compares
  // equal. The products are formed in double so that each bound is rounded to f32 only once.
  explicit XZRadius(f32 radius) : mRadius(radius) {
    // The infinite defaults stay in place then, and no sum lies below or above them, so compare
    // goes on to the root.
    if (!(radius >= 0.0f)) return;  // negative or NaN: always the root
    const double square = double(radius) * double(radius);
    mBelow = f32(square * (1.0 - 1e-5));
    mAbove = f32(square * (1.0 + 1e-5));
  }
  Order compare(f32 sumSq) const {
    if (sumSq < mBelow) return kLess;
    if (sumSq > mAbove) return kGreater;
    const f32 d = std::sqrt(sumSq);
    // A NaN on either side falls through all three tests to kUnordered, which both within and
    // reaches answer with false.
    return d < mRadius ? kLess : d > mRadius ? kGreater : d == mRadius ? kEqual : kUnordered;
  }
  bool within(f32 sumSq) const {  // d <= radius
    const Order o = compare(sumSq);
    return o == kLess || o == kEqual;
  }
  bool reaches(f32 sumSq) const {  // d >= radius
    const Order o = compare(sumSq);
    return o == kGreater || o == kEqual;
  }

private:
  f32 mRadius;
  f32 mBelow = -INFINITY, mAbove = INFINITY;
};

f32 sumSqXZ(const ZeVector3& a, const ZeVector3& b) {
  const f32 dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}

// The height test goes first in the range and ring tests: it spares the
// distance of the way points it settles, and the answer is the same
// whichever test runs first.
bool rangeKeeps(bool inner, f32 rangeY, const XZRadius& radius, const ZeVector3& centre, const ZeVector3& p) {
  const f32 dY = std::fabs(p.y - centre.y);
  // Keeps a cylinder, edges included. With rangeXZ 10 and rangeY 2, a point 10 away and 2 up is
  // kept, and one 3 up is refused without its distance being taken.
  if (inner) return dY <= rangeY && radius.within(sumSqXZ(p, centre));
  // Leaving the cylinder in one direction is enough: a point 3 up is kept even right above the
  // centre. Both tests are strict, so a point on the edge belongs to the inner form only.
  return dY > rangeY || radius.compare(sumSqXZ(p, centre)) == XZRadius::kGreater;
}

bool ringKeeps(bool inner, f32 rangeY, const XZRadius& nearXZ, const XZRadius& farXZ, const ZeVector3& centre,
               const ZeVector3& p) {
  const f32 dY = std::fabs(p.y - centre.y);
  if (inner) {
    // Written as a negated <= so that a NaN height is refused as well; dY > rangeY would let it
    // through to the distance test.
    if (!(dY <= rangeY)) return false;
    const f32 sumSq = sumSqXZ(p, centre);
    // Both edges belong to the ring: with near 5 and far 10, distances 5, 7 and 10 are kept, 4 and
    // 11 are not.
    return nearXZ.reaches(sumSq) && farXZ.within(sumSq);
  }
  if (dY > rangeY) return true;
  const f32 sumSq = sumSqXZ(p, centre);
  // The hole counts as outside: with the same 5 and 10, a point at 4 or 11 is kept and one from 5
  // to 10 refused, provided its height is within range.
  return nearXZ.compare(sumSq) == XZRadius::kLess || farXZ.compare(sumSq) == XZRadius::kGreater;
}

// The way points `keep` takes (given each node), in order, into the
// results; how many.
template <class Keep>
u32 keepEachWayPoint(cAIPositionPickUpWork* work, const rAIWayPoint& points, Keep keep) {
  // Results are packed. With four table slots, slot 1 null and slot 2 refused, the nodes of slots
  // 0 and 3 land in entries 0 and 1 and the count is 2. That count is the bound the scoring step
  // needs.
  const u32 n = points.getNodeNum();
  ZeObject* const* table = points.getNodeTable();
  u32 kept = 0;
  for (u32 i = 0; i < n; ++i) {
    const auto* node = static_cast<const rAIWayPoint::Node*>(table[i]);
    // The counter moves on only for a node that passed, so refused and null slots leave no gap in
    // the entries.
    if (node && keep(*node)) work->setResultNode(kept++, node);
  }
  return kept;
}

// Adds weight x score(node) to each of the first `kept` totals.
template <class Score>
void addEachScore(cAIPositionPickUpWork* work, u32 kept, s32 weight, Score score) {
  // Must run after the filter, with the count it returned, since the nodes are read back from the
  // result entries.
  for (u32 r = 0; r < kept; ++r) {
    cAIPositionPickUpWork::Result* entry = work->getResultEntry(r);
    if (!entry || !entry->mpNode) continue;
    // Worked out in u32 so that a sum too large for s32 wraps instead of being undefined. Negative
    // weights still come out right: total 20, weight -2 and score 5 give 10.
    entry->mTotal = s32(u32(entry->mTotal) + u32(weight) * u32(score(*entry->mpNode)));
  }
}
}  // namespace

// The general form asks test for each node, and a test usually resolves the centre again. The
// range, ring and sector filters have their own forms that resolve it once; any change to what
// test keeps must be made to hold there too.
u32 cAIPositionFilterObject::keepWayPoints(cAIPositionPickUpWork* work, const rAIWayPoint& points) {
  return keepEachWayPoint(work, points,
                          [&](const rAIWayPoint::Node& node) { return test(work, cAIPositionCandidate(node)); });
}

// The general form, one evaluate per kept node. An evaluation that can fetch its centre ahead of
// the loop, as the distance one does, has its own version.
void cAIPositionEvaluationObject::addScores(cAIPositionPickUpWork* work, u32 kept) {
  addEachScore(work, kept, mWeight,
               [&](const rAIWayPoint::Node& node) { return evaluate(work, cAIPositionCandidate(node)); });
}

namespace {

constexpr f32 kPi = 3.1415927f;
constexpr f32 kTwoPi = 6.2831855f;
constexpr f32 kDegree = 0.017453292f;

// Into 0 <= a < 2pi.
f32 wrapAngle(f32 a) {
  // A negative angle is counted back from a full turn: -pi/2 gives 2pi - pi/2 = 3pi/2. An exact
  // -2pi leaves a remainder of 0 and so gives 2pi itself, which the next line folds to 0.
  a = a >= 0.0f ? std::fmod(a, kTwoPi) : kTwoPi - std::fmod(-a, kTwoPi);
  return a >= kTwoPi ? 0.0f : a;
}

// The size of a turn by a, whichever way is shorter.
f32 turnSize(f32 a) {
  // A turn of 350 degrees becomes -10 and is returned as 10, in radians; the result lies between 0
  // and pi.
  f32 w = wrapAngle(a);
  if (w >= kPi) w -= kTwoPi;
  return std::fabs(w);
}

// The arguments are x then z, so bearing 0 points along +z and grows towards +x. The sector
// classes subtract the subject's angles.y from it, which requires that angle to be measured the
// same way.
f32 bearing(const ZeVector3& from, const ZeVector3& to) { return std::atan2(to.x - from.x, to.z - from.z); }

// The first analyzer list's analyzer of that name and class; none without a list.
template <class T>
const T* findPickUpAnalyzer(const ZeString& name) {
  // Looked up by name on each call and not kept, so no pointer outlives a list that is replaced.
  // The cast relies on the class record handed to findAnalyzer.
  sAI* ai = sAI::get();
  const cAITerrainAnalyzerList* list = ai ? ai->findModule<cAITerrainAnalyzerList>() : nullptr;
  return list ? static_cast<const T*>(list->findAnalyzer(name.getText(), &T::DTI)) : nullptr;
}

// The level stored at `at` for the direction from `at` towards `towards`.
s32 levelTowards(const cAITerrainVisibilityAnalyzer& analyzer, const cAIPositionCandidate& at,
                 const ZeVector3& towards) {
  // The difference is taken from the target to the point, so pi is added to turn it round. For a
  // target straight along +z, atan2(0, -d) is pi, the sum is 2pi and the wrapped direction is 0.
  return s32(analyzer.getLevel(at, wrapAngle(std::atan2(at.mPos.x - towards.x, at.mPos.z - towards.z) + kPi)));
}
}  // namespace

// The way point nearest the centre, as the last query that found one saw it.
class cPositionEvaluationVisibilityThroughToPos::Work : public cAIPositionPickUpObjectWork {
  ZE_DTI_DECLARE(Work)
public:
  // The owner is the evaluation that made the record; prepare and evaluate find it again by
  // passing themselves to findObjectWork.
  explicit Work(const ZeObject* owner = nullptr) : cAIPositionPickUpObjectWork(owner) {}
  void store(const rAIWayPoint::Node& node) {
    // The words are copied first because mView is pointed at them afterwards; filling the vector
    // later could move its buffer and leave that pointer dangling.
    mWords.assign(node.mpAttribute.begin(), node.mpAttribute.end());
    mView = cAIPositionCandidate(node);
    mView.mpAttribute = mWords.empty() ? nullptr : mWords.data();  // a copy: the way points may go first
  }
  // The view starts with the id kNone, so a record that has met no way point yet can be told from
  // a filled one.
  bool hasWayPoint() const { return mView.mID != kNone; }

  static constexpr u32 kNone = 0xFFFFFFFFu;
  cAIPositionCandidate mView = makeEmpty();
  std::vector<u32> mWords;

private:
  static cAIPositionCandidate makeEmpty() {
    cAIPositionCandidate view;
    view.mID = kNone;
    return view;
  }
};

ZE_DTI_DEFINE(cPositionEvaluationVisibilityThroughToPos::Work, cAIPositionPickUpObjectWork, 0, 0)

cPositionFilterRangeAroundPos::cPositionFilterRangeAroundPos(f32 rangeXZ, f32 rangeY, bool inner)
    : cPositionFilterRangeAroundPos() {
  // The delegated default constructor has run by now, so these values replace whatever it set.
  mRangeXZ = rangeXZ, mRangeY = rangeY, mInner = inner;
}

void cPositionFilterRangeAroundPos::registerProperties(ZePropertyList* list) {
  cAIPositionFilterObject::registerProperties(list);
  list->addMember(this, "mInner", ZeProperty::kBool, &mInner);
  list->addMember(this, "mRangeXZ", ZeProperty::kF32, &mRangeXZ);
  list->addMember(this, "mRangeY", ZeProperty::kF32, &mRangeY);
}

bool cPositionFilterRangeAroundPos::keeps(const ZeVector3& centre, const ZeVector3& candidate) const {
  // Builds the radius bounds for a single candidate; the loop form below builds them once for all
  // nodes.
  return rangeKeeps(mInner, mRangeY, XZRadius(mRangeXZ), centre, candidate);
}

bool cPositionFilterRangeAroundPos::test(cAIPositionPickUpWork* work, const cAIPositionCandidate& view) {
  ZeVector3 centre;
  // The order matters: centre holds a usable value only after getCenterPos has answered true.
  return getCenterPos(centre, pickUpSubjectOf(work)) && keeps(centre, view.mPos);
}

u32 cPositionFilterRangeAroundPos::keepWayPoints(cAIPositionPickUpWork* work, const rAIWayPoint& points) {
  ZeVector3 centre;
  // Without a centre nothing is kept, even when mInner is false and the filter asks for points
  // outside.
  if (!getCenterPos(centre, pickUpSubjectOf(work))) return 0;
  const XZRadius radius(mRangeXZ);
  // The settings are read once ahead of the loop, so every node is judged by the same values.
  const bool inner = mInner;
  const f32 rangeY = mRangeY;
  return keepEachWayPoint(work, points, [&](const rAIWayPoint::Node& node) {
    return rangeKeeps(inner, rangeY, radius, centre, node.mPos);
  });
}

cPositionFilterDoughnutAroundPos::cPositionFilterDoughnutAroundPos(f32 nearXZ, f32 farXZ, f32 rangeY, bool inner)
    : cPositionFilterDoughnutAroundPos() {
  mRangeNearXZ = nearXZ, mRangeFarXZ = farXZ, mRangeY = rangeY, mInner = inner;
}

void cPositionFilterDoughnutAroundPos::registerProperties(ZePropertyList* list) {
  cAIPositionFilterObject::registerProperties(list);
  list->addMember(this, "mInner", ZeProperty::kBool, &mInner);
  list->addMember(this, "mRangeNearXZ", ZeProperty::kF32, &mRangeNearXZ);
  list->addMember(this, "mRangeFarXZ", ZeProperty::kF32, &mRangeFarXZ);
  list->addMember(this, "mRangeY", ZeProperty::kF32, &mRangeY);
}

bool cPositionFilterDoughnutAroundPos::keeps(const ZeVector3& centre, const ZeVector3& candidate) const {
  // Must give the same answer as the lambda in keepWayPoints; both hand their settings to
  // ringKeeps for that reason.
  return ringKeeps(mInner, mRangeY, XZRadius(mRangeNearXZ), XZRadius(mRangeFarXZ), centre, candidate);
}

bool cPositionFilterDoughnutAroundPos::test(cAIPositionPickUpWork* work, const cAIPositionCandidate& view) {
  ZeVector3 centre;
  return getCenterPos(centre, pickUpSubjectOf(work)) && keeps(centre, view.mPos);
}

u32 cPositionFilterDoughnutAroundPos::keepWayPoints(cAIPositionPickUpWork* work, const rAIWayPoint& points) {
  ZeVector3 centre;
  // As in the range filter, a missing centre empties the result for both the inner and the outer
  // form.
  if (!getCenterPos(centre, pickUpSubjectOf(work))) return 0;
  const XZRadius nearXZ(mRangeNearXZ), farXZ(mRangeFarXZ);
  const bool inner = mInner;
  const f32 rangeY = mRangeY;
  return keepEachWayPoint(work, points, [&](const rAIWayPoint::Node& node) {
    return ringKeeps(inner, rangeY, nearXZ, farXZ, centre, node.mPos);
  });
}

void cPositionEvaluationVisibilityThroughToPos::registerProperties(ZePropertyList* list) {
  cAIPositionEvaluationObject::registerProperties(list);
  list->addMember(this, "mAnalyzerName", ZeProperty::kString, &mAnalyzerName);
}

void cPositionEvaluationDistToPos::registerProperties(ZePropertyList* list) {
  cAIPositionEvaluationObject::registerProperties(list);
  list->addMember(this, "mRatio", ZeProperty::kF32, &mRatio);
}

s32 cPositionEvaluationDistToPos::scoreFrom(const ZeVector3& centre, const ZeVector3& candidate) const {
  // Unlike the filters this measures in all three dimensions. Ratio 0.5 turns a distance of 12
  // into 6; ratio -0.5 gives -6, so with a positive weight nearer points come out ahead.
  return truncateScore((candidate - centre).length() * mRatio);
}

s32 cPositionEvaluationDistToPos::evaluate(cAIPositionPickUpWork* work, const cAIPositionCandidate& view) {
  ZeVector3 centre;
  return getCenterPos(centre, pickUpSubjectOf(work)) ? scoreFrom(centre, view.mPos) : 0;
}

void cPositionEvaluationDistToPos::addScores(cAIPositionPickUpWork* work, u32 kept) {
  ZeVector3 centre;
  if (!getCenterPos(centre, pickUpSubjectOf(work))) return;  // every score 0
  // Gives each entry what evaluate would, with the centre resolved once instead of once per node.
  addEachScore(work, kept, mWeight, [&](const rAIWayPoint::Node& node) { return scoreFrom(centre, node.mPos); });
}

void cPositionFilterSectorFromPos::registerProperties(ZePropertyList* list) {
  cAIPositionFilterObject::registerProperties(list);
  list->addMember(this, "mInner", ZeProperty::kBool, &mInner);
  list->addMember(this, "mRangeXZ", ZeProperty::kF32, &mRangeXZ);
  list->addMember(this, "mRangeY", ZeProperty::kF32, &mRangeY);
  list->addMember(this, "mAngle", ZeProperty::kF32, &mAngle);
}

// Has to run before test or keepWayPoints, which read mHalfWidth; a new mAngle has no effect until
// the next call. The angle counts to each side, so 45 degrees gives about 0.785 and a sector 90
// degrees wide.
void cPositionFilterSectorFromPos::prepare(cAIPositionPickUpWork* work) { mHalfWidth = mAngle * kDegree; }

bool cPositionFilterSectorFromPos::keeps(const ZeVector3& centre, const ZeVector3& angles,
                                         const ZeVector3& candidate) const {
  const f32 dXZ = pickUpDistanceXZ(candidate, centre), dY = std::fabs(candidate.y - centre.y);
  // The turn away from the subject's facing, left or right alike. Facing 10 degrees with the
  // candidate at bearing -10, the difference is -20 and the turn 20, inside a sector of 45.
  const f32 turn = turnSize(bearing(centre, candidate) - angles.y);
  const bool inside = dXZ <= mRangeXZ && dY <= mRangeY && turn <= mHalfWidth;
  // All three limits must hold to be inside, and the outer form is the plain negation, so one
  // broken limit is enough for it to keep the point.
  return mInner ? inside : !inside;
}

bool cPositionFilterSectorFromPos::test(cAIPositionPickUpWork* work, const cAIPositionCandidate& view) {
  ZeVector3 centre, angles;
  return getCenterPos(centre, angles, pickUpSubjectOf(work)) && keeps(centre, angles, view.mPos);
}

u32 cPositionFilterSectorFromPos::keepWayPoints(cAIPositionPickUpWork* work, const rAIWayPoint& points) {
  ZeVector3 centre, angles;
  // Position and facing are taken once here, so all nodes are tested against one pose of the
  // subject.
  if (!getCenterPos(centre, angles, pickUpSubjectOf(work))) return 0;
  return keepEachWayPoint(work, points, [&](const rAIWayPoint::Node& node) { return keeps(centre, angles, node.mPos); });
}

void cPositionEvaluationVisibilityToPos::registerProperties(ZePropertyList* list) {
  cAIPositionEvaluationObject::registerProperties(list);
  list->addMember(this, "mAnalyzerName", ZeProperty::kString, &mAnalyzerName);
}

s32 cPositionEvaluationVisibilityToPos::evaluate(cAIPositionPickUpWork* work, const cAIPositionCandidate& view) {
  ZeVector3 centre;
  if (!getCenterPos(centre, pickUpSubjectOf(work))) return 0;
  const auto* analyzer = findPickUpAnalyzer<cAITerrainVisibilityAnalyzer>(mAnalyzerName);
  // Looks from the candidate towards the centre. An unknown analyzer name scores 0, which leaves
  // the totals unchanged.
  return analyzer ? levelTowards(*analyzer, view, centre) : 0;
}

void cPositionEvaluationVisibilityThroughToPos::prepare(cAIPositionPickUpWork* work) {
  // There is nowhere to keep the record without a work. The evaluation itself stores nothing, so
  // one evaluation can serve several works.
  if (!work) return;
  auto* record = static_cast<Work*>(work->findObjectWork(this));
  // The record is appended on the first prepare for this work and found again on later ones. A
  // null from the append ends the step, and evaluate then gets by without a record.
  if (!record && !(record = static_cast<Work*>(work->appendObjectWork(new Work(this))))) return;
  ZeVector3 centre;
  // Returning here, or finding no nearest node below, leaves a way point stored by an earlier
  // query in place.
  if (!getCenterPos(centre, pickUpSubjectOf(work))) return;
  // Way points come from the pick-up's source module; each link may be null, and the chain then
  // ends with no nearest node.
  const cAIWayPoint* source = work->mpPickUp ? work->mpPickUp->getSource() : nullptr;
  const rAIWayPoint* points = source ? source->getWayPoint() : nullptr;
  if (const rAIWayPoint::Node* nearest = points ? points->findNearestNode(centre) : nullptr) record->store(*nearest);
}

s32 cPositionEvaluationVisibilityThroughToPos::evaluate(cAIPositionPickUpWork* work,
                                                        const cAIPositionCandidate& view) {
  ZeVector3 centre;
  if (!getCenterPos(centre, pickUpSubjectOf(work))) return 0;
  const auto* analyzer = findPickUpAnalyzer<cAITerrainVisibilityAnalyzer>(mAnalyzerName);
  if (!analyzer) return 0;
  s32 score = levelTowards(*analyzer, view, centre);
  const auto* record = static_cast<const Work*>(work->findObjectWork(this));
  // The second look goes from the stored way point near the centre to the candidate. Levels 3 and
  // 2 add up to 5; with no stored way point the first level stands alone.
  if (record && record->hasWayPoint()) score += levelTowards(*analyzer, record->mView, view.mPos);
  return score;
}

void cPositionEvaluationSectorFromPos::registerProperties(ZePropertyList* list) {
  cAIPositionEvaluationObject::registerProperties(list);
  list->addMember(this, "mMaxPoint", ZeProperty::kS32, &mMaxPoint);
  list->addMember(this, "mMinPoint", ZeProperty::kS32, &mMinPoint);
  list->addMember(this, "mAngle", ZeProperty::kF32, &mAngle);
}

void cPositionEvaluationSectorFromPos::prepare(cAIPositionPickUpWork* work) {
  // The values derived here are read by evaluate, so prepare must follow any change to the angle
  // or the points. An angle of 60 gives a half-width of about 1.047 radians.
  mHalfWidth = mAngle * kDegree;
  mFalloffWidth = kPi - mHalfWidth;
  mPointRange = f32(mMaxPoint - mMinPoint);
}

s32 cPositionEvaluationSectorFromPos::evaluate(cAIPositionPickUpWork* work, const cAIPositionCandidate& view) {
  ZeVector3 centre, angles;
  if (!getCenterPos(centre, angles, pickUpSubjectOf(work))) return 0;
  const f32 turn = turnSize(bearing(centre, view.mPos) - angles.y);
  // The edge counts as inside: with mAngle 60, turns from 0 to 60 degrees to either side all earn
  // the full points.
  if (turn <= mHalfWidth) return mMaxPoint;
  const f32 t = std::min((turn - mHalfWidth) / mFalloffWidth, 1.0f);
  return s32(u32(truncateScore(mPointRange * t)) + u32(mMinPoint));
}

void cPositionEvaluationNearCorner::registerProperties(ZePropertyList* list) {
  cAIPositionEvaluationObject::registerProperties(list);
  list->addMember(this, "mDetail", ZeProperty::kBool, &mDetail);
  list->addMember(this, "mDivNo", ZeProperty::kS32, &mDivNo);
}

s32 cPositionEvaluationNearCorner::evaluate(cAIPositionPickUpWork* work, const cAIPositionCandidate& view) {
  ZeVector3 centre, angles;
  if (!getCenterPos(centre, angles, pickUpSubjectOf(work))) return 0;
  const auto* analyzer = findPickUpAnalyzer<cAITerrainNearCornerAnalyzer>(mAnalyzerName);
  if (!analyzer) return 0;
  // The detailed form asks about the one division mDivNo; the other accepts a corner in any of
  // them and ignores mDivNo.
  return mDetail ? analyzer->isNearCorner(view, mDivNo) : analyzer->isNearAnyCorner(view);
}

// ---- Functions and lists -------------------------------------------------------------------------

cAIPositionEvaluationFunc::cAIPositionEvaluationFunc(const char* name) { mName = name ? name : ""; }

// Only the filter needs deleting by hand; the evaluations go with mEvaluationList, whose
// destructor deletes what it still holds.
cAIPositionEvaluationFunc::~cAIPositionEvaluationFunc() { delete mpFilter; }

void cAIPositionEvaluationFunc::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mName", ZeProperty::kString, &mName);
  // The accessor goes through setFilterObject and not setFilter, since the reader keeps charge of
  // the filter it replaces. mpClass names the class the reference is for.
  if (ZeProperty* p = list->addAccessor<&cAIPositionEvaluationFunc::getFilterObject,
                                        &cAIPositionEvaluationFunc::setFilterObject>(this, "mpFilter",
                                                                                      ZeProperty::kClassRef))
    p->mpClass = &cAIPositionFilterObject::DTI;
  // The array is reached through four functions (get, set, count, resize), so the reader sets the
  // size first and then fills the null slots one by one.
  if (ZeProperty* p =
          list->addArrayAccessor<&cAIPositionEvaluationFunc::getEvaluationAt, &cAIPositionEvaluationFunc::setEvaluationAt,
                                 &cAIPositionEvaluationFunc::getEvaluationCount,
                                 &cAIPositionEvaluationFunc::resizeEvaluations>(this, "mEvaluationList",
                                                                                ZeProperty::kClassRef))
    p->mpClass = &cAIPositionEvaluationObject::DTI;
}

void cAIPositionEvaluationFunc::setFilter(cAIPositionFilterObject* filter) {
  // Setting the filter already held must do nothing, or the next line would delete the object
  // about to be stored. Otherwise the function takes ownership and the old filter is gone for any
  // other holder.
  if (filter == mpFilter) return;
  delete mpFilter;
  mpFilter = filter;
}

// The reader's writes: anything but a filter is not taken, and the filter
// replaced is not deleted here: the reader made it and frees what the result
// no longer holds (a null takes the filter out, as it moves elsewhere).
void cAIPositionEvaluationFunc::setFilterObject(ZeObject* object) {
  if (!object || object->isKindOf(&cAIPositionFilterObject::DTI))
    mpFilter = static_cast<cAIPositionFilterObject*>(object);
}

void cAIPositionEvaluationFunc::setEvaluationAt(ZeObject* object, u32 n) {
  // Refusing other classes here is what allows the unchecked cast in getEvaluation. A null passes,
  // since it takes the element out of its slot.
  if (object && !object->isKindOf(&cAIPositionEvaluationObject::DTI)) return;
  mEvaluationList.set(object, n);
}

bool cAIPositionEvaluationFunc::addEvaluation(cAIPositionEvaluationObject* evaluation) {
  // On true the function owns the evaluation; a null is refused and adds no slot.
  return mEvaluationList.push(evaluation);
}

cAIPositionEvaluationObject* cAIPositionEvaluationFunc::getEvaluation(u32 i) const {
  // An index past the count gives null, and so does a slot emptied or not yet filled, so callers
  // test the result either way.
  return static_cast<cAIPositionEvaluationObject*>(mEvaluationList.get(i));
}

cAIPositionEvaluationFuncList::cAIPositionEvaluationFuncList(const char* name, bool autoDelete)
    : mAutoDelete(autoDelete) {
  // A null name is stored as empty text, which findFunc matches when it is given a null name.
  mName = name ? name : "";
}

void cAIPositionEvaluationFuncList::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mName", ZeProperty::kString, &mName);
  list->addMember(this, "mAutoDelete", ZeProperty::kBool, &mAutoDelete);
  if (ZeProperty* p = list->addArrayAccessor<&cAIPositionEvaluationFuncList::getFuncAt,
                                             &cAIPositionEvaluationFuncList::setFuncAt,
                                             &cAIPositionEvaluationFuncList::getFuncCount,
                                             &cAIPositionEvaluationFuncList::resizeFuncs>(this, "mFuncList",
                                                                                          ZeProperty::kClassRef))
    p->mpClass = &cAIPositionEvaluationFunc::DTI;
}

void cAIPositionEvaluationFuncList::setFuncAt(ZeObject* object, u32 n) {
  // The same guard as for evaluations: an object of another class leaves the slot as it was, and
  // getFunc can cast without a test.
  if (object && !object->isKindOf(&cAIPositionEvaluationFunc::DTI)) return;
  mFuncList.set(object, n);
}

// The list owns the function from here on and deletes it with its other elements.
bool cAIPositionEvaluationFuncList::addFunc(cAIPositionEvaluationFunc* func) { return mFuncList.push(func); }

cAIPositionEvaluationFunc* cAIPositionEvaluationFuncList::getFunc(u32 i) const {
  return static_cast<cAIPositionEvaluationFunc*>(mFuncList.get(i));
}

cAIPositionEvaluationFunc* cAIPositionEvaluationFuncList::findFunc(const char* name) const {
  const char* wanted = name ? name : "";
  for (u32 i = 0; i < getFuncNum(); ++i) {
    cAIPositionEvaluationFunc* func = getFunc(i);
    // The comparison is exact, letter case included, and the first match wins, so a later function
    // of the same name is not reached this way. Null slots are passed over.
    if (func && std::strcmp(func->getName(), wanted) == 0) return func;
  }
  return nullptr;
}
