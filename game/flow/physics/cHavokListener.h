// The physics system's contact listener that body sets attach to every body
// they build; it turns the kit's contact events into the game's contact
// sounds, effects and impulses.
#pragma once

#include "platform/physics/Physics.h"

class cHavokListener : public phys::ContactListener {
public:
  cHavokListener() = default;
};
