// Shared by the unit tests that read the game's global switches: a plain
// main system holding the game's shared state (the stop and status words)
// without the game's systems or an asset tree.
#pragma once

#include "core/app/sMain.h"
#include "game/flow/system/cNoxMainState.h"

namespace mainstatetest {

struct StateMain : sMain, cNoxMainState {
  StateMain() : cNoxMainState(this) {}
};

}  // namespace mainstatetest
