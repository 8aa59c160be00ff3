// Link-unit list of a stage (built from a "lku" resource): it is offered each
// newly spawned unit and answers whether it took it. This form takes none.
#pragma once

#include "core/object/ZeObject.h"

class cUnit;

class cLinkUnit : public ZeObject {
  ZE_DTI_DECLARE(cLinkUnit)
public:
  virtual bool offer(cUnit* unit) { return false; }
};
