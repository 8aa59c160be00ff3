// Small run-time helpers.
#include "core/object/ZeRuntime.h"

#include <cstring>

bool ZeRuntime::isEqualGuid(const void* a, const void* b) {
  u32 wa[4], wb[4];
  // Copying first lets a and b have any alignment; each needs 16 readable bytes.
  std::memcpy(wa, a, 16);
  std::memcpy(wb, b, 16);
  return wa[0] == wb[0] && wa[1] == wb[1] && wa[2] == wb[2] && wa[3] == wb[3];
}
