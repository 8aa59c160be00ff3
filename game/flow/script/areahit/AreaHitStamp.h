// A count of the changes to where area-hit shapes stand: every zone
// operation that moves, reshapes, replaces or removes a shape, and every
// removal from an area-hit list, raises it. A reader that keeps copies of
// shape centres keeps them while the count stays the same.
#pragma once

#include "core/ZeTypes.h"

namespace areahit {
u32 shapeStamp();
void touchShapes();
}  // namespace areahit
