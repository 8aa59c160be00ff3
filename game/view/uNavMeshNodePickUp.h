// Navigation-mesh node pick-up: the unit a stage makes on move line 7 that
// picks the navigation nodes of the mesh under the views.
#pragma once

#include "core/unit/cUnit.h"

class uNavMeshNodePickUp : public cUnit {
  ZE_DTI_DECLARE(uNavMeshNodePickUp)
public:
  static constexpr u32 kMoveLine = 7;
  uNavMeshNodePickUp() = default;
};
