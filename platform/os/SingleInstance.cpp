// Per-user single-instance lock (flock) and restore requests over a local
// socket, accepted only from processes of the same user.
#include "platform/os/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/os/Report.h"

namespace platform::os {

namespace {

// Keeps one instance per user with an flock on a lock file, and lets a later start reach the first
// through a Unix socket beside it. acquire takes the lock before it touches the socket;
// requestRestore connects and sends the one byte below; pollRestoreRequest drains the waiting
// connections on the lock holder's side. Both sides build their paths from getRuntimeFolder and
// the name, so they meet only when name and environment agree.
constexpr char kRestoreMessage = 'R';

// A folder that is ours alone: a real folder (no link), owned by this user,
// with no access for group or others.
bool instanceFolderIsPrivate(const std::string& path) {
  struct stat st;
  // lstat looks at a link itself, so a link fails the S_ISDIR test even when its target is
  // private.
  if (::lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

bool instanceSocketAddress(const std::string& path, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof(*addr));
  addr->sun_family = AF_UNIX;
  // The path needs room for its closing zero, hence >= rather than >.
  if (path.size() >= sizeof(addr->sun_path)) return false;
  std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
  return true;
}

// The name becomes part of a file name, so separators and a leading dot are refused: "a.b" passes,
// ".a" and "a/b" do not.
bool instanceNameIsPlain(const char* name) {
  if (!name || !name[0]) return false;
  for (const char* p = name; *p; ++p)
    if (*p == '/' || *p == '\\' || (*p == '.' && p == name)) return false;
  return true;
}

}  // namespace

std::string SingleInstance::getRuntimeFolder() {
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && xdg[0] == '/' && instanceFolderIsPrivate(xdg))
    return xdg;
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder =
      std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/greyward5-" + std::to_string(::getuid());
  // EEXIST is the normal case after an earlier run; the check below decides whether the existing
  // folder will do.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    ::os::report(::os::ReportKind::kWarning, "SingleInstance: %s cannot be made: %s", folder.c_str(),
                 std::strerror(errno));
    return std::string();
  }
  if (!instanceFolderIsPrivate(folder)) {
    ::os::report(::os::ReportKind::kWarning, "SingleInstance: %s is not a private folder of this user",
                 folder.c_str());
    return std::string();
  }
  return folder;
}

SingleInstance::Result SingleInstance::acquire(const char* name) {
  // A repeated call first gives up the descriptors and socket of the earlier one.
  release();
  const std::string folder = getRuntimeFolder();
  if (folder.empty() || !instanceNameIsPlain(name)) return kFailed;
  const std::string lockPath = folder + "/" + name + ".lock";
  mLockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (mLockFd < 0) return kFailed;
  if (::flock(mLockFd, LOCK_EX | LOCK_NB) != 0) {
    // errno is read before close, which may overwrite it.
    const bool busy = errno == EWOULDBLOCK;
    ::close(mLockFd);
    mLockFd = -1;
    return busy ? kAlreadyRunning : kFailed;
  }
  // Holding the lock, any socket left by a crashed instance is stale.
  mSocketPath = folder + "/" + name + ".sock";
  sockaddr_un addr;
  // The lock alone decides the result: without a socket mListenFd stays -1 and pollRestoreRequest
  // answers false.
  if (!instanceSocketAddress(mSocketPath, &addr)) return kFirst;
  ::unlink(mSocketPath.c_str());
  mListenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (mListenFd >= 0) {
    // bind creates the socket file under the umask, which belongs to the whole process and is
    // therefore put back at once.
    const mode_t old = ::umask(077);
    const bool bound = ::bind(mListenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    ::umask(old);
    if (!bound || ::listen(mListenFd, 4) != 0) {
      ::close(mListenFd);
      mListenFd = -1;
    }
  }
  return kFirst;
}

bool SingleInstance::requestRestore(const char* name) {
  const std::string folder = getRuntimeFolder();
  if (folder.empty() || !instanceNameIsPlain(name)) return false;
  sockaddr_un addr;
  if (!instanceSocketAddress(folder + "/" + name + ".sock", &addr)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool sent = false;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0)
    sent = ::send(fd, &kRestoreMessage, 1, MSG_NOSIGNAL) == 1;
  ::close(fd);
  return sent;
}

bool SingleInstance::pollRestoreRequest() {
  if (mListenFd < 0) return false;
  bool asked = false;
  for (;;) {
    // The listening socket does not block, so accept4 fails once no connection is waiting, and
    // that ends the loop.
    const int fd = ::accept4(mListenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) break;
    ucred cred;
    socklen_t len = sizeof(cred);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid()) {
      // The request may not have arrived yet: wait briefly for its one byte.
      char c = 0;
      // At most 100 tries with about 1 ms between them, so a silent peer holds the caller for
      // roughly a tenth of a second.
      for (int tries = 0; tries < 100; ++tries) {
        const ssize_t r = ::recv(fd, &c, 1, 0);
        if (r == 1 || r == 0 || (r < 0 && errno != EAGAIN && errno != EINTR)) break;
        ::usleep(1000);
      }
      // c is still 0 when nothing arrived; several requests in one poll merge into a single true.
      asked |= c == kRestoreMessage;
    }
    ::close(fd);
  }
  return asked;
}

void SingleInstance::release() {
  // The socket goes before the lock: once the lock is free another instance may bind the same
  // path, and a later unlink would remove that instance's socket.
  if (mListenFd >= 0) {
    ::close(mListenFd);
    mListenFd = -1;
    ::unlink(mSocketPath.c_str());
  }
  if (mLockFd >= 0) {
    ::flock(mLockFd, LOCK_UN);
    ::close(mLockFd);
    mLockFd = -1;
  }
}

}  // namespace platform::os
