// Effect resource data blocks.
#include "effect/resource/EffectDataBlock.h"

#include <cstring>

#include "core/io/ZeStream.h"
#include "core/memory/ZeAllocator.h"

// Holds one heap block for an effect resource and saves a header and block as a single image.
// alloc goes through reset before asking for memory, so after a failure the pointer is null and
// the size 0.
bool EffectDataBlock::alloc(u32 size) {
  reset();
  if (size == 0) return false;
  mpData = static_cast<u8*>(ZeAllocator::getSlot(ZeAllocator::kSlotResource)->alloc(size, 16));
  if (!mpData) return false;
  std::memset(mpData, 0, size);
  mSize = size;
  return true;
}

void EffectDataBlock::reset() {
  if (mpData) ZeAllocator::getSlot(ZeAllocator::kSlotResource)->free(mpData);
  mpData = nullptr;
  mSize = 0;
}

bool writeEffectImage(ZeStream* stream, const u8* header, u32 headerSize, const u8* block, u32 blockSize) {
  if (!stream || !block || blockSize == 0) return false;
  const u64 total = u64(headerSize) + blockSize;
  // The sum is made in 64 bits: in 32, a 16-byte header and 0xFFFFFFF8 block bytes would wrap to
  // 8.
  if (total > 0xFFFFFFFFu) return false;
  ZeAllocator* unit = ZeAllocator::getSlot(ZeAllocator::kSlotUnit);
  u8* image = static_cast<u8*>(unit->alloc(u32(total), 16));
  if (!image) return false;
  std::memcpy(image, header, headerSize);
  std::memcpy(image + headerSize, block, blockSize);
  const bool whole = stream->write(image, u32(total)) == total;
  unit->free(image);
  return whole;
}
