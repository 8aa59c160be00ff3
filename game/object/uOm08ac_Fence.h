// The falling fence (object 0x08ac): a stand-in with the fallen query the
// heavy enemies read; a standing fence is broken by enemy 20.
#pragma once

#include "game/object/uObjModel.h"

class uOm08ac_Fence : public uObjModel {
  ZE_DTI_DECLARE(uOm08ac_Fence)
public:
  static constexpr u32 kKindId = 0x0608ac00u;
  uOm08ac_Fence() = default;
  virtual bool isFallen() const { return mbFallen != 0; }
  u8 mbFallen = 0;
};
