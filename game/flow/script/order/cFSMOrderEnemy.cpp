// The enemy's order object's class record.
#include "game/flow/script/order/cFSMOrderEnemy.h"

ZE_DTI_DEFINE(cFSMOrderEnemy, cFSMOrderCharacter, 0, 0)
