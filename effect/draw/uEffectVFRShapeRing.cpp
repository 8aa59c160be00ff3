// Shape forms 0 and 1, the ring band: two circles about a local axis of the
// particle (radius and place along the axis each), joined by a band of
// quads; equal radii make a cylinder, equal places an annulus, anything else
// a cone. The textured form lays the pattern cell along the ring and across
// the band, repeated every few segments and steps.
#include <cstring>

#include "core/math/ZeMath.h"
#include "effect/draw/EffectDrawRecord.h"
#include "effect/draw/uEffectVFRShape.h"

namespace effectdraw {

// The factors are not unit length; buildRing normalises them after the matrix. Testing the radii
// first means that when both differences are under 0.01 the band counts as a cylinder.
void ringNormalFactors(const PointKey& key, f32* radial, f32* axial) {
  const f32 dr = std::fabs(key.mSizeB - key.mSizeA), dh = std::fabs(key.mOffsetB - key.mOffsetA);
  if (dr < 0.01f) {
    *radial = 1.0f, *axial = 0.0f;
  } else if (dh < 0.01f) {
    *radial = 0.0f, *axial = 1.0f;
  } else {
    *radial = dr;
    // Makes the normal perpendicular to the slope. Radii 2 to 1 and places 0 to 4 give dr 1, dh 4
    // and a 0.25; both sign flips below apply and cancel, and (1, 0.25) dotted with the slope (-1,
    // 4) is 0.
    f32 a = dr * dr / dh;
    if (key.mSizeA > key.mSizeB) a = -a;
    if (key.mOffsetB > key.mOffsetA) a = -a;
    *axial = a;
  }
}

namespace {

// Row 3 is left out, so a direction is turned without being moved; any scale in rows 0-2 stays in
// the result.
ZeVector3 turnOnly(const ZeMatrix& m, const ZeVector3& p) {
  return ZeVector3(p.x * m.m[0].x + p.y * m.m[1].x + p.z * m.m[2].x, p.x * m.m[0].y + p.y * m.m[1].y + p.z * m.m[2].y,
                   p.x * m.m[0].z + p.y * m.m[1].z + p.z * m.m[2].z);
}

// Works in two passes: all edge points (and fades) go into the work record first, then the cells
// read them, so neighbouring segments share identical points.
void buildRing(const ShapeBand& band, bool textured, bool fade) {
  const ShapeBlock& s = *band.mpBlock;
  // No segments or no steps: nothing to divide by, nothing drawn.
  if (s.mSegCount == 0 || s.mStepCount == 0 || s.mSegFirst > s.mSegLast) return;
  // One point more than there are segments: segments 0 to 7 need 9 points.
  const u32 n = u32(s.mSegLast - s.mSegFirst + 2);
  if (!workFits(band, n, fade)) return;
  const PointKey& key = band.mKey;
  const ZeMatrix& m = band.mMatrix;
  auto* edgeA = static_cast<ZeVector4*>(band.mpWork);
  ZeVector4* edgeB = edgeA + n;
  f32* fadeA = reinterpret_cast<f32*>(edgeB + n);
  f32* fadeB = fadeA + n;
  f32 radial = 0.0f, axial = 0.0f;
  if (fade) ringNormalFactors(key, &radial, &axial);
  const u32 axis = s.axis();
  for (u32 r = 0; r < n; ++r) {
    const u32 index = ringIndex(s.mSegFirst + s32(r), s.mSegCount);
    const f32 sn = ZeMath::sinTable[index], cs = ZeMath::sinTable[(index + ZeMath::kQuarterTurn) & ZeMath::kSinTableMask];
    const ZeVector3 a = transformPoint(m, axisPoint(axis, sn * key.mSizeA, cs * key.mSizeA, key.mOffsetA));
    const ZeVector3 b = transformPoint(m, axisPoint(axis, sn * key.mSizeB, cs * key.mSizeB, key.mOffsetB));
    edgeA[r] = ZeVector4(a.x, a.y, a.z, 0.0f);
    edgeB[r] = ZeVector4(b.x, b.y, b.z, 0.0f);
    if (fade) {
      // The band is straight from A to B, so one normal serves both edge points; their fades
      // differ only by position.
      ZeVector3 normal = turnOnly(m, axisPoint(axis, sn * radial, cs * radial, axial));
      const f32 length = normal.length();
      // A normal too short to divide by keeps its length.
      if (length >= kTinyLength) normal *= 1.0f / length;
      fadeA[r] = viewAngleFade(s, normal, a, band.mEye);
      fadeB[r] = viewAngleFade(s, normal, b, band.mEye);
    }
  }
  QuadParam q[4];
  f32 corners[4][2] = {};
  const bool turned = textured && cellCorners(band, corners);
  for (u32 v = 0; v < 4; ++v) {
    q[v].mColour = key.mColourA;
    q[v].mSize = 1.0f;
    q[v].mValue = u16(key.mValue);
    q[v].mU = corners[v][0], q[v].mV = corners[v][1];
  }
  const f32 t = 1.0f / f32(s.mStepCount);
  // With a repeat of 3 a run is 4 steps of 0.25 each, and step 5 takes place 5 % 4 = 1 in its run.
  const f32 rv = s.mVRepeat ? 1.0f / f32(s.mVRepeat + 1) : 0.0f;
  const bool open = s.isOpen();
  for (s32 j = s.mSegFirst; j <= s.mSegLast; ++j) {
    const u32 r = u32(j - s.mSegFirst);
    auto point = [](const ZeVector4& p) { return ZeVector3(p.x, p.y, p.z); };
    uEffectVFR::StripEdges edges;
    edges.mStart[0] = point(edgeA[r]), edges.mEnd[0] = point(edgeB[r]);
    edges.mStart[1] = point(edgeA[r + 1]), edges.mEnd[1] = point(edgeB[r + 1]);
    if (textured && s.mURepeat) repeatAlongSegments(q, corners, turned, u32(j), s.mURepeat);
    f32 fades[4] = {1, 1, 1, 1};
    if (fade) fades[0] = fadeA[r], fades[1] = fadeA[r + 1], fades[2] = fadeB[r], fades[3] = fadeB[r + 1];
    for (u32 i = s.mStepFirst; i <= s.mStepLast; ++i) {
      if (textured && s.mVRepeat) uEffectVFR::lerpStripSegment(corners, i % (s.mVRepeat + 1), q, rv, turned);
      // Step i's bottom colour is step i + 1's top colour, so steps join without a seam. The
      // corners are reused between cells, hence the fresh colours each time.
      const u32 top = stepColour(s, key, i), bottom = stepColour(s, key, i + 1);
      q[0].mColour = q[1].mColour = top;
      q[2].mColour = q[3].mColour = bottom;
      if (fade)
        uEffectVFR::lerpStripPointFaded(edges, q, fades, i, t);
      else
        uEffectVFR::lerpStripPoint(edges, i, t, q);
      bool turnedCell = false;
      if (s.mbSoftBorder) {
        // A closed ring has no side borders, so the segment rule applies only to an open one.
        softenCell(q, s, j, i, open);
        // Two diagonally opposite corner cells are turned, also on a closed ring: with segments
        // 0-7 and steps 0-3, cells (0, 0) and (7, 3).
        turnedCell = (j == s.mSegFirst && i == s.mStepFirst) || (j == s.mSegLast && i == s.mStepLast);
      }
      writeCell(band, q, textured, turnedCell);
    }
  }
}

}  // namespace

void buildRingBand(const ShapeBand& band) { buildRing(band, false, false); }
// The fades need extra work space: 9 points per edge take 288 bytes, plus 72 here.
void buildRingBandFade(const ShapeBand& band) { buildRing(band, false, true); }
void buildRingBandTex(const ShapeBand& band) { buildRing(band, true, false); }
void buildRingBandTexFade(const ShapeBand& band) { buildRing(band, true, true); }

}  // namespace effectdraw
