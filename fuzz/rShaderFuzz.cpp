// Fuzz target: shader packages, loaded into a running shader system on the
// null device, saved back and reloaded when they load, then unloaded. The
// system's tables keep what earlier inputs registered, as in a long session.
#include <cstdint>

#include "core/io/ZeMemoryStream.h"
#include "fuzz/FuzzRender.h"
#include "fuzz/FuzzResource.h"
#include "render/device/sRender.h"
#include "render/resource/rShader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::silenceDiagnostics();
  if (!fuzz::renderSystems()) return 0;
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
