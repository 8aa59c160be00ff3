// Class records of the kinds' order sets.
#include "game/flow/script/order/cFSMOrderKinds.h"

ZE_DTI_DEFINE(cFSMOrderEm30, cFSMOrderEnemy, 0, 0)
ZE_DTI_DEFINE(cFSMOrderEm34, cFSMOrderEnemy, 0, 0)
ZE_DTI_DEFINE(cFSMOrderEm42, cFSMOrderEnemy, 0, 0)
ZE_DTI_DEFINE(cFSMOrderOM, cFSMOrderPawn, 0, 0)
ZE_DTI_DEFINE(cFSMOrderCoopGate, cFSMOrderOM, 0, 0)
ZE_DTI_DEFINE(cFSMOrderDead, cFSMOrderOM, 0, 0)
ZE_DTI_DEFINE(cFSMOrderDoor, cFSMOrderOM, 0, 0)
ZE_DTI_DEFINE(cFSMOrderElevator, cFSMOrderOM, 0, 0)
