// Area-hit effect lists ("aef"): shapes, each with the environment effects
// applied inside it. Kept as the file's bytes.
#pragma once

#include "resource/cImageResource.h"

class rAHEffect : public cImageResource {
  ZE_DTI_DECLARE(rAHEffect)
public:
  static constexpr const char* kExtension = "aef";
  rAHEffect() { mAttr = 0x16; }
  const char* getExtension() override { return kExtension; }
};
