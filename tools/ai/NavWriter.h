// Writer of navigation meshes ("nav") from a plain description, apart from the
// engine's saver: header, vertices, node records, group records, then the
// cell tree as listed. Builders give the meshes the tests, the fuzz corpus and
// the benchmark read.
#pragma once

#include <vector>

#include "core/ZeTypes.h"

struct NavDesc {
  struct Link {
    u32 node = 0, attribute = 0, portal = 0;
    f32 cost = 0.0f;
  };
  struct Node {
    u32 index = 0;
    std::vector<u32> attributes;
    std::vector<u32> corners;
    std::vector<Link> links;
  };
  struct Group {
    u32 nodeOffset = 0;
    f32 min[3] = {}, max[3] = {};
  };
  struct Entry {
    u32 node = 0, tag = 0;
  };
  u32 type = 0;
  std::vector<f32> vertices;  // x, y, z per vertex
  std::vector<Node> nodes;
  std::vector<Group> groups;
  u8 depth = 1;
  std::vector<std::vector<Entry>> cells;
};

namespace NavWriter {
std::vector<u8> write(const NavDesc& desc);
// One triangle over (0,0,0), (100,0,0), (0,0,100); one group, a depth-1 tree
// whose root holds the node.
NavDesc oneTriangle();
// A square grid of `side` × `side` cells of `size` units on y = 0, each cut
// along its diagonal into two triangles linked across every shared side at
// 0.01 × the distance of their centres, attribute word `attribute`; one
// group, a depth-1 tree with an empty root.
NavDesc grid(u32 side, f32 size, u32 attribute);
}  // namespace NavWriter
