// Base of the post-process filter units: their pass (or blend) selection and
// their order among the filters of a frame.
#pragma once

#include "core/unit/cUnit.h"

class uFilter : public cUnit {
  ZE_DTI_DECLARE(uFilter)
public:
  uFilter() = default;
  void registerProperties(ZePropertyList* list) override;

  u16 mPass = 0;
  u32 mPriority = 0;
};
