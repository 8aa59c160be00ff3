// The four colour-adjustment filters: each changes the frame's colours with
// one in-place pass of "tQdFilterColorCorrect" (its own variation) and sorts
// among the filters at priority 32. A hue, saturation and value shift; a
// tone curve read from a lookup texture; a colour matrix from three angles
// and a scale; and levels (input black, white and gamma, output black and
// white). Data makes them by their class records; nothing else names them.
#pragma once

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "render/filter/uFilter.h"
#include "resource/cResourceRef.h"

// The four's place among the filters: after the depth of field.
inline constexpr u32 kColorAdjustPriority = 32;

class uHSVFilter : public uFilter {
  ZE_DTI_DECLARE(uHSVFilter)
public:
  static constexpr u32 kVariation = 0;
  // Degrees to turns: the float nearest 1/360.
  static constexpr f32 kTurnsPerDegree = 1.0f / 360.0f;

  uHSVFilter() { mPriority = kColorAdjustPriority; }
  void registerProperties(ZePropertyList* list) override;
  void draw(cTrans* context) override;

  f32 mShiftHue = 0.0f;  // degrees
  f32 mShiftSaturation = 0.0f;
  f32 mShiftValue = 0.0f;
};

class uToneCurveFilter : public uFilter {
  ZE_DTI_DECLARE(uToneCurveFilter)
public:
  static constexpr u32 kVariation = 2;
  static constexpr const char* kNullToneCurvePath = "system\\filter\\NullToneCurve";

  // Holds the identity curve when it is there; without it the filter draws
  // with no curve bound.
  uToneCurveFilter();
  ~uToneCurveFilter() override;
  void registerProperties(ZePropertyList* list) override;
  void draw(cTrans* context) override;

  // The "mpToneCurveTexture" property: a texture resource, anything else
  // refused.
  cResource* getToneCurveTexture() const { return mpToneCurveTexture.get(); }
  void setToneCurveTexture(cResource* resource);

  cResourceRef mpToneCurveTexture;
};

class uColorSpaceFilter : public uFilter {
  ZE_DTI_DECLARE(uColorSpaceFilter)
public:
  static constexpr u32 kVariation = 3;

  uColorSpaceFilter();
  void registerProperties(ZePropertyList* list) override;
  // Rebuilds the colour matrix from the angles and the scale.
  void move() override;
  void draw(cTrans* context) override;

  // diag(scale) x Rx Ry Rz (row vectors): row i of the rotation times the
  // i-th scale; row 3 and the fourth column those of the identity. The
  // fourth components of both vectors are not used.
  static ZeMatrix buildMatrix(const ZeVector4& angle, const ZeVector4& scale);

  ZeVector4 mAngle{0, 0, 0, 0};  // radians about x, y and z
  ZeVector4 mScale{1, 1, 1, 0};
  ZeMatrix mMatrix = ZeMatrix::identity();  // row-major, rebuilt by every move
};

class uLevelCorrectFilter : public uFilter {
  ZE_DTI_DECLARE(uLevelCorrectFilter)
public:
  static constexpr u32 kVariation = 1;
  static constexpr u32 kByteScaleAttr = 0x82;
  // The 0-255 accessors' factor: the float nearest 1/255.
  static constexpr f32 kByteToUnit = 1.0f / 255.0f;

  uLevelCorrectFilter() { mPriority = kColorAdjustPriority; }
  void registerProperties(ZePropertyList* list) override;
  void draw(cTrans* context) override;

  // The points on a 0-255 scale, all four lanes.
  ZeVector4 getInputBlack() const { return toBytes(mInBlack); }
  void setInputBlack(ZeVector4 v) { mInBlack = fromBytes(v); }
  ZeVector4 getInputWhite() const { return toBytes(mInWhite); }
  void setInputWhite(ZeVector4 v) { mInWhite = fromBytes(v); }
  ZeVector4 getOutputBlack() const { return toBytes(mOutBlack); }
  void setOutputBlack(ZeVector4 v) { mOutBlack = fromBytes(v); }
  ZeVector4 getOutputWhite() const { return toBytes(mOutWhite); }
  void setOutputWhite(ZeVector4 v) { mOutWhite = fromBytes(v); }

  // The values the shader is given: 1 / gamma (fourth lane 0), 1 / (white -
  // black) per lane and the output range, by plain float divisions, so a
  // zero gamma or equal points send +-infinity in that lane (the shader
  // clamps).
  ZeVector4 inGammaValue() const;
  ZeVector4 inWhiteValue() const;
  ZeVector4 outWhiteValue() const;

  ZeVector4 mInBlack{0, 0, 0, 1};
  ZeVector4 mInWhite{1, 1, 1, 1};
  ZeVector4 mInputGamma{1, 1, 1, 0};
  ZeVector4 mOutBlack{0, 0, 0, 1};
  ZeVector4 mOutWhite{1, 1, 1, 1};

private:
  static ZeVector4 toBytes(const ZeVector4& v) {
    return ZeVector4(v.x * 255.0f, v.y * 255.0f, v.z * 255.0f, v.w * 255.0f);
  }
  static ZeVector4 fromBytes(const ZeVector4& v) {
    return ZeVector4(v.x * kByteToUnit, v.y * kByteToUnit, v.z * kByteToUnit, v.w * kByteToUnit);
  }
};
