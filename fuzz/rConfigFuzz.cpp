// Fuzz target: configuration resources, loaded from memory and, when they
// load, asked for keys of the sample file and texts taken from the input.
#include <cstdint>
#include <string>

#include "core/ZeError.h"
#include "core/io/ZeMemoryStream.h"
#include "resource/rConfig.h"

namespace {
void quiet(const char*, void*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 24)) return 0;
  ZeMessageSink::global().mOutput[ZeMessageSink::kOutputError] = quiet;
  ZeMemoryStream stream(const_cast<uint8_t*>(data), u32(size), ZeMemoryStream::kReadable);
  rConfig config;
  config.setPath("fuzz");
  if (!config.load(&stream)) return 0;
  // A text from the input's tail, where the writer puts the string pool.
  const std::string tail(reinterpret_cast<const char*>(data) + size / 2, size - size / 2);
  const char* taken = tail.c_str();
  const char* sections[] = {"Render", "render", "Empty", taken};
  const char* keys[] = {"Shadow", "Bloom", "Key", taken};
  const char* variants[] = {"", "low", "low high", taken};
  for (const char* s : sections)
    for (const char* k : keys)
      for (const char* v : variants) config.lookup(s, k, v);
  return 0;
}
