// The physics layer beside plain Bullet on the same scenes: 1,000 boxes
// falling on statics baked from the 50,000-triangle terrain test mesh for 300
// steps of 1/30 s, and on the settled scene 1,000 all-hits and closest rays,
// sphere contact tests and capsule sweeps against btCollisionWorld's rayTest,
// contactTest and convexSweepTest. Both sides are built with the same world
// settings, bodies and materials; their settled heights and query answers are
// compared before timing. Allocations per step (against Bullet's own) and per
// query are reported too.
#include <benchmark/benchmark.h>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/common/BenchTerrain.h"
#include "platform/physics/Physics.h"

namespace {

constexpr u32 kBoxes = 1000;
constexpr u32 kSteps = 300;
constexpr u32 kQueries = 1000;
constexpr f32 kDt = 1.0f / 30.0f;
constexpr f32 kHalf = 0.5f;
// Inertia of a solid box of mass 1 about an axis through its centre, (w * w + h * h) / 12 with
// edges of 2 * kHalf: (1 + 1) / 12 = 0.167. Both scenes use it, so neither derives its own.
constexpr f32 kBoxInertia = 1.0f * (4 * kHalf * kHalf + 4 * kHalf * kHalf) / 12.0f;

// Geometric mean of the two frictions: 0.5 and 0.5 give 0.5, where Bullet's default product would
// give 0.25.
btScalar geometricFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return btSqrt(a->getFriction() * b->getFriction());
}
// The same mean for restitution: 0.4 and 0.4 stay 0.4 instead of becoming 0.16.
btScalar geometricRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return btSqrt(a->getRestitution() * b->getRestitution());
}

const BenchTerrain& terrain() { return BenchTerrain::get(); }

// ---------------------------------------------------------------------------
struct LayerScene {
  phys::World world;
  std::vector<phys::Handle> boxes;
  LayerScene() {
    const BenchTerrain& t = terrain();
    std::vector<phys::Shape*> shapes;
    t.file.createShapes(shapes);
    phys::BodyDesc ground;
    ground.mpShape = shapes[0];
    ground.mMotion = phys::kMotionFixed;
    world.addBody(ground);
    // The shapes are released only after addBody has had the ground's shape. The scene keeps no
    // shape pointers, so it needs no destructor of its own to release them.
    for (phys::Shape* shape : shapes) phys::release(shape);
    phys::Shape* box = phys::createBox({kHalf, kHalf, kHalf}, 0.0f);
    for (u32 i = 0; i < kBoxes; ++i) {
      phys::BodyDesc desc;
      desc.mpShape = box;
      desc.mPosition = t.dropPoint(i);
      // Elements 0, 4 and 8 are the diagonal of the 3x3 inertia matrix. A cube has the same
      // inertia about each of its axes, so one value serves all three.
      desc.mInertia[0] = desc.mInertia[4] = desc.mInertia[8] = kBoxInertia;
      boxes.push_back(world.addBody(desc));
    }
    phys::release(box);
  }
  // Sums in f64 so that adding 1,000 heights loses no precision that matters to the 0.1 m
  // comparison in sameAnswers.
  f32 meanHeight() const {
    f64 sum = 0;
    for (phys::Handle box : boxes) {
      phys::Vec3 at;
      world.getPose(box, &at, nullptr);
      sum += at.y;
    }
    return f32(sum / kBoxes);
  }
};

struct BulletScene {
  // Declaration order matters here. The world keeps pointers to the configuration, dispatcher,
  // broadphase and solver, so it is declared after them: built last of the five and destroyed
  // before them.
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  BulletTerrain stage{terrain()};
  btBoxShape box{btVector3(kHalf, kHalf, kHalf)};
  std::vector<std::unique_ptr<btRigidBody>> boxes;

  BulletScene() {
    const BenchTerrain& t = terrain();
    // These two callbacks are Bullet globals, not settings of one world, so they stay in force for
    // the whole process after the first BulletScene is built.
    gCalculateCombinedFrictionCallback = geometricFriction;
    gCalculateCombinedRestitutionCallback = geometricRestitution;
    // Gravity, solver iterations and error reduction are spelled out here, while LayerScene takes
    // them from the layer. If the layer's values change, these must follow, or the settled heights
    // drift apart.
    world.setGravity(btVector3(0, -9.8f, 0));
    world.getSolverInfo().m_numIterations = 4;
    world.getSolverInfo().m_erp = 0.8f;
    world.addRigidBody(stage.ground.get());
    for (u32 i = 0; i < kBoxes; ++i) {
      // The null motion state makes the body start from m_startWorldTransform, and its pose is
      // later read straight from the body.
      btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &box,
                                                    btVector3(kBoxInertia, kBoxInertia, kBoxInertia));
      info.m_friction = 0.5f;
      info.m_restitution = 0.4f;
      // Bullet scales angular velocity by (1 - damping) to the power of the time step. With this
      // value the factor is exp(-0.05 * dt), about 0.9983 for a step of 1/30 s.
      info.m_angularDamping = 1.0f - std::exp(-0.05f);
      phys::Vec3 at = t.dropPoint(i);
      info.m_startWorldTransform.setOrigin(btVector3(at.x, at.y, at.z));
      // The world stores only a raw pointer, so the body stays owned by this vector and must
      // outlive its time in the world.
      boxes.push_back(std::make_unique<btRigidBody>(info));
      world.addRigidBody(boxes.back().get());
    }
  }
  // Members are destroyed in reverse order, so the boxes would go before the world, which would
  // then walk over freed bodies in its own destructor. Taking them out first prevents that.
  ~BulletScene() {
    for (auto& body : boxes) world.removeRigidBody(body.get());
    world.removeRigidBody(stage.ground.get());
  }
  f32 meanHeight() const {
    f64 sum = 0;
    for (const auto& body : boxes) sum += body->getWorldTransform().getOrigin().y();
    return f32(sum / kBoxes);
  }
};

// Each iteration needs a fresh scene, because the boxes of the last one have already fallen.
// Building and destroying it happen with the timer paused and outside the allocation count, so
// both figures cover the 300 steps alone.
void BM_LayerFallingBoxes(benchmark::State& state) {
  u64 news = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<LayerScene>();
    state.ResumeTiming();
    u64 before = benchHeapAllocations();
    for (u32 i = 0; i < kSteps; ++i) scene->world.step(kDt);
    news += benchHeapAllocations() - before;
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  // Averaged over all the steps of the run: 3 iterations of 300 steps divide the count by 900.
  state.counters["allocs/step"] = f64(news) / f64(state.iterations() * kSteps);
}
// The iteration count is fixed because each iteration is a whole 300-step fall. It also shows in
// the name, which main repeats as BM_LayerFallingBoxes/iterations:3.
BENCHMARK(BM_LayerFallingBoxes)->Unit(benchmark::kMillisecond)->Iterations(3);

// Bullet's own allocations per step of the plain scene (malloc and operator
// new alike): what the layer, which steps Bullet underneath, may take too.
f64 bulletAllocationsPerStep() {
  auto scene = std::make_unique<BulletScene>();
  const u64 before = benchHeapAllocations();
  // With maxSubSteps at 0 Bullet takes exactly one step of the time passed in. It keeps no
  // remainder and does no interpolation, so 300 calls are 300 steps of 1/30 s.
  for (u32 i = 0; i < kSteps; ++i) scene->world.stepSimulation(kDt, 0, kDt);
  return f64(benchHeapAllocations() - before) / kSteps;
}

void BM_BulletFallingBoxes(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<BulletScene>();
    state.ResumeTiming();
    for (u32 i = 0; i < kSteps; ++i) scene->world.stepSimulation(kDt, 0, kDt);
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BulletFallingBoxes)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---------------------------------------------------------------------------
// The settled scene, shared by the query benchmarks: both sides place their
// boxes at the layer's settled poses, so they answer over the same geometry.
struct QueryScenes {
  LayerScene layer;
  BulletScene bullet;
  std::vector<btVector3> rayFrom, rayTo, spheres, sweepFrom, sweepTo;
  std::unique_ptr<btSphereShape> sphere;
  phys::Shape* layerSphere = nullptr;
  f32 layerHeight = 0, bulletHeight = 0;

  QueryScenes() {
    // Both worlds run 300 steps of 1/30 s, ten simulated seconds, for the boxes to come to rest.
    for (u32 i = 0; i < kSteps; ++i) {
      layer.world.step(kDt);
      bullet.world.stepSimulation(kDt, 0, kDt);
    }
    // The heights must be taken here, while each side still has its own result. The loop below
    // copies the layer's poses to Bullet, after which the two means would agree whatever the
    // simulations had done.
    layerHeight = layer.meanHeight();
    bulletHeight = bullet.meanHeight();
    for (u32 i = 0; i < kBoxes; ++i) {
      phys::Vec3 at;
      phys::Quat q;
      layer.world.getPose(layer.boxes[i], &at, &q);
      layer.world.setPosition(layer.boxes[i], at);
      btRigidBody& body = *bullet.boxes[i];
      body.setCenterOfMassTransform(
          btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(at.x, at.y, at.z)));
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
    }
    // Moving bodies by hand leaves their broadphase boxes where they were. The queries search the
    // broadphase first, so without this update they could miss boxes at their new places.
    bullet.world.updateAabbs();
    const BenchTerrain& t = terrain();
    // The fixed seed gives the same rays on each run.
    std::mt19937 random(27);
    // Staying within 90% of the extent keeps the rays away from the terrain's rim.
    std::uniform_real_distribution<f32> across(-t.extent * 0.9f, t.extent * 0.9f);
    for (u32 i = 0; i < kQueries; ++i) {
      f32 x = across(random);
      f32 z = across(random);
      // Each ray is vertical, with one x and z for both ends, and runs from 10 above the terrain's
      // top to 10 below its negative, so it starts above the ground.
      rayFrom.emplace_back(x, t.top + 10.0f, z);
      rayTo.emplace_back(x, -t.top - 10.0f, z);
    }
    // Spheres and sweeps sit where the closest ray met the ground.
    for (u32 i = 0; i < kQueries; ++i) {
      // Bullet's ray alone places the spheres and sweeps, so both sides get identical inputs. The
      // closest hit may be a box instead of the terrain, and a ray that hits nothing falls back to
      // height 0.
      btCollisionWorld::ClosestRayResultCallback hit(rayFrom[i], rayTo[i]);
      bullet.world.rayTest(rayFrom[i], rayTo[i], hit);
      btVector3 ground = hit.hasHit() ? hit.m_hitPointWorld : btVector3(rayFrom[i].x(), 0, rayFrom[i].z());
      // The sphere has radius 1 and its centre is 0.5 above the hit point, so it reaches past the
      // surface and has something to touch.
      spheres.push_back(ground + btVector3(0, 0.5f, 0));
      // Each sweep turns by 2.399963 rad, about 137.5 degrees, from the one before, which spreads
      // the directions round the circle. For i = 1 the sweep moves about -3.69 in x and 3.38 in z,
      // a length of 5.
      f32 angle = f32(i) * 2.399963f;
      // The upright capsule reaches 0.5 + 0.4 = 0.9 below its centre, so at 1.2 above the hit
      // point it starts with a gap of 0.3 there.
      sweepFrom.push_back(ground + btVector3(0, 1.2f, 0));
      sweepTo.push_back(sweepFrom.back() + btVector3(std::cos(angle), 0, std::sin(angle)) * 5.0f);
    }
    sphere = std::make_unique<btSphereShape>(1.0f);
    layerSphere = phys::createSphere(1.0f);
  }
};
// Built on the first call, which sameAnswers makes before any benchmark runs, so the settling is
// not timed. The query benchmarks then share the one scene.
QueryScenes& queryScenes() {
  static QueryScenes scenes;
  return scenes;
}

phys::Vec3 toLayer(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
constexpr f32 kCapsuleRadius = 0.4f, kCapsuleHalf = 0.5f;

// Collects the distinct bodies touching a probe. Bullet calls back for each contact point, so a
// box resting on the probe with four points would otherwise count four times, while the layer's
// answer is compared body by body.
struct BulletUniqueBodies : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* mpProbe;
  std::vector<const btCollisionObject*> mBodies;
  explicit BulletUniqueBodies(const btCollisionObject* probe) : mpProbe(probe) {}
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    // Bullet also reports near contacts with a positive distance. Only points that touch or
    // overlap, at distance 0 or below, count as inside.
    if (point.getDistance() > 0.0f) return 0;
    // The probe can arrive as either object of the pair, so the other one is picked by comparing
    // with mpProbe.
    const btCollisionObject* other =
        a->getCollisionObject() == mpProbe ? b->getCollisionObject() : a->getCollisionObject();
    if (std::find(mBodies.begin(), mBodies.end(), other) == mBodies.end()) mBodies.push_back(other);
    return 0;
  }
};

// The caller passes the hit list in, so one list serves a whole run of queries instead of a new
// one for each ray.
u32 layerAllHits(QueryScenes& s, u32 i, phys::RayHits& hits) {
  s.layer.world.castRay(toLayer(s.rayFrom[i]), toLayer(s.rayTo[i]), 0, hits);
  return hits.size();
}
u32 bulletAllHits(QueryScenes& s, u32 i) {
  btCollisionWorld::AllHitsRayResultCallback all(s.rayFrom[i], s.rayTo[i]);
  // Makes Bullet use its GJK convex cast for rays against convex shapes such as the boxes, in
  // place of its default sub-simplex cast. bulletClosest sets the same flag, so both ray
  // comparisons rest on the same method.
  all.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  s.bullet.world.rayTest(s.rayFrom[i], s.rayTo[i], all);
  return u32(all.m_collisionObjects.size());
}
bool layerClosest(QueryScenes& s, u32 i, phys::RayHit* hit) {
  return s.layer.world.castRayClosest(toLayer(s.rayFrom[i]), toLayer(s.rayTo[i]), 0, hit);
}
bool bulletClosest(QueryScenes& s, u32 i, f32* fraction) {
  btCollisionWorld::ClosestRayResultCallback closest(s.rayFrom[i], s.rayTo[i]);
  closest.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  s.bullet.world.rayTest(s.rayFrom[i], s.rayTo[i], closest);
  *fraction = closest.m_closestHitFraction;
  return closest.hasHit();
}
u32 layerSphere(QueryScenes& s, u32 i, phys::BodyPairs& bodies) {
  s.layer.world.bodiesInShape(s.layerSphere, toLayer(s.spheres[i]), phys::Quat{}, 0, bodies);
  return bodies.size();
}
u32 bulletSphere(QueryScenes& s, u32 i) {
  // The probe is a bare collision object that is never added to the world. contactTest accepts
  // such an object, so nothing has to be removed afterwards.
  btCollisionObject probe;
  probe.setCollisionShape(s.sphere.get());
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), s.spheres[i]));
  BulletUniqueBodies found(&probe);
  s.bullet.world.contactTest(&probe, found);
  std::sort(found.mBodies.begin(), found.mBodies.end());
  return u32(found.mBodies.size());
}
// The layer takes the two ends of the capsule's inner segment and a displacement, where Bullet
// takes a shape and two centre transforms. A centre at height 1.2 becomes ends at 0.7 and 1.7.
bool layerSweep(QueryScenes& s, u32 i, phys::RayHit* hit) {
  phys::Vec3 a = toLayer(s.sweepFrom[i] - btVector3(0, kCapsuleHalf, 0));
  phys::Vec3 b = toLayer(s.sweepFrom[i] + btVector3(0, kCapsuleHalf, 0));
  return s.layer.world.sweepCapsule(a, b, kCapsuleRadius, toLayer(s.sweepTo[i] - s.sweepFrom[i]), 0, hit);
}
bool bulletSweep(QueryScenes& s, u32 i, f32* fraction) {
  // Bullet's capsule height is the distance between the centres of its two end spheres, without
  // the caps. It is therefore 2 * 0.5 = 1, the same segment that layerSweep passes.
  btCapsuleShape capsule(kCapsuleRadius, 2 * kCapsuleHalf);
  btTransform from(btQuaternion::getIdentity(), s.sweepFrom[i]),
      to(btQuaternion::getIdentity(), s.sweepTo[i]);
  btCollisionWorld::ClosestConvexResultCallback first(s.sweepFrom[i], s.sweepTo[i]);
  s.bullet.world.convexSweepTest(&capsule, from, to, first, 0.0f);
  *fraction = first.m_closestHitFraction;
  return first.hasHit();
}

// The two sides agree before anything is timed.
bool sameAnswers() {
  QueryScenes& s = queryScenes();
  std::printf("mean settled height: layer %.3f m, Bullet %.3f m\n", s.layerHeight, s.bulletHeight);
  // Only the means are compared, with 0.1 m allowed, because two separate simulations need not
  // leave each single box in the same place.
  bool same = std::fabs(s.layerHeight - s.bulletHeight) < 0.1f;
  phys::RayHits hits;
  phys::BodyPairs bodies;
  u32 differ = 0, hitsSeen = 0, touching = 0, swept = 0;
  for (u32 i = 0; i < kQueries; ++i) {
    // Each comparison adds 0 or 1, so one query index can add up to 4 to differ: all-hits,
    // closest, sphere and sweep.
    differ += layerAllHits(s, i, hits) != bulletAllHits(s, i);
    hitsSeen += hits.size();
    phys::RayHit hit;
    f32 fraction = 1.0f;
    bool layerHit = layerClosest(s, i, &hit);
    // The fractions are compared only when the layer hit and Bullet agreed. Fractions of 0.5000
    // and 0.5002 differ by more than 1e-4 and count as one difference.
    differ += layerHit != bulletClosest(s, i, &fraction) ||
              (layerHit && std::fabs(hit.mFraction - fraction) > 1e-4f);
    u32 inside = layerSphere(s, i, bodies);
    differ += inside != bulletSphere(s, i);
    touching += inside;
    layerHit = layerSweep(s, i, &hit);
    // Sweeps are allowed 1e-3 of their length, which is 5 mm on a 5 m sweep.
    differ +=
        layerHit != bulletSweep(s, i, &fraction) || (layerHit && std::fabs(hit.mFraction - fraction) > 1e-3f);
    swept += layerHit;
  }
  std::printf("queries: %u ray hits, %u bodies in spheres, %u sweeps hit; %u answers differ\n", hitsSeen,
              touching, swept, differ);
  return same && differ == 0;
}

// Times one kind of query over all 1,000 inputs per iteration. The query returns a number that is
// added to found, so its result is used and the compiler can't drop the call.
template <typename Query>
void runQueries(benchmark::State& state, Query query) {
  // Fetched before the loop, so building the scenes could never fall inside the timed part.
  QueryScenes& s = queryScenes();
  u64 news = 0, found = 0;
  for (auto _ : state) {
    u64 before = benchHeapAllocations();
    for (u32 i = 0; i < kQueries; ++i) found += query(s, i);
    news += benchHeapAllocations() - before;
  }
  benchmark::DoNotOptimize(found);
  state.counters["allocs/query"] = f64(news) / f64(state.iterations() * kQueries);
}

void BM_LayerRayAllHits(benchmark::State& state) {
  // Lives outside the lambda, so storage the list has gained can serve later rays and iterations.
  phys::RayHits hits;
  runQueries(state, [&](QueryScenes& s, u32 i) { return layerAllHits(s, i, hits); });
}
void BM_BulletRayAllHits(benchmark::State& state) { runQueries(state, bulletAllHits); }
void BM_LayerRayClosest(benchmark::State& state) {
  phys::RayHit hit;
  runQueries(state, [&](QueryScenes& s, u32 i) { return u32(layerClosest(s, i, &hit)); });
}
void BM_BulletRayClosest(benchmark::State& state) {
  f32 fraction;
  runQueries(state, [&](QueryScenes& s, u32 i) { return u32(bulletClosest(s, i, &fraction)); });
}
void BM_LayerSphereContacts(benchmark::State& state) {
  phys::BodyPairs bodies;
  runQueries(state, [&](QueryScenes& s, u32 i) { return layerSphere(s, i, bodies); });
}
void BM_BulletSphereContacts(benchmark::State& state) { runQueries(state, bulletSphere); }
void BM_LayerCapsuleSweeps(benchmark::State& state) {
  phys::RayHit hit;
  runQueries(state, [&](QueryScenes& s, u32 i) { return u32(layerSweep(s, i, &hit)); });
}
void BM_BulletCapsuleSweeps(benchmark::State& state) {
  f32 fraction;
  runQueries(state, [&](QueryScenes& s, u32 i) { return u32(bulletSweep(s, i, &fraction)); });
}
BENCHMARK(BM_LayerRayAllHits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulletRayAllHits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerRayClosest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulletRayClosest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerSphereContacts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulletSphereContacts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerCapsuleSweeps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulletCapsuleSweeps)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Reports are muted before the first world is built, so no report output mixes with the checks
  // or the timings.
  for (u32 id = 0; id < phys::kReportIdCount; ++id) phys::muteReport(id, true);
  if (!sameAnswers()) {
    std::fprintf(stderr, "physics_bench: the layer and Bullet do not give the same answers\n");
    return 1;
  }
  // Measured in this run instead of written as a constant, so the limit on the layer's steps
  // follows the Bullet library actually linked.
  const f64 bulletPerStep = bulletAllocationsPerStep();
  // The limit's text points at this buffer, so it has to live until runBenchmarksWithRatios
  // returns. snprintf cuts the text to fit the 96 bytes.
  char stepLimit[96];
  std::snprintf(stepLimit, sizeof stepLimit, "steps allocate no more than Bullet's own (%.3g a step)", bulletPerStep);
  // The names must match the registered ones, including the /iterations:3 suffix. Only closest
  // rays and capsule sweeps are held to zero allocations. All-hits rays and sphere queries report
  // theirs without a limit here.
  return runBenchmarksWithRatios(
      {
          {"BM_LayerFallingBoxes/iterations:3", "BM_BulletFallingBoxes/iterations:3", 0.95,
           "1,000 boxes on the terrain, 300 steps vs btDiscreteDynamicsWorld::stepSimulation"},
          {"BM_LayerRayAllHits", "BM_BulletRayAllHits", 0.95,
           "all-hits rays vs rayTest (AllHitsRayResultCallback)"},
          {"BM_LayerRayClosest", "BM_BulletRayClosest", 0.95,
           "closest rays vs rayTest (ClosestRayResultCallback)"},
          {"BM_LayerSphereContacts", "BM_BulletSphereContacts", 0.95, "bodies in a sphere vs contactTest"},
          {"BM_LayerCapsuleSweeps", "BM_BulletCapsuleSweeps", 0.95, "capsule sweeps vs convexSweepTest"},
      },
      {
          {"BM_LayerFallingBoxes/iterations:3", "allocs/step", bulletPerStep, stepLimit},
          {"BM_LayerRayClosest", "allocs/query", 0, "closest rays allocate nothing"},
          {"BM_LayerCapsuleSweeps", "allocs/query", 0, "capsule sweeps allocate nothing"},
      });
}
