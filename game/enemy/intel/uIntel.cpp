// The intel root: record, construction and release, owner requests, and the
// path trace with the intels' cost and passability rules.
#include "game/enemy/intel/uIntel.h"

#include "core/math/ZeRandom.h"
#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/ai/path/cAIPathCostManager.h"
#include "game/ai/sAI.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/param/sParameter.h"
#include "game/pawn/character/uCharacter.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/ZeGeomRecords.h"

// Its record hangs under ZeObject, not cUnit, and makes no instances: only
// the brains below it are created.
ZE_DTI_DEFINE_WITH(uIntel, &ZeObject::DTI, 1, 0, ZE_DTI_NONE)

namespace intelroot {
constexpr const char* kPageUnit = "UnitMember";
constexpr const char* kPageIntel = "IntelMember";
constexpr const char* kPageEtc = "Etc";
constexpr const char* kPageTrace = "Trace";
constexpr const char* kPageThink = "Think";
constexpr u16 kOwnerAttr = 0x10;
// The look-ahead's stage query: surface probes over every stage attribute.
constexpr u32 kLookAheadKind = 1;
constexpr u32 kLookAheadMask = 0x3fffff00;

// The cast holds because installPathCallbacks registers these thunks with the intel itself as the
// object. The call is virtual, so a derived brain's own rule is used.
void costThunk(cUnit* object, const cAIPathTrace::Node& node, f32& cost) {
  static_cast<uIntel*>(object)->getPathCost(node, cost);
}
bool passThunk(cUnit* object, const cAIPathTrace::Node& from, const cAIPathTrace::Node& to) {
  return static_cast<uIntel*>(object)->isPathPassable(from, to);
}

// The lowest index the look-ahead falls back to (a tuning value, 2).
s32 lowestLookAhead() {
  const sParameter* param = sParameter::get();
  return param ? param->mValue223 : 2;
}

// Either a stage hit or an object hit blocks the line. A manager that does not exist blocks
// nothing, and `exclude` applies to the object test only.
bool isLineBlocked(const ZeVector3& a, const ZeVector3& b, cUnit* exclude) {
  if (sNoxCollision* stage = sNoxCollision::get()) {
    ZeVector3 point;
    ZePlane plane;
    if (stage->checkLine(ZeSegment(a, b), &point, &plane, nullptr, kLookAheadKind, kLookAheadMask, 0)) return true;
  }
  sObjModel* objects = sObjModel::get();
  return objects && objects->checkLine(a, b, 0.0f, exclude, 0);
}
}  // namespace intelroot

uIntel::uIntel() {
  sAI* ai = sAI::get();
  // Without an sAI at construction both traces are bound to null, and nothing else in this class
  // binds them again.
  auto* costs = ai ? static_cast<cAIPathCostManager*>(ai->findModule(&cAIPathCostManager::DTI, nullptr)) : nullptr;
  mPathTrace.bindCostManager(costs);
  mPathTmp.bindCostManager(costs);
}

uIntel::~uIntel() { releaseTraceShared(); }

void uIntel::registerProperties(ZePropertyList* list) {
  list->addMarker(this, ZeProperty::kPageBegin, intelroot::kPageUnit);
  cUnit::registerProperties(list);
  list->addMarker(this, ZeProperty::kPageBegin, intelroot::kPageIntel);
  list->addMarker(this, ZeProperty::kPageBegin, intelroot::kPageEtc);
  list->addAccessor<&uIntel::getOwnerProperty, &uIntel::setOwnerProperty>(this, "mpOwner", ZeProperty::kClassRef,
                                                                         intelroot::kOwnerAttr);
  list->addMarker(this, ZeProperty::kPageBegin, intelroot::kPageTrace);
  list->addMember(this, "mPathTrace", ZeProperty::kClass, &mPathTrace);
  list->addMember(this, "mPathTmp", ZeProperty::kClass, &mPathTmp);
  // The trace's nodes are graph faces, not class objects: their indices.
  list->addAccessor<&uIntel::getStartNodeProperty>(this, "mpStartNode", ZeProperty::kS32);
  list->addAccessor<&uIntel::getEndNodeProperty>(this, "mpEndNode", ZeProperty::kS32);
  list->addMarker(this, ZeProperty::kPageBegin, intelroot::kPageThink);
  list->addMember(this, "Mode", ZeProperty::kU32, &mMode);
  list->addMember(this, "mThinkMode", ZeProperty::kU32, &mThinkMode);
  list->addMember(this, "mThinkEnableFlag", ZeProperty::kBool, &mThinkEnableFlag);
  list->addMember(this, "mThinkReqNo", ZeProperty::kS32, &mThinkReqNo);
  list->addAccessor<&uIntel::getTargetProperty, &uIntel::setTargetProperty>(this, "mpTargetPawn",
                                                                           ZeProperty::kClassRef);
  list->addMember(this, "mActionTimer", ZeProperty::kF32, &mActionTimer);
}

uPawn* uIntel::getOwner() const { return mpOwner.get(); }
void uIntel::setOwner(uPawn* owner) { mpOwner = owner; }
uPawn* uIntel::getTargetPawn() const { return mpTargetPawn.get(); }
void uIntel::setTargetPawn(uPawn* unit) { mpTargetPawn = unit; }
cUnit* uIntel::getOwnerProperty() const { return mpOwner.get(); }
cUnit* uIntel::getTargetProperty() const { return mpTargetPawn.get(); }
// A unit that is not a uPawn clears the reference instead of being stored under the wrong type.
void uIntel::setOwnerProperty(cUnit* unit) { mpOwner = unit ? unit->castTo<uPawn>() : nullptr; }
void uIntel::setTargetProperty(cUnit* unit) { mpTargetPawn = unit ? unit->castTo<uPawn>() : nullptr; }

s32 uIntel::getStartNodeProperty() const {
  const sAI* ai = sAI::get();
  const cAIPathFinding* finder = ai ? ai->findPathFinding(nullptr) : nullptr;
  return finder ? finder->getNodeIndex(mpStartNode) : -1;
}

s32 uIntel::getEndNodeProperty() const {
  const sAI* ai = sAI::get();
  const cAIPathFinding* finder = ai ? ai->findPathFinding(nullptr) : nullptr;
  return finder ? finder->getNodeIndex(mpEndNode) : -1;
}

// A handle reads null once its unit is deleted; a killed one still answers
// its state for a frame.
void uIntel::move() {
  uPawn* target = mpTargetPawn.get();
  if (target && target->getState() != kStateInit && target->getState() != kStateActive) mpTargetPawn.clear();
}

void uIntel::release() {
  mFlags &= ~kFlagOwned;
  kill();
}

uIntel* uIntel::attach(uIntel* intel, uPawn* owner) {
  if (!intel) return nullptr;
  sUnit* units = sUnit::get();
  // attach takes over the intel it is given: without an owner or a unit manager it is deleted
  // here, so the caller must not use its pointer after a null answer.
  if (!owner || !units) {
    delete intel;
    return nullptr;
  }
  intel->mFlags |= kFlagOwned;
  intel->mpOwner = owner;
  intel->mMode = kModeHere;
  // Added last, so the unit manager receives an intel whose flag, owner and mode are already set.
  units->addUnit(kMoveLine, intel);
  return intel;
}

uPawn* uIntel::getOwnerOfKind(const ZeDTI* record) const {
  uPawn* owner = mpOwner.get();
  return owner && record && owner->isKindOf(record) ? owner : nullptr;
}

// An unshared owner keeps its random word and the request stays here; a
// shared one takes a fresh word, which the peer receives with the request.
bool uIntel::requestOwnerAction(s32 action) {
  auto* owner = static_cast<uCharacter*>(getOwnerOfKind(&uCharacter::DTI));
  if (!owner) return false;
  const u32 kept = owner->mActRandom;
  // Drawn for an unshared owner too, although its word is put back below. Moving the draw into the
  // shared case would shift the later numbers of everything that uses this generator.
  owner->mActRandom = ZeRandom::next();
  u32 flags = 0;
  if (!owner->mNetShared) {
    owner->mActRandom = kept;
    flags = uPawn::kNetFlagLocal;
  }
  return owner->requestAction(action, flags, nullptr, -1, 0);
}

bool uIntel::isInEventAction(uPawn* pawn) { return pawn && pawn->mActionNo == uPawn::kEventAction; }

void uIntel::releaseTraceShared() {
  // The last holder frees the block. Clearing the pointer makes a second call harmless, as when
  // the destructor runs after a reset.
  if (mpTraceShared && --mpTraceShared[0] == 0) delete[] mpTraceShared;
  mpTraceShared = nullptr;
}

// The constructor installs no callbacks and leaves the added cost at 0, so this has to run before
// a trace if the cost and passability rules are to apply to it.
void uIntel::resetPathTrace() {
  mPathCostAdd = kResetCostAdd;
  mbTraceShared = false;
  releaseTraceShared();
  installPathCallbacks(&mPathTrace);
  installPathCallbacks(&mPathTmp);
}

void uIntel::installPathCallbacks(cAIPathTrace* trace) {
  if (!trace) return;
  trace->setCostCallback(this, &intelroot::costThunk);
  trace->setPassCallback(this, &intelroot::passThunk);
}

// After a reset a costly face of cost 30 becomes 30 * 2 + 200 = 260; with any one of the exempt
// bits it stays 30. The exempt mask includes kAttrNoDrop. The forbidden test comes last so that
// its fixed cost replaces whatever was worked out before; it makes a face expensive, while
// refusing a step is left to isPathPassable.
void uIntel::getPathCost(const Node& node, f32& cost) {
  const u32 attr = node.mAttr;
  if ((attr & kAttrCostly) && !(attr & kAttrCostExempt)) cost = cost * 2.0f + mPathCostAdd;
  if (attr & kAttrForbidden) cost = kForbiddenCost;
}

// Only the attributes of `from` are read; `to` gives just its height. On a costly no-drop face,
// going from height 120 to 100 is a drop of 20 and is refused, while a drop of 19 passes. A climb
// gives a negative drop and is not held back by this test.
bool uIntel::isPathPassable(const Node& from, const Node& to) {
  const u32 attr = from.mAttr;
  const f32 drop = from.getCenter().y - to.getCenter().y;
  if ((attr & kAttrCostly) && (attr & kAttrNoDrop) && drop >= kDropLimit) return false;
  if (attr & kAttrBlocked) return false;
  return !(attr & kAttrClosed);
}

// ---- Path trace

const uIntel::Node* uIntel::findNodeUnder(const ZeVector3& position) {
  const sAI* ai = sAI::get();
  const cAIPathFinding* finder = ai ? ai->findPathFinding(nullptr) : nullptr;
  return finder ? finder->findNodeAt(position) : nullptr;
}

u32 uIntel::startPathTrace(ZeVector3 from, ZeVector3 to) {
  // Both flags are left over from the previous trace. A stale arrived flag would make
  // stepPathTrace answer kFailed at once, and a stale end flag would keep it from stepping the new
  // trace.
  mbTraceArrived = false;
  mbTraceEnd = false;
  from.y += kTraceRaise;
  to.y += kTraceRaise;
  mpStartNode = findNodeUnder(from);
  mpEndNode = findNodeUnder(to);
  if (!mpStartNode || !mpEndNode) return kTraceNone;
  // One face needs no path, so mPathTrace is not set up here; callers have to tell this answer
  // from kTraceStarted.
  if (mpStartNode == mpEndNode) return kTraceSameNode;
  mPathTrace.setup(mpStartNode, mpEndNode, 0);
  return kTraceStarted;
}

s32 uIntel::getTraceIndex(const cAIPathTrace& trace) const {
  // While following, the point before the tracer's current one: current index 3 gives 2. In any
  // other state the answer is 0.
  return trace.getState() == cAIPathTrace::kStateFollow ? s32(trace.getCurrentIndex()) - 1 : 0;
}

// `position` goes in as the walker's place and comes out as the point to head for; it is unchanged
// if the trace has no such point. `goal` is a copy, so raising it does not reach the caller.
u32 uIntel::stepPathTrace(ZeVector3& position, ZeVector3 goal, f32 range, s32 arg, s32 spare0, s32 spare1) {
  goal.y += kTraceRaise;
  // After arrival each further call fails until startPathTrace clears the flag.
  if (mbTraceArrived) return cAIPathTrace::kFailed;
  // With the trace at its end the walker keeps following its last point.
  u32 result = cAIPathTrace::kNextPoint;
  if (!mbTraceEnd) result = traceSteps(position, goal, range, arg, spare0, spare1);
  const s32 last = s32(mPathTrace.getPointNum()) - 2;
  s32 i = s32(lookAhead(position, u32(getTraceIndex(mPathTrace))));
  // Index 0 also stands for a trace that is not in its follow state; the walker is sent to point 1
  // instead.
  if (i == 0) i = 1;
  if (const ZeVector3* point = mPathTrace.getPoint(u32(i))) position = *point;
  // By now `position` is normally the chosen way point, so this measures that point, not the
  // walker, against the raised goal. The distance must be under 50: an offset of 30 across and 40
  // up is exactly 50 and does not count. The arrival shows in mbTraceArrived and does not change
  // `result`.
  if (i >= last && (goal - position).lengthSq() < kTraceRaise * kTraceRaise) mbTraceArrived = true;
  return result;
}

// Steps until the trace fails, arrives, reaches its last points or stands
// still; the walker's position itself is not moved here.
u32 uIntel::traceSteps(ZeVector3& position, const ZeVector3& goal, f32 range, s32 arg, s32 spare0, s32 spare1) {
  u32 result = cAIPathTrace::kFailed;
  s32 previous = getTraceIndex(mPathTrace);
  for (u32 n = 0; n < kTraceStepMax; ++n) {
    // step gets a fresh copy each round, so whatever it writes there affects neither the walker's
    // position nor the next round.
    ZeVector3 at = position;
    result = mPathTrace.step(at, goal, range, arg, spare0, spare1);
    if (result == cAIPathTrace::kFailed) break;
    if (result == cAIPathTrace::kArrived) {
      mbTraceArrived = true;
      break;
    }
    const s32 current = getTraceIndex(mPathTrace);
    // With 6 points the loop stops once the index reaches 4. From then on stepPathTrace skips this
    // method and only looks ahead.
    if (current >= s32(mPathTrace.getPointNum()) - 2) {
      mbTraceEnd = true;
      break;
    }
    // An unchanged index means this step made no progress, so more rounds from the same position
    // are left to the next call. The first round compares with the index held before the loop.
    if (current == previous) break;
    previous = current;
  }
  return result;
}

// From point `index` back toward the lowest look-ahead index, the first
// point the walker sees from where it stands (stage and objects).
u32 uIntel::lookAhead(const ZeVector3& position, u32 index) const {
  const ZeVector3 raise{0, kTraceRaise, 0};
  // From index 5 with a lowest index of 2, points 5, 4 and 3 are tested in turn; if all are
  // blocked, 2 is returned without a test. An index already at or below the lowest comes back
  // unchanged.
  s32 i = s32(index);
  const s32 lowest = intelroot::lowestLookAhead();
  while (i > lowest) {
    const ZeVector3* point = mPathTrace.getPoint(u32(i));
    // The owner is excluded, as the line starts at its own body and would otherwise be able to hit
    // it.
    if (!point || !intelroot::isLineBlocked(position + raise, *point + raise, mpOwner.get())) break;
    --i;
  }
  return u32(i);
}

bool uIntel::checkPathBetween(ZeVector3 from, ZeVector3 to) {
  const sAI* ai = sAI::get();
  const cAIPathFinding* finder = ai ? ai->findPathFinding(nullptr) : nullptr;
  // With no usable path finder the two places count as connected. With one, an end that has no
  // face under it counts as unreachable.
  if (!finder || !finder->isEnable()) return true;
  from.y += kTraceRaise;
  to.y += kTraceRaise;
  const Node* start = finder->findNodeAt(from);
  const Node* end = finder->findNodeAt(to);
  if (!start || !end) return false;
  if (start == end) return true;
  // The separate trace keeps this test from disturbing the one being followed: mPathTrace, its end
  // nodes and its flags stay as they are. Each call sets mPathTmp up again, so nothing may be kept
  // in it between calls.
  mPathTmp.setup(start, end, 0);
  return mPathTmp.search(kPathSearchLimit, 0);
}
