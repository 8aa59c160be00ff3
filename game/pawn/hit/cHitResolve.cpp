// The hit sets' frame: frame start (nodes follow their joints, attacks are
// cut at the stage and entered into the collision system), the pair callbacks
// that gather candidate targets, and the hit pass that chooses targets,
// records hits, places hit effects and writes the damage records.
#include <cmath>

#include "core/unit/uCoord.h"
#include "effect/particle/rEffectList.h"
#include "game/pawn/hit/cHit.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/work/uPawn.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/collision/sCollisionCollider.h"
#include "render/model/uModel.h"
#include "resource/sResource.h"

namespace cHitPass {

// Attribute bits the hit pass reads.
constexpr u32 kAttr1SitOut = 0x1, kAttr1Multi = 0x10, kAttr1NoMask = 0x20, kAttr1StoredDir = 0x1000;
// These bits say where an attack is measured from. getAttackDirection tests them in a fixed order
// and the first one set decides; sightBlocked picks its start point from the same bits.
constexpr u32 kAttr1FromStart = 0x80000, kAttr1FromEnd0 = 0x100000, kAttr1FromCentre = 0x200000;
constexpr u32 kAttr1SourceToSource = 0x400000, kAttr1Facing = 0x800000;
constexpr u32 kAttr2Second = 0x10000, kAttr2NoSight = 0x20000, kAttr2Shield = 0x40000;
constexpr u32 kAttr3NoGuard = 0x10;
constexpr u32 kBlockAttr2AltCut = 0x80000;
// Stage attribute filters of the segment queries (kind 2).
constexpr u32 kStageKind = 2;
// The filters follow the start of the query: a line that begins at a node or at the victim uses
// the node filter, one that begins at the source unit uses the source filter.
constexpr u32 kFilterFromNode = 0x80005400u, kFilterAltCut = 0x80005800u, kFilterFromSource = 0x80005000u;
constexpr u32 kFilterTouch = 0x4000u;
constexpr u32 kHitListMask = 1;  // node list 0
// Lifts are added to y before a query: the first raises a line that starts at the source's
// position, the second raises the centre from which shields are tested.
constexpr f32 kSourceLift = 100.0f, kBlockerLift = 10.0f;
constexpr f32 kShort = 1.1920929e-7f;
constexpr u32 kBlockerMax = 10;
constexpr u32 kKindEnemy = 3, kKindPlayer = 1;
// Bounds the climbs through parent works, so a parent chain that loops still ends.
constexpr s32 kWeaponClimbMax = 256;
constexpr u32 kNoRangeAttr1 = 0x40 | 0x80;  // cleared for hits from the far range band

// Null and units in other states count as not live; callers test this before they read a source's
// position or matrix.
bool isLive(const cUnit* unit) {
  return unit && (unit->getState() == cUnit::kStateInit || unit->getState() == cUnit::kStateActive);
}

// The kind is the top byte of the class id: 0x03000012 >> 24 gives 3, kKindEnemy. Null gives 0,
// which equals neither kind constant.
u32 kindByte(const cUnit* unit) { return unit ? unit->getDTI()->getId() >> 24 : 0; }

// Null passes through as null, so casts can be chained without a test in between.
template <class T>
T* as(cUnit* unit) {
  return unit ? unit->castTo<T>() : nullptr;
}

cHitTree::Node* asHitNode(sCollision::Node* node) { return node ? node->castTo<cHitTree::Node>() : nullptr; }

ZeVector3 centreOf(const cHitTree::Node* node) {
  ZeVector3 a, b;
  node->getShapeEnds(&a, &b);
  return (a + b) * 0.5f;
}

ZeVector3 end0Of(const cHitTree::Node* node) {
  ZeVector3 a, b;
  node->getShapeEnds(&a, &b);
  return a;
}

ZeVector3 end1Of(const cHitTree::Node* node) {
  ZeVector3 a, b;
  node->getShapeEnds(&a, &b);
  return b;
}

// Rotates v by q as v + 2w(u x v) + 2u x (u x v), which holds for a unit quaternion. A half turn
// about y, q = (0, 1, 0, 0), takes (0, 0, 5) to (0, 0, -5).
ZeVector3 turned(const ZeQuaternion& q, const ZeVector3& v) {
  const ZeVector3 u(q.x, q.y, q.z);
  const ZeVector3 t = u.cross(v) * 2.0f;
  return v + t * q.w + u.cross(t);
}

// A stage segment query of the hit pass: true on a hit, with its record.
bool queryStage(const ZeVector3& from, const ZeVector3& to, u32 filter, ZeVector3* point = nullptr,
                ZePlane* plane = nullptr, sNoxCollision::HitPolygon* polygon = nullptr) {
  sNoxCollision* system = sNoxCollision::get();
  if (!system) return false;
  ZeVector3 at;
  ZePlane hitPlane;
  sNoxCollision::HitPolygon hitPolygon;
  // The results go to locals first, so a miss leaves the caller's outputs as they were.
  const u32 result = system->checkLineSurface(ZeSegment(from, to), &at, &hitPlane, &hitPolygon, kStageKind, filter);
  if (!result) return false;
  if (point) *point = at;
  if (plane) *plane = hitPlane;
  if (polygon) *polygon = hitPolygon;
  return true;
}

// The stage hit's record into the attack block.
void takeStageHit(cAtkParam* block, const ZeVector3& point, const ZePlane& plane,
                  const sNoxCollision::HitPolygon& polygon) {
  block->mStagePos = point;
  ZeVector3 normal = plane.n;
  const f32 length = normal.length();
  // A plane normal of zero length is stored unscaled, which avoids a division by zero.
  block->mStageNormal = length > 0 ? normal * (1.0f / length) : normal;
  for (u32 i = 0; i < 3; ++i) block->mStageAttr[i] = polygon.mWord[sNoxCollision::HitPolygon::kAttr0 + i];
  block->mStageHit = 1;
}

// A frame-start position of the source when it is a live pawn.
bool sourceStart(cUnit* source, ZeVector3* out) {
  // On failure the output is untouched. Callers load it with the node's first end beforehand, and
  // that value then serves as the fallback.
  uPawn* pawn = isLive(source) ? as<uPawn>(source) : nullptr;
  if (pawn) *out = pawn->mPosBeforeMotion;
  return pawn != nullptr;
}

// Line of sight of a multi-target attack to the hit point; true when blocked.
bool sightBlocked(cHitTree::Node* a, cHitTree::Node* d, const ZeVector3& hit) {
  cHit* dSet = d->getHit();
  uCoord* victim = dSet ? as<uCoord>(dSet->getUnit()) : nullptr;
  // For a player victim the line from the body's vertical axis, taken at the height of the hit, to
  // the hit point must be clear too. This catches a hit point that lies on the far side of a wall
  // from the victim.
  if (victim && kindByte(victim) == kKindPlayer &&
      queryStage(ZeVector3(victim->mPos.x, hit.y, victim->mPos.z), hit, kFilterFromNode))
    return true;
  cUnit* source = a->getSource();
  const u32 attr = a->mAttr1;
  if (attr & kAttr1FromEnd0) return queryStage(end0Of(a), hit, kFilterFromNode);
  if (attr & kAttr1FromStart) {
    ZeVector3 from = end0Of(a);
    sourceStart(source, &from);
    return queryStage(from, hit, kFilterFromNode);
  }
  if (attr & kAttr1FromCentre) {
    const ZeVector3 centre = centreOf(a);
    // An attack spreading from its centre is blocked when the stage hides both ends of the hurt
    // node; one visible end is enough for a hit.
    return queryStage(centre, end0Of(d), kFilterFromNode) && queryStage(centre, end1Of(d), kFilterFromNode);
  }
  if (attr & (kAttr1SourceToSource | kAttr1Facing)) {
    uModel* model = isLive(source) ? as<uModel>(source) : nullptr;
    if (!model) return false;
    const ZeVector4& row = model->mWorldMat.m[3];
    return queryStage(ZeVector3(row.x, row.y + kSourceLift, row.z), hit, kFilterFromSource);
  }
  // Without a live source there is no point to look from, and the target counts as visible.
  uCoord* coord = isLive(source) ? as<uCoord>(source) : nullptr;
  return coord && queryStage(coord->mPos + ZeVector3(0, kSourceLift, 0), hit, kFilterFromSource);
}

void setRecord(cAtkParam::HitUnit& record, const ZeVector3& at, cUnit* unit, cHitTree::Node* node, f32 distance) {
  record.mPos = at;
  record.mpUnit = unit;
  record.mpNode = node;
  record.mDist = distance;
}

void copyRecord(cAtkParam::HitUnit& to, const cAtkParam::HitUnit& from) {
  setRecord(to, from.mPos, from.mpUnit.get(), from.mpNode, from.mDist);
}

// The exact float comparison is meant for the same pair reported again: the same node at the same
// distance is a duplicate, while the same node at another distance is a new candidate.
bool holds(const cAtkParam::HitUnit& record, const cHitTree::Node* node, f32 distance) {
  return record.mpNode == node && record.mDist == distance;
}

bool isSecond(const cHitTree::Node* node) { return node && (node->mAttr2 & kAttr2Second); }

// Single-target mode: the nearest target and, for nodes that may be held
// second, the next one. False when the pair leaves no repeat-guard entry.
bool takeSingleTarget(cAtkParam* p, cHitTree::Node* d, const ZeVector3& at, f32 distance) {
  // A target at or past the stage cut is behind the wall: with the cut at 80, a contact at 80 or
  // 95 is refused. The capsule's radius can still reach past its shortened end, so the cut alone
  // does not exclude these.
  if (distance >= p->mStageDist) return false;
  cAtkParam::HitUnit& r0 = p->mHitUnit[0];
  cAtkParam::HitUnit& r1 = p->mHitUnit[1];
  cUnit* unit = d->getUnit();
  const bool dSecond = isSecond(d);
  const bool nearer = distance < r0.mDist;
  if (p->mHitNum == 0) {
    setRecord(r0, at, unit, d, distance);
    p->mHitNum = 1;
    // The target lies before the stage cut, so the attack ends on it and not on the wall.
    p->mStageHit = 0;
    return true;
  }
  if (p->mHitNum == 1) {
    if (holds(r0, d, distance)) return false;
    const bool r0Second = isSecond(r0.mpNode);
    // With a record at 50, a plain node at 30 replaces it and the count stays 1. If the node at 30
    // has the second bit, the record at 50 moves to slot 1 and the count becomes 2. A node at 70
    // is recorded when the one at 50 has the bit.
    if (nearer) {
      if (dSecond) copyRecord(r1, r0);
      setRecord(r0, at, unit, d, distance);
      p->mHitNum = dSecond ? 2 : 1;
    } else if (r0Second) {
      setRecord(r1, at, unit, d, distance);
      p->mHitNum = 2;
    }
    return true;
  }
  if (holds(r0, d, distance) || holds(r1, d, distance)) return false;
  if (nearer) {
    // Slot 0 must be copied down before it is overwritten. The former slot 1, the farthest of the
    // three, is dropped.
    if (dSecond) copyRecord(r1, r0);
    setRecord(r0, at, unit, d, distance);
    // A nearer node without the second bit stops the attack, so the count falls back to 1 and slot
    // 1 no longer takes part.
    p->mHitNum = dSecond ? 2 : 1;
  } else if (distance < r1.mDist) {
    setRecord(r1, at, unit, d, distance);
    p->mHitNum = 2;
  }
  // True also for a target that was too far to be recorded, so its repeat-guard entry is still
  // queued.
  return true;
}

// Multi-target mode: one record per hurt unit. False when a line of sight is
// blocked (no record, no repeat-guard entry).
bool takeMultiTarget(cAtkParam* p, cHitTree::Node* a, cHitTree::Node* d, const ZeVector3& at, f32 distance) {
  cAtkParam::HitUnit* h = p->getHitUnitFor(d->getUnit());
  const cHitTree::Node* held = h->mpNode;
  // Once a shield of a unit that is not an enemy holds the record, a nearer node of the same unit
  // does not replace it.
  const bool shieldHeld = held && held->getUnit() && kindByte(held->getUnit()) != kKindEnemy &&
                          (held->mAttr2 & kAttr2Shield);
  if (shieldHeld || !(distance < h->mDist)) return true;
  // The stage queries run only for a contact that would replace the record. The bit on either node
  // of the pair skips them.
  if (!((a->mAttr2 | d->mAttr2) & kAttr2NoSight) && sightBlocked(a, d, at)) return false;
  setRecord(*h, at, d->getUnit(), d, distance);
  return true;
}

// One shared bit is enough: attack mask 6 meets damage mask 4 but not 1. The no-mask bit of the
// attack lets it meet any damage mask.
bool masksMeet(const cHitTree::Node* a, const cHitTree::Node* d) {
  return (a->mAttr1 & kAttr1NoMask) || (a->mAttackMask & d->mDamageMask);
}

// The entry word of a unit's hits that the victim's record keeps, or 0 when
// the repeat guard does not apply to the pair.
DmgInfo::EntryWord guardWord(const cHitTree::Node* a, const cHitTree::Node* d, DmgInfo* record) {
  if (!record || ((a->mAttr3 | d->mAttr3) & kAttr3NoGuard)) return 0;
  const cHit* aSet = a->getHit();
  return aSet ? cHit::getEntryWord(aSet->getUnit()) : 0;
}

// The entry must not be 0, since 0 marks a free slot and would match an empty one; testAttackPair
// checks this first.
bool wasHitLastFrame(const DmgInfo* record, DmgInfo::EntryWord entry) {
  for (DmgInfo::EntryWord old : record->mAttackEntryOld)
    if (old == entry) return true;
  return false;
}

// The repeat guard's write: e into the first free entry unless it is there.
void writeEntry(DmgInfo* record, DmgInfo::EntryWord entry) {
  // Slots fill from the front and beginFrame zeroes them together, so the first 0 ends the used
  // part. When other entries fill all slots, the word is not stored.
  for (DmgInfo::EntryWord& slot : record->mAttackEntry) {
    if (slot == entry) return;
    if (slot == 0) {
      slot = entry;
      return;
    }
  }
}

// The hurt pawn's last attacking player: the slot of the attacker's top work
// when that is a player, else -1.
void noteAttackingPlayer(cHit* set, cUnit* attacker) {
  uPawn* hurt = as<uPawn>(set->getUnit());
  if (!hurt) return;
  // Climbs from a weapon or shot to the work that has no parent. A null attacker ends the climb at
  // once and stores -1.
  cUnit* top = attacker;
  for (s32 step = 0; step < kWeaponClimbMax; ++step) {
    uWork* work = as<uWork>(top);
    cUnit* parent = work ? work->getParentWork() : nullptr;
    if (!parent) break;
    top = parent;
  }
  uPlayer* player = as<uPlayer>(top);
  hurt->mLastAttacker = player ? s32(player->mPlayerNo) : -1;
}

// A weapon's hit from its far range band loses attribute bits 0x40 and 0x80.
void applyRangeBand(DmgInfo* record, cUnit* attacker, f32 length) {
  uWeapon* weapon = as<uWeapon>(attacker);
  if (!weapon) return;
  // The range level is asked of the topmost weapon in an unbroken chain of weapons; a parent of
  // another class ends the climb.
  for (s32 step = 0; step < kWeaponClimbMax; ++step) {
    uWeapon* parent = as<uWeapon>(weapon->getParentWork());
    if (!parent) break;
    weapon = parent;
  }
  // Clears bits in the record's own copy of the word, so it has to run after writeDamageRecord has
  // copied Attribute1.
  if (weapon->getRangeLevelOf(length) == 2) record->Attribute1 &= ~kNoRangeAttr1;
}

}  // namespace cHitPass

// ---- frame start ----

void cHit::beginFrame() {
  // The last victim is forgotten before the early return, so a set without nodes does not keep one
  // from an earlier frame.
  mpVictim.clear();
  mpHitNode = nullptr;
  if (!mppNode || mUseNum == 0) return;
  // Last frame's entries become the old ones that the repeat guard compares with, and the new list
  // starts empty. The damage totals are left alone here; the first hit written while Flag is false
  // clears them.
  if (DmgInfo* record = mpDmgInfo) {
    mHitOld = record->Flag;
    record->Flag = false;
    for (u32 i = 0; i < DmgInfo::kSlotNum; ++i) {
      record->mpAttackers[i].clear();
      record->mAttackEntryOld[i] = record->mAttackEntry[i];
      record->mAttackEntry[i] = 0;
    }
  }
  mDamageEnable = true;
  for (u32 i = 0; i < mUseNum; ++i)
    if (Node* node = mppNode[i]) enterNode(i, node);
}

void cHit::enterNode(u32 index, Node* node) {
  // A node that is not entered has mActiveOld false, and resolve then passes it over.
  if (mSleep || !node->mEntry) {
    node->mAttr1 &= ~cHitPass::kAttr1SitOut;
    node->mActiveOld = false;
    node->resetResult();
    return;
  }
  if (!node->update() && mpNodeCallback) mpNodeCallback(index, node);
  if (node->mAttr1 & cHitPass::kAttr1SitOut) {
    node->mActiveOld = false;
    node->resetResult();
    return;
  }
  node->mActiveOld = true;
  sCollision* system = sCollision::get();
  cAtkParam* block = node->getAtkParam();
  if (node->isAttack() && block) {
    // The block is emptied before cutAtStage fills it, and the request is posted after the cut,
    // when the capsule has its shortened end.
    block->reset();
    block->clearPending();
    cutAtStage(node, block);
    if (system) system->getCollider()->postRequest(node, cHitPass::kHitListMask, this, &cHit::testAttackPair, 0, 1);
  } else if (node->isSensor() && block) {
    block->reset();
    // A sensor is not cut at the stage, but its segment start is still needed: testSensorPair
    // measures distances from it.
    node->getShapeEnds(&block->mSegStart, &block->mSegEnd);
    if (system) system->getCollider()->postRequest(node, cHitPass::kHitListMask, this, &cHit::testSensorPair, 0, 1);
  } else if (node->isDamage() && system) {
    // Damage nodes post no request of their own. They go into the same list that the attack and
    // sensor requests name, and are met there.
    system->registerNode(node, cHitPass::kHitListMask);
  }
}

void cHit::cutAtStage(Node* node, cAtkParam* block) {
  // The cut needs a capsule, whose two ends form the segment. For another shape the function
  // returns here and the block's segment stays as reset left it.
  ZeGeomCapsule* capsule = node->mShape == cNoxTree::kShapeCapsule && node->getShape(0)
                               ? node->getShape(0)->castTo<ZeGeomCapsule>()
                               : nullptr;
  if (!capsule) return;
  block->mSegStart = capsule->mCapsule.p0;
  block->mSegEnd = capsule->mCapsule.p1;
  const u32 filter =
      (block->mHitParam.Attribute2 & cHitPass::kBlockAttr2AltCut) ? cHitPass::kFilterAltCut : cHitPass::kFilterFromNode;
  ZeVector3 point;
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  if (!cHitPass::queryStage(block->mSegStart, block->mSegEnd, filter, &point, &plane, &polygon)) return;
  block->mPos = point;
  cHitPass::takeStageHit(block, point, plane, polygon);
  // The attribute number is the low byte of the surface's first word.
  const u32 n = u32(polygon.mWord[sNoxCollision::HitPolygon::kAttr0] & 0xFFu);
  block->mStageAttrBit = n == 0 ? cAtkParam::kAllBits : 1u << ((n - 1) & 31u);
  // This distance is the limit that single targets and sensors compare against.
  block->mStageDist = (point - block->mSegStart).length();
  // Shortens the collision shape while mSegEnd keeps the uncut end, which resolveAttack needs for
  // its touch query. The next node update rebuilds the end from the joint.
  capsule->mCapsule.p1 = point;
  node->mResult = true;
}

// ---- pair callbacks ----

void cHit::testAttackPair(ZeObject*, u32 phase, sCollision::Node* attackNode, sCollision::Node* otherNode,
                          ZeContact* contact, u32, u32, u32, u32) {
  using namespace cHitPass;
  Node* a = asHitNode(attackNode);
  Node* d = asHitNode(otherNode);
  if (phase != sCollision::ContactRequest::kCodeContact || !contact || !a || !d) return;
  cAtkParam* p = a->isAttack() ? a->getAtkParam() : nullptr;
  if (!p || !d->isDamage() || !masksMeet(a, d)) return;
  // The record belongs to the victim's set, while the entry word names the attacking unit.
  DmgInfo* record = d->getHit() ? d->getHit()->getDmgInfo() : nullptr;
  const DmgInfo::EntryWord entry = guardWord(a, d, record);
  // A unit that hit last frame gets no new hit, but its entry is queued again. Contact in frames
  // 1, 2 and 3 thus gives one hit in frame 1, and the guard lapses after a frame without contact.
  if (entry && wasHitLastFrame(record, entry)) {
    p->addPendingEntry(record);
    return;
  }
  ZeVector3 at;
  cNoxTree::getContactPoint(at, a, d, contact->point);
  // Distances run from the start of the attack's segment, so they can be compared with the stage
  // cut and with each other.
  const f32 distance = (at - p->mSegStart).length();
  const bool taken = (a->mAttr1 & kAttr1Multi) ? takeMultiTarget(p, a, d, at, distance)
                                               : takeSingleTarget(p, d, at, distance);
  // Entries are queued here and written in resolve by flushPendingEntries.
  if (taken && entry) p->addPendingEntry(record);
}

void cHit::testSensorPair(ZeObject*, u32 phase, sCollision::Node* sensorNode, sCollision::Node* otherNode,
                          ZeContact* contact, u32, u32, u32, u32) {
  Node* a = cHitPass::asHitNode(sensorNode);
  Node* d = cHitPass::asHitNode(otherNode);
  if (phase != sCollision::ContactRequest::kCodeContact || !contact || !a || !d) return;
  cAtkParam* p = a->getAtkParam();
  if (!p || !cHitPass::masksMeet(a, d)) return;
  ZeVector3 at;
  cNoxTree::getContactPoint(at, a, d, contact->point);
  const f32 distance = (at - p->mSegStart).length();
  // Keeps the nearest contact before the stage distance; at equal distance the first one stays.
  // There is no repeat guard and no test of the other node's type.
  if (distance >= p->mStageDist || !(distance < p->mHitUnit[0].mDist)) return;
  cHitPass::setRecord(p->mHitUnit[0], contact->point, d->getUnit(), d, distance);
  p->mHitNum = 1;
  p->mStageHit = 0;
}

// ---- hit pass ----

void cHit::resolve() {
  for (u32 i = 0; i < mUseNum && mppNode; ++i) {
    Node* node = mppNode[i];
    if (!node || !node->mActiveOld) continue;
    if (node->isAttack()) {
      // Guard entries are written before the hits are chosen, so a queued contact counts for the
      // next frame even when the hit pass then refuses its target.
      flushPendingEntries(node->getAtkParam());
      resolveAttack(node);
    } else if (node->isSensor()) {
      resolveSensor(node);
    }
  }
}

void cHit::flushPendingEntries(cAtkParam* block) {
  if (!block) return;
  const DmgInfo::EntryWord entry = getEntryWord(getUnit());
  if (entry)
    for (u32 i = 0; i < block->getPendingNum(); ++i) cHitPass::writeEntry(block->getPending(i), entry);
  // The queue is emptied even when the unit has no entry word, so nothing is carried over.
  block->clearPending();
}

void cHit::resolveSensor(Node* node) {
  cAtkParam* block = node->getAtkParam();
  if (!block || block->mHitNum == 0) return;
  node->mResult = true;
  block->mPos = block->mHitUnit[0].mPos;
  block->mpNearest = block->mHitUnit[0].mpNode;
}

namespace cHitPass {

// Threshold of a limited attack: the distance at position min(n, L) - 1 of
// the sorted distances (insertion sort: at most 16, compared as floats).
f32 limitThreshold(const cAtkParam* p, u32 n, s32 limit) {
  // Distances 30, 10, 20 with a limit of 2 sort to 10, 20, 30, and position 1 gives 20, so the
  // targets at 10 and 20 pass. n must be at least 1, or the index below would wrap; the caller
  // checks that.
  f32 sorted[cAtkParam::kHitUnitNum];
  for (u32 k = 0; k < n; ++k) {
    const f32 value = p->mHitUnit[k].mDist;
    u32 j = k;
    for (; j > 0 && sorted[j - 1] > value; --j) sorted[j] = sorted[j - 1];
    sorted[j] = value;
  }
  const u32 last = (u32(limit) < n ? u32(limit) : n) - 1;
  return sorted[last];
}

// Holds one of two kinds of shield data. Most origins use the nearest shield's distance as a
// cutoff; attacks from the centre use a list of shield nodes that are tested against the line to
// each target.
struct Shields {
  bool mHasNearest = false;
  f32 mNearest = FLT_MAX;
  u32 mBlockerNum = 0;
  u32 mBlockerIndex[kBlockerMax] = {};
  const cHitTree::Node* mpBlocker[kBlockerMax] = {};
};

void findShields(const cHitTree::Node* a, const cAtkParam* p, u32 n, Shields& out) {
  const bool byLine = a->mAttr1 & kAttr1FromCentre;
  for (u32 k = 0; k < n; ++k) {
    const cAtkParam::HitUnit& record = p->mHitUnit[k];
    const cHitTree::Node* node = record.mpNode;
    if (!node || !(node->mAttr2 & kAttr2Shield)) continue;
    if (!byLine) {
      if (!out.mHasNearest || record.mDist < out.mNearest) out.mNearest = record.mDist;
      out.mHasNearest = true;
    } else if (kindByte(record.mpUnit.get()) != kKindEnemy && out.mBlockerNum < kBlockerMax) {
      out.mBlockerIndex[out.mBlockerNum] = k;
      out.mpBlocker[out.mBlockerNum++] = node;
    }
  }
}

bool blockedByShield(const cHitTree::Node* a, const Shields& shields, u32 k, const ZeVector3& at) {
  if (shields.mBlockerNum == 0) return false;
  const ZeSegment line(centreOf(a) + ZeVector3(0, kBlockerLift, 0), at);
  for (u32 b = 0; b < shields.mBlockerNum; ++b)
    if (shields.mBlockerIndex[b] != k && shields.mpBlocker[b]->testSegment(line)) return true;
  return false;
}

}  // namespace cHitPass

void cHit::resolveAttack(Node* node) {
  using namespace cHitPass;
  cAtkParam* p = node->getAtkParam();
  if (!p) return;
  // The count is limited to the array size before it is used as an index bound.
  const u32 n = p->mHitNum < cAtkParam::kHitUnitNum ? p->mHitNum : cAtkParam::kHitUnitNum;
  if (n > 0) {
    u32 nearest = 0;
    for (u32 k = 1; k < n; ++k)
      if (p->mHitUnit[k].mDist < p->mHitUnit[nearest].mDist) nearest = k;
    // Replaces the stage point that cutAtStage may have left here. This is done before the limit
    // test, so a used-up attack still reports its nearest contact.
    p->mPos = p->mHitUnit[nearest].mPos;
    p->mpNearest = p->mHitUnit[nearest].mpNode;
  }
  if (p->mLimit == 0) return;
  const bool limited = !p->isUnlimited();
  Shields shields;
  findShields(node, p, n, shields);
  // Taken before the loop, because the loop counts mLimit down.
  const f32 threshold = limited && n > 0 ? limitThreshold(p, n, p->mLimit) : FLT_MAX;
  for (u32 k = 0; k < n; ++k) {
    const cAtkParam::HitUnit& record = p->mHitUnit[k];
    // A shield uses up a limited attack at once and cancels the stage hit. With the shield at 40,
    // targets at 25 and 40 go on and one at 60 is skipped.
    if (shields.mHasNearest) {
      if (limited) p->mLimit = 0;
      p->mStageHit = 0;
      if (record.mDist > shields.mNearest) continue;
    }
    if (limited) {
      if (record.mDist > threshold) continue;
      // Equal distances all pass the threshold: with limit 1 and two targets at 20, both go on,
      // and this test keeps the count from falling below 0. A target refused further down has
      // still used one.
      if (p->mLimit > 0) --p->mLimit;
    }
    // The record's unit owns its node: a unit gone since the pair step takes no hit.
    Node* d = record.mpUnit.get() ? record.mpNode : nullptr;
    if (!d || blockedByShield(node, shields, k, record.mPos)) continue;
    cHit* dSet = d->getHit();
    uPawn* hurt = dSet ? as<uPawn>(dSet->getUnit()) : nullptr;
    // True from the hurt pawn drops the hit before an effect, a record or a callback comes of it.
    if (hurt && hurt->onHitCheck(node, d, p, record.mPos)) continue;
    if (recordHit(node, d, p, record.mPos)) notifyHit(node, d);
  }
  ZeVector3 to = p->mSegEnd;
  // A single-target attack touches the stage just as far as its first record, which is the nearest
  // one. A multi-target attack, or one that hit nothing, is followed to its uncut end.
  if (!(node->mAttr1 & kAttr1Multi) && n > 0) to = p->mHitUnit[0].mPos;
  // A segment of no length has no direction to query along.
  if (p->mSegStart == to) return;
  ZeVector3 point;
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  if (!queryStage(p->mSegStart, to, kFilterTouch, &point, &plane, &polygon)) return;
  takeStageHit(p, point, plane, polygon);
  node->mResult = true;
}

bool cHit::recordHit(Node* a, Node* d, cAtkParam* p, const ZeVector3& position) {
  cDmgParam* q = d ? d->getDmgParam() : nullptr;
  if (!q || !a || !p) return false;
  a->mResult = true;
  // Each recorded hit gets its effect, even one too weak to replace the stored parameters below.
  spawnHitEffect(a, d, p, position);
  // The strongest attack of the frame keeps the block, and a tie keeps the earlier one. Hits of
  // 30, 50 and 50 points store the second and leave mHitNum at 3. The count starts at 0 because
  // the node's update clears it.
  if (q->mHitNum == 0 || p->mHitParam.AtckPoint > q->mHitParam.AtckPoint) {
    const ZeVector3 v = getAttackDirection(a, d, p, position);
    // The length is saved before scaling, because the damage record and the weapon's range band
    // need the real distance.
    const f32 length = v.length();
    ZeVector3 dir = length > 0 ? v * (1.0f / length) : v;
    const f32 again = dir.length();
    if (again >= cHitPass::kShort) dir = dir * (1.0f / again);
    q->mDir = dir;
    q->mAttackLength = length;
    q->mPos = position;
    q->mpHitNode = a;
    q->mHitParam.AtckPoint = p->mHitParam.AtckPoint;
    q->mHitParam.MutekiTimer = p->mHitParam.MutekiTimer;
    q->mHitParam.CriticalRatio = p->mHitParam.CriticalRatio;
    q->mHitParam.Attribute1 = p->mHitParam.Attribute1;
    q->mHitParam.Attribute2 = p->mHitParam.Attribute2;
    q->mHitParam.Attribute3 = p->mHitParam.Attribute3;
    q->mHitParamId = p->mHitParamId;
    q->mPriority = p->mPriority;
    d->mResult = true;
  }
  ++q->mHitNum;
  return true;
}

void cHit::notifyHit(Node* a, Node* d) {
  cUnit* attacker = a->getUnit();
  cUnit* hurt = d->getUnit();
  // Both callbacks need the other side's unit, so neither runs when one is gone. The attacker is
  // told first.
  if (!attacker || !hurt) return;
  if (a->mpAttackCallback) a->mpAttackCallback(a, hurt);
  if (d->mpDamageCallback) d->mpDamageCallback(d, attacker);
}

// The result is not normalised: its length is the attack distance that recordHit stores. When the
// needed units are not live, the source-based cases fall back to the block's mDir.
ZeVector3 cHit::getAttackDirection(Node* a, Node* d, cAtkParam* p, const ZeVector3& position) {
  using namespace cHitPass;
  cUnit* source = a->getSource();
  const u32 attr = a->mAttr1;
  if (attr & kAttr1StoredDir) return p->mStoredDir;
  if (attr & kAttr1FromEnd0) return position - end0Of(a);
  if (attr & kAttr1FromStart) {
    ZeVector3 from = end0Of(a);
    sourceStart(source, &from);
    return position - from;
  }
  if (attr & kAttr1FromCentre) return position - centreOf(a);
  if (attr & kAttr1SourceToSource) {
    uModel* from = isLive(source) ? as<uModel>(source) : nullptr;
    cUnit* other = d ? d->getSource() : nullptr;
    uModel* to = isLive(other) ? as<uModel>(other) : nullptr;
    if (!from || !to) return p->mDir;
    const ZeVector4& f = from->mWorldMat.m[3];
    const ZeVector4& t = to->mWorldMat.m[3];
    return ZeVector3(t.x - f.x, t.y - f.y, t.z - f.z);
  }
  uCoord* coord = isLive(source) ? as<uCoord>(source) : nullptr;
  if ((attr & kAttr1Facing) || !source) {
    if (!coord) return p->mDir;
    // The direction is the source's own forward z axis, not the line to the hit; just the length
    // comes from the distance between the node's centre and the hit point.
    return turned(coord->mQuat, ZeVector3(0, 0, (position - centreOf(a)).length()));
  }
  return coord ? position - coord->mPos : p->mDir;
}

void cHit::spawnHitEffect(Node* a, Node* d, cAtkParam* p, const ZeVector3& position) {
  using namespace cHitPass;
  cHit* dSet = d->getHit();
  if (!isLive(d->getUnit()) || !isLive(a->getUnit()) || !dSet || !dSet->mDamageEnable) return;
  ZeVector3 v = getAttackDirection(a, d, p, position);
  // A zero direction becomes straight up, so the division below has a length of 1.
  if (v == ZeVector3()) v = ZeVector3(0, 1, 0);
  const f32 length = v.length();
  const ZeVector3 u = v * (1.0f / length);
  uPawn* hurt = as<uPawn>(dSet->getUnit());
  // No effect for a hurt unit that is not a pawn, or while its timer is still running.
  if (!hurt || hurt->mMutekiTimer > 0) return;
  uPawn* attacker = as<uPawn>(a->getUnit());
  // The same distance turned round, from the hit point back towards the attack.
  const ZeVector3 vector = u * -length;
  // The callback comes before the attacker test, so it can be given a null attacker. True means no
  // further effect is made here.
  if (dSet->mpHitCallback && dSet->mpHitCallback(a, attacker, d, hurt, position, vector)) return;
  if (!attacker) return;
  sNoxEffect* effects = sNoxEffect::get();
  const u32 kindId = attacker->getKindId();
  // The hurt part's own effect takes precedence over the attacker's table.
  const char* path = findEffectPath(dSet->mpPartEffect, dSet->getPartNo(u32(dSet->indexOfNode(d))));
  if (!path) {
    // A weapon's key is the second byte of Attribute2, so 0x00123456 gives 0x34. Other attackers
    // use the low 16 bits of the parameter id.
    const s32 key = as<uWeapon>(attacker) ? s32((p->mHitParam.Attribute2 >> 8) & 0xFFu) : (p->mHitParamId & 0xFFFF);
    const cHit* aSet = a->getHit();
    path = aSet ? findEffectPath(aSet->mpKindEffect, key) : nullptr;
  }
  if (path) {
    sResource* resources = sResource::get();
    cResource* list = resources ? resources->getResource(&rEffectList::DTI, path, sResource::kLoadNow) : nullptr;
    if (effects) effects->spawnContactEffectOnJoint(list, hurt, kindId, position, vector);
    // The reference is given back after the spawn call has used the list.
    if (list) list->release();
    return;
  }
  if (effects) effects->onHavokContact(hurt, kindId, position, vector);
}

// ---- default callbacks and the damage record ----

void cHit::onAttackHit(Node* a, cUnit* hurtUnit) {
  // With several hits in a frame the last one stays, until beginFrame clears it.
  if (cHit* set = a ? a->getHit() : nullptr) {
    set->mpVictim = hurtUnit;
    set->mpHitNode = a;
  }
}

void cHit::onDamageHit(Node* d, cUnit* attackingUnit) {
  s32 points = getDamagePoints(d, attackingUnit);
  cHit* set = d ? d->getHit() : nullptr;
  // The pawn's onDamage runs before the record is written.
  if (uPawn* hurt = set ? cHitPass::as<uPawn>(set->getUnit()) : nullptr) hurt->onDamage(points, d, attackingUnit);
  writeDamageRecord(d, attackingUnit, points);
}

s32 cHit::getDamagePoints(Node* d, cUnit*) {
  const cDmgParam* q = d ? d->getDmgParam() : nullptr;
  if (!q) return 0;
  const cHit* set = d->getHit();
  const s32 index = set ? set->indexOfNode(d) : -1;
  const u32 slot = index >= 0 && index < kNodeNoNone ? u32(index) : kNodeNoNone;
  const s32 part = set ? set->getPartNo(slot) : 0;
  const f32 ratio = set ? set->getPartRatio(part) : -1.0f;
  // A negative ratio means none is set, and the points stay whole. The product is cut towards
  // zero: 25 points at ratio 0.5 give 12.
  return s32(f32(q->mHitParam.AtckPoint) * (ratio >= 0 ? ratio : 1.0f));
}

void cHit::writeDamageRecord(Node* d, cUnit* attacker, s32 points) {
  cHit* set = d ? d->getHit() : nullptr;
  const cDmgParam* q = d ? d->getDmgParam() : nullptr;
  DmgInfo* w = set ? set->getDmgInfo() : nullptr;
  if (!q || !w) return;
  // beginFrame clears the flag but not the sums, so the first hit of the frame clears them here.
  if (!w->Flag) w->DmgPoint = w->mRecordPoint = 0;
  for (cUnitHandle& slot : w->mpAttackers) {
    cUnit* held = slot.get();
    // An attacker already listed this frame adds nothing more. When the slots are full, a new
    // attacker is not listed but its points still count.
    if (held == attacker) return;
    if (!held) {
      slot = attacker;
      break;
    }
  }
  // The total grows before the comparison below, so a hit that does not take over the record still
  // adds its points.
  w->DmgPoint += points;
  // Higher priority takes the record, then more points; a full tie keeps the first. A record of
  // priority 2 with 10 points stays against priority 1 with 90, but gives way to priority 2 with
  // 11.
  if (w->Flag && (w->mPriority > q->mPriority || (w->mPriority == q->mPriority && w->mRecordPoint >= points))) return;
  w->Flag = true;
  w->DmgVec = q->mDir;
  w->DmgPos = q->mPos;
  w->mRecordPoint = points;
  w->DrPoint = 0;
  w->MutekiTimer = q->mHitParam.MutekiTimer;
  w->CriticalRatio = q->mHitParam.CriticalRatio;
  w->Attribute1 = q->mHitParam.Attribute1;
  w->Attribute2 = q->mHitParam.Attribute2;
  w->Attribute3 = q->mHitParam.Attribute3;
  const s32 index = set->indexOfNode(d);
  // The node number is stored as a byte, so an index out of range becomes the no-node value and is
  // not truncated to a wrong node.
  w->NodeNo = index >= 0 && index < kNodeNoNone ? u8(index) : kNodeNoNone;
  w->setAttacker(attacker);
  w->mDamageByte = q->mByte;
  w->mAttackLength = q->mAttackLength;
  cHitPass::noteAttackingPlayer(set, attacker);
  // Must follow the copy of Attribute1 above, since it clears bits in that copy.
  cHitPass::applyRangeBand(w, attacker, q->mAttackLength);
  w->mHitParamId = q->mHitParamId;
  w->mPriority = q->mPriority;
  uPawn* pawn = cHitPass::as<uPawn>(attacker);
  w->mAttackerKindId = pawn ? pawn->getKindId() : 0;
}
