// The score-attack hourglass's effect lists (object 0x0100): the gold sand
// that rises round the glass while it waits and the gold burst of its
// breaking, at the paths its two effect keys name, with their sprites.
#pragma once

#include <string>
#include <vector>

namespace stagetool {

// The list path of the hourglass's effect n (no extension): 0 the sand, 1 the burst.
std::string hourglassEffectPath(unsigned n);
// Both lists, their textures and the one-cell animation under `root`; false
// on a write failure.
bool writeHourglassEffectFiles(const std::string& root);

}  // namespace stagetool
