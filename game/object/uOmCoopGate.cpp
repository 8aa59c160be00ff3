// The co-op gate's class record.
#include "game/object/uOmCoopGate.h"

#include "game/flow/script/order/cFSMOrderKinds.h"

ZE_DTI_DEFINE(uOmCoopGate, uObjModel, 0, 0)

cFSMOrder* uOmCoopGate::createFsmOrder() { return new cFSMOrderCoopGate(this); }
