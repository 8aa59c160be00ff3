// Effect list resources ("efl"): the emitters an effect unit plays. Kept as
// the file's bytes; the effect units take the list by reference.
#pragma once

#include "resource/cImageResource.h"

class rEffectList : public cImageResource {
  ZE_DTI_DECLARE(rEffectList)
public:
  static constexpr const char* kExtension = "efl";
  rEffectList() { mAttr = 0x12; }
  const char* getExtension() override { return kExtension; }
};
