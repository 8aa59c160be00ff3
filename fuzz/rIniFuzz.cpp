// Fuzz target: ini text tables; every load answers true, and every value
// registered has a name and reads back through its property.
#include <cstring>

#include "fuzz/FuzzResource.h"
#include "game/flow/script/resource/rIni.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rIni table;
  if (!fuzz::loadInput(table, data, size)) __builtin_trap();
  u32 sum = 0;
  for (ZeProperty* p = table.getPropertyList()->getLast(); p; p = p->mpNewer) {
    if (!p->mpName || !*p->mpName) __builtin_trap();
    if (table.find(p->mpName, p->mType) == nullptr) __builtin_trap();
    sum += p->mType == ZeProperty::kString ? u32(std::strlen(p->getString())) : p->getU32();
  }
  (void)sum;
  return 0;
}
