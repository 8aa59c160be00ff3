// ZeStreamReader: values come from the buffer; large reads bypass it.
#include "core/ZeStreamReader.h"

#include <cstring>

#include "core/ZeAllocator.h"
#include "core/ZeStream.h"

namespace {
// Hands out a stream's bytes through a buffer in which mIndex to mValid marks what is still
// unread. The fixed-width readers wider than a byte go through take, which refills when too little
// is held, while a large read empties the buffer and then goes to the stream directly. Running out
// of data sets mbShort and yields zeros or a shorter count. The buffer goes back to the Work slot,
// so that slot must hold the same allocator from construction to destruction.
ZeAllocator* zeReaderAllocator() { return ZeAllocator::getSlot(ZeAllocator::kSlotWork); }
}  // namespace

ZeStreamReader::ZeStreamReader(ZeStream* stream, u32 bufferSize) : mpStream(stream) {
  // The widest take is the 16 bytes of readFloat4, which must fit after one refill.
  if (bufferSize < 16) bufferSize = 16;
  mpBuffer = static_cast<u8*>(zeReaderAllocator()->alloc(bufferSize, 128));
  mSize = mpBuffer ? bufferSize : 0;
  mStreamBase = stream ? stream->tell() : 0;
}

ZeStreamReader::~ZeStreamReader() {
  if (mpBuffer) zeReaderAllocator()->free(mpBuffer);
}

bool ZeStreamReader::refill() {
  u32 unread = mValid - mIndex;
  // A value can straddle two fills: its first bytes move to the front and the rest land behind
  // them.
  if (unread && mIndex) std::memmove(mpBuffer, mpBuffer + mIndex, unread);
  mIndex = 0;
  mValid = unread;
  while (mpStream && mValid < mSize) {
    u32 got = mpStream->read(mpBuffer + mValid, mSize - mValid);
    // A short read is not the end; only zero bytes is.
    if (got == 0) break;
    mValid += got;
    mStreamBytes += got;
  }
  return mValid > 0;
}

void ZeStreamReader::take(void* out, u32 width) {
  if (mValid - mIndex < width) refill();
  u32 avail = mValid - mIndex;
  if (avail >= width) {
    std::memcpy(out, mpBuffer + mIndex, width);
    mIndex += width;
    return;
  }
  // The end of the data: what is left, then zeros.
  mbShort = true;
  std::memset(out, 0, width);
  std::memcpy(out, mpBuffer + mIndex, avail);
  mIndex += avail;
}

u8 ZeStreamReader::readU8() {
  if (mIndex >= mValid && !refill()) {
    mbShort = true;
    return 0;
  }
  return mpBuffer[mIndex++];
}

u16 ZeStreamReader::readU16() {
  u16 v;
  take(&v, 2);
  return v;
}

u32 ZeStreamReader::readU32() {
  u32 v;
  take(&v, 4);
  return v;
}

u64 ZeStreamReader::readU64() {
  u64 v;
  take(&v, 8);
  return v;
}

f32 ZeStreamReader::readF32() {
  f32 v;
  take(&v, 4);
  return v;
}

f64 ZeStreamReader::readF64() {
  f64 v;
  take(&v, 8);
  return v;
}

void ZeStreamReader::readFloat3(f32* out) { take(out, 12); }
void ZeStreamReader::readFloat4(f32* out) { take(out, 16); }

u32 ZeStreamReader::read(void* buffer, u32 n) {
  u8* dst = static_cast<u8*>(buffer);
  u32 held = mValid - mIndex;
  if (held > n) {
    std::memcpy(dst, mpBuffer + mIndex, n);
    mIndex += n;
    return n;
  }
  std::memcpy(dst, mpBuffer + mIndex, held);
  // Marked empty so that the refill below does not keep bytes already handed out.
  mIndex = mValid = 0;
  u32 done = held;
  while (done < n && mpStream) {
    u32 got = mpStream->read(dst + done, n - done);
    if (got == 0) break;
    done += got;
    mStreamBytes += got;
  }
  if (done < n) mbShort = true;
  refill();
  return done;
}

u32 ZeStreamReader::readString(char* buffer, u32 max) {
  u32 kept = 0;
  for (;;) {
    if (mIndex >= mValid && !refill()) {
      mbShort = true;
      break;
    }
    // Scan the buffered bytes for the NUL in one go.
    const u8* start = mpBuffer + mIndex;
    u32 avail = mValid - mIndex;
    const void* nul = std::memchr(start, 0, avail);
    u32 len = nul ? u32(static_cast<const u8*>(nul) - start) : avail;
    // Text past max is dropped but still consumed up to its NUL, and the buffer needs max + 1
    // bytes.
    u32 keep = len < max - kept ? len : max - kept;
    std::memcpy(buffer + kept, start, keep);
    kept += keep;
    mIndex += nul ? len + 1 : len;
    if (nul) break;
  }
  buffer[kept] = '\0';
  return kept;
}

void ZeStreamReader::skip(u32 n) {
  while (n) {
    if (mIndex >= mValid && !refill()) {
      mbShort = true;
      return;
    }
    u32 avail = mValid - mIndex;
    u32 step = avail < n ? avail : n;
    mIndex += step;
    n -= step;
  }
}

void ZeStreamReader::alignSkip(u32 n) {
  if (n == 0) return;
  // n must be a power of two: at position 13 with n 8 the pad is 3, at 16 the outer mask turns 8
  // into 0.
  u32 pad = (n - (tell() & (n - 1))) & (n - 1);
  skip(pad);
}
