// Fuzz target: interface sprite layouts ("lsp"); an accepted layout saves and
// loads again.
#include <vector>

#include "fuzz/FuzzResource.h"
#include "game/interface/base/rLayoutSpr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rLayoutSpr layout;
  if (!fuzz::loadInput(layout, data, size)) return 0;
  ZeMemoryStream written;
  if (!layout.save(&written)) __builtin_trap();
  std::vector<u8> bytes(written.getBuffer(), written.getBuffer() + written.tell());
  ZeMemoryStream again(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rLayoutSpr copy;
  if (!copy.load(&again)) __builtin_trap();
  return 0;
}
