// Stage 100's physics objects in its object list after the placed models:
// the one-player push box right of the start and the chain hanging from its
// fixed top link behind the coin; and their files no other writer makes
// (the box's motion lists, the chain's collision and effect file).
#pragma once

#include <string>

#include "core/ZeTypes.h"
#include "tools/stage/StageObjects.h"

class rLayout;

namespace stagetool {

constexpr StageObjectRow kPhysicsObjectRows[] = {
    {"uOm00031mBox", {300.0f, 0.0f, 150.0f}, 0.0f},  // its side 3 faces the start
    {"uOm0896", {-250.0f, 330.0f, 550.0f}, 0.0f},    // its top link 330 up, its last 50 above the ground
};
void addPhysicsObjects(rLayout* objects);
bool writePhysicsObjectFiles(const std::string& root);

}  // namespace stagetool
