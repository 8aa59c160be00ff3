// The backup helicopters' base object (the free-flying and the
// point-following kinds derive from it). Only its class record and the
// current helicopter are here yet.
#pragma once

#include "game/object/uObjModel.h"

class uOm1316 : public uObjModel {
  ZE_DTI_DECLARE(uOm1316)
public:
  // The helicopter whose common effects were made last; null once it is gone.
  static uOm1316* getCurrent();
  static void setCurrent(uOm1316* helicopter);
};
