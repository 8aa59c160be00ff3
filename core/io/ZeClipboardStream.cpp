// ZeClipboardStream over the platform clipboard.
#include "core/io/ZeClipboardStream.h"

#include <cstring>

#include "core/memory/ZeAllocator.h"
#include "platform/os/Clipboard.h"

// Holds the text in one block from the work slot and touches the platform clipboard only at the
// two ends: openRead copies the text in, and close publishes what write has gathered. The mode and
// the block pointer together decide whether read and write do anything, so a failed open leaves a
// stream that refuses both. While writing, mSize is the capacity, and grow swaps in a larger
// block.
ZE_DTI_DEFINE(ZeClipboardStream, ZeStream, 0, 0)

namespace {
ZeAllocator* zeClipboardAllocator() { return ZeAllocator::getSlot(ZeAllocator::kSlotWork); }
constexpr u64 kZeClipboardMaxCapacity = 0x80000000ull;
}  // namespace

ZeClipboardStream::~ZeClipboardStream() { close(); }

bool ZeClipboardStream::openRead() {
  close();
  size_t size = os::clipboard().getText(nullptr, 0);
  if (size == 0 || size >= kZeClipboardMaxCapacity) return false;
  mpData = static_cast<u8*>(zeClipboardAllocator()->alloc(u32(size) + 1, 16));
  if (!mpData) return false;
  size = os::clipboard().getText(reinterpret_cast<char*>(mpData), size);
  mpData[size] = 0;
  mSize = u32(size);
  mPosition = 0;
  mMode = kModeRead;
  return true;
}

bool ZeClipboardStream::openWrite(u32 capacity, u32 format) {
  close();
  if (capacity < kMinCapacity) capacity = kMinCapacity;
  // The mode is set before the block exists; if grow fails, mpData stays null and isWritable still
  // answers false.
  mMode = kModeWrite;
  mFormat = format;
  return grow(capacity);
}

// The old block is freed only after the new one is in hand, so a refused or failed call leaves the
// stream as it was.
bool ZeClipboardStream::grow(u64 capacity) {
  if (capacity >= kZeClipboardMaxCapacity) return false;
  u8* block = static_cast<u8*>(zeClipboardAllocator()->alloc(u32(capacity), 16));
  if (!block) return false;
  std::memset(block, 0, size_t(capacity));
  if (mpData) {
    std::memcpy(block, mpData, mPosition < mSize ? mPosition : mSize);
    zeClipboardAllocator()->free(mpData);
  }
  mpData = block;
  mSize = u32(capacity);
  return true;
}

void ZeClipboardStream::close() {
  if (mMode == kModeWrite && mpData) {
    // The text and its NUL (the capacity always exceeds the position).
    u32 length = mPosition < mSize ? mPosition : mSize - 1;
    mpData[length] = 0;
    os::clipboard().setText(reinterpret_cast<const char*>(mpData), length);
  }
  if (mpData) zeClipboardAllocator()->free(mpData);
  mpData = nullptr;
  mPosition = 0;
  mFormat = 0;
  mSize = 0;
  mMode = kModeNone;
}

u32 ZeClipboardStream::read(void* buffer, u32 n) {
  if (!isReadable() || mPosition >= mSize) return 0;
  if (n > mSize - mPosition) n = mSize - mPosition;
  std::memcpy(buffer, mpData + mPosition, n);
  mPosition += n;
  return n;
}

u32 ZeClipboardStream::write(const void* buffer, u32 n) {
  if (!isWritable()) return 0;
  // Worked in u64 so the doubling cannot wrap before grow refuses it. The loop's >= keeps a byte
  // for the NUL: at position 200 of 256, writing 56 bytes moves to 512.
  u64 capacity = mSize;
  while (u64(mPosition) + n >= capacity) capacity *= 2;
  if (capacity != mSize && !grow(capacity)) return 0;
  std::memcpy(mpData + mPosition, buffer, n);
  mPosition += n;
  return n;
}

void ZeClipboardStream::reserve(u32 n) {
  if (mMode == kModeWrite && mSize < n) grow(n);
}

// Positions are not clamped; read returns 0 at or past mSize. The end origin counts backwards:
// with mSize 100, an offset of 10 gives 90.
u32 ZeClipboardStream::seek(s32 offset, u32 origin) {
  switch (origin) {
    case kSeekSet: mPosition = u32(offset); break;
    case kSeekCurrent: mPosition += u32(offset); break;
    case kSeekEnd: mPosition = mSize - u32(offset); break;
    default: return 0;
  }
  return mPosition;
}
