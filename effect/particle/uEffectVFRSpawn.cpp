// Where a particle starts and in which direction it leaves: the spawn shapes
// (boxes, cylinders, spheres, spread evenly over the emission sequence or at
// random), the sub-step spread back along the emitter's path, the strip
// sources (points, segments, curves, splines, triangles of the entry's
// generator strip, optionally on the skinned parent) and the spawn
// direction.
#include <cmath>
#include <cstring>

#include "core/math/ZeMath.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/resource/rEffectStrip.h"
#include "render/model/uModel.h"

namespace {

using SF = uEffectVFR::SpawnField;

template <class T>
T spawnField(const u8* block, u32 offset) {
  T v;
  std::memcpy(&v, block + offset, sizeof(T));
  return v;
}

// sin(r pi / 2) from the sine table, r in [0, 1].
f32 quarterSine(f32 r) { return ZeMath::sinTable[u32(std::lround(r * 1024.0f)) & ZeMath::kSinTableMask]; }

constexpr f32 kTwoPi = 6.2831853f, kPi = 3.14159265f;

// The draws of one shape, in the order the shapes make them.
struct ShapeDraws {
  // Zero is what a shape sees for a draw it does not make.
  f32 f = 0, r1 = 0, r2 = 0, r3 = 0, s = 0;
};

// Collects the random values before any geometry is built, so tableValues and curveFactors can
// share one set. The order of the draws is part of the result: changing it gives other particles
// for the same random sequence.
ShapeDraws drawShape(uEffectVFR& unit, u32 emitIndex, u32 type, u32 divisionNum) {
  ShapeDraws d;
  // With a division number the spread is even and takes no draw. For 4 divisions, emissions 0-4
  // give 0, 0.25, 0.5, 0.75 and 1, and emission 5 starts again at 0.
  d.f = divisionNum ? f32(emitIndex % (divisionNum + 1)) / f32(divisionNum) : unit.drawRandomUnit();
  if (type >= 1 && type <= 3) {
    d.r1 = unit.drawRandomUnit();
    d.r2 = unit.drawRandomUnit();
  } else if (type >= 4 && type <= 6) {
    d.r1 = unit.drawRandomUnit();
    d.s = quarterSine(d.r1);
    d.r2 = unit.drawRandomUnit();
  } else if (type == 7 || type == 8) {
    d.r1 = unit.drawRandomUnit();
    d.r2 = unit.drawRandomUnit();
    d.s = quarterSine(d.r2);
    d.r3 = unit.drawRandomUnit();
  }
  return d;
}

// The three values a shape is built from: the box's half sizes, or the
// cylinder's two radii and its axis coordinate, or the sphere's radii (y
// first drawn, then the others leaning to the inner radius).
void tableValues(u32 type, const f32 z[6], const ShapeDraws& d, f32 v[3]) {
  // Falls from 1 to 0 as the draw rises, and faster at first, so small values are more frequent. A
  // draw of 0.5 gives a sine of 0.707 and a lean of 0.293.
  const f32 lean = 1.0f - d.s;
  switch (type) {
    case 1: case 2: case 3:
      // The six sizes are pairs of base and extent; a box uses only the bases.
      v[0] = z[0], v[1] = z[2], v[2] = z[4];
      return;
    case 4:
      // The coordinate along the axis is spread evenly, while both radii share one lean, so an
      // elliptic ring keeps its relation between the two. With base 2, extent 1 and lean 0.293 a
      // radius is 2.293.
      v[0] = z[0] + d.r2 * z[1], v[1] = z[2] + z[3] * lean, v[2] = z[4] + z[5] * lean;
      return;
    case 5:
      v[0] = z[0] + z[1] * lean, v[1] = z[2] + d.r2 * z[3], v[2] = z[4] + z[5] * lean;
      return;
    case 6:
      v[0] = z[0] + z[1] * lean, v[1] = z[2] + z[3] * lean, v[2] = z[4] + d.r2 * z[5];
      return;
    case 7: case 8:
      v[0] = z[0] + z[1] * lean, v[1] = z[2] + d.r3 * z[3], v[2] = z[4] + z[5] * lean;
      return;
    default:
      v[0] = v[1] = v[2] = 0;
  }
}

// The curve variant's random factors, in place of the table's multipliers.
void curveFactors(u32 type, const ShapeDraws& d, f32 out[3]) {
  const f32 lean = 1.0f - d.s;
  out[0] = out[1] = out[2] = 0;
  // Each factor sits in the slot where tableValues uses it, so a curve and a size table treat the
  // same axis alike. Boxes keep zero factors.
  if (type == 4) out[0] = d.r2, out[1] = lean, out[2] = lean;
  if (type == 5) out[0] = lean, out[1] = d.r2, out[2] = lean;
  if (type == 6) out[0] = lean, out[1] = lean, out[2] = d.r2;
  if (type == 7 || type == 8) out[0] = lean, out[1] = d.r3, out[2] = lean;
}

// Turns the three values into a point around the origin. The first value, f, drives the coordinate
// over which an even emission is spread: one edge of a box, the angle round a cylinder, or the
// angle down from the y axis of a sphere.
ZeVector3 placeShape(u32 type, const f32 v[3], const ShapeDraws& d) {
  const f32 turn = kTwoPi * d.f;
  switch (type) {
    case 1:
      // Maps 0 to 1 onto minus to plus the half size: f = 0.25 with a half size of 2 gives -1.
      return {(2 * d.f - 1) * v[0], (2 * d.r1 - 1) * v[1], (2 * d.r2 - 1) * v[2]};
    case 2:
      return {(2 * d.r1 - 1) * v[0], (2 * d.f - 1) * v[1], (2 * d.r2 - 1) * v[2]};
    case 3:
      return {(2 * d.r1 - 1) * v[0], (2 * d.r2 - 1) * v[1], (2 * d.f - 1) * v[2]};
    case 4:
      return {v[0], v[1] * ZeMath::tableCos(turn), v[2] * ZeMath::tableSin(turn)};
    case 5:
      return {v[0] * ZeMath::tableSin(turn), v[1], v[2] * ZeMath::tableCos(turn)};
    case 6:
      return {v[0] * ZeMath::tableCos(turn), v[1] * ZeMath::tableSin(turn), v[2]};
    case 7: case 8: {
      // Type 7 sweeps from pole to pole, type 8 only from the pole to the equator. At f = 0.5 type
      // 7 is on the equator, type 8 at 45 degrees.
      const f32 a = kTwoPi * d.r1, p = (type == 7 ? kPi : kPi * 0.5f) * d.f;
      const f32 sp = ZeMath::tableSin(p);
      return {v[0] * ZeMath::tableSin(a) * sp, v[1] * ZeMath::tableCos(p), v[2] * ZeMath::tableCos(a) * sp};
    }
    default:
      return {0, 0, 0};
  }
}

ZeVector3 perAxis(const ZeVector3& a, const ZeVector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

ZeVector3 normalised(const ZeVector3& v) {
  const f32 l = v.length();
  // A vector too short to have a direction is returned unchanged, so zero stays zero.
  return l < rEffectStrip::kNormalizeEpsilon ? v : v * (1.0f / l);
}

const rEffectStrip* stripOf(const uEffectVFR::Group& group) {
  // Null when the group has no resources; the callers test for it before they read a strip.
  return group.mpResources ? static_cast<const rEffectStrip*>(group.mpResources->mpGeneratorStrip) : nullptr;
}

// k of n by the order bits: in emission order, reversed, or drawn.
u32 pickIndex(uEffectVFR& unit, u32 word, u32 emitIndex, u32 n) {
  // n must not be zero, since each way takes a remainder by it. For n = 4, emission 5 gives 1 in
  // order and 2 reversed. If both bits are set, the order bit wins.
  if (word & uEffectVFR::kStripInOrder) return emitIndex % n;
  if (word & uEffectVFR::kStripReverse) return n - 1 - emitIndex % n;
  return unit.drawRandomWord() % n;
}

}  // namespace

bool uEffectVFR::calcShapeOffset(u32 emitIndex, const f32 size[6], u32 shapeType, u32 divisionNum,
                                 const ZeVector3& spawnScale, ZeVector3* out) {
  const ShapeDraws d = drawShape(*this, emitIndex, shapeType, divisionNum);
  f32 v[3];
  tableValues(shapeType, size, d, v);
  *out = perAxis(placeShape(shapeType, v, d), spawnScale);
  return true;
}

// Adds two independent offsets, the shape and the way back along the emitter's path. The return
// value tells whether either was asked for; with false the offset is zero.
bool uEffectVFR::calcSpawnOffset(const Group& group, ZeVector3* out, u32 emitIndex, f32 stepFraction) {
  *out = ZeVector3(0, 0, 0);
  const u8* g = group.mpGenerator;
  if (!g) return false;
  bool produced = false;
  const u32 type = g[SF::kShapeType];
  if (type != 0) {
    f32 size[6];
    std::memcpy(size, g + SF::kShapeSize, sizeof size);
    calcShapeOffset(emitIndex, size, type, spawnField<u32>(g, SF::kDivisionNum), group.mSpawnScale, out);
    produced = true;
  }
  const u32 spread = g[SF::kSubStep];
  if (spread == 1 || spread == 2) {
    const ZeVector3 emitter(group.mMatrix.m[3].x, group.mMatrix.m[3].y, group.mMatrix.m[3].z);
    const ZeVector3 back = (spread == 1 ? group.mPrevEmitterPos : group.mSecondRefPos) - emitter;
    // The step back is a distance in the world, and dividing by the group's scale expresses it in
    // the scaled units of the offset. With the emitter at 10, the earlier position at 6, a
    // fraction of 0.5 and a scale of 2, the offset changes by -1.
    for (int k = 0; k < 3; ++k) (*out)[k] += back[k] * stepFraction / group.mScale[k];
    produced = true;
  }
  return produced;
}

// Like the shape part of calcSpawnOffset, but a curve supplies the sizes, so the shape can grow or
// shrink over time.
bool uEffectVFR::calcCurveShapeOffset(const Group& group, u32 emitIndex, ZeVector3* out) {
  *out = ZeVector3(0, 0, 0);
  const u8* g = group.mpGenerator;
  if (!g) return false;
  const u32 type = g[SF::kShapeType];
  if (type == 0) return false;
  const ShapeDraws d = drawShape(*this, emitIndex, type, spawnField<u32>(g, SF::kDivisionNum));
  const u32 curveOffset = spawnField<u32>(g, GeneratorField::kShapeCurve);
  // Stays zero if the entry has no curve or the type is above 8. The offset is then zero, yet the
  // method still returns true.
  f32 v[3] = {0, 0, 0};
  if (curveOffset && type <= 8) {
    const u8* curve = g + curveOffset;
    f32 factors[3];
    curveFactors(type, d, factors);
    ZeVector3 sized;
    // The random factors go in as the curve's seeds, and the vector it returns replaces the size
    // table.
    evalCurveVectorSeeded(curve, factors, &sized, getCurveFrameForGroup(spawnField<u32>(curve, 0), group), nullptr);
    v[0] = sized.x, v[1] = sized.y, v[2] = sized.z;
  }
  *out = perAxis(placeShape(type, v, d), group.mSpawnScale);
  return true;
}

bool uEffectVFR::getSpawnDirection(const Group& group, const ZeVector3& offset, ZeVector3* out) {
  *out = ZeVector3(0, 0, 0);
  const u32 mode = group.mpGenerator ? group.mpGenerator[SF::kDirectionMode] : 0;
  if (mode == 0) return false;
  if (mode == 1 || mode == 2) {
    // Mode 1 points away from the shape's centre, mode 2 towards it. The scale is applied after
    // normalising, so the result generally does not have unit length. Other nonzero modes return
    // true with a zero direction.
    const ZeVector3 n = normalised(mode == 1 ? offset : -offset);
    *out = perAxis(n, group.mScale);
  }
  return true;
}

// ---- Strip sources.

namespace {

struct StripPick {
  const rEffectStrip* mpStrip;
  uModel* mpModel;  // the skinned parent, or null for emitter space
  s32 mJoint;
};

// Decides whether the strip is evaluated on the parent's skinned model or in emitter space. The
// generator is read without a test, so callers must already know that the group has one.
StripPick stripContext(const uEffectVFR& unit, const uEffectVFR::Group& group) {
  StripPick c{stripOf(group), nullptr, 0};
  const u8* g = group.mpGenerator;
  if ((spawnField<u32>(g, SF::kStripWord) & uEffectVFR::kStripSkinned) && unit.getParent() &&
      (unit.mControl & uEffectVFR::kStatusParentModel)) {
    // The cast relies on the flag tested above, which setParentUnit sets only if the parent is a
    // uModel.
    c.mpModel = static_cast<uModel*>(unit.getParent());
    const s32 joint = spawnField<s32>(g, uEffectVFR::GeneratorField::kJoint);
    // The entry's joint comes first, then the effect's own if it is above 0, and joint 0 as the
    // last resort.
    c.mJoint = joint >= 0 ? joint : (unit.getJoint() > 0 ? unit.getJoint() : 0);
  }
  return c;
}

bool failStrip(ZeVector3* point, ZeVector3* direction) {
  *point = *direction = ZeVector3(0, 0, 0);
  return false;
}

// The evaluation of a kind: on the skinned parent (world, true), or in
// emitter space plus the state's offset (false).
template <class Skinned, class Local>
bool evalStrip(const StripPick& c, const uEffectVFR::StripState* state, ZeVector3* point, ZeVector3* direction,
               Skinned skinned, Local local) {
  const ZeVector3 offset = state ? state->mOffset : ZeVector3(0, 0, 0);
  // On the model the offset is handed into the evaluation, because the result is already in world
  // space. In emitter space it can simply be added afterwards.
  if (c.mpModel) return skinned(offset);
  local();
  *point += offset;
  return false;
}

}  // namespace

// With pick set, a point is chosen and recorded in the state; without it the recorded choice is
// evaluated again, so a particle can stay on its point while the model moves. With neither pick
// nor state, element 0 of the fixed strip is used. False is returned both on failure and for a
// result in emitter space.
bool uEffectVFR::stripPointSource(const Group& group, ZeVector3* point, ZeVector3* direction, StripState* state,
                                  u32 emitIndex, bool pick) {
  const StripPick c = stripContext(*this, group);
  const u8* g = group.mpGenerator;
  const u32 word = spawnField<u32>(g, SF::kStripWord);
  u32 strip = spawnField<u16>(g, SF::kFixedStrip), element = 0;
  if (!c.mpStrip) return failStrip(point, direction);
  if (pick) {
    if ((word & kStripAny) && c.mpStrip->mPartsNum) strip = drawRandomWord() % c.mpStrip->mPartsNum;
    const u32 n = c.mpStrip->getPointNum(strip);
    if (strip >= c.mpStrip->mPartsNum || n == 0) return failStrip(point, direction);
    element = pickIndex(*this, word, emitIndex, n);
    if (state) state->mStrip = strip, state->mElement = element;
  } else if (state) {
    strip = state->mStrip, element = state->mElement;
  }
  const rEffectStrip::Point* points = c.mpStrip->getPoints(strip);
  // Tested again after the choice, as the values may have come from a state that does not fit this
  // strip.
  if (!points || element >= c.mpStrip->getPointNum(strip)) return failStrip(point, direction);
  const ZeVector3& scale = group.mSpawnScale;
  return evalStrip(
      c, state, point, direction,
      [&](const ZeVector3& offset) {
        return c.mpStrip->getPoint(strip, element, scale, offset, c.mpModel, c.mJoint, point, direction);
      },
      [&] {
        const rEffectStrip::Point& p = points[element];
        *point = ZeVector3(p.mPos[0] * scale.x, p.mPos[1] * scale.y, p.mPos[2] * scale.z);
        *direction = ZeVector3(p.mDir[0], p.mDir[1], p.mDir[2]);
      });
}

// Finds a segment and the fraction along it for the segment, curve and spline sources. A true
// result guarantees that the strip exists, has at least minPoints points and contains the segment,
// and the callers rely on this without testing again.
bool uEffectVFR::pickStripSegment(const Group& group, StripState* state, u32 emitIndex, bool pick, u32 minPoints,
                                  u32* outStrip, u32* outPointNum, u32* outSegment, f32* outFraction) {
  const rEffectStrip* strips = stripOf(group);
  const u8* g = group.mpGenerator;
  const u32 word = spawnField<u32>(g, SF::kStripWord);
  const bool closed = word & kStripClosed;
  const u32 stripNum = strips ? strips->mPartsNum : 0;
  u32 strip = spawnField<u16>(g, SF::kFixedStrip), segment = 0;
  f32 fraction = 0;
  auto valid = [&](u32 s) { return s < stripNum && strips->getPointNum(s) >= minPoints && minPoints > 0; };
  if (!pick) {
    // The fraction is kept in the first weight; only the triangle source needs the second.
    if (state) strip = state->mStrip, segment = state->mElement, fraction = state->mWeight[0];
    if (!valid(strip)) return false;
  } else {
    if (!stripNum) return false;
    const u32 divisionNum = spawnField<u32>(g, SF::kDivisionNum);
    if (divisionNum) {
      const u32 k = pickIndex(*this, word, emitIndex, divisionNum);
      if (word & kStripAny) {
        // One position runs over all strips: its whole part is the strip and the rest the place
        // along it. With 3 strips, 6 divisions and k = 3, v is 1.5, so strip 1 is taken half way;
        // with 5 open points that is segment 2, fraction 0.
        const f32 v = f32(k) * f32(stripNum) / f32(divisionNum);
        strip = u32(v);
        if (!valid(strip)) return false;
        const u32 n = strips->getPointNum(strip);
        const f32 w = (v - f32(strip)) * f32(closed ? n : n - 1);
        segment = u32(w);
        fraction = w - f32(segment);
      } else {
        if (!valid(strip)) return false;
        const u32 n = strips->getPointNum(strip);
        if (closed) {
          // Divided by the full division number, because the end of a closed strip is its start
          // again and must not be hit twice. With 3 points, 4 divisions and k = 1, v is 0.75:
          // segment 0, fraction 0.75.
          const f32 v = f32(k) * f32(n) / f32(divisionNum);
          segment = u32(v);
          fraction = v - f32(segment);
        } else if (k + 1 >= divisionNum) {
          // This case also catches a division number of 1, for which the formula below would
          // divide by zero.
          segment = n - 1;  // the last point
        } else {
          // One less than the division number, so that both ends are reached. With 3 points and 5
          // divisions, k = 1 gives 0.5, the middle of segment 0, and k = 4 gives the last point.
          const f32 v = f32(k) * f32(n - 1) / f32(divisionNum - 1);
          segment = u32(v);
          fraction = v - f32(segment);
        }
      }
    } else {
      if (word & kStripAny) strip = drawRandomWord() % stripNum;
      if (!valid(strip)) return false;
      const u32 n = strips->getPointNum(strip);
      const u32 m = closed ? n : n - 1;
      // A single open point has no segment, and pickIndex must not be given zero.
      if (m == 0) return false;
      segment = pickIndex(*this, word, emitIndex, m);
      fraction = (word & kStripCentred) ? 0.5f : drawRandomUnit();
    }
    if (state) state->mStrip = strip, state->mElement = segment, state->mWeight[0] = fraction;
  }
  const u32 n = strips->getPointNum(strip);
  // A state from elsewhere may name a segment past the strip.
  if (segment >= n) return false;
  *outStrip = strip, *outPointNum = n, *outSegment = segment, *outFraction = fraction;
  return true;
}

bool uEffectVFR::stripSegmentSource(const Group& group, ZeVector3* point, ZeVector3* direction, StripState* state,
                                    u32 emitIndex, bool pick) {
  u32 strip, n, segment;
  f32 t;
  if (!pickStripSegment(group, state, emitIndex, pick, 2, &strip, &n, &segment, &t)) return failStrip(point, direction);
  // Fetched only after the pick has succeeded, so the strip in it is known to exist.
  const StripPick c = stripContext(*this, group);
  // The remainder joins the last segment of a closed strip back to point 0.
  const u32 pts[2] = {segment, (segment + 1) % n};
  return evalStrip(
      c, state, point, direction,
      [&](const ZeVector3& o) { return c.mpStrip->lerp(strip, pts, t, group.mSpawnScale, o, c.mpModel, c.mJoint, point, direction); },
      [&] { c.mpStrip->lerpLocal(strip, pts, t, group.mSpawnScale, point, direction); });
}

bool uEffectVFR::stripCurveSource(const Group& group, ZeVector3* point, ZeVector3* direction, StripState* state,
                                  u32 emitIndex, bool pick) {
  u32 strip, n, segment;
  f32 t;
  if (!pickStripSegment(group, state, emitIndex, pick, 2, &strip, &n, &segment, &t)) return failStrip(point, direction);
  const StripPick c = stripContext(*this, group);
  // The curve needs the segment's two ends and the point after them.
  const u32 a = (segment + 1) % n, b = (segment + 2) % n;
  const bool closed = spawnField<u32>(group.mpGenerator, SF::kStripWord) & kStripClosed;
  const ZeVector3& scale = group.mSpawnScale;
  // On an open strip of 4 points, segment 1 uses points 1, 2 and 3. For segment 2 the following
  // point would wrap to 0, so b is less than a and the segment is drawn straight below.
  if (closed || a < b) {
    const u32 pts[3] = {segment, a, b};
    return evalStrip(
        c, state, point, direction,
        [&](const ZeVector3& o) { return c.mpStrip->hermite(strip, pts, t, scale, o, c.mpModel, c.mJoint, point, direction); },
        [&] { c.mpStrip->hermiteLocal(strip, pts, t, scale, point, direction); });
  }
  const u32 pts[2] = {segment, a};
  return evalStrip(
      c, state, point, direction,
      [&](const ZeVector3& o) { return c.mpStrip->lerp(strip, pts, t, scale, o, c.mpModel, c.mJoint, point, direction); },
      [&] { c.mpStrip->lerpLocal(strip, pts, t, scale, point, direction); });
}

bool uEffectVFR::stripSplineSource(const Group& group, ZeVector3* point, ZeVector3* direction, StripState* state,
                                   u32 emitIndex, bool pick) {
  const bool closed = spawnField<u32>(group.mpGenerator, SF::kStripWord) & kStripClosed;
  u32 strip, n, s;
  f32 t;
  // The cubic needs four points. A closed strip can repeat its points by wrapping, so one is
  // enough there, while an open strip must really have four.
  if (!pickStripSegment(group, state, emitIndex, pick, closed ? 1 : 4, &strip, &n, &s, &t))
    return failStrip(point, direction);
  const StripPick c = stripContext(*this, group);
  const ZeVector3& scale = group.mSpawnScale;
  u32 pts[4], h = 1;
  if (closed) {
    // The window starts one point before the segment, wrapping at the seam: for 5 points and
    // segment 0 it is 4, 0, 1, 2.
    const u32 first = s == 0 ? n - 1 : s - 1;
    for (u32 k = 0; k < 4; ++k) pts[k] = (first + k) % n;
  } else if (s + 1 >= n) {
    // The last point of an open strip, as it stands.
    return evalStrip(
        c, state, point, direction,
        [&](const ZeVector3& o) { return c.mpStrip->getPoint(strip, s, scale, o, c.mpModel, c.mJoint, point, direction); },
        [&] {
          const rEffectStrip::Point& p = c.mpStrip->getPoints(strip)[s];
          *point = ZeVector3(p.mPos[0] * scale.x, p.mPos[1] * scale.y, p.mPos[2] * scale.z);
          *direction = ZeVector3(p.mDir[0], p.mDir[1], p.mDir[2]);
        });
  } else {
    // h is the segment's place within the window of four. At either end the window is shifted to
    // stay inside the strip: with 6 points, segment 0 takes points 0-3 with h = 0, segment 2 takes
    // 1-4 with h = 1, and segment 4 takes 2-5 with h = 2.
    h = s == 0 ? 0 : (s == n - 2 ? 2 : 1);
    for (u32 k = 0; k < 4; ++k) pts[k] = s - h + k;
  }
  return evalStrip(
      c, state, point, direction,
      [&](const ZeVector3& o) { return c.mpStrip->cubic(strip, pts, h, t, scale, o, c.mpModel, c.mJoint, point, direction); },
      [&] { c.mpStrip->cubicLocal(strip, pts, h, t, scale, point, direction); });
}

// Works like stripPointSource with its pick and state, but chooses a triangle and a place inside
// it. Both weights are recorded too, so the same spot is found again in later evaluations.
bool uEffectVFR::stripTriangleSource(const Group& group, ZeVector3* point, ZeVector3* direction, StripState* state,
                                     u32 emitIndex, bool pick) {
  const StripPick c = stripContext(*this, group);
  if (!c.mpStrip) return failStrip(point, direction);
  const u8* g = group.mpGenerator;
  const u32 word = spawnField<u32>(g, SF::kStripWord);
  const u32 fixed = spawnField<u16>(g, SF::kFixedStrip);
  u32 strip = fixed, tri = 0;
  f32 w[2] = {0, 0};
  if (pick) {
    if ((word & kStripAny) && c.mpStrip->mPartsNum) {
      strip = drawRandomWord() % c.mpStrip->mPartsNum;
      // A strip drawn at random may have no triangles; the entry's fixed strip then takes its
      // place.
      if (c.mpStrip->getTriangleNum(strip) == 0) strip = fixed;
    }
    const u32 e = c.mpStrip->getTriangleNum(strip);
    if (e == 0) return failStrip(point, direction);
    tri = pickIndex(*this, word, emitIndex, e);
    if (word & kStripCentred) {
      w[0] = w[1] = 1.0f / 3.0f;
    } else {
      w[0] = drawRandomUnit();
      // The second weight is a share of what the first has left, so their sum does not exceed 1.
      // Draws of 0.5 and 0.5 give weights of 0.5, 0.25 and 0.25.
      w[1] = (1.0f - w[0]) * drawRandomUnit();
    }
    if (state) state->mStrip = strip, state->mElement = tri, state->mWeight[0] = w[0], state->mWeight[1] = w[1];
  } else if (state) {
    strip = state->mStrip, tri = state->mElement, w[0] = state->mWeight[0], w[1] = state->mWeight[1];
  }
  // A recorded triangle may lie outside the strip's present count, so the test is made for both
  // ways of arriving here.
  if (tri >= c.mpStrip->getTriangleNum(strip)) return failStrip(point, direction);
  const f32 weights[3] = {w[0], w[1], 1.0f - w[0] - w[1]};
  return evalStrip(
      c, state, point, direction,
      [&](const ZeVector3& o) {
        return c.mpStrip->triangle(strip, tri, weights, group.mSpawnScale, o, c.mpModel, c.mJoint, point, direction);
      },
      [&] { c.mpStrip->triangleLocal(strip, tri, weights, group.mSpawnScale, point, direction); });
}

// True means that point and direction are in world space on the skinned model. False covers a
// result in emitter space as well as failure, so it must not be read as an error.
bool uEffectVFR::evalStripSource(const Group& group, ZeVector3* point, ZeVector3* direction, StripState* state,
                                 u32 emitIndex, bool pick) {
  if (!group.mpGenerator) return false;
  // The first byte of the strip word selects the source, while the sources read the same word as
  // 32 bits for their options. An unknown kind leaves point and direction untouched, unlike a
  // failed source, which sets them to zero.
  switch (group.mpGenerator[SF::kStripWord]) {
    case 0: return stripPointSource(group, point, direction, state, emitIndex, pick);
    case 1: return stripSegmentSource(group, point, direction, state, emitIndex, pick);
    case 2: return stripCurveSource(group, point, direction, state, emitIndex, pick);
    case 3: return stripSplineSource(group, point, direction, state, emitIndex, pick);
    case 4: return stripTriangleSource(group, point, direction, state, emitIndex, pick);
    default: return false;
  }
}
