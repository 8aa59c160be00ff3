// Cross-fade filter unit: freezes the frame once and lays the frozen
// picture over the live frame at an opacity its owner lowers over time, so
// one scene fades into the next. Setting `mCapture` freezes a new picture.
#pragma once

#include "render/filter/uFilter.h"

class uCrossFadeFilter : public uFilter {
  ZE_DTI_DECLARE(uCrossFadeFilter)
public:
  static constexpr u32 kDefaultPriority = 1;  // early in the filters
  static constexpr u32 kTextureFlags = 0x4404u;
  static constexpr u32 kTextureFormat = 28;
  // Colour: source alpha, add, inverse source alpha; alpha: zero, add, one
  // (the target keeps its alpha).
  static constexpr u32 kOverlayBlendWord = 0x02210625u;

  uCrossFadeFilter();
  ~uCrossFadeFilter() override;
  void registerProperties(ZePropertyList* list) override;
  void draw(cTrans* context) override;

  cTrans::Texture* mpTexture = nullptr;
  f32 mBlend = 1.0f;
  bool mCapture = true;
};
