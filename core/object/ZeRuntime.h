// Small run-time helpers shared by the engine's systems.
#pragma once

#include "core/ZeTypes.h"

struct ZeRuntime {
  // True when the two 16-byte identifiers are equal (compared word by word).
  static bool isEqualGuid(const void* a, const void* b);
};
