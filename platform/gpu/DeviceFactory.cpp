// The choice of backend behind gpu::createFactory: the GL backend when it can
// run (a real video driver, not deselected by its configuration), else the
// headless null backend.
#include "platform/gpu/Device.h"
#include "platform/gpu/GlDevice.h"
#include "platform/gpu/NullDevice.h"

namespace gpu {

Result createFactory(Factory** out) {
  if (!out) return kErrInvalidArg;
  *out = nullptr;
  if (glBackendSelected()) return gl::createGlFactory(out);
  return null::createNullFactory(out);
}

}  // namespace gpu
