// An empty area: the base of the tools' conversion runs.
#pragma once

#include "core/unit/cArea.h"

class aConvertBase : public cArea {
  ZE_DTI_DECLARE(aConvertBase)
public:
  aConvertBase() = default;
};
