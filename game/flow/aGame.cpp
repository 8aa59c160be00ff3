// The in-game area (host form).
#include "game/flow/aGame.h"

ZE_DTI_DEFINE(aGame, cArea, 0, 0)
