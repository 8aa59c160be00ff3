// The tram of stage 119 (a moving object players ride). Only its class record is here yet: the
// player refuses to place items while riding it and for a moment after.
#pragma once

#include "game/object/uObjModel.h"

class uOm0912_s119Tram : public uObjModel {
  ZE_DTI_DECLARE(uOm0912_s119Tram)
public:
  static constexpr u32 kKindId = 0x06091200u;
};
