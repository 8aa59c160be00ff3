// Fuzz target of the GL backend's shader blob reader: any bytes are read or
// refused, never read past.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gpu/GlShaderBlob.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (size_t(1) << 20)) return 0;
  // A copy of exactly the input's size, so a sanitizer catches any overread.
  const std::vector<uint8_t> bytes(data, data + size);
  gpu::gl::ShaderBlob blob;
  std::string error;
  gpu::gl::readShaderBlob(bytes.data(), bytes.size(), &blob, &error);
  return 0;
}
