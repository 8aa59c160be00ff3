// The ridable boat's effect lists (object 0x1306): the wake of each drive
// state, the splash of the hull coming down on the water and the one a
// crash throws up. They are the bytes an effect list keeps, no emitters yet,
// so the boat's spawns find their lists wherever a stage places it.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"

namespace stagetool {

// The boat's effect numbers, each once: the wakes of drive states 1-5, the
// landing splash and the crash splash.
std::vector<u32> boatEffectNumbers();
// The list path of effect n of the boat (no extension).
std::string boatEffectPath(u32 n);
// Every list as a loose file under `root`; false on a write failure.
bool writeBoatEffectFiles(const std::string& root);

}  // namespace stagetool
