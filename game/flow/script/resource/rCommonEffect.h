// The common effects of a pawn: parameter entries of up to eight effects
// each; entry 7 lists the effects a pawn keeps running while it lives. This
// form holds the entries built in code; the file loader is not here yet.
#pragma once

#include <array>
#include <vector>

#include "resource/cResource.h"

class CommonEffectParam {
public:
  static constexpr u32 kEffectNum = 8;
  struct Effect {
    u32 mKey[4] = {};  // the effect list's key words
  };
  // Effect n (0-7); null when that entry is empty or n is above 7.
  const Effect* getEffect(u32 n) const { return n < kEffectNum && mbUsed[n] ? &mEffect[n] : nullptr; }
  void setEffect(u32 n, const Effect& effect) {
    if (n >= kEffectNum) return;
    mEffect[n] = effect;
    mbUsed[n] = true;
  }

private:
  std::array<Effect, kEffectNum> mEffect{};
  std::array<bool, kEffectNum> mbUsed{};
};

class rCommonEffect : public cResource {
  ZE_DTI_DECLARE(rCommonEffect)
public:
  static constexpr u32 kLiveParam = 7;  // the entry a pawn spawns at set-up
  rCommonEffect() = default;
  // Entry n; null out of range.
  const CommonEffectParam* getParam(u32 n) const { return n < mParam.size() ? &mParam[n] : nullptr; }
  CommonEffectParam& addParam() { return mParam.emplace_back(); }

private:
  std::vector<CommonEffectParam> mParam;
};
