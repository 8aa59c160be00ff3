// Sound-effect generator layouts ("seg"): the shapes a stage's sound
// generator plays sounds from as the camera crosses them. Kept as the file's bytes.
#pragma once

#include "resource/cImageResource.h"

class rSoundSeGenerator : public cImageResource {
  ZE_DTI_DECLARE(rSoundSeGenerator)
public:
  static constexpr const char* kExtension = "seg";
  rSoundSeGenerator() { mAttr = 0x12; }
  const char* getExtension() override { return kExtension; }
};
