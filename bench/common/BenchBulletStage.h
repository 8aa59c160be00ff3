// Bullet's copy of stage collision meshes, for the benchmarks that time our
// stage queries beside btCollisionWorld's: one static BVH triangle-mesh object
// holding every triangle of the meshes added, in a plain collision world.
#pragma once

#include <btBulletCollisionCommon.h>

#include <memory>

#include "core/math/ZeVector.h"
#include "geometry/collision/rCollision.h"
#include "geometry/collision/sCollision.h"
#include "tools/collision/SbcBuilder.h"

struct BenchBulletStage {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  btTriangleMesh triangles;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
  btCollisionObject object;

  BenchBulletStage() = default;
  ~BenchBulletStage() {
    if (shape) world.removeCollisionObject(&object);
  }
  BenchBulletStage(const BenchBulletStage&) = delete;
  BenchBulletStage& operator=(const BenchBulletStage&) = delete;

  // Every triangle of the mesh, part by part.
  void addMesh(const rCollision& mesh) {
    for (u32 p = 0; p < mesh.getPartsNum(); ++p) {
      const rCollision::Parts& part = mesh.getParts()[p];
      const u32 next = p + 1 < mesh.getPartsNum() ? mesh.getParts()[p + 1].mTriangleStart : mesh.getTriangleNum();
      for (u32 t = part.mTriangleStart; t < next; ++t) {
        btVector3 v[3];
        for (int k = 0; k < 3; ++k) {
          const rCollision::Vertex& q = mesh.getVertices()[part.mVertexStart + mesh.getTriangles()[t].mVertex[k]];
          v[k] = btVector3(q.x, q.y, q.z);
        }
        triangles.addTriangle(v[0], v[1], v[2]);
      }
    }
  }
  // Once every mesh is in: the tree is built and the object enters the world.
  void build() {
    shape = std::make_unique<btBvhTriangleMeshShape>(&triangles, true);
    object.setCollisionShape(shape.get());
    world.addCollisionObject(&object);
    world.updateAabbs();
  }
  bool rayHits(const ZeVector3& a, const ZeVector3& b) {
    const btVector3 from(a.x, a.y, a.z), to(b.x, b.y, b.z);
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    world.rayTest(from, to, result);
    return result.hasHit();
  }
};

// Gives every triangle of `terrain` the surface attribute, builds it into
// `mesh`, registers that as collision of `type` and copies it into Bullet's
// world for a benchmark's reference side.
inline void registerBenchTerrain(SbcBuilder::Mesh terrain, u32 attr, rCollision* mesh, sCollision* stage, u32 type,
                                 BenchBulletStage* bullet) {
  for (SbcBuilder::Part& part : terrain.mParts)
    for (SbcBuilder::Triangle& tri : part.mTriangles) tri.mAttr = attr;
  SbcBuilder::buildInto(terrain, *mesh);
  stage->registerSbc(mesh, type, true, 0);
  bullet->addMesh(*mesh);
  bullet->build();
}
