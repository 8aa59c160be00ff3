// Fuzz target of the placement name keys: any bytes (cut at the first zero,
// as a name is) are read for the loop pieces' "_MS" and "_SP" numbers. The
// answer is -1 or a value in the s32 range that the digits after the key's
// first occurrence give, and never reads past the name's end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/pawn/sub/cSub.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (size_t(1) << 16)) return 0;
  // The exact length, so the sanitizer sees any read past the end.
  const std::string name(reinterpret_cast<const char*>(data), size);
  const char* text = name.c_str();
  for (const s32 value : {cSub::getNameMS(text), cSub::getNameSP(text), cSub::getNameValue(text, "_ms", false)})
    if (value < -1) __builtin_trap();
  if (cSub::getNameValue(text, "", true) != -1) __builtin_trap();
  return 0;
}
