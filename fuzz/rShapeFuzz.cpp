// Fuzz target: shapes, loaded from memory onto the null device and, when they
// load, their tables read and the file saved from the key textures.
#include <cstdint>

#include "core/app/ZeRegistry.h"
#include "fuzz/FuzzResource.h"
#include "render/device/sRender.h"
#include "render/resource/rShape.h"

namespace {
sRender* shapeFuzzRender() {
  // Settings are read from a folder that does not exist: defaults only.
  static sRender* instance = [] {
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, "/nonexistent/gw_fuzz/config.ini");
    return sRender::newInstance();
  }();
  return instance;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!shapeFuzzRender()) return 0;
  {
    rShape shape;
    if (fuzz::loadInput(shape, data, size)) {
      u32 parts = 0;
      for (u32 k = 0; k < shape.mTotalKeyNum; ++k) parts += shape.getTarget(shape.getKey(k)->getTarget())->getPart();
      (void)parts;
      ZeMemoryStream saved;
      shape.save(&saved);
    }
  }
  shapeFuzzRender()->purgeDeferred();
  return 0;
}
