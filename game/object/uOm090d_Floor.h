// The moving floor (an object players ride). Only its class record is here yet: the
// player refuses to place items while riding it and for a moment after.
#pragma once

#include "game/object/uObjModel.h"

class uOm090d_Floor : public uObjModel {
  ZE_DTI_DECLARE(uOm090d_Floor)
public:
  static constexpr u32 kKindId = 0x06090D00u;
};
