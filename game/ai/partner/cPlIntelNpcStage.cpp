// The partner stage object: its record, the frame, the call requests, the
// goal setters, keep checks and steps, the queries and the arena ring.
#include "game/ai/partner/cPlIntelNpcStage.h"

#include <cmath>
#include <limits>

#include "core/object/ZePropertyList.h"
#include "game/ai/partner/cPlIntelNpcStageUnits.h"
#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/object/uOmCoopBox.h"
#include "game/object/uOmJoke.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"

ZE_DTI_DEFINE(cPlIntelNpcStage, ZeObject, 0, 0)

namespace {

constexpr f32 kPi = 3.14159265358979f;
// The margin (squared XZ) by which another arena entry must be nearer
// before the current one gives way.
constexpr f32 kAreaKeepMargin = 900.0f;

// Null when the owner, its intel part or the stage object itself is missing.
cPlIntelNpcStage* stageOf(const uPlayer* owner) {
  const uPlIntel* intel = owner ? owner->mpPlIntel.get() : nullptr;
  return intel ? intel->mpNpcStage : nullptr;
}
// Claims the owner's frame; false when the owner has no stage object.
bool claimFor(const uPlayer* owner) {
  cPlIntelNpcStage* stage = stageOf(owner);
  if (!stage) return false;
  stage->claim();
  return true;
}
// Only yaw is worked out, from where the owner stands now; pitch and roll stay 0.
ZeVector3 facingAngle(const uPlayer* owner, const ZeVector3& pos) {
  return ZeVector3(0, cSub::yawTo(cPlIntelNpcThink::posOf(owner), pos), 0);
}

}  // namespace

// ---- Goals

void cPlIntelNpcStage::Goal::set(uPlayer* owner, const ZeVector3& pos, const ZeVector3& angle) {
  // Claiming comes first: for an owner without a stage object the goal is left untouched, so it
  // never becomes active through this call. The other setters share this rule.
  if (!claimFor(owner)) return;
  mbActive = 1;
  mPos = pos;
  mAngle = angle;
}
void cPlIntelNpcStage::Goal::setFacing(uPlayer* owner, const ZeVector3& pos) {
  if (!claimFor(owner)) return;
  mbActive = 1;
  mPos = pos;
  mAngle = facingAngle(owner, pos);
}
// Leaves mAngle as it was, so the facing is whatever the goal already held.
void cPlIntelNpcStage::Goal::setPos(uPlayer* owner, const ZeVector3& pos) {
  if (!claimFor(owner)) return;
  mbActive = 1;
  mPos = pos;
}
void cPlIntelNpcStage::Goal::setTargetArea(uPlayer* owner, s32 n) {
  if (!claimFor(owner)) return;
  mbActive = 1;
  mArea = n;
}
void cPlIntelNpcStage::Goal::setToAreaGround(uPlayer* owner, s32 n) {
  if (!claimFor(owner)) return;
  mbActive = 1;
  ZeVector3 ground(0, 0, 0);
  // A failed lookup resets the point to the origin, whatever was written to it. The goal stays
  // active and is handed over like any other.
  if (!cSub::getAreaHitGroundPos(2, n, ground)) ground = ZeVector3(0, 0, 0);
  mPos = ground;
  mAngle = facingAngle(owner, ground);
}

// ---- Record

cPlIntelNpcStage::cPlIntelNpcStage() = default;

void cPlIntelNpcStage::registerProperties(ZePropertyList* list) {
  list->addMarker(this, ZeProperty::kGroup, "Variable");
  list->addMember(this, "mRno0", ZeProperty::kU8, &mRno[0]);
  list->addMember(this, "mRno1", ZeProperty::kU8, &mRno[1]);
  list->addMember(this, "mRno2", ZeProperty::kU8, &mRno[2]);
  list->addMember(this, "mRno3", ZeProperty::kU8, &mRno[3]);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "Constant");
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

// Clears what one owner's run leaves behind, including the remembered ring entries, before the new
// owner is stored. mInitCount is the exception: it counts up across calls.
void cPlIntelNpcStage::init(uPlayer* owner, uPlIntel* intel) {
  mbClaimed = 0;
  mCheckCount = mCheckCountPrev = 0;
  mCooldown = 0.0f;
  mOwnerArea = mRivalArea = mRingTarget = mRingReached = 0;
  mbLatch = 0;
  mLocal = Local{};
  mpLeader = nullptr;
  clearRno();
  mpOwner = owner;
  mpPlIntel = intel;
  ++mInitCount;
}

cPlIntelNpcThink* cPlIntelNpcStage::getThink() const { return mpPlIntel ? mpPlIntel->mpNpcThink : nullptr; }

// A zero mRno[0] means that no candidate runs, which is what lets checkRequest or runCandidates
// pick the next one.
void cPlIntelNpcStage::clearRno() { mRno[0] = mRno[1] = mRno[2] = mRno[3] = 0; }

// Both a guard and a counter: it counts a check only while the frame is unclaimed. Callers put it
// first in their conditions, so a check counts even when the rest of the condition fails.
bool cPlIntelNpcStage::countIfFree() {
  if (mbClaimed) return false;
  ++mCheckCount;
  return true;
}

// ---- Frame

void cPlIntelNpcStage::move() {
  if (!mpOwner) return;
  // Fetched again each frame, before anything that reads mpLeader. Without a partner the whole
  // frame is skipped, counters included.
  mpLeader = mpOwner->getPartner(1);
  if (!mpLeader) return;
  cPlIntelNpcThink* think = getThink();
  // The claim must be dropped before the request check and the stage routine, since one left from
  // the last frame would make every countIfFree fail.
  if (think) {
    mCheckCountPrev = mCheckCount;
    mCheckCount = 0;
    mbClaimed = 0;
  }
  // A running request routine takes the frame, and the stage's own routine is skipped.
  if (checkRequest()) return;
  runStageRoutine(npcstage::stageNo());
  if (think && !mbClaimed) ++mCheckCount;
}

// Handles the partner's call requests as two small routines, box and joke. Each frame it rebuilds
// both goals from the request, drops the running routine if its goal was not set again, starts a
// new one if none runs, then steps it.
bool cPlIntelNpcStage::checkRequest() {
  cPlIntelNpcThink* think = getThink();
  uPlayer* owner = mpOwner;
  if (!think || !owner) return false;
  think->mSituation &= ~0x20u;
  // The blocked time is looked at only once the cooldown stands at 0, so a long block cannot
  // restart a cooldown that is still running. With 0.01 s left and a 0.016 s frame, the value is
  // clamped to 0 and the block is tested again next frame.
  if (mCooldown > 0.0f) {
    mCooldown -= cPlIntelNpcThink::frameSec();
    if (mCooldown < 0.0f) mCooldown = 0.0f;
  } else if (think->mBlockedTime >= think->mBlockedLong) {
    mCooldown = mCooldownTime;
  }
  // A pending arrival claims the frame, so both request checks below fail, their goals stay
  // inactive and a running request routine is dropped.
  if (countIfFree() && think->mbArrivePending) claim();

  cUnit* requested = owner->mpPartnerRequestTarget.get();
  uNoxModel* target = requested ? requested->castTo<uNoxModel>() : nullptr;
  const s32 kind = owner->mPartnerRequestKind;
  const ZeVector3 angle(0, cSub::yawOfVector(owner->mPartnerRequestFacing), 0);
  const sObjModel* objects = sObjModel::get();
  auto activeObject = [&](uNoxModel* unit) { return unit && objects && objects->isActiveObject(unit); };
  // Locals, inactive until set in this very frame. That is how a request that has ended or changed
  // is noticed by keepMove.
  Goal a, b;
  if (countIfFree() && kind == kRequestCoopBox && activeObject(target)) {
    const uOmCoopBox* box = target->castTo<uOmCoopBox>();
    if (box && box->isUsable()) {
      a.set(owner, owner->mPartnerRequestPos, angle);
      owner->endHoldState(1, 0.0f);
    }
  }
  if (countIfFree() && kind == kRequestJoke) {
    const uOmJoke* joke = activeObject(target) ? target->castTo<uOmJoke>() : nullptr;
    if (joke && joke->mActionNo == 0) {
      b.set(owner, owner->mPartnerRequestPos, angle);
      owner->endHoldState(1, 0.0f);
    } else {
      // The joke object is gone, inactive or already busy with an action, so the request is polled
      // instead of answered.
      owner->pollPartnerRequest();
    }
  }
  if (mRno[0] == kRnoRequestBox) keepMove(a);
  else if (mRno[0] == kRnoRequestJoke) keepMove(b);
  // Runs after the keep checks, so a routine dropped above can be replaced in the same frame. The
  // box wins if both goals are active.
  if (mRno[0] == 0) {
    if (a.mbActive) mRno[0] = kRnoRequestBox;
    else if (b.mbActive) mRno[0] = kRnoRequestJoke;
    mRno[1] = mRno[2] = mRno[3] = 0;
  }
  // Any other number belongs to a stage candidate and is left for the stage routine.
  if (mRno[0] != kRnoRequestBox && mRno[0] != kRnoRequestJoke) return false;
  const bool box = mRno[0] == kRnoRequestBox;
  stepMove(box ? a : b, box ? 0x2u : 0x400000u, 0);
  if (owner->isGotoArrived(kStageSlot)) owner->pollPartnerRequest();
  // True even before arrival, so the stage routine stays out for as long as the request routine
  // runs.
  return true;
}

// ---- Goals at objects

bool cPlIntelNpcStage::isEngagedByOther(const uObjModel* object) const {
  // Compares only the first player marked on the object. With two players marked, the first is not
  // blocked by the second, but the second is blocked by the first.
  return object && mpOwner && object->countPlayerBits() > 0 && object->getFirstPlayerBit() != s32(mpOwner->mPlayerNo);
}

void cPlIntelNpcStage::setGoalAtObject(Goal& goal, uObjModel* object) {
  uPlayer* owner = mpOwner;
  if (!object || !owner) return;
  if (isEngagedByOther(object)) {
    owner->pollPartnerRequest();
    return;
  }
  // The low byte of the class id picks the standing place. Kinds 2 and 3 stand 80 units along the
  // object's own z axis and turn by half a circle against its heading; the rest stand at a side
  // offset and share its heading.
  const u32 kind = object->getDTI()->getId() & 0xffu;
  ZeVector3 offset(59, -100, -50);
  f32 turn = 0.0f;
  if (kind == 1) {
    offset = ZeVector3(74, -100, -50);
  } else if (kind == 2 || kind == 3) {
    offset = ZeVector3(0, 0, 80);
    turn = kPi;
  }
  const ZeVector3 pos = cPlIntelNpcThink::posOf(object), angles = cPlIntelNpcThink::anglesOf(object);
  ZeVector3 at;
  cSub::transformPoint(at, offset, pos, angles);
  goal.set(owner, at, ZeVector3(angles.x, angles.y + turn, angles.z));
}

// The holder number counts only while the object still marks that player, and a seat other than 0
// or 1 is never taken.
bool cPlIntelNpcStage::isSeatTakenByOther(const uObjModel* object, s32 seat, s32 playerNo) const {
  return object && mpOwner && (seat == 0 || seat == 1) && object->testPlayerBit(playerNo) &&
         playerNo != s32(mpOwner->mPlayerNo);
}

void cPlIntelNpcStage::setGoalAtObject2(Goal& goal, uObjModel* object, s32 seat, s32 playerNo) {
  uPlayer* owner = mpOwner;
  if (!object || !owner) return;
  if (isSeatTakenByOther(object, seat, playerNo)) {
    owner->pollPartnerRequest();
    return;
  }
  const ZeVector3 pos = cPlIntelNpcThink::posOf(object), angles = cPlIntelNpcThink::anglesOf(object);
  ZeVector3 at;
  // 60 units along the object's own z axis; the added half turn below makes the owner look back at
  // it.
  cSub::transformPoint(at, ZeVector3(0, 0, 60), pos, angles);
  goal.set(owner, at, ZeVector3(angles.x, angles.y + kPi, angles.z));
}
void cPlIntelNpcStage::setGoalAtObject2(Goal& goal, uOmSwitch* sw) {
  if (sw) setGoalAtObject2(goal, sw, sw->mPairIndex, sw->mHolderNo);
}

// Answers only a crank request. The hold ends even when the object was engaged and no goal was
// set.
void cPlIntelNpcStage::answerAtObject(Goal& goal, uObjModel* object) {
  if (!object || !mpOwner || mpOwner->mPartnerRequestKind != kRequestCrank) return;
  setGoalAtObject(goal, object);
  mpOwner->endHoldState(1, 0.0f);
}
void cPlIntelNpcStage::answerAtObject2(Goal& goal, uOmSwitch* sw) {
  if (!sw || !mpOwner || mpOwner->mPartnerRequestKind != kRequestCrank) return;
  setGoalAtObject2(goal, sw);
  mpOwner->endHoldState(1, 0.0f);
}

bool cPlIntelNpcStage::isSwitchTakenByOther(const uOmSwitch* sw) const {
  return sw && isSeatTakenByOther(sw, sw->mPairIndex, sw->mHolderNo);
}

// Acts only once another player holds one of the two switches, and sends the owner to the other.
// With neither taken nothing happens. With both taken, a is chosen, and setGoalAtObject2 then
// polls the request and sets no goal.
void cPlIntelNpcStage::takeFreeOfPair(Goal& goal, uOmSwitch* a, uOmSwitch* b) {
  if (!mpOwner || !a || !b) return;
  uOmSwitch* target = isSwitchTakenByOther(b) ? a : isSwitchTakenByOther(a) ? b : nullptr;
  if (!target) return;
  setGoalAtObject2(goal, target);
  mpOwner->endHoldState(1, 0.0f);
}

// ---- Keeps and steps

void cPlIntelNpcStage::keepMove(const Goal& goal) {
  // An active goal keeps its routine. Otherwise the goto slot is released along with the routine
  // number, or the owner would keep walking to a goal nobody steps any more.
  if (goal.mbActive) return;
  if (mpOwner) mpOwner->clearGotoRequest(goal.mMoveTargetSlot);
  clearRno();
}
void cPlIntelNpcStage::keepArea(const Goal& goal) {
  if (goal.mbActive) return;
  if (mpOwner) mpOwner->clearKeepArea(goal.mAreaSlot);
  clearRno();
}
// For candidates that hand the owner neither a goto nor a keep area, so there is nothing to
// release.
void cPlIntelNpcStage::keep(const Goal& goal) {
  if (!goal.mbActive) clearRno();
}

bool cPlIntelNpcStage::start(const Goal& goal, u8 n) {
  if (!goal.mbActive) return false;
  mRno[0] = n;
  mRno[1] = mRno[2] = mRno[3] = 0;
  return true;
}

// Tests position only, within the think's arrival range and a fixed height; the goal's facing
// plays no part.
bool cPlIntelNpcStage::isArrived(const Goal& goal) const {
  const cPlIntelNpcThink* think = getThink();
  return think && mpOwner &&
         cSub::isInCylinder(cPlIntelNpcThink::posOf(mpOwner), goal.mPos, think->mStageArriveRange, kArriveHeight);
}

// An active goal becomes the owner's move target; an inactive one undoes
// it and forgets the candidate (false).
bool cPlIntelNpcStage::handOverMove(const Goal& goal) {
  if (!goal.mbActive) {
    mpOwner->clearGotoRequest(goal.mMoveTargetSlot);
    clearRno();
    return false;
  }
  // Sent again on every step, so a goal set at a moving object follows it.
  mpOwner->setGotoRequest(goal.mPos, goal.mAngle, 1, goal.mMoveTargetSlot, 0.0f);
  return true;
}

// The order of the tests matters: the goto is handed over before arrival is tested, so the owner
// walks during the frames that answer false. The bits are raised only on arrival.
bool cPlIntelNpcStage::stepMove(const Goal& goal, u32 bitsC, u32 bitsS) {
  cPlIntelNpcThink* think = getThink();
  if (!think || !mpOwner || !handOverMove(goal) || !isArrived(goal)) return false;
  think->mFrameFlagsC |= bitsC;
  think->mSituation |= bitsS;
  return true;
}

// Arrival is the move step's test on mPos. An area goal made by
// setTargetArea leaves mPos at zero, so its bits are set only for an owner
// standing at the origin: standing in the entry is not arrival here, since
// the think reads the target area and its arrival itself.
bool cPlIntelNpcStage::stepArea(const Goal& goal, u32 bitsC, u32 bitsS) {
  cPlIntelNpcThink* think = getThink();
  if (!think || !mpOwner) return false;
  if (!goal.mbActive) {
    mpOwner->clearKeepArea(goal.mAreaSlot);
    clearRno();
    return false;
  }
  mpOwner->setKeepArea(goal.mArea, goal.mAreaSlot);
  if (!isArrived(goal)) return false;
  think->mFrameFlagsC |= bitsC;
  think->mSituation |= bitsS;
  return true;
}

// Unlike stepMove it ends itself on arrival: the goto is released and the routine cleared, leaving
// the next frame free to pick again.
bool cPlIntelNpcStage::stepMoveOnce(const Goal& goal) {
  if (!getThink() || !mpOwner || !handOverMove(goal) || !isArrived(goal)) return false;
  mpOwner->clearGotoRequest(goal.mMoveTargetSlot);
  // Remembered so that arenaRing with onlyNew does not send the owner back to the entry it has
  // just reached.
  mRingReached = mRingTarget;
  clearRno();
  return true;
}

// No walking and no arrival: the position becomes the think's forced aim, and the bits are raised
// in every frame the goal is active.
bool cPlIntelNpcStage::stepToThink(const Goal& goal, u32 bitsC, u32 bitsS) {
  cPlIntelNpcThink* think = getThink();
  if (!think) return false;
  if (!goal.mbActive) {
    clearRno();
    return false;
  }
  think->mForcedAimPos = goal.mPos;
  think->mFrameFlagsC |= bitsC;
  think->mSituation |= bitsS;
  return true;
}

// Keeps, picks, then steps one candidate. A running candidate is not displaced by one earlier in
// the order while its goal is active: with order 3, 1 and candidate 1 running, 3 waits until goal
// 1 lapses, then starts in that same frame. The answer is the step's own; mLastStep tells which
// candidate was stepped, 0 for none.
bool cPlIntelNpcStage::runCandidates(const Candidate* cands, s32 candNum, const u8* order, s32 orderNum) {
  mLastStep = 0;
  auto find = [&](u8 no) -> const Candidate* {
    for (s32 i = 0; i < candNum; ++i)
      if (cands[i].mNo == no) return &cands[i];
    return nullptr;
  };
  // A running number that the table does not hold is neither kept nor replaced, and the call ends
  // false below.
  if (const Candidate* named = mRno[0] ? find(mRno[0]) : nullptr) {
    if (named->mKeep == Keep::kMove) keepMove(*named->mpGoal);
    else if (named->mKeep == Keep::kArea) keepArea(*named->mpGoal);
    else keep(*named->mpGoal);
  }
  if (mRno[0] == 0)
    for (s32 i = 0; i < orderNum; ++i)
      if (const Candidate* c = find(order[i]); c && start(*c->mpGoal, c->mNo)) break;
  // Looked up again, because the keep check may have cleared the number and the pick may have set
  // another.
  const Candidate* named = mRno[0] ? find(mRno[0]) : nullptr;
  if (!named) return false;
  mLastStep = named->mNo;
  switch (named->mStep) {
    case Step::kMove: return stepMove(*named->mpGoal, named->mBitsC, named->mBitsS);
    case Step::kArea: return stepArea(*named->mpGoal, named->mBitsC, named->mBitsS);
    case Step::kMoveOnce: return stepMoveOnce(*named->mpGoal);
    case Step::kToThink: return stepToThink(*named->mpGoal, named->mBitsC, named->mBitsS);
  }
  return false;
}

// ---- Queries

// The leader-needs-rescue test belongs to the think's state tests; until
// they keep it, no leader needs rescue.
bool cPlIntelNpcStage::isFreeToAct() const {
  const cPlIntelNpcThink* think = getThink();
  if (!think) return false;
  // Needs bit 29 of the think flags set and bit 2 of the frame flags clear. After that only a
  // leader held by an enemy blocks; having no leader does not.
  if (!(think->mThinkFlags & (1u << 29)) || (think->mFrameFlagsA & (1u << 2))) return false;
  return !(mpLeader && (mpLeader->mStatus & 0x100u));
}

bool cPlIntelNpcStage::isEnemyUsable(uPawn* unit) {
  const sEnemy* enemies = sEnemy::get();
  // The manager's active test comes before the unit's life is read.
  if (!unit || !enemies || !enemies->isActiveEnemy(unit) || unit->mLife <= 0) return false;
  const uEnemy* enemy = unit->castTo<uEnemy>();
  return enemy && !(enemy->mStateFlag & 0x4u);
}

namespace {
// The shape of a list entry; null for an empty slot or a zone without one.
const AreaHitShape* entryShape(const SCE_AH_LIST& list, s32 n) {
  // The index is not checked here; callers keep it within the list.
  const cScenario* trigger = list.mArray[size_t(n)];
  const cAreaHit* zone = trigger ? trigger->getAreaHit() : nullptr;
  return zone ? zone->getShape() : nullptr;
}
}  // namespace

// One pass over the range with the inline zone readers (the list's own
// getShape costs two calls an entry), each centre read where it stands
// now; then the current entry's distance. A current entry outside the range
// or without a shape gives way.
s32 cPlIntelNpcStage::nearestArea(s32 current, const ZeVector3& pos, s32 first, s32 last) {
  const SCE_AH_LIST* list = npcstage::areaList();
  if (!list || first > last) return first;
  const s32 num = s32(list->mArray.size());
  // The range is cut to the entries the list has: 2 to 9 on a list of 8 becomes 2 to 7.
  const s32 from = first > 0 ? first : 0, to = last < num - 1 ? last : num - 1;
  s32 nearest = -1;
  f32 nearestDist = std::numeric_limits<f32>::infinity();
  for (s32 n = from; n <= to; ++n) {
    const AreaHitShape* shape = entryShape(*list, n);
    if (!shape) continue;
    const f32 d = cSub::distXZSq(shape->getPos(), pos);
    // Strictly nearer, so of two equal entries the lower number wins.
    if (d < nearestDist) nearest = n, nearestDist = d;
  }
  if (nearest < 0) return first;
  if (current < from || current > to) return nearest;
  const AreaHitShape* shape = entryShape(*list, current);
  if (!shape) return nearest;
  // Stops the choice from flickering between two entries. With the nearest at 100 units, a current
  // entry at 104 stays (10816 - 10000 = 816), while one at 105 gives way (1025). As the margin is
  // on squares, it is worth less distance the farther away the entries are.
  return cSub::distXZSq(shape->getPos(), pos) - nearestDist >= kAreaKeepMargin ? nearest : current;
}

// Steps both ways round the ring from current and answers the end nearer to target, the upward one
// on a tie. For entries 4 to 11, target 5, current 10 and step 2, the ends are 8 and 12, which
// wraps to 4; they lie 3 and 1 away from 5, so 4 is chosen.
s32 cPlIntelNpcStage::ringStep(s32 target, s32 current, s32 first, s32 last, s32 step) {
  const s32 size = last - first + 1;
  if (size <= 0 || step <= 0) return current;
  // The remainder of a negative number is negative in C++, so the size is added and the remainder
  // taken again: -1 on a ring of 8 becomes 7.
  auto wrap = [&](s32 v) { return first + ((v - first) % size + size) % size; };
  auto around = [&](s32 v) {
    const s32 d = ((v - target) % size + size) % size;
    return d < size - d ? d : size - d;
  };
  const s32 down = wrap(current - step), up = wrap(current + step);
  return around(down) < around(up) ? down : up;
}

// Sends the owner to the entry a step away from the rival's, on whichever side is nearer to the
// owner, so it keeps its distance round the ring.
void cPlIntelNpcStage::arenaRing(Goal& goal, uPawn* rival, s32 first, s32 last, s32 step, bool onlyNew) {
  if (!rival || !mpOwner || !isFreeToAct()) return;
  // The last answers go back in as the current entries, which is what gives the keep margin its
  // effect from frame to frame.
  mOwnerArea = nearestArea(mOwnerArea, cPlIntelNpcThink::posOf(mpOwner), first, last);
  mRivalArea = nearestArea(mRivalArea, cPlIntelNpcThink::posOf(rival), first, last);
  mRingTarget = ringStep(mOwnerArea, mRivalArea, first, last, step);
  if (!onlyNew || mRingTarget != mRingReached) goal.setToAreaGround(mpOwner, mRingTarget);
}
