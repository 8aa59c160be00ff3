// Fuzz target: random request tables, loaded from memory; when one loads,
// each record is drawn from and the table written.
#include <cstdint>

#include "core/ZeError.h"
#include "core/io/ZeMemoryStream.h"
#include "sound/rSoundRandom.h"

namespace {
void quiet(const char*, void*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 24)) return 0;
  ZeMessageSink::global().mOutput[ZeMessageSink::kOutputError] = quiet;
  ZeMemoryStream stream(const_cast<uint8_t*>(data), u32(size), ZeMemoryStream::kReadable);
  rSoundRandom table;
  table.setPath("fuzz");
  if (!table.load(&stream)) return 0;
  for (u32 i = 0; i < table.getRecordNum() && i < 64; ++i)
    sSoundN::pickRandom(table.getRecords()[i].mKey, table.getRecords(), table.getRecordNum());
  ZeMemoryStream out;
  table.save(&out);
  return 0;
}
