// Effect set data lists ("esl"): what the effect system spawns an effect
// from. Kept as the file's bytes; the actor model's emitters hold one and
// pass it to the effect system.
#pragma once

#include "resource/cImageResource.h"

class rEffectSetDataList : public cImageResource {
  ZE_DTI_DECLARE(rEffectSetDataList)
public:
  static constexpr const char* kExtension = "esl";
  rEffectSetDataList() { mAttr = 0x12; }
  const char* getExtension() override { return kExtension; }
};
