// The screens of a versus or score-attack match: the match HUD over play and
// the match-end screen with the results. Stand-ins: each carries what the
// in-game area writes and reads, and runs the script tests give its class
// (uIdScreens::setScript).
#pragma once

#include "game/interface/hud/uIdMenu.h"

// The match HUD (score, time, combo); lives from the end of the intro to the
// end of the stage.
class uIdSkirm00 : public uIdBase {
  ZE_DTI_DECLARE(uIdSkirm00)
public:
  uIdSkirm00() = default;
};

// The match-end screen: places, grades and awarded points; the done byte
// once the player has moved on.
class uIdSkirmEd00 : public uIdMenu {
  ZE_DTI_DECLARE(uIdSkirmEd00)
public:
  uIdSkirmEd00() = default;
};
