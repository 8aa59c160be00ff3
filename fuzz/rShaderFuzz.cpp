// Fuzz target: shader packages, loaded into a running shader system on the
// null device, saved back and reloaded when they load, then unloaded. The
// system's tables keep what earlier inputs registered, as in a long session.
#include <cstdint>

#include "core/app/ZeRegistry.h"
#include "core/io/ZeMemoryStream.h"
#include "fuzz/FuzzResource.h"
#include "render/device/sRender.h"
#include "render/resource/rShader.h"
#include "render/shader/sShader.h"

namespace {
bool systems() {
  // Settings are read from a folder that does not exist: defaults only.
  static const bool ready = [] {
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, "/nonexistent/gw_fuzz/config.ini");
    static sRender* render = sRender::newInstance();
    static sShader* shader = new sShader;
    return render && shader;
  }();
  return ready;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::silenceDiagnostics();
  if (!systems()) return 0;
  rShader package;
  if (fuzz::loadInput(package, data, size)) {
    ZeMemoryStream saved;
    if (package.save(&saved)) {
      rShader again;
      ZeMemoryStream copy(saved.getBuffer(), saved.tell(), ZeMemoryStream::kReadable);
      again.load(&copy);
    }
  }
  package.unload();
  sRender::get()->purgeDeferred();
  return 0;
}
