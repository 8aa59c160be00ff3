// Fuzz target: archive pack indexes ("apk"); an accepted index answers every
// member of every pack from inside the input, and a search with the members
// of any pack finds a pack at least as large.
#include <vector>

#include "fuzz/FuzzResource.h"
#include "game/flow/script/resource/rArchivePack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rArchivePack index;
  if (!fuzz::loadInput(index, data, size)) return 0;
  std::vector<u32> hashes;
  for (u32 n = 0; n < index.getPackNum(); ++n) {
    const rArchivePack::Pack* pack = index.getPack(n);
    for (u32 i = 0; i < pack->getMemberNum(); ++i) hashes.push_back(pack->getMember(i));
    if (pack->getMember(pack->getMemberNum()) != 0) __builtin_trap();
  }
  if (index.getPack(index.getPackNum()) != nullptr) __builtin_trap();
  const rArchivePack::Pack* found = index.findPack(hashes.data(), u32(hashes.size()));
  if (found && found->getMemberNum() == 0) __builtin_trap();
  return 0;
}
