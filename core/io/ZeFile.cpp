// ZeFile over the platform file layer. In asynchronous mode the file is read
// only in whole sectors at sector offsets; partial sectors pass through the
// one sector buffer, and aligned runs of whole sectors go straight to the caller.
#include "core/io/ZeFile.h"

#include <cstring>

#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "platform/os/File.h"

// Passes synchronous work straight to the platform calls, while asynchronous mode keeps its own
// position and size and turns byte ranges into sector reads. Such a read splits into a head inside
// the first sector, a run of whole sectors and a tail, with head and tail copied out of the sector
// buffer. There is one request record and one sector buffer, so read and readAsync call waitAsync
// before using either, and close waits before it releases the handle. FileInfo stands apart: it
// steps through a directory search and copies each entry found into its fields.
ZE_DTI_DEFINE(ZeFile, ZeObject, 0, 0)
ZE_DTI_DEFINE(ZeFile::FileInfo, ZeObject, 0, 0)

namespace {

char sZeFileBaseFolder[ZeFile::kMaxPath];

ZeAllocator* zeFileWorkAllocator() { return ZeAllocator::getSlot(ZeAllocator::kSlotWork); }

// The folder part of a path ("." when it has none), for the sector size query.
void zeFileFolderOf(const char* path, char* out) {
  const char* cut = nullptr;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/') cut = p;
  if (!cut) {
    std::strcpy(out, ".");
    return;
  }
  // A separator at the very start is kept, so "/a.bin" gives "/" and not an empty name;
  // "data/a.bin" gives "data".
  std::size_t len = cut == path ? 1 : std::size_t(cut - path);
  std::memcpy(out, path, len);
  out[len] = '\0';
}

}  // namespace

// The result of open is not passed on here; isOpen tells whether it worked.
ZeFile::ZeFile(const char* path, u32 mode) {
  if (path) open(path, mode);
}

ZeFile::~ZeFile() { close(); }

void ZeFile::resetState() {
  mHandle = -1;
  mMode = 0;
  mSize = 0;
  mPosition = 0;
  mPath[0] = '\0';
  mSectorOffset = 0;
  mbReadPending = false;
}

// The old file is closed first, so a refused call leaves the object closed. The length test also
// guarantees that the copies into folder and mPath fit with their terminator.
bool ZeFile::open(const char* path, u32 mode) {
  close();
  if (!path || std::strlen(path) >= kMaxPath) return false;
  os::FileAccess access;
  switch (mode) {
    case kModeRead: access = os::FileAccess::kRead; break;
    case kModeWrite: access = os::FileAccess::kWrite; break;
    case kModeReadWrite: access = os::FileAccess::kReadWrite; break;
    case kModeReadAsync: access = os::FileAccess::kRead; break;
    default: return false;
  }
  if (mode & kModeAsyncBit) {
    // Volumes with sectors larger than ours are read synchronously.
    char folder[kMaxPath];
    zeFileFolderOf(path, folder);
    if (os::volumeSectorSize(folder) > kSectorSize) mode = kModeRead;
  }
  int handle = os::fileOpen(path, access);
  if (handle < 0) return false;
  if (mode & kModeAsyncBit) {
    // Position and cached size are u32 in this mode, so a file longer than 4,294,967,295 bytes is
    // refused.
    s64 size = os::fileSize(handle);
    mpSectorBuffer = static_cast<u8*>(zeFileWorkAllocator()->alloc(kSectorSize, 16));
    if (size < 0 || size > 0xFFFFFFFFll || !mpSectorBuffer) {
      os::fileClose(handle);
      if (mpSectorBuffer) zeFileWorkAllocator()->free(mpSectorBuffer);
      mpSectorBuffer = nullptr;
      return false;
    }
    mSize = u32(size);
  }
  mHandle = handle;
  mMode = mode;
  mPosition = 0;
  std::strcpy(mPath, path);
  return true;
}

void ZeFile::close() {
  if (mHandle >= 0) {
    // A read in flight may still be filling the caller's buffer, so it has to end before the
    // handle goes.
    waitAsync();
    os::fileClose(mHandle);
  }
  if (mpSectorBuffer) zeFileWorkAllocator()->free(mpSectorBuffer);
  mpSectorBuffer = nullptr;
  resetState();
}

bool ZeFile::readSectorToBuffer(u32 offset) {
  return readSectors(mpSectorBuffer, offset / kSectorSize, 1, true) != ~0u;
}

// Issues one overlapped read of `count` whole sectors; waits for it when asked.
// Returns the bytes read, or ~0u when the read failed.
u32 ZeFile::readSectors(u8* dst, u32 sector, u32 count, bool wait) {
  mSectorOffset = u64(sector) * kSectorSize;
  os::AsyncRead request;
  if (!os::fileReadAsync(mHandle, dst, size_t(count) * kSectorSize, mSectorOffset, request)) return ~0u;
  mbReadPending = true;
  // The local request ends with this call, so its state is kept in mRequest, from which waitAsync
  // rebuilds it. Without wait, the 0 returned below means only that the read was issued.
  mRequest.pending = request.pending;
  mRequest.result = request.result;
  if (!wait) return 0;
  waitAsync();
  return mRequest.result < 0 ? ~0u : u32(mRequest.result);
}

// The bytes of a read of `n` that the file holds from the position on; a
// position past the end (a seek from the start is not clamped) reads nothing.
u32 ZeFile::clampToEnd(u32 n) const {
  if (mPosition >= mSize) return 0;
  // Compared with the remainder because mPosition + n could wrap in u32. The clamp also keeps the
  // end computed by read and readAsync within mSize.
  return n > mSize - mPosition ? mSize - mPosition : n;
}

// Copies the wanted part of the sector the position lies inside, when the
// position is not at a sector start; `done` gets the bytes copied (n when the
// whole read lies in that sector). False when the sector could not be read.
bool ZeFile::readHeadSector(u8* dst, u32 n, u32* done) {
  *done = 0;
  // At position 3000 head is 952: the sector at 2048 is loaded, and at most 1096 bytes are copied
  // from it.
  u32 head = mPosition % kSectorSize;
  if (head == 0) return true;
  if (!readSectorToBuffer(mPosition - head)) return false;
  *done = head + n <= kSectorSize ? n : kSectorSize - head;
  std::memcpy(dst, mpSectorBuffer + head, *done);
  return true;
}

void ZeFile::waitAsync() {
  if (!(mMode & kModeAsyncBit) || !mbReadPending) return;
  os::AsyncRead request;
  request.pending = mRequest.pending;
  request.result = mRequest.result;
  mRequest.result = os::fileWaitAsync(request);
  mRequest.pending = false;
  mbReadPending = false;
}

u32 ZeFile::read(void* buffer, u32 n) {
  if (mHandle < 0) return 0;
  // The platform handle carries the position in synchronous mode; mPosition is not used.
  if (!(mMode & kModeAsyncBit)) {
    s64 got = os::fileRead(mHandle, buffer, n);
    return got < 0 ? 0 : u32(got);
  }
  waitAsync();
  n = clampToEnd(n);
  if (n == 0) return 0;

  u8* dst = static_cast<u8*>(buffer);
  u32 done;
  if (!readHeadSector(dst, n, &done)) return 0;
  if (done == n) {
    mPosition += n;
    return n;
  }
  // Reading 5000 bytes at position 3000: done is 1096, firstWhole 4096, end 8000 and lastWhole
  // 6144. One whole sector lies between, and the tail is 1856 bytes placed at dst + 3144.
  // firstWhole is on a sector boundary here, since a head that stopped short of one would have
  // made done equal n.
  u32 end = mPosition + n;
  u32 firstWhole = mPosition + done;
  u32 lastWhole = end - end % kSectorSize;
  if (lastWhole > firstWhole) {
    u32 count = (lastWhole - firstWhole) / kSectorSize;
    // Only a destination aligned to 4 bytes is read into directly. Any other takes its sectors one
    // at a time through the sector buffer, at the cost of a request and a copy for each.
    if ((reinterpret_cast<uintptr_t>(dst + done) & 3) == 0) {
      if (readSectors(dst + done, firstWhole / kSectorSize, count, true) == ~0u) return 0;
    } else {
      for (u32 i = 0; i < count; ++i) {
        if (!readSectorToBuffer(firstWhole + i * kSectorSize)) return 0;
        std::memcpy(dst + done + i * kSectorSize, mpSectorBuffer, kSectorSize);
      }
    }
  }
  if (end % kSectorSize != 0) {
    if (!readSectorToBuffer(lastWhole)) return 0;
    std::memcpy(dst + (lastWhole - mPosition), mpSectorBuffer, end % kSectorSize);
  }
  mPosition += n;
  return n;
}

// The full count is returned while the whole sectors may still be arriving, so the caller must
// keep the buffer alive and untouched until waitAsync, the next read or close.
u32 ZeFile::readAsync(void* buffer, u32 n) {
  if (mHandle < 0) return 0;
  if (!(mMode & kModeAsyncBit)) return read(buffer, n);
  waitAsync();
  n = clampToEnd(n);
  if (n == 0) return 0;

  u8* dst = static_cast<u8*>(buffer);
  u32 done;
  if (!readHeadSector(dst, n, &done)) return 0;
  if (done == n) {
    mPosition += n;
    return n;
  }
  u32 end = mPosition + n;
  u32 firstWhole = mPosition + done;
  u32 lastWhole = end - end % kSectorSize;
  // The tail comes before the bulk, the reverse of read: it needs the single request record and
  // waits on it, which would clash with a bulk read already in flight.
  if (end % kSectorSize != 0) {
    if (!readSectorToBuffer(lastWhole)) return 0;
    std::memcpy(dst + (lastWhole - mPosition), mpSectorBuffer, end % kSectorSize);
  }
  if (lastWhole > firstWhole) {
    // The bulk stays in flight until the next wait.
    if (readSectors(dst + done, firstWhole / kSectorSize, (lastWhole - firstWhole) / kSectorSize, false) ==
        ~0u)
      return 0;
  }
  mPosition += n;
  return n;
}

u32 ZeFile::write(const void* buffer, u32 n) {
  // Bit 2 is set in modes 2 and 3 but not in 5, so an asynchronous file refuses writes.
  if (mHandle < 0 || !(mMode & 2)) return 0;
  s64 put = os::fileWrite(mHandle, buffer, n);
  return put < 0 ? 0 : u32(put);
}

u32 ZeFile::seek(s32 offset, u32 origin) {
  if (mHandle < 0 || origin < kSeekSet || origin > kSeekEnd) return 0;
  if (mMode & kModeAsyncBit) {
    if (origin == kSeekSet) {
      mPosition = u32(offset);
    } else if (origin == kSeekCurrent) {
      // Worked in s64 so that a step outside the file is seen before it is clamped: position 100
      // with offset -300 gives 0.
      s64 target = s64(mPosition) + offset;
      mPosition = target < 0 ? 0 : target > s64(mSize) ? mSize : u32(target);
    } else {
      // The offset counts back from the end: size 1000 and offset 100 give 900, and an offset of
      // the size or more gives 0.
      mPosition = s64(offset) >= s64(mSize) ? 0 : u32(s64(mSize) - offset);
    }
    return mPosition;
  }
  // The platform's origins start at 0, so kSeekCurrent (2) becomes 1, the value tell passes.
  s64 pos = os::fileSeek(mHandle, offset, int(origin - 1));
  return pos < 0 ? 0 : u32(pos);
}

u32 ZeFile::tell() {
  if (mHandle < 0) return 0;
  if (mMode & kModeAsyncBit) return mPosition;
  s64 pos = os::fileSeek(mHandle, 0, 1);
  return pos < 0 ? 0 : u32(pos);
}

u32 ZeFile::getSize() {
  if (mHandle < 0) return 0;
  if (mMode & kModeAsyncBit) return mSize;
  s64 size = os::fileSize(mHandle);
  return size < 0 ? 0 : u32(size);
}

void ZeFile::setSize(u32 n) {
  if (mHandle < 0) return;
  // The position stays where it was.
  os::fileTruncate(mHandle, n);
}

bool ZeFile::createDirectory(const char* path) {
  char work[kMaxPath];
  char native[os::kMaxPath];
  if (!path || !os::toNativePath(path, native)) return false;
  std::strcpy(work, path);
  // The directory part: everything before the last separator.
  char* cut = nullptr;
  for (char* p = work; *p; ++p)
    if (*p == '\\' || *p == '/') cut = p;
  if (!cut) return true;
  *cut = '\0';
  // Create each level after its parent.
  for (char* p = work + 1; ; ++p) {
    if (*p == '\\' || *p == '/' || *p == '\0') {
      // Ending the string at each separator in turn names every parent before its child:
      // "a/b/c.txt" makes "a", then "a/b". The saved character also tells the loop when it has
      // handled the last level.
      char saved = *p;
      *p = '\0';
      if (!os::pathExists(work)) os::makeDirectory(work);
      *p = saved;
      if (saved == '\0') break;
    }
  }
  return true;
}

bool ZeFile::exists(const char* path) { return path && os::pathExists(path); }

bool ZeFile::setBaseFolder(const char* folder) {
  if (!folder || std::strlen(folder) + 2 > kMaxPath || !os::setCurrentDirectory(folder)) return false;
  // The directory is read back, so the stored name is the one the system reports and not the
  // caller's text.
  return os::getCurrentDirectory(sZeFileBaseFolder, sizeof sZeFileBaseFolder);
}

const char* ZeFile::getBaseFolder() {
  if (!sZeFileBaseFolder[0] && !os::getCurrentDirectory(sZeFileBaseFolder, sizeof sZeFileBaseFolder))
    sZeFileBaseFolder[0] = '\0';
  return sZeFileBaseFolder;
}

bool ZeFile::setFileTime(ZeFile* file, u32 which, s64 time) {
  if (!file || file->mHandle < 0 || which > kStampLastWrite) return false;
  return os::fileSetTime(file->mHandle, int(which), time);
}

ZeFile::FileInfo::FileInfo() = default;

ZeFile::FileInfo::~FileInfo() { close(); }

void ZeFile::FileInfo::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mName", ZeProperty::kString, &mName, ZeProperty::kAttrReadOnly);
  list->addMember(this, "mSize", ZeProperty::kU64, &mSize, ZeProperty::kAttrReadOnly);
  list->addMember(this, "mAttr", ZeProperty::kU32, &mAttr, ZeProperty::kAttrReadOnly);
  list->addAccessor<&FileInfo::getType>(this, "Type", ZeProperty::kCString,
                                       ZeProperty::kAttrReadOnly | ZeProperty::kAttrAccessor);
  list->addMember(this, "mCreation", ZeProperty::kTime, &mCreation, ZeProperty::kAttrReadOnly);
  list->addMember(this, "mLastAccess", ZeProperty::kTime, &mLastAccess, ZeProperty::kAttrReadOnly);
  list->addMember(this, "mLastWrite", ZeProperty::kTime, &mLastWrite, ZeProperty::kAttrReadOnly);
}

void ZeFile::FileInfo::close() {
  // The cast gives the pointer its type back so that the finder's destructor runs; deleting null
  // does nothing.
  delete static_cast<os::FileFinder*>(mpFinder);
  mpFinder = nullptr;
}

// A search is kept only once start has succeeded. On false the fields still hold the previous
// entry, and a search that has run out stays open until close or a new pattern.
bool ZeFile::FileInfo::find(const char* pattern) {
  os::FindEntry entry;
  if (pattern) {
    close();
    auto* finder = new os::FileFinder;
    if (!finder->start(pattern, entry)) {
      delete finder;
      return false;
    }
    mpFinder = finder;
  } else {
    if (!mpFinder || !static_cast<os::FileFinder*>(mpFinder)->next(entry)) return false;
  }
  mSize = entry.size;
  mName = entry.name;
  mAttr = entry.attr;
  mCreation = entry.creation;
  mLastAccess = entry.lastAccess;
  mLastWrite = entry.lastWrite;
  return true;
}

const char* ZeFile::FileInfo::getType() const {
  if (mAttr & kAttrDirectory) return "Folder";
  const char* name = mName.getText();
  // The first dot counts, not the last: "a.tar.gz" gives "tar.gz", and ".cfg" gives "". The result
  // points into the name's own text and is not a copy.
  const char* dot = std::strchr(name, '.');
  return dot && dot != name ? dot + 1 : "";
}
