// A physics packfile written by the benchmark's own builder, loaded as the
// game loads one: null when the bytes do not read back as a packfile.
#pragma once

#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "game/flow/physics/cHkxPackfile.h"
#include "game/flow/physics/rHkCollision.h"

namespace benchhkx {

inline rHkCollision* load(const cHkxPackfile& file) {
  std::vector<u8> bytes = file.write();
  auto* resource = new rHkCollision;
  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  if (!resource->load(&stream) || !resource->getPackfile()) {
    resource->release();
    return nullptr;
  }
  return resource;
}

}  // namespace benchhkx
