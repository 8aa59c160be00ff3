// Cube-map interpolation resources ("cmi"): the bake records the cube-map
// blend system blends the environment maps between. Kept as the file's bytes.
#pragma once

#include "resource/cImageResource.h"

class rCubeMapInterp : public cImageResource {
  ZE_DTI_DECLARE(rCubeMapInterp)
public:
  static constexpr const char* kExtension = "cmi";
  rCubeMapInterp() { mAttr = 0x12; }
  const char* getExtension() override { return kExtension; }
};
