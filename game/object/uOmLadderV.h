// The vertical ladder players climb: the ladder of the enemies with the
// height its placement record gives.
#pragma once

#include "core/math/ZeVector.h"
#include "game/object/uOmLadder.h"

class uOmLadderV : public uOmLadder {
  ZE_DTI_DECLARE(uOmLadderV)
public:
  uOmLadderV() = default;
  f32 mHeight = 200.0f;
};
