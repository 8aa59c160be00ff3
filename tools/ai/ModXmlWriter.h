// Writer of walk-mesh documents ("mod.xml") from a plain description, apart
// from the engine's reader: materials with their navigation words, geometries
// with a position source and polygon groups. Builders give the squares,
// strips, terrain grids, walls and T-junctions the tests, the fuzz corpus,
// the benchmarks and navbuild start from.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"

struct ModDesc {
  struct Material {
    std::string name;
    std::vector<f32> color;
    u32 attr[4] = {};
    u32 filter = 0;
  };
  struct Cluster {
    std::string material;  // written as "#name"
    std::vector<std::vector<u32>> polygons;
    u32 inputs = 1;  // more than one writes each corner with a second value per extra input
  };
  struct Geometry {
    std::string name;  // "floor-01-geometry"
    std::vector<f32> positions;  // x, y, z per position
    std::vector<Cluster> clusters;
  };
  std::vector<Material> materials;
  std::vector<Geometry> geometries;
};

namespace ModXmlWriter {
std::string write(const ModDesc& desc);
// One material "floor" (Attr0 1).
ModDesc::Material floorMaterial();
// One square of `size` on y = 0 as a single four-corner polygon, or as two
// triangles sharing the diagonal from corner 0 to corner 2.
ModDesc square(f32 size, bool asTriangles);
// `count` triangles in a row along x, each sharing a side with the next.
ModDesc strip(u32 count, f32 size);
// A `side` × `side` grid of squares of `size`, each cut into two triangles,
// heights rising by `rise` per square along x; one geometry.
ModDesc terrain(u32 side, f32 size, f32 rise);
// A floor square (two triangles, cluster 0, material "floor") crossed along
// z = size / 2 by an upright wall strip (cluster 1, material "wall") from
// y = -height to y = height.
ModDesc walls(f32 size, f32 height);
// A square of `size` whose right side touches two squares of half the size:
// the middle of that side is a corner of the small squares only.
ModDesc tJunction(f32 size);
}  // namespace ModXmlWriter
