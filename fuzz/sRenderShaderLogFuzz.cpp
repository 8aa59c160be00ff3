// Fuzz target of the shader-use log check: any byte string is either kept,
// with every record it counts inside the bytes, or refused.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/ZeError.h"
#include "render/device/sRender.h"

namespace {

void quiet(const char*, void*) {}

// Refusals report a line each: at fuzzing speed the log would fill the disk.
void silenceDiagnostics() {
  static const bool done = [] {
    ZeMessageSink::global().mOutput[ZeMessageSink::kOutputError] = quiet;
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  silenceDiagnostics();
  if (!sRender::checkShaderLog(data, size, "fuzz")) return 0;
  // Kept: walk every record the header counts, as warming would.
  uint32_t count;
  std::memcpy(&count, data + 8, 4);
  volatile uint32_t sum = 0;
  for (uint64_t i = 0; i < count; ++i) {
    uint32_t record[2];
    std::memcpy(record, data + 16 + 8 * i, 8);
    sum = sum + record[0] + record[1];
  }
  return 0;
}
