// The demo area (hand-over form).
#include "game/flow/aDemo.h"

ZE_DTI_DEFINE(aDemo, cArea, 0, 0)
