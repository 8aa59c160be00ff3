// Colour-correction filter unit: a 4 x 4 colour matrix folded from sixteen
// correctors, then an optional per-channel tone curve with a per-channel
// gamma baked into a 256 x 1 lookup table, applied in place to the view.
// With every setting neutral it draws nothing.
#pragma once

#include "core/math/ZeHermiteCurve.h"
#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "render/filter/uFilter.h"

class uColorCorrectFilter : public uFilter {
  ZE_DTI_DECLARE(uColorCorrectFilter)
public:
  static constexpr u32 kCorrectorNum = 16;
  static constexpr u32 kMoveLine = 4;
  static constexpr u16 kDefaultPass = 5;
  static constexpr u32 kDefaultPriority = 26000;
  static constexpr u32 kTableWidth = 256;
  static constexpr u32 kTableFormat = 28;      // 8-bit RGBA
  static constexpr u32 kTableFlags = 4;        // render-target view
  static constexpr u32 kTableClear = 0xFF000000u;
  static constexpr u32 kTablePass = 11;        // "PREFILTER"
  static constexpr u32 kTableOrder = 1000;
  // The table passes' raster word; channel c writes with bit c of the
  // colour mask (bits 22-25).
  static constexpr u32 kTableRasterWord = 0x4080440u;
  static constexpr u32 kTableBlendWord = 0x1220122u;
  static constexpr u32 kLineTopology = 2;  // line list

  // The draw's shader variation: 0 nothing to do, 1 matrix only, 3 matrix
  // and lookup table, 4 matrix and gamma.
  enum Mode : u32 { kModeNone = 0, kModeMatrix = 1, kModeTable = 3, kModeGamma = 4 };

  // One editable step of the colour transform: an operation type (1-22;
  // 0 and any other value do nothing) and two factor sets.
  class Corrector : public ZeObject {
    ZE_DTI_DECLARE(Corrector)
  public:
    static constexpr u32 kTypeMax = 22;
    void registerProperties(ZePropertyList* list) override;
    // The matrix of the type and factors (row vectors: a colour is
    // (r, g, b, 1) times it). `mEnable` is the owner's to look at.
    ZeMatrix* getMatrix(ZeMatrix* out) const;

    bool mEnable = true;
    u32 mType = 0;
    ZeVector3 mFactor{0.5f, 0.5f, 0.5f};
    ZeVector3 mFactor2{1.0f, 1.0f, 1.0f};
  };
  // The chain: identity, then M x Q for every enabled corrector of a
  // non-zero type, in index order (the first acts first on the colour).
  static ZeMatrix foldCorrectors(const Corrector* correctors, u32 count);

  uColorCorrectFilter();
  ~uColorCorrectFilter() override;
  void registerProperties(ZePropertyList* list) override;
  void move() override;
  void draw(cTrans* context) override;

  // The variation the current settings need. Without a lookup table (its
  // texture refused) the curves are dropped: 4 when the gamma is changed,
  // else 1.
  u32 getMode() const;
  const ZeHermiteCurve* getToneCurveRGB(ZeHermiteCurve* out);
  void setToneCurveRGB(const ZeHermiteCurve* curve);

  // Forces the lookup-table path even with straight curves (the light
  // linker's monochrome and tint choices set it).
  bool mbForceToneCurve = false;
  Corrector mCorrector[kCorrectorNum];
  ZeMatrix mConversion = ZeMatrix::identity();
  ZeHermiteCurve mToneCurveR, mToneCurveG, mToneCurveB;
  ZeVector3 mGamma{1, 1, 1};
  cTrans::Texture* mpToneMap = nullptr;

private:
  bool hasTable() const;
  void drawTable(cTrans* context) const;
};
