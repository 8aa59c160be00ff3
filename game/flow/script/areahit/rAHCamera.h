// Area-hit camera lists ("ahc"): camera descriptions, each with the area that
// switches it on, read by the play camera controller. Kept as the file's bytes.
#pragma once

#include "resource/cImageResource.h"

class rAHCamera : public cImageResource {
  ZE_DTI_DECLARE(rAHCamera)
public:
  static constexpr const char* kExtension = "ahc";
  rAHCamera() { mAttr = 0x16; }
  const char* getExtension() override { return kExtension; }
};
