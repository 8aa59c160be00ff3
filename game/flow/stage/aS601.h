// Stage 601, where a new story starts: a stage that runs without a
// scenario of its own. Its update keeps the stage update rule (nothing
// while the save-data system works) and runs the base update; its set-up
// has nothing to wait for.
//
// The story's opening plays here: the stage's fixed machine
// "stage\s601\soft\s601fix00" requests the opening event, whose record
// raises the progress and chains on into stage 100. The game area holds the
// players until then; stage 100's stage-start actions let them go.
#pragma once

#include "game/flow/stage/aStageRows.h"

class aS601 : public aStageShell {
  ZE_DTI_DECLARE(aS601)
public:
  aS601() : aStageShell(601) {}
};
