// Stream data: the bytes of one stream request source (in memory or read
// from its file), shared by the stream voices that play it, and the byte
// source and float decode of the Ogg Vorbis decoder.
#include <algorithm>
#include <cstring>
#include <vorbis/vorbisfile.h>

#include "core/memory/ZeAllocator.h"
#include "resource/sResource.h"
#include "sound/rSoundSource.h"
#include "sound/rSoundStreamRequest.h"

namespace {
constexpr u32 kDataAlignment = 128;
// Blocks are allocated from and freed to this same heap.
ZeAllocator* resourceHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotResource); }

long readFloat(OggVorbis_File* file, float*** pcm, int frames, int* section) {
  return ov_read_float(file, pcm, frames, section);
}
}  // namespace

// decode calls the Vorbis read through this pointer, so another reader can be put in its place.
rSoundStreamRequest::StreamData::ReadFloat rSoundStreamRequest::StreamData::spReadFloat = readFloat;

rSoundStreamRequest::StreamData::~StreamData() {
  mFileStream.close();
  freeData();
  if (mpSource) mpSource->release();
  mpSource = nullptr;
}

void rSoundStreamRequest::StreamData::freeData() {
  // mpData may point into the source's own memory, so only mpOwnedData is ever freed.
  if (mpOwnedData) resourceHeap()->free(mpOwnedData);
  mpOwnedData = nullptr;
  mpData = nullptr;
}

bool rSoundStreamRequest::StreamData::setup(u32 readType, u32 flags, const char* path, u32 fileSize, u32 frames,
                                            u32 channels, s32 loopStart, s32 loopEnd) {
  // The path must leave room for its terminator. On failure no field has changed.
  if (!path || std::strlen(path) >= kPathMax) return false;
  std::strcpy(mSourcePath, path);
  mReadType = readType;
  mLoadFlags = flags;
  mFileSize = fileSize;
  mTotalFrames = frames;
  mChannels = channels;
  mLoopStart = loopStart;
  mLoopEnd = loopEnd;
  return true;
}

void rSoundStreamRequest::StreamData::setSource(rSoundSourceMusic* source, u32 readType) {
  // The new reference is taken before the old one is dropped, so setting the same source again
  // cannot destroy it in between.
  if (source) source->addRef();
  if (mpSource) mpSource->release();
  mpSource = source;
  mReadType = readType;
}

bool rSoundStreamRequest::StreamData::ensureSource() {
  if (mpSource) return true;
  sResource* manager = sResource::get();
  cResource* fetched = manager ? manager->getResource(&rSoundSourceMusic::DTI, mSourcePath, mLoadFlags) : nullptr;
  if (!fetched) return false;
  setSource(static_cast<rSoundSourceMusic*>(fetched), mReadType);
  // setSource has taken its own reference, so the one that came with the fetch is given back.
  fetched->release();
  return mpSource != nullptr;
}

// Picks where the bytes come from: the source's memory block, a full copy read into the resource
// heap, or, for read type 1, the file itself. In the last case only the path is kept here and
// acquire opens the file. Once prepared, further calls do nothing.
bool rSoundStreamRequest::StreamData::prepare() {
  if (mbPrepared) return true;
  if (!ensureSource()) return false;
  mbPrepared = true;
  freeData();
  mFilePath[0] = 0;
  if (mpSource->mpMemory) {
    mpData = mpSource->mpMemory;
    // The table's size word bounds every read; the block never ends before it.
    mFileSize = std::min(mFileSize, mpSource->mMemorySize);
  } else if (mReadType != 1) {
    mpOwnedData = static_cast<u8*>(resourceHeap()->alloc(mFileSize + 2, kDataAlignment));
    if (!mpOwnedData) {
      mbPrepared = false;
      return false;
    }
    u32 cursor = mpSource->mFileSize == 0 ? ~0u : 0;
    u32 got = 0;
    if (mpSource->open()) {
      got = mpSource->read(mpOwnedData, mFileSize, cursor);
      mpSource->close();
    }
    // The size becomes what was really read, so a short read ends the stream early and a failed
    // open leaves it empty.
    mFileSize = got;
    mpData = mpOwnedData;
  } else {
    std::strcpy(mFilePath, mpSource->mSourcePath);
  }
  mOwnPosition = 0;
  mFilePosition = 0;
  return true;
}

bool rSoundStreamRequest::StreamData::acquire() {
  os::ScopedLock guard(mLock);
  if (!prepare()) return false;
  // The first user opens the file and later users share it. A failed open does not count as a
  // user.
  if (mFilePath[0] && mUserCount == 0) {
    if (!mFile.open(mFilePath, ZeFile::kModeRead)) return false;
    mFileStream.setFile(&mFile);
    mFilePosition = 0;
  }
  ++mUserCount;
  return true;
}

void rSoundStreamRequest::StreamData::release() {
  os::ScopedLock guard(mLock);
  if (mUserCount == 0) return;
  // Only a file-backed stream is torn down with its last user; the next acquire then fetches the
  // source and opens the file again. Data in memory stays ready.
  if (--mUserCount > 0 || !mFilePath[0]) return;
  mFileStream.close();
  mbPrepared = false;
  if (mpSource) mpSource->release();
  mpSource = nullptr;
}

int rSoundStreamRequest::StreamData::openDecoder(Handle& handle, OggVorbis_File* decoder) {
  handle.mpData = this;
  if (!acquire()) return OV_EREAD;
  {
    // The lock covers only the position. ov_open_callbacks reads through the callbacks below, and
    // they take the lock themselves.
    os::ScopedLock guard(mLock);
    positionOf(&handle) = mFileSize == 0 ? 0xFFFFFFFFu : 0;
  }
  const ov_callbacks callbacks = {readCallback, seekCallback, closeCallback, tellCallback};
  const int result = ov_open_callbacks(&handle, decoder, nullptr, 0, callbacks);
  if (result != 0) release();  // a failed open holds nothing
  return result;
}

// Returns the frames written to each output, fewer than asked for at the end of the stream or on a
// read error. Decoding runs outside the lock, since the read callback takes it.
u32 rSoundStreamRequest::StreamData::decode(OggVorbis_File* decoder, f32* const* outputs, u32 frames) {
  constexpr u32 kChannelLimit = 8;
  f32* out[kChannelLimit] = {};
  // The table's channel count picks the outputs; a stream with fewer channels
  // than it claims fills only those it has.
  const vorbis_info* info = ov_info(decoder, -1);
  // If the table claims 6 channels and the stream has 2, only outputs 0 and 1 are written.
  const u32 channels = std::min({mChannels, kChannelLimit, info ? u32(std::max(info->channels, 0)) : 0u});
  for (u32 c = 0; c < channels; ++c) out[c] = outputs[c];
  u32 remaining = frames;
  // Voices sharing the object decode at once: each call keeps its own
  // section word and hands it to the object's under the lock.
  int section = 0;
  while (remaining > 0) {
    float** pcm = nullptr;
    const long got = spReadFloat(decoder, &pcm, int(std::min(remaining, kDecodeChunk)), &section);
    if (got <= 0) break;
    const u32 n = std::min(u32(got), remaining);
    for (u32 c = 0; c < channels; ++c) {
      // The pcm arrays belong to the decoder, so each chunk is copied out before the next read.
      std::memcpy(out[c], pcm[c], n * sizeof(f32));
      out[c] += n;
    }
    remaining -= n;
  }
  os::ScopedLock guard(mLock);
  mCurrentSection = section;
  return frames - remaining;
}

size_t rSoundStreamRequest::StreamData::readCallback(void* buffer, size_t size, size_t count, void* source) {
  auto* handle = static_cast<Handle*>(source);
  StreamData* self = handle ? handle->mpData : nullptr;
  if (!self || size == 0) return 0;
  // The cap keeps the byte count within what the file stream's u32 length can hold.
  const u64 want = std::min<u64>(u64(size) * count, 0x7FFFFFFFu);
  // Checked under the lock: the first user's acquire attaches the file.
  os::ScopedLock guard(self->mLock);
  if (!self->mpData && !self->mFileStream.isReadable()) return 0;
  u64& p = self->positionOf(handle);
  u64 n = 0;
  // Positions are 64-bit: a read at or past the size gives nothing.
  if (p < self->mFileSize) {
    n = std::min<u64>(want, self->mFileSize - p);
    if (self->mpData) {
      std::memcpy(buffer, self->mpData + p, size_t(n));
    } else {
      // Handles share one file, so a seek is needed only when the last read ended somewhere else.
      if (self->mFilePosition != p) self->mFileStream.seek(s32(p), 0);
      n = self->mFileStream.read(buffer, u32(n));
    }
  }
  p += n;
  self->mFilePosition = p;
  // Whole items are reported, as fread does, though the position moves by bytes: 10 bytes left
  // with size 4 return 2 and advance by 10.
  return size_t(n / size);
}

int rSoundStreamRequest::StreamData::seekCallback(void* source, s64 offset, int whence) {
  auto* handle = static_cast<Handle*>(source);
  StreamData* self = handle ? handle->mpData : nullptr;
  if (!self) return -1;
  os::ScopedLock guard(self->mLock);
  u64& p = self->positionOf(handle);
  // Offsets work modulo 32 bits, which lets negative ones step back: -100 from the end of 1,000
  // bytes wraps to 900.
  const u64 low = u64(u32(u64(offset)));
  u64 next;
  switch (whence) {
    case SEEK_SET:
      next = low;
      break;
    case SEEK_CUR:
      next = u32(p + low);
      break;
    case SEEK_END:
      next = u32(self->mFileSize + low);
      break;
    default:
      next = 0;
  }
  if (next < self->mFileSize) {
    p = next;
    return int(next);
  }
  // A target at or past the size fails but still moves the position to the last byte: 1,000 in a
  // 1,000-byte stream leaves it at 999.
  p = self->mFileSize > 0 ? self->mFileSize - 1 : 0;
  return -1;
}

// Closing the decoder does not end the use of the data; that takes a call to release().
int rSoundStreamRequest::StreamData::closeCallback(void*) { return 0; }

long rSoundStreamRequest::StreamData::tellCallback(void* source) {
  auto* handle = static_cast<Handle*>(source);
  return handle && handle->mpPosition ? long(*handle->mpPosition) : 0;
}
