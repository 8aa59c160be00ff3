// Segment finds and sphere casts on a terrain checked against Bullet's ray
// test and convex sweep on a BVH triangle mesh of the same triangles.
#include <btBulletCollisionCommon.h>

#include <random>

#include "tests/geometry/collision/sCollisionQueryFixture.h"

namespace {

using sCollisionTest::Stage;

// Rebuilds a collision mesh as a Bullet world and answers rays and sphere sweeps with the fraction
// of the move at the first hit, or -1 on a miss. Each test registers one terrain in a stage,
// copies the stage's own mesh into the oracle, and sends the same seeded moves to both sides. The
// engine reports a distance along the move, so the tests divide it by the length of the move
// before comparing.
class BulletOracle {
public:
  explicit BulletOracle(const rCollision& mesh)
      : mDispatcher(&mConfig), mWorld(&mDispatcher, &mBroadphase, &mConfig) {
    for (u32 p = 0; p < mesh.getPartsNum(); ++p) {
      const rCollision::Parts& part = mesh.getParts()[p];
      // A part stores only where its triangles begin, so it ends at the next part's start, or at
      // the mesh total for the last part. With starts 0 and 120 and 200 triangles, the parts cover
      // 0-119 and 120-199.
      const u32 next = p + 1 < mesh.getPartsNum() ? mesh.getParts()[p + 1].mTriangleStart : mesh.getTriangleNum();
      for (u32 t = part.mTriangleStart; t < next; ++t) {
        const rCollision::Triangle& tri = mesh.getTriangles()[t];
        btVector3 v[3];
        for (int k = 0; k < 3; ++k) {
          // Triangle indices count from the part's own first vertex, hence the added mVertexStart.
          const rCollision::Vertex& q = mesh.getVertices()[part.mVertexStart + tri.mVertex[k]];
          v[k] = btVector3(q.x, q.y, q.z);
        }
        mTriangles.addTriangle(v[0], v[1], v[2]);
      }
    }
    // The BVH is built inside this constructor, so all triangles have to be in mTriangles by now.
    mShape = std::make_unique<btBvhTriangleMeshShape>(&mTriangles, true);
    mObject.setCollisionShape(mShape.get());
    mWorld.addCollisionObject(&mObject);
    mWorld.updateAabbs();
  }
  // The world holds a raw pointer to mObject, which is declared later and therefore destroyed
  // first. Without the removal the world's destructor would touch a dead object.
  ~BulletOracle() { mWorld.removeCollisionObject(&mObject); }

  // Fraction of the first hit along the segment, or -1.
  f32 ray(const ZeVector3& a, const ZeVector3& b) {
    const btVector3 from(a.x, a.y, a.z), to(b.x, b.y, b.z);
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    mWorld.rayTest(from, to, result);
    return result.hasHit() ? f32(result.m_closestHitFraction) : -1.0f;
  }
  f32 sweep(const ZeVector3& a, const ZeVector3& b, f32 radius) {
    btSphereShape sphere(radius);
    btTransform from, to;
    from.setIdentity();
    to.setIdentity();
    from.setOrigin(btVector3(a.x, a.y, a.z));
    to.setOrigin(btVector3(b.x, b.y, b.z));
    btCollisionWorld::ClosestConvexResultCallback result(from.getOrigin(), to.getOrigin());
    mWorld.convexSweepTest(&sphere, from, to, result);
    return result.hasHit() ? f32(result.m_closestHitFraction) : -1.0f;
  }

private:
  // The order of these members matters: each one is constructed from those above it and destroyed
  // before them.
  btDefaultCollisionConfiguration mConfig;
  btCollisionDispatcher mDispatcher;
  btDbvtBroadphase mBroadphase;
  btCollisionWorld mWorld;
  btTriangleMesh mTriangles;
  std::unique_ptr<btBvhTriangleMeshShape> mShape;
  btCollisionObject mObject;
};

TEST(CollisionBulletOracle, SegmentFindsMatchRayTests) {
  Stage stage;
  stage.add(SbcTestMeshes::terrain(8000, 1000, 3));
  BulletOracle oracle(stage.mesh(0));
  std::mt19937 random(12345);
  std::uniform_real_distribution<f32> across(-900, 900), drift(-300, 300);
  u32 hits = 0;
  for (u32 i = 0; i < 500; ++i) {
    const ZeVector3 a(across(random), 600, across(random));
    // The end can drift to 1200, past the terrain's half size of 1000, so some segments may miss,
    // and both sides must agree on that too.
    const ZeVector3 b(a.x + drift(random), -600, a.z + drift(random));
    sCollision::HitInfo report;
    const u32 surface = stage->findSegment(ZeSegment(a, b), 0, &report, &sCollision::QueryInfo::kDefault);
    const f32 expected = oracle.ray(a, b);
    ASSERT_EQ(surface != 0, expected >= 0) << i;
    if (surface == 0) continue;
    ++hits;
    EXPECT_NEAR(report.mParam / (b - a).length(), expected, 1e-4f) << i;
  }
  // Keeps the test from passing on misses alone.
  EXPECT_GT(hits, 400u);
}

TEST(CollisionBulletOracle, SphereCastsMatchConvexSweeps) {
  Stage stage;
  stage.add(SbcTestMeshes::terrain(8000, 1000, 3));
  BulletOracle oracle(stage.mesh(0));
  std::mt19937 random(777);
  std::uniform_real_distribution<f32> across(-800, 800), drift(-300, 300), radius(5, 40);
  u32 hits = 0;
  for (u32 i = 0; i < 300; ++i) {
    const ZeVector3 a(across(random), 600, across(random));
    const ZeVector3 b(a.x + drift(random), -600, a.z + drift(random));
    const f32 r = radius(random);
    // The cast gets a copy, so b stays the full move for the sweep and for the length below.
    ZeVector3 end = b;
    sCollision::HitInfo report;
    const u32 surface = stage->castSphere(end, a, ZeSphere({0, 0, 0}, r), &report, &sCollision::QueryInfo::kDefault);
    const f32 expected = oracle.sweep(a, b, r);
    ASSERT_EQ(surface != 0, expected >= 0) << i;
    if (surface == 0) continue;
    ++hits;
    EXPECT_NEAR(report.mParam / (b - a).length(), expected, 1e-4f) << i;
  }
  EXPECT_GT(hits, 250u);
}

}  // namespace
