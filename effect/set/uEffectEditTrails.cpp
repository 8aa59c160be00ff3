// The point arrays of the point types: trails of the particle's last
// positions, points shaped by the element's spawn offsets, trails bent onto
// a target, and the path chain, a rope that hangs from its head and settles
// under damping and stiffness (also the element's own point path). Every
// array is kept relative to the particle's position, one per buffer.
#include <cmath>
#include <cstring>

#include "effect/set/RecordField.h"
#include "effect/set/uEffectEdit.h"
#include "effect/system/sEffect.h"

using effectset::ElementWork;
using effectset::field;
using effectset::Particle;
using effectset::PathRecord;

namespace pointtrails {

ZeVector3 load(const f32 v[3]) { return ZeVector3(v[0], v[1], v[2]); }
void save(f32 out[3], const ZeVector3& v) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
ZeVector3* points(Particle* p, u16 offset) { return p->block<ZeVector3>(offset); }

// The element matrix on a point (row vectors, translation in row 3), or
// its rotation part alone.
ZeVector3 place(const f32* m, const ZeVector3& v) {
  return ZeVector3(v.x * m[0] + v.y * m[4] + v.z * m[8] + m[12], v.x * m[1] + v.y * m[5] + v.z * m[9] + m[13],
                   v.x * m[2] + v.y * m[6] + v.z * m[10] + m[14]);
}
ZeVector3 turn(const f32* m, const ZeVector3& v) {
  return ZeVector3(v.x * m[0] + v.y * m[4] + v.z * m[8], v.x * m[1] + v.y * m[5] + v.z * m[9],
                   v.x * m[2] + v.y * m[6] + v.z * m[10]);
}
ZeVector3 spawnOffset(const ElementWork& e, u32 i) {
  return e.mpSpawnOffsets ? load(reinterpret_cast<const f32*>(e.mpSpawnOffsets + 16u * i))
                          : ZeVector3(0, 0, 0);
}

// The path parameter block: offsets of its fields.
enum : u32 {
  // Step, damping, stiffness, force and curve are each two floats, a base and a spread that a
  // signed draw scales. An angle record holds three axes of 4 bytes, an s16 base and a u16 spread.
  kStepAt = 0,
  kDampingAt = 8,
  kStiffnessAt = 16,
  kForceAt = 24,
  kAnglesAAt = 32,
  kCurveAt = 48,
  kCurvedByte = 56,
  kFlagWordAt = 56,
  kAnglesBAt = 64,
};
// The element key slot of the step length.
constexpr u32 kStepKeySlot = 16;

// Where the arrays of a path lie: the record, velocities and position
// sets (one, or two by step parity).
struct PathArrays {
  u8* record;
  ZeVector3* velocities;
  ZeVector3* positions;  // set 0; set 1 follows at + n
};

}  // namespace pointtrails

// Point 0 is the head and is not moved here, so the caller places it first. The points are handled
// from the head outwards, each measured against a predecessor already in its final place. The
// result is the summed length of the segments; force2 and curve count only when shaped is set.
f32 uEffectEdit::stepChainPoints(ZeVector3* pos, ZeVector3* vel, u32 n, f32 length, f32 stiffness,
                                 f32 damping, const ZeVector3& force1, const ZeVector3& force2, f32 curve,
                                 bool shaped) {
  if (n < 2) return 0.0f;
  f32 total = 0.0f;
  for (u32 i = 1; i < n; ++i) {
    const ZeVector3 force = shaped ? blendPointsBiased(force1, force2, curve, i, n - 1) : force1;
    // Damping is the share of the velocity that is kept: 1 keeps it all, 0 leaves only the force.
    vel[i] = vel[i] * damping + force;
    ZeVector3 toPrev = pos[i - 1] - pos[i];
    f32 s = std::sqrt(toPrev.lengthSq());
    // Only a stretched segment pulls, by its excess times the stiffness: a distance of 5, a length
    // of 4 and a stiffness of 0.5 add 0.5 towards the predecessor.
    if (s > length) vel[i] = vel[i] + toPrev * ((s - length) / s * stiffness);
    pos[i] = pos[i] + vel[i];
    toPrev = pos[i - 1] - pos[i];
    s = std::sqrt(toPrev.lengthSq());
    // A point on its predecessor has no direction to be pulled along.
    if (s > 1e-8f) {
      // Brings the distance to length whether the segment is too long or too short: at a distance
      // of 2 and a length of 4 the factor is -1, which pushes the point 2 away. The stiffness
      // share of the correction stays in the velocity for the next step.
      const ZeVector3 fix = toPrev * ((s - length) / s);
      pos[i] = pos[i] + fix;
      vel[i] = vel[i] + fix * stiffness;
    }
    total += std::sqrt((pos[i - 1] - pos[i]).lengthSq());
  }
  return total;
}

f32 uEffectEdit::drawPathAngle(const u8* record, u32 at) {
  const s16 base = field<s16>(record, at);
  const u16 spread = field<u16>(record, at + 2);
  // One word for every axis, a spread of 0 too: the draws stay in step.
  const u32 word = randomWord();
  // The sum ranges from base - spread to base + spread: a spread of 10 takes the word mod 21, less
  // 10. It wraps in 16 bits, so 32760 + 10 becomes -32766.
  const s16 sum = s16(u16(u32(u16(base)) + word % (2u * spread + 1) - spread));
  return f32(sum) * sEffect::kAngleKeyUnit;
}

ZeVector3 uEffectEdit::pathDirection(const ElementWork& e, const u8* block, const f32 angles[3],
                                     u32 recordAt) const {
  ZeVector3 d;
  const u32 firstSwitch = (field<u32>(block, pointtrails::kFlagWordAt) >> 8) & 1;
  transformSpawnDirection(&d, pointtrails::load(e.mDirection), pointtrails::load(angles), block + recordAt,
                          firstSwitch, usesUnitDirection(e), e.mWorldMatrix);
  return d;
}

// Fills the record and the rows from nothing, with the positions relative to head. The draws are
// taken in a fixed order, so adding or moving one changes the values of those after it.
void uEffectEdit::buildPath(ElementWork* e, const u8* block, PathRecord* path, ZeVector3* pos, ZeVector3* vel,
                            u32 n, const ZeVector3& head, const Particle* particle, bool elementPath) {
  std::memset(path, 0, sizeof *path);
  path->mCount = u16(n);
  path->mFlags = elementPath ? PathRecord::kTwoSets : 0;
  // The block gives the length of the whole path, which is shared out over the segments: 12 over 5
  // points makes a step of 3. A single point gets a step of 0.
  const f32 segments = n > 1 ? f32(n - 1) : 0.0f;
  // The step pair is drawn only without a step key: the key takes its place.
  const u8* key = elementPath ? nullptr : getKeyRecord(*e, pointtrails::kStepKeySlot);
  if (key) {
    // Kept in the record so that stepPath evaluates the key with the same random share at each
    // step; a fresh draw would make the length jump.
    path->mStepRandom = randomUnit();
    const sEffect::KeyTrackHeader h = sEffect::KeyTrackHeader::read(key);
    const f32 value = sEffect::evalKeyFloat(key, getKeyCount(h.mTimeBase, *e, particle), path->mStepRandom);
    path->mStep = segments > 0 ? value / segments : 0.0f;
    // A spawn-only key is read just here; without the flag stepPath leaves mStep as it is.
    if (!h.mSpawnOnly) path->mFlags |= PathRecord::kStepKey;
  } else {
    const f32 stepDraw =
        field<f32>(block, pointtrails::kStepAt) + field<f32>(block, pointtrails::kStepAt + 4) * randomSigned();
    path->mStep = segments > 0 ? stepDraw / segments : 0.0f;
  }
  path->mDamping = field<f32>(block, pointtrails::kDampingAt) +
                   field<f32>(block, pointtrails::kDampingAt + 4) * randomSigned();
  path->mStiffness = field<f32>(block, pointtrails::kStiffnessAt) +
                     field<f32>(block, pointtrails::kStiffnessAt + 4) * randomSigned();
  path->mForce = field<f32>(block, pointtrails::kForceAt) +
                 field<f32>(block, pointtrails::kForceAt + 4) * randomSigned();
  for (u32 axis = 0; axis < 3; ++axis)
    path->mAnglesA[axis] = drawPathAngle(block, pointtrails::kAnglesAAt + 4 * axis);
  pointtrails::save(path->mPrevHead, head);
  for (u32 i = 0; i < n; ++i) vel[i] = ZeVector3(0, 0, 0);
  if (n == 0) return;
  pos[0] = ZeVector3(0, 0, 0);
  const ZeVector3 d1 = pathDirection(*e, block, path->mAnglesA, pointtrails::kAnglesAAt);
  if (!block[pointtrails::kCurvedByte]) {
    for (u32 i = 1; i < n; ++i) pos[i] = pos[i - 1] + d1 * path->mStep;
    path->mTotalLength = path->mStep * segments;
    return;
  }
  path->mFlags |= PathRecord::kCurved;
  for (u32 axis = 0; axis < 3; ++axis)
    path->mAnglesB[axis] = drawPathAngle(block, pointtrails::kAnglesBAt + 4 * axis);
  path->mCurve = field<f32>(block, pointtrails::kCurveAt) +
                 field<f32>(block, pointtrails::kCurveAt + 4) * randomSigned();
  const ZeVector3 d2 = pathDirection(*e, block, path->mAnglesB, pointtrails::kAnglesBAt);
  for (u32 i = 1; i < n; ++i)
    pos[i] = pos[i - 1] + blendPointsBiased(d1, d2, path->mCurve, i, n - 1) * path->mStep;
  f32 total = 0.0f;
  // Each pass moves the whole chain once, so the path starts out partly settled under its forces.
  // Only the length of the last pass is kept.
  for (u32 k = 0; k < n; ++k)
    total = stepChainPoints(pos, vel, n, path->mStep, path->mStiffness, path->mDamping, d1 * path->mForce,
                            d2 * path->mForce, path->mCurve, true);
  path->mTotalLength = total;
}

void uEffectEdit::stepPath(ElementWork* e, const u8* block, PathRecord* path, ZeVector3* pos, ZeVector3* vel,
                           const ZeVector3& head, const Particle* particle) {
  const u32 n = path->mCount;
  if (path->mFlags & PathRecord::kStepKey) {
    if (const u8* key = getKeyRecord(*e, pointtrails::kStepKeySlot)) {
      const u32 time = getKeyCount(sEffect::KeyTrackHeader::read(key).mTimeBase, *e, particle);
      path->mStep = n > 1 ? sEffect::evalKeyFloat(key, time, path->mStepRandom) / f32(n - 1) : 0.0f;
    }
  }
  if (n == 0) return;
  // The row is still relative to the last head, so the head's own movement goes into point 0 and
  // the others trail behind: a head going from x = 10 to 12 puts 2 here. makeRowRelative then
  // brings the row back to the new head, which the next step relies on.
  pos[0] = head - pointtrails::load(path->mPrevHead);
  pointtrails::save(path->mPrevHead, head);
  const ZeVector3 f1 = pathDirection(*e, block, path->mAnglesA, pointtrails::kAnglesAAt) * path->mForce;
  const bool curved = path->mFlags & PathRecord::kCurved;
  const ZeVector3 f2 =
      curved ? pathDirection(*e, block, path->mAnglesB, pointtrails::kAnglesBAt) * path->mForce : f1;
  path->mTotalLength = stepChainPoints(pos, vel, n, path->mStep, path->mStiffness, path->mDamping, f1, f2,
                                       path->mCurve, curved);
  makeRowRelative(0, pos, n);
}

// ---- The particle's point block

void uEffectEdit::initTrail(ElementWork* e, Particle* p, u32 n) {
  // The block is two rows of n relative points, one per particle buffer, then n past positions
  // that are not relative. Filling that history with the current position makes the trail start as
  // a single point.
  ZeVector3* block = pointtrails::points(p, e->mPointOffset);
  const ZeVector3 here = pointtrails::load(p->mPos[p->mBuffer & 1]);
  for (u32 i = 0; i < 2 * n; ++i) block[i] = ZeVector3(0, 0, 0);
  for (u32 i = 0; i < n; ++i) block[2 * n + i] = here;
}

void uEffectEdit::initShapedPoints(ElementWork* e, Particle* p, u32 n, u32 spawnFlags,
                                   const ZeVector3& anchor) {
  ZeVector3* block = pointtrails::points(p, e->mPointOffset);
  // The anchor sits behind the two rows and has to be written first, since transformShapedPoints
  // reads it from there.
  block[2 * n] = anchor;
  if (!(spawnFlags & kSpawnFromSource)) {
    transformShapedPoints(e, n, p, true);
    return;
  }
  // An absolute placement: the offsets as they are, in both buffers.
  for (u32 i = 0; i < n; ++i) block[i] = block[n + i] = pointtrails::spawnOffset(*e, i);
}

void uEffectEdit::initBentTrail(ElementWork* e, Particle* p, u32 n, const ZeVector3& target) {
  initTrail(e, p, n);
  // Slot 3 * n lies behind the history, so a bent trail needs room for one point more than a plain
  // one. The target is kept untransformed; bendTrail applies the element matrix at each step, so
  // the tail follows the element.
  pointtrails::points(p, e->mPointOffset)[3 * n] = target;
}

void uEffectEdit::initPathChain(Particle* p, ElementWork* e, u32 n) {
  u8* at = p->block<u8>(e->mPointOffset);
  PathRecord path;
  // The block holds two rows of n points (32 * n bytes at 16 a point), the record, n velocities
  // and n working positions; for n = 4 the record starts at byte 128. stepPathChain relies on the
  // same layout.
  ZeVector3* vel = reinterpret_cast<ZeVector3*>(at + 32u * n + effectset::kPathRecordSize);
  ZeVector3* pos = vel + n;
  buildPath(e, e->mpParam + kParamPathBlock, &path, pos, vel, n, pointtrails::load(p->mPos[p->mBuffer & 1]),
            p, false);
  std::memcpy(at + 32u * n, &path, sizeof path);
  ZeVector3* relative = reinterpret_cast<ZeVector3*>(at);
  for (u32 i = 0; i < n; ++i) relative[i] = relative[n + i] = pos[i];
}

void uEffectEdit::initElementPath(PathRecord* path, ElementWork* e) {
  const u32 n = e->mpRelationParam[29];
  ZeVector3* vel = reinterpret_cast<ZeVector3*>(e->mpRelationBuffer + effectset::kPathRecordSize);
  ZeVector3* pos = vel + n;
  buildPath(e, e->mpRelationParam + kRelationPathBlock, path, pos, vel, n, pointtrails::load(e->mOrigin),
            nullptr, true);
  // Both position sets start alike.
  for (u32 i = 0; i < n; ++i) pos[n + i] = pos[i];
}

void uEffectEdit::shiftTrail(ElementWork* e, Particle* p, u32 n) {
  if (n == 0) return;
  const u32 b = p->mBuffer & 1;
  ZeVector3* block = pointtrails::points(p, e->mPointOffset);
  ZeVector3* history = block + 2 * n;
  // Runs from the end down so that no entry is overwritten before it has moved on. With n = 3,
  // positions 1, 2, 3 end up as 3, 2, 1, which gives 0, -1, -2 relative to the particle.
  for (u32 i = n - 1; i > 0; --i) history[i] = history[i - 1];
  const ZeVector3 here = pointtrails::load(p->mPos[b]);
  history[0] = here;
  ZeVector3* relative = block + b * n;
  for (u32 i = 0; i < n; ++i) relative[i] = history[i] - here;
}

void uEffectEdit::transformShapedPoints(ElementWork* e, u32 n, Particle* p, bool bothBuffers) {
  ZeVector3* block = pointtrails::points(p, e->mPointOffset);
  const ZeVector3 anchor = block[2 * n];
  const bool framed = mpJointMatrix && e->mRelationKind == effectset::kFixed;
  const ZeVector3 first = pointtrails::spawnOffset(*e, 0), own = pointtrails::load(e->mOffset);
  const u32 b = p->mBuffer & 1;
  for (u32 copy = 0; copy < 2; ++copy) {
    const u32 buffer = copy == 0 ? b : b ^ 1;
    if (copy == 1 && !bothBuffers) break;
    const ZeVector3 at = pointtrails::load(p->mPos[buffer]);
    ZeVector3* relative = block + buffer * n;
    for (u32 i = 0; i < n; ++i) {
      const ZeVector3 offset = pointtrails::spawnOffset(*e, i);
      // With a joint matrix and a fixed relation the points take the full matrix and are then made
      // relative to the particle. Otherwise only the rotation applies and the offsets count from
      // the first one, so the particle's position does not enter and both rows come out alike.
      relative[i] = framed ? pointtrails::place(e->mWorldMatrix, offset + mOffsetVec + anchor) - at
                           : pointtrails::turn(e->mWorldMatrix, offset - first - own + anchor);
    }
  }
}

void uEffectEdit::bendTrail(u32 n, ElementWork* e, Particle* p) {
  if (n == 0) return;
  const u32 b = p->mBuffer & 1;
  ZeVector3* block = pointtrails::points(p, e->mPointOffset);
  ZeVector3* history = block + 2 * n;
  for (u32 i = n - 1; i > 0; --i) history[i] = history[i - 1];
  const ZeVector3 here = pointtrails::load(p->mPos[b]);
  history[0] = here;
  const ZeVector3 target =
      pointtrails::place(e->mWorldMatrix, block[3 * n] + (mpJointMatrix ? mOffsetVec : ZeVector3(0, 0, 0)));
  ZeVector3* relative = block + b * n;
  relative[0] = ZeVector3(0, 0, 0);
  // With a single point the tail would be the head and overwrite its zero.
  if (n < 2) return;
  relative[n - 1] = target - here;
  for (u32 i = 1; i + 1 < n; ++i) {
    const f32 t = f32(i) / f32(n - 1);
    // The square leaves the front close to the real trail and bends mainly the rear: 5 points have
    // the weights 0, 0.0625, 0.25, 0.5625 and 1.
    const f32 w = t * t;
    relative[i] = history[i] * (1.0f - w) + target * w - here;
  }
}

void uEffectEdit::stepPathChain(ElementWork* e, Particle* p, u32 n) {
  u8* at = p->block<u8>(e->mPointOffset);
  PathRecord path;
  std::memcpy(&path, at + 32u * n, sizeof path);
  ZeVector3* vel = reinterpret_cast<ZeVector3*>(at + 32u * n + effectset::kPathRecordSize);
  ZeVector3* pos = vel + n;
  const u32 b = p->mBuffer & 1;
  stepPath(e, e->mpParam + kParamPathBlock, &path, pos, vel, pointtrails::load(p->mPos[b]), p);
  // stepPath has changed the previous head and the length in the local copy. Without this write
  // the next step would measure the head's movement from an old place.
  std::memcpy(at + 32u * n, &path, sizeof path);
  ZeVector3* relative = reinterpret_cast<ZeVector3*>(at) + b * n;
  for (u32 i = 0; i < n; ++i) relative[i] = pos[i];
}

void uEffectEdit::stepElementPath(ElementWork* e, PathRecord* path) {
  const u32 n = path->mCount;
  ZeVector3* vel = reinterpret_cast<ZeVector3*>(e->mpRelationBuffer + effectset::kPathRecordSize);
  // moveElement flips the parity each step, so the two sets take turns: this one is filled from
  // the other and then stepped, while the other keeps the last step's points. Without the flip
  // each call would start again from the same old set.
  const u32 set = (path->mFlags & PathRecord::kTwoSets) && (e->mMode & ElementWork::kModeParity) ? 1 : 0;
  ZeVector3* pos = vel + n * (1 + set);
  if (path->mFlags & PathRecord::kTwoSets) {
    const ZeVector3* other = vel + n * (2 - set);
    for (u32 i = 0; i < n; ++i) pos[i] = other[i];
  }
  stepPath(e, e->mpRelationParam + kRelationPathBlock, path, pos, vel, pointtrails::load(e->mOrigin),
           nullptr);
}

// ---- The hooks the spawn, the update and the relation preparation call

void uEffectEdit::initPointBlock(ElementWork* e, Particle* p, u32 spawnFlags, const u8* spawnRecord) {
  // A point offset of 0 means that the element has no point block.
  if (!e->mpParam || !e->mPointOffset) return;
  const u32 n = e->mpParam[effectset::kParamPointNum];
  ZeVector3 spawnPoint(0, 0, 0);
  if (spawnRecord) spawnPoint = pointtrails::load(reinterpret_cast<const f32*>(spawnRecord));
  // The type is tested before the layout byte, which a path chain ignores. updatePointBlock has to
  // choose in the same way, since each kind lays out the block differently.
  if (e->mType == effectset::kPathChain) {
    initPathChain(p, e, n);
    return;
  }
  switch (e->mpParam[effectset::kParamPointLayout]) {
    case 0:
      initTrail(e, p, n);
      break;
    case 1:
      initShapedPoints(e, p, n, spawnFlags, spawnPoint);
      break;
    case 2:
      initBentTrail(e, p, n, spawnPoint);
      break;
    default:
      break;
  }
}

void uEffectEdit::updatePointBlock(ElementWork* e, Particle* p, u32 motionFlags) {
  if (!e->mpParam || !e->mPointOffset) return;
  const u32 n = e->mpParam[effectset::kParamPointNum];
  if (e->mType == effectset::kPathChain) {
    stepPathChain(e, p, n);
    return;
  }
  switch (e->mpParam[effectset::kParamPointLayout]) {
    case 0:
      shiftTrail(e, p, n);
      break;
    case 1:
      if (!(motionFlags & kMoveAbsolute)) transformShapedPoints(e, n, p, false);
      break;
    case 2:
      bendTrail(n, e, p);
      break;
    default:
      break;
  }
}

void uEffectEdit::buildPointPath(ElementWork* e) {
  if (!e->mpRelationBuffer || !e->mpRelationParam) return;
  PathRecord path;
  initElementPath(&path, e);
  std::memcpy(e->mpRelationBuffer, &path, sizeof path);
}

// Needs the record that buildPointPath left at the front of the buffer; prepareRelation keeps that
// order through mRelationPrepared.
void uEffectEdit::refreshPointPath(ElementWork* e) {
  if (!e->mpRelationBuffer || !e->mpRelationParam) return;
  PathRecord path;
  std::memcpy(&path, e->mpRelationBuffer, sizeof path);
  stepElementPath(e, &path);
  std::memcpy(e->mpRelationBuffer, &path, sizeof path);
}
