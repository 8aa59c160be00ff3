// Stage 100's decor in object list 1 from set kDecorSetNo on: the parked
// rotor on the back building's roof, its blades turning. Its model is
// tools/model's, its sound set tools/sound's; here are its row and its
// effect set.
#pragma once

#include <string>

#include "core/ZeTypes.h"
#include "tools/stage/StageObjects.h"

class rLayout;

namespace stagetool {

constexpr s16 kDecorSetNo = 90;
constexpr StageObjectRow kRotorRow = {"uOm1316", {-1200.0f, kStageLadderHeight, 1100.0f}, 0.0f};

void addDecor(rLayout* list);
bool writeDecorFiles(const std::string& root);

}  // namespace stagetool
