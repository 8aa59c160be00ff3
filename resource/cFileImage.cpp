// The checked memory-image reader shared by the image formats.
#include "resource/cFileImage.h"

#include <cstdio>

#include "core/ZeError.h"
#include "core/io/ZeStream.h"
#include "core/memory/ZeAllocator.h"
#include "resource/sResource.h"

namespace {
// Allocation and release both go through here, so a block returns to the heap it came from.
ZeAllocator* imageHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotResource); }
}  // namespace

void cFileImage::setFile(const char* file) {
  // Names longer than 63 characters are cut to fit.
  std::snprintf(mFile, sizeof mFile, "%s", file && file[0] ? file : "(unnamed)");
}

void cFileImage::reset() {
  if (mpData) imageHeap()->free(mpData);
  mpData = nullptr;
  mSize = 0;
  mTextEnd = 0;
}

void cFileImage::findLastZero() {
  // Searches backwards for the last zero byte: the bytes a, b, 0, c give 3, so a text at offset 3
  // is refused. With no zero at all the result is 0 and every text is refused.
  mTextEnd = mSize;
  while (mTextEnd > 0 && mpData[mTextEnd - 1] != 0) --mTextEnd;
}

bool cFileImage::read(ZeStream* stream, const char* file) {
  reset();
  // Set before the first check, so that a failure names this file and not the previous one.
  setFile(file);
  mbFailed = false;
  if (!stream) return fail("stream");
  const u32 size = stream->getSize();
  const u32 at = stream->tell();
  // The comparison keeps the unsigned difference from wrapping when the position is past the end.
  const u32 left = size > at ? size - at : 0;
  if (left == 0) return fail("file size (empty)");
  mpData = static_cast<u8*>(imageHeap()->alloc(left, kAlignment));
  if (!mpData) return fail("file size (out of memory)", left);
  mSize = left;
  u32 done = 0;
  // The stream may deliver its data in pieces; a read of 0 bytes ends the loop.
  while (done < left) {
    const u32 n = stream->read(mpData + done, left - done);
    if (n == 0) break;
    done += n;
  }
  if (done != left) {
    reset();
    return fail("file size (short read)", done);
  }
  findLastZero();
  return true;
}

bool cFileImage::assign(const void* data, u32 size, const char* file) {
  reset();
  setFile(file);
  mbFailed = false;
  if (!data || size == 0) return fail("file size (empty)");
  mpData = static_cast<u8*>(imageHeap()->alloc(size, kAlignment));
  if (!mpData) return fail("file size (out of memory)", size);
  // The source must lie outside this image, whose old block is already freed.
  std::memcpy(mpData, data, size);
  mSize = size;
  findLastZero();
  return true;
}

bool cFileImage::checkRange(u32 offset, u64 count, u32 stride, u32 alignment, const char* field) {
  if (!mpData) return fail(field);
  if (alignment > 1 && offset % alignment != 0) return fail(field, offset);
  // Has to precede the subtraction below. An offset equal to the size passes and leaves room for
  // zero records only; with 100 bytes, offset 40 and stride 16, three fit.
  if (offset > mSize) return fail(field, offset);
  // Divided rather than multiplied: a count from a file may be near 2^64.
  if (stride != 0 && count > (mSize - offset) / stride) return fail(field, count);
  return true;
}

const char* cFileImage::getString(u32 offset, const char* field) {
  // mTextEnd never exceeds the size, so this one comparison also covers offsets outside the image.
  if (!mpData || offset >= mTextEnd) {
    fail(field, offset);
    return nullptr;
  }
  return reinterpret_cast<const char*>(mpData + offset);
}

// The file on disk that holds the image, when the resource manager reads one
// for this thread: the image's own name is a resource path, or an entry of it.
bool cFileImage::fail(const char* field) {
  if (!mbFailed) {
    const char* file = sResource::getReadingFile();
    ZeMessageSink::report(ZeMessageSink::kOutputError, "%s: bad %s%s%s%s\n", mFile, field, file ? " (in \"" : "",
                          file ? file : "", file ? "\")" : "");
  }
  mbFailed = true;
  return false;
}

bool cFileImage::fail(const char* field, u64 value) {
  char text[96];
  std::snprintf(text, sizeof text, "%s (%llu)", field, static_cast<unsigned long long>(value));
  return fail(text);
}
