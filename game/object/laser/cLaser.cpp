// The laser beam: the trace with its reflections, the attack capsules and the
// effects along the segments.
#include "game/object/laser/cLaser.h"

#include <cmath>

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/script/resource/rHit.h"
#include "game/object/laser/uOmLaserMirror.h"
#include "game/object/laser/uOmLaserSub.h"
#include "game/pawn/hit/NodeSegmentContact.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uNoxEffect.h"
#include "geometry/collision/sCollisionQuery.h"

// Follows a beam from piece to piece, then turns its segments into attack capsules on the owner
// and into a beam and a mark effect for each segment. trace() fills the segment list, updateHits()
// and updateEffects() read it, and updateEffects() empties it, so the calls have to come in that
// order. A reflection is traced by the mirror's own cLaser, which spreads one path over the lasers
// of the pieces it meets. The effect handles stay at their segment's index from one round to the
// next.
ZE_DTI_DEFINE(cLaser, ZeObject, 0, 0)

namespace {

// The horizontal axes, in the order the snap tries them.
const ZeVector3 kAxes[4] = {ZeVector3(1, 0, 0), ZeVector3(0, 0, 1), ZeVector3(-1, 0, 0), ZeVector3(0, 0, -1)};

// The beam's pairs are nobody's: killed on a held line (the game's effects
// held, or the stage on its way out) one would wait there unreaped, so it
// goes at once, as an owned effect does.
void endPairEffect(sNoxEffect& effects, s32 handle) {
  // A handle whose effect has already gone is passed over.
  uNoxEffect* effect = effects.findOwnerEffect(handle);
  if (!effect) return;
  effects.unlinkEffect(effect);
  uNoxEffect::endOwned(effect);
}

sNoxEffect::EffectKey stageKey(u32 number) {
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindStage;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = cLaser::kEffectStage;
  key.mWord[sNoxEffect::EffectKey::kNo] = number;
  return key;
}

void setEffectDraw(sNoxEffect& effects, s32 handle, bool on) {
  if (uNoxEffect* effect = handle ? effects.findOwnerEffect(handle) : nullptr) effect->setDraw(on);
}

}  // namespace

cLaser::cLaser(uOmLaserSub* owner) : mpOwner(owner) {}

cLaser::~cLaser() { killEffects(); }

void cLaser::setOwner(uOmLaserSub* owner) { mpOwner = owner; }

// Null when the reference has no unit or the unit is no laser piece. The methods here test for
// that or merely compare the pointer.
uOmLaserSub* cLaser::getOwner() const {
  cUnit* unit = mpOwner.get();
  return unit ? unit->castTo<uOmLaserSub>() : nullptr;
}

ZeObject* cLaser::getEffLaserAt(u32 n) {
  sNoxEffect* effects = sNoxEffect::get();
  // updateEffects() sets the segment count to 0, so after it this gives null until a new trace
  // adds segments.
  return effects && n < mSegmentNum ? effects->findOwnerEffect(mEffLaser[n]) : nullptr;
}

ZeObject* cLaser::getEffMarkAt(u32 n) {
  sNoxEffect* effects = sNoxEffect::get();
  return effects && n < mSegmentNum ? effects->findOwnerEffect(mEffMark[n]) : nullptr;
}

void cLaser::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  constexpr u16 kEffectAttr = 161;
  list->addArrayAccessor<&cLaser::getEffLaserAt, nullptr, &cLaser::getEffCount>(this, "EffLaser",
                                                                                 ZeProperty::kClassRef, kEffectAttr);
  list->addArrayAccessor<&cLaser::getEffMarkAt, nullptr, &cLaser::getEffCount>(this, "EffMark",
                                                                                ZeProperty::kClassRef, kEffectAttr);
}

// ---- Trace

void cLaser::trace(const ZeVector3& origin, const ZeVector3& direction, uOmLaserSub* emitter, u16 depth,
                   bool reflective) {
  const f32 length = direction.length();
  // Written so that a NaN length fails too. A zero or infinite direction or an origin out of range
  // adds no segment.
  if (!(length > 0.0f) || !std::isfinite(length) || !uCoord::isPosInRange(origin)) return;
  ZeVector3 d = direction;
  const ZeVector3 unit = direction * (1.0f / length);
  // A direction close enough to a horizontal axis is laid exactly on it, so small errors do not
  // build up over several mirrors. The length is kept: one of length 2 near +X becomes (2, 0, 0).
  for (const ZeVector3& axis : kAxes)
    if (unit.dot(axis) > kAxisSnapDot) {
      d = axis * length;
      break;
    }
  const ZeVector3 dir = d * (1.0f / d.length());
  const ZeSegment full(origin, origin + dir * kLength);
  f32 best = kLength;
  ZeVector3 end = full.b;
  uOmLaserSub* nearest = nullptr;
  bool reflect = reflective;

  const uOmLaserSub* owner = getOwner();
  if (const sObjModel* objects = sObjModel::get()) {
    for (s32 i = 0, n = objects->getWorkNum(); i < n; ++i) {
      uNoxModel* work = objects->getWork(i);
      uObjModel* candidate = work ? work->castTo<uObjModel>() : nullptr;
      // The owner is left out because the beam would otherwise stop on the piece it belongs to.
      if (!candidate || candidate == owner || !candidate->isMove() || candidate->mHit.mSleep) continue;
      const cHit& hit = candidate->mHit;
      for (u32 k = 0, used = hit.getUsedCount(); k < used; ++k) {
        const cHit::Node* node = hit.getNode(k);
        // Attack nodes do not stop a beam. The capsules made by updateHits() are such nodes, so
        // beams pass through one another.
        if (!node || !node->mEntry || node->isAttack()) continue;
        ZeContact contact;
        if (!nodecontact::contactSegment(full, *node, &contact, nullptr)) continue;
        const f32 distance = (contact.point - origin).length();
        // A contact has to be strictly nearer than the best so far: on a tie the first one found
        // stays, and a NaN distance is rejected.
        if (!(distance < best)) continue;
        best = distance;
        end = contact.point;
        // Becomes null again when the nearer object is no laser piece. The beam's end is then that
        // object's contact point until the stage search below has run.
        nearest = candidate->castTo<uOmLaserSub>();
        // A sensor-kind node stops the beam without reflecting it.
        reflect = reflective && node->mType != cHit::Node::kTypeSensor;
      }
    }
  }

  uOmLaserMirror* mirror = nearest ? nearest->castTo<uOmLaserMirror>() : nullptr;
  // A piece that is no mirror is marked whenever the beam ends on it. A mirror is marked just when
  // it would reflect, so not for a beam traced as non-reflective or a contact on a sensor node.
  if (nearest && (!mirror || reflect)) nearest->mIsHit = true;
  if (!nearest) {
    // As the trace always did: a stage contact anywhere on the full segment
    // ends the beam, even beyond a nearer object that is no laser piece.
    sCollision* stage = sCollision::get();
    sCollision::QueryInfo query;
    query.mAttrMask = kStageAttrMask;
    sCollision::HitInfo info;
    if (stage && stage->findSegment(full, 0, &info, &query)) end = info.mPoint;
  }
  // At the limit the hit mark above still stands, but no segment is stored and no reflection
  // follows. This ends the recursion between mirrors that face each other.
  if (depth >= kDepthMax) return;
  if (mirror && reflect) {
    const ZeVector3 n = mirror->getMirrorNormal();
    const f32 nd = n.dot(d);
    // A beam running along the normal comes from behind and is not reflected. Otherwise, d = (1,
    // 0, 0) on the normal (-0.707, 0, 0.707) has nd = -0.707 and leaves as (0, 0, 1). The
    // unsnapped length carries over, and the emitter stays the same along the path.
    if (!(nd > 0.0f)) mirror->mLaser.trace(end, d - n * (2.0f * nd), emitter, u16(depth + 1), true);
  }
  // A full list drops this segment, though its reflection has already been traced into the
  // mirror's laser.
  if (mSegmentNum >= kSegmentMax) return;
  Segment& segment = mSegment[mSegmentNum++];
  segment.mStart = origin;
  segment.mEnd = end;
  segment.mpEmitter = emitter;
  segment.mDepth = u8(depth);
}

// ---- Attack capsules

void cLaser::updateHits() {
  uOmLaserSub* owner = getOwner();
  if (!owner || !owner->isMove() || owner->mHit.mSleep) return;
  cHit& hit = owner->mHit;
  rHit* resource = hit.mpRes.get() ? hit.mpRes.get()->castTo<rHit>() : nullptr;
  const u32 r = resource ? resource->getNodeNum() : 0;
  // The node list holds the resource's r nodes first and then one capsule for each possible
  // segment, so segment i is node r + i. The list is rebuilt just when it is too small for both.
  if (hit.mNum < r + kSegmentMax) {
    ++mRebuildCount;
    // Keeps the resource referenced while the hit lets go of it, since the plain pointer is still
    // read below.
    cResourceRef keep;
    keep.set(resource);
    // The word the holder's damage shapes carry (an object's shapes shield
    // what is behind them) goes into the rebuilt ones as well.
    u32 damageAttr2 = 0;
    // The first damage node with a non-zero word supplies it. It has to be read before clear()
    // empties the nodes.
    for (u32 i = 0, used = hit.getUsedCount(); i < used && !damageAttr2; ++i)
      if (const cHit::Node* old = hit.getNode(i); old && old->isDamage()) damageAttr2 = old->mAttr2;
    hit.mpRes.set(nullptr);
    hit.clear();
    if (!hit.setup(owner, r + kSegmentMax, resource ? resource->mDmgInfo : false)) return;
    for (u32 i = 0; i < r; ++i) {
      ZeObject* entry = resource->getNode(i);
      const rHit::Node* record = entry ? entry->castTo<rHit::Node>() : nullptr;
      cHit::Node* node = record ? hit.addNode(record->mType, u32(s32(record->mShape))) : hit.addNode(-1, 0);
      if (!node) continue;
      record->fillCollisionNode(node);
      node->mAttackMask = owner->mHitSetGroup[0];
      node->mDamageMask = owner->mHitSetGroup[1];
      node->mpSource = owner;
      node->mpDmgInfo = hit.getDmgInfo();
      node->mpAttackCallback = &cHit::onAttackHit;
      node->mpDamageCallback = &cHit::onDamageHit;
      node->mpHit = &hit;
      node->mEntry = true;
    }
    for (u32 i = 0; i < kSegmentMax; ++i)
      if (cHit::Node* node = hit.addNode(cHit::Node::kTypeAttack, cNoxTree::kShapeCapsule)) node->mpHit = &hit;
    hit.mpRes.set(resource);
    if (damageAttr2) hit.setDamageNodeAttr2(damageAttr2);
  }
  // Goes over the unused slots as well, so capsules left from a longer path are switched off.
  for (u32 i = 0; i < kSegmentMax; ++i) {
    cHit::Node* node = hit.getNode(r + i);
    if (!node) continue;
    const Segment& s = mSegment[i];
    const ZeVector3 along = s.mEnd - s.mStart;
    const f32 length = along.length();
    // The length is tested before it is used as a divisor, and a NaN length fails the test.
    if (i >= mSegmentNum || !(length >= kCapsuleMinLength)) {
      node->mEntry = false;
      continue;
    }
    const ZeVector3 u = along * (1.0f / length);
    // Both ends are drawn in along the beam, so the capsule's points lie closer together than the
    // segment's by twice the inset.
    const ZeVector3 p0 = s.mStart + u * kCapsuleInset, p1 = s.mEnd - u * kCapsuleInset;
    node->setOffset(0, p0);
    node->setOffset(1, p1);
    node->setShapeFromPoints(kCapsuleRadius, &p0, &p1);
    node->mRadius = node->mRadiusBase = kCapsuleRadius;
    node->mEntry = true;
    node->mAttackSerial = cHit::newAttackSerial();
    node->mAttackMask = kAttackValue;
    node->mDamageMask = kDamageValue;
    node->mpSource = owner;
    // Unlike the nodes made from the resource, a capsule has no attack callback.
    node->mpAttackCallback = nullptr;
    node->mpDmgInfo = hit.getDmgInfo();
    node->mpHit = &hit;
    node->setHitParam(kHitParam);
  }
}

// ---- Effects

bool cLaser::isOwnerDrawn() const {
  const uOmLaserSub* owner = getOwner();
  // Both flags have to be set; one alone counts as hidden.
  return owner && owner->getState() == cUnit::kStateActive &&
         (owner->mFlags & (cUnit::kFlagTrans | cUnit::kFlagVisible)) == (cUnit::kFlagTrans | cUnit::kFlagVisible);
}

void cLaser::updateEffects() {
  sNoxEffect* effects = sNoxEffect::get();
  const u32 count = mSegmentNum < kSegmentMax ? mSegmentNum : kSegmentMax;
  // A holder on its way out spawns no new pairs: nothing would kill them.
  const uOmLaserSub* owner = getOwner();
  if (effects && owner && owner->getState() == cUnit::kStateActive) {
    // Pairs are spawned just for the slots gained since the last round and ended for the slots
    // lost. Going from 2 segments to 4 fills slots 2 and 3; going back to 1 empties slots 1 to 3.
    for (u32 i = mPrevNum; i < count; ++i) {
      if (!mEffLaser[i]) mEffLaser[i] = effects->spawnById(stageKey(kEffectBeam), ZeVector3(0, 0, 0));
      if (!mEffMark[i]) mEffMark[i] = effects->spawnById(stageKey(kEffectMark), ZeVector3(0, 0, 0));
    }
    for (u32 i = count; i < mPrevNum; ++i) {
      if (mEffLaser[i]) endPairEffect(*effects, mEffLaser[i]);
      if (mEffMark[i]) endPairEffect(*effects, mEffMark[i]);
      mEffLaser[i] = mEffMark[i] = 0;
    }
    for (u32 i = 0; i < count; ++i) {
      const Segment& s = mSegment[i];
      if (uNoxEffect* beam = mEffLaser[i] ? effects->findOwnerEffect(mEffLaser[i]) : nullptr) {
        beam->setPosChecked(s.mStart);
        // The strip is stretched along its own X axis, hence the quarter turn on top of the yaw. A
        // segment twice kStripLength long gets an X scale of 2. No pitch is set, so the strip lies
        // level.
        beam->setAngle(ZeVector3(0, cSub::yawTo(s.mStart, s.mEnd) + cSub::kPi / 2, 0));
        beam->mScale = ZeVector3((s.mEnd - s.mStart).length() / kStripLength, 1, 1);
      }
      if (uNoxEffect* mark = mEffMark[i] ? effects->findOwnerEffect(mEffMark[i]) : nullptr)
        mark->setPosChecked(s.mEnd);
    }
    const bool drawn = isOwnerDrawn();
    if (drawn != mbDrawn) setEffectsDrawn(drawn, drawn);
    mbDrawn = drawn;
  }
  mPrevNum = u8(count);
  // The old points stay in the slots; the count alone tells which segments are valid.
  mSegmentNum = 0;
}

// Leaves mbDrawn alone, so a setting made from elsewhere lasts until updateEffects() sees the
// owner's drawn state change.
void cLaser::setEffectsDrawn(bool beams, bool marks) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return;
  for (u32 i = 0; i < kSegmentMax; ++i) {
    setEffectDraw(*effects, mEffLaser[i], beams);
    setEffectDraw(*effects, mEffMark[i], marks);
  }
}

void cLaser::killEffects() {
  sNoxEffect* effects = sNoxEffect::get();
  // Covers the whole array whatever mPrevNum says. The handles are cleared even without an effect
  // system, so a second call finds nothing to end.
  for (u32 i = 0; i < kSegmentMax; ++i) {
    if (effects && mEffLaser[i]) endPairEffect(*effects, mEffLaser[i]);
    if (effects && mEffMark[i]) endPairEffect(*effects, mEffMark[i]);
    mEffLaser[i] = mEffMark[i] = 0;
  }
  mPrevNum = 0;
}
