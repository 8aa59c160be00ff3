// The effect lists the placed co-op objects spawn while they are used: the
// co-op door's two opening effects (object 0x1010), the co-op chest's two
// (object 0x08e2) and the two-lever switch's stage-301 lists (the pull and
// the opening). They are
// the bytes an effect list keeps, no emitters yet, so each spawn finds its
// list instead of looking for a file that is not there every time.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"

namespace stagetool {

// The path (no extension) of stage 301's effect list `number`, which the
// stage's units spawn by number.
std::string stage301ListPath(u32 number);
// Every list's path (no extension), each once.
std::vector<std::string> objectEffectPaths();
// Every list as a loose file under `root`; false on a write failure.
bool writeObjectEffectFiles(const std::string& root);

}  // namespace stagetool
