// Recording viewport 0's scene with 200 box models on the null device (its
// camera a free camera looking over them, every box in view), beside a plain
// loop appending the same draw records (model, primitive, pass, world
// matrix) to a reserved std::vector. Only the units' drawing into the
// scene's contexts is timed; the rest of each frame runs untimed. Before
// timing, the draws the device is asked for with the boxes, less those of
// the same frame without them, must equal the reference's records; the
// recording must not touch the heap.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/render/RenderBenchSetup.h"
#include "core/io/ZeMemoryStream.h"
#include "core/unit/sUnit.h"
#include "platform/gpu/GlDevice.h"
#include "platform/gpu/NullDevice.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"
#include "render/device/sRender.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"
#include "render/resource/rShader.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "tools/formats/ShaderPackageWriter.h"
#include "tools/formats/TexWriter.h"
#include "tools/model/FlatBoxes.h"
#include "tools/shaderpack/SystemShaders.h"

namespace {

constexpr u32 kBoxes = 200;
constexpr u32 kGrid = 20;            // boxes a row
constexpr f32 kSpacing = 60.0f;      // between box centres
constexpr u32 kPassesPerBox = 2;     // the depth pre-pass and the shaded pass
constexpr u32 kBoxLine = 0;
using BenchClock = std::chrono::steady_clock;

// Times the unit-drawing step of the frame's move (the scenes' recording).
class tRecordBenchRender final : public sRender {
public:
  void drawUnits(cTrans** contexts) override {
    if (mpTimed) mpTimed->ResumeTiming();
    const u64 before = benchHeapAllocations();
    sRender::drawUnits(contexts);
    mAllocations += benchHeapAllocations() - before;
    if (mpTimed) mpTimed->PauseTiming();
  }
  benchmark::State* mpTimed = nullptr;
  u64 mAllocations = 0;
};

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "ViewportRecordBench: %s\n", what);
  std::exit(1);
}

bool loadBytes(cResource* resource, const std::vector<u8>& bytes) {
  ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
  return resource->load(&stream);
}

// One draw as the reference appends it.
struct DrawRecord {
  const rModel* mpModel;
  u32 mPrimitive;
  u32 mPass;
  const ZeMatrix* mpWorld;
};

struct RecordScene {
  std::filesystem::path mFolder;
  tRecordBenchRender* mpRender = nullptr;
  sShader* mpShader = nullptr;
  rShader mPackage;
  rTexture mWhite;
  rModel mBox;
  sCamera* mpCamera = nullptr;
  sUnit* mpUnits = nullptr;
  std::vector<uModel*> mBoxes;

  RecordScene() {
    mFolder = renderbench::makeSettingsFolder("gw_viewport_record_bench_");
    gpu::GlConfig config;  // the null device, whatever the video driver
    config.mSelectNull = true;
    gpu::setGlConfig(config);
    mpRender = new tRecordBenchRender;
    mpRender->mChangeFlags = 0;
    mpRender->mParallelRendering = false;
    mpShader = new sShader;
    if (!loadBytes(&mPackage, shaderPackageWriter::build(systemShaders::buildPackage())))
      fail("the system shader package does not load");
    if (!loadBytes(&mWhite, texWriter::white())) fail("the white texture does not load");
    mpShader->setSystemTexture(&mWhite, 0);
    modelWriter::Model box;
    box.materials.push_back(flatBoxes::material(false));
    flatBoxes::layOut(&box, {{{0, 20, 0}, {20, 20, 20}}});
    if (!loadBytes(&mBox, modelWriter::build(box))) fail("the box model does not load");
    mpCamera = new sCamera;
    mpUnits = new sUnit;
    for (u32 i = 0; i < kBoxes; ++i) {
      auto* u = new uModel;
      u->setModelResource(&mBox);
      u->mPos = ZeVector3((f32(i % kGrid) - f32(kGrid - 1) * 0.5f) * kSpacing, 0.0f, f32(i / kGrid) * kSpacing);
      u->setState(cUnit::kStateActive);
      u->updateLocalMatrix();
      u->updateWorldMatrix();
      mpUnits->addUnit(kBoxLine, u);
      mBoxes.push_back(u);
    }
    auto* camera = new uFreeCamera;
    camera->mCameraPos = ZeVector3(0, 900, -900);
    camera->mTargetPos = ZeVector3(0, 0, 300);
    camera->mFarPlane = 10000.0f;
    camera->setState(cUnit::kStateActive);
    mpUnits->addUnit(1, camera);
    mpCamera->setViewportCamera(0, camera);
    for (u32 i = 0; i < 2; ++i) mpUnits->move();
  }
  ~RecordScene() {
    mpRender->finishTranslation();
    mpCamera->setViewportCamera(0, nullptr);
    delete mpUnits;
    delete mpCamera;
    mpShader->setSystemTexture(nullptr, 0);
    mBox.unload();
    mWhite.unload();
    mPackage.unload();
    delete mpShader;
    delete mpRender;
    gpu::resetGlConfig();
    std::error_code ec;
    std::filesystem::remove_all(mFolder, ec);
  }
  void frame() {
    mpRender->beginFrame();
    mpCamera->move();
    mpRender->move();
    mpRender->present();
  }
  // The device's draws per frame, over a few frames after warm-up.
  u64 drawsPerFrame() {
    for (u32 i = 0; i < 3; ++i) frame();
    gpu::NullControl* null = gpu::nullControl(mpRender->getDevice());
    null->resetCounters();
    constexpr u32 kFrames = 4;
    for (u32 i = 0; i < kFrames; ++i) frame();
    mpRender->finishTranslation();
    return null->totalCounters().get(gpu::NullCount::kDraws) / kFrames;
  }
  // The records the reference appends: each box primitive in both passes.
  void appendReference(std::vector<DrawRecord>* out) const {
    out->clear();
    for (const uModel* u : mBoxes)
      for (u32 p = 0; p < mBox.mPrimitiveNum; ++p)
        for (u32 pass = 0; pass < kPassesPerBox; ++pass) out->push_back({&mBox, p, pass, &u->mWorldMat});
  }
};

RecordScene& recordScene() {
  static RecordScene* scene = [] {
    auto* s = new RecordScene;
    const u64 with = s->drawsPerFrame();
    s->mpUnits->getLine(kBoxLine)->setTrans(false);
    const u64 without = s->drawsPerFrame();
    s->mpUnits->getLine(kBoxLine)->setTrans(true);
    std::vector<DrawRecord> reference;
    s->appendReference(&reference);
    if (with - without != reference.size()) {
      std::fprintf(stderr, "ViewportRecordBench: the boxes add %llu draws, the reference %zu\n",
                   static_cast<unsigned long long>(with - without), reference.size());
      std::exit(1);
    }
    return s;
  }();
  return *scene;
}

void BM_ViewportZeroRecord(benchmark::State& state) {
  RecordScene& s = recordScene();
  for (u32 i = 0; i < 3; ++i) s.frame();
  s.mpRender->mAllocations = 0;
  s.mpRender->mpTimed = &state;
  for (auto _ : state) {
    state.PauseTiming();
    s.frame();
    state.ResumeTiming();
  }
  s.mpRender->mpTimed = nullptr;
  state.counters["allocs/frame"] = f64(s.mpRender->mAllocations) / f64(state.iterations());
}
BENCHMARK(BM_ViewportZeroRecord)->Unit(benchmark::kMicrosecond);

void BM_ReservedVectorAppend(benchmark::State& state) {
  RecordScene& s = recordScene();
  std::vector<DrawRecord> records;
  records.reserve(size_t(kBoxes) * s.mBox.mPrimitiveNum * kPassesPerBox);
  for (auto _ : state) {
    s.appendReference(&records);
    benchmark::DoNotOptimize(records.data());
  }
}
BENCHMARK(BM_ReservedVectorAppend)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_ViewportZeroRecord", "BM_ReservedVectorAppend", 0.3, "viewport 0 with 200 boxes: recording vs a reserved vector"}},
      {{"BM_ViewportZeroRecord", "allocs/frame", 0, "heap allocations while viewport 0 records"}});
}
