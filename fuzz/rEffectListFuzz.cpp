// Fuzz target: effect lists ("efl"). Without a resource manager every named
// resource is missing, so the target exercises the checks of the header,
// the entry table, the typed offsets, the move blocks' child offsets and the
// path fields. A refused file leaves the list empty; an accepted one reads
// every entry's blocks inside its data and saves back to the bytes it read
// (the reserved word 0). An effect unit then builds its groups from the
// list and steps it: every block, curve and count it reads lies inside the
// data, or the build refuses.
#include <cstdlib>
#include <vector>

#include "core/io/ZeMemoryStreamBytes.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "fuzz/FuzzResource.h"

namespace {

// Work blocks from the C heap.
class FuzzEffect : public uEffectVFR {
public:
  ~FuzzEffect() override {
    releaseGroups();
    setEffectList(nullptr);
  }
  void* allocWork(u32 size) override { return std::aligned_alloc(32, (size_t(size) + 31) & ~size_t(31)); }
  void freeWork(void* block) override { std::free(block); }
};

void playList(rEffectList& list) {
  FuzzEffect unit;
  unit.setEffectList(&list);
  const u32 built = unit.getGeneratorNum();
  // Nothing built is a failure the unit reports, but for a list of no
  // entries, which leaves the unit standing without groups.
  if (!built && list.mListNum && !(unit.mMode & uEffectVFR::kModeFailures)) __builtin_trap();
  for (u32 i = 0; i < built; ++i) unit.updateGroupMatrix(*unit.getGroup(i));
  for (int frame = 0; frame < 3; ++frame) unit.move();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rEffectList list;
  if (!fuzz::loadInput(list, data, size)) {
    if (list.getData() || list.getRecordNum() || list.mListNum) __builtin_trap();
    return 0;
  }
  for (u32 e = 0; e < list.mListNum; ++e)
    for (u32 w = 0; w < 4; ++w) {
      u32 room = 0;
      const u8* entry = list.getData() + e * rEffectList::kEntrySize + 4 * w;
      const u32 word = u32(entry[0]) | (u32(entry[1]) << 8) | (u32(entry[2]) << 16) | (u32(entry[3]) << 24);
      const u8* block = list.getBlock(word, &room);
      if ((word >= 256) != (block != nullptr)) __builtin_trap();
      if (block && (block < list.getData() || block + room != list.getData() + list.getDataSize())) __builtin_trap();
    }
  if (list.getRecordNum() < list.mListNum) __builtin_trap();
  playList(list);
  ZeMemoryStream written;
  if (!list.save(&written)) __builtin_trap();
  const std::vector<u8> bytes = writtenBytes(written);
  if (bytes.size() != rEffectList::kHeaderSize + list.getDataSize()) __builtin_trap();
  for (size_t i = 0; i < bytes.size(); ++i)
    if ((i < 28 || i >= 32) && bytes[i] != data[i]) __builtin_trap();
  return 0;
}
