// The sound generator: triggers, groups, shutouts and reverb zones of the
// stage's sound layout.
#include "game/view/sound/uSoundSeGenerator.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/resource/rSoundSeGenerator.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/sound/sNoxSound.h"
#include "geometry/ZeGeom.h"

// Steps the sound layout against the players and answers volume and reverb queries about it.
// setGenerator flattens the layout into arrays indexed by entry number, and step does nothing
// until it has done so. Each step copies the players in, walks the entries from mShutoutNum on to
// fire triggers, then lets updateGroups pick one member per group and start or move its sound. The
// shutout and reverb queries read the same arrays and the player positions left by the last step.
// Run-time switches go to EntryState::mFlags while some tests read the layout's own mCheck, so the
// two can differ for one entry.
ZE_DTI_DEFINE(uSoundSeGenerator, cUnit, 0, 0)

namespace {

using Block = rSoundSeGenerator::LayoutBlock;

// Compared with three different quantities: squared against a squared length in longEnough, plain
// against a determinant in crossesTriangle and against a squared edge length in closestOnEdge. A
// change moves all three limits.
constexpr f32 kSegGenEpsilon = 1.1920929e-7f;
constexpr f32 kSegGenTwoPi = 6.2831855f;
constexpr f32 kSegGenDegToRad = 3.1415927f / 180.0f;
constexpr f32 kShutoutReach = 150.0f;
// The share of a wall's shutout that applies, by closeness to an open edge: entry 0 at
// kShutoutReach, entry 9 next to the edge. shutoutFactor interpolates between neighbours.
constexpr f32 kShutoutTable[10] = {1.0f, 0.95f, 0.93f, 0.90f, 0.80f, 0.70f, 0.55f, 0.30f, 0.12f, 0.10f};
// The owner key of the triggers' one-shot sounds.
const void* const kTriggerOwner = reinterpret_cast<const void*>(~std::uintptr_t(0));

// Every entry passes the stage's condition; a game that gates entries on its
// progress would ask here.
bool passesCondition(const Block&) { return true; }

// Brings an angle into one turn. Zero and exact negative turns come out as a full turn, not 0;
// checkAngle wraps again after adding half the range, which absorbs that.
f32 wrapTurn(f32 x) {
  return x > 0.0f ? std::fmod(x, kSegGenTwoPi) : kSegGenTwoPi - std::fmod(-x, kSegGenTwoPi);
}

// The range is the full width, centred on the target. Shifting by half of it turns the two-sided
// test into one comparison: with target 0 and range 90 degrees, yaw 30 gives 30 + 45 = 75 and
// passes, yaw 50 gives 95 and fails. A range of 0 never passes.
bool checkAngle(const Block& b, f32 yaw) {
  const f32 range = b.mCheckRangeAngle * kSegGenDegToRad;
  const f32 x = wrapTurn(yaw - b.mCheckTargetAngle * kSegGenDegToRad);
  const f32 c = wrapTurn(range * 0.5f + x);
  return range > c;
}

// All four corners rise by the same mHeight[0], so the top has the same slope as the bottom.
ZeVector3 top(const Block& b, u32 k) { return b.mSetPos[k] + ZeVector3(0, b.mHeight[0], 0); }

// The prism's twelve surface triangles in their fixed order: the bottom
// (the quad's two), the walls S0-S1, S2-S3, S3-S0, S1-S2, then the top.
ZeTriangle prismTriangle(const Block& b, u32 n) {
  const ZeVector3* s = b.mSetPos;
  // nearestOnTriangles passes a count of 2 to get only the quad, so the bottom's halves must stay
  // cases 0 and 1.
  switch (n) {
    case 0: return {s[3], s[0], s[1]};
    case 1: return {s[2], s[3], s[1]};
    case 2: return {s[0], top(b, 0), s[1]};
    case 3: return {s[1], top(b, 0), top(b, 1)};
    case 4: return {s[2], top(b, 2), s[3]};
    case 5: return {s[3], top(b, 2), top(b, 3)};
    case 6: return {s[3], top(b, 3), s[0]};
    case 7: return {s[0], top(b, 3), top(b, 0)};
    case 8: return {s[1], top(b, 1), s[2]};
    case 9: return {s[2], top(b, 1), top(b, 2)};
    case 10: return {top(b, 3), top(b, 0), top(b, 1)};
    default: return {top(b, 2), top(b, 3), top(b, 1)};
  }
}

// Tests a height band and then the four sides in the xz plane, borders included. The band is
// measured from S0 alone, so the other corners' heights play no part here.
bool prismHolds(const Block& b, const ZeVector3& p) {
  const ZeVector3* s = b.mSetPos;
  if (!(s[0].y <= p.y && p.y <= s[0].y + b.mHeight[0])) return false;
  const ZeVector3 d = p - s[0], a = s[1] - s[0], c = s[3] - s[0];
  const ZeVector3 e = p - s[2], a2 = s[1] - s[2], c2 = s[3] - s[2];
  // The signs fix the corners' winding. With (x, z) corners S0 (0, 0), S1 (0, 1), S2 (1, 1), S3
  // (1, 0) the four tests become x >= 0, z >= 0, z <= 1 and x <= 1; with S1 and S3 exchanged they
  // exclude the whole interior.
  return a.x * d.z <= a.z * d.x && c.z * d.x <= c.x * d.z && a2.z * e.x <= a2.x * e.z && c2.x * e.z <= c2.z * e.x;
}

struct Crossing {
  ZeVector3 mPoint{0, 0, 0};
  u8 mSide = 0;  // 1 the first triangle, 2 the second; 0 for a prism
};

// A path this short has no usable direction, so the crossing tests report no hit for it. Both
// sides are squared, which spares the root.
bool longEnough(const ZeVector3& a, const ZeVector3& b) { return (b - a).lengthSq() >= kSegGenEpsilon * kSegGenEpsilon; }

// The segment's crossing of a triangle, both faces, borders included: the
// direct barycentric solve, or the general test (which also takes a segment
// lying in the plane) where the segment runs along the plane or the triangle
// is degenerate. The
// shutout queries run this for every wall of every touched box.
bool crossesTriangle(const ZeTriangle& tri, const ZeVector3& a, const ZeVector3& b, ZeVector3* point) {
  const ZeVector3 e1 = tri.p1 - tri.p0, e2 = tri.p2 - tri.p0, d = b - a;
  const ZeVector3 pv = d.cross(e2);
  const f32 det = e1.dot(pv);
  // The determinant is divided by just below, so values near 0 must leave here.
  if (std::fabs(det) <= kSegGenEpsilon) return ZeGeom::intersectSegmentTriangle(tri, ZeSegment(a, b), point);
  const f32 inv = 1.0f / det;
  const ZeVector3 tv = a - tri.p0;
  // u and v are the hit's weights along e1 and e2. Both must be at least 0 and their sum at most 1
  // for the hit to lie in the triangle, and each failed check saves the work after it.
  const f32 u = tv.dot(pv) * inv;
  if (u < 0.0f || u > 1.0f) return false;
  const ZeVector3 qv = tv.cross(e1);
  const f32 v = d.dot(qv) * inv;
  if (v < 0.0f || u + v > 1.0f) return false;
  // t is the place along the segment, 0 at a and 1 at b; outside that range the line meets the
  // triangle but the segment does not.
  const f32 t = e2.dot(qv) * inv;
  if (t < 0.0f || t > 1.0f) return false;
  *point = a + d * t;
  return true;
}

bool quadCrossed(const Block& b, const ZeVector3& from, const ZeVector3& to, Crossing* out) {
  if (!longEnough(from, to)) return false;
  const ZeVector3* s = b.mSetPos;
  // The half that is hit becomes mSide, from which shutoutFactor takes the corner: S0 for the
  // first half, S2 for the second. A hit on the shared diagonal S1-S3 counts as the first, since
  // that one is tried first.
  const ZeTriangle halves[2] = {{s[3], s[0], s[1]}, {s[2], s[3], s[1]}};
  for (u32 n = 0; n < 2; ++n)
    if (crossesTriangle(halves[n], from, to, &out->mPoint)) {
      out->mSide = u8(n + 1);
      return true;
    }
  return false;
}

// Only the surface counts: a path that starts and ends inside the prism without touching a face is
// not crossed. The point is from the first face hit in prismTriangle's order, which need not be
// the one nearest to from, and mSide stays 0.
bool prismCrossed(const Block& b, const ZeVector3& from, const ZeVector3& to, Crossing* out) {
  if (!longEnough(from, to)) return false;
  for (u32 n = 0; n < 12; ++n)
    if (crossesTriangle(prismTriangle(b, n), from, to, &out->mPoint)) return true;
  return false;
}

ZeVector3 closestOnEdge(const ZeVector3& a, const ZeVector3& b, const ZeVector3& x) {
  const ZeVector3 d = b - a;
  const f32 l = d.lengthSq();
  // An edge with almost no length would divide by about 0; t = 0 then yields its first end.
  f32 t = std::fabs(l) <= kSegGenEpsilon ? 0.0f : (x - a).dot(d) / l;
  t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
  return a + d * t;
}

// Tells how much of a wall's shutout applies at the crossing: 1 in full, less within kShutoutReach
// of an open edge. Only the two outer edges of the half that was hit are looked at. A prism's
// crossing has mSide 0 and so is handled like the second half, with corner S2.
f32 shutoutFactor(const Block& b, const Crossing& crossing) {
  const ZeVector3* s = b.mSetPos;
  const bool side1 = (crossing.mSide & 1) != 0;
  const u8 edges = b.mShutoutSide;
  const bool closedA = side1 ? (edges & 0x1) : (edges & 0x2);  // the edge ending at S1
  const bool closedB = side1 ? (edges & 0x8) : (edges & 0x4);  // the edge ending at S3
  // With both edges closed there is no opening to pass around, so the distance does not matter.
  if (closedA && closedB) return 1.0f;
  const ZeVector3& x = crossing.mPoint;
  const ZeVector3& corner = side1 ? s[0] : s[2];
  // Compared squared: the same order as the distances.
  const bool nearIsA = (s[1] - x).lengthSq() <= (s[3] - x).lengthSq();
  const bool nearClosed = nearIsA ? closedA : closedB;
  // An open near edge decides; a closed one leaves it to the other edge.
  const bool useA = nearClosed ? !nearIsA : nearIsA;
  const ZeVector3 p = closestOnEdge(corner, useA ? s[1] : s[3], x);
  const f32 distSq = (p - x).lengthSq();
  // Written as a negated less-than so that a NaN distance also ends here with the full shutout,
  // before the table index is worked out.
  if (!(distSq < kShutoutReach * kShutoutReach)) return 1.0f;
  const f32 dist = std::sqrt(distSq);
  // With the near edge closed the distance to the other edge counts at half weight. At 75 units,
  // an open near edge gives c = 0.5, t = 5 and a factor of 0.70; a closed one gives c = 0.75, t =
  // 2.5 and 0.915. Behind a closed near edge the factor thus never drops below 0.70.
  const f32 c = nearClosed ? (dist / kShutoutReach + 1.0f) * 0.5f : dist / kShutoutReach;
  const f32 t = (1.0f - c) * 10.0f;
  // t reaches 10 at distance 0. Stopping at 9 keeps i + 1 inside the ten entries below.
  if (t >= 9.0f) return kShutoutTable[9];
  const s32 i = t <= 0.0f ? 0 : s32(t);
  const f32 f = t - f32(i);
  return kShutoutTable[i] + (kShutoutTable[i + 1] - kShutoutTable[i]) * f;
}

// The segment against a closed box by its slabs (a point path: the point
// test); every query of every listener walks all the boxes.
bool boxTouched(const ZeAABB& box, const ZeVector3& a, const ZeVector3& b) {
  // The part of the path, as fractions from 0 to 1, that lies in all the slabs seen so far. Each
  // axis can only narrow it, and once enter passes leave the box is missed.
  f32 enter = 0.0f, leave = 1.0f;
  for (u32 k = 0; k < 3; ++k) {
    const f32 from = a[k], d = b[k] - a[k], lo = box.min[k], hi = box.max[k];
    // A path that does not move along this axis would divide by 0. It is either within the slab
    // for its whole length or never.
    if (d == 0.0f) {
      if (from < lo || from > hi) return false;
      continue;
    }
    const f32 inv = 1.0f / d;
    f32 t0 = (lo - from) * inv, t1 = (hi - from) * inv;
    // A path running toward the lower side meets hi first, so the two fractions change places.
    if (t0 > t1) std::swap(t0, t1);
    enter = t0 > enter ? t0 : enter;
    leave = t1 < leave ? t1 : leave;
    if (enter > leave) return false;
  }
  return true;
}

// The nearest point of a set of triangles to p, when one is nearer than the
// group's start distance.
bool nearestOnTriangles(const Block& b, u32 count, const ZeVector3& p, ZeVector3* point, f32* distance) {
  // Only a strictly nearer point replaces the best, so the earlier triangle wins a tie. With no
  // point below this distance the outputs keep what the caller had in them.
  f32 best = uSoundSeGenerator::kGroupDistance;
  bool found = false;
  for (u32 n = 0; n < count; ++n) {
    ZeContact contact;
    ZeGeom::closestTrianglePoint(&contact, prismTriangle(b, n), p);
    const f32 d = std::sqrt((contact.point - p).lengthSq());
    if (d < best) {
      best = d;
      *point = contact.point;
      found = true;
    }
  }
  if (found) *distance = best;
  return found;
}

}  // namespace

uSoundSeGenerator::uSoundSeGenerator() = default;
// Calls this class's own reset even for a derived object, as virtual calls in a destructor go no
// further down.
uSoundSeGenerator::~uSoundSeGenerator() { reset(); }

const rSoundSeGenerator* uSoundSeGenerator::layout() const { return mGenerator.getAs<rSoundSeGenerator>(); }

// Rebuilds all per-entry state for a new layout. Setting the layout already held changes nothing,
// so running sounds and trigger states survive it. A resource of another class leaves the
// generator empty, as null does.
void uSoundSeGenerator::setGenerator(cResource* generator) {
  if (!generator) {
    reset();
    return;
  }
  if (generator == mGenerator.get()) return;
  // Has to run before the counts and arrays change: it walks the old ones to stop what was
  // started.
  reset();
  const auto* set = generator->castTo<rSoundSeGenerator>();
  if (!set) return;
  mGenerator.set(generator);
  mEntryNum = set->getLayoutNum();
  mpEntryState = std::make_unique<EntryState[]>(mEntryNum);
  mpGroupList = std::make_unique<s32[]>(mEntryNum);
  mpInfo = std::make_unique<rSoundSeGenerator::LayoutInfo*[]>(mEntryNum);
  mBoxNum = set->getBigBoxNum();
  mpBox = std::make_unique<rSoundSeGenerator::BigBoxInfo*[]>(mBoxNum);
  for (u32 k = 0; k < mBoxNum; ++k) mpBox[k] = set->getBigBoxInfo(k);
  // Each member's group slot, the slots found by number (a layout may hold
  // tens of thousands of entries).
  std::unordered_map<s32, u32> slotOf;
  // ~0u marks an entry without a group slot; the passes below skip it.
  std::vector<u32> memberSlot(mEntryNum, ~0u);
  u32 groups = 0;
  for (u32 i = 0; i < mEntryNum; ++i) {
    mpGroupList[i] = -1;
    mpInfo[i] = set->getLayoutInfo(i);
    const rSoundSeGenerator::LayoutInfo* info = mpInfo[i];
    if (!info) continue;
    const Block& b = info->mBlock;
    EntryState& state = mpEntryState[i];
    // The run-time copy of the bits. Switching entries on and off changes this copy and leaves the
    // layout's mCheck alone.
    state.mFlags = b.mCheck;
    // An entry that fails here gets no sound and no slot. Switching it on later through
    // setEntriesEnabled does not make it a group member, since members are gathered only in this
    // function.
    if (!(b.mCheck & kCheckEnabled) || !passesCondition(b) || !(b.mCheck & kCheckGenerator)) continue;
    state.mpSe = info->getSeResource();
    state.mSeNo = b.mSeRequestNo;
    state.mpStream = info->getStreamResource();
    state.mStreamNo = b.mStreamRequestNo;
    state.mbGroupMember = true;
    const s32 no = s32(b.mGeneratorNo);
    if (no < 0) continue;
    // Slots are dealt out in order of first appearance: group numbers 7, 3, 7 give slots 0, 1, 0
    // and mpGroupList starts 7, 3.
    const auto [slot, added] = slotOf.try_emplace(no, groups);
    if (added) mpGroupList[groups++] = no;
    memberSlot[i] = slot->second;
  }
  // The members from "mShutoutNum" on, by slot, in entry order within each.
  mpMember = std::make_unique<u32[]>(mEntryNum);
  // One element more than there are entries, so that the last slot also has an end. The counting
  // below relies on make_unique zeroing the array.
  mpMemberStart = std::make_unique<u32[]>(mEntryNum + 1);
  // A counting sort: each slot's count goes one place up, and the running sum turns counts into
  // starts. If entries 4, 5, 6 have slots 0, 1, 0, the counts 0, 2, 1 become the starts 0, 2, 3
  // and mpMember becomes 4, 6, 5.
  for (u32 i = set->mShutoutNum; i < mEntryNum; ++i)
    if (memberSlot[i] != ~0u) ++mpMemberStart[memberSlot[i] + 1];
  for (u32 g = 0; g < mEntryNum; ++g) mpMemberStart[g + 1] += mpMemberStart[g];
  // A copy to advance while placing members; mpMemberStart itself must keep the starts.
  std::vector<u32> fill(mpMemberStart.get(), mpMemberStart.get() + mEntryNum);
  for (u32 i = set->mShutoutNum; i < mEntryNum; ++i)
    if (memberSlot[i] != ~0u) mpMember[fill[memberSlot[i]]++] = i;
}

// Stops the group sounds and returns to the state without a layout. The stops come first because
// they need the entry states. Triggers never set mbStarted, so their one-shots are not stopped
// here. The player positions are kept.
void uSoundSeGenerator::reset() {
  sNoxSound* sound = sNoxSound::get();
  for (u32 i = 0; sound && i < mEntryNum; ++i) {
    const EntryState& state = mpEntryState[i];
    // Also true for members that updateGroups only marked as started, so stops are sent for those
    // as well.
    if (!state.mbStarted) continue;
    if (state.mpSe) sound->stopSe(state.mpSe, s32(state.mSeNo), this, sNoxSound::kMatchExact);
    if (state.mpStream) sound->stopStream(state.mpStream, s32(state.mStreamNo), this, sNoxSound::kMatchExact);
  }
  mGenerator.release();
  mpEntryState.reset();
  mpGroupList.reset();
  mpInfo.reset();
  mpMember.reset();
  mpMemberStart.reset();
  mpBox.reset();
  mBoxNum = 0;
  mEntryNum = 0;
  mStepCount = 0;
}

ZeVector3 uSoundSeGenerator::getListenerPos() {
  sPlayer* players = sPlayer::get();
  uPlayer* p = players && players->isPlayerActive(0) ? players->getPlayer(0) : nullptr;
  return p ? p->mPos : ZeVector3(0, 0, 0);
}

// An inactive player is passed on as null. The listeners may live on this stack because step
// copies what it needs.
void uSoundSeGenerator::move() {
  if (!layout()) return;
  sPlayer* players = sPlayer::get();
  Listener l[2];
  const uPlayer* p[2] = {};
  for (s32 n = 0; n < 2; ++n) {
    p[n] = players && players->isPlayerActive(n) ? players->getPlayer(n) : nullptr;
    if (p[n]) l[n] = Listener{p[n]->mPos, p[n]->getAngleY()};
  }
  step(p[0] ? &l[0] : nullptr, p[1] ? &l[1] : nullptr);
}

// Runs one frame: players in, triggers, groups, then the previous position. A player passed as
// null keeps the last position and yaw stored, so readers must look at mHasPlayer0 and
// mHasSecondPlayer to know whether they are current.
void uSoundSeGenerator::step(const Listener* player0, const Listener* player1) {
  const rSoundSeGenerator* set = layout();
  if (!set) return;
  ++mStepCount;
  mHasPlayer0 = player0 != nullptr;
  if (player0) {
    mPlayerPos[0] = player0->mPos;
    mPlayerYaw[0] = player0->mYaw;
  }
  mHasSecondPlayer = player1 != nullptr;
  if (player1) {
    mPlayerPos[1] = player1->mPos;
    mPlayerYaw[1] = player1->mYaw;
  }
  for (u32 i = 0; i < mEntryNum; ++i) {
    mpEntryState[i].mDistance = kFarDistance;
    mpEntryState[i].mAppliedShutoutId = -1;
  }
  sNoxSound* sound = sNoxSound::get();
  u32 count = 0;
  for (u32 i = set->mShutoutNum; i < mEntryNum; ++i) {
    rSoundSeGenerator::LayoutInfo* info = this->info(i);
    EntryState& state = mpEntryState[i];
    if (!info || !(state.mFlags & kCheckEnabled) || !passesCondition(info->mBlock)) continue;
    const Block& b = info->mBlock;
    // The generator bit takes an entry out of the trigger path altogether; it is only counted
    // here, and updateGroups does the rest.
    if (b.mCheck & kCheckGenerator) {
      ++count;
      continue;
    }
    if (b.mCheck & kCheckNoTrigger) continue;
    // Only player 0 fires triggers; player 1 matters for groups alone.
    if (checkArea(i, false)) {
      // Arming turns being inside into entering. Player 0 steps in: the entry fires and is
      // disarmed; stays: skipped here; steps out: armed again; returns: fires again.
      if (!(state.mFlags & kCheckArmed)) continue;
      runSuccess(i);
      // Must follow runSuccess, which sets kCheckRearm for sounds and streams. Read earlier, the
      // bit could be missing and the sound would start again on the next frame inside.
      if (b.mCheck & kCheckRearm) state.mFlags &= ~kCheckArmed;
      if (b.mCheck & kCheckOnce) state.mFlags &= ~kCheckEnabled;
    } else {
      // Outside the area the curve set that runSuccess saved is put back. Entries with nothing
      // saved leave the current one alone.
      if ((b.mSuccess & kSuccessCurve) && info->getUserResource() && sound)
        sound->setCurveSet(info->getUserResource());
      if (b.mCheck & kCheckRearm) state.mFlags |= kCheckArmed;
    }
  }
  updateGroups(count);
  // Has to come last: the quad tests in the trigger loop and in updateGroups use the path between
  // this frame's position and the previous one.
  if (player0) mPrevPlayerPos = player0->mPos;
}

// A prism holds a player who stands in it, while a quad counts only in a frame where player 0's
// path crosses it. Other shapes never hold. With kCheckAngle the yaw must fit as well.
bool uSoundSeGenerator::checkArea(u32 entry, bool bothPlayers) {
  const rSoundSeGenerator::LayoutInfo* info = this->info(entry);
  if (!info) return false;
  const Block& b = info->mBlock;
  const auto inside = [&](u32 n) {
    if ((b.mCheck & kCheckAngle) && !checkAngle(b, mPlayerYaw[n])) return false;
    Crossing crossing;
    if (b.mShape == kShapePrism) return prismHolds(b, mPlayerPos[n]);
    if (b.mShape == kShapeQuad) return quadCrossed(b, mPlayerPos[0], mPrevPlayerPos, &crossing);
    return false;
  };
  if (mHasPlayer0 && inside(0)) return true;
  return bothPlayers && mHasSecondPlayer && inside(1);
}

// Carries out a trigger's actions at player 0's position. Expects an entry that checkArea has just
// accepted, as the info pointer is not tested again. Both kCheckRearm and the saved curve set are
// written into the layout itself, not into the entry state.
void uSoundSeGenerator::runSuccess(u32 entry) {
  rSoundSeGenerator::LayoutInfo* info = this->info(entry);
  Block& b = info->mBlock;
  sNoxSound* sound = sNoxSound::get();
  if (!sound) return;
  const ZeVector3& at = mPlayerPos[0];
  if (b.mSuccess & kSuccessSe) {
    b.mCheck |= kCheckRearm;
    if (cResource* se = info->getSeResource()) sound->playSeAt(se, s32(b.mSeRequestNo), kTriggerOwner, &at.x);
  }
  if (b.mSuccess & kSuccessStream) {
    b.mCheck |= kCheckRearm;
    if (cResource* stream = info->getStreamResource())
      sound->playStreamAt(stream, s32(b.mStreamRequestNo), kTriggerOwner, &at.x);
  }
  if ((b.mSuccess & kSuccessCurve) && info->getCurveResource()) {
    // Saved before the switch below, since afterwards getCurveSet would no longer give the set to
    // return to. kCheckKeepCurve skips the saving, so the new set can outlast the visit.
    if (!(b.mCheck & kCheckKeepCurve)) info->setUserResource(sound->getCurveSet());
    sound->setCurveSet(info->getCurveResource());
  }
}

// Gives each group one sound, at the point of its members' shapes nearest to a player. The count
// only bounds the slots visited; with 0 nothing is done and running sounds stay where they are.
void uSoundSeGenerator::updateGroups(u32 count) {
  if (count == 0) return;
  mWorkPos = ZeVector3(0, 0, 0);
  mWorkDistance = 0.0f;
  for (u32 g = 0; g < count && g < mEntryNum; ++g) {
    if (mpGroupList[g] < 0) continue;
    s32 best = -1;
    f32 bestDistance = kGroupDistance;
    for (u32 m = mpMemberStart[g]; m < mpMemberStart[g + 1]; ++m) {
      const u32 i = mpMember[m];
      EntryState& state = mpEntryState[i];
      for (u32 n = 0; n < (mHasSecondPlayer ? 2u : 1u); ++n) {
        if (n == 0 && !mHasPlayer0) continue;
        findNearest(i, mPlayerPos[n]);
        // Strictly nearer, so on a tie the earlier member wins, and player 0 before player 1. The
        // entry's distance and position are written only when it takes the lead.
        if (mWorkDistance < bestDistance) {
          bestDistance = mWorkDistance;
          state.mDistance = mWorkDistance;
          state.mSoundPos = mWorkPos;
          best = s32(i);
        }
      }
    }
    // No member came within kGroupDistance, so the group's sound is neither started nor moved this
    // frame.
    if (best < 0) continue;
    // Only the nearest member sounds: the others count as started.
    if (!mpEntryState[best].mbStarted)
      for (u32 m = mpMemberStart[g]; m < mpMemberStart[g + 1]; ++m)
        if (s32(mpMember[m]) != best) mpEntryState[mpMember[m]].mbStarted = true;
    startOrMove(u32(best));
  }
}

// Leaves its result in mWorkPos and mWorkDistance. If the area holds a player, the sound sits on
// the listener passed in at distance 0, which no later member can beat.
void uSoundSeGenerator::findNearest(u32 entry, const ZeVector3& listener) {
  if (checkArea(entry, true)) {
    mWorkPos = listener;
    mWorkDistance = 0.0f;
    return;
  }
  const Block& b = info(entry)->mBlock;
  // Other shapes leave the working point and distance as they stand.
  if (b.mShape == kShapePrism)
    nearestOnTriangles(b, 12, listener, &mWorkPos, &mWorkDistance);
  else if (b.mShape == kShapeQuad)
    nearestOnTriangles(b, 2, listener, &mWorkPos, &mWorkDistance);
}

// Starts the entry's sounds once and posts their position every time. A member that updateGroups
// marked as started skips the start: if A sounded first and B is nearest now, only a position goes
// out, under B's own resource and number.
void uSoundSeGenerator::startOrMove(u32 entry) {
  EntryState& state = mpEntryState[entry];
  sNoxSound* sound = sNoxSound::get();
  if (!sound) return;
  if (!state.mbStarted) {
    if (state.mpSe) sound->playSeAt(state.mpSe, s32(state.mSeNo), this, &state.mSoundPos.x);
    if (state.mpStream) sound->playStreamAt(state.mpStream, s32(state.mStreamNo), this, &state.mSoundPos.x);
    state.mbStarted = true;
  }
  const rSoundSeGenerator::LayoutInfo* info = this->info(entry);
  if (info->getSeResource()) sound->setSePosition(state.mpSe, s32(state.mSeNo), this, &state.mSoundPos.x);
  if (info->getStreamResource())
    sound->setStreamPosition(state.mpStream, s32(state.mStreamNo), this, &state.mSoundPos.x);
}

// Reaches only entries with kCheckKeyed whose mSynchroDelete equals the key. As the layout's bit
// stays as it is, computeShutout, which wants both bits, still ignores a wall that the layout
// itself has off.
void uSoundSeGenerator::setEntriesEnabled(s16 key, bool on) {
  const rSoundSeGenerator* set = layout();
  for (u32 i = 0; set && i < mEntryNum; ++i) {
    const rSoundSeGenerator::LayoutInfo* info = this->info(i);
    if (!info || !(info->mBlock.mCheck & kCheckKeyed) || info->mBlock.mSynchroDelete != key) continue;
    u32& flags = mpEntryState[i].mFlags;
    flags = on ? (flags | kCheckEnabled) : (flags & ~kCheckEnabled);
  }
}

// Each wall crossed takes its share off one running volume: walls leaving 0.6 and 0.5 at full
// factor give 1 - 0.4 - 0.5 = 0.1, and a further one stops at 0. eq is written only when a wall
// applies, so callers set it to -1 beforehand.
bool uSoundSeGenerator::computeShutout(f32* volume, s8* eq, const ZeVector3& a, const ZeVector3& b) const {
  f32 v = 1.0f;
  *volume = v;
  const rSoundSeGenerator* set = layout();
  if (!set || !mpEntryState) return false;
  u32 applied[kShutoutApplyMax];
  u32 appliedNum = 0;
  bool found = false;
  for (u32 k = 0; k < mBoxNum; ++k) {
    const rSoundSeGenerator::BigBoxInfo* box = mpBox[k];
    // The cheap box test spares most walls the triangle tests. A box names up to two entries, a
    // negative number meaning none.
    if (!box || !boxTouched(box->mBlock.mAABB, a, b)) continue;
    for (const s16 no : {box->mBoxNo0, box->mBoxNo1}) {
      if (no < 0 || u32(no) >= mEntryNum || appliedNum == kShutoutApplyMax) continue;
      const rSoundSeGenerator::LayoutInfo* info = this->info(u32(no));
      if (!info || !(mpEntryState[no].mFlags & kCheckEnabled) || !(info->mBlock.mCheck & kCheckEnabled)) continue;
      const Block& wall = info->mBlock;
      bool seen = false;
      for (u32 n = 0; n < appliedNum; ++n) seen |= applied[n] == wall.mShutoutId;
      // Walls sharing an mShutoutId count once per query. The id is noted only after a real
      // crossing, so a wall that was missed does not use it up for the others.
      if (seen) continue;
      Crossing crossing;
      const bool crossed = wall.mShape == kShapePrism  ? prismCrossed(wall, a, b, &crossing)
                           : wall.mShape == kShapeQuad ? quadCrossed(wall, a, b, &crossing)
                                                       : false;
      if (!crossed) continue;
      // The volume a wall leaves is a fraction: a layout's value outside
      // [0, 1] (or NaN, taken as no shutout) never makes a path louder than
      // free or flips its sign.
      const f32 left = wall.mShutoutVolume >= 0.0f ? (wall.mShutoutVolume <= 1.0f ? wall.mShutoutVolume : 1.0f)
                       : wall.mShutoutVolume < 0.0f ? 0.0f
                                                    : 1.0f;
      v -= (1.0f - left) * shutoutFactor(wall, crossing);
      if (!(v > 0.0f)) v = 0.0f;
      applied[appliedNum++] = wall.mShutoutId;
      *eq = wall.mShutoutEq;
      found = true;
    }
  }
  *volume = v;
  return found;
}

bool uSoundSeGenerator::computePlayerShutout(f32* volume, const ZeVector3& source) const {
  s8 eq = -1;
  // v1 starts at 0 and found1 at true, so without a second player the result is player 0's alone.
  f32 v0 = 1.0f, v1 = 0.0f;
  const bool found0 = computeShutout(&v0, &eq, source, mPlayerPos[0]);
  bool found1 = true;
  if (mHasSecondPlayer) found1 = computeShutout(&v1, &eq, source, mPlayerPos[1]);
  *volume = v0 > v1 ? v0 : v1;
  // Both paths must be shut out: if one is free, its volume of 1.0 wins and the answer is false.
  // Volumes 0.3 and 0.8 give 0.8 and true.
  return found0 && found1;
}

s32 uSoundSeGenerator::findReverb(const ZeVector3& point) const {
  const rSoundSeGenerator* set = layout();
  if (!set) return 0;
  // Entries below either bound are no candidates, so the search starts at the larger one.
  const u32 first = set->mShutoutNum > set->mReverbOfs ? set->mShutoutNum : set->mReverbOfs;
  for (u32 i = first; i < mEntryNum; ++i) {
    const rSoundSeGenerator::LayoutInfo* info = this->info(i);
    if (!info) continue;
    const Block& b = info->mBlock;
    // Reads the layout's bits, not the run-time flags, so a zone stays in force after kCheckOnce
    // or setEntriesEnabled has switched its entry off.
    if (!(b.mCheck & kCheckEnabled) || !passesCondition(b) || (b.mCheck & (kCheckGenerator | kCheckNoTrigger)) ||
        !(b.mSuccess & kSuccessReverb))
      continue;
    // A point has no facing, so entries with an angle condition are tested at yaw 0.
    if ((b.mCheck & kCheckAngle) && !checkAngle(b, 0.0f)) continue;
    Crossing crossing;
    const bool holds = b.mShape == kShapePrism  ? prismHolds(b, point)
                       : b.mShape == kShapeQuad ? quadCrossed(b, mPlayerPos[0], mPrevPlayerPos, &crossing)
                                                : false;
    // The first match in layout order wins, so where zones overlap the lower entry number decides.
    if (holds) return b.mSetReverb;
  }
  return 0;
}

bool uSoundSeGenerator::getOcclusion(const f32 from[3], const f32 to[3], f32* factor, s32* zone) const {
  f32 v = 1.0f;
  s8 eq = -1;
  const bool hit = computeShutout(&v, &eq, ZeVector3(from[0], from[1], from[2]), ZeVector3(to[0], to[1], to[2]));
  if (factor) *factor = v;
  // Here zone carries the equaliser number of the last wall applied. Both outputs may be null.
  if (zone) *zone = hit ? eq : -1;
  return hit;
}

s32 uSoundSeGenerator::getZoneEffectNo(const f32 at[3]) const { return findReverb(ZeVector3(at[0], at[1], at[2])); }

bool uSoundSeGenerator::getReferenceOcclusion(const f32 at[3], f32* factor) const {
  f32 v = 1.0f;
  const bool hit = computePlayerShutout(&v, ZeVector3(at[0], at[1], at[2]));
  if (factor) *factor = v;
  return hit;
}

s32 uSoundSeGenerator::trigger(s32 key, s32 on) {
  // The key keeps its low 16 bits: 65537 addresses the entries with key 1. The return value is 0
  // whether or not an entry matched.
  setEntriesEnabled(s16(key), on != 0);
  return 0;
}
