// Strip point evaluation: points of a strip placed by the point mode, then
// blended linearly, along a Hermite or cubic curve, or inside a triangle.
// Nothing here allocates; the skin matrix is built in place per point.
#include <cmath>

#include "effect/resource/rEffectStrip.h"
#include "geometry/ZeCurve.h"
#include "render/model/uModel.h"

namespace {

// Passed by the position-only and local gathers, which take no offset of their own, so that they
// can share gatherPoints.
constexpr ZeVector3 kNoOffset{0, 0, 0};

ZeVector3 scaled(const f32* p, const ZeVector3& s) { return {p[0] * s.x, p[1] * s.y, p[2] * s.z}; }

// Either array may be null, since the position-only gathers pass no direction array.
void clearOut(ZeVector3* pos, ZeVector3* dir, u32 n) {
  for (u32 i = 0; i < n; ++i) {
    if (pos) pos[i] = ZeVector3();
    if (dir) dir[i] = ZeVector3();
  }
}

ZeVector3 lerpOf(const ZeVector3* v, f32 t) { return v[0] * (1.0f - t) + v[1] * t; }

// From v0 to v1 with tangents v1 - v0 and v2 - v1.
ZeVector3 hermiteOf(const ZeVector3* v, f32 t) {
  const f32 t2 = t * t, t3 = t2 * t;
  // At t = 0 only h00 is 1 and the result is v0; at t = 1 only h01 is 1 and it is v1. At t = 0.5
  // the weights are 0.5, 0.125, 0.5 and -0.125, so v2 bends the curve without lying on it.
  const f32 h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = 3 * t2 - 2 * t3, h11 = t3 - t2;
  return v[0] * h00 + (v[1] - v[0]) * h10 + v[1] * h01 + (v[2] - v[1]) * h11;
}

// The cubic through v0..v3 at parameters 0..3, at the segment's stretch.
ZeVector3 cubicOf(const ZeVector3* v, u32 segment, f32 t) {
  // c[1] is the constant term and c[4] the cubic one; c[0] is not read here.
  ZeVector4 c[5];
  ZeCurve::cubicCoefficients(v, c);
  // f is kept in single precision before the scale, as the emitters expect.
  const f32 f = 0.33333334f * f32(segment) + 0.33333334f * t;
  // Segment 1 at t = 0.5 gives f = 0.5 and u = 1.5, halfway between v1 and v2. Segments 0 to 2
  // with t from 0 to 1 cover the whole curve.
  const f32 u = 3.0f * f;
  ZeVector3 out;
  for (int k = 0; k < 3; ++k) out[k] = ((c[4][k] * u + c[3][k]) * u + c[2][k]) * u + c[1][k];
  return out;
}

// The weights are used as given: (1, 0, 0) returns v[0], and only weights that sum to 1 keep the
// result in the triangle's plane.
ZeVector3 triangleOf(const ZeVector3* v, const f32* w) { return v[0] * w[0] + v[1] * w[1] + v[2] * w[2]; }

// The interpolating operations: gather, blend positions and directions the
// same way, normalise the direction; "no point" gives zero outputs.
template <u32 N, class Blend>
bool blendPoints(const rEffectStrip& strip, u32 part, const u32* points, const ZeVector3& scale,
                 const ZeVector3& offset, uModel* model, s32 jointNo, ZeVector3* pos, ZeVector3* dir,
                 Blend blend) {
  ZeVector3 p[N], d[N];
  bool world;
  if (!strip.gatherPoints(part, points, N, scale, offset, model, jointNo, p, d, &world)) {
    *pos = ZeVector3(), *dir = ZeVector3();
    return false;
  }
  *pos = blend(p);
  *dir = rEffectStrip::normalize(blend(d));
  // False therefore covers two cases: a refused point, with zero outputs, and a strip evaluated
  // without a model, with valid local outputs.
  return world;
}

// As blendPoints, but no direction is fetched or blended, and no offset is taken.
template <u32 N, class Blend>
bool blendPointPos(const rEffectStrip& strip, u32 part, const u32* points, const ZeVector3& scale,
                   uModel* model, s32 jointNo, ZeVector3* pos, Blend blend) {
  ZeVector3 p[N];
  bool world;
  if (!strip.gatherPointPos(part, points, N, scale, model, jointNo, p, &world)) {
    *pos = ZeVector3();
    return false;
  }
  *pos = blend(p);
  return world;
}

// Without a model there is no world flag to report, so a refused point shows only as zero outputs.
template <u32 N, class Blend>
void blendLocal(const rEffectStrip& strip, u32 part, const u32* points, const ZeVector3& scale,
                ZeVector3* pos, ZeVector3* dir, Blend blend) {
  ZeVector3 p[N], d[N];
  if (!strip.gatherLocalPoints(part, points, N, scale, p, d)) {
    *pos = ZeVector3(), *dir = ZeVector3();
    return;
  }
  *pos = blend(p);
  *dir = rEffectStrip::normalize(blend(d));
}

// The point indices of triangle `tri`; past every part for an unknown one,
// which the gathers refuse.
void trianglePoints(const rEffectStrip& strip, u32 part, u32 tri, u32* points) {
  points[0] = points[1] = points[2] = ~0u;
  if (tri < strip.getTriangleNum(part))
    for (u32 k = 0; k < 3; ++k) points[k] = strip.getTriangles(part)[tri].mIndex[k];
}

}  // namespace

// Blending shortens unit directions: halfway between two perpendicular ones the length is about
// 0.707. A vector shorter than the epsilon comes back unchanged, so a zero direction stays zero
// instead of being divided by zero.
ZeVector3 rEffectStrip::normalize(const ZeVector3& v) {
  const f32 length = std::sqrt(v.dot(v));
  return length < kNormalizeEpsilon ? v : v * (1.0f / length);
}

// A strip without joints, or a model with fewer joints than the strip, is not skinned;
// gatherPoints then places every point by the one joint the caller names.
bool rEffectStrip::isSkinned(const uModel* model) const {
  return model && mJointNum != 0 && model->mJointNum >= mJointNum;
}

void rEffectStrip::skinMatrix(const Point& point, uModel* model, ZeMatrix* out) {
  // The loop below only adds to the matrix, so it has to start from zero.
  for (int r = 0; r < 4; ++r) out->m[r] = ZeVector4(0, 0, 0, 0);
  for (u32 k = 0; k < 4; ++k) {
    const u8 weight = point.mWeight[k];
    // The first zero weight after slot 0 ends the list, so used weights must be packed at the
    // front: {128, 0, 127, 0} applies the 128 alone.
    if (k > 0 && weight == 0) break;
    // The point stores a joint number, not an array index; the model's map turns it into the index
    // used for both matrices below.
    const u8 index = model->mpJointNoMap[point.mJointNo[k]];
    // A joint number the model does not hold adds nothing.
    if (index >= model->mJointNum) continue;
    ZeMatrix inverseBind;
    model->getResourceJointMatrix(&inverseBind, index);
    // The order matters, as matrix products do not commute: the inverse bind matrix stays on the
    // left of the joint's world matrix.
    const ZeMatrix product = inverseBind * model->mJoint[index].mWorldMat;
    // Weights 128 and 127 become about 0.502 and 0.498. The sum is not rescaled afterwards, so the
    // bytes of a point need to add up to 255 for a full-strength matrix.
    const f32 w = f32(weight) / 255.0f;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) out->m[r][c] += product.m[r][c] * w;
  }
}

// All the evaluators reach their points through here. The placement is chosen once per call:
// skinned, by a single joint, or local when there is no model.
bool rEffectStrip::gatherPoints(u32 part, const u32* points, u32 n, const ZeVector3& scale,
                                const ZeVector3& offset, uModel* model, s32 jointNo, ZeVector3* pos,
                                ZeVector3* dir, bool* world) const {
  *world = model != nullptr;
  // Every index is checked before anything is placed, so the outputs are either all valid or all
  // zero, and the second loop can dereference findPoint without a test.
  for (u32 i = 0; i < n; ++i)
    if (!findPoint(part, points[i])) {
      clearOut(pos, dir, n);
      *world = false;
      return false;
    }
  const bool skinned = isSkinned(model);
  // One joint serves all n points, so it is looked up once; jointNo is not read for a skinned
  // strip or without a model.
  const ZeMatrix* joint = model && !skinned ? &model->getJointMatrix(jointNo) : nullptr;
  for (u32 i = 0; i < n; ++i) {
    const Point& p = *findPoint(part, points[i]);
    const ZeVector3 direction(p.mDir[0], p.mDir[1], p.mDir[2]);
    if (skinned) {
      // Each point has its own joints and weights, so the matrix cannot be shared across the loop.
      ZeMatrix skin;
      skinMatrix(p, model, &skin);
      // Skinned points take the scale but not the offset.
      if (pos) pos[i] = skin.transformPoint(scaled(p.mPos, scale));
      if (dir) dir[i] = normalize(skin.transformVector(direction));
    } else if (joint) {
      // The offset is added before the transform, so it turns and moves with the joint.
      if (pos) pos[i] = joint->transformPoint(scaled(p.mPos, scale) + offset);
      if (dir) dir[i] = normalize(joint->transformVector(direction));
    } else {
      if (pos) pos[i] = scaled(p.mPos, scale) + offset;
      // Local directions are handed over as stored, without normalising.
      if (dir) dir[i] = direction;
    }
  }
  return true;
}

bool rEffectStrip::gatherPointPos(u32 part, const u32* points, u32 n, const ZeVector3& scale, uModel* model,
                                  s32 jointNo, ZeVector3* pos, bool* world) const {
  // The null direction array makes gatherPoints skip the direction work.
  return gatherPoints(part, points, n, scale, kNoOffset, model, jointNo, pos, nullptr, world);
}

bool rEffectStrip::gatherLocalPoints(u32 part, const u32* points, u32 n, const ZeVector3& scale,
                                     ZeVector3* pos, ZeVector3* dir) const {
  bool world;
  // The null model selects the local branch, where the joint number -1 is never read.
  return gatherPoints(part, points, n, scale, kNoOffset, nullptr, -1, pos, dir, &world);
}

bool rEffectStrip::getPoint(u32 part, u32 point, const ZeVector3& scale, const ZeVector3& offset,
                            uModel* model, s32 jointNo, ZeVector3* pos, ZeVector3* dir) const {
  bool world;
  if (!gatherPoints(part, &point, 1, scale, offset, model, jointNo, pos, dir, &world)) return false;
  // With no model the outputs are filled in local space and the result is still false.
  return world;
}

bool rEffectStrip::getPointPos(u32 part, u32 point, const ZeVector3& scale, uModel* model, s32 jointNo,
                               ZeVector3* pos) const {
  bool world;
  return gatherPointPos(part, &point, 1, scale, model, jointNo, pos, &world) && world;
}

bool rEffectStrip::lerp(u32 part, const u32 points[2], f32 t, const ZeVector3& scale, const ZeVector3& offset,
                        uModel* model, s32 jointNo, ZeVector3* pos, ZeVector3* dir) const {
  // t = 0 gives points[0] and t = 1 gives points[1]; t is not clamped, so values outside that
  // range extrapolate.
  return blendPoints<2>(*this, part, points, scale, offset, model, jointNo, pos, dir,
                        [t](const ZeVector3* v) { return lerpOf(v, t); });
}
bool rEffectStrip::lerpPos(u32 part, const u32 points[2], f32 t, const ZeVector3& scale, uModel* model,
                           s32 jointNo, ZeVector3* pos) const {
  return blendPointPos<2>(*this, part, points, scale, model, jointNo, pos,
                          [t](const ZeVector3* v) { return lerpOf(v, t); });
}
void rEffectStrip::lerpLocal(u32 part, const u32 points[2], f32 t, const ZeVector3& scale, ZeVector3* pos,
                             ZeVector3* dir) const {
  blendLocal<2>(*this, part, points, scale, pos, dir, [t](const ZeVector3* v) { return lerpOf(v, t); });
}

bool rEffectStrip::hermite(u32 part, const u32 points[3], f32 t, const ZeVector3& scale,
                           const ZeVector3& offset, uModel* model, s32 jointNo, ZeVector3* pos,
                           ZeVector3* dir) const {
  // The curve runs from points[0] to points[1]; points[2] only sets the tangent at the end.
  return blendPoints<3>(*this, part, points, scale, offset, model, jointNo, pos, dir,
                        [t](const ZeVector3* v) { return hermiteOf(v, t); });
}
bool rEffectStrip::hermitePos(u32 part, const u32 points[3], f32 t, const ZeVector3& scale, uModel* model,
                              s32 jointNo, ZeVector3* pos) const {
  return blendPointPos<3>(*this, part, points, scale, model, jointNo, pos,
                          [t](const ZeVector3* v) { return hermiteOf(v, t); });
}
void rEffectStrip::hermiteLocal(u32 part, const u32 points[3], f32 t, const ZeVector3& scale, ZeVector3* pos,
                                ZeVector3* dir) const {
  blendLocal<3>(*this, part, points, scale, pos, dir, [t](const ZeVector3* v) { return hermiteOf(v, t); });
}

bool rEffectStrip::cubic(u32 part, const u32 points[4], u32 segment, f32 t, const ZeVector3& scale,
                         const ZeVector3& offset, uModel* model, s32 jointNo, ZeVector3* pos,
                         ZeVector3* dir) const {
  // All four points shape every segment; the segment number only selects which third of the curve
  // t runs along.
  return blendPoints<4>(*this, part, points, scale, offset, model, jointNo, pos, dir,
                        [segment, t](const ZeVector3* v) { return cubicOf(v, segment, t); });
}
bool rEffectStrip::cubicPos(u32 part, const u32 points[4], u32 segment, f32 t, const ZeVector3& scale,
                            uModel* model, s32 jointNo, ZeVector3* pos) const {
  return blendPointPos<4>(*this, part, points, scale, model, jointNo, pos,
                          [segment, t](const ZeVector3* v) { return cubicOf(v, segment, t); });
}
void rEffectStrip::cubicLocal(u32 part, const u32 points[4], u32 segment, f32 t, const ZeVector3& scale,
                              ZeVector3* pos, ZeVector3* dir) const {
  blendLocal<4>(*this, part, points, scale, pos, dir,
                [segment, t](const ZeVector3* v) { return cubicOf(v, segment, t); });
}

bool rEffectStrip::triangle(u32 part, u32 tri, const f32 weights[3], const ZeVector3& scale,
                            const ZeVector3& offset, uModel* model, s32 jointNo, ZeVector3* pos,
                            ZeVector3* dir) const {
  u32 points[3];
  // An unknown triangle leaves indices that the gather refuses, so it ends in zero outputs and
  // false like any missing point.
  trianglePoints(*this, part, tri, points);
  return blendPoints<3>(*this, part, points, scale, offset, model, jointNo, pos, dir,
                        [weights](const ZeVector3* v) { return triangleOf(v, weights); });
}
void rEffectStrip::triangleLocal(u32 part, u32 tri, const f32 weights[3], const ZeVector3& scale,
                                 ZeVector3* pos, ZeVector3* dir) const {
  u32 points[3];
  trianglePoints(*this, part, tri, points);
  blendLocal<3>(*this, part, points, scale, pos, dir,
                [weights](const ZeVector3* v) { return triangleOf(v, weights); });
}

bool rEffectStrip::getPartPositions(u32 part, const ZeVector3& scale, uModel* model, s32 jointNo,
                                    ZeVector3* out, u32 capacity) const {
  const u32 n = getPointNum(part);
  // These refusals leave the output array untouched. A capacity equal to the point count is
  // enough.
  if (!getPoints(part) || !out || n > capacity) return false;
  // Each gather below overwrites this, so the starting value is returned only for a part with no
  // points.
  bool world = model != nullptr;
  for (u32 i = 0; i < n; ++i) gatherPointPos(part, &i, 1, scale, model, jointNo, out + i, &world);
  return world;
}
