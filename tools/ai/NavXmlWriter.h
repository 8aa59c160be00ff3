// Writer of editable navigation meshes ("nav.xml") from a plain description,
// apart from the engine's object serializer: the object document's elements
// written out directly, one intermediate node per entry with its used corner
// slots and the link slots up to the last one given.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"

struct NavXmlDesc {
  struct Slot {
    s32 node = -1;
    u32 attribute = 0, portal = 0;
    f32 cost = 0.0f;
  };
  struct Node {
    s32 index = 0;
    std::vector<u32> attributes;
    std::vector<s32> corners;
    u32 linkNum = 0;          // mNumberOfLink as written
    std::vector<Slot> slots;  // written as they stand, empty ones included
  };
  struct Group {
    u32 nodeOffset = 0;
    f32 min[3] = {}, max[3] = {};
  };
  std::vector<f32> vertices;  // x, y, z per vertex
  std::vector<Group> groups;
  std::vector<Node> nodes;
};

namespace NavXmlWriter {
std::string write(const NavXmlDesc& desc);
// Two triangles of a square of `size` on y = 0, linked through their shared
// diagonal (node 0 side 0, node 1 side 2) at cost 0.01 × the centroid distance.
NavXmlDesc square(f32 size);
}  // namespace NavXmlWriter
