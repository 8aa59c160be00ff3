// The backup helicopters' base object (the free-flying and the
// point-following kinds derive from it). Only its class record is here yet.
#pragma once

#include "game/object/uObjModel.h"

class uOm1316 : public uObjModel {
  ZE_DTI_DECLARE(uOm1316)
};
