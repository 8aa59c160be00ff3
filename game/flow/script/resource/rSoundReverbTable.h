// Reverb slot maps ("rvt"): the area table of the game sound system, which
// reverb and equaliser preset each sound area uses. Kept as the file's bytes.
#pragma once

#include "resource/cImageResource.h"

class rSoundReverbTable : public cImageResource {
  ZE_DTI_DECLARE(rSoundReverbTable)
public:
  static constexpr const char* kExtension = "rvt";
  rSoundReverbTable() { mAttr = 0x12; }
  const char* getExtension() override { return kExtension; }
};
