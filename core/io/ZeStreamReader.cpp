// ZeStreamReader: values come from the buffer; large reads bypass it.
#include "core/io/ZeStreamReader.h"

#include <cstring>

#include "core/memory/ZeAllocator.h"
#include "core/io/ZeStream.h"

namespace {
ZeAllocator* zeReaderAllocator() { return ZeAllocator::getSlot(ZeAllocator::kSlotWork); }
}  // namespace

ZeStreamReader::ZeStreamReader(ZeStream* stream, u32 bufferSize) : mpStream(stream) {
  if (bufferSize < 16) bufferSize = 16;
  mpBuffer = static_cast<u8*>(zeReaderAllocator()->alloc(bufferSize, 128));
  // With no buffer the size stays 0, so refill has nowhere to read to, returns false, and the
  // typed reads give zeros and set the short flag.
  mSize = mpBuffer ? bufferSize : 0;
  // A reader may start in the middle of a stream; tell counts on from this position.
  mStreamBase = stream ? stream->tell() : 0;
}

ZeStreamReader::~ZeStreamReader() {
  if (mpBuffer) zeReaderAllocator()->free(mpBuffer);
}

bool ZeStreamReader::refill() {
  u32 unread = mValid - mIndex;
  // The unread tail can overlap its new place, hence memmove. With 16 valid bytes and the index at
  // 13, three bytes move to the front and 13 are requested. The distance between mValid and mIndex
  // is unchanged, so tell does not move.
  if (unread && mIndex) std::memmove(mpBuffer, mpBuffer + mIndex, unread);
  mIndex = 0;
  mValid = unread;
  // A stream may deliver less than asked, so the loop goes on until the buffer is full or a read
  // gives 0.
  while (mpStream && mValid < mSize) {
    u32 got = mpStream->read(mpBuffer + mValid, mSize - mValid);
    if (got == 0) break;
    mValid += got;
    mStreamBytes += got;
  }
  return mValid > 0;
}

void ZeStreamReader::take(void* out, u32 width) {
  // A value may straddle two fills; refill joins its halves first. This needs width to fit in the
  // buffer, which the 16-byte minimum ensures up to readFloat4.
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

// One value of the type's width, through `take`.
template <class T>
T ZeStreamReader::takeValue() {
  T v;
  take(&v, sizeof v);
  return v;
}

u16 ZeStreamReader::readU16() { return takeValue<u16>(); }
u32 ZeStreamReader::readU32() { return takeValue<u32>(); }
u64 ZeStreamReader::readU64() { return takeValue<u64>(); }
f32 ZeStreamReader::readF32() { return takeValue<f32>(); }
f64 ZeStreamReader::readF64() { return takeValue<f64>(); }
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
  // The buffer is emptied before direct bytes are added to mStreamBytes, since tell subtracts
  // mValid from that count.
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
    // Characters past max are dropped but still consumed up to the NUL: with max 4, "abcdef" keeps
    // "abcd", returns 4 and advances 7 bytes.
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
  // Needs n to be a power of two. At position 13 with n 8 the pad is 3; at 16 the outer mask turns
  // 8 into 0.
  u32 pad = (n - (tell() & (n - 1))) & (n - 1);
  skip(pad);
}
