// The demo area: the title flow after boot. This form holds its place as the
// area the boot hands over to; its own work is not here yet.
#pragma once

#include "core/unit/cArea.h"

class aDemo : public cArea {
  ZE_DTI_DECLARE(aDemo)
public:
  aDemo() = default;
};
