// Fuzz target: stream request tables, loaded from memory (no manager, so no
// source is fetched); when one loads, the table is written and must load again.
#include <cstdint>

#include "fuzz/FuzzResource.h"
#include "sound/rSoundStreamRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rSoundStreamRequest table;
  if (!fuzz::loadInput(table, data, size)) return 0;
  for (u32 i = 0; i < table.getRequestNum(); ++i) table.findRequest(table.getRequest(i)->mReqNo);
  ZeMemoryStream out;
  table.writeBinary(&out);
  ZeMemoryStream again(out.getBuffer(), out.tell(), ZeMemoryStream::kReadable);
  rSoundStreamRequest reloaded;
  if (out.tell() > 0 && !reloaded.load(&again)) __builtin_trap();
  return 0;
}
