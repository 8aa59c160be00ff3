// The game's log class: a plain object with a class record of its own and
// no state.
#pragma once

#include "core/object/ZeObject.h"

class cNoxLog : public ZeObject {
  ZE_DTI_DECLARE(cNoxLog)
};
