// Shared start of the fuzz targets that need the render and shader systems
// on the null device. Kept apart from FuzzResource.h so that targets below
// the render layer do not see its headers.
#pragma once

#include "core/app/ZeRegistry.h"
#include "render/device/sRender.h"
#include "render/shader/sShader.h"

namespace fuzz {

// Started once for the whole run and kept; false when the render system
// could not start.
inline bool renderSystems() {
  // Settings are read from a folder that does not exist: defaults only.
  static const bool ready = [] {
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, "/nonexistent/gw_fuzz/config.ini");
    static sRender* render = sRender::newInstance();
    static sShader* shader = new sShader;
    return render && shader;
  }();
  return ready;
}

}  // namespace fuzz
