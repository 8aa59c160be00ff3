// Stage 100's pile of boxes north of the loading dock, placed in object
// list 1 at set kPileSetNo: three boxes stacked on their joints, fixed until
// a shot or a blast makes them tumble; the one hit is knocked out, the pile
// breaks and drops the box of rounds the item lot places with its numbers
// ("pileammo"). Its model is tools/model's crate, its pieces' bodies
// tools/physics' breakable.
#pragma once

#include <string>

#include "core/ZeTypes.h"
#include "tools/stage/StageObjects.h"

class rLayout;

namespace stagetool {

constexpr s16 kPileSetNo = 83;
constexpr StageSetRow kPileRow = {kPileSetNo, {"uOm0840", {-1650.0f, 0.0f, -330.0f}, 0.0f}};

// The row at its set number, after the list's own.
void addPile(rLayout* list);
// The class archive and the pile's loose files (its sound set comes from
// its writer).
bool writePileFiles(const std::string& root);

}  // namespace stagetool
