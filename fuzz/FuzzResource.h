// Shared start of the resource fuzz targets: diagnostics silenced (a fuzzer
// feeds millions of bad files, each worth one line) and the input loaded from
// memory into a resource of the target's class.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/ZeError.h"
#include "core/io/ZeMemoryStream.h"
#include "resource/cResource.h"

namespace fuzz {

// Inputs above this are skipped: the formats' own tests cover large files.
constexpr size_t kMaxInput = size_t(1) << 24;

inline void quiet(const char*, void*) {}

inline void silenceDiagnostics() {
  ZeMessageSink& sink = ZeMessageSink::global();
  sink.mOutput[ZeMessageSink::kOutputMessage] = quiet;
  sink.mOutput[ZeMessageSink::kOutputWarning] = quiet;
  sink.mOutput[ZeMessageSink::kOutputError] = quiet;
}

// True when the input is within bounds and the resource accepted it.
inline bool loadInput(cResource& resource, const uint8_t* data, size_t size) {
  if (size > kMaxInput) return false;
  silenceDiagnostics();
  ZeMemoryStream stream(const_cast<uint8_t*>(data), u32(size), ZeMemoryStream::kReadable);
  resource.setPath("fuzz");
  return resource.load(&stream);
}

// Seeds of targets whose inputs only our own save or write path makes: with
// GW_FUZZ_SEED naming a folder, the first input also writes each (file name,
// bytes) that `make` answers into it.
using Seeds = std::vector<std::pair<std::string, std::vector<u8>>>;
template <class Make>
void writeSeedsOnce(Make make) {
  static const bool written = [&] {
    const char* folder = std::getenv("GW_FUZZ_SEED");
    if (!folder) return false;
    for (const auto& [name, bytes] : Seeds(make()))
      std::ofstream(std::string(folder) + "/" + name, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return true;
  }();
  (void)written;
}

}  // namespace fuzz
