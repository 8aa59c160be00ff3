// The match-end screen of versus and score attack: places, grades and
// awarded points; the done byte once the player has moved on. A stand-in:
// it carries what the in-game area reads and runs the script tests give
// its class (uIdScreens::setScript).
#pragma once

#include "game/interface/hud/uIdMenu.h"

class uIdSkirmEd00 : public uIdMenu {
  ZE_DTI_DECLARE(uIdSkirmEd00)
public:
  uIdSkirmEd00() = default;
};
