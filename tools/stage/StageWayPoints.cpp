// The stages' way points: the grid of way points over the courtyard's walk
// mesh, the same faces the navigation mesh is built from, so a point is never
// inside a wall's footprint.
#include "tools/ai/AiWriter.h"
#include "tools/ai/WayGrid.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

std::vector<u8> wayPoints(s32 stage) {
  return AiWriter::writeWay(WayGrid::build(courtyard::walkMesh(stage), WayGrid::kStageSpacing));
}

}  // namespace stagetool
