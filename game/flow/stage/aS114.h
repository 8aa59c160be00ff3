// Stage 114's area: the common enemies read whether they stand in it; its
// scenario area shapes decide where they may push co-op boxes.
#pragma once

#include "game/flow/stage/aStageRows.h"

class aS114 : public aStageShell {
  ZE_DTI_DECLARE(aS114)
public:
  aS114() : aStageShell(114) {}
};
