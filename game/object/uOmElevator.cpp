// The elevator's class record.
#include "game/object/uOmElevator.h"

#include "game/flow/script/order/cFSMOrderKinds.h"

ZE_DTI_DEFINE(uOmElevator, uObjModel, 0, 0)

cFSMOrder* uOmElevator::createFsmOrder() { return new cFSMOrderElevator(this); }
