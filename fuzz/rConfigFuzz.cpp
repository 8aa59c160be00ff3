// Fuzz target: configuration resources, loaded from memory and, when they
// load, asked for keys of the sample file and texts taken from the input.
#include <cstdint>
#include <string>

#include "fuzz/FuzzResource.h"
#include "resource/rConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rConfig config;
  if (!fuzz::loadInput(config, data, size)) return 0;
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
