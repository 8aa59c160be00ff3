// Breakable objects and buildings as far as physics needs them: the broken
// flag that the break action sets. Concrete classes carry the breakable
// (0xF802) or building (0xF805) group in their kind id words.
#pragma once

#include "game/object/uOmHavok.h"

class uOmBreak : public uOmHavok {
  ZE_DTI_DECLARE(uOmBreak)
public:
  uOmBreak() = default;

  bool mbBroken = false;
};

// Buildings: blasts pass them by until they are broken.
class uOmBldg : public uOmBreak {
  ZE_DTI_DECLARE(uOmBldg)
public:
  uOmBldg() = default;
};
