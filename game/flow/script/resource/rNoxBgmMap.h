// Stage music maps ("bgm"): which music stream plays from which scenario
// number, in and out of battle. Kept as the file's bytes.
#pragma once

#include "resource/cImageResource.h"

class rNoxBgmMap : public cImageResource {
  ZE_DTI_DECLARE(rNoxBgmMap)
public:
  static constexpr const char* kExtension = "bgm";
  rNoxBgmMap() { mAttr = 0x12; }
  const char* getExtension() override { return kExtension; }
};
