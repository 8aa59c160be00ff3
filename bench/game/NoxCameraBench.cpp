// The game camera system's frame beside a plain loop over eight viewport
// records doing the same answering: ours moves the camera system (its
// viewports, their cameras and the scale-mode step), runs the per-frame view
// layout update while a watch layout holds the views (the update arms
// nothing and lays nothing out), then answers 60 view-of-player queries
// (keys -1 to 3 in turn) and counts the shown views; the reference keeps the
// eight viewports' camera, attribute and key words in a plain array and
// answers the same queries and count from it. Both sides' answers are
// checked equal before timing; the frames must not allocate.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/camera/sNoxCamera.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace {

constexpr u32 kQueries = 60;
constexpr u32 kWatchLayout = 1;

struct Answers {
  s32 mViewSum = 0;
  u32 mShown = 0;
  bool operator==(const Answers&) const = default;
};

struct Ours {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  sNoxCamera* mCameras = nullptr;

  Ours() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    mCameras = sNoxCamera::get();
    mCameras->mViewKey[0] = 0;
    mCameras->mViewKey[1] = 1;
    mCameras->mWatchCamera = kWatchLayout;
    for (u32 i = 0; i < 2; ++i) frame();
  }
  Answers frame() {
    mCameras->move();
    mCameras->updateViewLayout();
    Answers a;
    for (u32 q = 0; q < kQueries; ++q) a.mViewSum += mCameras->getViewOfPlayer(s32(q % 5) - 1);
    a.mShown = mCameras->countActiveViews();
    return a;
  }
};

// The reference: the viewports as plain records, copied from ours.
struct Reference {
  struct View {
    const void* mpCamera;
    u32 mAttr;
  };
  View mViews[sNoxCamera::kViewNum] = {};
  s32 mKeys[sNoxCamera::kKeyNum] = {};

  explicit Reference(const sNoxCamera& c) {
    for (u32 i = 0; i < sNoxCamera::kViewNum; ++i) {
      const sCamera::Viewport& v = *const_cast<sNoxCamera&>(c).getViewport(i);
      mViews[i] = {v.mbHasCamera ? v.getCamera() : nullptr, v.mAttr};
    }
    for (u32 i = 0; i < sNoxCamera::kKeyNum; ++i) mKeys[i] = c.mViewKey[i];
  }
  Answers frame() const {
    Answers a;
    for (u32 q = 0; q < kQueries; ++q) {
      const s32 key = s32(q % 5) - 1;
      s32 view = -1;
      for (u32 i = 0; i < sNoxCamera::kKeyNum && view < 0; ++i)
        if (mKeys[i] == key) view = s32(i);
      a.mViewSum += view;
    }
    for (const View& v : mViews) a.mShown += v.mpCamera && (v.mAttr & 1) ? 1 : 0;
    return a;
  }
};

Ours* ours() {
  static Ours* o = [] {
    auto* made = new Ours;
    const Reference reference(*made->mCameras);
    const Answers a = made->frame(), b = reference.frame();
    if (!(a == b)) {
      std::fprintf(stderr, "camera frame answers differ: views %d / %d, shown %u / %u\n", a.mViewSum, b.mViewSum,
                   a.mShown, b.mShown);
      std::exit(1);
    }
    return made;
  }();
  return o;
}

void BM_NoxCameraFrame(benchmark::State& state) {
  Ours& o = *ours();
  runFramesCountingAllocations(state, [&] { benchmark::DoNotOptimize(o.frame()); });
}
BENCHMARK(BM_NoxCameraFrame)->Unit(benchmark::kNanosecond);

void BM_PlainViewportLoop(benchmark::State& state) {
  const Reference reference(*ours()->mCameras);
  for (auto _ : state) {
    benchmark::DoNotOptimize(&reference);
    benchmark::DoNotOptimize(reference.frame());
  }
}
BENCHMARK(BM_PlainViewportLoop)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_NoxCameraFrame", "BM_PlainViewportLoop", 0.8, "camera-system frame (move, watching layout, 60 queries)"}},
      {{"BM_NoxCameraFrame", "allocs/frame", 0, "heap allocations per camera-system frame"}});
}
