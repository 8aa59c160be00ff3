// The archive's own streams: the direct-path entry reader with its two
// 128 KB blocks, and the zlib writer.
#include <cstring>

#include "core/memory/ZeAllocator.h"
#include "core/ZeError.h"
#include "resource/rArchive.h"
#include "resource/sResource.h"

// Inflates archive entries from a source stream through two block buffers, and deflates written
// data into a target stream. On the reading side setEntry only resets the state; the first read
// picks the starting block, and later ones swap buffers while the following block loads
// asynchronously. Buffers keep their blocks between entries, so neighbouring entries can share one
// read. On the writing side output collects in a buffer, and close must run for the end of the
// zlib stream to reach the target.
ZE_DTI_DEFINE_NOINSTANCE(rArchive::DecompressStream, ZeStream, 0, 0)
ZE_DTI_DEFINE(rArchive::CompressStream, ZeStream, 0, 0)

rArchive::DecompressStream::DecompressStream(ZeStream* source, rArchive*)
    : mpSource(source), mSourceSize(source->getSize()) {
  ZeAllocator* temp = ZeAllocator::getSlot(ZeAllocator::kSlotWork);
  for (u8*& buffer : mpBuffer) buffer = static_cast<u8*>(temp->alloc(kBlockSize, 32));
}

rArchive::DecompressStream::~DecompressStream() {
  // An unfinished read still writes into a buffer, so it has to end before the buffers are freed.
  if (mbPending[0] || mbPending[1]) mpSource->waitAsync();
  if (mbInflating) inflateEnd(&mZ);
  ZeAllocator* temp = ZeAllocator::getSlot(ZeAllocator::kSlotWork);
  for (u8* buffer : mpBuffer) temp->free(buffer);
}

void rArchive::DecompressStream::setEntry(u32 size, u32 compressedSize, u32 offset, const char* path) {
  mpEntryPath = path;
  mSize = size;
  mCompressedSize = compressedSize;
  mCompressedLeft = compressedSize;
  mOffset = offset;
  mPosition = 0;
  mbStarted = false;
  if (mbInflating) inflateEnd(&mZ);
  // Zeroed allocator fields select zlib's default allocator, and zero avail_in makes sure no input
  // of the entry before is used.
  mZ = z_stream{};
  inflateInit(&mZ);
  mbInflating = true;
}

// Ends the inflater, so read returns 0 until the next setEntry. The blocks and their pending flags
// stay for the next entry to reuse.
void rArchive::DecompressStream::close() {
  if (mbInflating) inflateEnd(&mZ);
  mbInflating = false;
  mpSource->flush();
}

void rArchive::DecompressStream::waitPending(u32 buffer) {
  if (!mbPending[buffer]) return;
  mpSource->waitAsync();
  mbPending[buffer] = false;
}

// Starts the asynchronous read of a block into a buffer; past the end of the
// file the buffer is marked empty instead.
void rArchive::DecompressStream::readAhead(u32 buffer, u32 blockOffset) {
  // The buffer may still be the target of an earlier read, which must finish before its block
  // number and fill change.
  waitPending(buffer);
  if (blockOffset >= mSourceSize) {
    mBlockOf[buffer] = kNoBlock;
    mFill[buffer] = 0;
    return;
  }
  if (mpSource->tell() != blockOffset) mpSource->seek(s32(blockOffset), ZeStream::kSeekSet);
  // The last block is cut at the file's end: with 128 KB blocks and a source of 0x50000 bytes,
  // block 0x40000 reads 0x10000.
  const u32 n = mSourceSize - blockOffset < kBlockSize ? mSourceSize - blockOffset : kBlockSize;
  mBlockOf[buffer] = blockOffset;
  mFill[buffer] = mpSource->readAsync(mpBuffer[buffer], n);
  mbPending[buffer] = true;
}

// Gives the inflater the buffer's bytes from `from`, never past the entry.
void rArchive::DecompressStream::feedInflater(u32 buffer, u32 from) {
  const u32 available = mFill[buffer] > from ? mFill[buffer] - from : 0;
  const u32 n = available < mCompressedLeft ? available : mCompressedLeft;
  mZ.next_in = mpBuffer[buffer] + from;
  mZ.avail_in = n;
  mCompressedLeft -= n;
}

void rArchive::DecompressStream::startBlock() {
  // The mask rounds down to a block start and needs kBlockSize to be a power of two.
  const u32 block = mOffset & ~(kBlockSize - 1);
  const u32 other = 1 - mCurrent;
  if (mBlockOf[mCurrent] == block && !mbPending[mCurrent]) {
    // The block is still here from the entry before.
    if (mBlockOf[other] != block + kBlockSize) readAhead(other, block + kBlockSize);
  } else if (mBlockOf[other] == block) {
    // The block was read ahead: its buffer becomes the current one, and the old current buffer is
    // free for the block after.
    waitPending(other);
    mCurrent = other;
    readAhead(1 - mCurrent, block + kBlockSize);
  } else {
    // Neither buffer can serve, so both reads must end before the source is moved and read
    // synchronously.
    waitPending(other);
    waitPending(mCurrent);
    mpSource->seek(s32(block), ZeStream::kSeekSet);
    const u32 n = mSourceSize - block < kBlockSize ? mSourceSize - block : kBlockSize;
    // The size test also covers a block past the end, where the subtraction for n wraps; n is then
    // unused and the fill is 0.
    mFill[mCurrent] = block < mSourceSize ? mpSource->read(mpBuffer[mCurrent], n) : 0;
    mBlockOf[mCurrent] = block;
    readAhead(other, block + kBlockSize);
  }
  feedInflater(mCurrent, mOffset - block);
}

void rArchive::DecompressStream::nextBlock() {
  const u32 other = 1 - mCurrent;
  waitPending(other);
  // Taken before the swap, since the following block is counted from the buffer about to become
  // current. After kNoBlock nothing more is read, and the empty buffer gives the inflater 0 bytes.
  const u32 next = mBlockOf[other] == kNoBlock ? kNoBlock : mBlockOf[other] + kBlockSize;
  mCurrent = other;
  if (next != kNoBlock) readAhead(1 - mCurrent, next);
  feedInflater(mCurrent, 0);
}

u32 rArchive::DecompressStream::read(void* buffer, u32 n) {
  if (n == 0 || mPosition >= mSize || !mbInflating) return 0;
  if (!mbStarted) {
    mbStarted = true;
    startBlock();
  }
  // Keeps output inside the entry: with 100 bytes in all, two requests for 64 return 64 and then
  // 36.
  if (n > mSize - mPosition) n = mSize - mPosition;
  mZ.next_out = static_cast<Bytef*>(buffer);
  mZ.avail_out = n;
  while (mZ.avail_out) {
    // With the entry's bytes all given, the inflater is left without input
    // and a stream that wants more reports itself corrupt.
    if (mZ.avail_in == 0 && mCompressedLeft) nextBlock();
    const int result = inflate(&mZ, Z_NO_FLUSH);
    if (result == Z_STREAM_END) {
      // The stream ended, perhaps before mSize bytes came out. Moving to the end makes later reads
      // return 0, and the result counts only the bytes produced.
      mPosition = mSize;
      return n - mZ.avail_out;
    }
    if (result != Z_OK) sResource::failInflate(mZ.msg, result, mpEntryPath);
  }
  mPosition += n;
  return n;
}

rArchive::CompressStream::CompressStream() {
  mbOpen = deflateInit2(&mZ, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  mZ.next_out = mBuffer;
  mZ.avail_out = kBufferSize;
}

rArchive::CompressStream::~CompressStream() {
  if (mbOpen) deflateEnd(&mZ);
}

// Without a target the bytes are dropped, but the buffer is still reset so that deflate can go on.
void rArchive::CompressStream::flushBuffer(u32 n) {
  if (mpTarget && n) mpTarget->write(mBuffer, n);
  mZ.next_out = mBuffer;
  mZ.avail_out = kBufferSize;
}

u32 rArchive::CompressStream::write(const void* data, u32 n) {
  if (n == 0 || !mbOpen) return 0;
  mZ.next_in = static_cast<Bytef*>(const_cast<void*>(data));
  mZ.avail_in = n;
  do {
    if (mZ.avail_out == 0) flushBuffer(kBufferSize);
    deflate(&mZ, Z_NO_FLUSH);
  } while (mZ.avail_in || mZ.avail_out == 0);
  return n;
}

void rArchive::CompressStream::close() {
  if (!mbOpen) return;
  mZ.next_in = nullptr;
  mZ.avail_in = 0;
  for (;;) {
    if (mZ.avail_out == 0) flushBuffer(kBufferSize);
    // Z_OK and Z_BUF_ERROR mean the stream's end did not fit yet, so the buffer is emptied and
    // deflate called again.
    const int result = deflate(&mZ, Z_FINISH);
    if (result != Z_OK && result != Z_BUF_ERROR) break;  // Z_STREAM_END, or a broken stream
  }
  // Sends the last, partly filled buffer; the destructor does not do this.
  flushBuffer(kBufferSize - mZ.avail_out);
  deflateEnd(&mZ);
  mbOpen = false;
  if (mpTarget) mpTarget->flush();
}
