// Draw types 6 and 24, the shape bands: the dispatch by the shape form, the
// per-particle steps that feed every builder (matrix, camera facing, key,
// pattern cell, distance fade), the band conventions the builders share
// (colour gradient, soft border, view-angle fade, the turned corner cells)
// and the quad writers of strip commands.
#include "effect/draw/uEffectVFRShape.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/math/ZeMath.h"
#include "effect/draw/EffectDrawRecord.h"
#include "effect/draw/EffectStripWriters.h"
#include "effect/draw/uEffectVFRDrawQuad.h"
#include "render/trans/cTrans.h"

namespace effectdraw {

namespace {

constexpr u32 kStripKind = 3;

// Copying the bytes allows any offset in the block, aligned for T or not.
template <class T>
T blockField(const u8* block, u32 at) {
  T v;
  std::memcpy(&v, block + at, sizeof v);
  return v;
}

// Common body of the four public writers; n is 3 or 4 and v must hold that many vertices. The
// first vertex's position goes to recordCommand with the depth key, so the order of the vertices
// matters beyond the winding.
void writeStrip(sPrim::Context* batch, s32 key, const QuadParam* const* v, u32 n, u16 vertexWord, u8 pattern,
                const u32 drawState[2], bool textured) {
  if (!batch) return;
  const u32 textureSet = textured ? batch->mTextureSetNo : 0u;
  sPrim::Record* r = recordCommand(batch, drawState, kStripKind, textureSet, n, n, key, v[0]->mPos);
  // Without a record the primitive is dropped, and the callers are not told.
  if (!r) return;
  sPrim::Vertex* out = r->vertices();
  for (u32 i = 0; i < n; ++i) {
    const QuadParam& q = *v[i];
    sPrim::Vertex& o = out[i];
    o.mPos[0] = q.mPos[0], o.mPos[1] = q.mPos[1], o.mPos[2] = q.mPos[2];
    putColour(o.mColour, q.mColour);
    // The vertex word, value and pattern are written for untextured strips too, so they must stay
    // above the early continue.
    o.mUV[2] = s16(vertexWord);
    o.mUV[3] = s16(q.mValue);
    o.mTex2[3] = pattern;
    if (!textured) continue;  // bytes 16-19 and 24-30 stay as the batch cleared them
    o.mUV[0] = sPrim::QuadVertex::toFixed12(q.mU);
    o.mUV[1] = sPrim::QuadVertex::toFixed12(q.mV);
    for (int k = 0; k < 3; ++k) {
      o.mTex1[k] = dirByte(q.mDirA[k]);
      o.mTex2[k] = dirByte(q.mDirB[k]);
    }
    // A triangle carries its first vertex's extra byte in all three.
    o.mTex1[3] = n == 3 ? v[0]->mExtra : q.mExtra;
  }
}

f32 mix(f32 a, f32 b, f32 t) { return a + (b - a) * t; }

// Without lerp only a is read and t has no effect.
ZeVector3 keyVector(const f32 a[3], const f32 b[3], bool lerp, f32 t) {
  return lerp ? ZeVector3(mix(a[0], b[0], t), mix(a[1], b[1], t), mix(a[2], b[2], t)) : ZeVector3(a[0], a[1], a[2]);
}

using Builder = void (*)(const ShapeBand&);
// By form: the plain builder and the view-angle fade's (the flat bands have
// none: their bits 28-31 draw the same band).
struct FormBuilders {
  Builder mPlain;
  Builder mFade;
};
// Indexed by ShapeBlock::form(). The odd entries are the textured builders, which is what lets
// drawShapes take its textured flag from bit 0 of the form; a reordered table would pair builders
// with the wrong texture setup.
constexpr FormBuilders kForms[6] = {
    {&buildRingBand, &buildRingBandFade},     {&buildRingBandTex, &buildRingBandTexFade},
    {&buildSphereBand, &buildSphereBandFade}, {&buildSphereBandTex, &buildSphereBandTexFade},
    {&buildFlatBand, &buildFlatBand},         {&buildFlatBandTex, &buildFlatBandTex},
};

void drawShapes(uEffectVFR& unit, cTrans* context, uEffectVFR::Group& group, void* work, bool lerp, bool faded) {
  if (!work || !group.mpParticleBlock || group.mParticleRoom < ShapeField::kMinSize) return;
  const ShapeBlock block = ShapeBlock::read(group.mpParticleBlock);
  const u32 form = block.form();
  // The form indexes kForms, so values past the table end here.
  if (form >= 6) return;
  const bool textured = form & 1;
  DrawPass pass;
  if (!pass.begin(unit, context, group, textured, lerp, faded)) return;
  if (group.mRecordSize < sizeof(uEffectVFR::ShapeParticle)) return;
  // The form and the fade flag belong to the block, so one builder serves every particle of the
  // group.
  const Builder build = block.viewFade() ? kForms[form].mFade : kForms[form].mPlain;
  // One band is reused for the whole walk. The fields set here hold for the group, and the loop
  // replaces the matrix, key, cell and draw state for each particle. It points at the local block,
  // so a builder must not keep it after returning.
  ShapeBand band;
  band.mpBlock = &block;
  band.mpBatch = pass.mpBatch;
  band.mpWork = work;
  band.mWorkBytes = unit.mDrawScratchSize;
  band.mDepthKey = pass.mKey;
  band.mEye = pass.mEye;
  if (textured) textureScale(group, &band.mSu, &band.mSv);
  // Two neighbouring 4-bit fields: a shape word of 0x2300 gives order 3 and facing 2.
  const u32 order = (block.mShapeWord >> 8) & 0xF, facing = (block.mShapeWord >> 12) & 0xF;
  const u32 camera = block.camera();
  // A copy, because lockMatrixAxis changes the matrix it is given and the pass's own view must
  // stay as it is.
  ZeMatrix view = context->mpState->mViewI;
  if (camera) uEffectVFR::lockMatrixAxis(camera, &view);
  const f32 t = pass.mT;
  for (auto* h = group.mpLiveHead; h; h = h->mpNext) {
    if (pass.skips(*h)) continue;
    auto& p = *static_cast<uEffectVFR::ShapeParticle*>(h);
    const u32 a = drawnSlot(*h), b = a ^ 1;
    const ZeVector3 position = lerp ? p.mPos[a] + (p.mPos[b] - p.mPos[a]) * t : p.mPos[a];
    f32 fade = 1.0f;
    // Tested before the cell and the matrix are worked out, so a skipped particle costs neither.
    if (!pass.particleFade(reinterpret_cast<u8*>(h), position, &fade)) continue;
    if (textured) {
      const u32 frame =
          uEffectVFR::calcPatternFrame(p.mCounter.mFlags, p.mCounter.mCount, p.mCounter.mLast, p.mFrame[b],
                                       p.mFrame[a], t);
      // An entry without the cell (no pattern animation) draws nothing.
      band.mpCell = frameRectangle(group, p.mCounter.mSequence, frame);
      if (!band.mpCell) continue;
      band.mPatternFlags = p.mCounter.mFlags;
    }
    const f32 uniform = lerp ? mix(p.mSize[a], p.mSize[b], t) : p.mSize[a];
    // The three axis scales and the single size are blended separately and then multiplied, so
    // between two updates the product need not change linearly.
    const ZeVector3 scale = keyVector(p.mScale[a], p.mScale[b], lerp, t) * uniform;
    unit.calcParticleMatrix(&band.mMatrix, group, scale, order, keyVector(p.mAngles[a], p.mAngles[b], lerp, t),
                            facing, keyVector(p.mDirection[a], p.mDirection[b], lerp, t), p.mStepBits);
    if (camera) turnByCamera(&band.mMatrix, view);
    // turnByCamera changes rows 0 to 2 only. Row 3 is set here to the particle's blended position,
    // replacing whatever translation the matrix had.
    band.mMatrix.m[3] = ZeVector4(position.x, position.y, position.z, 1.0f);
    if (lerp)
      lerpKeyRecord(p, &band.mKey, t);
    else
      loadPointKey(&band.mKey, p);
    // Both end colours are scaled, so a gradient between them fades as a whole. A form without a
    // fade sub-block leaves them untouched.
    if (pass.mpFade) {
      band.mKey.mColourA = fadeAlpha(band.mKey.mColourA, fade);
      band.mKey.mColourB = fadeAlpha(band.mKey.mColourB, fade);
    }
    band.mpDrawState = p.mDrawState;
    build(band);
  }
}

}  // namespace

// Copies the fields out of the raw block once per group, so the builders work on plain members and
// need no offsets. The caller must have checked that the block holds ShapeField::kMinSize bytes.
ShapeBlock ShapeBlock::read(const u8* b) {
  ShapeBlock s;
  s.mShapeWord = blockField<u32>(b, ShapeField::kShapeWord);
  s.mVertexWord = blockField<u16>(b, ShapeField::kVertexWord);
  s.mbSoftBorder = blockField<u32>(b, ShapeField::kDrawFlags) & ShapeField::kSoftBorder;
  s.mKnee = blockField<u16>(b, ShapeField::kKnee);
  s.mSegCount = blockField<u16>(b, ShapeField::kSegCount);
  s.mURepeat = blockField<u16>(b, ShapeField::kURepeat);
  s.mSegFirst = blockField<u16>(b, ShapeField::kSegFirst);
  s.mSegLast = blockField<u16>(b, ShapeField::kSegLast);
  s.mStepCount = blockField<u16>(b, ShapeField::kStepCount);
  s.mVRepeat = blockField<u16>(b, ShapeField::kVRepeat);
  s.mStepFirst = blockField<u16>(b, ShapeField::kStepFirst);
  s.mStepLast = blockField<u16>(b, ShapeField::kStepLast);
  s.mFadeFull = blockField<f32>(b, ShapeField::kFadeFull);
  s.mFadeZero = blockField<f32>(b, ShapeField::kFadeZero);
  s.mFadeEase[0] = blockField<f32>(b, ShapeField::kFadeEase);
  s.mFadeEase[1] = blockField<f32>(b, ShapeField::kFadeEase + 4);
  return s;
}

// The four shape values are two sizes followed by two offsets, and lerpKeyRecord must keep the
// same order. The value is stored in 1/256 steps: 0.5 becomes 128.
void loadPointKey(PointKey* out, const uEffectVFR::ShapeParticle& p) {
  const u32 k = drawnSlot(p);
  out->mSizeA = p.mShapeKey[k][0], out->mSizeB = p.mShapeKey[k][1];
  out->mOffsetA = p.mShapeKey[k][2], out->mOffsetB = p.mShapeKey[k][3];
  out->mColourA = p.mColour[k][0], out->mColourB = p.mColour[k][1];
  out->mValue = truncInt(p.mValueKey[k] * 256.0f);
  out->mPattern = p.mPattern;
}

// Blends from the drawn slot toward the other. The value is blended first and converted to 1/256
// steps afterwards, so it is truncated only once.
void lerpKeyRecord(const uEffectVFR::ShapeParticle& p, PointKey* out, f32 rate) {
  const u32 a = drawnSlot(p), b = a ^ 1;
  out->mSizeA = mix(p.mShapeKey[a][0], p.mShapeKey[b][0], rate);
  out->mSizeB = mix(p.mShapeKey[a][1], p.mShapeKey[b][1], rate);
  out->mOffsetA = mix(p.mShapeKey[a][2], p.mShapeKey[b][2], rate);
  out->mOffsetB = mix(p.mShapeKey[a][3], p.mShapeKey[b][3], rate);
  uEffectVFR::lerpColor(&out->mColourA, p.mColour[a][0], p.mColour[b][0], rate);
  uEffectVFR::lerpColor(&out->mColourB, p.mColour[a][1], p.mColour[b][1], rate);
  out->mValue = truncInt(mix(p.mValueKey[a], p.mValueKey[b], rate) * 256.0f);
  out->mPattern = p.mPattern;
}

// ---- The band conventions

u32 ringIndex(s32 j, u32 segCount) {
  // Points and counts are 16-bit: (j - half) x 4096 stays within 2^28.
  const s32 index = (j - s32(segCount / 2)) * 4096 / s32(segCount);
  // Points before the middle of the band have negative indices: with 8 segments, point 0 gives
  // -2048 and point 4 gives 0. The conversion to unsigned and the mask wrap them round into the
  // table's range.
  return u32(index) & ZeMath::kSinTableMask;
}

// h lies along the chosen axis while c and s span the plane across it. The three cases are cyclic
// shifts of one another, so a band keeps its handedness whichever axis is picked. Any axis other
// than 0 or 1 counts as z.
ZeVector3 axisPoint(u32 axis, f32 s, f32 c, f32 h) {
  if (axis == 0) return ZeVector3(h, c, s);
  if (axis == 1) return ZeVector3(s, h, c);
  return ZeVector3(c, s, h);
}

// Row vector times matrix, with the translation in row 3. The point's w is taken as 1 and the
// matrix's last column is ignored.
ZeVector3 transformPoint(const ZeMatrix& m, const ZeVector3& p) {
  return ZeVector3(p.x * m.m[0].x + p.y * m.m[1].x + p.z * m.m[2].x + m.m[3].x,
                   p.x * m.m[0].y + p.y * m.m[1].y + p.z * m.m[2].y + m.m[3].y,
                   p.x * m.m[0].z + p.y * m.m[1].z + p.z * m.m[2].z + m.m[3].z);
}

// Gradient kind 0 gives the first colour to every step, and the second colour is then never read.
u32 stepColour(const ShapeBlock& block, const PointKey& key, u32 i) {
  const u32 kind = block.gradient();
  if (kind == 0) return key.mColourA;
  return gradientColour(key.mColourA, key.mColourB,
                        uEffectVFR::calcGradientWeight(i, block.mStepCount, block.easing(), kind, block.mKnee));
}

// Weight 0 gives colour A and weight 1 colour B. All four bytes, alpha included, are blended alike
// and truncated: halfway between 0 and 255 is 127.
u32 gradientColour(u32 colourA, u32 colourB, f32 w) {
  // Rows drawn past the band's ends keep its end colours.
  w = std::clamp(w, 0.0f, 1.0f);
  u32 out = 0;
  for (u32 shift = 0; shift < 32; shift += 8) {
    const f32 a = f32((colourA >> shift) & 0xFF), b = f32((colourB >> shift) & 0xFF);
    out |= (u32(truncInt(w * b + (1.0f - w) * a)) & 0xFF) << shift;
  }
  return out;
}

f32 viewAngleFade(const ShapeBlock& block, const ZeVector3& normal, const ZeVector3& point, const ZeVector3& eye) {
  ZeVector3 n = normal;
  const f32 nl = n.length();
  if (nl >= kTinyLength) n *= 1.0f / nl;
  ZeVector3 d = eye - point;
  const f32 dl = d.length();
  if (dl >= kTinyLength) d *= 1.0f / dl;
  // Rounding can push the dot product of two unit vectors slightly past 1, where acos returns NaN;
  // the clamp prevents that.
  f32 c = std::clamp(n.dot(d), -1.0f, 1.0f);
  // Without the signed option both faces of the band fade alike and the angle stays within a
  // quarter turn. With it, a normal turned away from the eye gives angles up to half a turn.
  if (!block.signedCosine()) c = std::fabs(c);
  const f32 a = f32(std::acos(f64(c)));
  // The angles are in radians. Only an angle strictly between the two limits gets past these
  // returns, so the divisor below is above 0. With limits 0.5 and 1.5, an angle of 1.0 enters the
  // curve at 0.5.
  if (a <= block.mFadeFull) return 1.0f;
  if (a >= block.mFadeZero) return 0.0f;
  return uEffectVFR::evalEaseCurve(block.mFadeEase[0], block.mFadeEase[1],
                                   (block.mFadeZero - a) / (block.mFadeZero - block.mFadeFull));
}

// Corners 0 and 2 lie on the segment's first side and 1 and 3 on its second; 0 and 1 belong to the
// current step, 2 and 3 to the next. Clearing only the alpha keeps the colour, so the border fades
// out without darkening.
void softenCell(QuadParam q[4], const ShapeBlock& block, s32 j, u32 i, bool segmentRule, bool stepRule) {
  const auto clear = [q](u32 x, u32 y) {
    q[x].mColour &= 0x00FFFFFFu;
    q[y].mColour &= 0x00FFFFFFu;
  };
  if (segmentRule) {
    // When the first and last segment are the same, only the first side is cleared. The step rule
    // below works the same way.
    if (j == block.mSegFirst)
      clear(0, 2);
    else if (j == block.mSegLast)
      clear(1, 3);
  }
  if (!stepRule) return;
  if (i == block.mStepFirst)
    clear(0, 1);
  else if (i == block.mStepLast)
    clear(2, 3);
}

// The turned order moves the shared diagonal from corners 1 and 2 to corners 0 and 3 and keeps the
// winding. It also makes q[1] the first vertex, whose position writeStrip hands to recordCommand.
void writeCell(const ShapeBand& band, const QuadParam q[4], bool textured, bool turned) {
  const ShapeBlock& s = *band.mpBlock;
  const u8 pattern = u8(band.mKey.mPattern);
  const auto write = textured ? &writeStripQuadTex : &writeStripQuad;
  // Turned, the strip's shared diagonal runs from v0 to v3.
  if (turned)
    write(band.mpBatch, band.mDepthKey, q[1], q[3], q[0], q[2], s.mVertexWord, pattern, band.mpDrawState);
  else
    write(band.mpBatch, band.mDepthKey, q[0], q[1], q[2], q[3], s.mVertexWord, pattern, band.mpDrawState);
}

bool workFits(const ShapeBand& band, u32 n, bool fades) {
  // Room for two rows of n points at 16 bytes each, plus one fade value a point if asked. For n =
  // 64 that is 2,048 bytes, or 2,560 with fades. The 64-bit product cannot wrap for any n.
  const u64 need = u64(n) * 2 * (4 * sizeof(f32) + (fades ? sizeof(f32) : 0));
  return band.mpWork && need <= band.mWorkBytes;
}

// Returns whether the cell is turned, which writeCell and repeatAlongSegments need to know. A band
// without a cell uses an empty rectangle.
bool cellCorners(const ShapeBand& band, f32 corners[4][2]) {
  static const s16 kNoCell[4] = {0, 0, 0, 0};
  return uEffectVFR::writeQuadTexCoords(band.mpCell ? band.mpCell : kNoCell, corners, band.mPatternFlags, band.mSu,
                                        band.mSv);
}

void repeatAlongSegments(QuadParam q[4], const f32 corners[4][2], bool turned, u32 segment, u32 repeat) {
  // One cell is stretched over repeat + 1 segments and then starts again. With repeat = 3, segment
  // 5 is share 1 and covers 0.25 to 0.5 of the cell; repeat = 0 puts the whole cell on each
  // segment.
  const f32 r = 1.0f / f32(repeat + 1);
  const u32 share = segment % (repeat + 1);
  const f32 f0 = f32(share) * r, f1 = f32(share + 1) * r;
  const u32 k = turned ? 1 : 0;
  // Both rows take their range from corners 0 and 1. Only the coordinate along the segments is
  // written, so the caller has to set the other one.
  const f32 start = corners[0][k], end = corners[1][k];
  const f32 first = start * (1.0f - f0) + end * f0, second = start * (1.0f - f1) + end * f1;
  (turned ? q[0].mV : q[0].mU) = first;
  (turned ? q[2].mV : q[2].mU) = first;
  (turned ? q[1].mV : q[1].mU) = second;
  (turned ? q[3].mV : q[3].mU) = second;
}

// ---- The quad writers

void writeStripQuad(sPrim::Context* batch, s32 key, const QuadParam& v0, const QuadParam& v1, const QuadParam& v2,
                    const QuadParam& v3, u16 vertexWord, u8 pattern, const u32 drawState[2]) {
  const QuadParam* v[4] = {&v0, &v1, &v2, &v3};
  writeStrip(batch, key, v, 4, vertexWord, pattern, drawState, false);
}

void writeStripQuadTex(sPrim::Context* batch, s32 key, const QuadParam& v0, const QuadParam& v1,
                       const QuadParam& v2, const QuadParam& v3, u16 vertexWord, u8 pattern,
                       const u32 drawState[2]) {
  const QuadParam* v[4] = {&v0, &v1, &v2, &v3};
  writeStrip(batch, key, v, 4, vertexWord, pattern, drawState, true);
}

void writeStripTri(sPrim::Context* batch, s32 key, const QuadParam& p0, const QuadParam& p1, const QuadParam& p2,
                   u16 vertexWord, u8 pattern, const u32 drawState[2]) {
  const QuadParam* v[3] = {&p0, &p1, &p2};
  writeStrip(batch, key, v, 3, vertexWord, pattern, drawState, false);
}

void writeStripTriTex(sPrim::Context* batch, s32 key, const QuadParam& p0, const QuadParam& p1, const QuadParam& p2,
                      u16 vertexWord, u8 pattern, const u32 drawState[2]) {
  const QuadParam* v[3] = {&p0, &p1, &p2};
  writeStrip(batch, key, v, 3, vertexWord, pattern, drawState, true);
}

}  // namespace effectdraw

void uEffectVFR::drawType6(cTrans* c, Group& g, void* w) { effectdraw::drawShapes(*this, c, g, w, false, false); }
void uEffectVFR::drawType6Lerp(cTrans* c, Group& g, void* w) { effectdraw::drawShapes(*this, c, g, w, true, false); }
void uEffectVFR::drawType24(cTrans* c, Group& g, void* w) { effectdraw::drawShapes(*this, c, g, w, false, true); }
void uEffectVFR::drawType24Lerp(cTrans* c, Group& g, void* w) { effectdraw::drawShapes(*this, c, g, w, true, true); }
