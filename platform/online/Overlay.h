// The online service's overlay as the renderer sees it: initialised with the
// device, drawn each frame, told of device resets, shut down. This layer has
// no overlay to draw; it counts the calls so tests can see them.
#pragma once

#include <atomic>

#include "platform/os/OsTypes.h"

namespace online {

class Overlay {
public:
  static Overlay& get() {
    static Overlay overlay;
    return overlay;
  }
  bool initialize(void* device, os::u32 width, os::u32 height, os::u32 language, os::u32 version) {
    mInitializeCount.fetch_add(1, std::memory_order_relaxed);
    return device != nullptr && width && height && language + version + 1 != 0;
  }
  void render() { mRenderCount.fetch_add(1, std::memory_order_relaxed); }
  void onResetDevice(os::u32 width, os::u32 height) { mResetCount.fetch_add(1, std::memory_order_relaxed); }
  void shutdown() { mShutdownCount.fetch_add(1, std::memory_order_relaxed); }

  std::atomic<os::u32> mInitializeCount{0};
  std::atomic<os::u32> mRenderCount{0};
  std::atomic<os::u32> mResetCount{0};
  std::atomic<os::u32> mShutdownCount{0};
};

}  // namespace online
