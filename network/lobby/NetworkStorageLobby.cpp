// Storage over the lobby client's numbered files.
#include "network/lobby/NetworkStorageLobby.h"

#include <cstdio>
#include <cstring>

#include "network/core/sNetworkLibrary.h"
#include "network/lobby/LyrInterface.h"

namespace {
// The data answer's record as the lobby client hands it over.
struct LobbyChunk {
  // onEvent casts the event's data pointer to this struct, so the order and types of the fields
  // must match what the lobby client passes.
  u32 mVersion;
  u32 mOffset;
  u32 mLength;
  const u8* mpBytes;
};
}  // namespace

NetworkStorageLobby::NetworkStorageLobby() {
  LyrInterface* lobby = LyrInterface::get();
  // An existing client is shared; one created here is kept in mpOwned so that the destructor can
  // delete it.
  if (!lobby) lobby = mpOwned = new LyrInterface();
  lobby->setListener(kListenerSlot, &NetworkStorageLobby::onEvent, this);
}

NetworkStorageLobby::~NetworkStorageLobby() {
  // The listener goes first, since onEvent writes through the pointer registered for this object.
  // The client may already be gone, so it is looked up again.
  if (LyrInterface* lobby = LyrInterface::get()) lobby->removeListener(this);
  close();
  delete mpOwned;
}

// Only stores the answer and raises a flag; the step functions see the flag at a later poll and
// carry the operation on.
void NetworkStorageLobby::onEvent(u32 event, u32, s32, s32, const void* data, void* user) {
  auto& s = *static_cast<NetworkStorageLobby*>(user);
  switch (event) {
  case 0x8000:
  case 0x8007:
    s.mFlags |= kFlagFailure;
    break;
  case 0x8002:
    s.mFlags |= kFlagAlert;
    break;
  case 0x8009:
    if (data) s.mFileVersion = static_cast<const u32*>(data)[0];
    s.mFlags |= kFlagVersion;
    break;
  case 0x800A:
    if (data) {
      s.mFileVersion = static_cast<const u32*>(data)[0];
      s.mFileSize = static_cast<const u32*>(data)[1];
    }
    s.mFlags |= kFlagHead;
    break;
  case 0x800B: {
    if (!data) break;
    // The offset is checked against the file size before the two are subtracted, so the difference
    // can't wrap. In a file of 100 bytes, a chunk at 90 may hold at most 10.
    const LobbyChunk& c = *static_cast<const LobbyChunk*>(data);
    // A chunk of another version, or one reaching past the file or the
    // cache, is no part of the file asked for: the read fails.
    if (c.mVersion != s.mFileVersion || c.mLength > kChunkBytes || c.mOffset > s.mFileSize ||
        c.mLength > s.mFileSize - c.mOffset || (c.mLength && !c.mpBytes)) {
      s.mFlags |= kFlagFailure;
      break;
    }
    if (c.mLength) std::memcpy(s.mCache, c.mpBytes, c.mLength);
    s.mCacheLength = c.mLength;
    s.mCacheOffset = c.mOffset;
    s.mChunkVersion = c.mVersion;
    if (s.cacheHoldsWholeFile()) {
      s.mCacheFile = s.mFile;
      s.mCacheVersion = c.mVersion;
    } else {
      // This chunk has overwritten the cache, so the file noted for it no longer holds. Without
      // this, stepOpen could take a partial chunk for a complete file.
      s.mCacheFile = kNoFile;
    }
    s.mFlags |= kFlagData;
    break;
  }
  case 0x800C:
    s.mFlags |= kFlagFoot;
    break;
  default:
    break;
  }
}

// One operation runs at a time. Only open demands a client up front; read and close are accepted
// without one and fail in poll.
bool NetworkStorageLobby::accepts(bool needClient) {
  if (mOp != kOpIdle || (needClient && !LyrInterface::get())) {
    setError(kErrorBusy, 0, 0);
    return false;
  }
  return true;
}

s32 NetworkStorageLobby::open(s32 mode, const char* path) {
  if (!accepts(true)) return -1;
  // kFileMax is out of range and so stands for a path that is not one or two digits. "7" and "07"
  // both give 7, "12" gives 12.
  u32 number = kFileMax;
  const size_t n = path ? std::strlen(path) : 0;
  if (n >= 1 && n <= 2 && path[0] >= '0' && path[0] <= '9' && (n == 1 || (path[1] >= '0' && path[1] <= '9')))
    number = u32(path[0] - '0') * (n == 2 ? 10 : 1) + (n == 2 ? u32(path[1] - '0') : 0);
  if (mode != 0 || number >= kFileMax) {
    // A bad number forgets the current file; a bad mode with a good number leaves it as it was.
    if (number >= kFileMax) mFile = kNoFile;
    setError(kErrorBadArgument, 0, 0);
    return -1;
  }
  mFile = u8(number);
  mFileSize = mFileVersion = 0;
  mOp = kOpOpen, mStep = 0;
  mbOpen = 1;
  return 0;
}

s32 NetworkStorageLobby::read(void* buffer, u32 size) {
  if (!accepts(false)) return -1;
  if (!buffer) {
    setError(kErrorBadArgument, 0, kUnsupported);
    return -1;
  }
  // Only the pointer is kept. The buffer must stay valid until poll reports the end of the read.
  mpBuffer = static_cast<u8*>(buffer);
  mBufferSize = size;
  mOp = kOpRead, mStep = 0;
  return 0;
}

s32 NetworkStorageLobby::enumerate(List* list) {
  if (!accepts(false)) return -1;
  if (!list) {
    setError(kErrorBadArgument, 0, kUnsupported);
    return -1;
  }
  mpList = list;
  mOp = kOpEnumerate, mStep = 0;
  return 0;
}

s32 NetworkStorageLobby::close() {
  if (!accepts(false)) return -1;
  mOp = kOpClose, mStep = 0;
  mbOpen = 0;
  return 0;
}

// Returning to idle lets the next operation be accepted after a failure. Progress and byte count
// keep their last values.
s32 NetworkStorageLobby::fail() {
  mOp = kOpIdle, mStep = 0;
  return -1;
}

s32 NetworkStorageLobby::finish() {
  mProgress = 100;
  mOp = kOpIdle, mStep = 0;
  return 0;
}

// Takes one step per poll and returns 1 while unfinished. A file whose whole contents are cached
// goes through 0, 1, 2 and ends there if the version still matches; otherwise steps 3 and 4 fetch
// the head.
s32 NetworkStorageLobby::stepOpen(LyrInterface* lobby) {
  switch (mStep) {
  case 0:
    mDone = 0;
    mbCacheValid = 0;
    mProgress = 5;
    mStep = mCacheFile == mFile ? 1 : 3;
    return 1;
  case 1:
    mProgress += 5;
    // Cleared before sending, so that a flag from an earlier request can't pass for this answer
    // and an answer arriving during the call is not wiped.
    mFlags = 0;
    lobby->sendReqBinaryVersion(mFile);
    mStep = 2;
    return 1;
  case 2:
    if (failed()) return fail();
    if (!(mFlags & kFlagVersion)) return 1;
    if (mFileVersion == mCacheVersion) {
      // The cached chunk is the whole file of this version: no head needed.
      mFileSize = mCacheLength;
      // Tells stepRead to copy without a request and stepClose to send no foot, since no head was
      // asked for.
      mbCacheValid = 1;
      return finish();
    }
    mStep = 3;
    return 1;
  case 3:
    mProgress += 5;
    mFlags = 0;
    lobby->sendReqBinaryHead(mFile);
    mStep = 4;
    return 1;
  default:
    if (failed()) return fail();
    return mFlags & kFlagHead ? finish() : 1;
  }
}

s32 NetworkStorageLobby::stepRead(LyrInterface* lobby) {
  switch (mStep) {
  case 0:
    mProgress = 5;
    mDone = 0;
    if (mFileSize == 0) return finish();
    mStep = mbCacheValid ? 3 : 1;
    return 1;
  case 1: {
    mProgress += 5;
    mFlags = 0;
    const u32 at = u32(mDone);  // reads start at the file's first byte
    const u32 left = mFileSize - at;
    // The last request is cut to what remains of the file.
    lobby->sendReqBinaryData(mFile, mFileVersion, at, left < kChunkBytes ? left : kChunkBytes);
    ++mDataRequests;
    mStep = 2;
    return 1;
  }
  case 2:
    if (failed()) return fail();
    if (!(mFlags & kFlagData)) return 1;
    // The chunk is copied in the same poll that finds it.
    mStep = 3;
    [[fallthrough]];
  default: {
    const u32 at = u32(mDone);  // reads start at the file's first byte
    // The chunk must hold the next byte wanted, else the read could never end.
    if (at < mCacheOffset || at >= mCacheOffset + mCacheLength) return fail();
    // Bytes from the wanted position to the chunk's end: a chunk at 100 of length 50 gives 30 for
    // position 120. The next line cuts this to the room left in the buffer.
    u32 n = mCacheOffset + mCacheLength - at;
    if (n > mBufferSize - u32(mDone)) n = mBufferSize - u32(mDone);
    if (n) std::memcpy(mpBuffer + mDone, mCache + (at - mCacheOffset), n);
    mDone += s32(n);
    // A buffer smaller than the file ends the read early, without error: 4 bytes of room for a
    // 10-byte file finish with mDone at 4.
    if (u32(mDone) >= mFileSize || u32(mDone) >= mBufferSize) return finish();
    mStep = 1;
    return 1;
  }
  }
}

s32 NetworkStorageLobby::stepClose(LyrInterface* lobby) {
  if (mStep == 0) {
    mProgress = 5;
    if (mFile == kNoFile) return finish();
    if (mbCacheValid) {
      // mCacheFile is kept, so opening the same file again can still use the cached contents after
      // a version check.
      mbCacheValid = 0;
      return finish();
    }
    mFlags = 0;
    lobby->sendReqBinaryFoot(mFile);
    mStep = 1;
    return 1;
  }
  if (failed()) return fail();
  return mFlags & kFlagFoot ? finish() : 1;
}

// Drives the current operation by one step. The answer is 1 while it runs, -1 on failure, and 0
// when it has finished or when nothing is under way.
s32 NetworkStorageLobby::poll(Result* result) {
  LyrInterface* lobby = LyrInterface::get();
  s32 answer = 0;
  // The steps use the client without testing it, so they must not run without one. Enumerating
  // needs none.
  if (mOp != kOpIdle && !lobby && mOp != kOpEnumerate) {
    answer = fail();
  } else {
    switch (mOp) {
    case kOpOpen:
      answer = stepOpen(lobby);
      break;
    case kOpRead:
      answer = stepRead(lobby);
      break;
    case kOpEnumerate:
      mpList->mCount = kFileMax;
      for (u32 i = 0; i < kFileMax; ++i) {
        std::memset(mpList->mNames[i], 0, kEntryBytes);
        // The names are plain decimal numbers, the form that open parses.
        std::snprintf(mpList->mNames[i], kEntryBytes, "%u", i);
      }
      answer = finish();
      break;
    case kOpClose:
      answer = stepClose(lobby);
      break;
    default:
      answer = 0;
      break;
    }
  }
  // Filled in on failure too. Closing and enumerating don't reset mDone, so mBytes then still
  // shows the count of the last read.
  if (result) {
    result->mBytes = u32(mDone);
    result->mProgress = u32(mProgress);
  }
  return answer;
}
