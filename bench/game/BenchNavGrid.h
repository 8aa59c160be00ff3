// A navigation mesh of a grid for the path-mark benchmarks: cells of two
// faces each, every face linked to its neighbours, the cell tree built;
// the faces' first three corners as triangles for the plain loops, and what
// the links into each face hold, to check that both marked the same faces.
#pragma once

#include <vector>

#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/resource/rNavigationMesh.h"
#include "geometry/ZeGeom.h"

namespace benchnav {

struct Grid {
  u32 cellsX, cellsZ;
  f32 cell, x0, z0;
  // The corner's height by its column and row.
  f32 (*height)(u32 x, u32 z);
};

inline rNavigationMesh* gridMesh(const Grid& g) {
  auto* mesh = new rNavigationMesh;
  const u32 row = g.cellsX + 1;
  mesh->resizeVertex(row * (g.cellsZ + 1));
  for (u32 z = 0; z <= g.cellsZ; ++z)
    for (u32 x = 0; x <= g.cellsX; ++x)
      mesh->setVertex(z * row + x, ZeVector3(g.x0 + g.cell * f32(x), g.height(x, z), g.z0 + g.cell * f32(z)));
  mesh->resizeNode(g.cellsX * g.cellsZ * 2);
  // Face 2c below the cell's diagonal (a b c), 2c + 1 above it (a c d).
  for (u32 z = 0; z < g.cellsZ; ++z)
    for (u32 x = 0; x < g.cellsX; ++x) {
      const u32 c = z * g.cellsX + x, a = z * row + x, b = a + 1, cc = a + row + 1, d = a + row;
      rNavigationMesh::nodeData& lower = *mesh->getNode(2 * c);
      rNavigationMesh::nodeData& upper = *mesh->getNode(2 * c + 1);
      lower.mIndex = s32(2 * c);
      upper.mIndex = s32(2 * c + 1);
      lower.mpVertexIndex = {a, b, cc};
      upper.mpVertexIndex = {a, cc, d};
      lower.mpAttribute = {0};
      upper.mpAttribute = {0};
      // Across the diagonal to each other; the lower's side a-b to the
      // cell below, b-c to the cell on the right; the upper's c-d to the
      // cell above, d-a to the cell on the left.
      lower.mpLink.push_back({s32(2 * c + 1), 0, 2, g.cell});
      upper.mpLink.push_back({s32(2 * c), 0, 0, g.cell});
      if (z > 0) lower.mpLink.push_back({s32(2 * (c - g.cellsX) + 1), 0, 0, g.cell});
      if (x + 1 < g.cellsX) lower.mpLink.push_back({s32(2 * (c + 1) + 1), 0, 1, g.cell});
      if (z + 1 < g.cellsZ) upper.mpLink.push_back({s32(2 * (c + g.cellsX)), 0, 1, g.cell});
      if (x > 0) upper.mpLink.push_back({s32(2 * (c - 1)), 0, 2, g.cell});
    }
  std::vector<ZeVector3> corners;
  for (u32 v = 0; v < mesh->getVertexNum(); ++v) corners.push_back(mesh->getVertex(v));
  ZeAABB box;
  box.setFromPoints(corners.data(), u32(corners.size()));
  mesh->resizeNodeInfo(1);
  mesh->getNodeInfo(0)->mAABB = box;
  if (!mesh->buildCellTree()) {
    mesh->release();
    return nullptr;
  }
  return mesh;
}

// The mesh handed to the path finder, and its faces as triangles; false
// when the mesh could not be built.
inline bool setUp(cAIPathFinding& finder, const Grid& g, std::vector<ZeTriangle>& triangles) {
  rNavigationMesh* mesh = gridMesh(g);
  if (!mesh) return false;
  finder.setNavigationMesh(mesh);
  for (u32 n = 0; n < mesh->getNodeNum(); ++n) {
    const rNavigationMesh::nodeData& node = *mesh->getNode(n);
    triangles.push_back(ZeTriangle(mesh->getVertex(node.mpVertexIndex[0]), mesh->getVertex(node.mpVertexIndex[1]),
                                   mesh->getVertex(node.mpVertexIndex[2])));
  }
  mesh->release();
  return finder.getGraphNode(0) != nullptr;
}

// What every face's links into it hold, in face order (255: no link in).
inline std::vector<u8> entered(const cAIPathFinding& finder, u32 faces) {
  std::vector<u8> out(faces, 255);
  for (u32 n = 0; n < faces; ++n) {
    const cAIGraph::Node* node = finder.getGraphNode(n);
    for (u32 k = 0; k < node->mNumberOfLink; ++k) {
      const cAIGraph::Node* from = node->getLinkTarget(k);
      for (u32 m = 0; from && m < from->mNumberOfLink; ++m)
        if (from->getLinkTarget(m) == node) out[n] = from->getLink(m)->mEnable;
    }
  }
  return out;
}

inline void fill(cAIPathFinding& finder, u32 faces, u8 value) {
  for (u32 n = 0; n < faces; ++n) finder.setNodeLinkValue(finder.getGraphNode(n), value);
}

}  // namespace benchnav
