// The navigation-mesh build from a walk-mesh document: weld, triangles,
// intermediate nodes, the authoring passes, then the XML and NAV files.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"

struct NavBuildOptions {
  f32 maxSlope = 45.0f;
  f32 minSlope = 0.0f;
  u32 flags = 0x03;         // slope and area filters
  f32 weld = 0.01f;         // walk-mesh positions closer than this merge
  f32 normalLimit = 0.05f;  // pairs whose normals differ by more stay apart
  // Degrees. A joined polygon counts its corner angles above 180 minus this
  // (180 counts them all, so only convex polygons pass); a corner lies on a
  // side when its angles there are within this of 0 or 180.
  f32 mergeTolerance = 180.0f;
  f32 sideTolerance = 2.0f;
  u32 attributeNum = 1;
  u32 kind = 0;
};

namespace NavBuild {
// Builds from the document's bytes; false with one line in `error` when the
// document is refused or a pass stops.
bool build(const std::vector<u8>& document, const NavBuildOptions& options, std::vector<u8>& xml,
           std::vector<u8>& nav, std::string& error);
}  // namespace NavBuild
