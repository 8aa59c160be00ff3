/*
 * Turns a walk mesh into way points in three stages: polygons become a flat triangle list, grid
 * points probed against that list become nodes, and sampled lines between neighbouring nodes
 * become links. A node's id is its index in the node list, and both the links and the cell tree
 * refer to nodes by that id. Linking therefore starts only once the node list is complete, and the
 * tree is filled last, after its box and depth are known.
 */
#include "tools/ai/WayGrid.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace {

struct Triangle {
  f32 a[3], b[3], c[3];
};

// Cuts each polygon into a fan around its first corner: five corners 0 to 4 give (0,1,2), (0,2,3)
// and (0,3,4). Indices count within their own geometry, so the result holds plain coordinates and
// needs no index base afterwards.
std::vector<Triangle> trianglesOf(const ModDesc& mesh) {
  std::vector<Triangle> out;
  for (const ModDesc::Geometry& g : mesh.geometries) {
    const auto corner = [&](u32 index, f32 out3[3]) {
      for (int k = 0; k < 3; ++k) out3[k] = g.positions[size_t(index) * 3 + size_t(k)];
    };
    const u32 positionNum = u32(g.positions.size() / 3);
    for (const ModDesc::Cluster& cluster : g.clusters)
      for (const std::vector<u32>& polygon : cluster.polygons) {
        if (polygon.size() < 3) continue;
        // One index past the positions drops the whole polygon, because corner reads without a
        // bounds check.
        if (std::any_of(polygon.begin(), polygon.end(), [&](u32 i) { return i >= positionNum; })) continue;
        for (size_t k = 1; k + 1 < polygon.size(); ++k) {
          Triangle t;
          corner(polygon[0], t.a);
          corner(polygon[k], t.b);
          corner(polygon[k + 1], t.c);
          out.push_back(t);
        }
      }
  }
  return out;
}

// The floor heights over (x, z): every triangle whose xz shadow holds the
// point (edges included), nearly equal heights once, lowest first.
std::vector<f32> floorsAt(const std::vector<Triangle>& triangles, f32 x, f32 z) {
  std::vector<f32> heights;
  constexpr f32 kEdge = 1e-4f;
  for (const Triangle& t : triangles) {
    // The signed double area of the xz shadow. Its sign cancels in the divisions for u and v, so
    // either winding gives the same floor.
    const f32 d = (t.b[0] - t.a[0]) * (t.c[2] - t.a[2]) - (t.c[0] - t.a[0]) * (t.b[2] - t.a[2]);
    if (std::fabs(d) < 1e-6f) continue;  // standing on edge: no floor
    const f32 u = ((x - t.a[0]) * (t.c[2] - t.a[2]) - (t.c[0] - t.a[0]) * (z - t.a[2])) / d;
    const f32 v = ((t.b[0] - t.a[0]) * (z - t.a[2]) - (x - t.a[0]) * (t.b[2] - t.a[2])) / d;
    // The small slack keeps a point on a seam from slipping between two triangles. Both may then
    // report it, and the merge below folds the two heights into one.
    if (u < -kEdge || v < -kEdge || u + v > 1.0f + kEdge) continue;
    heights.push_back(t.a[1] + u * (t.b[1] - t.a[1]) + v * (t.c[1] - t.a[1]));
  }
  std::sort(heights.begin(), heights.end());
  std::vector<f32> floors;
  // Each height is measured against the last floor kept, not the height before it: 0, 0.6 and 1.2
  // give floors 0 and 1.2.
  for (f32 h : heights)
    if (floors.empty() || h - floors.back() > WayGrid::kSameFloor) floors.push_back(h);
  return floors;
}

// Any floor at the column may match, so a storey far above or below does not spoil a line that has
// its own floor.
bool floorNear(const std::vector<Triangle>& triangles, f32 x, f32 y, f32 z) {
  for (f32 h : floorsAt(triangles, x, z))
    if (std::fabs(h - y) <= WayGrid::kClimb) return true;
  return false;
}

}  // namespace

namespace WayGrid {

WayDesc build(const ModDesc& mesh, f32 spacing) {
  WayDesc d;
  const std::vector<Triangle> triangles = trianglesOf(mesh);
  // Written as a negated comparison so that a NaN spacing is turned away along with zero and
  // negative ones.
  if (triangles.empty() || !(spacing > 0.0f)) return d;
  f32 lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
  for (const Triangle& t : triangles)
    for (const f32* p : {t.a, t.b, t.c})
      for (int k = 0; k < 3; ++k) lo[k] = std::fmin(lo[k], p[k]), hi[k] = std::fmax(hi[k], p[k]);

  // Nodes column by column, keyed by grid cell for the links.
  std::map<std::pair<s32, s32>, std::vector<u32>> columns;
  // Rounding inward keeps the columns within the mesh's box: x from -250 to 430 at spacing 200
  // gives i from -1 to 2, so points at -200, 0, 200 and 400.
  const s32 i0 = s32(std::ceil(lo[0] / spacing)), i1 = s32(std::floor(hi[0] / spacing));
  const s32 j0 = s32(std::ceil(lo[2] / spacing)), j1 = s32(std::floor(hi[2] / spacing));
  for (s32 j = j0; j <= j1; ++j)
    for (s32 i = i0; i <= i1; ++i) {
      const f32 x = f32(i) * spacing, z = f32(j) * spacing;
      for (f32 y : floorsAt(triangles, x, z)) {
        WayDesc::Node node;
        node.id = u32(d.nodes.size());
        node.pos[0] = x, node.pos[1] = y, node.pos[2] = z;
        columns[{i, j}].push_back(node.id);
        d.nodes.push_back(node);
      }
    }

  // A line stays on the mesh when a floor lies under each of its samples,
  // an eighth of the spacing apart, near the line's own height.
  const auto onMesh = [&](const WayDesc::Node& a, const WayDesc::Node& b) {
    constexpr u32 kSamples = 8;
    // A diagonal is about 1.41 times longer, so it gets 12 steps instead of 8 and its samples stay
    // no further apart. The loop leaves out both ends, which are nodes already standing on a
    // floor.
    const u32 samples = a.pos[0] != b.pos[0] && a.pos[2] != b.pos[2] ? kSamples * 3 / 2 : kSamples;
    for (u32 s = 1; s < samples; ++s) {
      const f32 f = f32(s) / f32(samples);
      if (!floorNear(triangles, a.pos[0] + f * (b.pos[0] - a.pos[0]), a.pos[1] + f * (b.pos[1] - a.pos[1]),
                     a.pos[2] + f * (b.pos[2] - a.pos[2])))
        return false;
    }
    return true;
  };
  // Links are added only to the cell's own nodes; the link back is made when the neighbour's turn
  // comes. Floors of one column are never joined to each other, but a node may link to several
  // floors of a neighbouring column.
  for (const auto& [cell, ids] : columns)
    for (s32 dj = -1; dj <= 1; ++dj)
      for (s32 di = -1; di <= 1; ++di) {
        if (!di && !dj) continue;
        const auto other = columns.find({cell.first + di, cell.second + dj});
        if (other == columns.end()) continue;
        for (u32 a : ids)
          for (u32 b : other->second)
            if (onMesh(d.nodes[a], d.nodes[b])) d.nodes[a].links.push_back(b);
      }

  // The tree: cells of about two grid steps, at most eight levels.
  const f32 margin = spacing * 0.25f;
  // The margin keeps border nodes off the faces of the box and gives a flat mesh some height.
  for (int k = 0; k < 3; ++k) d.min[k] = lo[k] - margin, d.max[k] = hi[k] + margin;
  const f32 span = std::fmax(d.max[0] - d.min[0], d.max[2] - d.min[2]);
  // With span 1700 and spacing 200 the cell side goes 1700, 850, 425, 212.5, and stops at depth 4
  // because 212.5 is within 400.
  d.depth = 1;
  while (d.depth < 8 && span / f32(1u << (d.depth - 1)) > 2.0f * spacing) ++d.depth;
  // The sum of a four-way tree's levels: depth 4 gives 1 + 4 + 16 + 64 = 85 cells.
  d.cellCount = ((1u << (2 * d.depth)) - 1) / 3;
  d.cells.resize(d.cellCount);
  for (const WayDesc::Node& node : d.nodes)
    d.cells[AiWriter::wayCellIndex(d, node.pos)].push_back({node.id, 0});
  return d;
}

}  // namespace WayGrid
