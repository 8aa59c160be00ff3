// Navigation mesh resources ("nav"): the walkable ground of a stage that the
// path-finding module builds its search graph over. Kept as the file's bytes.
#pragma once

#include "resource/cImageResource.h"

class rNavigationMesh : public cImageResource {
  ZE_DTI_DECLARE(rNavigationMesh)
public:
  static constexpr const char* kExtension = "nav";
  rNavigationMesh() { mAttr = 0x12; }
  const char* getExtension() override { return kExtension; }
};
