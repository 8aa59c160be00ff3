// The online service's storage and the local-file storage.
#include "network/services/NetworkStorage.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "network/core/NetworkXboxMediator.h"
#include "network/core/sNetworkLibrary.h"
#include "network/services/NetworkServiceText.h"

// ---- Online storage ----------------------------------------------------------

NetworkStorageLive::NetworkStorageLive() {
  // With no mediator the index stays -1, and userReady() then refuses both kinds of open until
  // setCurrentUserIndex(0) is called.
  const NetworkXboxMediator* mediator = NetworkXboxMediator::get();
  mUser = mediator ? mediator->getCurrentUserIndex() : -1;
}

NetworkStorageLive::~NetworkStorageLive() {
  // A transfer still running writes into this object: it is ended first.
  if (mTransfer.mbPending) online::get().cancelStorage(&mTransfer);
}

// A refused index leaves mUser as it was.
bool NetworkStorageLive::setCurrentUserIndex(s32 index) {
  return takeUserIndex("NetworkStorageLive::setCurrentUserIndex", index, &mUser);
}

// Only the two opens ask this; the later operations rely on the check made when the storage was
// opened.
bool NetworkStorageLive::userReady(const char* where) const {
  const NetworkXboxMediator* mediator = NetworkXboxMediator::get();
  if (mUser == 0 && mediator && mediator->isSignedInOnline(0)) return true;
  NETLOG(kNetLogError, "%s: userIndex=%d is not signedin\n", where, mUser);
  return false;
}

// Open, and any finished transfer taken in first.
bool NetworkStorageLive::idle() { return mbOpen && poll(nullptr) == 0; }

// Only a pending answer counts as a start. With any other, mOperation keeps kNone, so the next
// poll() has nothing to report and returns 0.
s32 NetworkStorageLive::started(u32 answer, u8 operation, const char* what) {
  if (answer != online::kResultPending) {
    NETLOG(kNetLogError, "%s: %s(1) failed Return=%d\n", "NetworkStorageLive", what, s32(answer));
    return -1;
  }
  mOperation = operation;
  return 0;
}

// The path is built in a local string, and the members change only after every check has passed,
// so a refused open leaves the earlier path, facility and open flag in place.
s32 NetworkStorageLive::open(s32 mode, const char* path) {
  static constexpr char kWhere[] = "NetworkStorageLive::open";
  if (!userReady(kWhere)) return -1;
  if (mode != 0 && mode != 1) return -1;
  // The running transfer belongs to the path already open, so the path cannot be exchanged under
  // it.
  if (mTransfer.mbPending) return -1;
  const u32 facility = mode == 0 ? online::kStorageTitle : online::kStorageUser;
  std::string built;
  if (!path || !online::get().buildStoragePath(u32(mUser), facility, path, &built) ||
      built.size() >= online::kStoragePathMax) {
    NETLOG(kNetLogError, "%s: XStorageBuildServerPath() failed Return=%d\n", kWhere, -1);
    return -1;
  }
  if (facility == online::kStorageTitle) {
    // Title files are never made here: the one asked for must be there.
    online::StorageTransfer check;
    // The check has its own transfer and its result is read right after the call, so mTransfer and
    // mOperation are not disturbed. One entry is enough because of the name order explained below.
    const u32 answer = online::get().enumerateStorage(u32(mUser), built, 1, &check, true);
    if (answer != online::kResultSuccess || check.mResult != online::kResultSuccess) {
      NETLOG(kNetLogError, "%s: XStorageEnumerate() failed Return=%d\n", kWhere, s32(answer));
      return -1;
    }
    // The service lists names that begin with the one asked, in name order
    // (so the name itself comes first): only that very name is the file.
    if (check.mFiles.size() != 1 || check.mFiles[0].mName != path) {
      NETLOG(kNetLogError, "%s: File not found\n", kWhere);
      return -1;
    }
  }
  mPath = built;
  mFacility = facility;
  mbOpen = 1;
  clearError();
  return 0;
}

// No name is taken: user and view alone decide the path. The facility set here lets read(),
// write() and unlink() through, while enumerate() refuses it.
s32 NetworkStorageLive::openByXuid(u64 xuid, u32 view) {
  static constexpr char kWhere[] = "NetworkStorageLive::openByXuid";
  if (!userReady(kWhere)) return -1;
  if (mTransfer.mbPending) return -1;
  std::string built;
  if (!online::get().buildClipPath(u32(mUser), xuid, view, &built) || built.size() >= online::kStoragePathMax) {
    NETLOG(kNetLogError, "%s: XStorageBuildServerPathByXuid() failed Return=%d\n", kWhere, -1);
    return -1;
  }
  mPath = built;
  mFacility = online::kStorageGameClip;
  mbOpen = 1;
  clearError();
  return 0;
}

// The buffer is handed to a transfer that is still pending on return, so it must stay valid until
// poll() stops answering 1.
s32 NetworkStorageLive::read(void* buffer, u32 size) {
  if (!idle() || !buffer) return -1;
  return started(online::get().downloadStorage(u32(mUser), mPath, buffer, size, &mTransfer), kDownload,
                 "XStorageDownloadToMemory");
}

s32 NetworkStorageLive::write(const void* buffer, u32 size) {
  // idle() polls first. If an earlier transfer failed and nobody polled it, this call returns -1
  // and leaves that failure in the error record; the poll also cleared mOperation, so the next
  // call can start. A null buffer passes only with size 0.
  if (!idle() || (!buffer && size)) return -1;
  if (mFacility == online::kStorageTitle) {
    NETLOG(kNetLogError, "%s: Global title storage is read only\n", "NetworkStorageLive::write");
    setError(kErrorNotPossible, 0, 0);
    return -1;
  }
  return started(online::get().uploadStorage(u32(mUser), mPath, buffer, size, &mTransfer), kUpload,
                 "XStorageUploadFromMemory");
}

s32 NetworkStorageLive::enumerate(List* list) {
  if (!idle() || !list) return -1;
  if (mFacility != online::kStorageTitle) {
    NETLOG(kNetLogError, "%s: User storage and Game clip is not able to enumerate\n", "NetworkStorageLive::enumerate");
    setError(kErrorNotPossible, 0, 0);
    return -1;
  }
  // Only the pointer is kept. poll() fills the list when the transfer ends, so the list must live
  // until then.
  mpList = list;
  return started(online::get().enumerateStorage(u32(mUser), mPath, kEntryMax, &mTransfer), kEnumerate,
                 "XStorageEnumerate");
}

// The storage stays open while the delete runs; poll() closes it on success, and a failed delete
// leaves it open.
s32 NetworkStorageLive::unlink() {
  if (!idle()) return -1;
  if (mFacility == online::kStorageTitle) {
    NETLOG(kNetLogError, "%s: Global title storage is read only\n", "NetworkStorageLive::unlink");
    return -1;
  }
  return started(online::get().deleteStorage(u32(mUser), mPath, &mTransfer), kDelete, "XStorageDelete");
}

// Only the flag falls. A running transfer goes on and can still be polled, but idle() refuses new
// operations until the next open.
s32 NetworkStorageLive::close() {
  mbOpen = 0;
  return 0;
}

s32 NetworkStorageLive::poll(Result* result) {
  static constexpr char kWhere[] = "NetworkStorageLive::poll";
  if (mOperation == kNone) return 0;
  if (mTransfer.mbPending) {
    // Deletes and enumerations report 0 percent for as long as they run.
    if (result) result->mProgress = mOperation == kDownload || mOperation == kUpload ? mTransfer.mProgress : 0;
    return 1;
  }
  const u8 operation = mOperation;
  // Cleared before the result is judged, so a finished transfer is reported once: after a
  // failure's -1 the next poll returns 0.
  mOperation = kNone;
  if (mTransfer.mResult != online::kResultSuccess) {
    // Both tables are indexed by the Operation value and must keep its order. A failed download is
    // operation 2, which gives "XStorageDownloadToMemory" and detail 25.
    static constexpr const char* kNames[] = {"", "XStorageUploadFromMemory", "XStorageDownloadToMemory",
                                             "XStorageDelete", "XStorageEnumerate"};
    static constexpr u32 kDetails[] = {0, kDetailUpload, kDetailDownload, kDetailDelete, kDetailEnumerate};
    NETLOG(kNetLogError, "%s: %s(2) failed Error=0x%X\n", kWhere, kNames[operation], mTransfer.mExtended);
    setError(kErrorTransfer, kDetails[operation], mTransfer.mExtended);
    return -1;
  }
  // The path no longer names a file, so another open is needed before the next operation.
  if (operation == kDelete) {
    mbOpen = 0;
  } else if (operation == kEnumerate) {
    // The list has room for kEntryMax names: of 70 files the first 64 are kept.
    const u32 count = u32(mTransfer.mFiles.size()) < kEntryMax ? u32(mTransfer.mFiles.size()) : kEntryMax;
    NETLOG(kNetLogInfo, "Total %d\n", s32(count));
    if (mpList) {
      for (u32 i = 0; i < count; ++i) {
        const online::StorageFile& f = mTransfer.mFiles[i];
        // The zeroing supplies the terminator: a name of 256 bytes or more is cut to 255, and the
        // last byte stays zero.
        std::memset(mpList->mNames[i], 0, kEntryBytes);
        std::memcpy(mpList->mNames[i], f.mName.data(), f.mName.size() < kEntryBytes ? f.mName.size() : kEntryBytes - 1);
        NETLOG(kNetLogInfo, "%5d %s\n", s32(f.mSize), mpList->mNames[i]);
      }
      mpList->mCount = count;
    }
  } else {
    if (result) result->mBytes = mTransfer.mBytes;
    NETLOG(kNetLogInfo, "Downloaded %d bytes\n", s32(mTransfer.mBytes));
  }
  return 0;
}

// ---- Local files ---------------------------------------------------------------

namespace {
// One folder shared by all local storages, made on first use so that it exists whenever
// setFolder() is called. A change affects later opens only.
std::string& storageFolder() {
  static std::string folder = "..";
  return folder;
}
}  // namespace

void NetworkStorageXbox::setFolder(const std::string& folder) { storageFolder() = folder; }

NetworkStorageXbox::~NetworkStorageXbox() { close(); }

s32 NetworkStorageXbox::open(s32 mode, const char* path) {
  // The earlier file is given up first, so a failed open, a refused mode included, leaves this
  // object closed.
  close();
  const std::string name = storageFolder() + "/" + (path ? path : "");
  int flags = 0;
  if (mode == 0) flags = O_RDONLY;
  else if (mode == 1 || mode == 2) flags = O_RDWR | O_CREAT;
  else return -1;
  int fd = -1;
  // Only a plain name: anything with a folder part would reach other files.
  if (path && online::storageNameAllowed(path)) fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
  struct stat st = {};
  // The checks are made on the opened descriptor, so they hold for the very file that will be
  // read. The lock does not wait: a file locked through another open makes this one fail at once.
  if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flock(fd, LOCK_EX | LOCK_NB) != 0)) {
    ::close(fd);
    fd = -1;
  }
  if (fd < 0) {
    NETLOG(kNetLogError, "%s: CreateFile() failed FileName=%s\n", "NetworkStorageXbox::open", name.c_str());
    return -1;
  }
  mFd = fd;
  mbOpen = 1;
  return 0;
}

// The read is complete on return; kDownload is set only so that the caller's usual poll finds a
// result. Until that poll a second read is refused.
s32 NetworkStorageXbox::read(void* buffer, u32 size) {
  if (mFd < 0 || mOperation != kNone || (!buffer && size)) return -1;
  u32 done = 0;
  while (done < size) {
    // Each pass reads at an explicit offset, so every read() starts at the front of the file. For
    // a 100-byte file and size 256 the first pass gives 100, the second 0, and mReadBytes becomes
    // 100.
    const ssize_t n = ::pread(mFd, static_cast<u8*>(buffer) + done, size - done, off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += u32(n);
  }
  mReadBytes = done;
  mOperation = kDownload;
  return 0;
}

// Never answers 1, since nothing is left running. The byte count is handed over once.
s32 NetworkStorageXbox::poll(Result* result) {
  if (mOperation == kNone) return 0;
  if (result) result->mBytes = mReadBytes;
  mOperation = kNone;
  return 0;
}

// Closing the descriptor also gives up the lock taken in open(). Repeated calls do no harm, which
// open() and the destructor rely on.
s32 NetworkStorageXbox::close() {
  if (mFd >= 0) ::close(mFd);
  mFd = -1;
  mbOpen = 0;
  mOperation = kNone;
  return 0;
}
