// The breaking objects' piece build beside plain Bullet on the same work: a
// 12-piece object rebuilt from its collision file, made dynamic and its
// pieces pushed apart from their mean position (the game's piece build),
// against Bullet creating the same 12 boxes and giving each the same
// impulse. The first piece's velocity must agree before timing.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <string>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "core/io/ZeMemoryStream.h"
#include "game/flow/physics/cHavok.h"
#include "game/flow/physics/cHkxPackfile.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/physics/sNoxHavok.h"
#include "game/object/cOmPieceBuild.h"

namespace {

constexpr u32 kPieces = 12;
constexpr u32 kBreaks = 100;
constexpr f32 kHalf = 0.1f, kMass = 2.0f, kStrength = 3.0f;

phys::Vec3 pieceAt(u32 i) { return {f32(i % 4) * 0.25f - 0.375f, 0.5f + f32(i / 4) * 0.25f, f32(i % 3) * 0.1f}; }

cHkxPackfile piecesFile() {
  cHkxPackfile file;
  cHkxPackfile::Shape box;
  box.mKind = cHkxPackfile::kBox;
  box.mValues[0] = box.mValues[1] = box.mValues[2] = kHalf;
  file.mShapes.push_back(box);
  for (u32 i = 0; i < kPieces; ++i) {
    cHkxPackfile::Body body;
    body.mName = "piece_" + std::to_string(i);
    body.mNameOffset = u32(file.mNames.size());
    file.mNames.insert(file.mNames.end(), body.mName.begin(), body.mName.end());
    file.mNames.push_back(0);
    body.mMass = kMass;
    const phys::Vec3 at = pieceAt(i);
    body.mPosition[0] = at.x, body.mPosition[1] = at.y, body.mPosition[2] = at.z;
    file.mBodies.push_back(body);
  }
  file.mSystems.push_back({0, kPieces, 0, 0});
  return file;
}

rHkCollision* loadPieces() {
  std::vector<u8> bytes = piecesFile().write();
  auto* resource = new rHkCollision;
  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  if (!resource->load(&stream) || !resource->getPackfile()) {
    resource->release();
    return nullptr;
  }
  return resource;
}

sNoxHavok::FrameState breakFrame(void*) {
  sNoxHavok::FrameState state;
  state.mDeltaSec = 1.0f / 30.0f;
  state.mStageNo = 108;
  return state;
}

phys::Vec3 pieceCentre() {
  phys::Vec3 c{0, 0, 0};
  for (u32 i = 0; i < kPieces; ++i) c = {c.x + pieceAt(i).x, c.y + pieceAt(i).y, c.z + pieceAt(i).z};
  return {c.x / kPieces, c.y / kPieces, c.z / kPieces};
}

// One break of ours (the standing set rebuilt into its pieces); the first
// piece's velocity.
phys::Vec3 ourBreak(sNoxHavok& havok, cHavok& set) {
  ompieces::rebuild(set, nullptr, true);
  ompieces::pushApart(set, ompieces::centreOf(set), kStrength, ZeVector3(0, 1, 0));
  phys::Vec3 v{0, 0, 0};
  havok.getWorld()->getLinearVelocity(set.getRigidBody(0), &v);
  return v;
}

void BM_PieceBuild(benchmark::State& state) {
  sNoxHavok havok;
  havok.setFrameSource(breakFrame, nullptr);
  havok.init();
  rHkCollision* resource = loadPieces();
  cHavok set;
  const phys::Vec3 c = pieceCentre(), a = pieceAt(0);
  const f32 dx = a.x - c.x, dy = a.y - c.y, dz = a.z - c.z;
  const f32 length = std::sqrt(dx * dx + dy * dy + dz * dz);
  set.createFromResource(resource, nullptr, false, false, false);
  const phys::Vec3 v = ourBreak(havok, set);
  const f32 expected = kStrength / kMass * dx / length;
  if (std::fabs(v.x - expected) > 1e-4f) state.SkipWithError("the first piece's velocity is not the impulse's");
  for (auto _ : state)
    for (u32 b = 0; b < kBreaks; ++b) benchmark::DoNotOptimize(ourBreak(havok, set));
  set.clear();
  resource->release();
  havok.shutdown();
}
BENCHMARK(BM_PieceBuild)->Unit(benchmark::kMillisecond);

void BM_PieceBullet(benchmark::State& state) {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  btBoxShape box(btVector3(kHalf, kHalf, kHalf));
  btVector3 inertia;
  box.calculateLocalInertia(kMass, inertia);
  std::vector<btRigidBody*> bodies;
  const phys::Vec3 c = pieceCentre();
  auto once = [&] {
    for (u32 i = 0; i < kPieces; ++i) {
      btRigidBody::btRigidBodyConstructionInfo info(kMass, nullptr, &box, inertia);
      const phys::Vec3 at = pieceAt(i);
      info.m_startWorldTransform.setIdentity();
      info.m_startWorldTransform.setOrigin(btVector3(at.x, at.y, at.z));
      bodies.push_back(new btRigidBody(info));
      world.addRigidBody(bodies.back(), 1, -1);
      btVector3 d(at.x - c.x, at.y - c.y, at.z - c.z);
      bodies.back()->applyCentralImpulse(d.normalized() * kStrength);
    }
    const f32 vx = bodies[0]->getLinearVelocity().x();
    for (btRigidBody* body : bodies) {
      world.removeRigidBody(body);
      delete body;
    }
    bodies.clear();
    return vx;
  };
  const phys::Vec3 a = pieceAt(0);
  const f32 dx = a.x - c.x, dy = a.y - c.y, dz = a.z - c.z;
  if (std::fabs(once() - kStrength / kMass * dx / std::sqrt(dx * dx + dy * dy + dz * dz)) > 1e-4f)
    state.SkipWithError("Bullet's first piece disagrees");
  for (auto _ : state)
    for (u32 b = 0; b < kBreaks; ++b) benchmark::DoNotOptimize(once());
}
BENCHMARK(BM_PieceBullet)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (u32 id = 0; id < phys::kReportIdCount; ++id) phys::muteReport(id, true);
  return runBenchmarksWithRatios({
      {"BM_PieceBuild", "BM_PieceBullet", 0.7, "12-piece break: rebuild, dynamic, impulses vs Bullet bodies and impulses"},
  });
}
