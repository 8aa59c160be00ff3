// Area-hit effect lists ("aef"): shapes, each with the environment effects
// applied inside it. Kept as the file's bytes.
#pragma once

#include "resource/cImageResource.h"

// The colour an area-hit zone gives what stands in it: the colour word and
// three factors (the colour blend, then the alpha pair), and a further pair.
struct AHEffectColor {
  u32 mColor = 0xFF000000u;
  f32 mFactor[3] = {0.0f, 1.0f, 0.0f};
  f32 mPair[2] = {0.0f, 1.0f};
};

class rAHEffect : public cImageResource {
  ZE_DTI_DECLARE(rAHEffect)
public:
  static constexpr const char* kExtension = "aef";
  rAHEffect() { mAttr = 0x16; }
  const char* getExtension() override { return kExtension; }
};
