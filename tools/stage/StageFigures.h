// The figure viewer's scenes of the demo tree: figure 1's and 2's schedules
// (a pedestal, the player's character standing on it with its weapon in
// its hand, and the lights of the close-up) and the pedestal's model.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"

namespace stagetool {

constexpr const char* kPedestalModel = "id\\figdata\\common\\pedestal";
// Figure n's schedule bytes (1 or 2; empty for another figure).
std::vector<u8> figureSchedule(s32 figure);
bool writeFigureScenes(const std::string& root);

}  // namespace stagetool
