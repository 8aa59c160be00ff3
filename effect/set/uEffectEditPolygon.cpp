// The polygons of types 2 and 14: every particle one textured quad with a
// rotation of its own, not turned toward the camera. The pre-draw pass
// places the four world corners (and, for a lit element, two lighting axes)
// at the display time; the renderers copy them into four vertices.
#include <cmath>
#include <cstring>

#include "effect/QuadParam.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/resource/rEffectAnimation.h"
#include "effect/set/ParticleBodies.h"
#include "effect/set/RecordField.h"
#include "effect/set/uEffectEdit.h"
#include "render/prim/sPrim.h"
#include "render/trans/cTrans.h"

using effectset::ElementWork;
using effectset::field;
using effectset::Particle;
using effectset::PolygonBody;

namespace polygonquads {

// At t = 0 this gives a, at t = 1 it gives b up to rounding. t is not clamped, so a rate outside 0
// to 1 would extrapolate.
f32 mix(f32 a, f32 b, f32 t) { return a + (b - a) * t; }
ZeVector3 mix3(const f32* a, const f32* b, f32 t) {
  return ZeVector3(mix(a[0], b[0], t), mix(a[1], b[1], t), mix(a[2], b[2], t));
}

// A 3 x 3 of rows.
struct Rows {
  // Indexed m[row][column] and meant for row vectors on the left, the same convention as rowTimes.
  // Multiplying on the right therefore adds a turn that is applied after those already in the
  // matrix.
  f32 m[3][3];
  // This times the rotation about X, Y or Z by (c, s): each touches two
  // columns.
  void timesX(f32 c, f32 s) {
    // Both old column values are copied first, because each new column needs the two of them.
    // Writing r[1] in place would feed the changed value into r[2].
    for (auto& r : m) {
      const f32 a = r[1], b = r[2];
      r[1] = a * c - b * s, r[2] = a * s + b * c;
    }
  }
  void timesY(f32 c, f32 s) {
    for (auto& r : m) {
      const f32 a = r[0], b = r[2];
      r[0] = a * c + b * s, r[2] = b * c - a * s;
    }
  }
  void timesZ(f32 c, f32 s) {
    for (auto& r : m) {
      const f32 a = r[0], b = r[1];
      r[0] = a * c - b * s, r[1] = a * s + b * c;
    }
  }
};

// The rotation of the angles in the order's axes, first axis leftmost
// (Rx = [[1, 0, 0], [0, cx, sx], [0, -sx, cx]] and so on); the identity for
// other codes.
Rows eulerRows(u32 order, const ZeVector3& a) {
  Rows r{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  // This also guards the kAxes lookup below, which has six rows.
  if (order > 5) return r;
  const f32 cx = std::cos(a.x), sx = std::sin(a.x), cy = std::cos(a.y), sy = std::sin(a.y);
  const f32 cz = std::cos(a.z), sz = std::sin(a.z);
  // The axes of each order, left to right: 0 x, 1 y, 2 z.
  static constexpr u8 kAxes[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  // Each call multiplies on the right, so the first axis in the row ends leftmost and acts first
  // on a row vector. Order 5, for example, builds Rz * Ry * Rx and turns a corner about Z, then Y,
  // then X.
  for (u8 axis : kAxes[order]) {
    if (axis == 0)
      r.timesX(cx, sx);
    else if (axis == 1)
      r.timesY(cy, sy);
    else
      r.timesZ(cz, sz);
  }
  return r;
}

// Uses the upper 3 x 3 only. Any translation in the fourth row is ignored, so callers add the
// centre themselves.
ZeVector3 rowTimes(const ZeVector3& q, const ZeMatrix& m) {
  return ZeVector3(q.x * m.m[0].x + q.y * m.m[1].x + q.z * m.m[2].x,
                   q.x * m.m[0].y + q.y * m.m[1].y + q.z * m.m[2].y,
                   q.x * m.m[0].z + q.y * m.m[1].z + q.z * m.m[2].z);
}
// w is a 4 x 4 stored row after row, with the translation in elements 12 to 14. This form is for
// points; turnByWorld leaves the translation out and is for directions.
ZeVector3 placeByWorld(const f32* w, const ZeVector3& v) {
  return ZeVector3(v.x * w[0] + v.y * w[4] + v.z * w[8] + w[12], v.x * w[1] + v.y * w[5] + v.z * w[9] + w[13],
                   v.x * w[2] + v.y * w[6] + v.z * w[10] + w[14]);
}
// Any scale in the matrix stays in the result, which is why the lighting axes are brought back to
// unit length afterwards.
ZeVector3 turnByWorld(const f32* w, const ZeVector3& v) {
  return ZeVector3(v.x * w[0] + v.y * w[4] + v.z * w[8], v.x * w[1] + v.y * w[5] + v.z * w[9],
                   v.x * w[2] + v.y * w[6] + v.z * w[10]);
}
// A vector shorter than kTinyLength is returned unchanged, which avoids dividing by a length of
// zero.
ZeVector3 unitOrAsIs(const ZeVector3& v) {
  const f32 length = std::sqrt(v.lengthSq());
  return length < uEffectEdit::kTinyLength ? v : v * (1.0f / length);
}

}  // namespace polygonquads

// Returns the corners before rotation, relative to the pivot, and the particle's own rotation
// separately. buildQuadCorners needs them apart because it may append the element's alignment to
// the rotation and sends the lighting axes through the same matrix.
void uEffectEdit::makeQuadBasis(ZeVector3 corners[4], const Particle* p, ZeMatrix* rotation,
                                const u8* r) const {
  const auto& b = *p->block<PolygonBody>(effectset::kBodyAt);
  // The low bit of mBuffer selects the copy the latest step wrote, and the other copy holds the
  // step before. Blending from last to now by t gives the value at the display time.
  const u32 now = p->mBuffer & 1, last = now ^ 1;
  const f32 t = mTimeInterpolationRate;
  const f32 w = polygonquads::mix(b.mWidth[last], b.mWidth[now], t),
            h = polygonquads::mix(b.mHeight[last], b.mHeight[now], t);
  // The pivot's x and y ranges.
  f32 x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  // w and h are half sizes: pivot 0 centres the quad, while the other codes put the pivot on a
  // corner or an edge middle and span the full 2w or 2h. With w = 3 and h = 2, pivot 0 gives x
  // -3..3 and y -2..2, and pivot 4 gives x 0..6 and y 0..4. An unlisted code leaves all four
  // bounds at 0, so the quad collapses to a point.
  switch (r[kParamQuadPivot]) {
    case 0:
      x0 = -w, x1 = w, y0 = -h, y1 = h;
      break;
    case 1:
      x0 = -2 * w, y0 = -2 * h;
      break;
    case 2:
      x1 = 2 * w, y0 = -2 * h;
      break;
    case 3:
      x0 = -2 * w, y1 = 2 * h;
      break;
    case 4:
      x1 = 2 * w, y1 = 2 * h;
      break;
    case 5:
      x0 = -w, x1 = w, y0 = -2 * h;
      break;
    case 6:
      x0 = -w, x1 = w, y1 = 2 * h;
      break;
    case 7:
      x0 = -2 * w, y0 = -h, y1 = h;
      break;
    case 8:
      x1 = 2 * w, y0 = -h, y1 = h;
      break;
    default:
      break;
  }
  const u32 plane = r[kParamQuadPlane];
  // Cleared first so that a plane code above 6 leaves defined corners, all lying on the pivot.
  for (u32 k = 0; k < 4; ++k) corners[k] = ZeVector3(0, 0, 0);
  // Codes 0 and 1 lie in x = 0, codes 2 and 3 in y = 0, codes 4 to 6 in z = 0. Within a plane, the
  // paired code swaps x0 and x1, which mirrors the quad and reverses its winding. Corners 0 and 1
  // share one horizontal edge and 2 and 3 the opposite one, an order the texture coordinates and
  // the vertex writer rely on.
  switch (plane) {
    case 0:
      corners[0] = {0, y1, x1}, corners[1] = {0, y1, x0}, corners[2] = {0, y0, x1}, corners[3] = {0, y0, x0};
      break;
    case 1:
      corners[0] = {0, y1, x0}, corners[1] = {0, y1, x1}, corners[2] = {0, y0, x0}, corners[3] = {0, y0, x1};
      break;
    case 2:
      corners[0] = {x0, 0, y0}, corners[1] = {x1, 0, y0}, corners[2] = {x0, 0, y1}, corners[3] = {x1, 0, y1};
      break;
    case 3:
      corners[0] = {x1, 0, y0}, corners[1] = {x0, 0, y0}, corners[2] = {x1, 0, y1}, corners[3] = {x0, 0, y1};
      break;
    case 4:
    case 6:
      corners[0] = {x0, y1, 0}, corners[1] = {x1, y1, 0}, corners[2] = {x0, y0, 0}, corners[3] = {x1, y0, 0};
      break;
    case 5:
      corners[0] = {x1, y1, 0}, corners[1] = {x0, y1, 0}, corners[2] = {x1, y0, 0}, corners[3] = {x0, y0, 0};
      break;
    default:
      break;
  }
  // Four consecutive floats, one per corner, stretch that corner's distance from the pivot. A
  // corner lying on the pivot does not move, and unequal factors make the quad a trapezoid or
  // another irregular shape.
  for (u32 k = 0; k < 4; ++k) corners[k] = corners[k] * field<f32>(r, kParamQuadCornerScale + 4 * k);
  // The angles are blended before the matrix is built, so the result is a pure rotation at any t.
  // Blending two finished matrices would shear and shrink the quad in between.
  const polygonquads::Rows rows = polygonquads::eulerRows(
      r[kParamQuadEulerOrder], polygonquads::mix3(b.mAngles[last], b.mAngles[now], t));
  *rotation = ZeMatrix::identity();
  for (u32 i = 0; i < 3; ++i) rotation->m[i] = ZeVector4(rows.m[i][0], rows.m[i][1], rows.m[i][2], 0);
}

// Runs from runPreDrawPasses and leaves its results in each particle's mCorner and mAxes.
// drawQuads copies them without recomputing, so this has to run after the particles have their
// final positions and before the draw.
void uEffectEdit::buildQuadCorners(ElementWork* e) {
  const u8* r = e->mpParam;
  if (!r) return;
  const f32 t = mTimeInterpolationRate;
  const u32 plane = r[kParamQuadPlane];
  const bool lit = field<u16>(r, kParamLightGroup) != 0;
  const ZeVector3 direction(e->mDirection[0], e->mDirection[1], e->mDirection[2]);
  const bool fixed = e->mRelationKind == effectset::kFixed;
  enum { kOnModel, kAligned, kFree, kGuided } placement;
  // The order of the tests matters: a fixed element with a model is placed through the world
  // matrix even when it also uses the unit's direction.
  if (fixed && mpModel.get())
    placement = kOnModel;
  else if (fixed && usesUnitDirection(*e))
    placement = kAligned;
  else
    placement = fixed ? kFree : kGuided;
  // Stays the identity unless the quads are aligned or follow the direction. Aligned quads choose
  // the axis by their plane code, following ones by kParamQuadDirAxis.
  ZeMatrix align = ZeMatrix::identity();
  if (placement == kAligned) makeAxisRotation(plane, direction, &align);
  // Guided quads turn onto the element's direction only when they follow it.
  const bool follows = placement == kGuided && r[kParamQuadFollowDir] && usesUnitDirection(*e);
  if (follows) makeAxisRotation(r[kParamQuadDirAxis], direction, &align);
  const ZeVector3 firstOffset =
      e->mpSpawnOffsets ? ZeVector3(field<f32>(e->mpSpawnOffsets, 0), field<f32>(e->mpSpawnOffsets, 4),
                                    field<f32>(e->mpSpawnOffsets, 8))
                        : ZeVector3(0, 0, 0);
  for (Particle* p = e->mpLiveFirst; p; p = p->mpNext) {
    auto& b = *p->block<PolygonBody>(effectset::kBodyAt);
    ZeVector3 q[4];
    ZeMatrix rotation;
    makeQuadBasis(q, p, &rotation, r);
    // With row vectors the particle's own rotation acts first and the turn onto the element's
    // direction second. Swapping the factors would spin the quad about the wrong axes.
    if (follows) rotation = rotation * align;
    const u32 now = p->mBuffer & 1;
    ZeVector3 centre = polygonquads::mix3(p->mPos[now ^ 1], p->mPos[now], t);
    // On a model the centre comes from the relation block in element space, not from the blended
    // mPos. The world matrix then carries it, so the quad takes the pose that updateElementFrame
    // last stored.
    if (placement == kOnModel) {
      const f32* source = p->block<f32>(e->mRelationOffset);
      centre = ZeVector3(source[0], source[1], source[2]) + firstOffset;
      // Matches updateElementFrame, which adds mOffsetVec to the offset under the same condition
      // before transforming it.
      if (mpJointMatrix) centre = centre + mOffsetVec;
    }
    // One rule for the corners and the lighting axes; `point` adds the centre.
    auto carry = [&](const ZeVector3& v, bool point) {
      ZeVector3 out = polygonquads::rowTimes(v, rotation);
      switch (placement) {
        case kOnModel:
          return point ? polygonquads::placeByWorld(e->mWorldMatrix, out + centre)
                       : polygonquads::turnByWorld(e->mWorldMatrix, out);
        case kAligned:
          if (point) return polygonquads::rowTimes(out, align) + centre;
          // Directions take alignVector here, while corners go through the align matrix and then
          // have the centre added.
          alignVector(plane, direction, &out, out);
          return out;
        default:
          return point ? out + centre : out;
      }
    };
    for (u32 k = 0; k < 4; ++k) {
      const ZeVector3 c = carry(q[k], true);
      b.mCorner[k][0] = c.x, b.mCorner[k][1] = c.y, b.mCorner[k][2] = c.z;
    }
    // An unlit element still stores these defaults, so mAxes holds defined values when drawQuads
    // copies it.
    ZeVector3 forward(0, 0, 1), up(0, 0, 1);
    if (lit) {
      getAxisPair(plane, b.mPattern.mFlags, &up, &forward);
      // Carried as a direction, without the centre, then normalised because the world matrix may
      // contain scale.
      forward = polygonquads::unitOrAsIs(carry(forward, false));
      up = polygonquads::unitOrAsIs(carry(up, false));
    }
    // Forward fills elements 0 to 2 and up fills 3 to 5. The vertex writers receive them in this
    // order through mShared.
    const f32 axes[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
    for (u32 k = 0; k < 6; ++k) b.mAxes[k] = axes[k];
  }
}

// Shared body of the four draw entry points. blend chooses the writers that interpolate colour and
// scalar by t, and view adds the distance fade and the occlusion tests. The corners are already at
// the display time in both cases.
void uEffectEdit::drawQuads(cTrans* context, ElementWork* e, bool blend, bool view) {
  const u8* r = e->mpParam;
  const u8* fade = view ? r + kParamQuadFade : nullptr;
  if (fade && !passesOcclusionGate(fade)) return;
  const auto* animation = e->mpLinks ? dynamic_cast<const rEffectAnimation*>(e->mpLinks->mpPrimary) : nullptr;
  sPrim* prim = sPrim::get();
  if (!animation || !prim) return;
  sPrim::Context* batch = prim->begin(context, e->mDrawGroup, this);
  if (!batch) return;
  const u32 drawFlags = field<u32>(r, kParamDrawFlagsWord);
  // One depth key, taken from the element's origin, serves all its quads. A negative key drops the
  // whole element.
  const s32 key =
      calcDepthKey(batch, ZeVector3(e->mOrigin[0], e->mOrigin[1], e->mOrigin[2]),
                   field<u16>(r, kParamLightGroup), drawFlags, field<u16>(r, kParamFixedDepthKey));
  if (key < 0) return;
  // A single texture group is registered once here. With two or more, the set is chosen per
  // particle in the loop, after its pattern cell is known.
  const u32 groups = e->mpLinks->mTextureGroupNum;
  if (groups == 1) batch->mTextureSetNo = registerTextureGroup(*e, 0);
  const u8 vertexByte = r[kParamVertexByte];
  const u16 vertexParam = u16(field<s16>(r, kParamVertexParam));
  const f32 t = mTimeInterpolationRate;
  const f32 uScale = field<f32>(r, kParamQuadUScale), vScale = field<f32>(r, kParamQuadVScale);
  const cTrans::PassState* state = context->mpState;
  const ZeVector3 eye = state ? ZeVector3(state->mViewI.m[3].x, state->mViewI.m[3].y, state->mViewI.m[3].z)
                              : ZeVector3(0, 0, 0);
  // The f32 after the colour and the two bytes after the scalar stay 0.
  DrawVertex v[4] = {};
  for (Particle* p = e->mpLiveFirst; p; p = p->mpNext) {
    auto& b = *p->block<PolygonBody>(effectset::kBodyAt);
    const u32 now = p->mBuffer & 1, last = now ^ 1;
    f32 f = 1.0f;
    if (fade) {
      const auto& dir = *p->block<effectset::DirectionBlock>(e->mDirectionOffset);
      // Without blending s is 0, so position and direction come from the previous step's copy.
      const f32 s = blend ? t : 0.0f;
      const ZeVector3 at = polygonquads::mix3(p->mPos[last], p->mPos[now], s);
      f = calcViewFade(fade, eye, at, polygonquads::mix3(dir.mDirection[last], dir.mDirection[now], s));
      // Fully faded particles leave before the occlusion test, so they push no record.
      if (f <= 0.0f) continue;
      if (fade[kFadeOcclusion] && !pushOcclusionRecord(batch, fade, at)) continue;
    }
    const rEffectAnimation::Pattern* cell = getPatternCell(animation, b.mPattern);
    if (!cell) continue;
    if (groups >= 2) {
      // A cell naming a group beyond the element's count is skipped, since there is no such group
      // to register.
      if (cell->mTexGroup >= groups) continue;
      batch->mTextureSetNo = registerTextureGroup(*e, cell->mTexGroup);
    }
    QuadState quad;
    std::memcpy(quad.mCorner, b.mCorner, sizeof quad.mCorner);
    // Colour and scalar go over in both copies, because the writer picks or blends them by the
    // index it is given. Corners and axes exist once.
    quad.mColor[0] = b.mColor[0], quad.mColor[1] = b.mColor[1];
    quad.mScalar[0] = b.mValue[0], quad.mScalar[1] = b.mValue[1];
    std::memcpy(quad.mShared, b.mAxes, sizeof quad.mShared);
    if (blend)
      fade ? writeQuadBlendFaded(quad, u8(now), v, t, f) : writeQuadBlend(quad, u8(now), v, t);
    else
      fade ? writeQuadFaded(quad, u8(now), v, f) : writeQuadPlain(quad, u8(now), v);
    const s16 rect[4] = {cell->mLeft, cell->mTop, cell->mWidth, cell->mHeight};
    setPatternUv(rect, v, uScale, vScale, b.mPattern.mFlags);
    DrawVertex corners[4];
    // The conversion works on a copy, so v keeps its layout and its zeroed fields for the next
    // particle.
    std::memcpy(corners, v, sizeof corners);
    const QuadParam* q = toWriterVertices(corners, 4, true);
    uEffectVFR::writeVertsType2(batch, q[0], q[1], q[2], q[3], vertexByte, b.mWords.mWord[0],
                                b.mWords.mWord[1], vertexParam, key);
  }
}

void uEffectEdit::drawQuad(cTrans* context, ElementWork* e) { drawQuads(context, e, false, false); }
void uEffectEdit::drawQuadLerp(cTrans* context, ElementWork* e) { drawQuads(context, e, true, false); }
void uEffectEdit::drawViewQuad(cTrans* context, ElementWork* e) { drawQuads(context, e, false, true); }
void uEffectEdit::drawViewQuadLerp(cTrans* context, ElementWork* e) { drawQuads(context, e, true, true); }
