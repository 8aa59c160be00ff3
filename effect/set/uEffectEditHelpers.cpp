// Small operations the element code and the element renderers share: the
// element culling test, the vertex fills of one particle state or of two
// blended by the time fraction, the pattern coordinates, the key counters,
// the axis tables and the turn of an axis onto a direction.
#include <cmath>
#include <cstring>
#include <utility>

#include "effect/particle/EffectFacing.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/resource/rEffectStrip.h"
#include "effect/set/RecordField.h"
#include "effect/set/uEffectEdit.h"

using effectset::ElementWork;
using effectset::field;
using effectset::roundUp16;
using effectset::Particle;

namespace {

f32 lerp(f32 a, f32 b, f32 t) { return a + (b - a) * t; }

// Blends two packed colours through uEffectVFR::lerpColor and hands the result back by value, so
// that it can be nested inside fadeAlpha.
u32 blendColor(u32 a, u32 b, f32 t) {
  u32 out;
  uEffectVFR::lerpColor(&out, a, b, t);
  return out;
}

// Scales only the top byte of the colour and leaves the other three untouched. The product is
// truncated, not rounded: alpha 255 at scale 0.5 becomes 127.
u32 fadeAlpha(u32 colour, f32 scale) {
  return (colour & 0x00FFFFFFu) | (u32(f32(colour >> 24) * scale) & 0xFF) << 24;
}

// One quad: every corner with the colour, the scalar x 256 and the shared
// words.
void writeQuad(const uEffectEdit::QuadState& q, uEffectEdit::DrawVertex* v, u32 colour, f32 scalar) {
  for (u32 k = 0; k < 4; ++k) {
    std::memcpy(v[k].mPos, q.mCorner[k], sizeof v[k].mPos);
    v[k].mColor = colour;
    // The scalar is stored in fixed point with eight fraction bits, so 1.5 becomes 384. The cast
    // to s32 truncates toward zero before the value is narrowed to 16 bits.
    v[k].mScalar = s16(s32(scalar * 256.0f));
    std::memcpy(v[k].mShared0, q.mShared, sizeof v[k].mShared0);
    std::memcpy(v[k].mShared1, q.mShared + 3, sizeof v[k].mShared1);
  }
}

// Blends the earlier state, slot buffer ^ 1, toward the current one; t = 0 gives the earlier state
// and t = 1 the current one. Pass only 0 or 1 as buffer, because the index a is not masked. The
// rows are mixed component by component and are not normalised again.
void blendRows(ZeMatrix* out, const f32 (&basis)[2][3][3], const f32 (&pos)[2][3], u8 buffer, f32 t) {
  const u32 a = buffer ^ 1u, b = buffer & 1u;
  for (u32 r = 0; r < 3; ++r)
    out->m[r] = ZeVector4(lerp(basis[a][r][0], basis[b][r][0], t), lerp(basis[a][r][1], basis[b][r][1], t),
                          lerp(basis[a][r][2], basis[b][r][2], t), 0);
  out->m[3] = ZeVector4(lerp(pos[a][0], pos[b][0], t), lerp(pos[a][1], pos[b][1], t), lerp(pos[a][2], pos[b][2], t), 1);
}

}  // namespace

// Tests a sphere around the translation of the element's world matrix against six planes. The
// planes need unit normals that point inward, since the plane value is compared directly with the
// radius.
bool uEffectEdit::isElementVisible(const ElementWork& element, const ZeVector4 planes[6], u32 passBits) {
  if (!(element.mState & ElementWork::kStateReset) || !element.mpLiveFirst || !element.mpParam) return false;
  if (!(element.mpParam[kParamPassMask] & passBits)) return false;
  const f32 radius = field<f32>(element.mpParam, kParamCullRadius);
  // A radius of zero or less turns culling off for the element rather than hiding it.
  if (!(radius > 0.0f)) return true;
  const f32* c = element.mWorldMatrix + 12;
  // With radius 2, a centre 1.5 behind a plane still counts as visible and one 3 behind it is
  // rejected. One failing plane is enough.
  for (u32 i = 0; i < 6; ++i)
    if (planes[i].x * c[0] + planes[i].y * c[1] + planes[i].z * c[2] + planes[i].w < -radius) return false;
  return true;
}

// Takes the earlier slot, the same state that writeQuadBlend yields at fraction 0.
void uEffectEdit::writeQuadPlain(const QuadState& q, u8 buffer, DrawVertex* v) {
  const u32 a = buffer ^ 1u;
  writeQuad(q, v, q.mColor[a], q.mScalar[a]);
}

void uEffectEdit::writeQuadFaded(const QuadState& q, u8 buffer, DrawVertex* v, f32 alphaScale) {
  const u32 a = buffer ^ 1u;
  writeQuad(q, v, fadeAlpha(q.mColor[a], alphaScale), q.mScalar[a]);
}

void uEffectEdit::writeQuadBlend(const QuadState& q, u8 buffer, DrawVertex* v, f32 fraction) {
  const u32 a = buffer ^ 1u, b = buffer & 1u;
  writeQuad(q, v, blendColor(q.mColor[a], q.mColor[b], fraction), lerp(q.mScalar[a], q.mScalar[b], fraction));
}

void uEffectEdit::writeQuadBlendFaded(const QuadState& q, u8 buffer, DrawVertex* v, f32 fraction, f32 alphaScale) {
  const u32 a = buffer ^ 1u, b = buffer & 1u;
  // The colours are blended first and the alpha is faded afterwards, so the fade acts on the
  // blended alpha.
  writeQuad(q, v, fadeAlpha(blendColor(q.mColor[a], q.mColor[b], fraction), alphaScale),
            lerp(q.mScalar[a], q.mScalar[b], fraction));
}

void uEffectEdit::blendMeshMatrix(ZeMatrix* out, const MeshState& s, u8 buffer, f32 fraction) {
  blendRows(out, s.mBasis, s.mPos, buffer, fraction);
}

void uEffectEdit::blendRingMatrix(ZeMatrix* out, const RingState& s, u8 buffer, f32 fraction) {
  blendRows(out, s.mBasis, s.mPos, buffer, fraction);
}

// Fills the draw record from the earlier slot alone, matching blendRingState at fraction 0. The
// scalar uses the same x 256 scale as the quads but stays 32 bits wide.
void uEffectEdit::copyRingState(RingDraw* out, const RingState& s, u8 buffer) {
  const u32 a = buffer ^ 1u;
  std::memcpy(out->mValue, s.mValue[a], sizeof out->mValue);
  out->mColor[0] = s.mColor[a][0];
  out->mColor[1] = s.mColor[a][1];
  out->mScalar = s32(s.mScalar[a] * 256.0f);
}

void uEffectEdit::blendRingState(RingDraw* out, const RingState& s, u8 buffer, f32 fraction) {
  const u32 a = buffer ^ 1u, b = buffer & 1u;
  for (u32 k = 0; k < 4; ++k) out->mValue[k] = lerp(s.mValue[a][k], s.mValue[b][k], fraction);
  for (u32 k = 0; k < 2; ++k) out->mColor[k] = blendColor(s.mColor[a][k], s.mColor[b][k], fraction);
  out->mScalar = s32(lerp(s.mScalar[a], s.mScalar[b], fraction) * 256.0f);
}

// The cell holds left, top, width and height. A cell of {32, 0, 16, 16} with uScale 1/64 spans u
// from 0.5 to 0.75. Flag 4 mirrors u, flag 8 mirrors v and flag 2 turns the pattern by a quarter.
// The return value is 1 when it was turned.
u32 uEffectEdit::setPatternUv(const s16 cell[4], DrawVertex* v, f32 uScale, f32 vScale, u32 flags) {
  f32 u0 = f32(cell[0]) * uScale, u1 = f32(cell[0] + cell[2]) * uScale;
  f32 v0 = f32(cell[1]) * vScale, v1 = f32(cell[1] + cell[3]) * vScale;
  // The mirroring comes before the corner tables are built, so a turned pattern is mirrored along
  // its own axes and not along those of the quad.
  if (flags & 4) std::swap(u0, u1);
  if (flags & 8) std::swap(v0, v1);
  const bool turned = flags & 2;
  const f32 plain[4][2] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
  const f32 turn[4][2] = {{u1, v0}, {u1, v1}, {u0, v0}, {u0, v1}};
  const f32(&corners)[4][2] = turned ? turn : plain;
  for (u32 k = 0; k < 4; ++k) v[k].mU = corners[k][0], v[k].mV = corners[k][1];
  return turned ? 1 : 0;
}

// Runs one texture axis along the strip and holds the other at its starting edge. Flag 2 selects v
// as the running axis; the mirror flags work as in setPatternUv.
void uEffectEdit::spreadStripUv(const s16 cell[4], DrawVertex* v, u32 count, f32 uScale, f32 vScale, u32 flags) {
  f32 u0 = f32(cell[0]) * uScale, u1 = f32(cell[0] + cell[2]) * uScale;
  f32 v0 = f32(cell[1]) * vScale, v1 = f32(cell[1] + cell[3]) * vScale;
  if (flags & 4) std::swap(u0, u1);
  if (flags & 8) std::swap(v0, v1);
  const bool alongV = flags & 2;
  const f32 start = alongV ? v0 : u0, end = alongV ? v1 : u1, across = alongV ? u0 : v0;
  const f32 step = 1.0f / f32(count ? count : 1);
  for (u32 k = 0; k < count; ++k) {
    // The first and last vertices take the exact ends and those between sit at k / count. Four
    // vertices over 0 to 1 get 0, 0.25, 0.5 and 1. A single vertex gets the start.
    const f32 along = k == 0 ? start : k + 1 == count ? end : start + (end - start) * (f32(k) * step);
    v[k].mU = alongV ? across : along;
    v[k].mV = alongV ? along : across;
  }
}

// Works in place, so a second call multiplies the already faded alpha again.
void uEffectEdit::scaleVertexAlpha(DrawVertex* v, u32 count, f32 factor) {
  for (u32 k = 0; k < count; ++k) v[k].mColor = fadeAlpha(v[k].mColor, factor);
}

u32 uEffectEdit::getStripSegmentCount(const ElementWork& element) {
  const rEffectStrip* strip = element.mpLinks ? element.mpLinks->mpRelationStrip : nullptr;
  if (!strip || !element.mpRelationParam) return 0;
  // The low byte of this word picks the path within the strip resource, the next byte is the mode,
  // and bit 19 makes the count one segment per point instead of one fewer.
  const u32 word = field<u32>(element.mpRelationParam, 112);
  const u32 n = strip->getPointNum(word & 0xFF);
  // A path needs two points; fewer give no segment rather than a count
  // that wraps.
  if (n < 2) return 0;
  const u32 points = (word & 0x80000) ? n : n - 1;
  const u32 mode = (word >> 8) & 0xFF;
  // Mode 1 counts the bare segments; other modes multiply them by the division count at 116. Five
  // points with bit 19 clear and 3 divisions give 4 * 3 = 12.
  return mode == 1 ? points : points * field<u32>(element.mpRelationParam, 116);
}

// Finds where target falls in a rising list of running totals and returns the index plus the
// fraction inside that entry. For totals {2, 5, 9}, target 3.5 gives 1 + 1.5 / 3 = 1.5. A start
// above zero skips earlier entries, so it must not lie beyond the entry sought. A target at or
// past the last total returns count.
f32 uEffectEdit::findCumulative(u32 count, const f32* values, f32 target, f32 start) {
  for (u32 i = start > 0.0f ? u32(start) : 0; i < count; ++i) {
    if (!(target < values[i])) continue;
    const f32 before = i ? values[i - 1] : 0.0f;
    const f32 span = values[i] - before;
    return f32(i) + (span > 0.0f ? (target - before) / span : 0.0f);
  }
  return f32(count);
}

// Time bases 3 and 5 are asked for without a particle, because emission is counted for the element
// as a whole.
u32 uEffectEdit::getEmissionCount(u32 timeBase, const ElementWork& element) const {
  return timeBase == 3 || timeBase == 5 ? getKeyCount(timeBase, element, nullptr) : element.mElementFrame;
}

u32 uEffectEdit::getKeyCountFromZero(u32 timeBase, const ElementWork& element, const Particle* particle) const {
  const u32 count = getKeyCount(timeBase, element, particle);
  // Bases 0 and 1 are shifted down by one. A count of 0 stays 0, as subtracting would wrap the
  // unsigned value.
  return (timeBase == 0 || timeBase == 1) && count ? count - 1 : count;
}

ZeVector3 uEffectEdit::blendPointsBiased(const ZeVector3& first, const ZeVector3& second, f32 bias, u32 index,
                                         u32 count) {
  if (bias == 0.0f) return first;
  if (bias == 1.0f) return second;
  const f32 t = count ? f32(index) / f32(count) : 0.0f;
  f32 f = 1.0f - t, g = t;
  // The weights always add up to 1. At bias 0.5 the blend is linear; a lower bias favours the
  // first point and a higher one the second. Halfway along, bias 0.25 gives weights 0.75 and 0.25,
  // and bias 0.75 gives the reverse.
  if (bias < 0.5f) {
    f = (1.0f - 2.0f * bias) * g + f;
    g = 1.0f - f;
  } else if (bias > 0.5f) {
    g = (bias - 0.5f) * 2.0f * f + g;
    f = 1.0f - g;
  }
  return first * f + second * g;
}

void uEffectEdit::getAxisPair(u32 code, u32 flags, ZeVector3* up, ZeVector3* forward) {
  // forward, up with bit 1 clear, up with bit 1 set.
  static const ZeVector3 kPairs[7][3] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
  };
  // The table ends at code 6, so larger codes return zero vectors instead of reading past it.
  if (code > 6) {
    *up = *forward = ZeVector3(0, 0, 0);
    return;
  }
  *forward = kPairs[code][0];
  *up = kPairs[code][(flags & 2) ? 2 : 1];
}

// Builds the rotation that carries the coded axis onto the direction. Both
// buildRotationScaleMatrix and drawModels multiply it in after the particle's own rotation.
void uEffectEdit::makeAxisRotation(u32 axisCode, const ZeVector3& direction, ZeMatrix* out) {
  ZeVector3 a;
  uEffectVFR::getAxisByCode(&a, axisCode);
  uEffectVFR::quatToMatrix(effectmath::facingQuat(a, direction), out);
}

// Entry kind 1 excludes the unit's direction whatever the flag says. buildRotationScaleMatrix
// applies the same condition to its alignment, so the two must change together.
bool uEffectEdit::usesUnitDirection(const ElementWork& element) const {
  if ((element.mMode >> ElementWork::kModeEntryKindShift) == 1) return false;
  return mDirectionFlag & 1;
}

void uEffectEdit::transformSpawnDirection(ZeVector3* out, const ZeVector3& direction, const ZeVector3& angles,
                                          const u8* rotation, u32 a, u32 b, const f32 frame[16]) const {
  eulerDirection(angles, out, rotation, a ? b : 0, mDir, &direction);
  // With a set, eulerDirection has already received b and the frame is not used. Otherwise the
  // frame turns the result, provided that b and the record's align byte are set.
  if (a || !b || !rotation[kRotAlign]) return;
  const ZeVector3 v = *out;
  ZeVector3 turned(v.x * frame[0] + v.y * frame[4] + v.z * frame[8], v.x * frame[1] + v.y * frame[5] + v.z * frame[9],
                   v.x * frame[2] + v.y * frame[6] + v.z * frame[10]);
  const f32 length = std::sqrt(turned.lengthSq());
  // A vector too short to normalise is kept as it is, which avoids a division by almost zero.
  if (length >= kTinyLength) turned = turned * (1.0f / length);
  *out = turned;
}

void uEffectEdit::makeRowRelative(u32 row, ZeVector3* grid, u32 width) {
  if (width == 0) return;
  ZeVector3* points = grid + u64(row) * width;
  // A copy is needed, because the first pass of the loop sets points[0] to zero and the later
  // points would then have nothing subtracted.
  const ZeVector3 first = points[0];
  for (u32 k = 0; k < width; ++k) points[k] = points[k] - first;
}
