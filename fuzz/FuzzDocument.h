// Shared check of the physics document fuzz targets: an input either is
// refused or loads into a resource whose saved form loads again. Binary forms
// must then save to the same bytes; XML forms print floats with six decimals,
// so their second save is only checked for loading.
#pragma once

#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "fuzz/FuzzResource.h"

namespace fuzz {

inline std::vector<u8> savedBytes(cResource& resource, bool* ok) {
  ZeMemoryStream out;
  *ok = resource.save(&out);
  return std::vector<u8>(out.getBuffer(), out.getBuffer() + out.tell());
}

// `check` (first, second) compares what the two loads hold.
template <class Resource, class Check>
void physDocumentRoundTrip(const uint8_t* data, size_t size, bool exact, Check check) {
  Resource first;
  if (!loadInput(first, data, size)) return;
  bool ok = false;
  std::vector<u8> saved = savedBytes(first, &ok);
  if (!ok) __builtin_trap();
  Resource second;
  ZeMemoryStream in(saved.data(), u32(saved.size()), ZeMemoryStream::kReadable);
  if (!second.load(&in)) __builtin_trap();
  check(first, second);
  if (!exact) return;
  const std::vector<u8> again = savedBytes(second, &ok);
  if (!ok || again != saved) __builtin_trap();
}

}  // namespace fuzz
