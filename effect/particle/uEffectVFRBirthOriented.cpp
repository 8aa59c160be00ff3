// The births of move type 2, the oriented quad (the frame block and its
// flip mode, the common value, colour and size, three angles with their
// speeds or a vector curve, the quad's two dimensions, the direction block
// from the particle's own matrix), and of type 5, the model part (the part
// number and its speed, the scale and the angles, the texture scroll), and
// of type 6, the shape band (two colours, the scale, the angles and the
// four shape values, each with a speed the update always adds), and of
// type 7, the screen flare (a direction from three angles and the colour
// list of its elements), and of type 9, the radial blur (the shared blur
// filter, the blur values and the over-bright colour), of type 11, the
// line point (a length growing to its end), and of type 15, the segment
// whose two ends start the ribbon's trail.
#include <algorithm>
#include <cstring>

#include "render/resource/rModel.h"

#include "effect/particle/EffectBirthSteps.h"
#include "effect/particle/EffectRecordBytes.h"
#include "effect/particle/rEffectList.h"
#include "effect/system/sEffectVFR.h"
#include "effect/twod/EffectCurve.h"

static_assert(sizeof(uEffectVFR::OrientedParticle) == 240, "type 2 fills its record");
static_assert(sizeof(uEffectVFR::ModelParticle) <= 272, "type 5 fits its record");
static_assert(sizeof(uEffectVFR::ShapeParticle) <= 336, "type 6 fits its record");
static_assert(sizeof(uEffectVFR::FlareParticle) <= 176, "type 7 fits its record");
static_assert(sizeof(uEffectVFR::RadialBlurParticle) <= 160, "type 9 fits its record");

// Named, not anonymous: the library builds as one unity source.
namespace effectoriented {

using effectbytes::at;

// Move-type record fields of type 2 beyond the common head.
struct OrientedField {
  static constexpr u32 kAngles = 368, kAngularSpeeds = 392, kCodes = 416, kAngleCurve = 420, kWidthCurve = 424,
                       kHeightCurve = 428, kWidth = 432, kHeight = 440, kWidthSpeed = 448, kHeightSpeed = 456,
                       kEnd = 464;
};
// Type 17 lays its curves and its one dimension out after the arc's fields
// (418-468), and has no third dimension; the strand record follows at 496.
struct ArcField {
  static constexpr u32 kAngleCurve = 472, kWidthCurve = 476, kWidth = 480, kWidthSpeed = 488, kEnd = 496;
};
// Type 5's record fields.
struct ModelField {
  static constexpr u32 kOptions = 64, kFrameCurve = 68, kScale = 144, kScaleSpeeds = 168, kAngles = 192,
                       kAngularSpeeds = 216, kPacked = 240, kFrameMax = 244, kFrameSpeed = 248, kModelBits = 252,
                       kScrollU = 256, kScrollV = 264, kAngleCurve = 288, kScaleCurve = 292, kScrollUCurve = 296,
                       kScrollVCurve = 300, kEnd = 304;
  // Byte 252: the frame runs; the texture scrolls.
  static constexpr u8 kRuns = 0x1, kScrolls = 0x10;
  static constexpr u16 kFrameGivesSpeed = 0x100;
};
// Type 6's record fields beyond the common head.
struct ShapeField {
  static constexpr u32 kCodes = 368, kSecondColour = 370, kSecondColourRange = 376, kScale = 400,
                       kScaleSpeeds = 424, kAngles = 448, kAngularSpeeds = 472, kSecondColourCurve = 576,
                       kAngleCurve = 580, kScaleCurve = 584, kShapeCurve = 588, kEnd = 604;
  // The ranges and speed ranges of the four shape values, in their order.
  static constexpr u32 kShapeRange[4] = {496, 504, 528, 536}, kShapeSpeed[4] = {512, 520, 544, 552};
};
// Type 7's record fields: word 64 holds the element count (low byte), the
// axis code (bits 8-11) and the rotation order (bits 12-15); the elements
// are 32 bytes each from 272, their colour word at 4.
struct FlareField {
  static constexpr u32 kWord = 64, kAngleCurve = 68, kAngles = 72, kElements = 272, kElementSize = 32,
                       kColourAt = 4, kEnd = 96;
};
// Type 9's record fields: byte 64 not 0, the particle is only moved; the
// flags word at 66 (0x4: blur value C scaled by the start value); the
// strength curve at 48 and the colour curve at 132 (s32 each); the blur
// values A and B at 80 and 84, C at 76; the colour at 112 (4 x f32).
struct BlurField {
  static constexpr u32 kStrengthCurve = 48, kMovedOnly = 64, kFlags = 66, kValueC = 76, kValueA = 80, kValueB = 84,
                       kColour = 112, kColourCurve = 132, kEnd = 152;
  static constexpr u16 kScaleC = 0x4;
};
// Type 15's record fields beyond those the ribbon's step reads (its
// uEffectVFR::RibbonField): the second colour range, the angles and their
// speeds, the length and its speed.
struct SegmentField {
  static constexpr u32 kSecondColourRange = 384, kAngles = 400, kAngularSpeeds = 424, kLength = 448,
                       kLengthSpeed = 456, kEnd = 464;
};
// A dimension: its curve (flag `curveBit` unless birth-only, the key kept
// in the velocity's place; negative becomes 0 unless `signedCurve`), or its
// range with a speed (flag `speedBit` when the speed is not 0).
f32 drawDimension(uEffectVFR& unit, uEffectVFR::Group& group, uEffectVFR::ParticleRecord& particle, s64 curveRef,
                  u32 range, u32 speed, u16 curveBit, u16 speedBit, f32* velocity, bool signedCurve = false) {
  const u8* r = group.mpParticleBlock;
  if (const u8* curve = effectbirth::curveOf(group, curveRef, EffectCurve::kFloatKeySize)) {
    const f32 key = unit.drawRandomUnit();
    f32 v = uEffectVFR::evalCurveFloat(curve, unit.getCurveFrameForRecord(at<u32>(curve, 0), group, particle), key);
    if (!signedCurve && !(v > 0.0f)) v = 0.0f;
    if (!effectbirth::birthOnly(curve)) {
      particle.mFlags = u16(particle.mFlags | curveBit);
      *velocity = key;
      return v;
    }
    *velocity = effectbirth::pairAt(unit, r, speed);
    if (*velocity != 0.0f) particle.mFlags = u16(particle.mFlags | speedBit);
    return v;
  }
  const f32 value = effectbirth::pairAt(unit, r, range);
  *velocity = effectbirth::pairAt(unit, r, speed);
  if (*velocity != 0.0f) particle.mFlags = u16(particle.mFlags | speedBit);
  return value;
}

// The direction block turned by the particle's own matrix, which `build`
// makes, when the group gives the block.
template <class Build>
void writeTurnedDirection(uEffectVFR::Group& group, u8* record, Build build) {
  if (!group.mBlockOffset[1]) return;
  const u8* entry = uEffectVFR::getDirectionEntry(group.mpParticleBlock, std::min<u32>(group.mParticleRoom, 0xFFFF));
  if (!entry) return;
  ZeMatrix m;
  build(&m);
  uEffectVFR::DirectionBlock block;
  uEffectVFR::initDirectionBlock(entry, &block, m);
  std::memcpy(record + group.mBlockOffset[1], &block, sizeof block);
}

// The frame number the packed word picks: base + a draw mod (spread + 1),
// one draw whatever the spread.
f32 pickPackedFrame(uEffectVFR& unit, u32 packed) {
  const u32 base = (packed >> 12) & 0x3FF, spread = (packed >> 22) & 0x3FF;
  return f32(base + unit.drawRandomWord() % (spread + 1));
}

// A texture scroll speed: its curve (flag `curveBit`; unless birth-only the
// key is kept in the speed's place, the on bit set whatever the value and
// the down bit by the value at birth), or its range.
void drawScroll(uEffectVFR& unit, uEffectVFR::Group& group, uEffectVFR::ModelParticle& p, u32 range, u32 curveField,
                u16 curveBit, u32 onBit, u32 downBit, f32* speed) {
  const u8* r = group.mpParticleBlock;
  if (const u8* curve = effectbirth::curveOf(group, at<s32>(r, curveField), EffectCurve::kFloatKeySize)) {
    const f32 key = unit.drawRandomUnit();
    const f32 v = uEffectVFR::evalCurveFloat(curve, unit.getCurveFrameForRecord(at<u32>(curve, 0), group, p), key);
    if (!effectbirth::birthOnly(curve)) {
      p.mFlags = u16(p.mFlags | curveBit);
      *speed = key;
      p.mPartWord |= onBit | (v < 0.0f ? downBit : 0u);
      return;
    }
    *speed = v;
  } else {
    *speed = effectbirth::pairAt(unit, r, range);
  }
  if (*speed != 0.0f) p.mPartWord |= onBit | (*speed < 0.0f ? downBit : 0u);
}

}  // namespace effectoriented

void uEffectVFR::initMoveOriented(Group& group, u8* record, f32 start, const ZeVector3& direction, u32 flags) {
  using effectoriented::OrientedField;
  using effectbytes::at;
  using effectoriented::ArcField;
  const u8* r = group.mpParticleBlock;
  const bool arc = group.mParticleType == 17;
  const u32 end = arc ? ArcField::kEnd : OrientedField::kEnd;
  if (!r || group.mParticleRoom < end || group.mRecordSize < sizeof(OrientedParticle)) return;
  auto& p = *reinterpret_cast<OrientedParticle*>(record);
  effectbirth::initFrameBlock(*this, group, record, &p.mCounter, &p.mPatternRandom, pickFlipFlags(r),
                              effectbirth::AnimPick::kDraw);
  p.mKey[0].mFrame = p.mKey[1].mFrame = p.mCounter.mFrame;
  // The corner order of the flips, and the winding byte after it.
  u8 flips[2];
  setFlipMode(p.mCounter.mFlags, flips);
  p.mCornerOrder = flips[0];
  p.mSpareByte = flips[1];
  effectbirth::packRecordDrawState(group, p.mCounter.mFlags, p.mDrawState);
  p.mValue = effectbirth::drawValueA(*this, group, record, &p.mValueRandom);
  p.mKey[0].mValue = p.mKey[1].mValue = p.mValue;
  p.mBaseColour = effectbirth::drawColour(*this, group, record, &p.mColourRandom);
  p.mColour[0] = p.mColour[1] = applyBirthIntensity(p.mBaseColour, group, start);
  p.mSize[0] = p.mSize[1] = effectbirth::drawSize(*this, group, record, &p.mSizeVelocity);
  effectbirth::drawVector(*this, group, p, r, OrientedField::kAngles, OrientedField::kAngularSpeeds,
                          at<s32>(r, arc ? ArcField::kAngleCurve : OrientedField::kAngleCurve), 0x80, p.mAngles,
                          p.mAngularVelocity);
  const u32 codes = at<u32>(r, OrientedField::kCodes);
  const u32 order = (codes >> 4) & 0xF, aim = (codes >> 8) & 0xF;
  effectbirth::addAimAngles(*this, group, direction, flags, order, aim, p.mAngles);
  f32 velocity = 0.0f;
  p.mKey[0].mWidth = p.mKey[1].mWidth = effectoriented::drawDimension(
      *this, group, p, at<s32>(r, arc ? ArcField::kWidthCurve : OrientedField::kWidthCurve),
      arc ? ArcField::kWidth : OrientedField::kWidth, arc ? ArcField::kWidthSpeed : OrientedField::kWidthSpeed, 0x4000,
      0x1000, &velocity);
  p.mWidthVelocity = velocity;
  if (!arc) {
    p.mKey[0].mHeight = p.mKey[1].mHeight =
        effectoriented::drawDimension(*this, group, p, at<s32>(r, OrientedField::kHeightCurve), OrientedField::kHeight,
                                      OrientedField::kHeightSpeed, 0x8000, 0x2000, &velocity);
    p.mHeightVelocity = velocity;
  }
  for (auto& d : p.mDirection) d[0] = direction.x, d[1] = direction.y, d[2] = direction.z;
  p.mStepBits = u16(flags);
  const auto matrix = [&](ZeMatrix* m) {
    calcParticleMatrixRef(m, group, p.mSize[0], order, ZeVector3(p.mAngles[0][0], p.mAngles[0][1], p.mAngles[0][2]),
                          aim, direction, flags);
  };
  effectoriented::writeTurnedDirection(group, record, matrix);
  if (group.mFlags & Group::kChannelMask) {
    onParticleUpdated(group, &p.mColour[0], 1, &p.mKey[0], &p.mPos[0]);  // slot 47
    p.mColour[1] = p.mColour[0];
    p.mKey[1] = p.mKey[0];
    p.mPos[1] = p.mPos[0];
  }
  // The arc last, on the matrix of the birth's angles: where the hook has
  // left the particle.
  if (arc) {
    ZeMatrix m;
    matrix(&m);
    initArcPoints(group, p, m, direction, flags);
  }
}

u32 uEffectVFR::findModelPart(const Group& group, u32 part) {
  const cResource* res = group.mpResources ? group.mpResources->mpAnimOrModel : nullptr;
  if (!res || !res->isKindOf(&rModel::DTI)) return 0;
  const auto& parts = static_cast<const rModel*>(res)->mPart;
  for (size_t i = 0; i < parts.size(); ++i)
    if (parts[i].mNo == part) return u32(i) & ModelParticle::kPartMask;
  return 0;
}

void uEffectVFR::initMoveMeshFrame(Group& group, u8* record, f32 start, const ZeVector3& direction, u32 flags) {
  using effectoriented::ModelField;
  using effectbytes::at;
  const u8* r = group.mpParticleBlock;
  if (!r || group.mParticleRoom < ModelField::kEnd || group.mRecordSize < sizeof(ModelParticle)) return;
  auto& p = *reinterpret_cast<ModelParticle*>(record);
  const u32 packed = at<u32>(r, ModelField::kPacked);
  const bool runs = r[ModelField::kModelBits] & ModelField::kRuns;
  if (const u8* curve = effectbirth::curveOf(group, at<u16>(r, ModelField::kFrameCurve), EffectCurve::kFloatKeySize)) {
    const f32 key = drawRandomUnit();
    const f32 v = evalCurveFloat(curve, getCurveFrameForRecord(at<u32>(curve, 0), group, p), key);
    const bool keyed = !effectbirth::birthOnly(curve);
    if (!(at<u16>(r, ModelField::kOptions) & ModelField::kFrameGivesSpeed)) {
      p.mModelFrame = std::clamp(v, 0.0f, std::max(at<f32>(r, ModelField::kFrameMax), 0.0f));
      p.mFrameSpeed = keyed ? key : at<f32>(r, ModelField::kFrameSpeed);
      if (!keyed && runs) p.mFlags = u16(p.mFlags | 0x3000);
    } else {
      p.mModelFrame = effectoriented::pickPackedFrame(*this, packed);
      p.mFrameSpeed = keyed ? key : std::max(v, 0.0f);
      if (runs) p.mFlags = u16(p.mFlags | 0x3000);
    }
    if (keyed) p.mFlags = u16(p.mFlags | 0x20);
  } else {
    p.mModelFrame = effectoriented::pickPackedFrame(*this, packed);
    p.mFrameSpeed = at<f32>(r, ModelField::kFrameSpeed);
    if (runs) p.mFlags = u16(p.mFlags | 0x3000);
  }
  p.mPartWord = findModelPart(group, u32(std::max(p.mModelFrame, 0.0f)));
  effectbirth::packRecordDrawState(group, 0, p.mDrawState);
  p.mValue = effectbirth::drawValueA(*this, group, record, &p.mValueRandom);
  p.mValueKey[0] = p.mValueKey[1] = p.mValue;
  p.mBaseColour = effectbirth::drawColour(*this, group, record, &p.mColourRandom);
  p.mColour[0] = p.mColour[1] = applyBirthIntensity(p.mBaseColour, group, start);
  p.mSize[0] = p.mSize[1] = effectbirth::drawSize(*this, group, record, &p.mSizeVelocity);
  effectbirth::drawVector(*this, group, p, r, ModelField::kScale, ModelField::kScaleSpeeds,
                          at<s32>(r, ModelField::kScaleCurve), 0x200, p.mScale, p.mScaleVelocity);
  effectbirth::drawVector(*this, group, p, r, ModelField::kAngles, ModelField::kAngularSpeeds,
                          at<s32>(r, ModelField::kAngleCurve), 0x80, p.mAngles, p.mAngularVelocity);
  const u32 order = packed & 0xF, aim = (packed >> 4) & 0xF;
  effectbirth::addAimAngles(*this, group, direction, flags, order, aim, p.mAngles);
  for (auto& d : p.mDirection) d[0] = direction.x, d[1] = direction.y, d[2] = direction.z;
  p.mStepBits = flags;
  for (auto& s : p.mScroll) s[0] = s[1] = 0.0f;
  if (r[ModelField::kModelBits] & ModelField::kScrolls) {
    effectoriented::drawScroll(*this, group, p, ModelField::kScrollU, ModelField::kScrollUCurve, 0x4000,
                               ModelParticle::kScrollU, ModelParticle::kScrollUDown, &p.mScrollSpeed[0]);
    effectoriented::drawScroll(*this, group, p, ModelField::kScrollV, ModelField::kScrollVCurve, 0x8000,
                               ModelParticle::kScrollV, ModelParticle::kScrollVDown, &p.mScrollSpeed[1]);
  }
  effectoriented::writeTurnedDirection(group, record, [&](ZeMatrix* m) {
    const ZeVector3 scale(p.mScale[0][0] * p.mSize[0], p.mScale[0][1] * p.mSize[0], p.mScale[0][2] * p.mSize[0]);
    calcParticleMatrix(m, group, scale, order, ZeVector3(p.mAngles[0][0], p.mAngles[0][1], p.mAngles[0][2]), aim,
                       direction, flags);
  });
}

void uEffectVFR::initMoveTransform(Group& group, u8* record, f32 start, const ZeVector3& direction, u32 flags) {
  using effectoriented::ShapeField;
  using effectbytes::at;
  const u8* r = group.mpParticleBlock;
  if (!r || group.mParticleRoom < ShapeField::kEnd || group.mRecordSize < sizeof(ShapeParticle)) return;
  auto& p = *reinterpret_cast<ShapeParticle*>(record);
  u32 counterFlags = pickFlipFlags(r);
  // The texture animation only with a pattern table.
  if (effectbirth::patternTable(group)) {
    effectbirth::initFrameBlock(*this, group, record, &p.mCounter, &p.mFrameSpeed, counterFlags,
                                effectbirth::AnimPick::kDraw);
    counterFlags = p.mCounter.mFlags;
  } else {
    p.mCounter.mFlags = u16(counterFlags);
  }
  p.mFrame[0] = p.mFrame[1] = p.mCounter.mFrame;
  effectbirth::packRecordDrawState(group, counterFlags, p.mDrawState);
  p.mValue = effectbirth::drawValueA(*this, group, record, &p.mValueRandom);
  p.mValueKey[0] = p.mValueKey[1] = p.mValue;
  p.mBaseColour[0] = effectbirth::drawColour(*this, group, record, &p.mColourRandom[0]);
  p.mBaseColour[1] = effectbirth::drawSecondColour(*this, group, p, r[ShapeField::kSecondColour] & 0xF,
                                                   at<s32>(r, ShapeField::kSecondColourCurve),
                                                   ShapeField::kSecondColourRange, p.mBaseColour[0],
                                                   &p.mColourRandom[1]);
  for (u32 c = 0; c < 2; ++c) p.mColour[0][c] = p.mColour[1][c] = applyBirthIntensity(p.mBaseColour[c], group, start);
  p.mSize[0] = p.mSize[1] = effectbirth::drawSize(*this, group, record, &p.mSizeVelocity);
  effectbirth::drawVector(*this, group, p, r, ShapeField::kScale, ShapeField::kScaleSpeeds,
                          at<s32>(r, ShapeField::kScaleCurve), 0x200, p.mScale, p.mScaleVelocity);
  effectbirth::drawVector(*this, group, p, r, ShapeField::kAngles, ShapeField::kAngularSpeeds,
                          at<s32>(r, ShapeField::kAngleCurve), 0x80, p.mAngles, p.mAngularVelocity);
  const u32 codes = at<u32>(r, ShapeField::kCodes);
  const u32 order = (codes >> 8) & 0xF, aim = (codes >> 12) & 0xF;
  effectbirth::addAimAngles(*this, group, direction, flags, order, aim, p.mAngles);
  for (u32 i = 0; i < 4; ++i) {
    // No speed flag: the update adds the speed whatever it is.
    p.mShapeKey[0][i] = p.mShapeKey[1][i] = effectoriented::drawDimension(
        *this, group, p, at<s32>(r, ShapeField::kShapeCurve + 4 * i), ShapeField::kShapeRange[i], ShapeField::kShapeSpeed[i],
        u16(0x1000u << i), 0, &p.mShapeVelocity[i], true);
  }
  for (auto& d : p.mDirection) d[0] = direction.x, d[1] = direction.y, d[2] = direction.z;
  p.mStepBits = flags;
  effectoriented::writeTurnedDirection(group, record, [&](ZeMatrix* m) {
    const ZeVector3 scale(p.mScale[0][0] * p.mSize[0], p.mScale[0][1] * p.mSize[0], p.mScale[0][2] * p.mSize[0]);
    calcParticleMatrix(m, group, scale, order, ZeVector3(p.mAngles[0][0], p.mAngles[0][1], p.mAngles[0][2]), aim,
                       direction, flags);
  });
  if (group.mFlags & Group::kChannelMask) {
    onParticleUpdated(group, p.mColour[0], 2, p.mShapeKey[0], &p.mPos[0]);  // slot 47
    std::memcpy(p.mColour[1], p.mColour[0], sizeof p.mColour[0]);
    std::memcpy(p.mShapeKey[1], p.mShapeKey[0], sizeof p.mShapeKey[0]);
    p.mPos[1] = p.mPos[0];
  }
}

u32 uEffectVFR::flareElementNum(const Group& group) {
  using effectoriented::FlareField;
  const u8* r = group.mpParticleBlock;
  if (!r || !group.mBlockOffset[0] || group.mParticleRoom < FlareField::kEnd) return 0;
  const u32 n = r[FlareField::kWord];
  // The point block was sized by the same byte; the elements must lie in
  // the block.
  const u32 fit = group.mParticleRoom >= FlareField::kElements
                      ? (group.mParticleRoom - FlareField::kElements) / FlareField::kElementSize
                      : 0;
  return n < fit ? n : fit;
}

void uEffectVFR::copyFlareColours(const Group& group, u32* words, u32 n) {
  using effectoriented::FlareField;
  for (u32 i = 0; i < n; ++i)
    words[i] = effectbytes::at<u32>(group.mpParticleBlock,
                                    FlareField::kElements + FlareField::kElementSize * i + FlareField::kColourAt);
}

void uEffectVFR::initMoveAxisColors(Group& group, u8* record, f32 start) {
  using effectoriented::FlareField;
  using effectbytes::at;
  const u8* r = group.mpParticleBlock;
  if (!r || group.mParticleRoom < FlareField::kEnd || group.mRecordSize < sizeof(FlareParticle)) return;
  auto& p = *reinterpret_cast<FlareParticle*>(record);
  effectbirth::packRecordDrawState(group, 0, p.mDrawState);
  p.mValue = effectbirth::drawValueA(*this, group, record, &p.mValueRandom);
  p.mValueKey[0] = p.mValueKey[1] = p.mValue;
  p.mFade[0] = p.mFade[1] = start;
  ZeVector3 angles;
  if (const u8* curve = effectbirth::curveOf(group, at<u16>(r, FlareField::kAngleCurve),
                                             EffectCurve::kScaledVectorKeySize)) {
    for (f32& key : p.mAngleRandom) key = drawRandomUnit();
    evalCurveVectorSeeded(curve, p.mAngleRandom, &angles, getCurveFrameForRecord(at<u32>(curve, 0), group, p), nullptr);
    if (!effectbirth::birthOnly(curve)) p.mFlags = u16(p.mFlags | 0x80);
  } else {
    const f32 x = effectbirth::pairAt(*this, r, FlareField::kAngles);
    const f32 y = effectbirth::pairAt(*this, r, FlareField::kAngles + 8);
    const f32 z = effectbirth::pairAt(*this, r, FlareField::kAngles + 16);
    angles = ZeVector3(x, y, z);
  }
  const u32 word = at<u32>(r, FlareField::kWord);
  ZeVector3 local;
  rotateAxisByAngles((word >> 12) & 0xF, angles, &local, (word >> 8) & 0xF);
  const ZeVector3 world = group.mMatrix.transformVector(local);
  for (u32 k = 0; k < 2; ++k) {
    p.mLocalDirection[k][0] = local.x, p.mLocalDirection[k][1] = local.y, p.mLocalDirection[k][2] = local.z;
    p.mWorldDirection[k][0] = world.x, p.mWorldDirection[k][1] = world.y, p.mWorldDirection[k][2] = world.z;
  }
  p.mSize[0] = p.mSize[1] = effectbirth::drawSize(*this, group, record, &p.mSizeVelocity) * group.mParticleScale;
  const u32 n = flareElementNum(group);
  if (n == 0) return;
  auto* words = reinterpret_cast<u32*>(record + group.mBlockOffset[0]);
  copyFlareColours(group, words, n);
  if (group.mFlags & Group::kChannelMask) onParticleUpdated(group, words, n, &p.mValueKey[0], &p.mPos[0]);  // slot 47
  std::memcpy(words + n, words, n * sizeof(u32));
}

void uEffectVFR::initMoveRadialBlur(Group& group, u8* record, f32 start) {
  using effectoriented::BlurField;
  using effectbytes::at;
  const u8* r = group.mpParticleBlock;
  if (!r || group.mParticleRoom < BlurField::kEnd || group.mRecordSize < sizeof(RadialBlurParticle)) return;
  if (r[BlurField::kMovedOnly]) return;
  auto& p = *reinterpret_cast<RadialBlurParticle*>(record);
  if (sEffectVFR* effects = sEffectVFR::get())
    effects->prepareRadialBlur(mViewportSetting >= 0 ? u32(mViewportSetting) : getTransView());
  if (const u8* curve = effectbirth::curveOf(group, at<s32>(r, BlurField::kStrengthCurve), EffectCurve::kFloatKeySize)) {
    p.mValueRandom = drawRandomUnit();
    p.mValue = std::clamp(evalCurveFloat(curve, getCurveFrameForRecord(at<u32>(curve, 0), group, p), p.mValueRandom),
                          0.0f, 127.0f);
    p.mFlags = u16(p.mFlags | (effectbirth::birthOnly(curve) ? 0x2000 : 0x2004));
  }
  if (const u8* curve = effectbirth::curveOf(group, at<s32>(r, BlurField::kColourCurve), EffectCurve::kVectorKeySize)) {
    p.mColourRandom = drawRandomUnit();
    u8 bytes[4];
    evalCurveVector(curve, bytes, getCurveFrameForRecord(at<u32>(curve, 0), group, p), p.mColourRandom);
    std::memcpy(&p.mBaseColour, bytes, 4);
    p.mFlags = u16(p.mFlags | (effectbirth::birthOnly(curve) ? 0x1000 : 0x1008));
  }
  const f32 c = at<f32>(r, BlurField::kValueC) * ((at<u16>(r, BlurField::kFlags) & BlurField::kScaleC) ? start : 1.0f);
  const ZeVector4 block(at<f32>(r, BlurField::kColour), at<f32>(r, BlurField::kColour + 4),
                        at<f32>(r, BlurField::kColour + 8), at<f32>(r, BlurField::kColour + 12));
  ZeVector4 over, colour;
  normalizeHdrColor(&over, block, p.mFlags, p.mBaseColour, p.mValue);
  scaleBlurColour(&colour, over, r, start);
  for (u32 k = 0; k < 2; ++k) {
    p.mBlur[k][0] = at<f32>(r, BlurField::kValueA);
    p.mBlur[k][1] = at<f32>(r, BlurField::kValueB);
    p.mBlur[k][2] = c;
    p.mColour[k][0] = colour.x, p.mColour[k][1] = colour.y, p.mColour[k][2] = colour.z, p.mColour[k][3] = colour.w;
  }
}

void uEffectVFR::initMoveLinePoint(ParticleRecord& particle, const Group& group) {
  // The record's start, extent and speed at 64, 68 and 72.
  constexpr u32 kStart = 64, kExtent = 68, kSpeed = 72;
  const u8* r = group.mpParticleBlock;
  if (!r || group.mParticleRoom < kSpeed + 4 || group.mRecordSize < sizeof(PointParticle)) return;
  auto& p = static_cast<PointParticle&>(particle);
  const f32* o = group.mpLineOverride;
  const f32 start = o ? o[0] : effectbytes::at<f32>(r, kStart);
  const f32 speed = o ? o[1] : effectbytes::at<f32>(r, kSpeed);
  const f32 extent = o ? o[2] : effectbytes::at<f32>(r, kExtent);
  p.mFrame[0] = p.mFrame[1] = start * group.mParticleScale;
  p.mLength = start;
  p.mLengthVelocity = speed;
  p.mLargest = start + extent;
  if (speed != 0.0f) p.mFlags = u16(p.mFlags | 0x1000);
}

void uEffectVFR::initMoveSegment(Group& group, u8* record, f32 start, const ZeVector3& direction, u32 flags) {
  using effectoriented::SegmentField;
  using effectbytes::at;
  using RF = RibbonField;
  const u8* r = group.mpParticleBlock;
  if (!r || group.mParticleRoom < SegmentField::kEnd || group.mRecordSize < sizeof(RibbonParticle)) return;
  auto& p = *reinterpret_cast<RibbonParticle*>(record);
  u32 counterFlags = pickFlipFlags(r);
  if (effectbirth::patternTable(group)) {
    effectbirth::initFrameBlock(*this, group, record, &p.mCounter, &p.mPatternRandom, counterFlags,
                                effectbirth::AnimPick::kDraw);
    counterFlags = p.mCounter.mFlags;
  } else {
    p.mCounter.mFlags = u16(counterFlags);
  }
  p.mFrame[0] = p.mFrame[1] = p.mKeyRecord[0][3] = p.mKeyRecord[1][3] = p.mCounter.mFrame;
  effectbirth::packRecordDrawState(group, counterFlags, p.mDrawState);
  p.mValue = effectbirth::drawValueA(*this, group, record, &p.mValueRandom);
  p.mBaseColour[0] = effectbirth::drawColour(*this, group, record, &p.mColourRandom[0]);
  // Bits 8-11 of word 368: the second colour is in use.
  p.mBaseColour[1] = effectbirth::drawSecondColour(*this, group, p, r[RF::kHistoryLength + 1] & 0xF,
                                                   at<u16>(r, RF::kSecondColourCurve),
                                                   SegmentField::kSecondColourRange, p.mBaseColour[0],
                                                   &p.mColourRandom[1]);
  for (u32 c = 0; c < 2; ++c) p.mColour[0][c] = p.mColour[1][c] = applyBirthIntensity(p.mBaseColour[c], group, start);
  p.mSize[0] = p.mSize[1] = effectbirth::drawSize(*this, group, record, &p.mSizeVelocity) * group.mParticleScale;
  effectbirth::drawVector(*this, group, p, r, SegmentField::kAngles, SegmentField::kAngularSpeeds,
                          at<u16>(r, RF::kAngleCurve), 0x80, p.mAngle, p.mAngularVelocity);
  const u32 codes = at<u32>(r, RF::kCodes);
  effectbirth::addAimAngles(*this, group, direction, flags, (codes >> 4) & 0xF, (codes >> 8) & 0xF, p.mAngle);
  const f32 length = effectoriented::drawDimension(*this, group, p, at<u16>(r, RF::kWidthCurve), SegmentField::kLength,
                                                   SegmentField::kLengthSpeed, 0x4000, 0x1000, &p.mWidthVelocity);
  for (u32 k = 0; k < 2; ++k) p.mKeyRecord[k][0] = p.mValue, p.mKeyRecord[k][1] = length;
  // Both ends in both keys, and every point of each end's trail on it.
  resetRibbonHistory(direction, p, group, flags);
  effectbirth::initRecordDirection(group, record);
  if (group.mFlags & Group::kChannelMask) {
    onParticleUpdated(group, p.mColour[0], 2, p.mKeyRecord[0], &p.mPos[0]);  // slot 47
    std::memcpy(p.mColour[1], p.mColour[0], sizeof p.mColour[0]);
    std::memcpy(p.mKeyRecord[1], p.mKeyRecord[0], sizeof p.mKeyRecord[0]);
    p.mPos[1] = p.mPos[0];
  }
}
