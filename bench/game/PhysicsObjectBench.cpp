// The breaking objects' piece build beside plain Bullet on the same work: a
// 12-piece object rebuilt from its collision file, made dynamic and its
// pieces pushed apart from their mean position (the game's piece build),
// against Bullet creating the same 12 boxes and giving each the same
// impulse. The first piece's velocity must agree before timing. And 20
// hanging chains swung by filtered pushes beside the same chains in Bullet.
// And the co-op box's wall test (six short segments behind its faces) for
// 64 boxes on a walled terrain beside Bullet's rayTest of the same segments
// on the same triangles; the answers agree first and a frame of boxes must
// not allocate.
#include <benchmark/benchmark.h>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/common/BenchBulletStage.h"
#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchHkx.h"
#include "bench/common/BenchRatio.h"
#include "bench/common/BenchWalledStage.h"
#include "core/app/sMain.h"
#include "game/object/uOmCoopBox.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/collision/sCollisionQuery.h"
#include "tools/collision/SbcTestMeshes.h"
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

rHkCollision* loadPieces() { return benchhkx::load(piecesFile()); }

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
constexpr f32 kLinkHalfX = 0.05f, kLinkHalfY = 0.2f, kLinkMass = 1.0f;
// The links' angular damping as the file gives it, in Bullet's per-second form.
const f32 kLinkAngularDamping = 1.0f - std::exp(-0.05f);

cHkxPackfile chainLinksFile() {
  cHkxPackfile file;
  cHkxPackfile::Shape link;
  link.mKind = cHkxPackfile::kBox;
  link.mValues[0] = kLinkHalfX, link.mValues[1] = kLinkHalfY, link.mValues[2] = kLinkHalfX;
  file.mShapes.push_back(link);
  for (u32 i = 0; i < kChainLinks; ++i) {
    cHkxPackfile::Body body;
    body.mName = "link_" + std::to_string(i);
    body.mNameOffset = u32(file.mNames.size());
    file.mNames.insert(file.mNames.end(), body.mName.begin(), body.mName.end());
    file.mNames.push_back(0);
    body.mMass = 1.0f;
    // A ragdoll set takes its bodies' inertia from the file: the link's own
    // box inertia, the one Bullet works out for the other side's links. The
    // file's default (a unit tensor, some seventy times the link's) swings
    // a pushed chain far more slowly than the same chain in Bullet.
    body.mInertia[0] = body.mInertia[8] = kLinkMass / 12.0f * (4 * kLinkHalfY * kLinkHalfY + 4 * kLinkHalfX * kLinkHalfX);
    body.mInertia[4] = kLinkMass / 12.0f * (8 * kLinkHalfX * kLinkHalfX);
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

rHkCollision* loadChain() { return benchhkx::load(chainLinksFile()); }

const ZeVector3 kBlastPush(40.0f, 0.0f, 0.0f);
constexpr s32 kChainSolverIterations = 4;  // the game world's (phys::WorldDesc)
constexpr f32 kChainErp = 0.8f;            // the game world's joint error correction

// What both sides must agree on before timing: the rattles judged over the
// run, and chain 0's end-link swing (x travel in metres) at the 10th step,
// the first push's answer.
struct ChainOutcome {
  u32 mRattles = 0;
  f32 mSwing = 0.0f;
};

// Ours: the chains from their collision file, link 0 fixed, bodies free to
// sleep as the game's are.
struct OurChains {
  sNoxHavok mHavok;
  rHkCollision* mpResource = nullptr;
  uOmExplosive mBomb;
  std::vector<cHavok> mChains = std::vector<cHavok>(kChains);
  OurChains() {
    mHavok.setFrameSource(breakFrame, nullptr);
    mHavok.init();
    mpResource = loadChain();
  }
  ~OurChains() {
    for (cHavok& chain : mChains) chain.clear();
    if (mpResource) mpResource->release();
    mHavok.shutdown();
  }
  void build() {
    phys::World* world = mHavok.getWorld();
    for (u32 c = 0; c < kChains; ++c) {
      mChains[c].createFromResource(mpResource, nullptr, false, false, true);
      for (u32 b = 0; b < kChainLinks; ++b) {
        phys::Vec3 at;
        world->getPose(mChains[c].getRigidBody(b), &at, nullptr);
        world->setPosition(mChains[c].getRigidBody(b), {at.x + f32(c) * 1.0f, at.y + 4.0f, at.z});
      }
      world->setMotionType(mChains[c].getRigidBody(0), phys::kMotionFixed);
    }
  }
  ChainOutcome run() {
    phys::World* world = mHavok.getWorld();
    ChainOutcome out;
    std::vector<ZeVector3> last(kChains, ZeVector3(0, 0, 0));
    f32 startX = 0.0f;
    for (u32 s = 0; s < kChainSteps; ++s) {
      for (u32 c = 0; c < kChains; ++c) {
        const phys::Handle end = mChains[c].getRigidBody(kChainLinks - 1);
        if (s % 10 == 0)
          uOmHavok::pushBody(end, uOmChain::filterImpulse(kBlastPush, &mBomb), ZeVector3(0, 0, 0), false);
        phys::Vec3 at;
        world->getPose(end, &at, nullptr);
        if (c == 0 && s == 0) startX = at.x;
        if (c == 0 && s == 9) out.mSwing = at.x - startX;
        const ZeVector3 p(at.x * 100, at.y * 100, at.z * 100);
        if (s % 30 == 29) {
          const ZeVector3 d = p - last[c];
          out.mRattles += uOmChain::rattleOf(d.x * d.x + d.y * d.y + d.z * d.z) >= 0 ? 1 : 0;
        }
        last[c] = p;
      }
      world->lock();
      world->step(1.0f / 30.0f);
      world->unlock();
    }
    return out;
  }
  void tearDown() {
    for (cHavok& chain : mChains) chain.removeAllBodies();
  }
};

// Bullet: the same boxes and cone-twist joints (limits without bounce, as
// ours), the game world's solver iterations and error correction, the same
// scaled push, the same judging.
struct BulletChains {
  btDefaultCollisionConfiguration mConfiguration;
  btCollisionDispatcher mDispatcher{&mConfiguration};
  btDbvtBroadphase mBroadphase;
  btSequentialImpulseConstraintSolver mSolver;
  btDiscreteDynamicsWorld mWorld{&mDispatcher, &mBroadphase, &mSolver, &mConfiguration};
  btBoxShape mLink{btVector3(kLinkHalfX, kLinkHalfY, kLinkHalfX)};
  btVector3 mInertia;
  std::vector<btRigidBody*> mBodies;
  std::vector<btTypedConstraint*> mJoints;
  BulletChains() {
    mWorld.setGravity(btVector3(0, -9.8f, 0));
    mWorld.getSolverInfo().m_numIterations = kChainSolverIterations;
    mWorld.getSolverInfo().m_erp = kChainErp;
    mLink.calculateLocalInertia(kLinkMass, mInertia);
  }
  ~BulletChains() { tearDown(); }
  void build() {
    for (u32 c = 0; c < kChains; ++c)
      for (u32 i = 0; i < kChainLinks; ++i) {
        const f32 mass = i == 0 ? 0.0f : kLinkMass;
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &mLink, i == 0 ? btVector3(0, 0, 0) : mInertia);
        info.m_angularDamping = kLinkAngularDamping;
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(btVector3(f32(c), 4.0f - 0.4f * f32(i), 0));
        mBodies.push_back(new btRigidBody(info));
        mWorld.addRigidBody(mBodies.back(), 1, -1);
        if (i == 0) continue;
        btTransform a(btQuaternion::getIdentity(), btVector3(0, 0.2f, 0));
        btTransform b(btQuaternion::getIdentity(), btVector3(0, -0.2f, 0));
        auto* joint = new btConeTwistConstraint(*mBodies.back(), *mBodies[mBodies.size() - 2], a, b);
        joint->setLimit(0.6f, 0.6f, 0.3f, 1.0f, 0.3f, 0.0f);
        mJoints.push_back(joint);
        mWorld.addConstraint(joint, true);
      }
  }
  ChainOutcome run() {
    ChainOutcome out;
    std::vector<btVector3> last(kChains, btVector3(0, 0, 0));
    f32 startX = 0.0f;
    for (u32 s = 0; s < kChainSteps; ++s) {
      for (u32 c = 0; c < kChains; ++c) {
        btRigidBody* end = mBodies[c * kChainLinks + kChainLinks - 1];
        if (s % 10 == 0) {
          btVector3 push(kBlastPush.x * 0.3f, 0, 0);
          if (push.length() * 100.0f > 700.0f) push *= 700.0f / (push.length() * 100.0f);
          end->activate();
          end->applyCentralImpulse(push);
        }
        const btVector3 at = end->getWorldTransform().getOrigin();
        if (c == 0 && s == 0) startX = at.x();
        if (c == 0 && s == 9) out.mSwing = at.x() - startX;
        const btVector3 p = at * 100.0f;
        if (s % 30 == 29) out.mRattles += (p - last[c]).length2() >= 0.3f ? 1 : 0;
        last[c] = p;
      }
      mWorld.stepSimulation(1.0f / 30.0f, 0);
    }
    return out;
  }
  void tearDown() {
    for (btTypedConstraint* joint : mJoints) {
      mWorld.removeConstraint(joint);
      delete joint;
    }
    for (btRigidBody* body : mBodies) {
      mWorld.removeRigidBody(body);
      delete body;
    }
    mJoints.clear();
    mBodies.clear();
  }
};

// One untimed run of each side, once per process: the rattle counts within
// a tenth of each other and the first swing within a quarter. Empty when
// they agree, else what differs.
const std::string& chainsDisagree() {
  static const std::string answer = [] {
    ChainOutcome ours, bullet;
    {
      OurChains side;
      side.build();
      ours = side.run();
      side.tearDown();
    }
    {
      BulletChains side;
      side.build();
      bullet = side.run();
    }
    const f32 rattles = std::fabs(f32(ours.mRattles) - f32(bullet.mRattles));
    const f32 swing = std::fabs(ours.mSwing - bullet.mSwing);
    if (ours.mRattles == 0 || rattles > 0.1f * f32(bullet.mRattles) || bullet.mSwing == 0.0f ||
        swing > 0.25f * std::fabs(bullet.mSwing))
      return "rattles " + std::to_string(ours.mRattles) + " vs " + std::to_string(bullet.mRattles) + ", swing " +
             std::to_string(ours.mSwing) + " vs " + std::to_string(bullet.mSwing);
    return std::string();
  }();
  return answer;
}

template <class Side>
void runChains(benchmark::State& state) {
  if (!chainsDisagree().empty()) {
    state.SkipWithError(("the two sides' chains disagree: " + chainsDisagree()).c_str());
    return;
  }
  Side side;
  u32 rattles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    side.build();
    state.ResumeTiming();
    rattles += side.run().mRattles;
    state.PauseTiming();
    side.tearDown();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(rattles);
}

void BM_ChainSwing(benchmark::State& state) { runChains<OurChains>(state); }
BENCHMARK(BM_ChainSwing)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ChainBullet(benchmark::State& state) { runChains<BulletChains>(state); }
BENCHMARK(BM_ChainBullet)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---------------------------------------------------------------------------
// The wall test: 64 boxes (variant 0) at seeded places and yaws on a hilly
// terrain with seeded wall blocks, each asked isWallBehind once a frame.
// Bullet: the same six segments of each box (its own segment table through
// its world matrix) by rayTest on the same triangles, the same counting rule.
constexpr u32 kWallBoxes = 64, kWallBlocks = 120;

struct WallScene {
  std::unique_ptr<sMain> mMain;
  sNoxCollision* mpStage = nullptr;
  rCollision mMesh;
  BenchBulletStage mBullet;
  std::vector<std::unique_ptr<uOm00031mBox>> mBoxes;

  WallScene() {
    mMain = std::make_unique<sMain>();
    mMain->setFrameWait(false);
    mpStage = new sNoxCollision();
    SbcBuilder::Mesh terrain = SbcTestMeshes::terrain(20000, 3000, 7);
    std::mt19937 random(121);
    std::uniform_real_distribution<f32> across(-2500, 2500), size(40, 300);
    for (u32 i = 0; i < kWallBlocks; ++i) {
      const f32 x = across(random);
      const f32 z = across(random);
      const f32 w = size(random);
      const f32 d = size(random);
      SbcTestMeshes::addBox(terrain.mParts[0], ZeVector3(x, -200, z), ZeVector3(x + w, 400, z + d));
    }
    buildWalledStage(std::move(terrain), &mMesh, mpStage, &mBullet);
    // Boxes on the ground, many beside a block.
    std::uniform_real_distribution<f32> turn(-3.14159f, 3.14159f);
    for (u32 i = 0; i < kWallBoxes; ++i) {
      const f32 x = across(random);
      const f32 z = across(random);
      const f32 yaw = turn(random);
      auto box = std::make_unique<uOm00031mBox>();
      box->mPos = groundUnder(mpStage, x, z);
      box->setAngle(ZeVector3(0, yaw, 0));
      box->updateLocalMatrix();
      box->updateWorldMatrix();
      mBoxes.push_back(std::move(box));
    }
  }
  ~WallScene() {
    mBoxes.clear();
    delete mpStage;
  }
  u32 ours() {
    u32 walls = 0;
    for (auto& box : mBoxes) walls = walls * 2 + (box->isWallBehind() ? 1u : 0u) + (walls >> 31);
    return walls;
  }
  // The stage line test sees a triangle from its front only.
  bool rayHitsFront(const ZeVector3& a, const ZeVector3& b) {
    const btVector3 from(a.x, a.y, a.z), to(b.x, b.y, b.z);
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    result.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    mBullet.world.rayTest(from, to, result);
    return result.hasHit();
  }
  bool bulletWallBehind(const uOmCoopBox& box) {
    s32 hits[2] = {};
    for (s32 i = 0; i < 6; ++i) {
      const uOmCoopBox::WallSegment segment = box.getWallSegment(i);
      ZeVector3 from, to;
      cSub::transformPointByMatrix(from, segment.mFrom, box.mWorldMat);
      cSub::transformPointByMatrix(to, segment.mTo, box.mWorldMat);
      if (rayHitsFront(from, to)) ++hits[i / 3];
    }
    return hits[0] == 1 || hits[0] == 2 || hits[1] == 1 || hits[1] == 2;
  }
  u32 bullet() {
    u32 walls = 0;
    for (auto& box : mBoxes) walls = walls * 2 + (bulletWallBehind(*box) ? 1u : 0u) + (walls >> 31);
    return walls;
  }
  // The answers box by box, and how many boxes have a wall behind.
  std::string disagreement() {
    u32 differ = 0, walls = 0;
    for (auto& box : mBoxes) {
      const bool a = box->isWallBehind();
      differ += a != bulletWallBehind(*box) ? 1 : 0;
      walls += a ? 1 : 0;
    }
    if (differ) return std::to_string(differ) + " boxes answer differently";
    if (walls == 0 || walls == kWallBoxes) return "every box answers the same (" + std::to_string(walls) + ")";
    return std::string();
  }
};

WallScene& wallScene() {
  static WallScene scene;
  return scene;
}

void BM_WallBehind(benchmark::State& state) {
  WallScene& scene = wallScene();
  if (const std::string why = scene.disagreement(); !why.empty()) {
    state.SkipWithError(("the wall tests disagree: " + why).c_str());
    return;
  }
  u32 sink = 0;
  runFramesCountingAllocations(state, [&] { sink += scene.ours(); });
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_WallBehind)->Unit(benchmark::kMicrosecond);

void BM_WallBehindBullet(benchmark::State& state) {
  WallScene& scene = wallScene();
  if (const std::string why = scene.disagreement(); !why.empty()) {
    state.SkipWithError(("the wall tests disagree: " + why).c_str());
    return;
  }
  u32 sink = 0;
  runFramesCountingAllocations(state, [&] { sink += scene.bullet(); });
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_WallBehindBullet)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (u32 id = 0; id < phys::kReportIdCount; ++id) phys::muteReport(id, true);
  return runBenchmarksWithRatios({
      {"BM_PieceBuild", "BM_PieceBullet", 0.7, "12-piece break: rebuild, dynamic, impulses vs Bullet bodies and impulses"},
      {"BM_ChainSwing/iterations:3", "BM_ChainBullet/iterations:3", 0.87,
       "20 chains of 8 links, 300 steps with the impulse filter and rattle vs Bullet chains"},
      {"BM_WallBehind", "BM_WallBehindBullet", 0.5, "the box's wall test, 64 boxes a frame, vs Bullet rayTest"},
  }, {{"BM_WallBehind", "allocs/frame", 0, "heap allocations per frame of 64 box wall tests"}});
}
