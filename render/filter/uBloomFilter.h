// Bloom filter unit: a soft glow round the bright parts of the frame. From
// the quarter-size copy of the scene it takes the parts above a threshold,
// builds a four-level pyramid (1/4 to 1/32 of the back buffer), blurs each
// level with a separable Gaussian, sums the levels into the quarter-size
// one and adds that, tinted, onto the frame. With stereo rendering the
// whole chain lives inside the quarter-size copy itself.
#pragma once

#include "core/math/ZeVector.h"
#include "render/filter/uFilter.h"

class uBloomFilter : public uFilter {
  ZE_DTI_DECLARE(uBloomFilter)
public:
  static constexpr u32 kLevelNum = 4;
  static constexpr u32 kTapNum = 8;
  static constexpr u32 kDefaultPriority = 1000;
  static constexpr u32 kTargetFormat = 28;  // 8-bit RGBA
  static constexpr u32 kTargetFlags = 0x4004;  // render-target view, screen-relative size
  static constexpr u32 kLevel0Clear = 0xFF000000u;
  static constexpr u32 kPrePass = 11;  // "PREFILTER"
  // Red, green and blue writes only; ONE + ONE, ADD on colour and alpha.
  static constexpr u32 kAddRasterWord = 0x5C842A0u;
  static constexpr u32 kAddBlendWord = 0x2220222u;
  // Variations of "tQdFilterBloom".
  enum Variation : u32 {
    kComposite = 0,
    kCombine = 1,
    kBrightPass = 2,
    kDownsample = 3,
    kBlur = 4,
    kBlurCone = 5,
    kCombineStereo = 6,
  };

  uBloomFilter();
  ~uBloomFilter() override;
  void registerProperties(ZePropertyList* list) override;
  void draw(cTrans* context) override;

  // The eight blur weights of level `level` (0-3) for `dispersion`, the
  // centre tap once and the others twice adding up to 1. A dispersion that
  // is not positive (or not a number) puts all the weight on the centre.
  static void blurWeights(u32 level, f32 dispersion, f32 out[kTapNum]);
  // Level i's size: the back buffer's divided by 2^(i+2).
  static void levelSize(u32 level, s32 out[2]);

  cTrans::Texture* mpRTGlare[kLevelNum] = {};  // H0..H3, pooled
  cTrans::Texture* mpRTBloom[kLevelNum] = {};  // L0 owned, L1..L3 pooled
  f32 mBloomDispersion = 8.0f;
  f32 mBloomThrethold = 1.0f;
  ZeVector3 mBloomColor{1, 1, 1};
  bool mConeFilter = true;

private:
  void drawPrePass(cTrans* context, const s32 r[4]) const;
  void drawPrePassStereo(cTrans* context, const s32 r[4]) const;
  void drawComposite(cTrans* context, bool stereo) const;
};
