// ZeStreamWriter: typed values go into the buffer with single stores; the
// stream is touched only when the buffer is full or a flushed placeholder is patched.
#include "core/io/ZeStreamWriter.h"

#include <cstring>

#include "core/memory/ZeAllocator.h"
#include "core/io/ZeStream.h"

namespace {
ZeAllocator* zeWriterAllocator() { return ZeAllocator::getSlot(ZeAllocator::kSlotWork); }
}  // namespace

ZeStreamWriter::ZeStreamWriter(ZeStream* stream, u32 bufferSize, u32 tableCapacity) : mpStream(stream) {
  // The widest single put is 16 bytes, so a value fits once the buffer has been flushed.
  if (bufferSize < 16) bufferSize = 16;
  mpBuffer = static_cast<u8*>(zeWriterAllocator()->alloc(bufferSize, 16));
  mLimit = mSize = mpBuffer ? bufferSize : 0;
  if (tableCapacity) {
    mpTable = static_cast<Entry*>(zeWriterAllocator()->alloc(u32(tableCapacity * sizeof(Entry)), 16));
    mTableCapacity = mpTable ? tableCapacity : 0;
  }
  if (!mpBuffer) mbFailed = true;
}

ZeStreamWriter::~ZeStreamWriter() {
  // The flush needs both the buffer and the stream, so the stream must outlive the writer when
  // bytes are pending.
  flush();
  if (mpBuffer) zeWriterAllocator()->free(mpBuffer);
  if (mpTable) zeWriterAllocator()->free(mpTable);
}

void ZeStreamWriter::put(const void* value, u32 width) {
  // A value is never split across a flush. A placeholder therefore lies either wholly in the
  // buffer or wholly in the stream, which definePointer relies on.
  if (mUsed + width > mLimit) flush();
  if (mUsed + width > mLimit) {
    mbFailed = true;
    return;
  }
  std::memcpy(mpBuffer + mUsed, value, width);
  mUsed += width;
}

void ZeStreamWriter::writeU8(u8 v) { put(&v, 1); }
void ZeStreamWriter::writeU16(u16 v) { put(&v, 2); }
void ZeStreamWriter::writeU32(u32 v) { put(&v, 4); }
void ZeStreamWriter::writeU64(u64 v) { put(&v, 8); }
void ZeStreamWriter::writeF32(f32 v) { put(&v, 4); }
void ZeStreamWriter::writeF64(f64 v) { put(&v, 8); }
void ZeStreamWriter::writeFloat3(const f32* v) { put(v, 12); }
void ZeStreamWriter::writeFloat4(const f32* v) { put(v, 16); }

u32 ZeStreamWriter::writeBytes(const void* data, u32 n) {
  // Flushing first keeps the byte order when the block then bypasses the buffer. With a limit of
  // 16 and 10 bytes used, a block of 6 also flushes, and is then buffered at offset 0.
  if (mUsed + n >= mLimit) flush();
  if (n < mLimit) {
    std::memcpy(mpBuffer + mUsed, data, n);
    mUsed += n;
    return n;
  }
  return mpStream->write(data, n);
}

void ZeStreamWriter::writeString(const char* text) {
  if (!text) text = "";
  writeBytes(text, u32(std::strlen(text) + 1));
}

void ZeStreamWriter::alignZero(u32 n) {
  if (n == 0) return;
  while (tell() & (n - 1)) writeU8(0);
}

void ZeStreamWriter::flush() {
  if (mUsed) mpStream->write(mpBuffer, mUsed);
  mUsed = 0;
}

u32 ZeStreamWriter::tell() { return mpStream->tell() + mUsed; }

u32 ZeStreamWriter::seek(s32 offset, u32 origin) {
  // Buffered bytes belong at the old position, so they go out before the stream moves.
  flush();
  return mpStream->seek(offset, origin);
}

u32 ZeStreamWriter::getSize() { return mpStream->getSize(); }

void ZeStreamWriter::patchU32(u32 bufferOffset, u32 value) {
  // Widened to 64 bits so that an offset near the top of the u32 range cannot wrap past the check.
  if (u64(bufferOffset) + 4 > mUsed) {
    mbFailed = true;
    return;
  }
  std::memcpy(mpBuffer + bufferOffset, &value, 4);
}

bool ZeStreamWriter::addEntry(const void* key, u32 value) {
  Scope& scope = mScopes[mDepth];
  if (scope.end >= mTableCapacity) {
    mbFailed = true;
    return false;
  }
  mpTable[scope.end++] = Entry{key, value};
  return true;
}

// A target already defined in this scope gives its stored offset at once. Otherwise the word's
// position is noted in the table and 0 is written until definePointer fills it in. Null writes 0
// and takes no entry.
void ZeStreamWriter::writePointer(const void* p) {
  const Scope& scope = mScopes[mDepth];
  for (u32 i = scope.first; i < scope.end; ++i) {
    if (mpTable[i].key == p && !(mpTable[i].value & kPlaceholderBit)) {
      writeU32(mpTable[i].value);
      return;
    }
  }
  if (p) {
    u32 at = tell();
    // Offsets share their word with the placeholder bit.
    if ((at & kPlaceholderBit) || !addEntry(p, at | kPlaceholderBit)) mbFailed = true;
  }
  writeU32(0);
}

// Resolves at most one placeholder per call and returns true if it did. Each early writePointer
// adds its own entry, so a pointer written twice before its target needs two calls; a further call
// finds only defined entries and returns false.
bool ZeStreamWriter::definePointer(const void* p) {
  if (!p) return false;
  const Scope& scope = mScopes[mDepth];
  bool definedAlready = false;
  for (u32 i = scope.first; i < scope.end; ++i) {
    Entry& entry = mpTable[i];
    if (entry.key != p) continue;
    if (!(entry.value & kPlaceholderBit)) {
      definedAlready = true;
      continue;
    }
    u32 value = tell() - scope.base;
    u32 at = entry.value & ~kPlaceholderBit;
    // Positions from here on are still buffered. With the stream at 100, a placeholder at 108 is
    // patched at buffer offset 8.
    u32 streamPos = mpStream->tell();
    if (at >= streamPos) {
      patchU32(at - streamPos, value);
    } else if (mpStream->isSeekable()) {
      mpStream->seek(s32(at), ZeStream::kSeekSet);
      mpStream->write(&value, 4);
      // The buffered bytes still belong at streamPos, and tell adds to the stream's position, so
      // the position is restored.
      mpStream->seek(s32(streamPos), ZeStream::kSeekSet);
    } else {
      mbFailed = true;
    }
    entry.value = value;
    return true;
  }
  if (definedAlready) return false;
  return addEntry(p, tell());
}

bool ZeStreamWriter::pushScope() {
  if (mDepth + 1 >= kMaxScopes) {
    mbFailed = true;
    return false;
  }
  Scope next = mScopes[mDepth];
  // The new scope's entries start where the parent's end, so lookups in it do not see the
  // parent's. After popScope the parent's own end applies again and its next entry overwrites the
  // child's.
  next.first = next.end;
  next.base = tell();
  mScopes[++mDepth] = next;
  return true;
}

void ZeStreamWriter::popScope() {
  if (mDepth > 0) --mDepth;
}
