// The breaking objects' piece build beside plain Bullet on the same work: a
// 12-piece object rebuilt from its collision file, made dynamic and its
// pieces pushed apart from their mean position (the game's piece build),
// against Bullet creating the same 12 boxes and giving each the same
// impulse. The first piece's velocity must agree before timing. And 20
// hanging chains swung by filtered pushes beside the same chains in Bullet.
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
#include "game/object/uOmChain.h"
#include "game/object/uOmExplosive.h"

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

// ---------------------------------------------------------------------------
// 20 chains of 8 links, 300 steps of 1/30 s: every 10th step each chain's end
// link gets a blast's push through the chain's filter, and once a second its
// rattle is judged from the end link's travel. Bullet: the same boxes and
// cone-twist joints, the same scaled push, the same judging.
constexpr u32 kChains = 20, kChainLinks = 8, kChainSteps = 300;

cHkxPackfile chainLinksFile() {
  cHkxPackfile file;
  cHkxPackfile::Shape link;
  link.mKind = cHkxPackfile::kBox;
  link.mValues[0] = 0.05f, link.mValues[1] = 0.2f, link.mValues[2] = 0.05f;
  file.mShapes.push_back(link);
  for (u32 i = 0; i < kChainLinks; ++i) {
    cHkxPackfile::Body body;
    body.mName = "link_" + std::to_string(i);
    body.mNameOffset = u32(file.mNames.size());
    file.mNames.insert(file.mNames.end(), body.mName.begin(), body.mName.end());
    file.mNames.push_back(0);
    body.mMass = 1.0f;
    body.mPosition[1] = -0.4f * f32(i);
    file.mBodies.push_back(body);
    if (i == 0) continue;
    cHkxPackfile::Constraint joint;
    joint.mKind = 4;
    joint.mBodyA = i;
    joint.mBodyB = i - 1;
    joint.mFrameA.mPivot[1] = 0.2f;
    joint.mFrameB.mPivot[1] = -0.2f;
    joint.mCone = 0.6f;
    joint.mTwistMin = -0.3f;
    joint.mTwistMax = 0.3f;
    file.mConstraints.push_back(joint);
  }
  file.mSystems.push_back({0, kChainLinks, 0, kChainLinks - 1});
  return file;
}

rHkCollision* loadChain() {
  std::vector<u8> bytes = chainLinksFile().write();
  auto* resource = new rHkCollision;
  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  if (!resource->load(&stream) || !resource->getPackfile()) {
    resource->release();
    return nullptr;
  }
  return resource;
}

const ZeVector3 kBlastPush(40.0f, 0.0f, 0.0f);

void BM_ChainSwing(benchmark::State& state) {
  sNoxHavok havok;
  havok.setFrameSource(breakFrame, nullptr);
  havok.init();
  rHkCollision* resource = loadChain();
  uOmExplosive bomb;
  std::vector<cHavok> chains(kChains);
  phys::World* world = havok.getWorld();
  u32 rattles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (u32 c = 0; c < kChains; ++c) {
      chains[c].createFromResource(resource, nullptr, false, false, true);
      for (u32 b = 0; b < kChainLinks; ++b) {
        phys::Vec3 at;
        world->getPose(chains[c].getRigidBody(b), &at, nullptr);
        world->setPosition(chains[c].getRigidBody(b), {at.x + f32(c) * 1.0f, at.y + 4.0f, at.z});
      }
      world->setMotionType(chains[c].getRigidBody(0), phys::kMotionFixed);
    }
    state.ResumeTiming();
    std::vector<ZeVector3> last(kChains, ZeVector3(0, 0, 0));
    for (u32 s = 0; s < kChainSteps; ++s) {
      for (u32 c = 0; c < kChains; ++c) {
        const phys::Handle end = chains[c].getRigidBody(kChainLinks - 1);
        if (s % 10 == 0) uOmHavok::pushBody(end, uOmChain::filterImpulse(kBlastPush, &bomb), ZeVector3(0, 0, 0), false);
        phys::Vec3 at;
        world->getPose(end, &at, nullptr);
        const ZeVector3 p(at.x * 100, at.y * 100, at.z * 100);
        if (s % 30 == 29) {
          const ZeVector3 d = p - last[c];
          rattles += uOmChain::rattleOf(d.x * d.x + d.y * d.y + d.z * d.z) >= 0 ? 1 : 0;
        }
        last[c] = p;
      }
      world->lock();
      world->step(1.0f / 30.0f);
      world->unlock();
    }
    state.PauseTiming();
    for (cHavok& chain : chains) chain.removeAllBodies();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(rattles);
  for (cHavok& chain : chains) chain.clear();
  resource->release();
  havok.shutdown();
}
BENCHMARK(BM_ChainSwing)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ChainBullet(benchmark::State& state) {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  world.setGravity(btVector3(0, -9.8f, 0));
  btBoxShape link(btVector3(0.05f, 0.2f, 0.05f));
  btVector3 inertia;
  link.calculateLocalInertia(1.0f, inertia);
  u32 rattles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<btRigidBody*> bodies;
    std::vector<btTypedConstraint*> joints;
    for (u32 c = 0; c < kChains; ++c)
      for (u32 i = 0; i < kChainLinks; ++i) {
        const f32 mass = i == 0 ? 0.0f : 1.0f;
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &link, i == 0 ? btVector3(0, 0, 0) : inertia);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(btVector3(f32(c), 4.0f - 0.4f * f32(i), 0));
        bodies.push_back(new btRigidBody(info));
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(bodies.back(), 1, -1);
        if (i == 0) continue;
        btTransform a(btQuaternion::getIdentity(), btVector3(0, 0.2f, 0));
        btTransform b(btQuaternion::getIdentity(), btVector3(0, -0.2f, 0));
        auto* joint = new btConeTwistConstraint(*bodies.back(), *bodies[bodies.size() - 2], a, b);
        joint->setLimit(0.6f, 0.6f, 0.3f);
        joints.push_back(joint);
        world.addConstraint(joint, true);
      }
    state.ResumeTiming();
    std::vector<btVector3> last(kChains, btVector3(0, 0, 0));
    for (u32 s = 0; s < kChainSteps; ++s) {
      for (u32 c = 0; c < kChains; ++c) {
        btRigidBody* end = bodies[c * kChainLinks + kChainLinks - 1];
        if (s % 10 == 0) {
          btVector3 push(kBlastPush.x * 0.3f, 0, 0);
          if (push.length() * 100.0f > 700.0f) push *= 700.0f / (push.length() * 100.0f);
          end->applyCentralImpulse(push);
        }
        const btVector3 p = end->getWorldTransform().getOrigin() * 100.0f;
        if (s % 30 == 29) rattles += (p - last[c]).length2() >= 0.3f ? 1 : 0;
        last[c] = p;
      }
      world.stepSimulation(1.0f / 30.0f, 0);
    }
    state.PauseTiming();
    for (btTypedConstraint* joint : joints) {
      world.removeConstraint(joint);
      delete joint;
    }
    for (btRigidBody* body : bodies) {
      world.removeRigidBody(body);
      delete body;
    }
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(rattles);
}
BENCHMARK(BM_ChainBullet)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (u32 id = 0; id < phys::kReportIdCount; ++id) phys::muteReport(id, true);
  return runBenchmarksWithRatios({
      {"BM_PieceBuild", "BM_PieceBullet", 0.7, "12-piece break: rebuild, dynamic, impulses vs Bullet bodies and impulses"},
      {"BM_ChainSwing/iterations:3", "BM_ChainBullet/iterations:3", 0.87,
       "20 chains of 8 links, 300 steps with the impulse filter and rattle vs Bullet chains"},
  });
}
