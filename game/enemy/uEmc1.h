// Enemy c1's angle rule, which other enemies' actions and the mounted guns
// share: an angle wrapped into [0, 2 pi). The unit itself comes with its kind.
#pragma once

#include "core/ZeTypes.h"

class uEmc1 {
public:
  // A non-finite angle answers 0.
  static f32 wrapAngle2Pi(f32 a);
};
