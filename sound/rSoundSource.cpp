// Sound sources: loading into memory or keeping the file, the read helpers
// the package build and the stream decoder use, and the two header parsers.
#include "sound/rSoundSource.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vorbis/vorbisfile.h>

#include "core/ZeError.h"
#include "core/io/ZeFile.h"
#include "core/io/ZeFileStream.h"
#include "core/io/ZeStream.h"
#include "core/memory/ZeAllocator.h"
#include "sound/SoundFileBytes.h"

using soundbytes::wordAt;

// Takes in a sound file, either as a copied memory block or as a remembered path, and fills in its
// channels, length and loop points from the header. load picks the form and ends in the virtual
// parseHeader, which fetches its bytes through open, read and close, so the parsers work alike on
// both forms. Users of a file are counted and share one handle, and each successful open needs one
// close. Callers hand read their own cursor; the parsers use mReadPos for it, while mFilePos
// tracks where the shared handle really stands.
ZE_DTI_DEFINE(rSoundSource, cResource, 0, 0)
ZE_DTI_DEFINE(rSoundSourceADPCM, rSoundSource, 0, 0)
ZE_DTI_DEFINE(rSoundSourceSE, rSoundSourceADPCM, 0, 0)
ZE_DTI_DEFINE(rSoundSourceSEInterMediate, rSoundSourceSE, 0, 0)
ZE_DTI_DEFINE(rSoundSourceOggVorbis, rSoundSource, 0, 0)
ZE_DTI_DEFINE(rSoundSourceMusic, rSoundSourceOggVorbis, 0, 0)
ZE_DTI_DEFINE(rSoundSourceMusicInterMediate, rSoundSourceMusic, 0, 0)
ZE_DTI_DEFINE(rSoundSourceEnvironment, rSoundSourceOggVorbis, 0, 0)
ZE_DTI_DEFINE(rSoundSourceEnvironmentInterMediate, rSoundSourceEnvironment, 0, 0)

namespace {
// parseHeader passes the lengths of these keys, 10 and 8, as the place where the number starts, so
// a changed key needs its count changed too.
constexpr const char* kLoopStartKey = "LoopStart=";
constexpr const char* kLoopEndKey = "LoopEnd=";
constexpr u32 kMemoryAlignment = 16;

// load allocates from this heap and freeMemory gives back to it, so both must keep using the same
// one.
ZeAllocator* resourceHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotResource); }

}  // namespace

rSoundSource::rSoundSource() { mAttr = kAttrNative; }

rSoundSource::~rSoundSource() {
  freeMemory();
  if (mpFile) delete mpFile;
}

void rSoundSource::refuse(const char* what) const {
  ZeMessageSink::report(ZeMessageSink::kOutputError, "sound source %s: %s", getPath(), what);
}

// Gives the block back only when the source owns it, but forgets it either way, so a second call
// does nothing.
void rSoundSource::freeMemory() {
  if (mbOwnsMemory && mpMemory) resourceHeap()->free(mpMemory);
  mpMemory = nullptr;
  mMemorySize = 0;
  mbOwnsMemory = false;
}

// Memory streams are copied as any other stream: the source never keeps a
// block it does not own.
bool rSoundSource::load(ZeStream* stream) {
  // The old block and path go first, so a load that stops before the header parse leaves a source
  // that open refuses.
  freeMemory();
  mSourcePath[0] = 0;
  if (!stream) return false;
  auto* fileStream = stream->isKindOf(&ZeFileStream::DTI) ? static_cast<ZeFileStream*>(stream) : nullptr;
  if (fileStream && fileStream->getFile()) {
    const char* path = fileStream->getFile()->getPath();
    // The buffer holds 260 characters with the NUL, so a path of 259 is the longest that strcpy
    // can place.
    if (std::strlen(path) >= kPathMax) {
      refuse("file path too long");
      return false;
    }
    std::strcpy(mSourcePath, path);
    mFileSize = stream->getSize();
  } else {
    const u32 size = stream->getSize();
    if (size > 0) {
      mpMemory = static_cast<u8*>(resourceHeap()->alloc(size, kMemoryAlignment));
      if (!mpMemory) {
        refuse("out of memory");
        return false;
      }
      mbOwnsMemory = true;
      // The size kept is what the stream gave, not what it promised. If 600 of 1000 bytes arrive,
      // mMemorySize and mFileSize are both 600, and a header that points past 600 is refused.
      mMemorySize = stream->read(mpMemory, size);
    }
    mFileSize = mMemorySize;
  }
  mReadPos = getDataStart();
  return parseHeader();
}

bool rSoundSource::save(ZeStream* stream) {
  if (!stream) return false;
  if (mpMemory) return stream->write(mpMemory, mMemorySize) == mMemorySize;
  if (!mSourcePath[0] || !open()) return false;
  std::unique_ptr<u8[]> chunk(new (std::nothrow) u8[kSaveChunk]);
  bool ok = chunk != nullptr;
  u32 cursor = 0;
  // read moves cursor on, so a file of 2.5 MiB goes out in pieces of 1, 1 and 0.5 MiB. A piece
  // that reads nothing or is not written whole ends the loop with false. A failed chunk allocation
  // skips the loop, and the file is still closed below.
  while (ok && cursor < mFileSize) {
    const u32 got = read(chunk.get(), std::min(kSaveChunk, mFileSize - cursor), cursor);
    ok = got > 0 && stream->write(chunk.get(), got) == got;
  }
  close();
  return ok;
}

// Memory sources answer true without being counted, and close then finds a count of 0 and does
// nothing. A failed open leaves the count as it was, so it must not be followed by a close.
bool rSoundSource::open() {
  if (mpMemory) return true;
  if (!mSourcePath[0]) return false;
  if (mOpenCount == 0) {
    if (!mpFile) mpFile = new ZeFile;
    if (!mpFile || !mpFile->open(mSourcePath, ZeFile::kModeRead)) return false;
    mFilePos = 0;
  }
  ++mOpenCount;
  return true;
}

// The ZeFile object outlives the last close and serves the next open; the destructor deletes it.
void rSoundSource::close() {
  if (mOpenCount == 0 || --mOpenCount > 0) return;
  if (mpFile) mpFile->close();
}

u32 rSoundSource::read(void* buffer, u32 n, u32& cursor) {
  if (mpMemory) {
    if (cursor >= mMemorySize) return 0;
    const u32 got = std::min(n, mMemorySize - cursor);
    std::memcpy(buffer, mpMemory + cursor, got);
    cursor += got;
    return got;
  }
  if (!mpFile || mOpenCount == 0 || cursor >= mFileSize) return 0;
  // Several cursors can share the handle, so it is moved only when another read left it elsewhere.
  // The place is taken from tell, so after a seek that missed, mFilePos still holds the true
  // position for the next call.
  if (cursor != mFilePos) {
    mpFile->seek(s32(cursor), ZeFile::kSeekSet);
    mFilePos = mpFile->tell();
    if (mFilePos != cursor) return 0;
  }
  const u32 got = mpFile->read(buffer, std::min(n, mFileSize - cursor));
  mFilePos += got;
  cursor += got;
  return got;
}

// ------------------------------------------------------------------- FWSE

u32 rSoundSourceADPCM::getHeaderWord(u32 n) const {
  return n < kHeaderSize / 4 ? wordAt(mHeader + n * 4) : 0;
}

u32 rSoundSourceADPCM::getDataStart() { return getHeaderWord(3); }

bool rSoundSourceADPCM::parseHeader() {
  if (!open()) {
    refuse("cannot be read");
    return false;
  }
  // The header is parsed from byte 0 whatever the read position was; afterwards mReadPos stands
  // behind the bytes read here.
  mReadPos = 0;
  const bool whole = read(mHeader, kHeaderSize, mReadPos) == kHeaderSize &&
                     read(mLoopBlock, kLoopBlockSize, mReadPos) == kLoopBlockSize;
  close();
  const u32 end = getHeaderWord(2), start = getHeaderWord(3), channels = getHeaderWord(4);
  const u32 frames = getHeaderWord(5), rate = getHeaderWord(6);
  // The first fault found is the one reported, and the order matters: end is known to be no less
  // than start before the two are subtracted. A byte holds two 4-bit codes, so 1000 data bytes in
  // 2 channels allow at most 1000 frames. The product is taken in 64 bits, where it cannot wrap.
  const char* fault = nullptr;
  if (!whole)
    fault = "shorter than the FWSE header";
  else if (getHeaderWord(0) != kMagic || getHeaderWord(1) != kVersion)
    fault = "not an FWSE version 2 file";
  else if (start < kDataStart || end < start || end > mFileSize)
    fault = "sample data outside the file";
  else if (channels == 0 || channels > kChannelMax)
    fault = "channel count out of range";
  else if (rate == 0)
    fault = "sample rate 0";
  else if (u64(frames) * channels > u64(end - start) * 2)
    fault = "more frames than sample data";
  if (fault) {
    refuse(fault);
    return false;
  }
  mChannels = channels;
  mBits = getHeaderWord(7);
  mBitRate = rate * mBits * channels;
  mFrames = frames;
  // Divided in f64 because an f32 cannot hold large frame counts exactly; 24000 frames at rate
  // 48000 give 0.5 seconds.
  mDuration = f32(f64(frames) / rate);
  mDataSize = end - start;
  mLoopStart = s32(wordAt(mLoopBlock));
  mLoopEnd = s32(wordAt(mLoopBlock + 4));
  return true;
}

// ------------------------------------------------------------- Ogg Vorbis

s64 rSoundSourceOggVorbis::seekReadPosition(u32& position, u32 size, s64 offset, s32 whence) {
  s64 target;
  switch (whence) {
    case SEEK_SET:
      target = offset;
      break;
    case SEEK_CUR:
      target = s64(position) + offset;
      break;
    case SEEK_END:
      target = s64(size) + offset;
      break;
    default:
      return -1;
  }
  // A target before the start leaves the position alone. With size 100, seeking to the end plus 0
  // aims at 100, stores 99 and answers -1, so a tell afterwards gives 99. An empty source stores
  // 0.
  if (target < 0) return -1;
  if (target >= s64(size)) {
    position = size > 0 ? size - 1 : 0;
    return -1;
  }
  position = u32(target);
  return target;
}

namespace {
// Follows fread: the result counts whole items, not bytes, and an item size of 0 must leave before
// the division.
size_t oggRead(void* buffer, size_t size, size_t count, void* source) {
  auto* self = static_cast<rSoundSource*>(source);
  if (size == 0) return 0;
  const u64 want = std::min<u64>(u64(size) * count, 0x7FFFFFFFu);
  return self->read(buffer, u32(want), self->mReadPos) / size;
}
int oggSeek(void* source, ogg_int64_t offset, int whence) {
  auto* self = static_cast<rSoundSource*>(source);
  return rSoundSourceOggVorbis::seekReadPosition(self->mReadPos, self->mFileSize, offset, whence) < 0 ? -1
                                                                                                      : 0;
}
// ov_clear calls this, but the file belongs to the source, and parseHeader closes it itself.
int oggClose(void*) { return 0; }
long oggTell(void* source) { return long(static_cast<rSoundSource*>(source)->mReadPos); }

// The number that starts `skip` characters after the comment's start; -1 without one.
s32 loopComment(const vorbis_comment* comments, const char* key, u32 skip) {
  for (int i = 0; i < comments->comments; ++i) {
    const char* text = comments->user_comments[i];
    const int length = comments->comment_lengths[i];
    if (!text || length <= 0) continue;
    // The library gives the length separately; the copy limits the search to it and ends the text
    // with a NUL for strtol.
    const std::string comment(text, size_t(length));
    // The first comment containing the key decides. "LoopStart=48000" with skip 10 gives 48000, a
    // bare "LoopStart=" gives -1, and text without leading digits gives 0.
    if (comment.find(key) == std::string::npos) continue;
    if (comment.size() <= skip) return -1;
    return s32(std::strtol(comment.c_str() + skip, nullptr, 10));
  }
  return -1;
}
}  // namespace

bool rSoundSourceOggVorbis::parseHeader() {
  if (!open()) {
    refuse("cannot be read");
    return false;
  }
  mReadPos = 0;
  OggVorbis_File file;
  const ov_callbacks callbacks = {oggRead, oggSeek, oggClose, oggTell};
  if (ov_open_callbacks(this, &file, nullptr, 0, callbacks) != 0) {
    close();
    refuse("not an Ogg Vorbis stream");
    return false;
  }
  const vorbis_info* info = ov_info(&file, -1);
  const vorbis_comment* comments = ov_comment(&file, -1);
  const ogg_int64_t frames = ov_pcm_total(&file, -1);
  // The total is negative when the library cannot tell the length, and it must fit the 32-bit
  // mFrames.
  bool ok = info && comments && info->channels > 0 && frames >= 0 && frames <= 0xFFFFFFFFll;
  if (ok) {
    mChannels = u32(info->channels);
    // An encoder may leave the nominal rate unset, which can show as a negative number; that is
    // stored as 0.
    mBitRate = u32(std::max(0l, info->bitrate_nominal));
    mBits = 0;
    mDuration = f32(ov_time_total(&file, -1));
    mFrames = u32(frames);
    mLoopStart = loopComment(comments, kLoopStartKey, 10);
    mLoopEnd = loopComment(comments, kLoopEndKey, 8);
  }
  // info and comments point into file, so their values had to be taken before this call.
  ov_clear(&file);
  close();
  if (!ok) refuse("Ogg Vorbis stream without info or comments");
  return ok;
}
