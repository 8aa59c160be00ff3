// The colour-adjustment filters: their class records, property pages and
// in-place passes, and the colour-space matrix.
#include "render/filter/uColorAdjustFilters.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"

// Four filters that each send their settings to one variation of the same colour shader through
// drawInPlace, which is given one callback for constants and one for textures. Three of them
// derive their constants from the fields at draw time, or bind a texture then, so an edit shows in
// the next draw. The colour-space filter instead sends a stored matrix that move rebuilds, so its
// angle and scale edits wait for the next move.
ZE_DTI_DEFINE(uHSVFilter, uFilter, 2, 0)
ZE_DTI_DEFINE(uToneCurveFilter, uFilter, 2, 0)
ZE_DTI_DEFINE(uColorSpaceFilter, uFilter, 2, 0)
ZE_DTI_DEFINE(uLevelCorrectFilter, uFilter, 2, 0)

namespace {

constexpr u32 kAdjustGroupAttr = 6;
constexpr u32 kAdjustMatrixAttr = 1;

// Fills the texture callback for filters that have nothing to bind there.
void noTextures(cTrans*) {}

}  // namespace

// ---- Hue, saturation and value

void uHSVFilter::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uFilter::registerProperties(list);
  list->addMarker(this, P::kGroup, "ColorCorrect HSV", kAdjustGroupAttr);
  list->addMember(this, "mShiftHue", P::kF32, &mShiftHue);
  list->addMember(this, "mShiftSaturation", P::kF32, &mShiftSaturation);
  list->addMember(this, "mShiftValue", P::kF32, &mShiftValue);
}

void uHSVFilter::draw(cTrans* context) {
  drawInPlace(
      context, "HSVFilter", tQdFilterColorCorrect, kVariation,
      [this](cTrans* c) {
        // The hue is sent in turns and is not wrapped: 90 degrees goes out as 0.25, 450 as 1.25.
        // Saturation and value go out as they are.
        const f32 shift[4] = {mShiftHue * kTurnsPerDegree, mShiftSaturation, mShiftValue, 0.0f};
        c->setVectorIfChanged(gQdShiftHSV, shift);
      },
      noTextures);
}

// ---- Tone curve

uToneCurveFilter::uToneCurveFilter() {
  mPriority = kColorAdjustPriority;
  // Gives the filter a neutral curve until a property sets another one.
  rTexture::holdPresent(mpToneCurveTexture, kNullToneCurvePath);
}

uToneCurveFilter::~uToneCurveFilter() { mpToneCurveTexture.release(); }

void uToneCurveFilter::setToneCurveTexture(cResource* resource) {
  holdTextureResource(mpToneCurveTexture, resource);
}

void uToneCurveFilter::registerProperties(ZePropertyList* list) {
  using T = uToneCurveFilter;
  uFilter::registerProperties(list);
  list->addCustomAccessor<&T::getToneCurveTexture, &T::setToneCurveTexture>(this, "mpToneCurveTexture",
                                                                            "resource");
}

void uToneCurveFilter::draw(cTrans* context) {
  // The curve goes on its sampler before the frame is bound; without one
  // the sampler is left empty and the pass still runs.
  drawInPlace(
      context, "ToneCurveFilter", tQdFilterColorCorrect, kVariation,
      [this](cTrans* c) { c->setTexture(ToneCurveSampler, mpToneCurveTexture.getAs<rTexture>()); },
      noTextures);
}

// ---- Colour space

uColorSpaceFilter::uColorSpaceFilter() {
  mPriority = kColorAdjustPriority;
  // Built here as well as in move, so that a draw before the first move already has a matrix that
  // matches the fields.
  mMatrix = buildMatrix(mAngle, mScale);
}

ZeMatrix uColorSpaceFilter::buildMatrix(const ZeVector4& angle, const ZeVector4& scale) {
  // Sine and cosine are taken in double and then narrowed; the products below are in float.
  const f32 sx = f32(std::sin(f64(angle.x))), cx = f32(std::cos(f64(angle.x)));
  const f32 sy = f32(std::sin(f64(angle.y))), cy = f32(std::cos(f64(angle.y)));
  const f32 sz = f32(std::sin(f64(angle.z))), cz = f32(std::cos(f64(angle.z)));
  // With all angles 0 this is the identity. With only z at a quarter turn the rows are (0, 1, 0),
  // (-1, 0, 0), (0, 0, 1), so as a row vector pure red turns into pure green.
  const f32 rotation[3][3] = {{cy * cz, cy * sz, -sy},
                              {sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy},
                              {cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy}};
  const f32 rowScale[3] = {scale.x, scale.y, scale.z};
  // Starting from the identity leaves row 3 and the fourth column alone, so the matrix adds no
  // offset to the colour.
  ZeMatrix m = ZeMatrix::identity();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m.m[i][j] = rowScale[i] * rotation[i][j];
  return m;
}

void uColorSpaceFilter::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uFilter::registerProperties(list);
  list->addMarker(this, P::kGroup, "Coord", kAdjustGroupAttr);
  list->addMember(this, "mAngle", P::kVector4, &mAngle);
  list->addMember(this, "mScale", P::kVector4, &mScale);
  // A derived value: anything written to it directly lasts only until the next move.
  list->addMember(this, "mMatrix", P::kMatrix44, &mMatrix, kAdjustMatrixAttr);
}

void uColorSpaceFilter::move() { mMatrix = buildMatrix(mAngle, mScale); }

void uColorSpaceFilter::draw(cTrans* context) {
  // Written on every draw, as stored (element [i][j] as entry 4i + j).
  drawInPlace(
      context, "ColorSpaceFilter", tQdFilterColorCorrect, kVariation,
      [this](cTrans* c) { c->setMatrix(gQdConversionMatrix, mMatrix); }, noTextures);
}

// ---- Levels

void uLevelCorrectFilter::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  using T = uLevelCorrectFilter;
  uFilter::registerProperties(list);
  list->addMarker(this, P::kGroup, "Input", kAdjustGroupAttr);
  list->addMember(this, "mInBlack", P::kVector4, &mInBlack);
  list->addMember(this, "mInWhite", P::kVector4, &mInWhite);
  list->addMember(this, "mInputGamma", P::kVector4, &mInputGamma);
  list->addMarker(this, P::kGroup, "Output", kAdjustGroupAttr);
  list->addMember(this, "mOutBlack", P::kVector4, &mOutBlack);
  list->addMember(this, "mOutWhite", P::kVector4, &mOutWhite);
  // These four are second views of the fields above, not storage of their own. Setting mInputBlack
  // to 51 in a lane stores 0.2 in mInBlack, and whichever of the two is written last wins.
  list->addAccessor<&T::getInputBlack, &T::setInputBlack>(this, "mInputBlack", P::kVector4, kByteScaleAttr);
  list->addAccessor<&T::getInputWhite, &T::setInputWhite>(this, "mInputWhite", P::kVector4, kByteScaleAttr);
  list->addAccessor<&T::getOutputBlack, &T::setOutputBlack>(this, "mOutputBlack", P::kVector4,
                                                            kByteScaleAttr);
  list->addAccessor<&T::getOutputWhite, &T::setOutputWhite>(this, "mOutputWhite", P::kVector4,
                                                            kByteScaleAttr);
}

ZeVector4 uLevelCorrectFilter::inGammaValue() const {
  // A gamma of 2 goes out as the exponent 0.5. The fourth lane is set outright, since
  // mInputGamma.w is 0 by default and is not meant to be divided by.
  return ZeVector4(1.0f / mInputGamma.x, 1.0f / mInputGamma.y, 1.0f / mInputGamma.z, 0.0f);
}

ZeVector4 uLevelCorrectFilter::inWhiteValue() const {
  // The factor that stretches the input range to 0-1: black 0.1 and white 0.6 give 2, so 0.6 less
  // the black point comes to 1.
  return ZeVector4(1.0f / (mInWhite.x - mInBlack.x), 1.0f / (mInWhite.y - mInBlack.y),
                   1.0f / (mInWhite.z - mInBlack.z), 1.0f / (mInWhite.w - mInBlack.w));
}

ZeVector4 uLevelCorrectFilter::outWhiteValue() const {
  // The span from black to white, not the white point: 0.2 and 0.8 give 0.6. A white below the
  // black gives a negative span, which reverses the lane.
  return ZeVector4(mOutWhite.x - mOutBlack.x, mOutWhite.y - mOutBlack.y, mOutWhite.z - mOutBlack.z,
                   mOutWhite.w - mOutBlack.w);
}

void uLevelCorrectFilter::draw(cTrans* context) {
  drawInPlace(
      context, "LevelCorrectFilter", tQdFilterColorCorrect, kVariation,
      [this](cTrans* c) {
        // gQdInWhite and gQdOutWhite get the reciprocal and the span worked out here, while the
        // two black points go out as stored.
        const ZeVector4 gamma = inGammaValue(), white = inWhiteValue(), range = outWhiteValue();
        // Passing the address of x hands over four floats, so x, y, z and w must lie next to each
        // other in ZeVector4.
        c->setVectorIfChanged(gQdInBlack, &mInBlack.x);
        c->setVectorIfChanged(gQdInGamma, &gamma.x);
        c->setVectorIfChanged(gQdInWhite, &white.x);
        c->setVectorIfChanged(gQdOutBlack, &mOutBlack.x);
        c->setVectorIfChanged(gQdOutWhite, &range.x);
      },
      noTextures);
}
