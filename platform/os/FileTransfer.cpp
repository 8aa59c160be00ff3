// The transfer worker over POSIX calls: one thread per FileTransfer, started
// with it, woken for each job.
#include "platform/os/FileTransfer.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace os {

namespace {

// Runs whole-file reads and replacements on one worker thread that sleeps between jobs. The start
// calls store a job in Shared under its mutex, mark it busy and wake run(), which works unlocked,
// then publishes the result and wakes the waiters. A start is refused while busy, so transfers
// never overlap. Folder and file descriptors sit in Fd, which closes them on every return path and
// cannot be copied, so none is closed twice.
struct Fd {
  int mFd;
  explicit Fd(int fd) : mFd(fd) {}
  ~Fd() {
    if (mFd >= 0) ::close(mFd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

// The descriptor pins the folder: the *at calls made with it stay in that folder even if its path
// is renamed meanwhile.
int openFolder(const std::string& folder) {
  return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// write may take fewer bytes than asked: of 10 it may take 6, and the loop goes on with the other
// 4. A return of 0 counts as failure, since retrying it could loop forever.
bool writeAll(int fd, const u8* p, size_t n) {
  while (n) {
    const ssize_t put = ::write(fd, p, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    p += put;
    n -= size_t(put);
  }
  return true;
}

// Reads at most `limit` bytes of a regular file in `dir`.
TransferResult readAt(int dir, const std::string& name, size_t limit, std::vector<u8>* out) {
  out->clear();
  Fd fd(::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.mFd < 0) return errno == ENOENT ? TransferResult::kMissing : TransferResult::kReadFailed;
  struct stat st {};
  // Checked on the open descriptor, not the name, so the file tested is the file read.
  if (::fstat(fd.mFd, &st) != 0 || !S_ISREG(st.st_mode)) return TransferResult::kReadFailed;
  out->resize(limit);
  size_t have = 0;
  while (have < limit) {
    const ssize_t got = ::read(fd.mFd, out->data() + have, limit - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      out->clear();
      return TransferResult::kReadFailed;
    }
    if (got == 0) break;
    have += size_t(got);
  }
  // Cuts the buffer to what arrived: with a limit of 4096 and a 1000-byte file, the second read
  // returns 0 and 1000 bytes remain.
  out->resize(have);
  return TransferResult::kOk;
}

}  // namespace

struct FileTransfer::Shared {
  enum class Job { kNone, kRead, kReplace, kQuit };
  std::mutex mMutex;
  std::condition_variable mWake;
  std::condition_variable mDone;
  Job mJob = Job::kNone;
  bool mbBusy = false;
  bool mbSync = true;
  bool mbKeepOld = false;
  std::string mFolder;
  std::string mName;
  u32 mLimit = 0;
  std::vector<u8> mBytes;
  std::vector<u8> mData;
  TransferResult mResult = TransferResult::kNone;
  std::thread mThread;

  void run();
  TransferResult doRead();
  TransferResult doReplace();
};

void FileTransfer::Shared::run() {
  std::unique_lock<std::mutex> hold(mMutex);
  for (;;) {
    // The condition also catches a job posted before this thread first waits, when the
    // notification itself would be missed.
    mWake.wait(hold, [this] { return mJob != Job::kNone; });
    if (mJob == Job::kQuit) return;
    const Job job = mJob;
    hold.unlock();
    // The job's inputs are only written while not busy, so the worker reads
    // them without the lock.
    const TransferResult result = job == Job::kRead ? doRead() : doReplace();
    hold.lock();
    mResult = result;
    // Cleared under the same lock as the result, or the loop would run the finished job again.
    mJob = Job::kNone;
    mbBusy = false;
    mDone.notify_all();
  }
}

TransferResult FileTransfer::Shared::doRead() {
  Fd dir(openFolder(mFolder));
  if (dir.mFd < 0) return errno == ENOENT ? TransferResult::kMissing : TransferResult::kReadFailed;
  return readAt(dir.mFd, mName, mLimit, &mData);
}

// Until the rename, each failure returns with the old file still under its name; after it, the
// backup link is the way back.
TransferResult FileTransfer::Shared::doReplace() {
  mData.clear();
  Fd dir(openFolder(mFolder));
  if (dir.mFd < 0) return TransferResult::kWriteFailed;
  const std::string temp = mName + ".tmp", backup = mName + ".bak", damaged = mName + ".damaged";
  const char* name = mName.c_str();
  struct stat st {};
  const bool hadOld = ::fstatat(dir.mFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);

  if (hadOld && mbKeepOld) {
    ::unlinkat(dir.mFd, damaged.c_str(), 0);
    // linkat fails if the target exists, hence the unlink before it. Failing here stops the
    // replace before the new bytes are written.
    if (::linkat(dir.mFd, name, dir.mFd, damaged.c_str(), 0) != 0) return TransferResult::kWriteFailed;
  }
  // A temporary file left by an earlier crash is ours to drop.
  ::unlinkat(dir.mFd, temp.c_str(), 0);
  {
    Fd fd(::openat(dir.mFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.mFd < 0) return TransferResult::kWriteFailed;
    // The data is synced before the rename, so that after a crash the name cannot point at a file
    // whose contents never reached the disk.
    if (!writeAll(fd.mFd, mBytes.data(), mBytes.size()) || (mbSync && ::fsync(fd.mFd) != 0)) {
      ::unlinkat(dir.mFd, temp.c_str(), 0);
      return TransferResult::kWriteFailed;
    }
  }
  if (hadOld) {
    ::unlinkat(dir.mFd, backup.c_str(), 0);
    // A second link, not a rename, so the old file never disappears from its own name while the
    // backup is made.
    if (::linkat(dir.mFd, name, dir.mFd, backup.c_str(), 0) != 0) {
      ::unlinkat(dir.mFd, temp.c_str(), 0);
      return TransferResult::kWriteFailed;
    }
  }
  // Rename swaps the name in one step; the old contents live on through the backup link.
  if (::renameat(dir.mFd, temp.c_str(), dir.mFd, name) != 0) {
    ::unlinkat(dir.mFd, temp.c_str(), 0);
    if (hadOld) ::unlinkat(dir.mFd, backup.c_str(), 0);
    return TransferResult::kWriteFailed;
  }
  // The rename is a change to the folder, so the folder needs its own sync.
  if (mbSync) ::fsync(dir.mFd);

  std::vector<u8> back;
  // One byte more than was written, so a longer file shows up: after writing 100 bytes, a file of
  // 101 reads back as 101 and fails the comparison.
  const TransferResult read = readAt(dir.mFd, mName, mBytes.size() + 1, &back);
  if (read == TransferResult::kOk && back == mBytes) {
    if (hadOld) ::unlinkat(dir.mFd, backup.c_str(), 0);
    return TransferResult::kOk;
  }
  if (hadOld) ::renameat(dir.mFd, backup.c_str(), dir.mFd, name);
  else ::unlinkat(dir.mFd, name, 0);
  if (mbSync) ::fsync(dir.mFd);
  return TransferResult::kVerifyFailed;
}

// The thread's raw pointer stays valid because the destructor joins before mpShared is released.
FileTransfer::FileTransfer() : mpShared(std::make_shared<Shared>()) {
  Shared* shared = mpShared.get();
  mpShared->mThread = std::thread([shared] { shared->run(); });
}

FileTransfer::~FileTransfer() {
  {
    std::unique_lock<std::mutex> hold(mpShared->mMutex);
    // Quit may be posted only when idle: run() resets mJob after a job, which would erase the
    // request and leave the join waiting forever.
    mpShared->mDone.wait(hold, [this] { return !mpShared->mbBusy; });
    mpShared->mJob = Shared::Job::kQuit;
  }
  mpShared->mWake.notify_all();
  mpShared->mThread.join();
}

bool FileTransfer::startRead(const std::string& folder, const std::string& name, u32 limit) {
  std::lock_guard<std::mutex> hold(mpShared->mMutex);
  if (mpShared->mbBusy) return false;
  mpShared->mFolder = folder;
  mpShared->mName = name;
  mpShared->mLimit = limit;
  mpShared->mData.clear();
  mpShared->mResult = TransferResult::kNone;
  mpShared->mJob = Shared::Job::kRead;
  // Set together with the job, so a wait() straight after the start blocks until this transfer
  // ends.
  mpShared->mbBusy = true;
  mpShared->mWake.notify_all();
  return true;
}

bool FileTransfer::startReplace(const std::string& folder, const std::string& name, std::vector<u8> bytes,
                                bool keepOld) {
  std::lock_guard<std::mutex> hold(mpShared->mMutex);
  if (mpShared->mbBusy) return false;
  mpShared->mFolder = folder;
  mpShared->mName = name;
  mpShared->mBytes = std::move(bytes);
  mpShared->mbKeepOld = keepOld;
  mpShared->mData.clear();
  mpShared->mResult = TransferResult::kNone;
  mpShared->mJob = Shared::Job::kReplace;
  mpShared->mbBusy = true;
  mpShared->mWake.notify_all();
  return true;
}

bool FileTransfer::isBusy() const {
  std::lock_guard<std::mutex> hold(mpShared->mMutex);
  return mpShared->mbBusy;
}

TransferResult FileTransfer::getResult() const {
  std::lock_guard<std::mutex> hold(mpShared->mMutex);
  return mpShared->mResult;
}

const std::vector<u8>& FileTransfer::getData() const {
  std::lock_guard<std::mutex> hold(mpShared->mMutex);
  static const std::vector<u8> kNothing;
  // The worker fills mData without the lock while busy, so callers get an empty vector until it
  // has finished.
  return mpShared->mbBusy ? kNothing : mpShared->mData;
}

void FileTransfer::wait() {
  std::unique_lock<std::mutex> hold(mpShared->mMutex);
  mpShared->mDone.wait(hold, [this] { return !mpShared->mbBusy; });
}

void FileTransfer::setSync(bool on) {
  std::lock_guard<std::mutex> hold(mpShared->mMutex);
  mpShared->mbSync = on;
}

bool isFileIn(const std::string& folder, const std::string& name) {
  Fd dir(openFolder(folder));
  struct stat st {};
  return dir.mFd >= 0 && ::fstatat(dir.mFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

bool makeFolderIn(const std::string& folder, const std::string& name) {
  // The name must be a single path part; a '/' or ".." would lead outside the folder.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return false;
  Fd dir(openFolder(folder));
  if (dir.mFd < 0) return false;
  if (::mkdirat(dir.mFd, name.c_str(), 0700) != 0 && errno != EEXIST) return false;
  // An existing entry passed the mkdirat check, so this open decides: a plain file or a symbolic
  // link fails it.
  Fd made(::openat(dir.mFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  return made.mFd >= 0;
}

}  // namespace os
