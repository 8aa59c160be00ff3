// Fuzz target: render-target texture descriptions, loaded onto the null
// device and, when they load, saved.
#include <cstdint>

#include "core/ZeError.h"
#include "core/app/ZeRegistry.h"
#include "core/io/ZeMemoryStream.h"
#include "render/device/sRender.h"
#include "render/resource/rRenderTargetTexture.h"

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

// Descriptions may rightly ask for targets larger than the null device's
// memory budget, and the render core ends the program when a creation runs
// out of memory; such sizes are not explored here.
static bool tooLarge(const uint8_t* data, size_t size) {
  if (size < 16) return false;
  const u32 width = data[12] | data[13] << 8, height = data[14] | data[15] << 8;
  const bool relative = data[7] & 1;
  const u32 limit = relative ? 4096 : 2048;
  return width > limit || height > limit;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16) || tooLarge(data, size)) return 0;
  ZeMessageSink::global().mOutput[ZeMessageSink::kOutputError] = quiet;
  if (!render()) return 0;
  ZeMemoryStream stream(const_cast<uint8_t*>(data), u32(size), ZeMemoryStream::kReadable);
  rRenderTargetTexture texture;
  texture.setPath("fuzz");
  if (texture.load(&stream)) {
    ZeMemoryStream saved;
    texture.save(&saved);
  }
  render()->purgeDeferred();
  return 0;
}
