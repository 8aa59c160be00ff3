// Way points laid over a walk mesh: a square grid of points where the mesh
// has a floor, each linked to its eight neighbours along lines that stay on
// the mesh, in a cell tree over their box.
#pragma once

#include "tools/ai/AiWriter.h"
#include "tools/ai/ModXmlWriter.h"

namespace WayGrid {
// Grid step of the stages' way points.
constexpr f32 kStageSpacing = 200.0f;
// Points at whole multiples of `spacing` on x and z, one for every floor of
// the mesh over that column (floors closer than `kSameFloor` count once);
// a link joins grid neighbours when every sample of the line between them
// finds a floor within `kClimb` of the line's height. Convex polygons of
// the mesh are read as triangle fans.
constexpr f32 kSameFloor = 1.0f;
constexpr f32 kClimb = 50.0f;
WayDesc build(const ModDesc& mesh, f32 spacing);
}  // namespace WayGrid
