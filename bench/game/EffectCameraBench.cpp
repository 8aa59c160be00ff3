// The camera-bound effects and the laser sight: the repeat wrap of 8 groups
// x 1,000 drifting particles beside a GLM loop doing the same transforms
// (equal positions checked first), and 8 laser sights updated and recorded
// per frame beside a plain loop filling the same vertices; heap allocations
// per frame counted for ours.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <glm/glm.hpp>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/app/sApp.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/effect/uEfCam.h"
#include "game/view/effect/uLaserSight.h"
#include "platform/os/Clock.h"
#include "render/prim/sPrim.h"
#include "render/trans/cTrans.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace {

// A wrap benchmark iteration runs kSteps frames, so its allocation counter divides by iterations
// times kSteps to stay per frame.
constexpr u32 kGroups = 8, kParticles = 1000, kSights = 8, kSteps = 16;

// Member order matters: mScoped is built from mClock, so the clock has to be declared before it
// and, with destruction running backwards, outlives it.
struct World {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sApp mApp;
  sNoxMain mMain;
  World() { sResource::get()->setRootDirectory(mRoot.string().c_str()); }
};

// The world is built on the first call and then kept until the program exits, so the benchmarks
// and the sight scene share one set of engine systems.
World& world() {
  static World w;
  return w;
}

// ---- The repeat wrap.

// Particle i of a hand-placed group: its pool's records in order.
uEffectVFR::ParticleRecord& particleAt(const uEffectVFR::Group& group, u32 i) {
  // The stride is the group's own record size, not sizeof(ParticleRecord). Nothing checks i, so it
  // must stay below the number of records the pool holds.
  return *reinterpret_cast<uEffectVFR::ParticleRecord*>(group.mpPool + size_t(i) * group.mRecordSize);
}

// Holds one starting state twice, as engine groups and as GLM arrays, so that stepOurs and
// stepReference can run side by side and be compared. mGenerator comes before mOurs because
// addGroup is handed a pointer into its bytes, which must not be freed first.
struct WrapScene {
  std::vector<u8> mGenerator = std::vector<u8>(uEffectVFR::GeneratorField::kSize, 0);
  uEfCam mOurs;
  // mRefPos is the current position and mRefOther the previous one; mVelocity is read by both step
  // methods.
  std::vector<glm::vec3> mRefPos[kGroups], mRefOther[kGroups], mVelocity[kGroups];
  glm::mat4 mRefMatrix[kGroups];
  glm::vec3 mExtent{200, 300, 400};

  WrapScene() {
    // The extents are half sizes and go in the even slots: 300 in y means a box from -300 to 300,
    // 600 tall.
    const f32 size[6] = {mExtent.x, 0, mExtent.y, 0, mExtent.z, 0};
    std::memcpy(mGenerator.data() + uEffectVFR::GeneratorField::kShapeSize, size, sizeof size);
    mOurs.mRepeatFlag = true;
    for (u32 g = 0; g < kGroups; ++g) {
      uEffectVFR::Group& group = *mOurs.addGroup(mGenerator.data(), kParticles);
      for (u32 i = 0; i < kParticles; ++i) uEffectVFR::takeParticle(group);
      // Each group's box turned about y, scaled and moved its own way.
      const f32 a = 0.3f * f32(g), c = std::cos(a), s = std::sin(a);
      group.mMatrix.m[0] = ZeVector4(c, 0, -s, 0);
      group.mMatrix.m[2] = ZeVector4(s, 0, c, 0);
      group.mMatrix.m[3] = ZeVector4(100.0f * f32(g), 50, -30.0f * f32(g), 1);
      group.mScale = ZeVector3(1.0f + 0.1f * f32(g), 1, 0.9f);
      // The reference takes its matrix from ours, so the comparison covers the wrapping and not
      // how the matrix is composed.
      ZeMatrix m;
      mOurs.calcGroupScaleMatrix(group, &m);
      // Each ZeMatrix row becomes a GLM column, which puts the translation in m[3] into GLM's
      // fourth column, where matrix times vector expects it.
      for (int r = 0; r < 4; ++r) mRefMatrix[g][r] = glm::vec4(m.m[r].x, m.m[r].y, m.m[r].z, m.m[r].w);
      for (u32 i = 0; i < kParticles; ++i) {
        // Seeded by index: every value drawn on its own.
        const f32 x = f32((i * 37) % 400) - 200.0f;
        // The remainders keep each start inside the box: i = 10 gives x = 370 - 200 = 170, y = 530
        // - 300 = 230 and z = 710 - 400 = 310.
        const f32 y = f32((i * 53) % 600) - 300.0f;
        const f32 z = f32((i * 71) % 800) - 400.0f;
        const f32 vx = f32(i % 7) - 3.0f;
        // Never zero, so each particle keeps falling by 8 to 40 units a step after the scaling by
        // 8 below. At 40 a step, the 64 steps checked in main cover 2,560 units, several times the
        // box's height.
        const f32 vy = -f32(i % 5) - 1.0f;
        const f32 vz = f32(i % 11) - 5.0f;
        const glm::vec3 p = glm::vec3(mRefMatrix[g] * glm::vec4(x, y, z, 1));
        // Both slots get the start position, so previous and current agree whichever slot is the
        // current one.
        particleAt(group, i).mPos[0] = ZeVector3(p.x, p.y, p.z);
        particleAt(group, i).mPos[1] = ZeVector3(p.x, p.y, p.z);
        mRefPos[g].push_back(p);
        mRefOther[g].push_back(p);
        mVelocity[g].push_back(glm::vec3(vx, vy, vz) * 8.0f);
      }
    }
  }
  void stepOurs() {
    for (u32 g = 0; g < kGroups; ++g) {
      uEffectVFR::Group& group = *mOurs.getGroup(g);
      for (u32 i = 0; i < kParticles; ++i) {
        uEffectVFR::ParticleRecord& p = particleAt(group, i);
        const glm::vec3& v = mVelocity[g][i];
        // The old position has to be saved before the move on the next line overwrites it.
        p.previous() = p.current();
        p.current() = p.current() + ZeVector3(v.x, v.y, v.z);
      }
    }
    mOurs.repeatWrap();
  }
  void stepReference() {
    for (u32 g = 0; g < kGroups; ++g) {
      const glm::mat4& m = mRefMatrix[g];
      // The matrix is fixed during a step, so one inverse serves the whole group.
      const glm::mat4 inv = glm::inverse(m);
      for (u32 i = 0; i < kParticles; ++i) {
        glm::vec3& p = mRefPos[g][i];
        glm::vec3& o = mRefOther[g][i];
        o = p;
        p += mVelocity[g][i];
        const glm::vec3 local = glm::vec3(inv * glm::vec4(p, 1));
        glm::vec3 w = local;
        // Each axis wraps on its own and by one box width at most: a local y of -310 becomes 290.
        // That is enough because a step is far shorter than the box.
        for (int k = 0; k < 3; ++k) {
          if (w[k] < -mExtent[k])
            w[k] += 2.0f * mExtent[k];
          else if (w[k] > mExtent[k])
            w[k] -= 2.0f * mExtent[k];
        }
        // w began as a copy of local, so exact equality means that no axis wrapped. Leaving here
        // spares the particle a needless trip through the matrix and its rounding.
        if (w == local) continue;
        p = glm::vec3(m * glm::vec4(w, 1));
        // The previous position moves by the same shift, so the motion between the two stays one
        // step long instead of spanning the box. The w of 0 leaves the translation out, since this
        // is an offset and not a point.
        o += glm::vec3(m * glm::vec4(w - local, 0));
      }
    }
  }
  bool same() const {
    for (u32 g = 0; g < kGroups; ++g)
      for (u32 i = 0; i < kParticles; ++i) {
        const ZeVector3& a = particleAt(*const_cast<uEfCam&>(mOurs).getGroup(g), i).mPos[0];
        const glm::vec3& b = mRefPos[g][i];
        // The tolerance is absolute, in world units per axis, as the two sides round differently
        // over many steps.
        if (std::fabs(a.x - b.x) > 0.05f || std::fabs(a.y - b.y) > 0.05f || std::fabs(a.z - b.z) > 0.05f) return false;
      }
    return true;
  }
};

void BM_RepeatWrap(benchmark::State& state) {
  world();
  WrapScene scene;
  u64 allocations = 0;
  for (auto _ : state) {
    // Only the steps lie between the two readings, so the allocations made while building the
    // scene are not counted.
    const u64 before = benchHeapAllocations();
    for (u32 s = 0; s < kSteps; ++s) scene.stepOurs();
    allocations += benchHeapAllocations() - before;
    benchmark::DoNotOptimize(particleAt(*scene.mOurs.getGroup(0), 0).mPos[0]);
  }
  state.counters["allocs_per_frame"] = f64(allocations) / f64(state.iterations() * kSteps);
}
// Repetitions(3) adds "/repeats:3" to the benchmark's name, and the tables in main look it up by
// that full name.
BENCHMARK(BM_RepeatWrap)->Repetitions(3);

void BM_GlmRepeatWrap(benchmark::State& state) {
  world();
  WrapScene scene;
  for (auto _ : state) {
    for (u32 s = 0; s < kSteps; ++s) scene.stepReference();
    benchmark::DoNotOptimize(scene.mRefPos[0][0]);
  }
}
BENCHMARK(BM_GlmRepeatWrap)->Repetitions(3);

// ---- Laser sights: the update and the draw's recording.

struct SightScene {
  uCameraCtrl mEye;
  uLaserSight mSights[kSights];
  cTrans mTrans;
  // The 16 spare bytes let base() round up to a 16-byte boundary and still leave the full 1 << 18
  // bytes.
  std::vector<u8> mArena = std::vector<u8>((1u << 18) + 16);
  const ZeMatrix mOwner;
  SightScene() {
    world();
    mEye.mCameraPos = ZeVector3(0, 300, -550);
    sNoxCamera::get()->setView(0, &mEye, true);
    for (u32 i = 0; i < kSights; ++i) {
      mSights[i].mIsDrawLine = true;
      mSights[i].setState(cUnit::kStateActive);
      mSights[i].moveLast();  // the first update sets the beam up
    }
  }
  // The camera system was given a pointer to mEye, so the view is cleared before that member is
  // destroyed.
  ~SightScene() { sNoxCamera::get()->setView(0, nullptr, false); }
  // An address 4 past a boundary moves up by 12; the outer remainder turns a step of 16 into 0
  // when it is already aligned.
  u8* base() { return mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16; }
  // Records one frame of all the sights and returns the item count of context 0. Each sight is
  // set, then updated, then drawn, so the draw sees this frame's beam.
  u32 frame(u32 f) {
    sPrim* prim = sPrim::get();
    prim->beginFrame();
    mTrans.beginFrame(base(), 1u << 18, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    mTrans.mViewportNo = 0;
    for (u32 i = 0; i < kSights; ++i) {
      const ZeVector3 start(f32(i) * 40.0f, 150, 0);
      // The far end slides through 0 to 49 units with the frame number, so consecutive frames do
      // not repeat the same beam.
      const ZeVector3 end(f32(i) * 40.0f + f32(f % 50), 100, 1200);
      mSights[i].set(true, start, end, 0, false, mOwner, false);
      mSights[i].moveLast();
      mSights[i].draw(&mTrans);
    }
    return prim->getContext(0)->mItemNum;
  }
};

void BM_LaserSights(benchmark::State& state) {
  SightScene scene;
  u64 allocations = 0, frames = 0;
  for (auto _ : state) {
    const u64 before = benchHeapAllocations();
    benchmark::DoNotOptimize(scene.frame(u32(frames)));
    allocations += benchHeapAllocations() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = f64(allocations) / f64(frames);
}
BENCHMARK(BM_LaserSights)->Repetitions(3);

// The same vertices (a three-point line and two four-corner strips a sight)
// filled by a plain loop.
void BM_PlainSightVertices(benchmark::State& state) {
  // Eleven vertices a sight: 3 for the line and 2 x 4 for the strips, so sight 2 fills out[22] to
  // out[32].
  std::vector<glm::vec4> out(kSights * 11);
  u32 f = 0;
  for (auto _ : state) {
    const glm::vec3 eye(0, 300, -550);
    for (u32 i = 0; i < kSights; ++i) {
      const glm::vec3 start(f32(i) * 40.0f, 150, 0), end(f32(i) * 40.0f + f32(f % 50), 100, 1200);
      const glm::vec3 d = glm::normalize(end - start);
      glm::vec4* v = &out[i * 11];
      v[0] = glm::vec4(start, 1);
      // The middle point sits 200 units along the beam, or at its end when the beam is shorter.
      v[1] = glm::vec4(start + d * std::min(200.0f, glm::length(end - start)), 1);
      v[2] = glm::vec4(end, 0);
      for (u32 s = 0; s < 2; ++s) {
        // The cross product is at right angles to both the beam and the line to the eye, which
        // turns the strip towards the viewer. It would be zero, and could not be normalized, if
        // the eye lay on the beam's line.
        const glm::vec3 side = glm::normalize(glm::cross(end - start, eye - start)) * (s ? 0.75f : 0.6f);
        v[3 + s * 4] = glm::vec4(start + side, 1);
        v[4 + s * 4] = glm::vec4(start - side, 1);
        v[5 + s * 4] = glm::vec4(end + side, 1);
        v[6 + s * 4] = glm::vec4(end - side, 1);
      }
    }
    ++f;
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PlainSightVertices)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  {
    // Both sides step in turn from the same start, and a mismatch ends the program before anything
    // is timed.
    WrapScene scene;
    for (u32 s = 0; s < 64; ++s) {
      scene.stepOurs();
      scene.stepReference();
    }
    if (!scene.same()) {
      std::fprintf(stderr, "the repeat wrap and the GLM loop disagree\n");
      return 2;
    }
  }
  {
    SightScene scene;
    // Eight sights with three items each must give 24.
    if (scene.frame(0) != kSights * 3) {
      std::fprintf(stderr, "the sights did not record a line and two strips each\n");
      return 2;
    }
  }
  return runBenchmarksWithRatios(
      {
          {"BM_RepeatWrap/repeats:3", "BM_GlmRepeatWrap/repeats:3", 0.8,
           "repeat wrap of 8 groups x 1,000 particles vs the same transforms in GLM"},
          {"BM_LaserSights/repeats:3", "BM_PlainSightVertices/repeats:3", 0,
           "8 laser sights updated and recorded vs a plain loop filling the same vertices"},
      },
      {{"BM_RepeatWrap/repeats:3", "allocs_per_frame", 0, "heap allocations per wrap frame"},
       {"BM_LaserSights/repeats:3", "allocs_per_frame", 0, "heap allocations per sight frame"}});
}
