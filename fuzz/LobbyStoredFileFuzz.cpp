// Fuzz target: a user file or clip of the lobby as read back from its data
// folder. Whatever its length word and MAC say, the check never reads past
// the bytes, and a file it passes gives exactly the length it holds.
#include <cstdint>
#include <vector>

#include "fuzz/FuzzLobbyStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static online::lobby::Storage storage;
  static const bool opened = !fuzzlobbystore::scratchFolder().empty() &&
                             fuzzlobbystore::openStorage(&storage, fuzzlobbystore::scratchFolder());
  if (!opened) __builtin_trap();
  const std::vector<online::u8> stored(data, data + size);
  std::vector<online::u8> bytes;
  const online::u8 result = storage.unpack(fuzzlobbystore::kPlace, stored, &bytes);
  if (result == online::lobby::kOk && (bytes.size() + 36 != size || bytes.size() > online::lobby::kStorageBlobMax))
    __builtin_trap();
  if (result != online::lobby::kOk && !bytes.empty()) __builtin_trap();
  return 0;
}
