// The player benchmarks' frame of the main loop's passes.
#pragma once

#include "core/unit/sUnit.h"
#include "game/flow/physics/sNoxHavok.h"
#include "game/view/collision/sNoxCollision.h"

// The collision frame starts (the hit sets' contact requests of the last
// frame go), the units move, the collision step runs, then the second and
// third passes, and the physics step takes the proxies' moves that the third
// pass logged.
inline void runPlayerUnitPasses() {
  sUnit* units = sUnit::get();
  sNoxCollision* collision = sNoxCollision::get();
  collision->beginFrame();
  units->move();
  collision->move();
  units->moveAfter();
  units->moveLast();
}
inline void runPlayerFramePasses() {
  runPlayerUnitPasses();
  sNoxHavok::get()->move();
}
