// The GPU particle batches on the null backend:
// - 65,536 point records written record by record through a batch's
//   pointer into the frame's mapped ring buffer beside memcpy of the same
//   2 MiB; a frame's bytes (one map) are compared first;
// - the re-lay of 1,000 batches in a mapped frame beside a plain loop
//   giving the same runs to a std::vector of the same records; the offsets
//   are compared first, and a re-lay allocates nothing;
// - one point draw per batch and view: the draws of a frame counted.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/render/RenderBenchSetup.h"
#include "effect/system/sGpuParticle.h"
#include "platform/gpu/NullDevice.h"
#include "render/device/sRender.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransElement.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

constexpr u32 kRecords = 65536;
constexpr u32 kBatches = 1000;
constexpr u32 kBatchSize = 60;

// The record of particle i, as a renderer writes it.
GpuParticleRecord recordOf(u32 i) {
  GpuParticleRecord r{};
  r.mPos[0] = f32(i & 255), r.mPos[1] = f32(i >> 8), r.mPos[2] = -100.0f;
  r.mColour = 0xFF000000u | i;
  r.mSize = u16(256 + (i & 127));
  r.mCell = u8(i & 3);
  r.mRotation = u16(i * 7);
  r.mWords[0] = r.mWords[1] = -32767;
  return r;
}

struct Scene {
  std::filesystem::path mFolder = renderbench::makeSettingsFolder("gw_gpu_particle_bench_");
  sRender* mpRender = sRender::newInstance();
  sShader* mpShader = new sShader;
  sGpuParticle* mpGpu = new sGpuParticle(kRecords + 1);
  ~Scene() {
    delete mpGpu;
    delete mpShader;
    delete mpRender;
    std::error_code ec;
    std::filesystem::remove_all(mFolder, ec);
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

std::vector<GpuParticleRecord>& prepared() {
  static std::vector<GpuParticleRecord> v = [] {
    std::vector<GpuParticleRecord> out(kRecords);
    for (u32 i = 0; i < kRecords; ++i) out[i] = recordOf(i);
    return out;
  }();
  return v;
}

// One frame: map, every record written through its batch's pointer, unmap.
void writeFrame(sGpuParticle& gpu, GpuParticleBatch* batch) {
  gpu.beginFrame();
  if (batch->claimWrite()) {
    GpuParticleRecord* out = batch->mpRecords;
    for (u32 i = 0; i < kRecords; ++i) out[i] = recordOf(i);
  }
  gpu.endFrame();
}

void BM_GpuParticleWrite(benchmark::State& state) {
  sGpuParticle& gpu = *scene().mpGpu;
  GpuParticleBatch* batch = gpu.createBatch(kRecords);
  gpu.beginFrame();
  if (!batch || !batch->claimWrite()) fail("no mapped run to write");
  const GpuParticleRecord* in = prepared().data();
  for (auto _ : state) {
    // Record by record through the batch's pointer, as a renderer writes.
    GpuParticleRecord* out = batch->mpRecords;
    for (u32 i = 0; i < kRecords; ++i) out[i] = in[i];
    benchmark::ClobberMemory();
  }
  gpu.endFrame();
  batch->mFlags = 1;
  gpu.beginFrame();
  gpu.endFrame();
  state.SetBytesProcessed(s64(state.iterations()) * kRecords * 32);
}
BENCHMARK(BM_GpuParticleWrite);

void BM_MemcpyRecords(benchmark::State& state) {
  std::vector<GpuParticleRecord> out(kRecords);
  for (auto _ : state) {
    std::memcpy(out.data(), prepared().data(), kRecords * sizeof(GpuParticleRecord));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(s64(state.iterations()) * kRecords * 32);
}
BENCHMARK(BM_MemcpyRecords);

// The re-lay of 1,000 batches in a mapped frame.
void BM_GpuParticleRelay(benchmark::State& state) {
  sGpuParticle& gpu = *scene().mpGpu;
  std::vector<GpuParticleBatch*> batches;
  for (u32 i = 0; i < kBatches; ++i) batches.push_back(gpu.createBatch(kBatchSize));
  gpu.beginFrame();  // mapped once: the re-lay gives every batch its run
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    gpu.relay();
    benchmark::DoNotOptimize(batches.back()->mOffset);
  }
  state.counters["heap_allocs_per_frame"] =
      f64(benchHeapAllocations() - before) / f64(std::max<s64>(1, s64(state.iterations())));
  gpu.endFrame();
  for (GpuParticleBatch* b : batches) b->mFlags = 1;
  gpu.beginFrame();
  gpu.endFrame();
}
BENCHMARK(BM_GpuParticleRelay);

// The same runs given by a plain loop over a vector of the same records.
struct PlainBatch {
  GpuParticleRecord* mpRecords;
  u32 mOffset, mCapacity, mCount[8], mClaim;
};
void plainRelay(std::vector<PlainBatch>& batches, GpuParticleRecord* mapped, u32 capacity) {
  u32 offset = 0;
  for (PlainBatch& b : batches) {
    std::memset(b.mCount, 0, sizeof b.mCount);
    if (offset + b.mCapacity < capacity) {
      b.mOffset = offset, b.mpRecords = mapped + offset, b.mClaim = 0;
      offset += b.mCapacity;
    } else {
      b.mOffset = 0, b.mpRecords = nullptr, b.mClaim = 1;
    }
  }
}
void BM_PlainRelay(benchmark::State& state) {
  std::vector<GpuParticleRecord> mapped(kRecords + 1);
  std::vector<PlainBatch> batches(kBatches, PlainBatch{nullptr, 0, kBatchSize, {}, 1});
  for (auto _ : state) {
    plainRelay(batches, mapped.data(), kRecords + 1);
    benchmark::DoNotOptimize(batches.back().mOffset);
  }
}
BENCHMARK(BM_PlainRelay);

// Same work, same output: the mapped bytes equal the prepared records, the
// re-lay's offsets equal the plain loop's, one map a frame and one point
// draw per batch and view.
bool sameOutput() {
  Scene& s = scene();
  sGpuParticle& gpu = *s.mpGpu;
  gpu::NullControl* control = gpu::nullControl(s.mpRender->getDevice());
  GpuParticleBatch* big = gpu.createBatch(kRecords);
  const u64 maps = control->totalCounters().get(gpu::NullCount::kMaps);
  writeFrame(gpu, big);
  if (control->totalCounters().get(gpu::NullCount::kMaps) - maps != 1) return false;
  std::vector<u8> bytes;
  // The frame's buffer went to the ring's end at the next map; it is the
  // first one until then.
  if (!control->readSubresource(gpu.getFirstBuffer()->mpVertexBuffer, 0, &bytes)) return false;
  if (bytes.size() < kRecords * 32 || std::memcmp(bytes.data(), prepared().data(), kRecords * 32) != 0) return false;
  // Freed at the next re-lay.
  big->mFlags = 1;
  gpu.beginFrame();
  gpu.endFrame();
  std::vector<GpuParticleBatch*> batches;
  for (u32 i = 0; i < kBatches; ++i)
    if (GpuParticleBatch* b = gpu.createBatch(kBatchSize)) batches.push_back(b);
  if (batches.size() != kBatches) return false;
  gpu.beginFrame();
  std::vector<GpuParticleRecord> mapped(kRecords + 1);
  std::vector<PlainBatch> plain(kBatches, PlainBatch{nullptr, 0, kBatchSize, {}, 1});
  plainRelay(plain, mapped.data(), kRecords + 1);
  for (u32 i = 0; i < kBatches; ++i)
    if (batches[i]->mOffset != plain[i].mOffset || !batches[i]->mpRecords) return false;
  // Every batch drawn in two views: two point draws each.
  std::vector<u8> arena[2];
  cTrans contexts[2];
  u32 draws = 0;
  for (u32 v = 0; v < 2; ++v) {
    arena[v].resize(cTrans::arenaBytesFor(2 * kBatches, 2 * kBatches * 256) + 16);
    u8* base = arena[v].data() + (16 - reinterpret_cast<std::uintptr_t>(arena[v].data()) % 16) % 16;
    contexts[v].mContextNo = v;
    contexts[v].beginFrame(base, u32(arena[v].size() - 16), nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    contexts[v].beginScene(0, v);
    const s32 rect[4] = {0, 0, 1280, 720};
    contexts[v].setViewProjection(ZeMatrix::identity(), ZeMatrix::identity(), rect);
    const u32 words[2] = {0x5400, 0};
    for (GpuParticleBatch* b : batches) gpu.drawBatch(gpu.getViewRecord(&contexts[v], b, 8), kBatchSize, words, 10);
    for (u32 k = 0; k < contexts[v].getTagNum(); ++k)
      draws += static_cast<const cTrans::DrawHeader*>(contexts[v].getTags()[k].mpRecord)->mCode == CMD_DRAW;
  }
  gpu.endFrame();
  for (GpuParticleBatch* b : batches) b->mFlags = 1;
  gpu.beginFrame();
  gpu.endFrame();
  return draws == 2 * kBatches && gpu.mBatchParticleUse == 0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sameOutput()) fail("the batches and the plain loops disagree");
  return runBenchmarksWithRatios(
      {{"BM_GpuParticleWrite", "BM_MemcpyRecords", 0.5,
        "65,536 records written into the mapped null-backend buffer vs memcpy of 2 MiB"},
       {"BM_GpuParticleRelay", "BM_PlainRelay", 0.8,
        "the re-lay of 1,000 batches vs a plain loop over a std::vector"}},
      {{"BM_GpuParticleRelay", "heap_allocs_per_frame", 0, "allocations per frame of the re-lay"}});
}
