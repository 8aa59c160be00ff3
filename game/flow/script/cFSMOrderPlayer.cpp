// The player's scripted-order object's class record.
#include "game/flow/script/cFSMOrderPlayer.h"

ZE_DTI_DEFINE(cFSMOrderPlayer, cFSMOrderCharacter, 0, 0)
