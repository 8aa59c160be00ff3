// Placed object 0x0934, the prop of the first benchmark scene. Only its
// class record is here: the benchmark script asks it for its action.
#pragma once

#include "game/object/uObjModel.h"

class uOm0934 : public uObjModel {
  ZE_DTI_DECLARE(uOm0934)
public:
  uOm0934() = default;
};
