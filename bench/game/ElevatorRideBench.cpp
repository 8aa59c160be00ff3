// A lift's ride frame. The goods lift's four push-out boxes, registered as
// stage collision every frame (uOmElevator::registerCollision: each
// oriented box taken from its push-out node on the lift's moving matrix,
// its bounds updated and entered in the collision system's query list),
// and four riders parented to the cage (their world matrices through the
// lift's); beside the same matrix work in GLM: the four boxes' centres and
// axes on the lift's matrix with their axis-aligned bounds, and the riders'
// parent products. Both sides first give the same boxes and rider matrices
// over the ride (goal: ours at least 0.8x); a ride frame makes no heap
// allocation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/object/uOmElevator.h"
#include "game/pawn/hit/cNoxTree.h"
#include "game/pawn/adjust/cObjAdj.h"
#include "geometry/collision/sCollision.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace {

// The fixture in gWorld owns the lift and its riders, ourFrame() drives them through the engine,
// and GlmWorld::frame() redoes the matrix work on plain GLM data. GlmWorld::make() takes its input
// from gWorld, so the world has to exist first, and make() has to run before any GLM frame. main()
// gets both from agree(), which compares the two sides before a benchmark is timed. Height depends
// on the frame number alone, so either side can run frames in any order or repeat them without
// drift.
constexpr u32 kRideFrames = 360, kRiderNum = 4;
// Height at frame f is kRise * f / kRideFrames: frame 180 gives 300, and the last frame, 359,
// gives about 598.3, so the full rise is not reached.
constexpr f32 kRise = 600.0f;
// The cage's four walls as box corners in the lift's frame.
constexpr f32 kWalls[4][6] = {{-130, 0, -130, 130, 260, -120},
                              {-130, 0, 120, 130, 260, 130},
                              {-130, 0, -120, -120, 260, 120},
                              {120, 0, -120, 130, 260, 120}};

// Members are destroyed in reverse order, so the riders and the lift go before mMain and the clock
// they were built under. Keep the units declared last.
struct World {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  std::unique_ptr<uOm08b1> mpLift;
  std::unique_ptr<uOm08b1> mpRider[kRiderNum];
  World() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    mpLift = std::make_unique<uOm08b1>();
    mpLift->mPos = ZeVector3(1290, 0, -1100);
    mpLift->setAngleY(0.3f);
    mpLift->mCollMask = 0xf;
    cObjAdj& set = mpLift->mObjAdj;
    // An early return here or in the loop leaves the riders null, which ready() reports as
    // failure.
    if (!set.setup(mpLift.get(), 4)) return;
    for (const auto& w : kWalls) {
      cObjAdj::Node* box = set.addNode(cObjAdj::Node::kTypeFixed, 5, cNoxTree::kShapeOrientedBox);
      if (!box) return;
      box->Jnt0 = box->Jnt1 = cNoxTree::Node::kJointWorld;
      box->setOffset(0, ZeVector3(w[0], w[1], w[2]));
      box->setOffset(1, ZeVector3(w[3], w[4], w[5]));
      box->mEntry = true;
    }
    mpLift->updateLocalMatrix();
    mpLift->updateWorldMatrix();
    // The riders: units parented to the lift, each at its own place in it.
    for (u32 r = 0; r < kRiderNum; ++r) {
      mpRider[r] = std::make_unique<uOm08b1>();
      // The offsets run along the world's axes, not the lift's turned ones: x is -60, -20, 20, 60
      // and z alternates 0 and 30.
      mpRider[r]->mPos = mpLift->mPos + ZeVector3(-60.0f + 40.0f * f32(r), 0, 30.0f * f32(r % 2));
      mpRider[r]->setAngleY(0.5f * f32(r));
      mpLift->attachToCage(*mpRider[r]);
    }
  }
  // Riders are made last and in order, so a non-null last one shows that the constructor ran to
  // its end.
  bool ready() const { return mpRider[kRiderNum - 1] != nullptr && sCollision::get(); }
};
std::unique_ptr<World> gWorld;

// ---- Ours

struct OurFrame {
  s32 mRegistered = 0;
  ZeMatrix mRider[kRiderNum];
};

// The lift's world matrix must be current before the boxes are registered and before the riders
// are updated, since both are placed through it.
OurFrame ourFrame(u32 frame) {
  uOm08b1& lift = *gWorld->mpLift;
  sCollision::get()->beginFrame();
  lift.mPos.y = kRise * f32(frame) / f32(kRideFrames);
  lift.updateLocalMatrix();
  lift.updateWorldMatrix();
  OurFrame out;
  out.mRegistered = lift.registerCollision();
  for (u32 r = 0; r < kRiderNum; ++r) {
    uOm08b1& rider = *gWorld->mpRider[r];
    rider.updateLocalMatrix();
    rider.updateWorldMatrix();
    out.mRider[r] = rider.mWorldMat;
  }
  return out;
}

// ---- GLM

glm::mat4 toGlm(const ZeMatrix& m) {
  glm::mat4 g;
  for (int r = 0; r < 4; ++r) {
    // Each ZeMatrix row, axes first and translation in row 3, becomes a GLM column. Products
    // therefore read parent * local on the GLM side.
    g[r][0] = m.m[r].x, g[r][1] = m.m[r].y, g[r][2] = m.m[r].z, g[r][3] = m.m[r].w;
  }
  return g;
}

struct GlmBox {
  glm::vec3 mCentre, mAxis[3], mMin, mMax;
};
struct GlmWorld {
  glm::mat4 mLiftLocal;  // the lift's turn, without its height
  glm::mat4 mRiderLocal[kRiderNum];
  GlmBox mBox[4];
  glm::mat4 mRider[kRiderNum];
  void make() {
    uOm08b1& lift = *gWorld->mpLift;
    // The lift is left at height 0 here; ourFrame() sets the height again on its next call.
    lift.mPos.y = 0.0f;
    lift.updateLocalMatrix();
    lift.updateWorldMatrix();
    mLiftLocal = toGlm(lift.mWorldMat);
    for (u32 r = 0; r < kRiderNum; ++r) {
      gWorld->mpRider[r]->updateLocalMatrix();
      mRiderLocal[r] = toGlm(gWorld->mpRider[r]->mLocalMat);
    }
  }
  void frame(u32 frame) {
    glm::mat4 lift = mLiftLocal;
    // Column 3 is the translation, so this changes only the height and keeps the turn and the x
    // and z place.
    lift[3][1] = kRise * f32(frame) / f32(kRideFrames);
    for (u32 n = 0; n < 4; ++n) {
      const auto& w = kWalls[n];
      const glm::vec3 lo(w[0], w[1], w[2]), hi(w[3], w[4], w[5]);
      GlmBox& b = mBox[n];
      b.mCentre = glm::vec3(lift * glm::vec4((lo + hi) * 0.5f, 1.0f));
      const glm::vec3 half = (hi - lo) * 0.5f;
      glm::vec3 extent(0.0f);
      for (int a = 0; a < 3; ++a) {
        // The axes are scaled by the half sizes, and the sum of their absolute parts is the half
        // size of the upright bounds. The first wall has half sizes (130, 130, 5); turned by 0.3
        // its x extent is about 124.2 + 1.5 = 125.7.
        b.mAxis[a] = glm::vec3(lift[a]) * half[a];
        extent += glm::abs(b.mAxis[a]);
      }
      b.mMin = b.mCentre - extent;
      b.mMax = b.mCentre + extent;
    }
    for (u32 r = 0; r < kRiderNum; ++r) mRider[r] = lift * mRiderLocal[r];
  }
};
GlmWorld gGlm;

// The tolerance grows with the expected value: about 0.023 at 1290. A NaN on either side compares
// false and so counts as a difference.
bool near(f32 a, f32 b) { return std::fabs(a - b) <= 1e-2f + 1e-5f * std::fabs(b); }

bool agree() {
  gGlm.make();
  // Samples ten frames, 0, 37, 74 up to 333.
  for (u32 f = 0; f < kRideFrames; f += 37) {
    const OurFrame ours = ourFrame(f);
    gGlm.frame(f);
    // The comma operator prints first and then returns false. The count is checked before the loop
    // below reads the four boxes.
    if (ours.mRegistered != 4) return std::fprintf(stderr, "frame %u: %d boxes registered\n", f, ours.mRegistered), false;
    for (u32 n = 0; n < 4; ++n) {
      const ZeOBB& obb = gWorld->mpLift->mCollObb[n].mOBB;
      const glm::vec3 c = gGlm.mBox[n].mCentre;
      const ZeVector4& centre = obb.m.m[3];
      if (!near(centre.x, c.x) || !near(centre.y, c.y) || !near(centre.z, c.z))
        return std::fprintf(stderr, "frame %u box %u: centre (%g %g %g), GLM's (%g %g %g)\n", f, n, centre.x,
                            centre.y, centre.z, c.x, c.y, c.z),
               false;
      for (int a = 0; a < 3; ++a) {
        const ZeVector4& axis = obb.m.m[a];
        const glm::vec3 want = gGlm.mBox[n].mAxis[a];
        // The engine keeps axis and half size apart while GLM's axes are already scaled, hence the
        // multiplication before comparing.
        const f32 h = a == 0 ? obb.h.x : a == 1 ? obb.h.y : obb.h.z;
        if (!near(axis.x * h, want.x) || !near(axis.y * h, want.y) || !near(axis.z * h, want.z))
          return std::fprintf(stderr, "frame %u box %u: axis %d differs from GLM's\n", f, n, a), false;
      }
    }
    for (u32 r = 0; r < kRiderNum; ++r) {
      const glm::mat4 want = gGlm.mRider[r];
      for (int i = 0; i < 4; ++i) {
        const ZeVector4& row = ours.mRider[r].m[i];
        if (!near(row.x, want[i][0]) || !near(row.y, want[i][1]) || !near(row.z, want[i][2]))
          return std::fprintf(stderr, "frame %u rider %u: row %d (%g %g %g) differs from GLM's (%g %g %g)\n", f, r, i,
                              row.x, row.y, row.z, want[i][0], want[i][1], want[i][2]),
                 false;
      }
    }
  }
  return true;
}

void BM_LiftRideFrames(benchmark::State& state) {
  for (auto _ : state) {
    // One iteration is a whole ride, so the reported time covers 360 frames.
    for (u32 f = 0; f < kRideFrames; ++f) benchmark::DoNotOptimize(ourFrame(f));
  }
}
BENCHMARK(BM_LiftRideFrames)->Unit(benchmark::kMicrosecond);

void BM_GlmRideFrames(benchmark::State& state) {
  for (auto _ : state) {
    for (u32 f = 0; f < kRideFrames; ++f) {
      gGlm.frame(f);
      benchmark::DoNotOptimize(gGlm.mBox);
      benchmark::DoNotOptimize(gGlm.mRider);
    }
  }
}
BENCHMARK(BM_GlmRideFrames)->Unit(benchmark::kMicrosecond);

void BM_RideFrameAllocations(benchmark::State& state) {
  u64 allocations = 0;
  for (auto _ : state) {
    const u64 before = benchHeapAllocations();
    for (u32 f = 0; f < kRideFrames; ++f) benchmark::DoNotOptimize(ourFrame(f));
    allocations += benchHeapAllocations() - before;
  }
  // Three iterations make 1080 frames, so even a single allocation gives a value above the goal of
  // 0. Frames already run by agree() fall outside the count.
  state.counters["allocs_per_frame"] = f64(allocations) / f64(state.iterations() * kRideFrames);
}
BENCHMARK(BM_RideFrameAllocations)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  gWorld = std::make_unique<World>();
  if (!gWorld->ready()) return std::fprintf(stderr, "the lift and its riders were not made\n"), 1;
  if (!agree()) return 1;
  benchmark::Initialize(&argc, argv);
  const int code = runBenchmarksWithRatios(
      {{"BM_LiftRideFrames", "BM_GlmRideFrames", 0.8, "360 ride frames: 4 boxes registered, 4 riders' parents"}},
      {{"BM_RideFrameAllocations", "allocs_per_frame", 0, "heap allocations per ride frame"}});
  // Riders are released before the lift they are attached to, and the world is torn down inside
  // main() rather than during static destruction.
  for (auto& rider : gWorld->mpRider) rider.reset();
  gWorld.reset();
  return code;
}
