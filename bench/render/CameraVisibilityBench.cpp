// The camera system's frustum tests (isSphereVisible, isAabbVisible) beside a
// hand-written six-plane loop over a plain array of the same planes: both
// sides test the same spheres and boxes and count the same visible ones.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "geometry/ZeGeomRecords.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"

namespace {

constexpr u32 kShapes = 4096;
constexpr u32 kBenchViewport = 1;

class BenchCameraUnit : public uCamera {
public:
  BenchCameraUnit() { setState(kStateActive); }
  ZeMatrix* getViewMatrix(ZeMatrix* out) override {
    ZeMatrix::makeLookAt(*out, ZeVector3(0, 10, 50), ZeVector3(0, 0, 0), ZeVector3(0, 1, 0));
    return out;
  }
  ZeMatrix* getProjectionMatrix(ZeMatrix* out) override {
    ZeMatrix::makePerspective(*out, 1.0f, 500.0f, 60.0f * kDegToRad, 16.0f / 9.0f);
    return out;
  }
};

// The camera system with one camera, its planes as a plain array, and a
// scene of spheres and boxes of which about half are visible.
struct VisibilityScene {
  VisibilityScene() {
    mSystem.setViewportCamera(kBenchViewport, &mUnit);
    mSystem.move();
    for (int i = 0; i < 6; ++i) {
      const ZeVector4& p = mSystem.getViewport(kBenchViewport)->mPlane[i];
      for (int k = 0; k < 4; ++k) mPlanes[i][k] = p[k];
    }
    std::mt19937 rng(2024);
    std::uniform_real_distribution<f32> pos(-200.0f, 200.0f), size(0.5f, 8.0f);
    for (u32 n = 0; n < kShapes; ++n) {
      const f32 x = pos(rng);
      const f32 y = pos(rng) * 0.5f;
      const f32 z = pos(rng) - 150.0f;
      const f32 r = size(rng);
      mSpheres.emplace_back(ZeVector3(x, y, z), r);
      mBoxes.emplace_back(ZeVector3(x - r, y - r, z - r), ZeVector3(x + r, y + r * 0.5f, z + r * 2.0f));
    }
  }
  BenchCameraUnit mUnit;
  sCamera mSystem;
  f32 mPlanes[6][4];
  std::vector<ZeSphere> mSpheres;
  std::vector<ZeAABB> mBoxes;
};

VisibilityScene& scene() {
  static VisibilityScene s;
  return s;
}

// The reference loops: the same rules over the plain plane array.
bool planeSphere(const f32 (&planes)[6][4], const ZeSphere& s) {
  for (const auto& p : planes)
    if (-s.c.w > p[0] * s.c.x + p[1] * s.c.y + p[2] * s.c.z + p[3]) return false;
  return true;
}

bool planeBox(const f32 (&planes)[6][4], const ZeAABB& b) {
  const f32 cx = (b.min.x + b.max.x) * 0.5f, cy = (b.min.y + b.max.y) * 0.5f, cz = (b.min.z + b.max.z) * 0.5f;
  const f32 ex = b.max.x - cx, ey = b.max.y - cy, ez = b.max.z - cz;
  for (const auto& p : planes)
    if (p[0] * cx + p[1] * cy + p[2] * cz + p[3] + std::fabs(p[0]) * ex + std::fabs(p[1]) * ey +
            std::fabs(p[2]) * ez <
        0.0f)
      return false;
  return true;
}

// Times `visibleOf` over every shape of `shapes`; the last pass's count of
// visible shapes is reported so both sides can be compared.
template <class Shapes, class Test>
void timeVisibility(benchmark::State& state, const Shapes& shapes, Test visibleOf) {
  u32 visible = 0;
  for (auto _ : state) {
    visible = 0;
    for (const auto& shape : shapes) visible += visibleOf(shape);
    benchmark::DoNotOptimize(visible);
  }
  state.counters["visible"] = visible;
  state.SetItemsProcessed(state.iterations() * kShapes);
}

void BM_SphereVisible(benchmark::State& state) {
  VisibilityScene& s = scene();
  timeVisibility(state, s.mSpheres,
                 [&](const ZeSphere& sphere) { return s.mSystem.isSphereVisible(kBenchViewport, sphere); });
}
BENCHMARK(BM_SphereVisible)->Repetitions(5);

void BM_SpherePlaneLoop(benchmark::State& state) {
  VisibilityScene& s = scene();
  timeVisibility(state, s.mSpheres, [&](const ZeSphere& sphere) { return planeSphere(s.mPlanes, sphere); });
}
BENCHMARK(BM_SpherePlaneLoop)->Repetitions(5);

void BM_AabbVisible(benchmark::State& state) {
  VisibilityScene& s = scene();
  timeVisibility(state, s.mBoxes,
                 [&](const ZeAABB& box) { return s.mSystem.isAabbVisible(kBenchViewport, box); });
}
BENCHMARK(BM_AabbVisible)->Repetitions(5);

void BM_AabbPlaneLoop(benchmark::State& state) {
  VisibilityScene& s = scene();
  timeVisibility(state, s.mBoxes, [&](const ZeAABB& box) { return planeBox(s.mPlanes, box); });
}
BENCHMARK(BM_AabbPlaneLoop)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Both sides must agree on what they see before their times mean anything.
  VisibilityScene& s = scene();
  for (u32 n = 0; n < kShapes; ++n) {
    if (s.mSystem.isSphereVisible(kBenchViewport, s.mSpheres[n]) != planeSphere(s.mPlanes, s.mSpheres[n]) ||
        s.mSystem.isAabbVisible(kBenchViewport, s.mBoxes[n]) != planeBox(s.mPlanes, s.mBoxes[n]))
      return 2;
  }
  return runBenchmarksWithRatios({
      {"BM_SphereVisible/repeats:5", "BM_SpherePlaneLoop/repeats:5", 0.8,
       "isSphereVisible vs a six-plane loop over a plain array"},
      {"BM_AabbVisible/repeats:5", "BM_AabbPlaneLoop/repeats:5", 0.8,
       "isAabbVisible vs a six-plane loop over a plain array"},
  });
}
