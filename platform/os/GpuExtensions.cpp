// The process-wide driver-extension form.
#include "platform/os/GpuExtensions.h"

#include <atomic>

namespace os {

namespace {
// Holds the extension form in use as an atomic pointer that is never null, since installing null
// puts this default object back.
GpuExtensions gNoExtensions;
std::atomic<GpuExtensions*> gExtensions{&gNoExtensions};
}  // namespace

GpuExtensions& gpuExtensions() { return *gExtensions.load(std::memory_order_acquire); }
void setGpuExtensions(GpuExtensions* extensions) {
  gExtensions.store(extensions ? extensions : &gNoExtensions, std::memory_order_release);
}

}  // namespace os
