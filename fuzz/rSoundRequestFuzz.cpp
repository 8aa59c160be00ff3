// Fuzz target: sound request tables, loaded from memory; when one loads,
// every request is looked up and the table is written and must load again.
#include <cstdint>

#include "fuzz/FuzzResource.h"
#include "sound/rSoundRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rSoundRequest table;
  if (!fuzz::loadInput(table, data, size)) return 0;
  for (u32 i = 0; i < table.getRequestNum(); ++i) {
    const rSoundRequest::Request* request = table.getRequest(i);
    if (table.findRequest(request->mReqNo) == nullptr) __builtin_trap();
  }
  ZeMemoryStream out;
  table.writeBinary(&out);
  ZeMemoryStream again(out.getBuffer(), out.tell(), ZeMemoryStream::kReadable);
  rSoundRequest reloaded;
  if (out.tell() > 0 && !reloaded.load(&again)) __builtin_trap();
  return 0;
}
