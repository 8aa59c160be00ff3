// ZeMemoryCachedStream: the window moves in whole window sizes; leaving it
// writes it back to the backing file and reads the new one in.
#include "core/io/ZeMemoryCachedStream.h"

#include <cstring>

#include "core/memory/ZeAllocator.h"
#include "core/io/ZeFile.h"

// Keeps one window of a stream in memory and pages it against a file, so the buffer stays one
// window long however much is written. read and write copy up to the window's end, then call seek,
// which does the paging. They share mPosition, while mLength, raised by write, bounds read and
// seek. setup must come first, because write refuses a zero window size.
ZE_DTI_DEFINE(ZeMemoryCachedStream, ZeStream, 0, 0)

namespace {
ZeAllocator* zeCachedAllocator() { return ZeAllocator::getSlot(ZeAllocator::kSlotWork); }
}  // namespace

ZeMemoryCachedStream::~ZeMemoryCachedStream() {
  close();
  mPath[0] = '\0';
}

bool ZeMemoryCachedStream::setup(const char* path, u32 windowSize) {
  // Runs while mWindowSize still matches the old buffer, since the flush writes that many bytes. A
  // refused setup has therefore already closed the stream.
  close();
  if (!path || !*path || std::strlen(path) >= kPathSize || windowSize == 0) return false;
  std::strcpy(mPath, path);
  mWindowSize = windowSize;
  return true;
}

bool ZeMemoryCachedStream::isReadable() { return mpFile ? mpFile->isReadable() : true; }
bool ZeMemoryCachedStream::isWritable() { return mpFile ? mpFile->isWritable() : true; }

bool ZeMemoryCachedStream::ensureFile() {
  if (!mpFile) {
    mpFile = new ZeFile;
    if (mpFile) mpFile->open(mPath, ZeFile::kModeReadWrite);
  }
  return mpFile && mpFile->isWritable();
}

void ZeMemoryCachedStream::spillWindow() {
  if (!mpWindow) return;
  mpFile->seek(s32(mWindowStart), ZeFile::kSeekSet);
  mpFile->write(mpWindow, mWindowSize);
}

u32 ZeMemoryCachedStream::seek(s32 offset, u32 origin) {
  u32 target;
  switch (origin) {
    case kSeekSet: target = u32(offset); break;
    case kSeekCurrent: target = mPosition + u32(offset); break;
    case kSeekEnd: target = mLength - u32(offset); break;
    default: return 0;
  }
  // Offsets wrap as u32: -10 from position 100 gives 90, but from position 4 it gives a huge
  // target, which leaves the position alone.
  if (target > mLength) return mPosition;
  if (mWindowSize && (target < mWindowStart || target - mWindowStart >= mWindowSize)) {
    if (!ensureFile()) return 0;
    spillWindow();
    mWindowStart = target - target % mWindowSize;
    if (mpWindow) {
      u32 fileSize = mpFile->getSize();
      u32 avail = fileSize > mWindowStart ? fileSize - mWindowStart : 0;
      mpFile->seek(s32(mWindowStart), ZeFile::kSeekSet);
      mpFile->read(mpWindow, avail < mWindowSize ? avail : mWindowSize);
    }
  }
  mPosition = target;
  return mPosition;
}

u32 ZeMemoryCachedStream::read(void* buffer, u32 n) {
  if (!isReadable() || !mpWindow || mPosition >= mLength) return 0;
  if (n > mLength - mPosition) n = mLength - mPosition;
  u8* dst = static_cast<u8*>(buffer);
  u32 left = n;
  // With >=, a request ending on the window's edge moves it at once, keeping mPosition inside.
  // Window 4096, position 4000, 200 bytes: 96 are copied, seek loads the window at 4096, and the
  // last copy takes 104.
  while (mPosition + left >= mWindowStart + mWindowSize) {
    u32 chunk = mWindowStart + mWindowSize - mPosition;
    std::memcpy(dst, mpWindow + (mPosition - mWindowStart), chunk);
    dst += chunk;
    left -= chunk;
    u32 before = mPosition;
    // A window that cannot move (no backing file) ends the read here.
    if (seek(s32(chunk), kSeekCurrent) != before + chunk) return n - left;
    if (left == 0) return n;
  }
  std::memcpy(dst, mpWindow + (mPosition - mWindowStart), left);
  mPosition += left;
  return n;
}

u32 ZeMemoryCachedStream::write(const void* buffer, u32 n) {
  if (!isWritable() || mWindowSize == 0) return 0;
  if (!mpWindow) {
    mpWindow = static_cast<u8*>(zeCachedAllocator()->alloc(mWindowSize, 16));
    if (!mpWindow) return 0;
    // Spills write the whole window, so its unwritten part must not hold stray memory.
    std::memset(mpWindow, 0, mWindowSize);
  }
  const u8* src = static_cast<const u8*>(buffer);
  u32 left = n;
  while (mPosition + left >= mWindowStart + mWindowSize) {
    u32 chunk = mWindowStart + mWindowSize - mPosition;
    std::memcpy(mpWindow + (mPosition - mWindowStart), src, chunk);
    src += chunk;
    left -= chunk;
    // Raised before the seek, which refuses a target past mLength.
    if (mPosition + chunk > mLength) mLength = mPosition + chunk;
    u32 before = mPosition;
    if (seek(s32(chunk), kSeekCurrent) != before + chunk) return n - left;
    if (left == 0) return n;
  }
  std::memcpy(mpWindow + (mPosition - mWindowStart), src, left);
  if (mPosition + left > mLength) mLength = mPosition + left;
  mPosition += left;
  return n;
}

void ZeMemoryCachedStream::reserve(u32 n) {
  if (n < mLength) mLength = n;
}

void ZeMemoryCachedStream::flush() {
  if (!mpWindow || !isWritable()) return;
  if (ensureFile()) spillWindow();
}

void ZeMemoryCachedStream::close() {
  // Must come before the free and the delete, as it needs both window and file. Path and window
  // size survive, so writing can start again without setup.
  flush();
  if (mpWindow) zeCachedAllocator()->free(mpWindow);
  mpWindow = nullptr;
  delete mpFile;
  mpFile = nullptr;
  mPosition = 0;
  mWindowStart = 0;
  mLength = 0;
}
