// Where an effect unit stands: the placements, the axis turned onto a
// direction, and the world matrix that follows the parent by the relation
// type.
#include <cmath>
#include <cstring>

#include "core/math/ZeMatrixInverse.h"
#include "effect/particle/uEffectVFR.h"
#include "render/model/uModel.h"

namespace {

// Vectors and matrix rows shorter than this are left as they are, so that nothing is divided by a
// length close to zero.
constexpr f32 kPlaceEpsilon = 1.1920929e-7f;

ZeVector4 quatVector(const ZeQuaternion& q) { return ZeVector4(q.x, q.y, q.z, q.w); }

// [R(q); t]
ZeMatrix rotationAt(const ZeQuaternion& q, const ZeVector3& t) {
  ZeMatrix m;
  uEffectVFR::quatToMatrix(quatVector(q), &m);
  // Row 3 holds the position. Vectors are rows here, so in a product the local matrix stands on
  // the left and the parent's on the right.
  m.m[3] = ZeVector4(t.x, t.y, t.z, 1);
  return m;
}

ZeVector3 translationOf(const ZeMatrix& m) { return ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z); }

// Row 3 is not touched, so a caller can exchange the orientation of a finished matrix and keep the
// position already worked out in it.
void copyRotationRows(ZeMatrix* to, const ZeMatrix& from) {
  for (int r = 0; r < 3; ++r) to->m[r] = from.m[r];
}

ZeVector3 placeCross(const ZeVector3& a, const ZeVector3& b) {
  return ZeVector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

f32 placeLength(const ZeVector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Rows 0-2 times the scale's x, y and z; the translation kept.
ZeMatrix scaledRows(const ZeMatrix& m, const ZeVector3& scale) {
  ZeMatrix out = m;
  const f32 s[3] = {scale.x, scale.y, scale.z};
  for (int r = 0; r < 3; ++r) out.m[r] = ZeVector4(m.m[r].x * s[r], m.m[r].y * s[r], m.m[r].z * s[r], m.m[r].w);
  return out;
}

// A null unit counts as not living, and so does one in a state other than these two. Callers then
// place the effect without the parent's matrices.
bool isLiving(const uCoord* unit) {
  return unit && (unit->getState() == cUnit::kStateInit || unit->getState() == cUnit::kStateActive);
}

}  // namespace

// With the parent gone, updateWorldMatrix rebuilds the matrix from mQuat and mPos alone, so these
// two must hold the whole pose. The order is cut to its low 16 bits.
void uEffectVFR::placeAt(const ZeQuaternion& q, const ZeVector3& p, u32 order) {
  mQuat = q;
  setParentUnit(nullptr);
  mParentNo = -1;
  mOfs = ZeVector3(0, 0, 0);
  mPos = p;
  mUnscaledWorldMat = rotationAt(q, p);
  mWorldMat = scaledRows(mUnscaledWorldMat, mScale);
  mOrder = u16(order);
}

void uEffectVFR::placeByMatrix(const ZeMatrix& m, const ZeVector3& v, u32 order) {
  mUnscaledWorldMat = m;
  mWorldMat = m;
  mOfs = v;
  ZeVector4 q;
  matrixToQuat(m, &q);
  mQuat = ZeQuaternion{q.x, q.y, q.z, q.w};
  const ZeVector3 t = translationOf(m);
  // The offset is turned by the rows of m and then moved by its translation. With identity rows, a
  // translation of (10, 0, 0) and v = (1, 2, 3), mPos becomes (11, 2, 3).
  mPos = ZeVector3(v.x * m.m[0].x + v.y * m.m[1].x + v.z * m.m[2].x, v.x * m.m[0].y + v.y * m.m[1].y + v.z * m.m[2].y,
                   v.x * m.m[0].z + v.y * m.m[1].z + v.z * m.m[2].z) +
         t;
  mOrder = u16(order);
}

// Places the effect at once by the same relation rules that updateWorldMatrix applies later, so
// the first frame already stands right. A negative j follows the parent's own world matrix,
// another value the joint of that number.
void uEffectVFR::bindToParent(const ZeQuaternion& q, cUnit* parent, s32 j, const ZeVector3& o, u32 order) {
  mQuat = q;
  uCoord* coord = parent ? parent->castTo<uCoord>() : nullptr;
  setParentUnit(coord);
  mParentNo = j;
  mOfs = o;
  if (!isLiving(coord)) {
    // Without a living parent there is nothing to be relative to, so the offset itself serves as
    // the position.
    mPos = o;
    mUnscaledWorldMat = rotationAt(q, o);
  } else if (mRelationType == 3) {
    // Relation 3 ignores the parent's matrix and the offset; the effect stays at the mPos it
    // already has.
    mUnscaledWorldMat = rotationAt(q, mPos);
  } else {
    const ZeMatrix& reference = j < 0 ? coord->mWorldMat : coord->getJointMatrix(j);
    mUnscaledWorldMat = rotationAt(q, o) * reference;
    // The position is read from the full product, so it follows the parent. Relation 2 then puts
    // the effect's own rotation back and so takes only the position from the parent.
    mPos = translationOf(mUnscaledWorldMat);
    if (mRelationType == 2) copyRotationRows(&mUnscaledWorldMat, rotationAt(q, o));
  }
  mWorldMat = scaledRows(mUnscaledWorldMat, mScale);
  mOrder = u16(order);
}

void uEffectVFR::setParentUnit(uCoord* parent) {
  // The link is set first, then what depends on it: the model flag, the follow rule of the groups
  // and the lost flag. The model flag is what later allows stripContext to cast the parent to
  // uModel.
  uCoord::setParentUnit(parent);
  if (parent && parent->isKindOf(&uModel::DTI))
    mControl |= kStatusParentModel;
  else
    mControl &= ~kStatusParentModel;
  for (Group& group : mGroups) applyFollowRule(group);
  // A new link, or a deliberate null, ends the lost state. Code that wants to mark the parent as
  // lost must therefore set the flag after this call.
  mControl &= ~kStatusParentLost;
}

void uEffectVFR::setAxisType(u32 code) {
  // The axis code occupies the low byte of mControl; the status bits above it must survive. The
  // rotation depends on the axis, so it is worked out again from the stored direction, except for
  // code 6, which leaves mQuat alone.
  mControl = (mControl & ~0xFFu) | (code & 0xFF);
  if (code != 6) setDir(mDir);
}

// Keeps the starting direction in mPlaceDir, since later calls of setDir overwrite mDir only.
void uEffectVFR::startAt(const ZeVector3& direction) {
  mPlaceDir = direction;
  setDir(direction);
}

// Finds the shortest rotation that takes the effect's axis onto the direction and stores it in
// mQuat. A zero direction is remembered in mDir, but the rotation stays as it was.
void uEffectVFR::setDir(const ZeVector3& direction) {
  mDir = direction;
  if (direction.x == 0.0f && direction.y == 0.0f && direction.z == 0.0f) return;
  ZeVector3 d = direction;
  uCoord* parent = getParent();
  // Under relations 0 and 1 the local rotation is multiplied by the parent's matrix later. The
  // direction is therefore taken back into the parent's space here, or the parent's turn would be
  // applied on top of it.
  if (isLiving(parent) && mRelationType <= 1) {
    const ZeMatrix inverse =
        zemath::inverseOrIdentity(mParentNo < 0 ? parent->mWorldMat : parent->getJointMatrix(mParentNo));
    d = ZeVector3(d.x * inverse.m[0].x + d.y * inverse.m[1].x + d.z * inverse.m[2].x,
                  d.x * inverse.m[0].y + d.y * inverse.m[1].y + d.z * inverse.m[2].y,
                  d.x * inverse.m[0].z + d.y * inverse.m[1].z + d.z * inverse.m[2].z);
    // The inverse may carry a scale, so the length is brought back to 1; the dot product below is
    // a cosine only for unit vectors.
    const f32 l = placeLength(d);
    if (l >= kPlaceEpsilon) d = d * (1.0f / l);
  }
  ZeVector3 a;
  getAxisByCode(&a, getAxisType());
  const f32 c = a.x * d.x + a.y * d.y + a.z * d.z;
  if (c >= -0.999f) {
    // Half-angle form: s is twice the cosine of half the angle, and dividing the cross product by
    // it leaves the sine of the half angle. At 90 degrees c = 0, s = 1.414, the axis part has
    // length 0.707 and w = 0.707. Close to opposite directions s nears zero, hence the limit of
    // -0.999.
    const f32 s = std::sqrt((c + 1.0f) * 2.0f);
    const ZeVector3 axis = placeCross(a, d) * (1.0f / s);
    mQuat = ZeQuaternion{axis.x, axis.y, axis.z, s * 0.5f};
    return;
  }
  // Opposite: a half turn about any axis across a.
  const ZeVector3 helper = std::fabs(a.x) < 0.01f   ? ZeVector3(1, 0, 0)
                           : std::fabs(a.y) < 0.01f ? ZeVector3(0, 1, 0)
                                                    : ZeVector3(0, 0, 1);
  // The helper is a coordinate axis along which a has almost no extent, so the cross product does
  // not vanish. For a = (0, 0, 1) the helper is x and the axis comes out as (0, 1, 0).
  ZeVector3 axis = placeCross(a, helper);
  const f32 l = placeLength(axis);
  if (l >= kPlaceEpsilon) axis = axis * (1.0f / l);
  const f32 half = 3.14159265358979f * 0.5f;
  const f32 sine = std::sin(half);
  mQuat = ZeQuaternion{axis.x * sine, axis.y * sine, axis.z * sine, std::cos(half)};
}

// What happens once the parent is lost or no longer followed: finish at once, raise the end
// request, or call keepHoldOff. Other values let the effect run on.
void uEffectVFR::applyEndType() {
  switch (mEndType) {
    case 0:
      finish();
      break;
    case 1:
      mMode |= kEndRequest;
      break;
    case 2:
      keepHoldOff();
      break;
    default:
      break;
  }
}

// Three cases: a living parent is followed, a parent that has just gone leaves the effect frozen
// where it stood, and an effect without a link stands by its own rotation and position. The scaled
// matrix is derived last in each case.
void uEffectVFR::updateWorldMatrix() {
  uCoord* parent = getParent();
  // A link that was set reads null once its unit is deleted: lost as well.
  const bool linked = parent || !(mpParent == cUnitHandle());
  if (linked && isLiving(parent)) {
    if (mRelationType == 3) {
      mUnscaledWorldMat = rotationAt(mQuat, mPos);
    } else {
      const ZeMatrix local = rotationAt(mQuat, mOfs);
      mUnscaledWorldMat = local * (mParentNo < 0 ? parent->mWorldMat : parent->getJointMatrix(mParentNo));
      mPos = translationOf(mUnscaledWorldMat);
      if (mRelationType == 2) copyRotationRows(&mUnscaledWorldMat, local);
    }
    if (!isParentFollowed()) {
      applyEndType();
    }
  } else if (linked) {
    // The last matrix is turned into mQuat and mPos, because from the next update on the branch
    // without a link rebuilds the matrix from them. Without this the effect would jump back to its
    // parent-relative rotation.
    setParentUnit(nullptr);
    ZeVector4 q;
    matrixToQuat(mUnscaledWorldMat, &q);
    mQuat = ZeQuaternion{q.x, q.y, q.z, q.w};
    mPos = translationOf(mUnscaledWorldMat);
    applyEndType();
    // Must come after setParentUnit, which clears this flag. While it is set, updateGroupMatrix
    // leaves the group matrices as they are.
    mControl |= kStatusParentLost;
  } else {
    mUnscaledWorldMat = rotationAt(mQuat, mPos);
  }
  mWorldMat = scaledRows(mUnscaledWorldMat, mScale);
}

namespace {

template <class T>
T placeField(const u8* block, u32 offset) {
  T v;
  // Copied by bytes, since an offset into the block need not be aligned for T.
  std::memcpy(&v, block + offset, sizeof(T));
  return v;
}

ZeVector3 placeVectorAt(const u8* block, u32 offset) {
  return ZeVector3(placeField<f32>(block, offset), placeField<f32>(block, offset + 4), placeField<f32>(block, offset + 8));
}

ZeQuaternion placeQuatAt(const u8* block, u32 offset) {
  return ZeQuaternion{placeField<f32>(block, offset), placeField<f32>(block, offset + 4), placeField<f32>(block, offset + 8),
                      placeField<f32>(block, offset + 12)};
}

// Rows 0-2 normalised; rows shorter than the epsilon kept.
void placeNormalizeRows(ZeMatrix* m) {
  for (int r = 0; r < 3; ++r) {
    const ZeVector3 row(m->m[r].x, m->m[r].y, m->m[r].z);
    const f32 l = placeLength(row);
    if (l < kPlaceEpsilon) continue;
    m->m[r] = ZeVector4(row.x / l, row.y / l, row.z / l, m->m[r].w);
  }
}

ZeVector3 placePerAxis(const ZeVector3& a, const ZeVector3& b) { return ZeVector3(a.x * b.x, a.y * b.y, a.z * b.z); }

}  // namespace

// Builds the group's matrices from its generator entry in a fixed order: scale, position and
// rotation first, then the emitter matrix, then the particle and hold matrices that use them. It
// reads mUnscaledWorldMat, so updateWorldMatrix has to run before it.
void uEffectVFR::updateGroupMatrix(Group& group) {
  using GF = GeneratorField;
  // A group placed without an entry has nothing to read; a lost parent
  // freezes the matrices where they were.
  const u8* g = group.mpGenerator;
  if (!g || isParentLost()) return;
  const f32 fraction = isFractionPending() ? mTimeInterpolationRate : 0.0f;
  // A vector curve at the group's input (driver 1: one frame back), blended
  // toward the next frame by the pending fraction.
  auto curveAt = [&](u32 field, auto&& eval) -> ZeVector3 {
    const u8* curve = g + placeField<u32>(g, field);
    const u32 header = placeField<u32>(curve, 0);
    u32 input = getCurveFrameForGroup(header, group);
    // At input 0 there is no earlier frame, and the unsigned value would wrap.
    if (((header >> 24) & 7) == 1 && input != 0) --input;
    ZeVector3 v = eval(curve, input);
    if (fraction != 0.0f) {
      const ZeVector3 next = eval(curve, input + 1);
      // Values 2 and 4 at a fraction of 0.25 give 2.5. A fraction of zero saves the second
      // evaluation.
      v = v + (next - v) * fraction;
    }
    return v;
  };
  const u32 mode = placeField<u32>(g, GF::kModeWord);
  // Four-bit fields of one word, with the rotation order in the lowest. 0x00203021 reads as order
  // 1, relation 2, hold 3 and scale mode 2.
  const u32 relation = (mode >> 4) & 0xF, hold = (mode >> 12) & 0xF, scaleMode = (mode >> 20) & 0xF;

  // 1-3. Scale, position and rotation.
  ZeVector3 scale;
  if (group.mState & Group::kScaleCurve) {
    const f32 seeds[3] = {group.mBaseScale.x, group.mBaseScale.y, group.mBaseScale.z};
    scale = placePerAxis(curveAt(GF::kScaleCurve,
                            [&](const u8* c, u32 in) {
                              ZeVector3 out;
                              return *evalCurveVectorSeeded(c, seeds, &out, in, nullptr);
                            }),
                    mScale);
  } else {
    scale = placePerAxis(group.mBaseScale, mScale);
  }
  ZeVector3 t = placeVectorAt(g, GF::kFixedPos);
  if (group.mState & Group::kPosCurve)
    t = curveAt(GF::kPosCurve, [&](const u8* c, u32 in) {
      ZeVector3 out;
      return *evalCurveVectorSeeded(c, group.mPosCurveSeed, &out, in, nullptr);
    });
  ZeQuaternion rotation = placeQuatAt(g, GF::kFixedQuat);
  if (group.mState & Group::kRotCurve) {
    const ZeVector3 angles = curveAt(GF::kRotCurve, [&](const u8* c, u32 in) {
      ZeVector3 out;
      return *evalCurveVectorSeededInt(c, group.mRotCurveSeed, &out, in);
    });
    ZeVector4 q;
    eulerToQuat(mode & 0xF, angles, &q);
    rotation = ZeQuaternion{q.x, q.y, q.z, q.w};
  }
  group.mScale = scale;

  // 4. The emitter matrix by the relation mode.
  uCoord* parent = getParent();
  auto reference = [&](s32 joint) {
    ZeMatrix m = !parent || joint < 0 ? mUnscaledWorldMat : parent->getJointMatrix(joint);
    return m;
  };
  if (relation == 3) {
    group.mMatrix = rotationAt(rotation, t);
  } else {
    ZeMatrix m = reference(placeField<s32>(g, GF::kJoint));
    // Scale modes 0 and 2 strip the scale from the reference, so it does not stretch the offset t.
    // In other modes the offset is stretched with the rows.
    if (scaleMode == 0 || scaleMode == 2) placeNormalizeRows(&m);
    if (relation == 0) t = placePerAxis(t, scale);
    const ZeMatrix local = rotationAt(rotation, t);
    group.mMatrix = local * m;
    if (relation == 2)
      copyRotationRows(&group.mMatrix, local);
    else
      placeNormalizeRows(&group.mMatrix);
  }

  // 5. The particle-space matrix and the uniform particle scale.
  const f32 s = mParticleScale * group.mSizeFactor;
  ZeVector3 axes = mParticle3DScale * s;
  if (scaleMode == 0) {
    axes = placePerAxis(axes, scale);
    // One number has to stand for three axes, so the mean is taken: a scale of (1, 2, 3) counts as
    // 2.
    group.mParticleScale = s * ((scale.x + scale.y + scale.z) * 0.33333334f);
  } else {
    group.mParticleScale = s;
  }
  const ZeMatrix rows = (group.mFlags & kGroupWorldAligned) ? ZeMatrix() : group.mMatrix;
  group.mParticleMatrix = scaledRows(rows, axes);
  // Set again from the emitter, because for world-aligned groups the rows come from a fresh matrix
  // that knows nothing of the emitter's position.
  group.mParticleMatrix.m[3] = group.mMatrix.m[3];

  // 6. The hold matrix.
  if (group.mFlags & Group::kHold) {
    const ZeQuaternion h = placeQuatAt(g, GF::kHoldQuat);
    ZeVector3 p = placeVectorAt(g, GF::kHoldPos);
    if (hold == 3) {
      group.mBaseMatrix = rotationAt(h, p);
    } else {
      ZeMatrix m = parent ? parent->getJointMatrix(placeField<s32>(g, GF::kHoldJoint)) : mUnscaledWorldMat;
      placeNormalizeRows(&m);
      if (hold == 0) p = placePerAxis(p, scale);
      const ZeMatrix local = rotationAt(h, p);
      group.mBaseMatrix = local * m;
      if (hold == 2)
        copyRotationRows(&group.mBaseMatrix, local);
      else
        placeNormalizeRows(&group.mBaseMatrix);
    }
  }
}
