// The heavy gate that players open together: the base the concrete gates
// derive from. Its pushing and opening come with the co-op objects; here only
// its class record, which the scripted gate order tests for.
#pragma once

#include "game/object/uObjModel.h"

class uOmCoopGate : public uObjModel {
  ZE_DTI_DECLARE(uOmCoopGate)
public:
  uOmCoopGate() = default;
  cFSMOrder* createFsmOrder() override;  // a cFSMOrderCoopGate bound to it
};
