// The shape bands of draw types 6 and 24: every particle of a group drawn as
// one surface between two edge curves A and B, cut into segments along the
// edges and steps from A to B. Forms 0 and 1 are ring bands (cylinder, cone,
// annulus), 2 and 3 sphere bands, 4 and 5 flat bands; the odd forms are
// textured. The pieces are named here for their tests.
#pragma once

#include "core/math/ZeMatrix.h"
#include "effect/QuadParam.h"
#include "effect/particle/uEffectVFR.h"

namespace effectdraw {

// Shape fields of the particle block (offsets from its start).
struct ShapeField {
  static constexpr u32 kDrawFlags = 4, kVertexWord = 12, kShapeWord = 368, kKnee = 372, kSegCount = 384,
                       kURepeat = 386, kSegFirst = 388, kSegLast = 390, kStepCount = 392, kVRepeat = 394,
                       kStepFirst = 396, kStepLast = 398, kFadeFull = 560, kFadeZero = 564, kFadeEase = 568;
  static constexpr u32 kMinSize = 576;
  static constexpr u32 kSoftBorder = 0x80000;  // of the draw flags
};

// The block's shape fields, read once a group. The shape word: bits 0-3 the
// form, 4-7 the shape axis (0 X, 1 Y, else Z), 8-11 and 12-15 the two codes
// of the particle matrix (rotation order, facing), 16-19 the gradient kind,
// 20-23 its easing, 24-27 the camera facing (2-4 keep world X, Y, Z), 28-31
// not 0: the view-angle fade (bit 29: the signed cosine).
struct ShapeBlock {
  u32 mShapeWord = 0;
  u16 mVertexWord = 0;
  bool mbSoftBorder = false;
  u32 mKnee = 0;
  u32 mSegCount = 0, mURepeat = 0;
  s32 mSegFirst = 0, mSegLast = 0;
  u32 mStepCount = 0, mVRepeat = 0, mStepFirst = 0, mStepLast = 0;
  f32 mFadeFull = 0, mFadeZero = 0, mFadeEase[2] = {0, 0};

  static ShapeBlock read(const u8* block);
  u32 form() const { return mShapeWord & 0xF; }
  u32 axis() const { return (mShapeWord >> 4) & 0xF; }
  u32 gradient() const { return (mShapeWord >> 16) & 0xF; }
  u32 easing() const { return (mShapeWord >> 20) & 0xF; }
  u32 camera() const { return (mShapeWord >> 24) & 0xF; }
  bool viewFade() const { return (mShapeWord >> 28) != 0; }
  bool signedCosine() const { return mShapeWord & (1u << 29); }
  // Open sideways: not the whole turn (ring and sphere bands).
  bool isOpen() const { return mSegFirst > 0 || mSegLast < s32(mSegCount) - 1; }
};

// A particle's key as the builders take it: the two extents, the two edge
// offsets, the two gradient colours, the value (trunc(key value x 256)) and
// the pattern byte.
struct PointKey {
  f32 mSizeA = 0, mSizeB = 0, mOffsetA = 0, mOffsetB = 0;
  u32 mColourA = 0, mColourB = 0;
  s32 mValue = 0;
  u32 mPattern = 0;
};
// The drawn slot's key; the blend from it toward the newer slot by the rate.
void loadPointKey(PointKey* out, const uEffectVFR::ShapeParticle& particle);
void lerpKeyRecord(const uEffectVFR::ShapeParticle& particle, PointKey* out, f32 rate);

// One particle's band as every builder takes it. The work record holds the
// 2n edge points (16 bytes each) and, for the view-angle fade, 2n fades after
// them; a builder whose shape needs more than `mWorkBytes` draws nothing.
struct ShapeBand {
  const ShapeBlock* mpBlock = nullptr;
  sPrim::Context* mpBatch = nullptr;
  void* mpWork = nullptr;
  u32 mWorkBytes = 0;
  s32 mDepthKey = 0;
  ZeMatrix mMatrix;  // row vectors; row 3 the particle's place
  const u32* mpDrawState = nullptr;
  PointKey mKey;
  // Textured forms: the texel scales, the pattern cell (x, y, width, height)
  // and the pattern flags (0x100 mirror u, 0x200 mirror v, 0x1000 turn).
  f32 mSu = 0, mSv = 0;
  const s16* mpCell = nullptr;
  u32 mPatternFlags = 0;
  ZeVector3 mEye{0, 0, 0};  // the view-angle fade's
};

void buildRingBand(const ShapeBand& band);
void buildRingBandFade(const ShapeBand& band);
void buildRingBandTex(const ShapeBand& band);
void buildRingBandTexFade(const ShapeBand& band);
void buildSphereBand(const ShapeBand& band);
void buildSphereBandFade(const ShapeBand& band);
void buildSphereBandTex(const ShapeBand& band);
void buildSphereBandTexFade(const ShapeBand& band);
void buildFlatBand(const ShapeBand& band);
void buildFlatBandTex(const ShapeBand& band);

// The ring band's outward normal as a radial and an axial factor: a
// cylinder (1, 0), an annulus (0, 1), a cone (dr, dr^2 / dh) signed by which
// way its radius and its place run.
void ringNormalFactors(const PointKey& key, f32* radial, f32* axial);
// The sphere band's normal matrix: rows 0-2 of the particle matrix divided by
// their squared length; a row shorter than 0.01 becomes 100 x its own axis.
void sphereNormalMatrix(const ZeMatrix& m, ZeVector4 out[3]);

// ---- What the builders share (draw/uEffectVFRShape.cpp).
// Segment point j's sine-table index: point segCount / 2 at angle 0, point 0
// half a turn before it (the division truncates toward zero).
u32 ringIndex(s32 j, u32 segCount);
// The local point of a ring or sphere point: (h, c, s) about X (axis 0),
// (s, h, c) about Y (1), (c, s, h) about Z (any other).
ZeVector3 axisPoint(u32 axis, f32 s, f32 c, f32 h);
ZeVector3 transformPoint(const ZeMatrix& m, const ZeVector3& p);
// The gradient colour of step i (colour A with gradient kind 0).
u32 stepColour(const ShapeBlock& block, const PointKey& key, u32 i);
// Each byte trunc(a x (1 - w) + b x w).
u32 gradientColour(u32 a, u32 b, f32 w);
// The view-angle fade of a point with normal n seen from the eye.
f32 viewAngleFade(const ShapeBlock& block, const ZeVector3& normal, const ZeVector3& point, const ZeVector3& eye);
// The soft border of one cell (v0 A j, v1 A j+1, v2 B j, v3 B j+1): the
// segment rule (when asked), then the step rule.
void softenCell(QuadParam q[4], const ShapeBlock& block, s32 j, u32 i, bool segmentRule, bool stepRule = true);
// The cell written in its plain order or turned to (v1, v3, v0, v2).
void writeCell(const ShapeBand& band, const QuadParam q[4], bool textured, bool turned);
// Whether the band's 2n points (and 2n fades) fit the work record.
bool workFits(const ShapeBand& band, u32 n, bool fades);
// The cell's corner coordinates (A j, A j+1, B j, B j+1) of the band's cell
// and scales; true when the cell is turned a quarter.
bool cellCorners(const ShapeBand& band, f32 corners[4][2]);
// Along the segments: coordinate u (v when turned) of v0 and v2, then of v1
// and v3, between the first two corners at the segment's share of the cell.
void repeatAlongSegments(QuadParam q[4], const f32 corners[4][2], bool turned, u32 segment, u32 repeat);

}  // namespace effectdraw
