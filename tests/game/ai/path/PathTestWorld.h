// Navigation meshes made in code and standing obstacles for the path tests.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/unit/uCoord.h"
#include "game/ai/resource/rNavigationMesh.h"
#include "geometry/ZeGeomRecords.h"

namespace pathtestworld {

using Faces = std::vector<std::vector<u32>>;

// A mesh made in code: faces linked across every shared side (portal = the
// side's index in the face, cost = centre distance), one group over all
// vertices and a built cell tree.
inline rNavigationMesh* makeMesh(const std::vector<ZeVector3>& vertices, const Faces& faces) {
  auto* mesh = new rNavigationMesh;
  mesh->resizeVertex(u32(vertices.size()));
  for (u32 v = 0; v < vertices.size(); ++v) mesh->setVertex(v, vertices[v]);
  mesh->resizeNode(u32(faces.size()));
  for (u32 i = 0; i < faces.size(); ++i) {
    rNavigationMesh::nodeData& node = *mesh->getNode(i);
    node.mIndex = s32(i);
    node.mpVertexIndex = faces[i];
    node.mpAttribute = {0x10u + i};
  }
  for (u32 i = 0; i < faces.size(); ++i)
    for (u32 k = 0; k < faces[i].size(); ++k) {
      const u32 a = faces[i][k], b = faces[i][(k + 1) % faces[i].size()];
      for (u32 j = 0; j < faces.size(); ++j) {
        if (j == i) continue;
        for (u32 m = 0; m < faces[j].size(); ++m) {
          const u32 c = faces[j][m], d = faces[j][(m + 1) % faces[j].size()];
          if ((a == c && b == d) || (a == d && b == c)) {
            const f32 cost = (mesh->getNodeCenter(i) - mesh->getNodeCenter(j)).length();
            mesh->getNode(i)->mpLink.push_back({s32(j), 0x100u + k, k, cost});
          }
        }
      }
    }
  ZeAABB box;
  box.setFromPoints(vertices.data(), u32(vertices.size()));
  mesh->resizeNodeInfo(1);
  mesh->getNodeInfo(0)->mAABB = box;
  EXPECT_TRUE(mesh->buildCellTree());
  return mesh;
}

// Square cells of 100 given by their (x0, z0) corners, each split from
// (x0, z0) to (x1, z1): face 2n below the diagonal, 2n + 1 above it.
inline rNavigationMesh* makeCells(const std::vector<std::pair<f32, f32>>& cells) {
  std::vector<ZeVector3> vertices;
  Faces faces;
  auto vertexAt = [&](f32 x, f32 z) {
    for (u32 v = 0; v < vertices.size(); ++v)
      if (vertices[v].x == x && vertices[v].z == z) return v;
    vertices.push_back({x, 0, z});
    return u32(vertices.size() - 1);
  };
  for (auto [x, z] : cells) {
    const u32 a = vertexAt(x, z), b = vertexAt(x + 100, z), c = vertexAt(x + 100, z + 100),
              d = vertexAt(x, z + 100);
    faces.push_back({a, b, c});
    faces.push_back({a, c, d});
  }
  return makeMesh(vertices, faces);
}

// The L corridor: 0-300 along x at z 0-100, then x 200-300 up to z 300.
inline rNavigationMesh* makeCorridor() {
  return makeCells({{0, 0}, {100, 0}, {200, 0}, {200, 100}, {200, 200}});
}

// A unit standing at a point: position and world matrix agree.
struct Obstacle {
  explicit Obstacle(const ZeVector3& at) { place(at); }
  void place(const ZeVector3& at) {
    unit.mPos = at;
    unit.mWorldMat.m[3].x = at.x;
    unit.mWorldMat.m[3].y = at.y;
    unit.mWorldMat.m[3].z = at.z;
  }
  uCoord unit;
};

}  // namespace pathtestworld
