// The harbour crane of stage 500. Only its class record and its state byte
// are here yet: the map shows its second floor set while the crane's state
// byte is 4.
#pragma once

#include "game/object/uObjModel.h"

class uOm0927_Crane : public uObjModel {
  ZE_DTI_DECLARE(uOm0927_Crane)
public:
  static constexpr u32 kKindId = 0x06092700u;
  u8 mCraneState = 0;
};
