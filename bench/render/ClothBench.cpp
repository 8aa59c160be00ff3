// Cloth and the effect helpers:
// - one frame of the cloth unit over 32 chains of 8 joints (iteration 4:
//   32 substeps and 256 relaxation sweeps a chain, a pin on each root
//   particle), with the model's pose restored before it as the animation
//   would, beside a plain loop over the same particles doing the same
//   substeps, sweeps, pins and write-back without constraint records; the
//   particles and joints are compared after one frame before timing;
// - the same ropes as Bullet soft bodies (9 nodes, the first fixed, 32
//   fixed substeps of 8 position iterations, no collision);
// - the unit's frame allocates nothing;
// - a 1 MB cloth definition loaded from memory beside fread of its bytes;
// - the effect helpers (the (base, range) pick and the key cursor's step)
//   beside plain loops of the same arithmetic, compared first.
// Joint numbers are bytes, so the 32 chains hang from two models of 16.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/common/BenchSoftRopes.h"
#include "core/io/ZeMemoryStream.h"
#include "core/unit/QuatOfRotation.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/system/sEffect.h"
#include "render/cloth/rCloth.h"
#include "render/cloth/uCloth.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"
#include "tools/formats/CdfWriter.h"

namespace {

// Times one frame of the cloth unit, a large cloth load and two effect helpers against reference
// implementations of the same work. main first has each unit and its plain counterpart run from
// equal starting data, and the process exits with an error if their results differ, so timing
// starts only once they agree. The cloth benchmarks share one global scene whose particles carry
// over from frame to frame, while the joints are put back to the pose before each frame. The load
// and helper benchmarks share data built once from fixed seeds, so every run measures the same
// input.
constexpr u32 kClothModels = 2;
constexpr u32 kChainsPerModel = 16;
constexpr u32 kChainJoints = 8;
constexpr u32 kChainParticles = kChainJoints + 1;
constexpr u32 kClothIteration = 4;
constexpr f32 kJointSpacing = 4.0f;
// Number 0 belongs to the root joint, so chain joints take 1 to 128 (1 + 15 * 8 + 7), which fits a
// byte and stays clear of the 255 that fills the unused map entries.
constexpr u32 kFirstChainNo = 1;

// The caller owns the returned definition and gives it up with release(). A failed load ends the
// process, so callers need no null check.
rCloth* loadCloth(const std::vector<u8>& bytes) {
  auto* cloth = new rCloth;
  ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
  cloth->setPath("cloth\\bench");
  if (!cloth->load(&stream)) {
    std::fprintf(stderr, "the cloth definition did not load\n");
    std::exit(1);
  }
  return cloth;
}

// Chains of 8 joints reaching out level along +z from a top row along x, so
// that they fall and swing; the root particle of each is pinned.
CdfWriter benchClothDefinition() {
  CdfWriter w;
  for (u32 c = 0; c < kChainsPerModel; ++c) {
    CdfWriter::Chain chain;
    chain.type = 0;
    chain.iteration = kClothIteration;
    // Numbers run on from chain to chain: chain 2, joint 3 gets 1 + 2 * 8 + 3 = 20.
    // ClothBenchModel must number its joints by the same formula, or the chains would name other
    // joints.
    for (u32 j = 0; j < kChainJoints; ++j) chain.joints.push_back(kFirstChainNo + c * kChainJoints + j);
    CdfWriter::Constraint pin;
    pin.index = 0;
    pin.type = 0;
    chain.constraints.push_back(pin);
    w.chains.push_back(chain);
  }
  return w;
}

// Chains stand 10 apart in x and the second model continues where the first ends: model 1, chain
// 3, joint 2 lies at (190, 40, 8). The Bullet ropes start from the same positions.
ZeVector3 bindPosition(u32 model, u32 chain, u32 joint) {
  return {f32(model * kChainsPerModel + chain) * 10.0f, 40.0f, f32(joint) * kJointSpacing};
}

// A root joint and 16 chains below it; the unit borrows joints and map.
struct ClothBenchModel {
  rModel mModel;
  std::vector<uModel::Joint> mJoints;
  std::vector<ZeMatrix> mPose;
  u8 mMap[256];
  uModel mUnit;

  explicit ClothBenchModel(u32 index) {
    // Entries keep 255 unless a joint claims them below; the highest joint index is 128, so 255
    // cannot be mistaken for one.
    for (u8& e : mMap) e = 255;
    mJoints = std::vector<uModel::Joint>(1 + kChainsPerModel * kChainJoints);
    mModel.mJointBase.assign(mJoints.size(), ZeMatrix::identity());
    mPose.assign(mJoints.size(), ZeMatrix::identity());
    mJoints[0].mNo = 0;
    mMap[0] = 0;
    for (u32 c = 0; c < kChainsPerModel; ++c)
      for (u32 j = 0; j < kChainJoints; ++j) {
        // Index 0 is the root, so chain 2, joint 3 sits at 1 + 16 + 3 = 20. Index and joint number
        // coincide here only because kFirstChainNo is 1, so later code still goes through mMap.
        const u32 at = 1 + c * kChainJoints + j;
        mJoints[at].mNo = u8(kFirstChainNo + c * kChainJoints + j);
        // The first joint of a chain hangs from the root, the others from the joint just before
        // them.
        mJoints[at].mParent = u8(j == 0 ? 0 : at - 1);
        mMap[mJoints[at].mNo] = u8(at);
        const ZeVector3 p = bindPosition(index, c, j);
        mPose[at][3] = {p.x, p.y, p.z, 1.0f};
        mModel.mJointBase[at][3] = {-p.x, -p.y, -p.z, 1.0f};  // the inverse of a pure translation
      }
    mModel.mJointNum = u32(mJoints.size());
    mUnit.mpModel = &mModel;
    // The unit keeps a raw pointer into the vector, so mJoints must not be resized after this.
    mUnit.mJoint = mJoints.data();
    mUnit.mJointNum = u32(mJoints.size());
    mUnit.mpJointNoMap = mMap;
    pose();
  }
  // Takes the borrowed pointers back before any member is destroyed, so that mUnit's own
  // destructor finds no model, no joints and the shared empty map instead of storage it does not
  // own.
  ~ClothBenchModel() {
    mUnit.mpModel = nullptr;
    mUnit.mJoint = nullptr;
    mUnit.mJointNum = 0;
    mUnit.mpJointNoMap = uModel::sNoJointMap;
  }
  // mUnit points at this object's own mModel, mJoints and mMap; a copied unit would still point
  // into the source object.
  ClothBenchModel(const ClothBenchModel&) = delete;
  ClothBenchModel& operator=(const ClothBenchModel&) = delete;
  // The animation's pose again (the write-back overwrites it).
  void pose() {
    for (size_t i = 0; i < mJoints.size(); ++i) mJoints[i].mWorldMat = mPose[i];
  }
};

// ---- the plain loop ----

ZeVector3 plainUnit(const ZeVector3& v) {
  // Vectors shorter than about 1.2e-7 come back unscaled, so two coinciding particles give a
  // near-zero direction and not a division by zero.
  const f32 l = v.length();
  return l < 1.1920929e-7f ? v : v * (1.0f / l);
}

// The cross product makes the order matter: the result turns by q first and then by p. writeBack
// relies on this to put the arc on top of the joint's old rotation.
ZeQuaternion plainMul(const ZeQuaternion& p, const ZeQuaternion& q) {
  const ZeVector3 pv(p.x, p.y, p.z), qv(q.x, q.y, q.z);
  const ZeVector3 v = qv * p.w + pv * q.w + pv.cross(qv);
  return {v.x, v.y, v.z, p.w * q.w - pv.dot(qv)};
}

// The particles of every chain in flat arrays, the pin's joint by index.
struct PlainCloth {
  // Eight joints need nine particles: joint i spans particles i and i + 1, and restLen[i] and
  // rest[i] describe that segment. Positions are relative to the model's root joint.
  struct Chain {
    ZeVector3 pos[kChainParticles], vel[kChainParticles], force[kChainParticles];
    ZeVector3 rest[kChainParticles];
    f32 restLen[kChainParticles];
    u32 joint[kChainJoints];  // joint indices
    ZeVector3 prevRoot;
  };
  std::vector<Chain> chains[kClothModels];

  // Copies a set-up cloth's particles, rest data and joints.
  void copyFrom(const uCloth& cloth, const ClothBenchModel& model, u32 m) {
    // Forces are not copied, because springs and relax both overwrite them before reading.
    chains[m].resize(cloth.getChainNum());
    for (u32 c = 0; c < cloth.getChainNum(); ++c) {
      const uCloth::Chain& from = *cloth.getChain(c);
      Chain& to = chains[m][c];
      for (u32 i = 0; i < kChainParticles; ++i) {
        to.pos[i] = from.mpPos[i];
        to.vel[i] = from.mpVel[i];
        to.rest[i] = from.mpRestDir[i];
        to.restLen[i] = from.mpRestLen[i];
      }
      // Turns joint numbers into indices once, so that pin and writeBack can index the joint
      // vector directly.
      for (u32 j = 0; j < kChainJoints; ++j) to.joint[j] = model.mMap[from.mpJointNo[j]];
      to.prevRoot = from.mPrevRoot;
    }
  }

  // Puts particle 0 back on its animated joint, relative to the root, and clears its velocity. It
  // has to follow each substep and each sweep, since both move particle 0 like the others. The
  // joint must still hold the animation's pose, which is why frame writes back last.
  static void pin(Chain& ch, const std::vector<uModel::Joint>& joints, const ZeVector3& root) {
    const ZeVector4& t = joints[ch.joint[0]].mWorldMat[3];
    ch.pos[0] = ZeVector3(t.x, t.y, t.z) - root;
    ch.vel[0] = {};
  }

  // Sums gravity and the damped springs to both neighbours, then integrates. The first loop
  // handles the link to the previous particle and the second the link to the next, so the two ends
  // get one spring and the inner particles two. With k = 128, a link of length 5 with rest length
  // 4 pulls each of its ends towards the other with a force of 128.
  static void springs(Chain& ch, f32 h, f32 k, f32 c) {
    for (u32 i = 0; i < kChainParticles; ++i) ch.force[i] = {0, -9.8f, 0};
    for (u32 i = 1; i < kChainParticles; ++i) {
      const ZeVector3 d = ch.pos[i] - ch.pos[i - 1];
      ch.force[i] += plainUnit(d) * (-k * (d.length() - ch.restLen[i - 1])) - (ch.vel[i] - ch.vel[i - 1]) * c;
    }
    for (u32 i = 0; i < kChainJoints; ++i) {
      const ZeVector3 d = ch.pos[i] - ch.pos[i + 1];
      ch.force[i] += plainUnit(d) * (-k * (d.length() - ch.restLen[i])) - (ch.vel[i] - ch.vel[i + 1]) * c;
    }
    for (u32 i = 0; i < kChainParticles; ++i) {
      // The position advances with the velocity from before this substep's force. Swapping the two
      // lines would use the new velocity and give another path than the one compared with the
      // unit. With h = 1/1920 the factors are 1/240 for position and 1/640 for velocity, so
      // gravity adds about 0.015 of downward speed a substep.
      ch.pos[i] += ch.vel[i] * (h * 8.0f);
      ch.vel[i] += ch.force[i] * (h * 3.0f);
      const f32 speed = ch.vel[i].length();
      // Scales the whole vector, so the cap keeps the direction.
      if (speed > uCloth::kMaxSpeed) ch.vel[i] *= uCloth::kMaxSpeed / speed;
    }
  }

  // One sweep that pulls each link towards its rest length. Corrections are gathered in force,
  // used here as scratch for displacements, and applied together at the end, so the result does
  // not depend on the order of the particles. A lone link of length 5 with rest length 4 moves
  // each end by 0.3 and becomes 4.4 long.
  static void relax(Chain& ch) {
    for (u32 i = 0; i < kChainParticles; ++i) ch.force[i] = {};
    for (u32 i = 1; i < kChainParticles; ++i) {
      const ZeVector3 d = ch.pos[i] - ch.pos[i - 1];
      ch.force[i] += plainUnit(d) * ((ch.restLen[i - 1] - d.length()) * 0.3f);
    }
    for (u32 i = 0; i < kChainJoints; ++i) {
      const ZeVector3 d = ch.pos[i] - ch.pos[i + 1];
      ch.force[i] += plainUnit(d) * ((ch.restLen[i] - d.length()) * 0.3f);
    }
    for (u32 i = 0; i < kChainParticles; ++i) ch.pos[i] += ch.force[i];
  }

  // Treats v as a row vector and uses only the three axis rows, so the translation in row 3 has no
  // effect on a direction.
  static ZeVector3 throughRows(const ZeVector3& v, const ZeMatrix& m) {
    return {v.x * m[0].x + v.y * m[1].x + v.z * m[2].x, v.x * m[0].y + v.y * m[1].y + v.z * m[2].y,
            v.x * m[0].z + v.y * m[1].z + v.z * m[2].z};
  }

  // Turns each joint by the shortest way from its rest direction, as the animated joint carries
  // it, to the simulated direction of its segment, then moves it onto its particle. Scale comes
  // from the old matrix, since the quaternion holds rotation only.
  static void writeBack(const Chain& ch, std::vector<uModel::Joint>& joints, const ZeVector3& root) {
    for (u32 i = 0; i < kChainJoints; ++i) {
      ZeMatrix& world = joints[ch.joint[i]].mWorldMat;
      // A copy is needed: the scale and the rest direction are taken from the old matrix, and
      // world is replaced at the end.
      const ZeMatrix old = world;
      // Points from particle i + 1 back to particle i; the rest directions must run the same way,
      // or the arc would flip the joint.
      const ZeVector3 dir = plainUnit(ch.pos[i] - ch.pos[i + 1]);
      ZeQuaternion q = quatOfRotationRows(old);
      const f32 l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
      // An all-zero quaternion is left as it is, to avoid dividing by zero.
      if (l > 0) q = {q.x / l, q.y / l, q.z / l, q.w / l};
      ZeMatrix m;
      rotationRowsOfQuat(plainMul(uCloth::arc(plainUnit(throughRows(ch.rest[i], old)), dir), q), m);
      for (int r = 0; r < 3; ++r) {
        // Each row's old length goes back onto the new unit row: an old row of (0, 2, 0, 0) gives
        // a scale of 2.
        const f32 scale = std::sqrt(old[r].x * old[r].x + old[r].y * old[r].y + old[r].z * old[r].z +
                                    old[r].w * old[r].w);
        m[r] = {m[r].x * scale, m[r].y * scale, m[r].z * scale, 0.0f};
      }
      // Particles are relative to the root, so its position is added again to get back to world
      // space.
      const ZeVector3 at = ch.pos[i] + root;
      m[3] = {at.x, at.y, at.z, 1.0f};
      world = m;
    }
  }

  // One frame of one model's chains at a frame time of 1 (60 Hz).
  void frame(ClothBenchModel& model, u32 m) {
    // Joint 0 belongs to no chain, so the write-back leaves it alone and one read serves the whole
    // frame.
    const ZeVector4& r = model.mJoints[0].mWorldMat[3];
    const ZeVector3 root(r.x, r.y, r.z);
    // 8 joints * 4 iterations = 32 substeps, each 1/1920 of a second; the sweeps below number 32 *
    // 8 = 256.
    constexpr u32 substeps = kChainJoints * kClothIteration;
    const f32 h = 1.0f / 60.0f / f32(substeps);
    const f32 k = 16.0f * f32(kChainJoints), c = 0.024f * f32(kChainJoints);
    for (Chain& ch : chains[m]) {
      for (u32 s = 0; s < substeps; ++s) {
        springs(ch, h, k, c);
        pin(ch, model.mJoints, root);
      }
      // The sweeps run only after all the substeps, not between them, and change positions without
      // touching the velocities of the unpinned particles.
      for (u32 s = 0; s < substeps * 8; ++s) {
        relax(ch);
        pin(ch, model.mJoints, root);
      }
      ch.prevRoot = root;
    }
    for (const Chain& ch : chains[m]) writeBack(ch, model.mJoints, root);
  }
};

// The cloth units, their models and the plain loop's copy, each frame
// starting from the animation's pose.
struct ClothScene {
  std::unique_ptr<ClothBenchModel> mModels[kClothModels];
  std::unique_ptr<ClothBenchModel> mPlainModels[kClothModels];
  std::unique_ptr<uCloth> mCloths[kClothModels];
  rCloth* mpDefine = nullptr;
  PlainCloth mPlain;

  // Both units share one definition, and the scene holds the reference that loadCloth returned.
  // Unit and plain loop get separate models, because each writes its results into the joints.
  ClothScene() {
    mpDefine = loadCloth(benchClothDefinition().build());
    for (u32 m = 0; m < kClothModels; ++m) {
      mModels[m] = std::make_unique<ClothBenchModel>(m);
      mPlainModels[m] = std::make_unique<ClothBenchModel>(m);
      mCloths[m] = std::make_unique<uCloth>();
      mCloths[m]->setModel(&mModels[m]->mUnit);
      mCloths[m]->setInfoFile(mpDefine);
    }
  }
  ~ClothScene() {
    // The units go first because they use the definition released on the next line; left to member
    // destruction, they would outlive that release.
    for (auto& c : mCloths) c.reset();
    mpDefine->release();
  }
  void frame() {
    for (u32 m = 0; m < kClothModels; ++m) {
      // Without this the unit would start from its own write-back of the last frame. Only the
      // joints are restored; the particles go on from where they were.
      mModels[m]->pose();
      mCloths[m]->move();
    }
  }
  void plainFrame() {
    for (u32 m = 0; m < kClothModels; ++m) {
      // The plain side pays for restoring the pose as well, so the two timings cover the same
      // work.
      mPlainModels[m]->pose();
      mPlain.frame(*mPlainModels[m], m);
    }
  }
  // The units build their chains at their first move: the plain loop then
  // starts from the same particles, and one frame of each must agree.
  void setUpAndCompare() {
    for (u32 m = 0; m < kClothModels; ++m) {
      mCloths[m]->mResetScene = false;
      mModels[m]->pose();
      mCloths[m]->move();
      // Checked before copyFrom, which reads a fixed number of particles and joints from each
      // chain.
      if (mCloths[m]->getChainNum() != kChainsPerModel || mCloths[m]->getChain(0)->mNum != kChainJoints) {
        std::fprintf(stderr, "the cloth unit built no chains\n");
        std::exit(1);
      }
      mPlainModels[m]->pose();
      // Taken after the unit's first move, so the plain loop starts one frame in, with the
      // velocities of that frame.
      mPlain.copyFrom(*mCloths[m], *mPlainModels[m], m);
    }
    frame();
    plainFrame();
    for (u32 m = 0; m < kClothModels; ++m) {
      for (u32 c = 0; c < kChainsPerModel; ++c) {
        const uCloth::Chain& ours = *mCloths[m]->getChain(c);
        const PlainCloth::Chain& plain = mPlain.chains[m][c];
        for (u32 i = 0; i < kChainParticles; ++i)
          if ((ours.mpPos[i] - plain.pos[i]).length() > 1e-5f) {
            std::fprintf(stderr, "chain %u particle %u: the plain loop moves it elsewhere\n", c, i);
            std::exit(1);
          }
      }
      // Compares all four rows of every joint, the root included, so a wrong rotation or scale
      // shows up even where the particles agree.
      for (size_t j = 0; j < mModels[m]->mJoints.size(); ++j)
        for (int r = 0; r < 4; ++r) {
          const ZeVector4& a = mModels[m]->mJoints[j].mWorldMat[r];
          const ZeVector4& b = mPlainModels[m]->mJoints[j].mWorldMat[r];
          if (std::fabs(a.x - b.x) > 1e-5f || std::fabs(a.y - b.y) > 1e-5f || std::fabs(a.z - b.z) > 1e-5f ||
              std::fabs(a.w - b.w) > 1e-5f) {
            std::fprintf(stderr, "joint %zu: the plain write-back differs\n", j);
            std::exit(1);
          }
        }
    }
    // The chains fell: the frame did simulate.
    if (const f32 y = mCloths[0]->getChain(0)->mpPos[kChainJoints].y; !(y < 40.0f)) {
      std::fprintf(stderr, "the chains did not fall (tail at y %g)\n", y);
      std::exit(1);
    }
  }
};

std::unique_ptr<ClothScene> gClothScene;
// Builds the scene on first use but does not run the comparison. main calls setUpAndCompare on it
// before any benchmark, which also gives the plain loop its chains.
ClothScene& clothScene() {
  if (!gClothScene) gClothScene = std::make_unique<ClothScene>();
  return *gClothScene;
}

void BM_ClothFrame(benchmark::State& state) {
  ClothScene& s = clothScene();
  // The frames also yield the allocs/frame figure that main holds to 0.
  runFramesCountingAllocations(state, [&s] { s.frame(); });
  state.SetItemsProcessed(s64(state.iterations()) * kClothModels * kChainsPerModel);
}
BENCHMARK(BM_ClothFrame)->Unit(benchmark::kMicrosecond);

// Depends on setUpAndCompare having filled mPlain; with no chains copied, the loop would time
// little more than the pose.
void BM_ClothFramePlain(benchmark::State& state) {
  ClothScene& s = clothScene();
  for (auto _ : state) s.plainFrame();
  state.SetItemsProcessed(s64(state.iterations()) * kClothModels * kChainsPerModel);
}
BENCHMARK(BM_ClothFramePlain)->Unit(benchmark::kMicrosecond);

// ---- Bullet's soft-body ropes ----

// 7 nodes between the ends: 9 in all, the first fixed.
struct BulletRopes : BenchSoftRopes {
  BulletRopes() {
    for (u32 m = 0; m < kClothModels; ++m)
      for (u32 c = 0; c < kChainsPerModel; ++c) {
        const ZeVector3 a = bindPosition(m, c, 0);
        // 4 * 8 = 32 along z, so nine evenly spaced nodes lie 4 apart, as the joints do.
        const ZeVector3 b = a + ZeVector3(0, 0, kJointSpacing * f32(kChainJoints));
        add(btVector3(a.x, a.y, a.z), btVector3(b.x, b.y, b.z), int(kChainParticles), 8, 1.0f);
      }
  }
  // The base must be named: this frame() hides the base's one, which takes the substep count, here
  // 32.
  void frame() { BenchSoftRopes::frame(int(kChainJoints * kClothIteration)); }
};

void BM_ClothFrameBullet(benchmark::State& state) {
  BulletRopes ropes;
  // A few frames first: the ropes swing down from the level (a pendulum
  // without damping comes back up, so this is looked at only here).
  for (u32 f = 0; f < 30; ++f) ropes.frame();
  // Node 8 is the free end, which started at height 40. After an error is reported, the timed loop
  // below does not run.
  if (!(ropes.mRopes[0]->m_nodes[kChainJoints].m_x.y() < 39.0f)) state.SkipWithError("the ropes did not fall");
  for (auto _ : state) ropes.frame();
  state.SetItemsProcessed(s64(state.iterations()) * kClothModels * kChainsPerModel);
}
BENCHMARK(BM_ClothFrameBullet)->Unit(benchmark::kMicrosecond);

// ---- a 1 MB cloth definition ----

// 8,192 chains of 8 joints and 2 constraints: 128 bytes each.
const std::vector<u8>& bigClothFile() {
  static const std::vector<u8> bytes = [] {
    CdfWriter w;
    // A fixed seed keeps the file the same from run to run.
    std::mt19937 random(174);
    for (u32 c = 0; c < 8192; ++c) {
      CdfWriter::Chain chain;
      const u32 type = random() % 4;
      const u32 axis = random() % 8;
      const f32 gravity = f32(random() % 100) * 0.02f;
      chain.type = u8(type);
      chain.axis = u8(axis);
      chain.gravity = gravity;
      chain.applyWpos = c % 2;
      // Wraps at 256 to keep the numbers within a byte: chain 255 gets 255, 0, 1 and so on.
      for (u32 j = 0; j < kChainJoints; ++j) chain.joints.push_back((c + j) % 256);
      for (u8 k = 0; k < 2; ++k) {
        CdfWriter::Constraint limit;
        limit.index = k;
        limit.type = 1;
        limit.target = u8(k + 1);
        limit.min[0] = -f32(random() % 90);
        limit.max[0] = f32(random() % 90);
        chain.constraints.push_back(limit);
      }
      w.chains.push_back(chain);
    }
    return w.build();
  }();
  return bytes;
}

// Reads through stdio from memory, so no disk is involved. Allocating and zero-filling the result
// is part of the time measured. A failed open or a short read gives an empty vector.
std::vector<u8> freadBytes(const std::vector<u8>& bytes) {
  FILE* file = fmemopen(const_cast<u8*>(bytes.data()), bytes.size(), "rb");
  std::vector<u8> out(bytes.size());
  if (!file || std::fread(out.data(), 1, out.size(), file) != out.size()) out.clear();
  if (file) std::fclose(file);
  return out;
}

// The records the loader made say what the read bytes say.
void checkSameClothLoad() {
  const std::vector<u8>& file = bigClothFile();
  const std::vector<u8> bytes = freadBytes(file);
  rCloth* cloth = loadCloth(file);
  u32 chainNum = 0;
  std::memcpy(&chainNum, bytes.data() + 4, 4);
  bool same = bytes.size() >= 1u << 20 && cloth->getChainNum() == chainNum;
  // The chain count is at byte 4 and the first record starts at byte 16.
  size_t at = 16;
  for (u32 n = 0; same && n < chainNum; ++n) {
    const rCloth::Chain& c = *cloth->getChain(n);
    const u8* p = bytes.data() + at;
    f32 gravity;
    u32 joint7;
    f32 max0;
    // Offset 10 is not aligned for a float, so the value is copied out and not read through a cast
    // pointer.
    std::memcpy(&gravity, p + 10, 4);
    // In the file the joint numbers follow the 28 bytes of fields.
    std::memcpy(&joint7, p + rCloth::kFileChainHeader + 4 * 7, 4);
    // Constraints start at the next multiple of 16 after the joint numbers: 28 + 4 * 8 = 60
    // becomes 64. The second one follows 32 bytes later.
    const u32 constraints = (rCloth::kFileChainHeader + 4u * p[3] + 15) & ~15u;
    std::memcpy(&max0, p + constraints + 32 + 16, 4);
    same = c.getChainType() == p[0] && c.getAxis() == p[1] && c.isApplyWpos() == (p[2] != 0) &&
           c.mIndexNum == p[3] && c.mConstraintNum == p[4] && c.mGravity == gravity &&
           c.getIndexList()[7] == joint7 && c.getConstraintList()[1].mMax[0] == max0 &&
           c.getConstraintList()[1].mTargetJnt == p[constraints + 32 + 2];
    // Steps to the next record: 64 + 32 * 2 = 128, already a multiple of 16.
    at += (constraints + 32u * p[4] + 15) & ~15u;
  }
  cloth->release();
  if (!same) {
    std::fprintf(stderr, "the loaded cloth records differ from the file's bytes\n");
    std::exit(1);
  }
}

void BM_ClothLoad1MB(benchmark::State& state) {
  const std::vector<u8>& file = bigClothFile();
  for (auto _ : state) {
    // A new object and stream each time, so an iteration covers construction, load and
    // destruction, and reading starts at the first byte.
    rCloth cloth;
    ZeMemoryStream stream(const_cast<u8*>(file.data()), u32(file.size()), ZeMemoryStream::kReadable);
    benchmark::DoNotOptimize(cloth.load(&stream));
  }
  state.SetBytesProcessed(s64(state.iterations()) * s64(file.size()));
}
BENCHMARK(BM_ClothLoad1MB)->Unit(benchmark::kMicrosecond);

void BM_ClothLoad1MBFread(benchmark::State& state) {
  const std::vector<u8>& file = bigClothFile();
  for (auto _ : state) benchmark::DoNotOptimize(freadBytes(file));
  state.SetBytesProcessed(s64(state.iterations()) * s64(file.size()));
}
BENCHMARK(BM_ClothLoad1MBFread)->Unit(benchmark::kMicrosecond);

// ---- the effect helpers ----

constexpr u32 kPicks = 1 << 16;
constexpr u32 kCursors = 1024;
// One pass makes 1,024 * 256 = 262,144 cursor steps.
constexpr u32 kCursorSteps = 256;

struct HelperData {
  std::vector<uEffectVFR::RangePair> pairs;
  std::vector<u32> words;
  // Two sequences: keys 0-7 walked forward (an end marker jumping back to
  // key 1), keys 8-15 backward (a begin marker jumping ahead to key 14).
  std::vector<sEffect::KeyEntry> keys;
  HelperData() {
    std::mt19937 random(33);
    for (u32 i = 0; i < kPicks; ++i) {
      const u16 base = u16(random() % 1000);
      // Every fourth pair has a zero range, so the case that returns the base alone is covered
      // too.
      const u16 range = u16(i % 4 == 0 ? 0 : random() % 300);
      const u32 word = u32(random());
      pairs.push_back({base, range});
      words.push_back(word);
    }
    for (u32 k = 0; k < 16; ++k) {
      // At least 1, because a step lowers the counter before testing it for 0; a duration of 0
      // would miss that test.
      const u8 duration = u8(1 + random() % 6);
      keys.push_back({u16(k * 100), duration, 0});
    }
    // The marker shares mControl with the duration, so it is or-ed in and the duration stays.
    keys[7].mControl |= sEffect::KeyEntry::kEndMarker;
    // From key 7 back by 6 is key 1; below, from key 8 ahead by 6 is key 14. Both walks therefore
    // loop without end and stay inside their own half.
    keys[7].mJump = 6;
    keys[8].mControl |= sEffect::KeyEntry::kBeginMarker;
    keys[8].mJump = 6;
  }
  // Even cursors start forward on keys 0 to 6, odd ones backward on keys 15 to 9: cursor 10 starts
  // at key 3, cursor 9 at key 13. The cursors point into keys, so this object must outlive them.
  void startCursors(std::vector<sEffect::KeyCursor>& cursors) const {
    cursors.assign(kCursors, {});
    for (u32 c = 0; c < kCursors; ++c) {
      const bool backward = c % 2;
      const u8 flags = u8(sEffect::KeyCursor::kFlagRunning | (backward ? sEffect::KeyCursor::kFlagBackward : 0));
      cursors[c].start(keys.data(), u32(keys.size()), backward ? 15 - c % 7 : c % 7, 0, 0, flags);
    }
  }
};

const HelperData& helperData() {
  static const HelperData data;
  return data;
}

u32 picksOurs(const HelperData& d) {
  u32 sum = 0;
  for (u32 i = 0; i < kPicks; ++i) sum += uEffectVFR::pickInRange(d.pairs[i], d.words[i]);
  return sum;
}
u32 picksPlain(const HelperData& d) {
  u32 sum = 0;
  for (u32 i = 0; i < kPicks; ++i) {
    const uEffectVFR::RangePair p = d.pairs[i];
    // The + 1 makes the upper end reachable: base 100, range 299 and word 1000 give 100 + 1000 %
    // 300 = 200.
    sum += p.mRange == 0 ? p.mBase : u32(p.mBase) + d.words[i] % (u32(p.mRange) + 1);
  }
  return sum;
}

u32 stepOurs(std::vector<sEffect::KeyCursor>& cursors) {
  u32 sum = 0;
  for (u32 s = 0; s < kCursorSteps; ++s)
    for (sEffect::KeyCursor& c : cursors) {
      sEffect::stepElementDelay(c);
      // Reading the key after every step puts the whole walk into the result, so two walks that
      // part midway are likely to show it in the sum.
      sum += c.mpKey->mValue;
    }
  return sum;
}
// The same walk trusting the keys: no bounds, no stop markers in this data.
u32 stepPlain(std::vector<sEffect::KeyCursor>& cursors) {
  u32 sum = 0;
  for (u32 s = 0; s < kCursorSteps; ++s)
    for (sEffect::KeyCursor& c : cursors) {
      // The counter is lowered only for a running cursor; the key changes only when it reaches 0.
      if ((c.mFlags & sEffect::KeyCursor::kFlagRunning) && --c.mCounter == 0) {
        const bool backward = c.mFlags & sEffect::KeyCursor::kFlagBackward;
        const u8 marker = backward ? sEffect::KeyEntry::kBeginMarker : sEffect::KeyEntry::kEndMarker;
        const sEffect::KeyEntry* k = c.mpKey;
        if (!(k->mControl & marker))
          k = backward ? k - 1 : k + 1;
        else
          k = backward ? k + k->mJump : k - k->mJump;
        c.mpKey = k;
        // The mask drops the marker bits, which would otherwise count as part of the duration.
        c.mCounter = k->mControl & sEffect::KeyEntry::kDurationMask;
      }
      sum += c.mpKey->mValue;
    }
  return sum;
}

void checkSameHelpers() {
  const HelperData& d = helperData();
  std::vector<sEffect::KeyCursor> ours, plain;
  d.startCursors(ours);
  d.startCursors(plain);
  bool same = picksOurs(d) == picksPlain(d) && stepOurs(ours) == stepPlain(plain);
  // Equal sums could hide differences that cancel out, so each cursor's final key, counter and
  // flags are compared as well.
  for (u32 c = 0; same && c < kCursors; ++c)
    same = ours[c].mpKey == plain[c].mpKey && ours[c].mCounter == plain[c].mCounter &&
           ours[c].mFlags == plain[c].mFlags;
  if (!same) {
    std::fprintf(stderr, "the effect helpers and the plain loops differ\n");
    std::exit(1);
  }
}

void BM_EffectHelpers(benchmark::State& state) {
  const HelperData& d = helperData();
  std::vector<sEffect::KeyCursor> cursors;
  // Started once, outside the timing; each iteration goes on from where the last one left the
  // cursors, which works because the key walks never end.
  d.startCursors(cursors);
  for (auto _ : state) {
    benchmark::DoNotOptimize(picksOurs(d));
    benchmark::DoNotOptimize(stepOurs(cursors));
  }
}
BENCHMARK(BM_EffectHelpers)->Unit(benchmark::kMicrosecond);

void BM_EffectHelpersPlain(benchmark::State& state) {
  const HelperData& d = helperData();
  std::vector<sEffect::KeyCursor> cursors;
  d.startCursors(cursors);
  for (auto _ : state) {
    benchmark::DoNotOptimize(picksPlain(d));
    benchmark::DoNotOptimize(stepPlain(cursors));
  }
}
BENCHMARK(BM_EffectHelpersPlain)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Has to come before the benchmarks run: it builds the units' chains and fills the plain loop's
  // copy. This check and the two after it end the process with code 1 on a mismatch, before
  // anything is timed.
  clothScene().setUpAndCompare();
  checkSameClothLoad();
  checkSameHelpers();
  // The strings name the benchmark functions registered above, so renaming one means changing it
  // here too.
  const int code = runBenchmarksWithRatios(
      {{"BM_ClothFrame", "BM_ClothFramePlain", 0.8,
        "cloth frame, 32 chains x 8 joints, N 4, vs a plain particle loop"},
       {"BM_ClothFrame", "BM_ClothFrameBullet", 1.5, "cloth frame vs 32 Bullet soft-body ropes, 32 substeps x 8"},
       {"BM_ClothLoad1MB", "BM_ClothLoad1MBFread", 0.5, "1 MB cloth definition load vs fread of its bytes"},
       {"BM_EffectHelpers", "BM_EffectHelpersPlain", 0.9,
        "65,536 range picks + 1,024 key cursors x 256 steps vs plain loops"}},
      {{"BM_ClothFrame", "allocs/frame", 0, "the cloth frame allocates nothing"}});
  // Destroys the scene while main is still running, not among the static objects at exit.
  gClothScene.reset();
  return code;
}
