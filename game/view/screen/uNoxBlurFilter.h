// A blur filter's parameter set with its frame copy: stage events tune it,
// and it draws nothing itself.
#pragma once

#include "core/math/ZeVector.h"
#include "game/view/screen/uNoxFilter.h"

class uNoxBlurFilter : public uNoxFilter {
  ZE_DTI_DECLARE(uNoxBlurFilter)
public:
  static constexpr u32 kDefaultPriority = 3;
  static constexpr u32 kUnitFlag = 0x10000;

  uNoxBlurFilter();
  ~uNoxBlurFilter() override;
  void registerProperties(ZePropertyList* list) override;
  void init() override {}
  void move() override {}
  void draw(cTrans*) override {}

  cTrans::Texture* getTempScene() const { return mpTempScene; }

  f32 mBlurPow = 10.0f;
  u32 mBlurCount = 5;
  f32 mBrightThreshold = 0.0f;
  ZeVector4 mColor{1, 1, 1, 1};
  u32 mSrcBlend = 5;
  u32 mDstBlend = 2;
  u32 mBlendOp = 0;

private:
  cTrans::Texture* mpTempScene = nullptr;
};
