// The player's scripted-order object's class record.
#include "game/flow/script/order/cFSMOrderPlayer.h"

ZE_DTI_DEFINE(cFSMOrderPlayer, cFSMOrderCharacter, 0, 0)
