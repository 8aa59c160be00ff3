// ZeMemoryStream: owned blocks grow by doubling; caller memory has a hard end.
#include "core/io/ZeMemoryStream.h"

#include <cstring>

#include "core/memory/ZeAllocator.h"

// Reads and writes one block through a shared position; kOwned decides whether write may move to a
// larger block or must stop at the end. getSize gives the capacity, so tell shows how far writing
// has come. After close, read and write return 0 until setBuffer, or reserve on an owned stream,
// supplies a block.
ZE_DTI_DEFINE(ZeMemoryStream, ZeStream, 0, 0)

namespace {
// Owned blocks stay below this size, so positions and sizes fit their u32 fields.
constexpr u64 kZeMemoryStreamMaxCapacity = 0x80000000ull;
}  // namespace

ZeMemoryStream::ZeMemoryStream() {
  mpAllocator = ZeAllocator::getSlot(ZeAllocator::kSlotWork);
  mpData = static_cast<u8*>(mpAllocator->alloc(kInitialCapacity, 16));
  mCapacity = mpData ? kInitialCapacity : 0;
  mFlags = kWritable | kOwned;
}

ZeMemoryStream::ZeMemoryStream(void* data, u32 capacity, u32 flags) { setBuffer(data, capacity, flags); }

ZeMemoryStream::~ZeMemoryStream() { close(); }

void ZeMemoryStream::setBuffer(void* data, u32 capacity, u32 flags) {
  close();
  mpData = static_cast<u8*>(data);
  mCapacity = capacity;
  // Masking out kOwned keeps close from freeing caller memory and write from growing it.
  mFlags = flags & (kReadable | kWritable);
  mPosition = 0;
}

bool ZeMemoryStream::isReadable() { return (mFlags & kReadable) && mpData && mCapacity; }
bool ZeMemoryStream::isWritable() { return (mFlags & (kWritable | kOwned)) && mpData; }

void ZeMemoryStream::close() {
  if ((mFlags & kOwned) && mpData) mpAllocator->free(mpData);
  mpData = nullptr;
  mPosition = 0;
  mCapacity = 0;
}

u32 ZeMemoryStream::read(void* buffer, u32 n) {
  if (!isReadable() || mPosition >= mCapacity) return 0;
  if (n > mCapacity - mPosition) n = mCapacity - mPosition;
  std::memcpy(buffer, mpData + mPosition, n);
  mPosition += n;
  return n;
}

bool ZeMemoryStream::moveTo(u64 capacity) {
  if (capacity >= kZeMemoryStreamMaxCapacity) return false;
  u8* block = static_cast<u8*>(mpAllocator->alloc(u32(capacity), 16));
  if (!block) return false;
  // Only bytes before the position move to the new block; the cap matters when seek has gone past
  // the old end.
  u32 keep = mPosition < mCapacity ? mPosition : mCapacity;
  if (mpData) {
    std::memcpy(block, mpData, keep);
    mpAllocator->free(mpData);
  }
  mpData = block;
  mCapacity = u32(capacity);
  return true;
}

u32 ZeMemoryStream::write(const void* buffer, u32 n) {
  if (!isWritable()) return 0;
  if (mFlags & kOwned) {
    // Growth happens when the write would reach the capacity, not only pass it.
    u64 capacity = mCapacity ? mCapacity : kInitialCapacity;
    while (u64(mPosition) + n >= capacity) capacity *= 2;
    // Position 4000 plus 96 bytes reaches 4096, so the block becomes 8192. If the move fails,
    // nothing is written and the old block stays.
    if (capacity != mCapacity && !moveTo(capacity)) return 0;
  } else {
    if (mPosition >= mCapacity) return 0;
    if (n > mCapacity - mPosition) n = mCapacity - mPosition;
  }
  std::memcpy(mpData + mPosition, buffer, n);
  mPosition += n;
  return n;
}

void ZeMemoryStream::reserve(u32 n) {
  if ((mFlags & kOwned) && mCapacity < n) moveTo(n);
}

// No range check here: read and write test the position themselves. From the end, offsets count
// backwards: capacity 4096 and offset 96 give 4000.
u32 ZeMemoryStream::seek(s32 offset, u32 origin) {
  switch (origin) {
    case kSeekSet: mPosition = u32(offset); break;
    case kSeekCurrent: mPosition += u32(offset); break;
    case kSeekEnd: mPosition = mCapacity - u32(offset); break;
    default: return 0;
  }
  return mPosition;
}
