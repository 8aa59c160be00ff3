// 100 model files (24 joints, 8 materials, 16 primitives, two vertex streams
// of 6,000 vertices and 18,000 indices each) loaded from memory onto the null
// device with a running shader system, beside a plain read of the same bytes
// and the same three buffer uploads. Both leave the same buffer bytes on the
// device; the loader must keep at least 0.7x the plain speed.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "core/app/ZeRegistry.h"
#include "core/io/ZeMemoryStream.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/NullDevice.h"
#include "render/device/sRender.h"
#include "render/resource/rModel.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransElement.h"
#include "tools/formats/ModelWriter.h"

namespace {

constexpr u32 kModelNum = 100;
// Per model this makes runs of 192,000, 48,000 and 36,000 bytes, the indices being 16 bits wide.
constexpr u32 kVertexNum = 6000, kStride = 32, kStride2 = 8, kIndexNum = 18000;

struct Files {
  sRender* render = nullptr;
  sShader* shader = nullptr;
  std::vector<std::vector<u8>> bytes;
  // Where the three runs of each file lie: offset and size.
  std::vector<std::array<u32, 6>> runs;
};

// The seed alters only the vertex and index contents, never a count, so all the files come out
// equally long. The throughput figures rely on that when they multiply the first file's size.
modelWriter::Model makeModel(u32 seed) {
  modelWriter::Model m;
  m.version = 412;
  m.joints.resize(24);
  for (u32 j = 0; j < 24; ++j) {
    m.joints[j].number = u8(j);
    // The joints form a single chain; joint 0 has 255 in place of a parent.
    m.joints[j].parent = u8(j ? j - 1 : 255);
  }
  m.palettes.resize(2);
  m.palettes[0].count = 24;
  m.textures.clear();
  m.materials.resize(8);
  for (u32 i = 0; i < 8; ++i) {
    m.materials[i].techniqueHash = 0x1000 + i;
    m.materials[i].switches = modelWriter::switchWord(i & 1, 0, i & 3, 0, 0, 0);
    m.materials[i].flags = modelWriter::blendFlags(i % 6);
  }
  // 18,000 / 16 = 1,125 indices, or 375 whole triangles, with nothing left over.
  const u32 perPrimitive = kIndexNum / 16;
  // The second-stream vertex each material's vertex type (i % 6) reads.
  constexpr u32 kStride2Of[6] = {0, kStride2, 4, 0, 4, 0};
  for (u32 i = 0; i < 16; ++i) {
    modelWriter::Primitive p;
    p.partNo = u16(i / 2);
    p.materialNo = u16(i % 8);
    // The first stride is in the low byte, the second in the next byte, and bit 16 is set.
    // Primitive 1 has a second stride of 8, so its flags are 0x10820.
    p.flags = kStride | kStride2Of[(i % 8) % 6] << 8 | 1u << 16;
    // Each primitive owns 375 vertices with both ends included: primitive 1 has 375 to 749.
    p.vertexMin = u16(i * kVertexNum / 16);
    p.vertexMax = u16((i + 1) * kVertexNum / 16 - 1);
    p.indexFirst = i * perPrimitive;
    p.indexNum = perPrimitive;
    p.boundNum = 1;
    m.primitives.push_back(p);
  }
  m.bounds.resize(16);
  m.vertexNum = kVertexNum;
  m.polygonNum = kIndexNum / 3;
  m.vertices.resize(kVertexNum * kStride);
  // The byte pattern shifts with the seed, so the models differ in content and a mix-up of runs
  // within a file would show in the comparison.
  for (size_t b = 0; b < m.vertices.size(); ++b) m.vertices[b] = u8(b * 7 + seed);
  m.vertices2.resize(kVertexNum * kStride2);
  for (size_t b = 0; b < m.vertices2.size(); ++b) m.vertices2[b] = u8(b * 3 + seed);
  // The remainder keeps each index below 6,000, inside the vertex buffer and within 16 bits.
  for (u32 i = 0; i < kIndexNum; ++i) m.indices.push_back(u16((i * 31 + seed) % kVertexNum));
  m.triangles.resize(kIndexNum / 3);
  m.vertexMap.resize(kVertexNum);
  return m;
}

// Built on the first call, which comes from checkSameBuffers, so neither benchmark's time includes
// making the files.
Files& files() {
  static Files* f = [] {
    auto* out = new Files;
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, "/nonexistent/gw_bench/config.ini");
    out->render = sRender::newInstance();
    out->shader = new sShader;
    for (u32 i = 0; i < kModelNum; ++i) {
      out->bytes.push_back(modelWriter::build(makeModel(i)));
      // This reference is good for the current pass only: the next push_back may move the outer
      // vector's elements.
      const std::vector<u8>& b = out->bytes.back();
      auto word = [&b](u32 at) {
        u32 v;
        // Copied bytewise, so the offset needs no alignment.
        std::memcpy(&v, &b[at], 4);
        return v;
      };
      // The last size is stored in the file as a number of indices and is doubled to get bytes:
      // 18,000 becomes 36,000.
      out->runs.push_back({word(60), word(24), word(64), word(28), word(68), word(16) * 2});
    }
    return out;
  }();
  return *f;
}

// The plain side: read the file into a buffer of its own, make the three
// device buffers and upload each run straight from the buffer.
void plainLoad(gpu::Device* device, gpu::Context* context, const std::vector<u8>& file,
               const std::array<u32, 6>& runs, gpu::Buffer* out[3]) {
  // The copy stands for the file read, so the plain side pays for moving all the bytes once before
  // it uploads any.
  std::vector<u8> read(file.size());
  std::memcpy(read.data(), file.data(), file.size());
  const u32 binds[3] = {gpu::kBindVertexBuffer, gpu::kBindVertexBuffer, gpu::kBindIndexBuffer};
  for (u32 k = 0; k < 3; ++k) {
    gpu::BufferDesc desc;
    desc.mByteWidth = runs[2 * k + 1];
    desc.mBindFlags = binds[k];
    // Cleared first, so a buffer that could not be made is null and the caller can skip its
    // release.
    out[k] = nullptr;
    if (gpu::failed(device->createBuffer(desc, nullptr, &out[k]))) continue;
    context->updateSubresource(out[k], 0, nullptr, read.data() + runs[2 * k], runs[2 * k + 1], 0);
  }
}

// Ends the process on a failed load or a difference, so no timing is printed for a loader that
// gives other bytes.
void checkSameBuffers() {
  Files& f = files();
  gpu::NullControl* control = gpu::nullControl(f.render->getDevice());
  ZeMemoryStream stream(f.bytes[0].data(), u32(f.bytes[0].size()), ZeMemoryStream::kReadable);
  rModel model;
  gpu::Buffer* plain[3];
  plainLoad(f.render->getDevice(), f.render->getContext(), f.bytes[0], f.runs[0], plain);
  if (!model.load(&stream)) std::exit(1);
  // Same order as plainLoad's three buffers, since they are compared index by index.
  gpu::Buffer* ours[3] = {model.mpVertexBuffer->mpVertexBuffer, model.mpVertexBuffer2->mpVertexBuffer,
                          model.mpIndexBuffer->mpIndexBuffer};
  for (u32 k = 0; k < 3; ++k) {
    std::vector<u8> a, b;
    control->readSubresource(ours[k], 0, &a);
    control->readSubresource(plain[k], 0, &b);
    // Two empty read-backs would be equal, so an empty one counts as a failure.
    if (a != b || a.empty()) {
      std::fprintf(stderr, "the loader and the plain upload differ in buffer %u\n", k);
      std::exit(1);
    }
    plain[k]->release();
  }
}

void BM_ModelLoadNullDevice(benchmark::State& state) {
  Files& f = files();
  for (auto _ : state) {
    for (std::vector<u8>& file : f.bytes) {
      ZeMemoryStream stream(file.data(), u32(file.size()), ZeMemoryStream::kReadable);
      // Made and destroyed inside the timed loop, so the cost includes giving the model up, just
      // as the plain side releases its buffers.
      rModel model;
      if (!model.load(&stream)) state.SkipWithError("load failed");
      benchmark::DoNotOptimize(model.mpVertexBuffer);
    }
  }
  // Each iteration goes through all 100 files.
  state.SetBytesProcessed(state.iterations() * int64_t(f.bytes.size() * f.bytes[0].size()));
}
BENCHMARK(BM_ModelLoadNullDevice)->Unit(benchmark::kMillisecond);

void BM_ModelPlainReadAndUpload(benchmark::State& state) {
  Files& f = files();
  gpu::Device* device = f.render->getDevice();
  gpu::Context* context = f.render->getContext();
  for (auto _ : state) {
    for (size_t i = 0; i < f.bytes.size(); ++i) {
      gpu::Buffer* buffers[3];
      plainLoad(device, context, f.bytes[i], f.runs[i], buffers);
      benchmark::DoNotOptimize(buffers[0]);
      // Released within the iteration, so buffers do not pile up on the device and the work
      // matches the loader's.
      for (gpu::Buffer* b : buffers)
        if (b) b->release();
    }
  }
  state.SetBytesProcessed(state.iterations() * int64_t(f.bytes.size() * f.bytes[0].size()));
}
BENCHMARK(BM_ModelPlainReadAndUpload)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  checkSameBuffers();
  return runBenchmarksWithRatios({{"BM_ModelLoadNullDevice", "BM_ModelPlainReadAndUpload", 0.7,
                                   "100 models from memory vs read + the same three uploads"}});
}
