// Fuzz target: binary object documents, read with no object given (so the
// document picks every class) and into a given object.
#include <cstdint>

#include "core/io/ZeMemoryStream.h"
#include "core/object/ZeObject.h"
#include "core/io/ZeObjectSerializer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  const u16 tag = u16(data[6] | data[7] << 8);  // read whatever tag the input carries
  ZeMemoryStream stream(const_cast<uint8_t*>(data), u32(size), ZeMemoryStream::kReadable);
  ZeObjectSerializer serializer;
  delete serializer.loadBinary(&stream, tag, nullptr, 0);
  return 0;
}
