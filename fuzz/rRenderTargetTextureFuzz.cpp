// Fuzz target: render-target texture descriptions, loaded onto the null
// device and, when they load, saved.
#include <cstdint>

#include "fuzz/FuzzRender.h"
#include "fuzz/FuzzResource.h"
#include "platform/gpu/NullDevice.h"
#include "render/device/sRender.h"
#include "render/resource/rRenderTargetTexture.h"

namespace {

// The loader bounds a target by the adapter's memory (128 MB on the null
// adapter), and the null device fills what it makes; past this budget the
// device refuses instead, so that the run stays fast and the refusal is
// explored too.
constexpr u64 kFuzzDeviceBudget = 16ull << 20;

bool targetFuzzDevice() {
  static const bool ready = [] {
    if (!fuzz::renderSystems()) return false;
    gpu::NullControl* control = gpu::nullControl(sRender::get()->getDevice());
    if (control) control->setMemoryBudget(control->getMemoryInUse() + kFuzzDeviceBudget);
    return true;
  }();
  return ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::silenceDiagnostics();
  if (!targetFuzzDevice()) return 0;
  rRenderTargetTexture texture;
  if (fuzz::loadInput(texture, data, size)) {
    ZeMemoryStream saved;
    texture.save(&saved);
  }
  texture.unload();
  sRender::get()->purgeDeferred();
  return 0;
}
