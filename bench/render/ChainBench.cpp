// Joint chains:
// - one frame of 50 chain units of 3 chains x 10 joints each (the first
//   joint of a chain fixed, the others free, mSolve 2: 20 sub-steps a
//   chain), the models' animated pose restored before each frame as the
//   motions would, beside
//   - the same 150 strands as Bullet soft-body ropes (10 nodes, the first
//     fixed, 20 fixed sub-steps of 1 position iteration, no collision), and
//   - a plain semi-implicit Euler spring loop over the same masses, links
//     and sub-steps, which writes the positions into the joints' matrices
//     (the unit also turns every parent toward its child); after one frame
//     from the same start both give the same positions (within 1e-5)
//     before any timing;
// - the frame allocates nothing;
// - the same frame with 16 shapes on each unit following its model's joints
//   and every joint queried against a stage floor: the collision's share of
//   the frame is printed;
// - the build of 10 chains x 20 joints.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/common/BenchSoftRopes.h"
#include "core/io/ZeMemoryStream.h"
#include "geometry/collision/rCollision.h"
#include "geometry/collision/sCollisionQuery.h"
#include "geometry/collision/sCollisionSbc.h"
#include "render/chain/rChain.h"
#include "render/chain/uChain.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"
#include "tools/collision/SbcTestMeshes.h"
#include "tools/formats/ChainWriter.h"

namespace {

constexpr u32 kUnits = 50;
constexpr u32 kChains = 3;
constexpr u32 kJoints = 10;
constexpr u32 kSolve = 2;
constexpr u32 kShapes = 16;
constexpr f32 kSpacing = 4.0f;
constexpr f32 kHeight = 40.0f;
constexpr f32 kSpring = 2.0f;
constexpr f32 kLinkDump = 0.1f;
constexpr f32 kDrag = 0.02f;
constexpr f32 kMass = 1.0f;
constexpr f32 kRadius = 1.0f;
// The build benchmark's model.
constexpr u32 kBuildChains = 10;
constexpr u32 kBuildJoints = 20;

void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

template <class R>
R* loadFile(const std::vector<u8>& bytes) {
  auto* r = new R;
  ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
  if (!r->load(&stream)) fail("a chain file of the benchmark did not load");
  return r;
}

// Strands of `joints` joints numbered from `first`, the first fixed, each
// linked to its neighbours.
std::vector<u8> benchChains(u32 chains, u32 joints, u32 first) {
  std::vector<chainWriter::Chain> out;
  for (u32 c = 0; c < chains; ++c) {
    chainWriter::Chain chain;
    for (u32 j = 0; j < joints; ++j) {
      chainWriter::Joint joint;
      joint.jointNo = u16(first + c * joints + j);
      joint.flags = j == 0 ? 1 : 0;
      if (j > 0) joint.links.push_back(u8(joint.jointNo - 1));
      if (j + 1 < joints) joint.links.push_back(u8(joint.jointNo + 1));
      joint.spring = kSpring;
      joint.linkDump = kLinkDump;
      joint.drag = kDrag;
      joint.mass = kMass;
      joint.radius = kRadius;
      chain.joints.push_back(joint);
    }
    out.push_back(chain);
  }
  return chainWriter::buildChains(out);
}

// Spheres and capsules on the model's root and the chains' fixed joints.
std::vector<u8> benchShapes() {
  std::vector<chainWriter::Shape> shapes;
  for (u32 i = 0; i < kShapes; ++i) {
    chainWriter::Shape s;
    s.flags = 1;
    s.jointNo = u16(i % 4 == 0 ? 0 : 1 + (i % kChains) * kJoints);
    s.kind = u8(i % 2);
    s.pos[0] = f32(i % 3) - 1.0f;
    s.pos[1] = -3.0f - f32(i % 5);
    s.pos[2] = 6.0f + f32(i);
    s.pos2[0] = s.pos[0] + 2.0f;
    s.pos2[1] = s.pos[1];
    s.pos2[2] = s.pos[2];
    s.radius = 1.5f;
    s.hitAttr = i;
    shapes.push_back(s);
  }
  return chainWriter::buildShapes(shapes);
}

// A root joint (number 0) and `chains` strands below it reaching out level
// along +z, so that they fall and swing. The unit borrows joints and map.
struct ChainBenchModel {
  rModel mModel;
  std::vector<uModel::Joint> mJoints;
  std::vector<uModel::MotionJoint> mLayerJoints[uModel::kLayerMax];
  std::vector<ZeMatrix> mPose;
  u8 mMap[256];
  uModel mUnit;

  ChainBenchModel(f32 x, u32 chains, u32 joints) {
    for (u8& e : mMap) e = 255;
    const u32 n = 1 + chains * joints;
    mJoints = std::vector<uModel::Joint>(n);
    mJoints[0].mNo = 0;
    mJoints[0].mParent = 255;
    mMap[0] = 0;
    for (u32 c = 0; c < chains; ++c)
      for (u32 j = 0; j < joints; ++j) {
        const u32 at = 1 + c * joints + j;
        mJoints[at].mNo = u8(at);
        mJoints[at].mParent = u8(j == 0 ? 0 : at - 1);
        mJoints[at].mTrans = j == 0 ? ZeVector3(f32(c) * 6.0f, kHeight, 0) : ZeVector3(0, 0, kSpacing);
        mMap[at] = u8(at);
      }
    mModel.mJointNum = n;
    mModel.mJointBase.assign(n, ZeMatrix::identity());
    for (auto& layer : mLayerJoints) layer = std::vector<uModel::MotionJoint>(n);
    mUnit.mpModel = &mModel;
    mUnit.mJoint = mJoints.data();
    mUnit.mJointNum = n;
    mUnit.mpJointNoMap = mMap;
    for (u32 k = 0; k < uModel::kLayerMax; ++k) mUnit.mMotion[k].mpMotionJoint = mLayerJoints[k].data();
    mUnit.mPos = ZeVector3(x, 0, 0);
    mUnit.updateLocalMatrix();
    mUnit.updateWorldMatrix();
    for (const uModel::Joint& joint : mJoints) mPose.push_back(joint.mWorldMat);
  }
  ~ChainBenchModel() {
    mUnit.mpModel = nullptr;
    mUnit.mJoint = nullptr;
    mUnit.mJointNum = 0;
    mUnit.mpJointNoMap = uModel::sNoJointMap;
    for (uModel::Motion& m : mUnit.mMotion) m.mpMotionJoint = nullptr;
  }
  ChainBenchModel(const ChainBenchModel&) = delete;
  ChainBenchModel& operator=(const ChainBenchModel&) = delete;
  // The animation's pose again (the write-back overwrites it).
  void pose() {
    for (size_t i = 0; i < mJoints.size(); ++i) mJoints[i].mWorldMat = mPose[i];
  }
};

// ---- the plain loop ----

// The strands in flat arrays: positions, velocities, forces and the rest
// lengths to the previous and the next joint.
struct PlainChains {
  struct Strand {
    ZeVector3 pos[kJoints], vel[kJoints], force[kJoints];
    f32 restPrev[kJoints], restNext[kJoints];
    u32 joint[kJoints];  // joint indices
  };
  std::vector<Strand> strands;

  void copyFrom(const uChain& unit, const ChainBenchModel& model) {
    for (u32 c = 0; c < unit.mChainInfoNum; ++c) {
      const uChain::JointWork* w = unit.getJointWork(c);
      Strand s;
      for (u32 j = 0; j < kJoints; ++j) {
        s.pos[j] = w[j].mPos;
        s.vel[j] = w[j].mVel;
        // The build sorts the shallower link first.
        s.restPrev[j] = j > 0 ? w[j].mRestLength[0] : 0.0f;
        s.restNext[j] = j + 1 < kJoints ? w[j].mRestLength[j > 0 ? 1 : 0] : 0.0f;
        s.joint[j] = model.mMap[w[j].mJointNo];
      }
      strands.push_back(s);
    }
  }

  static void spring(const Strand& s, u32 j, u32 l, f32 rest, ZeVector3& f) {
    const ZeVector3 d = s.pos[l] - s.pos[j];
    const f32 len = d.length();
    f += (d * (1.0f / len)) * ((len - rest) * kSpring);
    f -= (s.vel[j] - s.vel[l]) * kLinkDump;
  }

  // One frame of the strands of `first` to `first + kChains` on `model`.
  void frame(ChainBenchModel& model, u32 first) {
    constexpr u32 substeps = kSolve * kJoints;
    constexpr f32 h = 1.0f / f32(substeps);  // a frame's step of 1
    for (u32 c = first; c < first + kChains; ++c) {
      Strand& s = strands[c];
      const ZeVector4& root = model.mJoints[s.joint[0]].mWorldMat[3];
      s.pos[0] = ZeVector3(root.x, root.y, root.z);
      for (u32 sub = 0; sub < substeps; ++sub) {
        for (u32 j = 1; j < kJoints; ++j) {
          ZeVector3 f(0, -(kMass * 0.98f), 0);
          spring(s, j, j - 1, s.restPrev[j], f);
          if (j + 1 < kJoints) spring(s, j, j + 1, s.restNext[j], f);
          s.force[j] = f;
        }
        for (u32 j = 1; j < kJoints; ++j) {
          s.vel[j] += s.force[j] * (h / kMass);
          s.pos[j] += s.vel[j] * h;
        }
      }
      for (u32 j = 0; j < kJoints; ++j) s.vel[j] *= 1.0f - kDrag;
      for (u32 j = 1; j < kJoints; ++j) {
        ZeVector4& t = model.mJoints[s.joint[j]].mWorldMat[3];
        t = ZeVector4(s.pos[j].x, s.pos[j].y, s.pos[j].z, 1.0f);
      }
    }
  }
};

// Stage floor for the collision frame; the chain units query the engine's
// collision system.
struct BenchStage {
  sCollision mSystem;
  rCollision mMesh;
  BenchStage() {
    SbcBuilder::Mesh floor = SbcTestMeshes::floor(4000.0f, 0.0f);
    for (SbcBuilder::Part& part : floor.mParts)
      for (SbcBuilder::Triangle& tri : part.mTriangles) tri.mAttr = 0x100;
    if (!SbcBuilder::buildInto(floor, mMesh)) fail("the stage floor did not build");
    mSystem.registerSbc(&mMesh, 1, true, 0);
  }
};

// The chain units and their models, the plain loop's copy of the models,
// and the same units with collision.
struct ChainScene {
  std::unique_ptr<ChainBenchModel> mModels[kUnits];
  std::unique_ptr<ChainBenchModel> mPlainModels[kUnits];
  std::unique_ptr<ChainBenchModel> mColModels[kUnits];
  std::unique_ptr<uChain> mUnits[kUnits];
  std::unique_ptr<uChain> mColUnits[kUnits];
  rChain* mpChains = nullptr;
  rChainCol* mpShapes = nullptr;
  std::unique_ptr<BenchStage> mpStage;
  PlainChains mPlain;

  ChainScene() {
    mpChains = loadFile<rChain>(benchChains(kChains, kJoints, 1));
    mpShapes = loadFile<rChainCol>(benchShapes());
    mpStage = std::make_unique<BenchStage>();
    for (u32 u = 0; u < kUnits; ++u) {
      const f32 x = f32(u) * 30.0f;
      mModels[u] = std::make_unique<ChainBenchModel>(x, kChains, kJoints);
      mPlainModels[u] = std::make_unique<ChainBenchModel>(x, kChains, kJoints);
      mColModels[u] = std::make_unique<ChainBenchModel>(x, kChains, kJoints);
      mUnits[u] = std::make_unique<uChain>();
      mUnits[u]->mpTargetModel = &mModels[u]->mUnit;
      mUnits[u]->mSolve = kSolve;
      mUnits[u]->setChainResource(mpChains);
      mColUnits[u] = std::make_unique<uChain>();
      uChain& col = *mColUnits[u];
      col.mpTargetModel = &mColModels[u]->mUnit;
      col.mSolve = kSolve;
      col.mScrCollision = true;
      col.setChainResource(mpChains);
      col.mpColModel = &mColModels[u]->mUnit;
      col.setCollisionResource(mpShapes);
    }
  }
  ~ChainScene() {
    for (auto& u : mUnits) u.reset();
    for (auto& u : mColUnits) u.reset();
    mpChains->release();
    mpShapes->release();
  }
  void frame() {
    for (u32 u = 0; u < kUnits; ++u) {
      mModels[u]->pose();
      mUnits[u]->move();
    }
  }
  void plainFrame() {
    for (u32 u = 0; u < kUnits; ++u) {
      mPlainModels[u]->pose();
      mPlain.frame(*mPlainModels[u], u * kChains);
    }
  }
  void collisionFrame() {
    for (u32 u = 0; u < kUnits; ++u) {
      mColModels[u]->pose();
      mColUnits[u]->move();
    }
  }
  // The plain loop starts from the units' built strands; one frame of each
  // must give the same positions.
  void setUpAndCompare() {
    for (u32 u = 0; u < kUnits; ++u) {
      if (mUnits[u]->mChainInfoNum != kChains || mUnits[u]->getJointWorkNum(0) != kJoints)
        fail("the chain unit built no chains");
      mPlain.copyFrom(*mUnits[u], *mPlainModels[u]);
    }
    frame();
    plainFrame();
    for (u32 u = 0; u < kUnits; ++u)
      for (u32 c = 0; c < kChains; ++c) {
        const uChain::JointWork* ours = mUnits[u]->getJointWork(c);
        const PlainChains::Strand& plain = mPlain.strands[u * kChains + c];
        for (u32 j = 0; j < kJoints; ++j)
          if ((ours[j].mPos - plain.pos[j]).length() > 1e-5f) {
            std::fprintf(stderr, "unit %u chain %u joint %u: the plain loop moves it elsewhere\n", u, c, j);
            std::exit(1);
          }
      }
    if (!(mUnits[0]->getJointWork(0)[kJoints - 1].mPos.y < kHeight)) fail("the chains did not fall");
    collisionFrame();
    if (!mColUnits[0]->mCollisionEnable) fail("the collision frame has no shapes");
  }
};

std::unique_ptr<ChainScene> gChainScene;
ChainScene& chainScene() {
  if (!gChainScene) gChainScene = std::make_unique<ChainScene>();
  return *gChainScene;
}

void BM_ChainFrame(benchmark::State& state) {
  ChainScene& s = chainScene();
  runFramesCountingAllocations(state, [&s] { s.frame(); });
  state.SetItemsProcessed(s64(state.iterations()) * kUnits * kChains);
}
BENCHMARK(BM_ChainFrame)->Unit(benchmark::kMicrosecond);

void BM_ChainFramePlain(benchmark::State& state) {
  ChainScene& s = chainScene();
  for (auto _ : state) s.plainFrame();
  state.SetItemsProcessed(s64(state.iterations()) * kUnits * kChains);
}
BENCHMARK(BM_ChainFramePlain)->Unit(benchmark::kMicrosecond);

void BM_ChainFrameCollision(benchmark::State& state) {
  ChainScene& s = chainScene();
  runFramesCountingAllocations(state, [&s] { s.collisionFrame(); });
  state.SetItemsProcessed(s64(state.iterations()) * kUnits * kChains);
}
BENCHMARK(BM_ChainFrameCollision)->Unit(benchmark::kMicrosecond);

// ---- Bullet's soft-body ropes ----

// 10 nodes, the first fixed, as heavy as a strand.
struct BulletRopes : BenchSoftRopes {
  BulletRopes() {
    for (u32 u = 0; u < kUnits; ++u)
      for (u32 c = 0; c < kChains; ++c) {
        const btVector3 a(f32(u) * 30.0f + f32(c) * 6.0f, kHeight, 0);
        add(a, a + btVector3(0, 0, kSpacing * f32(kJoints - 1)), int(kJoints), 1, f32(kJoints) * kMass);
      }
  }
  void frame() { BenchSoftRopes::frame(int(kSolve * kJoints)); }
};

void BM_ChainFrameBullet(benchmark::State& state) {
  BulletRopes ropes;
  for (u32 f = 0; f < 30; ++f) ropes.frame();
  if (!(ropes.mRopes[0]->m_nodes[kJoints - 1].m_x.y() < kHeight - 1.0f)) state.SkipWithError("the ropes did not fall");
  for (auto _ : state) ropes.frame();
  state.SetItemsProcessed(s64(state.iterations()) * kUnits * kChains);
}
BENCHMARK(BM_ChainFrameBullet)->Unit(benchmark::kMicrosecond);

// ---- the build ----

void BM_ChainBuild(benchmark::State& state) {
  ChainBenchModel model(0.0f, kBuildChains, kBuildJoints);
  rChain* chains = loadFile<rChain>(benchChains(kBuildChains, kBuildJoints, 1));
  uChain unit;
  unit.mpTargetModel = &model.mUnit;
  unit.setChainResource(chains);
  if (unit.mChainInfoNum != kBuildChains || unit.getJointWorkNum(kBuildChains - 1) != kBuildJoints)
    state.SkipWithError("the build's chains are missing");
  runFramesCountingAllocations(state, [&unit] { unit.buildJointWork(); }, "allocs/build");
  state.SetItemsProcessed(s64(state.iterations()) * kBuildChains * kBuildJoints);
  unit.setChainResource(nullptr);
  chains->release();
}
BENCHMARK(BM_ChainBuild)->Unit(benchmark::kMicrosecond);

// The collision's share of a frame: the same frames timed with and without
// the shapes and the stage, printed before the benchmarks.
void printCollisionShare() {
  ChainScene& s = chainScene();
  using Clock = std::chrono::steady_clock;
  constexpr int frames = 200;
  auto time = [&](auto&& frame) {
    const Clock::time_point start = Clock::now();
    for (int f = 0; f < frames; ++f) frame();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / frames;
  };
  for (int f = 0; f < 20; ++f) {  // past the first frames' fall
    s.frame();
    s.collisionFrame();
  }
  const double plain = time([&s] { s.frame(); });
  const double collided = time([&s] { s.collisionFrame(); });
  for (auto& u : s.mColUnits) u->mScrCollision = false;
  const double shapes = time([&s] { s.collisionFrame(); });
  for (auto& u : s.mColUnits) u->mScrCollision = true;
  const auto share = [collided](double part) { return collided > 0 ? 100.0 * part / collided : 0.0; };
  std::printf("chain frame %.1f us; with %u following shapes a unit and stage queries %.1f us: collision share %.0f %% "
              "(shapes %.0f %%, stage queries %.0f %%)\n",
              plain, kShapes, collided, share(collided - plain), share(shapes - plain), share(collided - shapes));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  chainScene().setUpAndCompare();
  printCollisionShare();
  const int code = runBenchmarksWithRatios(
      {{"BM_ChainFrame", "BM_ChainFrameBullet", 1.5,
        "chain frame, 50 units x 3 chains x 10 joints, mSolve 2, vs 150 Bullet soft-body ropes, 20 substeps"},
       {"BM_ChainFrame", "BM_ChainFramePlain", 0.8, "chain frame vs a plain semi-implicit Euler spring loop"},
       {"BM_ChainFrameCollision", "BM_ChainFrame", 0,
        "chain frame with 16 following shapes a unit and stage queries vs without (1 - ratio = collision share)"}},
      {{"BM_ChainFrame", "allocs/frame", 0, "the chain frame allocates nothing"},
       {"BM_ChainFrameCollision", "allocs/frame", 0, "the chain frame with collision allocates nothing"},
       {"BM_ChainBuild", "allocs/build", 0, "the build of 10 chains x 20 joints allocates nothing"}});
  gChainScene.reset();
  return code;
}
