// The vertex fills of the point types (1, 3, 4, 6, 13): one effect vertex a
// point in the draw context's scratch slice, the positions exact or blended
// between the particle's two states and optionally cut to the run of points
// that moved, then the colour and width gradients along the chain, the
// scalar and, for the quad row, the texture coordinates of the pattern cell.
#include <cstring>

#include "effect/draw/uEffectVFRDrawQuad.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/resource/rEffectAnimation.h"
#include "effect/set/ParticleBodies.h"
#include "effect/set/RecordField.h"
#include "effect/set/uEffectEdit.h"

using effectset::ElementWork;
using effectset::field;
using effectset::Particle;

namespace chainfill {

using DrawVertex = uEffectEdit::DrawVertex;

// A gradient setting: kind (0 none), shape, split point.
struct Gradient {
  // Four bytes in the record: kind, shape, then the 16-bit split at offset + 2. That is why the
  // width gradient at 292 directly follows the colour gradient at 288.
  u8 kind, shape;
  u16 split;
  static Gradient at(const u8* record, u32 offset) {
    return {record[offset], record[offset + 1], field<u16>(record, offset + 2)};
  }
};

// The drawn values of one state, or the blend of two.
struct ChainValues {
  // Entry 0 of each pair belongs to the chain's start and entry 1 to its end; writeAttrs runs the
  // gradients between them.
  u32 colour[2];
  f32 scalar;
  f32 width[2];
};

// Both states' points lie one after the other, mPointOffset bytes from the particle's own start: n
// entries for state 0, then n for state 1. With 8 points, state 1 starts at entry 8. The points
// are relative, so a caller adds positionOf for the same state.
const ZeVector3* relativePoints(const ElementWork& e, const Particle& p, u32 state) {
  const u32 n = e.mpParam[effectset::kParamPointNum];
  return reinterpret_cast<const ZeVector3*>(reinterpret_cast<const u8*>(&p) + e.mPointOffset) + state * n;
}
ZeVector3 positionOf(const Particle& p, u32 state) {
  return ZeVector3(p.mPos[state][0], p.mPos[state][1], p.mPos[state][2]);
}
void putPosition(DrawVertex& v, const ZeVector3& at) {
  v.mPos[0] = at.x;
  v.mPos[1] = at.y;
  v.mPos[2] = at.z;
}
ZeVector3 positionIn(const DrawVertex& v) { return ZeVector3(v.mPos[0], v.mPos[1], v.mPos[2]); }

// The colours, scalar and widths along `count` entries of a chain of n
// points: the gradients' splits cut to the entries with the run's rule.
void writeAttrs(DrawVertex* out, u32 count, u32 n, const ChainValues& v, Gradient colour,
                const Gradient* width) {
  // A trimmed fill reports 0 when nothing moved. Leaving here keeps count - 1 from wrapping to a
  // huge index.
  if (count == 0) return;
  const u32 last = count - 1;
  // Fixed point with 8 fraction bits, cut toward zero: 1.5 is stored as 384. The 16-bit field
  // holds values from -128 to just under 128.
  const s16 scalar = s16(s32(v.scalar * 256.0f));
  const u32 colourSplit = effectdraw::runKnee(colour.split, count, n);
  // A null width means the vertices carry no width gradient; mWidth then stays untouched.
  const u32 widthSplit = width ? effectdraw::runKnee(width->split, count, n) : 0;
  for (u32 i = 0; i < count; ++i) {
    out[i].mScalar = scalar;
    // With kind 0 the whole chain keeps the first colour and the second is never read.
    u32 c = v.colour[0];
    if (colour.kind)
      uEffectVFR::lerpColor(&c, v.colour[0], v.colour[1],
                            uEffectVFR::calcGradientWeight(i, last, colour.shape, colour.kind, colourSplit));
    out[i].mColor = c;
    if (!width) continue;
    f32 w = v.width[0];
    if (width->kind) {
      const f32 t = uEffectVFR::calcGradientWeight(i, last, width->shape, width->kind, widthSplit);
      // Weight 0 gives the start width and 1 the end width: widths 2 and 6 at weight 0.25 give 2 *
      // 0.75 + 6 * 0.25 = 3.
      w = v.width[0] * (1.0f - t) + v.width[1] * t;
    }
    out[i].mWidth = w;
  }
}

// The state's values of a body with a colour pair and a scalar, blended
// toward the other state by t when `blend`.
template <class Body>
ChainValues pairValues(const Body& b, u32 drawn, u32 built, f32 t, bool blend) {
  // The widths stay zero because the callers that use these values pass no width gradient to
  // writeAttrs.
  ChainValues v{{b.mColor[drawn][0], b.mColor[drawn][1]}, b.mValue[drawn], {0, 0}};
  if (!blend) return v;
  for (u32 k = 0; k < 2; ++k) uEffectVFR::lerpColor(&v.colour[k], b.mColor[drawn][k], b.mColor[built][k], t);
  // The blend starts from the drawn state: at t = 0 the scalar equals the unblended one, and at t
  // = 1 it reaches the built state's.
  v.scalar = b.mValue[drawn] + (b.mValue[built] - b.mValue[drawn]) * t;
  return v;
}

ChainValues ribbonValues(const effectset::PointChainBody& b, u32 drawn, u32 built, f32 t, bool blend) {
  using B = effectset::PointChainBody;
  const f32* s = b.mDraw[drawn];
  // The ribbon's two widths come from the width and height slots of its draw values: the first is
  // the width at the start of the chain, the second at its end.
  ChainValues v{{b.mColor[drawn][0], b.mColor[drawn][1]}, s[B::kValue], {s[B::kWidth], s[B::kHeight]}};
  if (!blend) return v;
  const f32* n = b.mDraw[built];
  for (u32 k = 0; k < 2; ++k) uEffectVFR::lerpColor(&v.colour[k], b.mColor[drawn][k], b.mColor[built][k], t);
  v.scalar = s[B::kValue] + (n[B::kValue] - s[B::kValue]) * t;
  v.width[0] = s[B::kWidth] + (n[B::kWidth] - s[B::kWidth]) * t;
  v.width[1] = s[B::kHeight] + (n[B::kHeight] - s[B::kHeight]) * t;
  return v;
}

// Null when the element has no links, no primary resource or one of another class. getPatternCell
// accepts that null and answers with no cell.
const rEffectAnimation* animationOf(const ElementWork& e) {
  return e.mpLinks ? dynamic_cast<const rEffectAnimation*>(e.mpLinks->mpPrimary) : nullptr;
}

// The colour gradient of types 1, 3, 6 and 13; the type-4 line's.
constexpr u32 kColourGradient = 288, kLineColourGradient = 192, kWidthGradient = 292;
// Byte offsets into the element's parameter record, read as f32 by the quad row alone.
constexpr u32 kParamUScale = 256, kParamVScale = 260;

}  // namespace chainfill

// Takes the number of segments, one less than the points. The callers read first and last as point
// indices, both included.
bool uEffectEdit::findMovedSpan(u32 segments, const ZeVector3* points, u32* first, u32* last) {
  return effectdraw::findMovingRunBy(
      segments, [points](u32 i) { return points[i]; }, first, last);
}

void uEffectEdit::fillTrailPoints(const ElementWork* e, const Particle* p, DrawVertex* out, u32 n) {
  // Bit 0 of mBuffer names the built state; the exact fills draw the other one. The blended fills
  // start from that same state, so both give the same positions at rate 0.
  const u32 s = (p->mBuffer & 1) ^ 1;
  const ZeVector3* points = chainfill::relativePoints(*e, *p, s);
  const ZeVector3 at = chainfill::positionOf(*p, s);
  for (u32 i = 0; i < n; ++i) chainfill::putPosition(out[i], points[i] + at);
}

u32 uEffectEdit::fillTrailPointsTrimmed(u32 n, const ElementWork* e, const Particle* p, DrawVertex* out) {
  const u32 s = (p->mBuffer & 1) ^ 1;
  const ZeVector3* points = chainfill::relativePoints(*e, *p, s);
  u32 first = 0, last = 0;
  // The test for n < 2 must come first: n - 1 would wrap for 0, and a single point has no segment.
  // Returning 0 means no vertex was written.
  if (n < 2 || !findMovedSpan(n - 1, points, &first, &last)) return 0;
  const ZeVector3 at = chainfill::positionOf(*p, s);
  // The run is packed to the front of out: with first 2 and last 5, point 2 lands in vertex 0 and
  // the result is 4. The attribute fill has to be given this count, not the full point number.
  for (u32 i = first; i <= last; ++i) chainfill::putPosition(out[i - first], points[i] + at);
  return last - first + 1;
}

void uEffectEdit::fillTrailPointsLerp(const ElementWork* e, const Particle* p, DrawVertex* out, u32 n) const {
  const u32 b = p->mBuffer & 1, s = b ^ 1;
  const ZeVector3* from = chainfill::relativePoints(*e, *p, s);
  const ZeVector3* to = chainfill::relativePoints(*e, *p, b);
  const ZeVector3 fromAt = chainfill::positionOf(*p, s), toAt = chainfill::positionOf(*p, b);
  const f32 t = mTimeInterpolationRate;
  for (u32 i = 0; i < n; ++i) {
    // Each state's point is joined with that state's own particle position before blending, so the
    // particle's movement is blended along with the chain's shape. A coordinate going from 10 to
    // 14 at rate 0.25 gives 11.
    const ZeVector3 old = from[i] + fromAt;
    chainfill::putPosition(out[i], old + (to[i] + toAt - old) * t);
  }
}

u32 uEffectEdit::fillTrailPointsLerpTrimmed(const ElementWork* e, const Particle* p, DrawVertex* out,
                                            u32 n) const {
  // The run is searched in the blended positions, so all n vertices are written first. The slice
  // needs room for n even when fewer are returned.
  fillTrailPointsLerp(e, p, out, n);
  u32 first = 0, last = 0;
  if (n < 2 || !effectdraw::findMovingRunBy(
                   n - 1, [out](u32 i) { return chainfill::positionIn(out[i]); }, &first, &last))
    return 0;
  // Moving the run down in ascending order reads each position before it is overwritten. With
  // first 0 the copy would be onto itself, which memcpy does not allow. Only positions move, so
  // colours, scalar and widths must be filled after this, with the returned count.
  if (first > 0)
    for (u32 i = first; i <= last; ++i) std::memcpy(out[i - first].mPos, out[i].mPos, sizeof out[i].mPos);
  return last - first + 1;
}

// For trimmed chains: count is what the trimmed position fill returned. The variants without N
// cover every point of the chain.
const rEffectAnimation::Pattern* uEffectEdit::fillPointAttrsN(const ElementWork* e, const Particle* p,
                                                              DrawVertex* out, u32 count) const {
  return fillRibbonAttrs(e, p, out, count, false);
}
const rEffectAnimation::Pattern* uEffectEdit::fillPointAttrs(const ElementWork* e, const Particle* p,
                                                             DrawVertex* out) const {
  return fillRibbonAttrs(e, p, out, e->mpParam[effectset::kParamPointNum], false);
}
const rEffectAnimation::Pattern* uEffectEdit::fillPointAttrsLerpN(const ElementWork* e, const Particle* p,
                                                                  DrawVertex* out, u32 count) const {
  return fillRibbonAttrs(e, p, out, count, true);
}
const rEffectAnimation::Pattern* uEffectEdit::fillPointAttrsLerp(const ElementWork* e, const Particle* p,
                                                                 DrawVertex* out) const {
  return fillRibbonAttrs(e, p, out, e->mpParam[effectset::kParamPointNum], true);
}

// Writes the vertices even when the pattern yields no cell; the null result leaves that case to
// the caller.
const rEffectAnimation::Pattern* uEffectEdit::fillRibbonAttrs(const ElementWork* e, const Particle* p,
                                                              DrawVertex* out, u32 count, bool blend) const {
  const auto& body = *p->block<effectset::PointChainBody>(effectset::kBodyAt);
  const u32 b = p->mBuffer & 1;
  const u8* r = e->mpParam;
  const chainfill::Gradient width = chainfill::Gradient::at(r, chainfill::kWidthGradient);
  // Both the vertex count and the full point number go in, so that the gradient splits, set for
  // the whole chain, can be fitted to a shortened run.
  chainfill::writeAttrs(out, count, r[effectset::kParamPointNum],
                        chainfill::ribbonValues(body, b ^ 1, b, mTimeInterpolationRate, blend),
                        chainfill::Gradient::at(r, chainfill::kColourGradient), &width);
  return getPatternCell(chainfill::animationOf(*e), body.mPattern);
}

const rEffectAnimation::Pattern* uEffectEdit::fillQuadPointAttrs(const ElementWork* e, const Particle* p,
                                                                 DrawVertex* out) const {
  return fillQuadRowAttrs(e, p, out, false);
}
const rEffectAnimation::Pattern* uEffectEdit::fillQuadPointAttrsLerp(const ElementWork* e, const Particle* p,
                                                                     DrawVertex* out) const {
  return fillQuadRowAttrs(e, p, out, true);
}

const rEffectAnimation::Pattern* uEffectEdit::fillQuadRowAttrs(const ElementWork* e, const Particle* p,
                                                               DrawVertex* out, bool blend) const {
  const auto& body = *p->block<effectset::PointQuadsBody>(effectset::kBodyAt);
  const u32 b = p->mBuffer & 1;
  const u8* r = e->mpParam;
  const u32 n = r[effectset::kParamPointNum];
  // This row is never trimmed, so count and chain length are the same n. The null width leaves
  // mWidth as it was.
  chainfill::writeAttrs(out, n, n, chainfill::pairValues(body, b ^ 1, b, mTimeInterpolationRate, blend),
                        chainfill::Gradient::at(r, chainfill::kColourGradient), nullptr);
  const rEffectAnimation::Pattern* cell = getPatternCell(chainfill::animationOf(*e), body.mPattern);
  // Without a cell there is no rectangle to spread, so the texture coordinates keep their old
  // contents and the caller gets null.
  if (cell) {
    const s16 rect[4] = {cell->mLeft, cell->mTop, cell->mWidth, cell->mHeight};
    spreadStripUv(rect, out, n, field<f32>(r, chainfill::kParamUScale),
                  field<f32>(r, chainfill::kParamVScale), body.mPattern.mFlags);
  }
  return cell;
}

void uEffectEdit::fillLinePointAttrs(const ElementWork* e, const Particle* p, DrawVertex* out) const {
  fillLineAttrs(e, p, out, false);
}
void uEffectEdit::fillLinePointAttrsLerp(const ElementWork* e, const Particle* p, DrawVertex* out) const {
  fillLineAttrs(e, p, out, true);
}

// The line has no pattern, hence no cell to return, and its colour gradient sits at its own record
// offset.
void uEffectEdit::fillLineAttrs(const ElementWork* e, const Particle* p, DrawVertex* out, bool blend) const {
  const auto& body = *p->block<effectset::PointBandBody>(effectset::kBodyAt);
  const u32 b = p->mBuffer & 1;
  const u32 n = e->mpParam[effectset::kParamPointNum];
  chainfill::writeAttrs(out, n, n, chainfill::pairValues(body, b ^ 1, b, mTimeInterpolationRate, blend),
                        chainfill::Gradient::at(e->mpParam, chainfill::kLineColourGradient), nullptr);
}
