// Fuzz target: Ogg Vorbis sound sources, parsed from memory through the
// libvorbisfile callbacks.
#include <cstdint>

#include "core/ZeError.h"
#include "core/io/ZeMemoryStream.h"
#include "sound/rSoundSource.h"

namespace {
void quiet(const char*, void*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 22)) return 0;
  ZeMessageSink::global().mOutput[ZeMessageSink::kOutputError] = quiet;
  ZeMemoryStream stream(const_cast<uint8_t*>(data), u32(size), ZeMemoryStream::kReadable);
  rSoundSourceMusic source;
  source.setPath("fuzz");
  source.load(&stream);
  return 0;
}
