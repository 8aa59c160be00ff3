// The rings of type 10: every particle a surface of revolution about a
// local axis, a band between two circles (forms 0 and 1) or an ellipsoid
// cut into latitude rows with fans at its poles (forms 2 and 3); the odd
// forms are textured. The circles come from the sine table, computed once
// per particle into the view's scratch slice and shared by every row.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/math/ZeMath.h"
#include "effect/draw/EffectDrawRecord.h"
#include "effect/draw/EffectStripWriters.h"
#include "effect/draw/uEffectVFRShape.h"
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
using effectset::RingBody;

namespace {

// Round to nearest through the float's mantissa: x + 1.5 x 2^23 keeps
// round(x) in its low bits, the low 12 of which are the table index.
u32 tableIndexOf(f32 x) {
  // At this magnitude a float's step is exactly 1, so the addition itself rounds. For x = -1 the
  // sum is 12582911, whose low 12 bits are 4095, so negative angles wrap onto the table without a
  // branch. This holds while x stays within about plus or minus 4 million.
  const f32 shifted = x + 12582912.0f;
  u32 bits;
  std::memcpy(&bits, &shifted, 4);
  return bits & ZeMath::kSinTableMask;
}

// A ring's shape fields, read once an element.
struct RingShape {
  // mSegments divides the full circle, while mFirst to mLast is the inclusive range that is drawn.
  // With mPerCell at 0 the texture cell is not spread along segments.
  u32 mSegments, mPerCell, mFirst, mLast;  // along the circle
  // The two shapes read mRows differently: a band is cut into mRows + 1 strips, an ellipsoid into
  // mRows latitude rows. mFirstRow and mLastRow are inclusive in both.
  u32 mRows, mRowsPerCell, mFirstRow, mLastRow;
  u32 mPlane, mGradientKind, mGradientShape, mGradientSplit;
  u16 mVertexWord;
  u8 mVertexByte;
  f32 mScaleU, mScaleV;
  // The fields are taken from the record unchecked. points() wraps when mLast lies well below
  // mFirst, so ringFits must accept the shape before a circle is sized or built.
  explicit RingShape(const u8* r)
      : mSegments(field<u16>(r, uEffectEdit::kParamRingSegments)),
        mPerCell(field<u16>(r, uEffectEdit::kParamRingSegmentsPerCell)),
        mFirst(field<u16>(r, uEffectEdit::kParamRingFirstSegment)),
        mLast(field<u16>(r, uEffectEdit::kParamRingLastSegment)),
        mRows(field<u16>(r, uEffectEdit::kParamRingRows)),
        mRowsPerCell(field<u16>(r, uEffectEdit::kParamRingRowsPerCell)),
        mFirstRow(field<u16>(r, uEffectEdit::kParamRingFirstRow)),
        mLastRow(field<u16>(r, uEffectEdit::kParamRingLastRow)),
        mPlane(r[uEffectEdit::kParamRingPlane]),
        mGradientKind(r[uEffectEdit::kParamRingGradientKind]),
        mGradientShape(r[uEffectEdit::kParamRingGradientShape]),
        mGradientSplit(field<u16>(r, uEffectEdit::kParamRingGradientSplit)),
        mVertexWord(field<u16>(r, uEffectEdit::kParamVertexParam)),
        mVertexByte(r[uEffectEdit::kParamVertexByte]),
        mScaleU(field<f32>(r, uEffectEdit::kParamRingUvScaleU)),
        mScaleV(field<f32>(r, uEffectEdit::kParamRingUvScaleV)) {}
  // Points of one circle: the segments drawn and the closing point.
  u32 points() const { return mLast - mFirst + 2; }
  f32 weight(u32 e, u32 n) const {
    return uEffectVFR::calcGradientWeight(e, n, mGradientShape, mGradientKind, mGradientSplit);
  }
};

// The job's drawable circle points: none without segments, with the range
// backwards, or when two circles do not fit the scratch slice.
bool ringFits(const uEffectEdit::RingJob& job, const RingShape& s) {
  // The range test comes before points() so that the count cannot wrap, and the product is taken
  // in 64 bits. Segments 0 to 15 need 17 points a circle, so the slice must hold 34 vectors.
  return job.mpScratch && s.mSegments != 0 && s.mFirst <= s.mLast &&
         u64(2) * s.points() * sizeof(ZeVector4) <= job.mScratchBytes;
}

// One circle of radius r at axial place h into `out`.
void buildCircle(const uEffectEdit::RingJob& job, const RingShape& s, f32 r, f32 h, ZeVector4* out) {
  const u32 n = s.points();
  for (u32 j = 0; j < n; ++j) {
    // The closing point is computed like the others rather than copied, so a partial arc ends at
    // its true edge and a full circle wraps back onto its first index.
    const u32 a = uEffectEdit::ringAngleIndex(s.mFirst, j, s.mSegments);
    const f32 sn = ZeMath::sinTable[a], cs = ZeMath::sinTable[(a + ZeMath::kQuarterTurn) & ZeMath::kSinTableMask];
    const ZeVector3 p =
        effectdraw::transformPoint(job.mMatrix, effectdraw::axisPoint(s.mPlane, sn * r, cs * r, h));
    out[j] = ZeVector4(p.x, p.y, p.z, 0.0f);
  }
}

ZeVector3 pointOf(const ZeVector4& p) { return ZeVector3(p.x, p.y, p.z); }

void putPoint(QuadParam& q, const ZeVector4& p) {
  q.mPos[0] = p.x, q.mPos[1] = p.y, q.mPos[2] = p.z;
}

// The cell's corners (T0 A j, T1 A j+1, T2 B j, T3 B j+1); true when the
// cell is turned a quarter. Flags 4 and 8 mirror u and v, 2 turns.
bool ringCellCorners(const uEffectEdit::RingJob& job, const RingShape& s, f32 corners[4][2]) {
  const u32 f = job.mPatternFlags;
  const u32 flags = (f & 4 ? 0x100u : 0u) | (f & 8 ? 0x200u : 0u) | (f & 2 ? 0x1000u : 0u);
  return uEffectVFR::writeQuadTexCoords(job.mpCell, corners, flags, s.mScaleU, s.mScaleV);
}

// The corners' texture coordinates for segment g (counted from segment 0
// of the full circle) and row i.
void ringCellAt(QuadParam q[4], const f32 corners[4][2], bool turned, const RingShape& s, u32 g, u32 i) {
  // The corners are restored for each cell, because the two steps below overwrite them in q.
  for (u32 v = 0; v < 4; ++v) q[v].mU = corners[v][0], q[v].mV = corners[v][1];
  if (s.mPerCell) effectdraw::repeatAlongSegments(q, corners, turned, g, s.mPerCell);
  // A cell spans mRowsPerCell + 1 rows. With the field at 3, row 5 takes the second quarter of the
  // cell, since 5 % 4 = 1 and the step is 1/4. At 0 each row shows the whole cell height.
  if (s.mRowsPerCell) {
    // Across the rows from the corners this segment took.
    const f32 along[4][2] = {{q[0].mU, q[0].mV}, {q[1].mU, q[1].mV}, {q[2].mU, q[2].mV}, {q[3].mU, q[3].mV}};
    uEffectVFR::lerpStripSegment(along, i % (s.mRowsPerCell + 1), q, 1.0f / f32(s.mRowsPerCell + 1), turned);
  }
}

// Circle A has radius mValue[0] at height mValue[2], circle B has radius mValue[1] at height
// -mValue[3]. Each segment joins the two, and the rows subdivide the straight edges between them,
// so two circles in scratch are enough for any number of rows.
void emitBand(const uEffectEdit::RingJob& job, bool textured) {
  const RingShape s(job.mpParam);
  if (!ringFits(job, s) || (textured && !job.mpCell)) return;
  const u32 n = s.points();
  auto* a = reinterpret_cast<ZeVector4*>(job.mpScratch);
  ZeVector4* b = a + n;
  const uEffectEdit::RingDraw& d = job.mDraw;
  buildCircle(job, s, d.mValue[0], d.mValue[2], a);
  buildCircle(job, s, d.mValue[1], -d.mValue[3], b);
  QuadParam q[4];
  for (QuadParam& c : q) {
    // This colour stands for the whole band when there is no gradient; otherwise the row loop
    // replaces it.
    c.mColour = d.mColor[0];
    c.mSize = 1.0f;
    c.mValue = u16(d.mScalar);
  }
  f32 corners[4][2] = {};
  const bool turned = textured && ringCellCorners(job, s, corners);
  // mRows = 0 still gives one strip, with a step of 1.
  const f32 t = 1.0f / f32(s.mRows + 1);
  const auto write = textured ? &effectdraw::writeStripQuadTex : &effectdraw::writeStripQuad;
  // The test is inclusive, so the last pass reads a[j + 1] at the closing point, which is why
  // points() counts one more than the segments.
  for (u32 j = 0; j + s.mFirst <= s.mLast; ++j) {
    uEffectVFR::StripEdges edges;
    edges.mStart[0] = pointOf(a[j]), edges.mEnd[0] = pointOf(b[j]);
    edges.mStart[1] = pointOf(a[j + 1]), edges.mEnd[1] = pointOf(b[j + 1]);
    for (u32 i = s.mFirstRow; i <= s.mLastRow; ++i) {
      if (textured) ringCellAt(q, corners, turned, s, s.mFirst + j, i);
      uEffectVFR::lerpStripPoint(edges, i, t, q);
      if (s.mGradientKind) {
        // The upper corners take the weight of edge i and the lower ones that of edge i + 1, so
        // adjoining rows meet in the same colour.
        q[0].mColour = q[1].mColour = effectdraw::gradientColour(d.mColor[0], d.mColor[1], s.weight(i, s.mRows + 1));
        q[2].mColour = q[3].mColour =
            effectdraw::gradientColour(d.mColor[0], d.mColor[1], s.weight(i + 1, s.mRows + 1));
      }
      write(job.mpBatch, job.mKey, q[0], q[1], q[2], q[3], s.mVertexWord, s.mVertexByte, job.mpWords);
    }
  }
}

// Walks the rows from the top pole down while keeping just two rings in scratch, the upper and
// lower edge of the current row. Row 0 and the last row become triangle fans around a pole, the
// rows between them quads.
void emitEllipsoid(const uEffectEdit::RingJob& job, bool textured) {
  const RingShape s(job.mpParam);
  // Without rows there is no latitude to divide by.
  if (!ringFits(job, s) || s.mRows == 0 || (textured && !job.mpCell)) return;
  const u32 n = s.points(), rows = s.mRows;
  // Rows past the bottom cap have no lower ring: they are not drawn.
  const u32 lastRow = std::min(s.mLastRow, rows - 1);
  // The clamp above can move the last row ahead of the first, in which case nothing is left to
  // draw.
  if (s.mFirstRow > lastRow) return;
  const uEffectEdit::RingDraw& d = job.mDraw;
  const f32 radius = d.mValue[0], polar = d.mValue[2], shift = d.mValue[3];
  ZeVector4* buffer[2] = {reinterpret_cast<ZeVector4*>(job.mpScratch),
                          reinterpret_cast<ZeVector4*>(job.mpScratch) + n};
  // Edge e lies at e / rows of the half turn from pole to pole. With 4 rows, edge 1 has table
  // index 512, an eighth of a turn, so its ring has about 0.707 of the radius and of the polar
  // height, before the shift.
  auto latitude = [&](u32 e, ZeVector4* out) {
    const u32 p = uEffectEdit::ringLatitudeIndex(e, rows);
    const f32 sp = ZeMath::sinTable[p], cp = ZeMath::sinTable[(p + ZeMath::kQuarterTurn) & ZeMath::kSinTableMask];
    buildCircle(job, s, sp * radius, cp * polar - shift, out);
  };
  auto pole = [&](f32 h) {
    const ZeVector3 p = effectdraw::transformPoint(job.mMatrix, effectdraw::axisPoint(s.mPlane, 0.0f, 0.0f, h));
    return ZeVector4(p.x, p.y, p.z, 0.0f);
  };
  // Each pole is one transformed point shared by its whole fan, so the tips of the triangles
  // coincide exactly.
  const ZeVector4 top = pole(polar - shift), bottom = pole(-polar - shift);
  auto colourAt = [&](u32 e) {
    if (!s.mGradientKind) return d.mColor[0];
    u32 c;
    uEffectVFR::lerpColor(&c, d.mColor[0], d.mColor[1], s.weight(e, rows));
    return c;
  };
  f32 corners[4][2] = {};
  const bool turned = textured && ringCellCorners(job, s, corners);
  const auto quad = textured ? &effectdraw::writeStripQuadTex : &effectdraw::writeStripQuad;
  const auto tri = textured ? &effectdraw::writeStripTriTex : &effectdraw::writeStripTri;
  ZeVector4* up = buffer[0];
  ZeVector4* low = buffer[1];  // the ring built last
  // When drawing starts below the top, the upper edge of the first row has to exist already. It
  // goes into low because the loop swaps before it uses either ring.
  if (s.mFirstRow > 0) latitude(s.mFirstRow, low);
  QuadParam q[4], cap;
  for (QuadParam* c : {&q[0], &q[1], &q[2], &q[3], &cap}) {
    c->mSize = 1.0f;
    c->mValue = u16(d.mScalar);
  }
  for (u32 r = s.mFirstRow; r <= lastRow; ++r) {
    // The lower ring of the row before becomes the upper ring of this one, so each row builds at
    // most one new ring. Moving the swap after the build would overwrite a ring still needed.
    std::swap(up, low);
    // The top fan of a one-row ellipsoid needs its lower ring too.
    if (r + 1 < rows || r == 0) latitude(r + 1, low);
    const u32 cu = colourAt(r), cl = colourAt(r + 1);
    q[0].mColour = q[1].mColour = cu;
    q[2].mColour = q[3].mColour = cl;
    for (u32 j = 0; j + s.mFirst <= s.mLast; ++j) {
      if (textured) ringCellAt(q, corners, turned, s, s.mFirst + j, r);
      if (r == 0) {
        // The pole in place of the upper corners, between the two ring corners.
        putPoint(q[2], low[j]), putPoint(q[3], low[j + 1]), putPoint(cap, top);
        cap.mColour = cu;
        // The tip has no segment of its own, so it takes the u midway between its two ring corners
        // and the v of the cell edge it replaces.
        cap.mU = (q[2].mU + q[3].mU) * 0.5f, cap.mV = q[0].mV;
        tri(job.mpBatch, job.mKey, cap, q[2], q[3], s.mVertexWord, s.mVertexByte, job.mpWords);
      } else if (r == rows - 1) {
        putPoint(q[0], up[j]), putPoint(q[1], up[j + 1]), putPoint(cap, bottom);
        cap.mColour = cl;
        cap.mU = (q[0].mU + q[1].mU) * 0.5f, cap.mV = q[2].mV;
        // The lower corners collapse into the tip, which therefore comes last, where the top fan
        // passes it first; both keep the corner order of the quads.
        tri(job.mpBatch, job.mKey, q[0], q[1], cap, s.mVertexWord, s.mVertexByte, job.mpWords);
      } else {
        putPoint(q[0], up[j]), putPoint(q[1], up[j + 1]), putPoint(q[2], low[j]), putPoint(q[3], low[j + 1]);
        quad(job.mpBatch, job.mKey, q[0], q[1], q[2], q[3], s.mVertexWord, s.mVertexByte, job.mpWords);
      }
    }
  }
}

}  // namespace

// The product of the two constants is 4096 table steps a turn. Segment 0 starts half a turn before
// angle zero: with n = 8 and s0 = 0, j = 0 gives -2048 and j = 8 gives 2048, and both mask to
// index 2048, which closes the seam. n must not be 0, which ringFits ensures for the emitters.
u32 uEffectEdit::ringAngleIndex(u32 s0, u32 j, u32 n) {
  // The half is signed so that segments before the middle give negative angles instead of wrapping
  // as unsigned numbers.
  const s32 half = s32(n / 2);
  return tableIndexOf(f32(s32(s0) - half + s32(j)) * 6.2831855f * (1.0f / f32(n)) * 651.8986f);
}

// The same scale over half a turn, so e = r lands on index 2048, the far pole. r must not be 0;
// emitEllipsoid returns before calling when there are no rows.
u32 uEffectEdit::ringLatitudeIndex(u32 e, u32 r) {
  return tableIndexOf(f32(e) * (1.0f / f32(r)) * 3.1415927f * 651.8986f);
}

void uEffectEdit::emitRingBand(const RingJob& job) { emitBand(job, false); }
void uEffectEdit::emitRingBandTextured(const RingJob& job) { emitBand(job, true); }
void uEffectEdit::emitSphere(const RingJob& job) { emitEllipsoid(job, false); }
void uEffectEdit::emitSphereTextured(const RingJob& job) { emitEllipsoid(job, true); }

// Sets up the batch, depth key and job once for the element, then fills in the matrix, draw values
// and texture cell of each live particle and emits it. The scratch slice must hold mViewBufferSize
// bytes, the limit against which ringFits measures the circles.
void uEffectEdit::buildRings(cTrans* context, ElementWork* e, u8* scratch, u32 form, bool blend) {
  sPrim* prim = sPrim::get();
  if (!scratch || !prim || !context || form > kRingSphereTextured) return;
  const u8* r = e->mpParam;
  sPrim::Context* batch = prim->begin(context, e->mDrawGroup, this);
  if (!batch) return;
  const u32 drawFlags = field<u32>(r, kParamDrawFlagsWord);
  const ZeVector3 origin(e->mOrigin[0], e->mOrigin[1], e->mOrigin[2]);
  // One key, taken at the element's origin, sorts all its rings together; a negative key means the
  // element is not drawn.
  const s32 key = calcDepthKey(batch, origin, field<u16>(r, kParamLightGroup), drawFlags,
                               field<u16>(r, kParamFixedDepthKey));
  if (key < 0) return;
  // Relies on the textured forms having odd values in the form enumeration.
  const bool textured = form & 1;
  const auto* animation = e->mpLinks ? dynamic_cast<const rEffectAnimation*>(e->mpLinks->mpPrimary) : nullptr;
  if (textured && !animation) return;
  const u32 groups = e->mpLinks ? e->mpLinks->mTextureGroupNum : 0;
  // With a single texture group the set is registered once here. With two or more it depends on
  // each particle's pattern and is registered in the loop.
  if (textured && groups == 1) batch->mTextureSetNo = registerTextureGroup(*e, 0);
  void (*const emit)(const RingJob&) = form == kRingBand           ? &emitRingBand
                                       : form == kRingBandTextured ? &emitRingBandTextured
                                       : form == kRingSphere       ? &emitSphere
                                                                   : &emitSphereTextured;
  RingJob job;
  job.mpParam = r;
  job.mpBatch = batch;
  job.mpScratch = scratch;
  job.mScratchBytes = mViewBufferSize;
  job.mKey = key;
  const bool facing = drawFlags & kDrawFaceCamera;
  // Row 3 of the inverse view holds the camera position. Without a state the eye stays at the
  // origin.
  ZeVector3 eye(0, 0, 0);
  if (facing && context->mpState) {
    const ZeVector4& row = context->mpState->mViewI.m[3];
    eye = ZeVector3(row.x, row.y, row.z);
  }
  const f32 t = blend ? mTimeInterpolationRate : 0.0f;
  for (Particle* p = e->mpLiveFirst; p; p = p->mpNext) {
    if (p->mpNext) __builtin_prefetch(p->mpNext);
    // The body is copied into a RingState so that the blend and copy helpers find both buffers of
    // each value in one place.
    const auto& b = *p->block<RingBody>(effectset::kBodyAt);
    const u8 buffer = u8(p->mBuffer & 1);
    RingState state;
    std::memcpy(state.mBasis, b.mBasis, sizeof state.mBasis);
    std::memcpy(state.mPos, p->mPos, sizeof state.mPos);
    std::memcpy(state.mValue, b.mShape, sizeof state.mValue);
    std::memcpy(state.mColor, b.mColor, sizeof state.mColor);
    std::memcpy(state.mScalar, b.mValue, sizeof state.mScalar);
    if (blend) {
      blendRingMatrix(&job.mMatrix, state, buffer, t);
      blendRingState(&job.mDraw, state, buffer, t);
    } else {
      // A rate of 0 lets the unblended path share the matrix code.
      blendRingMatrix(&job.mMatrix, state, buffer, 0.0f);
      copyRingState(&job.mDraw, state, buffer);
    }
    if (facing) {
      ZeVector3 v = ZeVector3(job.mMatrix.m[3].x, job.mMatrix.m[3].y, job.mMatrix.m[3].z) - eye;
      const f32 length = std::sqrt(v.lengthSq());
      // A ring practically at the eye has no direction to normalise, and dividing by its length
      // would blow up, so the short vector is passed on as it is.
      if (length >= effectdraw::kTinyLength) v = v * (1.0f / length);
      ZeMatrix turn;
      makeAxisRotation(r[kParamFaceAxis], v, &turn);
      job.mMatrix = job.mMatrix * turn;
    }
    s16 cell[4];
    if (textured) {
      const rEffectAnimation::Pattern* pattern = getPatternCell(animation, b.mPattern);
      // A missing pattern or a group out of range drops this particle alone; the rest of the list
      // is still drawn.
      if (!pattern) continue;
      if (groups >= 2) {
        if (pattern->mTexGroup >= groups) continue;
        batch->mTextureSetNo = registerTextureGroup(*e, pattern->mTexGroup);
      }
      cell[0] = pattern->mLeft, cell[1] = pattern->mTop, cell[2] = pattern->mWidth, cell[3] = pattern->mHeight;
      // The job points into this iteration's local array, so emit must consume the cell before the
      // next particle.
      job.mpCell = cell;
      job.mPatternFlags = b.mPattern.mFlags;
    }
    job.mpWords = b.mWords.mWord;
    emit(job);
  }
}

// The eight entries differ just in form and blending: the Lerp ones interpolate by
// mTimeInterpolationRate, the others draw the current buffer as it stands.
void uEffectEdit::buildRing(cTrans* c, ElementWork* e, u8* s) { buildRings(c, e, s, kRingBand, false); }
void uEffectEdit::buildRingLerp(cTrans* c, ElementWork* e, u8* s) { buildRings(c, e, s, kRingBand, true); }
void uEffectEdit::buildRingTextured(cTrans* c, ElementWork* e, u8* s) { buildRings(c, e, s, kRingBandTextured, false); }
void uEffectEdit::buildRingTexturedLerp(cTrans* c, ElementWork* e, u8* s) {
  buildRings(c, e, s, kRingBandTextured, true);
}
void uEffectEdit::buildSphere(cTrans* c, ElementWork* e, u8* s) { buildRings(c, e, s, kRingSphere, false); }
void uEffectEdit::buildSphereLerp(cTrans* c, ElementWork* e, u8* s) { buildRings(c, e, s, kRingSphere, true); }
void uEffectEdit::buildSphereTextured(cTrans* c, ElementWork* e, u8* s) {
  buildRings(c, e, s, kRingSphereTextured, false);
}
void uEffectEdit::buildSphereTexturedLerp(cTrans* c, ElementWork* e, u8* s) {
  buildRings(c, e, s, kRingSphereTextured, true);
}
