// Stage 100's physics objects in its object list after the placed models:
// the one-player push box right of the start, the chain hanging from its
// fixed top link behind the coin and the two-player box (a lorry the two
// players push together, which the partner answers a call to); and their
// files no other writer makes (the boxes' motion lists and effect file, the
// chain's collision and effect file).
#pragma once

#include <string>

#include "core/ZeTypes.h"
#include "tools/stage/StageObjects.h"

class rLayout;

namespace stagetool {

constexpr StageObjectRow kPhysicsObjectRows[] = {
    {"uOm00031mBox", {300.0f, 0.0f, 150.0f}, 0.0f},  // its side 3 faces the start
    {"uOm0896", {-250.0f, 330.0f, 550.0f}, 0.0f},    // its top link 330 up, its last 50 above the ground
    // The two-player box, a lorry 260 by 750 on the south-east paving
    // (x 1470-1730, z -1275 to -525), its cab to +z.
    {"uOm1302Track", {1600.0f, 0.0f, -900.0f}, 0.0f},
};
void addPhysicsObjects(rLayout* objects);
bool writePhysicsObjectFiles(const std::string& root);

}  // namespace stagetool
