// Joint palette upload of a bound 60-joint biped: the first draw of a frame
// (parameters and both palettes written into the matrix map) and a later draw
// (parameters only) beside an Eigen loop writing the same palette rows; and
// the heap allocations of a whole frame of the unit (move, parameters,
// palettes, normal update), which must be none.
#include <benchmark/benchmark.h>

#include <eigen3/Eigen/Dense>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/render/RenderBenchSetup.h"
#include "core/io/ZeMemoryStream.h"
#include "core/memory/ZeAllocator.h"
#include "render/device/sRender.h"
#include "render/light/sLight.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"
#include "render/shader/sShader.h"
#include "resource/sResource.h"
#include "tools/formats/ModelWriter.h"
#include "tools/formats/TexWriter.h"
#include "tools/model/CharacterBuilder.h"

namespace {

using PaletteBenchClock = std::chrono::steady_clock;

// Counts the blocks an engine heap hands out, passing everything on.
class PaletteBenchCountingHeap final : public ZeAllocator {
public:
  explicit PaletteBenchCountingHeap(ZeAllocator* previous) : ZeAllocator("PaletteBenchCount", 0), mpPrevious(previous) {}
  void* alloc(u32 size, u32 alignment) override {
    // Only requests are counted and frees are not subtracted, so a block taken and released within
    // one frame still shows up.
    ++mCount;
    return mpPrevious->alloc(size, alignment);
  }
  void free(void* p) override { mpPrevious->free(p); }
  u32 getSize(void* p) override { return mpPrevious->getSize(p); }
  ZeAllocator* mpPrevious;
  u64 mCount = 0;
};

// One bound unit with the render objects it needs, shared by every benchmark here. The constructor
// ends with the comparison against Eigen, so no timing can start on rows that disagree.
struct PaletteBenchScene {
  std::filesystem::path mFolder;
  sRender* mpRender = nullptr;
  sShader* mpShader = nullptr;
  sResource* mpManager = nullptr;
  sLight* mpLight = nullptr;
  rModel* mpModel = nullptr;
  uModel* mpUnit = nullptr;
  std::vector<u8> mArena;
  cTrans mCtx;
  // Twelve floats for each palette entry. checkSameRows sizes it once, so the timed eigenRows only
  // writes and never allocates.
  std::vector<f32> mEigenRows;  // the reference's output, one palette after the other

  PaletteBenchScene() {
    mFolder = renderbench::makeSettingsFolder("gw_model_palette_bench_");
    mpRender = sRender::newInstance();
    mpShader = new sShader;
    mpManager = new sResource(sResource::kRingSize, 1);
    mpManager->setRootDirectory(mFolder.string().c_str());
    mpLight = new sLight;
    for (const char* path :
         {"chr/biped/skin", "chr/biped/cloth", "chr/biped/cloth_NM", "chr/biped/metal", "system/texture/NullWhite"}) {
      const std::filesystem::path file = mFolder / "nativePC" / (std::string(path) + ".tex");
      std::filesystem::create_directories(file.parent_path());
      const std::vector<u8> bytes = texWriter::sample();
      std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::vector<u8> bytes = modelWriter::build(*charBuild::biped(60));
    mpModel = new rModel;
    ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
    if (!mpModel->load(&stream)) fail("the biped does not load");
    mpUnit = new uModel;
    mpUnit->setModelResource(mpModel);
    // With no palettes the row comparison would loop over nothing and pass, so that case is
    // refused here.
    if (mpUnit->mJointNum != 60 || mpUnit->mPaletteNum == 0) fail("the biped does not bind");
    mpUnit->setState(cUnit::kStateActive);
    // Seeded poses, so the palette rows are not the bind pose.
    std::mt19937 random(1815);
    std::uniform_real_distribution<f32> d(-1.0f, 1.0f);
    for (u32 j = 0; j < mpUnit->mJointNum; ++j) {
      const f32 x = d(random);
      const f32 y = d(random);
      const f32 z = d(random);
      // The shift puts w between 1 and 3, so the length is at least 1 and the divisions below are
      // well defined. The largest turn is 120 degrees, from x, y, z at -1 and w at 1.
      const f32 w = d(random) + 2.0f;
      const f32 len = std::sqrt(x * x + y * y + z * z + w * w);
      mpUnit->mJoint[j].mQuat = {x / len, y / len, z / len, w / len};
    }
    // The new quaternions have to reach mWorldMat, which eigenRows reads, so the local matrices
    // are rebuilt first and the world matrices after them.
    mpUnit->updateLocalMatrix();
    mpUnit->updateWorldMatrix();
    // The 16 spare bytes leave room to move the start up to a 16-byte boundary and still have the
    // full 1 << 20 bytes behind it.
    mArena.assign((1u << 20) + 16, 0);
    // An address with remainder 5 moves up by 11. With remainder 0 the inner term is 16, which the
    // outer modulo turns into 0.
    u8* arena = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    mCtx.beginFrame(arena, 1u << 20, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    mCtx.beginScene(2, 0);
    // Only the low byte is replaced by the pass; the higher flag bits stay as beginScene left
    // them.
    mCtx.getState()->mPassFlags = (mCtx.getState()->mPassFlags & ~0xFFu) | cTrans::kPassOrdinary;
    checkSameRows();
  }
  // Tears down in reverse order of creation, so the unit goes before the model it is bound to.
  ~PaletteBenchScene() {
    delete mpUnit;
    delete mpModel;
    delete mpLight;
    delete mpManager;
    delete mpShader;
    delete mpRender;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(mFolder, ec);
  }
  [[noreturn]] static void fail(const char* what) {
    std::fprintf(stderr, "ModelPaletteBench: %s\n", what);
    std::exit(1);
  }

  // Makes the next updateShaderParams the first draw of a frame, the one that writes the palettes.
  // The pass byte is set again after beginScene, as in the constructor.
  void newFrame() {
    mpShader->updateMatrixMap();
    mpShader->beginMatrixMap();
    mCtx.beginScene(2, 0);
    mCtx.getState()->mPassFlags = (mCtx.getState()->mPassFlags & ~0xFFu) | cTrans::kPassOrdinary;
  }
  // Finds where palette p was written. The low 12 bits of the handle count rows and the next 12
  // count blocks: 0x3005 means 5 rows plus 3 blocks from the start. The handle must come from an
  // updateShaderParams call in the current frame.
  const f32* block(u32 p) const {
    const u32 h = u32(mpUnit->mPaletteHandle[p]);
    return reinterpret_cast<const f32*>(mpShader->mMatrixMap.mpMatrixWrite + (h & 0xFFF) * sShader::kMatrixRowBytes +
                                        ((h >> 12) & 0xFFF) * sShader::kMatrixBlockBytes);
  }

  // The reference: inverse bind x world with Eigen, the first three columns
  // written as rows of four floats.
  void eigenRows() {
    using Mat = Eigen::Matrix<f32, 4, 4, Eigen::RowMajor>;
    f32* out = mEigenRows.data();
    for (u32 p = 0; p < mpUnit->mPaletteNum; ++p) {
      const rModel::Palette& palette = mpModel->mPalette[p];
      for (u32 k = 0; k < palette.mNum; ++k) {
        const u32 j = palette.mJoint[k];
        // Both maps read the engine's matrices in place, so the reference pays for no copy of its
        // input.
        const Eigen::Map<const Mat> inv(&mpModel->mJointBase[j][0].x);
        const Eigen::Map<const Mat> world(&mpUnit->mJoint[j].mWorldMat[0].x);
        const Mat m = inv * world;
        Eigen::Map<Eigen::Matrix<f32, 3, 4, Eigen::RowMajor>> rows(out);
        // Vectors are rows here, so the translation sits in the fourth row and the dropped fourth
        // column is the constant 0, 0, 0, 1. After the transpose a translation of (3, 0, -2) lands
        // in floats 3, 7 and 11 of the twelve.
        rows = m.leftCols<3>().transpose();
        out += 12;
      }
    }
  }

  void checkSameRows() {
    u32 entries = 0;
    for (u32 p = 0; p < mpUnit->mPaletteNum; ++p) entries += mpModel->mPalette[p].mNum;
    mEigenRows.assign(entries * 12, 0.0f);
    eigenRows();
    newFrame();
    mpUnit->updateShaderParams(&mCtx, nullptr);
    const f32* expected = mEigenRows.data();
    for (u32 p = 0; p < mpUnit->mPaletteNum; ++p) {
      const f32* got = block(p);
      for (u32 i = 0; i < mpModel->mPalette[p].mNum * 12; ++i)
        if (std::fabs(got[i] - expected[i]) > 1e-4f) fail("the palette rows differ from the Eigen rows");
      // The Eigen rows are packed without gaps, while each uploaded palette starts at its own
      // handle, so only this pointer carries over from one palette to the next.
      expected += mpModel->mPalette[p].mNum * 12;
    }
  }
};

// Built on the first call and kept until exit. Changes to the unit carry over between benchmarks,
// which is why those that draw set mUpdateNormal themselves.
PaletteBenchScene& paletteScene() {
  static PaletteBenchScene s;
  return s;
}

void BM_ModelPaletteFirstDraw(benchmark::State& state) {
  PaletteBenchScene& s = paletteScene();
  s.mpUnit->mUpdateNormal = false;
  for (auto _ : state) {
    s.newFrame();
    // The clock starts after newFrame, so the frame switch is not part of the reported time.
    const auto start = PaletteBenchClock::now();
    s.mpUnit->updateShaderParams(&s.mCtx, nullptr);
    state.SetIterationTime(std::chrono::duration<double>(PaletteBenchClock::now() - start).count());
  }
  // Items are joints, 60 per iteration, so the rate reads as joints per second and compares
  // directly with the Eigen loop.
  state.SetItemsProcessed(state.iterations() * s.mpUnit->mJointNum);
}
BENCHMARK(BM_ModelPaletteFirstDraw)->UseManualTime()->Repetitions(5);

void BM_ModelPaletteLaterDraw(benchmark::State& state) {
  PaletteBenchScene& s = paletteScene();
  s.mpUnit->mUpdateNormal = false;
  s.newFrame();
  // This untimed draw writes the palettes. The loop never calls newFrame, so its draws stay in the
  // same frame and write parameters only.
  s.mpUnit->updateShaderParams(&s.mCtx, nullptr);
  for (auto _ : state) {
    s.mCtx.beginScene(2, 0);
    s.mCtx.getState()->mPassFlags = (s.mCtx.getState()->mPassFlags & ~0xFFu) | cTrans::kPassOrdinary;
    const auto start = PaletteBenchClock::now();
    s.mpUnit->updateShaderParams(&s.mCtx, nullptr);
    state.SetIterationTime(std::chrono::duration<double>(PaletteBenchClock::now() - start).count());
  }
}
BENCHMARK(BM_ModelPaletteLaterDraw)->UseManualTime()->Repetitions(5);

void BM_EigenPaletteRows(benchmark::State& state) {
  PaletteBenchScene& s = paletteScene();
  for (auto _ : state) {
    s.newFrame();  // the same frame switch before the rows as our first draw has
    const auto start = PaletteBenchClock::now();
    s.eigenRows();
    // Together with the clobber below, this forces the rows out to memory before the clock is
    // read; otherwise the compiler could drop or delay the writes.
    benchmark::DoNotOptimize(s.mEigenRows.data());
    benchmark::ClobberMemory();
    state.SetIterationTime(std::chrono::duration<double>(PaletteBenchClock::now() - start).count());
  }
  state.SetItemsProcessed(state.iterations() * s.mpUnit->mJointNum);
}
BENCHMARK(BM_EigenPaletteRows)->UseManualTime()->Repetitions(5);

// A whole frame of the unit: move (joint pass, world matrices, bounds), and
// two draws (scene and shadow pass) with palettes and the normal update.
void BM_ModelFrameAllocations(benchmark::State& state) {
  PaletteBenchScene& s = paletteScene();
  s.mpUnit->mUpdateNormal = true;
  // Wraps the heap now in the slot, so engine allocations made through it are counted beside those
  // benchHeapAllocations reports.
  auto* unitHeap = new PaletteBenchCountingHeap(ZeAllocator::getSlot(ZeAllocator::kSlotUnit));
  auto* globalHeap = new PaletteBenchCountingHeap(ZeAllocator::getSlot(ZeAllocator::kSlotGlobal));
  ZeAllocator::setSlot(ZeAllocator::kSlotUnit, unitHeap);
  ZeAllocator::setSlot(ZeAllocator::kSlotGlobal, globalHeap);
  u64 allocations = 0;
  for (auto _ : state) {
    const u64 before = benchHeapAllocations() + unitHeap->mCount + globalHeap->mCount;
    s.newFrame();
    s.mpUnit->move();
    s.mpUnit->updateShaderParams(&s.mCtx, nullptr);
    // Only the pass changes, with no new frame, so this is the shadow draw of the frame begun
    // above.
    s.mCtx.getState()->mPassFlags = (s.mCtx.getState()->mPassFlags & ~0xFFu) | cTrans::kPassShadowCast;
    s.mpUnit->updateShaderParams(&s.mCtx, nullptr);
    allocations += benchHeapAllocations() + unitHeap->mCount + globalHeap->mCount - before;
  }
  // The slots get their former heaps back before the counters are deleted, or they would point at
  // freed objects. Blocks handed out meanwhile came from those heaps and can still be released
  // there.
  ZeAllocator::setSlot(ZeAllocator::kSlotUnit, unitHeap->mpPrevious);
  ZeAllocator::setSlot(ZeAllocator::kSlotGlobal, globalHeap->mpPrevious);
  delete unitHeap;
  delete globalHeap;
  // An average that is not rounded: 3 allocations over 1000 frames give 0.003, which is still
  // above the limit of 0 set in main.
  state.counters["heap_allocs_per_frame"] = f64(allocations) / f64(state.iterations());
  state.counters["normal_vertices"] = f64(s.mpUnit->mNormalPlan.mVertexNum);
}
BENCHMARK(BM_ModelFrameAllocations);

}  // namespace

// The names in the tables must match the registered ones, including the suffixes that
// Repetitions(5) and UseManualTime add. The allocation benchmark uses neither, so its name stands
// bare.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {
          {"BM_ModelPaletteFirstDraw/repeats:5/manual_time", "BM_EigenPaletteRows/repeats:5/manual_time", 1.0 / 1.2,
           "first draw of a frame (parameters, 60 joints in two palettes) vs the Eigen rows"},
          {"BM_ModelPaletteLaterDraw/repeats:5/manual_time", "BM_EigenPaletteRows/repeats:5/manual_time", 1.0 / 1.2,
           "a later draw of the frame (parameters only) vs the Eigen rows"},
      },
      {{"BM_ModelFrameAllocations", "heap_allocs_per_frame", 0, "heap allocations per frame (move, parameters, "
                                                                  "palettes, normals)"}});
}
