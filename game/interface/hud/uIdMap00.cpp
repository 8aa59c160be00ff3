// The map overlay's class record and its draw-state words.
#include "game/interface/hud/uIdMap00.h"

ZE_DTI_DEFINE(uIdMap00, cUnit, 0, 0)

// Constant-initialised: the start-up step that settles them may run first.
constinit u32 uIdMap00::sDrawState[kDrawStateNum] = {kDrawStateDefault, kDrawStateDefault};
