// Fuzz target: textures, loaded from memory onto the null device at every
// quality, then unloaded.
#include <cstdint>

#include "core/ZeError.h"
#include "core/app/ZeRegistry.h"
#include "core/io/ZeMemoryStream.h"
#include "render/device/sRender.h"
#include "render/resource/rTexture.h"

namespace {
void quiet(const char*, void*) {}

sRender* render() {
  // Settings are read from a folder that does not exist: defaults only.
  static sRender* instance = [] {
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, "/nonexistent/gw_fuzz/config.ini");
    return sRender::newInstance();
  }();
  return instance;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 24)) return 0;
  ZeMessageSink::global().mOutput[ZeMessageSink::kOutputError] = quiet;
  if (!render()) return 0;
  for (u32 quality : {0u, 2u}) {
    ZeMemoryStream stream(const_cast<uint8_t*>(data), u32(size), ZeMemoryStream::kReadable);
    rTexture texture;
    texture.setPath("fuzz");
    texture.setQuality(quality);
    if (texture.load(&stream)) rTexture::getTextureKind(&texture);
  }
  render()->purgeDeferred();
  return 0;
}
