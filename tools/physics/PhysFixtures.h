// Test physics packfiles built in code: the crate, barrel, breakable with a
// free body, eight-link ragdoll chain and door that tests and the demo use.
#pragma once

#include "game/flow/physics/cHkxPackfile.h"

namespace physfixtures {

cHkxPackfile crate();
cHkxPackfile barrel();
cHkxPackfile breakable();
cHkxPackfile ragdollChain();
cHkxPackfile door();

}  // namespace physfixtures
