// Shape forms 4 and 5, the flat band: a plane patch between two parallel
// straight edges (each with its length and its offset), centred on the
// particle along the length, cut into a grid of segments and steps. The
// textured form lays the pattern cell over each cell, or stretched over a
// run of segments and steps.
#include "effect/draw/uEffectVFRShape.h"

namespace effectdraw {

namespace {

// The local point of length s and offset o by the band axis: (o, 0, s)
// (axis 0), (s, o, 0) (1), (0, s, o) (any other).
ZeVector3 flatPoint(u32 axis, f32 s, f32 o) {
  if (axis == 0) return ZeVector3(o, 0.0f, s);
  if (axis == 1) return ZeVector3(s, o, 0.0f);
  return ZeVector3(0.0f, s, o);
}

void buildFlat(const ShapeBand& band, bool textured) {
  const ShapeBlock& s = *band.mpBlock;
  if (s.mSegCount == 0 || s.mStepCount == 0 || s.mSegFirst > s.mSegLast) return;
  const u32 n = u32(s.mSegLast - s.mSegFirst + 2);
  if (!workFits(band, n, false)) return;
  const PointKey& key = band.mKey;
  auto* edgeA = static_cast<ZeVector4*>(band.mpWork);
  ZeVector4* edgeB = edgeA + n;
  const f32 perSegment = 1.0f / f32(s.mSegCount);
  const s32 half = s32(s.mSegCount / 2);
  const u32 axis = s.axis();
  for (u32 r = 0; r < n; ++r) {
    const f32 t = f32(s.mSegFirst + s32(r) - half) * perSegment;
    const ZeVector3 a = transformPoint(band.mMatrix, flatPoint(axis, t * key.mSizeA, key.mOffsetA));
    const ZeVector3 b = transformPoint(band.mMatrix, flatPoint(axis, t * key.mSizeB, key.mOffsetB));
    edgeA[r] = ZeVector4(a.x, a.y, a.z, 0.0f);
    edgeB[r] = ZeVector4(b.x, b.y, b.z, 0.0f);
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
  const f32 step = 1.0f / f32(s.mStepCount);
  const f32 rv = s.mVRepeat ? 1.0f / f32(s.mVRepeat + 1) : 0.0f;
  for (s32 i = s.mSegFirst; i <= s.mSegLast; ++i) {
    const u32 r = u32(i - s.mSegFirst);
    auto point = [](const ZeVector4& p) { return ZeVector3(p.x, p.y, p.z); };
    uEffectVFR::StripEdges edges;
    edges.mStart[0] = point(edgeA[r]), edges.mEnd[0] = point(edgeB[r]);
    edges.mStart[1] = point(edgeA[r + 1]), edges.mEnd[1] = point(edgeB[r + 1]);
    if (textured && s.mURepeat) repeatAlongSegments(q, corners, turned, u32(i), s.mURepeat);
    for (u32 j = s.mStepFirst; j <= s.mStepLast; ++j) {
      if (textured && s.mVRepeat) uEffectVFR::lerpStripSegment(corners, j % (s.mVRepeat + 1), q, rv, turned);
      const u32 top = stepColour(s, key, j), bottom = stepColour(s, key, j + 1);
      q[0].mColour = q[1].mColour = top;
      q[2].mColour = q[3].mColour = bottom;
      uEffectVFR::lerpStripPoint(edges, j, step, q);
      bool turnedCell = false;
      if (s.mbSoftBorder) {
        // Unlike the ring bands the segment rule holds whatever the range:
        // the flat band's sides are always open.
        softenCell(q, s, i, j, true);
        turnedCell = (i == s.mSegFirst && j == s.mStepFirst) || (i == s.mSegLast && j == s.mStepLast);
      }
      writeCell(band, q, textured, turnedCell);
    }
  }
}

}  // namespace

void buildFlatBand(const ShapeBand& band) { buildFlat(band, false); }
void buildFlatBandTex(const ShapeBand& band) { buildFlat(band, true); }

}  // namespace effectdraw
