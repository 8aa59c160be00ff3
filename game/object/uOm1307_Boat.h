// The boat (a moving object players ride). Only its class record is here yet: the
// player refuses to place items while riding it and for a moment after.
#pragma once

#include "game/object/uObjModel.h"

class uOm1307_Boat : public uObjModel {
  ZE_DTI_DECLARE(uOm1307_Boat)
public:
  static constexpr u32 kKindId = 0x06130700u;
};
