// The character's order object's class record.
#include "game/flow/script/order/cFSMOrderCharacter.h"

ZE_DTI_DEFINE(cFSMOrderCharacter, cFSMOrderPawn, 0, 0)
