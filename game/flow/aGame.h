// The in-game area: lives as long as one stage and hosts the stage areas.
// This form holds its place as their host; its own work is not here yet.
#pragma once

#include "core/unit/cArea.h"

class aGame : public cArea {
  ZE_DTI_DECLARE(aGame)
public:
  aGame() = default;
};
