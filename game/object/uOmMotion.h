// The moving stage object: a placed model with its own motion, which the
// link units key by its placement like any object. This form carries only
// what they read (the placement kept by uNoxModel); the object kind itself
// comes with the generic stage objects.
#pragma once

#include "game/pawn/character/uNoxModel.h"

class uOmMotion : public uNoxModel {
  ZE_DTI_DECLARE(uOmMotion)
};
