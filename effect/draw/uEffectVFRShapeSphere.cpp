// Shape forms 2 and 3, the sphere band: latitude rings between two poles of
// a spheroid (equatorial radius size A, polar half-axis offset A, centre
// offset B along the shape axis), cut to a range of longitude segments and
// latitude steps. Steps at a pole are fans of triangles, the others quads.
// The textured form lays the pattern cell over each cell as the ring band
// does, a cap's pole at the middle of its collapsed edge.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/math/ZeMath.h"
#include "effect/draw/EffectDrawRecord.h"
#include "effect/draw/EffectStripWriters.h"
#include "effect/draw/uEffectVFRShape.h"

namespace effectdraw {

void sphereNormalMatrix(const ZeMatrix& m, ZeVector4 out[3]) {
  for (u32 r = 0; r < 3; ++r) {
    const ZeVector4& v = m.m[r];
    const f32 l2 = v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w;
    if (std::sqrt(l2) < 0.01f) {
      f32 e[4] = {0, 0, 0, 0};
      e[r] = 100.0f;
      out[r] = ZeVector4(e[0], e[1], e[2], e[3]);
    } else {
      out[r] = ZeVector4(v.x / l2, v.y / l2, v.z / l2, v.w / l2);
    }
  }
}

namespace {

constexpr f32 kPi = 3.14159265358979f;

ZeVector3 normalOf(const ZeVector4 n[3], const ZeVector3& p) {
  return ZeVector3(p.x * n[0].x + p.y * n[1].x + p.z * n[2].x, p.x * n[0].y + p.y * n[1].y + p.z * n[2].y,
                   p.x * n[0].z + p.y * n[1].z + p.z * n[2].z);
}

struct Sphere {
  const ShapeBand& mBand;
  const ShapeBlock& mBlock;
  bool mbFade;
  ZeVector4 mNormal[3];
  u32 mN;
  ZeVector4* mpRow[2];
  f32* mpFade[2];

  // The local point of ring k's point r; a pole has no radius.
  ZeVector3 local(u32 k, u32 r) const {
    const PointKey& key = mBand.mKey;
    const u32 axis = mBlock.axis();
    if (k == 0) return axisPoint(axis, 0.0f, 0.0f, key.mOffsetA + key.mOffsetB);
    if (k == mBlock.mStepCount) return axisPoint(axis, 0.0f, 0.0f, key.mOffsetB - key.mOffsetA);
    const u32 theta = ZeMath::sinTableIndex(f32(k) * kPi / f32(mBlock.mStepCount));
    const f32 radius = ZeMath::sinTable[theta] * key.mSizeA;
    const f32 height =
        ZeMath::sinTable[(theta + ZeMath::kQuarterTurn) & ZeMath::kSinTableMask] * key.mOffsetA + key.mOffsetB;
    const u32 phi = ringIndex(mBlock.mSegFirst + s32(r), mBlock.mSegCount);
    const f32 s = ZeMath::sinTable[phi] * radius;
    const f32 c = ZeMath::sinTable[(phi + ZeMath::kQuarterTurn) & ZeMath::kSinTableMask] * radius;
    return axisPoint(axis, s, c, height);
  }
  // A point and its fade, the world place as x, y, z.
  void place(u32 k, u32 r, ZeVector4* out, f32* fade) const {
    const ZeVector3 p = local(k, r);
    const ZeVector3 w = transformPoint(mBand.mMatrix, p);
    *out = ZeVector4(w.x, w.y, w.z, 0.0f);
    if (mbFade) *fade = viewAngleFade(mBlock, normalOf(mNormal, p), w, mBand.mEye);
  }
  void ring(u32 k, u32 row) const {
    for (u32 r = 0; r < mN; ++r) place(k, r, &mpRow[row][r], mbFade ? &mpFade[row][r] : nullptr);
  }
};

void setPosition(QuadParam& q, const ZeVector4& p) { q.mPos[0] = p.x, q.mPos[1] = p.y, q.mPos[2] = p.z; }

void buildSphere(const ShapeBand& given, bool textured, bool fade) {
  // Fewer than two steps have no ring between the poles; steps past the
  // lower pole have no rings at all: the last step is held to the lower cap.
  ShapeBlock s = *given.mpBlock;
  if (s.mSegCount == 0 || s.mStepCount < 2 || s.mSegFirst > s.mSegLast) return;
  s.mStepLast = std::min(s.mStepLast, s.mStepCount - 1);
  const u32 stepLast = s.mStepLast;
  if (s.mStepFirst > stepLast) return;
  ShapeBand band = given;
  band.mpBlock = &s;
  const u32 n = u32(s.mSegLast - s.mSegFirst + 2);
  if (!workFits(band, n, fade)) return;
  Sphere sphere{band, s, fade, {}, n, {}, {}};
  auto* rows = static_cast<ZeVector4*>(band.mpWork);
  sphere.mpRow[0] = rows, sphere.mpRow[1] = rows + n;
  sphere.mpFade[0] = reinterpret_cast<f32*>(rows + 2 * n), sphere.mpFade[1] = sphere.mpFade[0] + n;
  if (fade) sphereNormalMatrix(band.mMatrix, sphere.mNormal);
  const PointKey& key = band.mKey;
  QuadParam q[4], pole;
  f32 corners[4][2] = {};
  const bool turned = textured && cellCorners(band, corners);
  for (u32 v = 0; v < 4; ++v) {
    q[v].mSize = 1.0f;
    q[v].mValue = u16(key.mValue);
    q[v].mU = corners[v][0], q[v].mV = corners[v][1];
  }
  pole.mSize = 1.0f;
  pole.mValue = u16(key.mValue);
  const f32 rv = s.mVRepeat ? 1.0f / f32(s.mVRepeat + 1) : 0.0f;
  const bool open = s.isOpen();
  u32 upper = 0;  // the row of the step's upper ring
  if (s.mStepFirst != 0) sphere.ring(s.mStepFirst, upper);
  const auto write = textured ? &writeStripTriTex : &writeStripTri;
  const u8 pattern = u8(key.mPattern);
  for (u32 k = s.mStepFirst; k <= stepLast; ++k) {
    const u32 lower = upper ^ 1;
    if (k < s.mStepCount - 1) sphere.ring(k + 1, lower);
    const u32 cA = stepColour(s, key, k), cB = stepColour(s, key, k + 1);
    const bool upperCap = k == 0, lowerCap = k + 1 == s.mStepCount;
    ZeVector4 polePoint;
    f32 poleFade = 1.0f;
    if (upperCap || lowerCap) sphere.place(upperCap ? 0 : s.mStepCount, 0, &polePoint, &poleFade);
    if (textured && s.mVRepeat) uEffectVFR::lerpStripSegment(corners, k % (s.mVRepeat + 1), q, rv, turned);
    for (s32 j = s.mSegFirst; j <= s.mSegLast; ++j) {
      const u32 r = u32(j - s.mSegFirst);
      if (textured) {
        if (s.mURepeat)
          repeatAlongSegments(q, corners, turned, u32(j), s.mURepeat);
        else
          for (u32 v = 0; v < 4; ++v) q[v].mU = corners[v][0];
      }
      const ZeVector4* a = sphere.mpRow[upper];
      const ZeVector4* b = sphere.mpRow[lower];
      const f32* fa = sphere.mpFade[upper];
      const f32* fb = sphere.mpFade[lower];
      q[0].mColour = q[1].mColour = cA;
      q[2].mColour = q[3].mColour = cB;
      if (!upperCap) setPosition(q[0], a[r]), setPosition(q[1], a[r + 1]);
      if (!lowerCap) setPosition(q[2], b[r]), setPosition(q[3], b[r + 1]);
      if (fade) {
        if (!upperCap) q[0].mColour = fadeAlpha(cA, fa[r]), q[1].mColour = fadeAlpha(cA, fa[r + 1]);
        if (!lowerCap) q[2].mColour = fadeAlpha(cB, fb[r]), q[3].mColour = fadeAlpha(cB, fb[r + 1]);
      }
      if (upperCap || lowerCap) {
        // The pole takes the cell's collapsed edge: A j+1's coordinates
        // (B j's below) with the mean u of that edge.
        const QuadParam& from = upperCap ? q[1] : q[2];
        pole.mU = upperCap ? (q[0].mU + q[1].mU) * 0.5f : (q[2].mU + q[3].mU) * 0.5f;
        pole.mV = from.mV;
        pole.mExtra = from.mExtra;
        setPosition(pole, polePoint);
        pole.mColour = fadeAlpha(upperCap ? cA : cB, fade ? poleFade : 1.0f);
        // The step rule never touches the upper cap; the lower cap has only
        // its ring points, which the first step's rule fades.
        if (s.mbSoftBorder) softenCell(q, s, j, k, open, !upperCap);
        if (upperCap)
          write(band.mpBatch, band.mDepthKey, pole, q[2], q[3], s.mVertexWord, pattern, band.mpDrawState);
        else
          write(band.mpBatch, band.mDepthKey, q[0], q[1], pole, s.mVertexWord, pattern, band.mpDrawState);
        continue;
      }
      bool turnedCell = false;
      if (s.mbSoftBorder) {
        softenCell(q, s, j, k, open);
        turnedCell = (j == s.mSegFirst && k == stepLast) || (j == s.mSegLast && k == s.mStepFirst);
      }
      writeCell(band, q, textured, turnedCell);
    }
    upper = lower;
  }
}

}  // namespace

void buildSphereBand(const ShapeBand& band) { buildSphere(band, false, false); }
void buildSphereBandFade(const ShapeBand& band) { buildSphere(band, false, true); }
void buildSphereBandTex(const ShapeBand& band) { buildSphere(band, true, false); }
void buildSphereBandTexFade(const ShapeBand& band) { buildSphere(band, true, true); }

}  // namespace effectdraw
