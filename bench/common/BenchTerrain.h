// The 50,000-triangle terrain test mesh as the physics packfile holds it (in
// metres), the 32 x 32 grid of drop points the physics benchmarks place their
// bodies at, and the same mesh as one fixed Bullet body for their reference
// sides (friction 0.5, restitution 0.4: the packfile defaults).
#pragma once

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/physics/Physics.h"
#include "tools/collision/SbcTestMeshes.h"
#include "tools/physics/PhysFixtures.h"

struct BenchTerrain {
  cHkxPackfile file = physfixtures::statics(SbcTestMeshes::terrain(50000, 5000.0f, 1));
  std::vector<int> indices;
  f32 top = -1e9f, extent = 0.0f;

  BenchTerrain() {
    indices.assign(file.mTriangles.begin(), file.mTriangles.end());
    for (size_t i = 0; i < file.mVertices.size(); i += 3) {
      top = std::max(top, file.mVertices[i + 1]);
      extent = std::max(extent, std::fabs(file.mVertices[i]));
    }
  }
  static const BenchTerrain& get() {
    static const BenchTerrain terrain;
    return terrain;
  }
  // Point i of the grid, 2 to 5 m above the highest vertex.
  phys::Vec3 dropPoint(u32 i) const {
    const f32 spacing = 2.0f * extent * 0.9f / 32.0f;
    return {(f32(i % 32) - 15.5f) * spacing, top + 2.0f + f32(i % 3) * 1.5f, (f32(i / 32) - 15.5f) * spacing};
  }
};

struct BulletTerrain {
  std::vector<float> vertices;
  btTriangleIndexVertexArray array;
  std::unique_ptr<btBvhTriangleMeshShape> mesh;
  std::unique_ptr<btRigidBody> ground;

  explicit BulletTerrain(const BenchTerrain& t) {
    vertices.assign(t.file.mVertices.begin(), t.file.mVertices.end());
    btIndexedMesh part;
    part.m_numTriangles = int(t.indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(t.indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = int(vertices.size() / 3);
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
    part.m_vertexStride = 3 * sizeof(float);
    array.addIndexedMesh(part, PHY_INTEGER);
    mesh = std::make_unique<btBvhTriangleMeshShape>(&array, true, true);
    btRigidBody::btRigidBodyConstructionInfo fixed(0, nullptr, mesh.get());
    fixed.m_friction = 0.5f;
    fixed.m_restitution = 0.4f;
    ground = std::make_unique<btRigidBody>(fixed);
  }
};
