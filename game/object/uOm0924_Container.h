// The lift container of stage 500, with only what the partner's stage
// routine reads of it: its lift state word (0 down, 1 moving, 2 up). The
// container's own behaviour comes with the object kind.
#pragma once

#include "game/object/uObjModel.h"

class uOm0924_Container : public uObjModel {
  ZE_DTI_DECLARE(uOm0924_Container)
public:
  s32 getLiftState() const { return mLiftState; }
  s32 mLiftState = 0;
};
