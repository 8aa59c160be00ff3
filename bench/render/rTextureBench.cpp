// 64 BC1 textures of 1,024 x 1,024 (11 levels) loaded from memory onto the
// null device, beside a plain read of the same bytes and a copy of each level
// into a device texture of the same description. Both end with the same
// texels on the device; the loader must keep at least 0.8x the plain speed.
#include <benchmark/benchmark.h>

#include <algorithm>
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
#include "render/resource/rTexture.h"
#include "render/trans/cTransTexture.h"
#include "tools/formats/TexWriter.h"

namespace {

constexpr u32 kTextureNum = 64;
constexpr u32 kSide = 1024;
constexpr u32 kLevels = 11;
constexpr u32 kDxt1 = 0x31545844;
constexpr u32 kHeaderAndTable = 40 + 4 * kLevels;

struct Files {
  sRender* render = nullptr;
  std::vector<std::vector<u8>> bytes;
};

Files& files() {
  static Files* f = [] {
    auto* out = new Files;
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, "/nonexistent/gw_bench/config.ini");
    out->render = sRender::newInstance();
    for (u32 i = 0; i < kTextureNum; ++i) {
      texWriter::Texture t;
      t.code = kDxt1;
      t.width = t.height = kSide;
      t.levels = kLevels;
      texWriter::fillPattern(&t, [i](u32, u32 level, u32 b) { return u8(b * 13 + level * 7 + i); });
      out->bytes.push_back(texWriter::build(t));
    }
    return out;
  }();
  return *f;
}

// Row pitch of a BC1 level: 8 bytes per block of 4 x 4 texels.
u32 bc1Pitch(u32 side) { return 8 * std::max(1u, side / 4); }

// The plain side: read the file into a buffer of its own, make the device
// texture and copy each level straight from the buffer.
gpu::Texture* plainLoad(gpu::Device* device, gpu::Context* context, const std::vector<u8>& file) {
  std::vector<u8> read(file.size());
  std::memcpy(read.data(), file.data(), file.size());
  gpu::TextureDesc desc;
  desc.mWidth = desc.mHeight = kSide;
  desc.mMipLevels = kLevels;
  desc.mFormat = gpu::kFormatBC1Unorm;
  desc.mBindFlags = gpu::kBindShaderResource;
  gpu::Texture* texture = nullptr;
  if (gpu::failed(device->createTexture(gpu::Dimension::kTexture2D, desc, nullptr, &texture))) return nullptr;
  u32 at = kHeaderAndTable;
  for (u32 l = 0; l < kLevels; ++l) {
    const u32 side = std::max(1u, kSide >> l);
    const u32 pitch = bc1Pitch(side), rows = std::max(1u, side / 4);
    context->updateSubresource(texture, l, nullptr, read.data() + at, pitch, pitch * rows);
    at += pitch * rows;
  }
  return texture;
}

// Both sides leave the same texels on the device.
void checkSameTexels() {
  Files& f = files();
  gpu::NullControl* control = gpu::nullControl(f.render->getDevice());
  ZeMemoryStream stream(f.bytes[0].data(), u32(f.bytes[0].size()), ZeMemoryStream::kReadable);
  rTexture texture;
  gpu::Texture* plain = plainLoad(f.render->getDevice(), f.render->getContext(), f.bytes[0]);
  if (!texture.load(&stream) || !plain) std::exit(1);
  for (u32 l = 0; l < kLevels; ++l) {
    std::vector<u8> a, b;
    control->readSubresource(texture.mpTexture->mpTexture[0], l, &a);
    control->readSubresource(plain, l, &b);
    if (a != b) {
      std::fprintf(stderr, "the loader and the plain copy differ at level %u\n", l);
      std::exit(1);
    }
  }
  plain->release();
}

void BM_TextureLoadNullDevice(benchmark::State& state) {
  Files& f = files();
  for (auto _ : state) {
    for (std::vector<u8>& file : f.bytes) {
      ZeMemoryStream stream(file.data(), u32(file.size()), ZeMemoryStream::kReadable);
      rTexture texture;
      if (!texture.load(&stream)) state.SkipWithError("load failed");
      benchmark::DoNotOptimize(texture.mpTexture);
    }
  }
  state.SetBytesProcessed(state.iterations() * int64_t(f.bytes.size() * f.bytes[0].size()));
}
BENCHMARK(BM_TextureLoadNullDevice)->Unit(benchmark::kMillisecond);

void BM_TexturePlainReadAndCopy(benchmark::State& state) {
  Files& f = files();
  gpu::Device* device = f.render->getDevice();
  gpu::Context* context = f.render->getContext();
  for (auto _ : state) {
    for (const std::vector<u8>& file : f.bytes) {
      gpu::Texture* texture = plainLoad(device, context, file);
      if (!texture) state.SkipWithError("create failed");
      benchmark::DoNotOptimize(texture);
      if (texture) texture->release();
    }
  }
  state.SetBytesProcessed(state.iterations() * int64_t(f.bytes.size() * f.bytes[0].size()));
}
BENCHMARK(BM_TexturePlainReadAndCopy)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  checkSameTexels();
  return runBenchmarksWithRatios({{"BM_TextureLoadNullDevice", "BM_TexturePlainReadAndCopy", 0.8,
                                   "64 BC1 1,024^2 textures from memory vs read + copy into device memory"}});
}
