// POSIX side of the file layer: path translation, descriptors, find, folders,
// and the volume sector size from the block device's queue limits.
#include "platform/os/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace os {
namespace {

// Turns paths with backslashes and loose letter case into names the kernel finds, then works on
// plain descriptors. Opening, testing, creating and searching go through one translation, which
// refuses some forms outright and otherwise respells the path to match the disk; making a path
// absolute works on the text alone. Failed system calls mostly leave their errno in this
// per-thread slot. Success does not clear it, so it tells something only straight after a failure
// on the same thread.
thread_local int tFileLastError = 0;
std::atomic<std::uint64_t> sFileReadCount{0};
std::atomic<std::uint32_t> sSectorSizeOverride{0};

// Must run before any other call can change errno. The -1 lets descriptor and byte-count functions
// return it directly; those returning bool discard it with a comma.
int noteError() {
  tFileLastError = errno;
  return -1;
}

// Looks at whole parts between forward slashes, so backslashes have to be converted first:
// "a/../b" is caught, while "a..b/c" passes.
bool fileHasDotDotPart(const char* path) {
  const char* p = path;
  while (*p) {
    const char* end = std::strchr(p, '/');
    std::size_t len = end ? std::size_t(end - p) : std::strlen(p);
    if (len == 2 && p[0] == '.' && p[1] == '.') return true;
    if (!end) break;
    p = end + 1;
  }
  return false;
}

// Finds in `folder` the entry named `part` without regard to case and writes
// its spelling over `part`. The entries are read straight into a buffer on
// the stack: a look-up, found or not, allocates nothing.
bool matchFolderEntry(const char* folder, char* part) {
  const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const std::size_t length = std::strlen(part);
  alignas(struct dirent64) char entries[4096];
  bool found = false;
  for (ssize_t n; !found && (n = ::getdents64(fd, entries, sizeof entries)) > 0;) {
    for (ssize_t at = 0; at < n && !found;) {
      const auto* e = reinterpret_cast<const struct dirent64*>(entries + at);
      if (e->d_reclen == 0) break;
      // Records vary in length, so the step comes from the record itself. It is taken before the
      // comparison, leaving `e` valid for this pass.
      at += e->d_reclen;
      if (::strcasecmp(e->d_name, part) == 0) {
        // Names equal but for case have the same length, so the entry's spelling fits exactly over
        // the old one and the terminator stays in place. If several entries differ only in case,
        // the first one the folder yields wins.
        std::memcpy(part, e->d_name, length);
        found = true;
      }
    }
  }
  ::close(fd);
  return found;
}

// Replaces, part by part, every part of `path` that does not exist as spelled
// by an entry of its folder that matches without regard to case. False when
// a part has no match at all (the path names nothing).
bool resolveCaseInsensitive(char* path) {
  struct stat st;
  // lstat does not follow a final link, so a link whose target is gone still counts as a name that
  // exists.
  if (::lstat(path, &st) == 0) return true;
  // Back from the end to the deepest folder that exists as spelled: every
  // folder above it does too, so the matching starts below it (a miss of
  // the last part alone costs two look-ups and one folder read).
  char* part = path + std::strlen(path);
  for (;;) {
    char* separator = part;
    while (separator > path && *--separator != '/') {
    }
    // No slash is left: a relative path whose first part is already in doubt, so matching starts
    // at its beginning, in the current folder.
    if (*separator != '/') {
      part = path;
      break;
    }
    // The only slash left is the root's. Cutting there would leave an empty string to test, and
    // the root needs no matching anyway.
    if (separator == path) {
      part = path + 1;
      break;
    }
    *separator = '\0';
    const bool folderExists = ::lstat(path, &st) == 0;
    *separator = '/';
    if (folderExists) {
      part = separator + 1;
      break;
    }
    part = separator;
  }
  bool found = true;
  while (*part) {
    char* end = std::strchr(part, '/');
    char saved = end ? *end : '\0';
    if (end) *end = '\0';
    // Each part is tested with the path cut off behind it and the parts before it already
    // corrected. For "data/Maps/A.bin" on a disk holding "data/maps/a.bin", the walk back stops at
    // "data"; "Maps" becomes "maps" first, and only then can "A.bin" be looked up in "data/maps/".
    found = ::lstat(path, &st) == 0;
    if (!found) {
      // Look in the folder that holds this part.
      char folder[kMaxPath];
      std::size_t folderLen = std::size_t(part - path);
      if (folderLen == 0) {
        std::strcpy(folder, ".");
      } else {
        std::memcpy(folder, path, folderLen);
        folder[folderLen] = '\0';
      }
      found = matchFolderEntry(folder, part);
    }
    // The slash goes back before any return, so the caller gets the whole path even after a miss.
    // Parts matched so far keep their corrected spelling, and the missing one keeps the caller's.
    if (end) *end = saved;
    if (!found || !end) return found;
    part = end + 1;
  }
  return found;
}

// kMissing still leaves a usable path in the output, which is what lets a new file be created;
// after kRefused the output must not be used.
enum class Translated { kRefused, kMissing, kFound };

Translated translatePath(const char* path, char* out) {
  if (!path || !*path) return Translated::kRefused;
  std::size_t len = std::strlen(path);
  // The limit includes the terminator, so a buffer of kMaxPath bytes is enough. Case matching
  // never changes the length afterwards.
  if (len >= kMaxPath) return Translated::kRefused;
  // Drive-letter paths are refused here, and network-style paths with two leading slashes below,
  // once backslashes have been converted.
  if (len >= 2 && path[1] == ':') return Translated::kRefused;
  for (std::size_t i = 0; i <= len; ++i) out[i] = path[i] == '\\' ? '/' : path[i];
  if (out[0] == '/' && out[1] == '/') return Translated::kRefused;
  if (fileHasDotDotPart(out)) return Translated::kRefused;
  return resolveCaseInsensitive(out) ? Translated::kFound : Translated::kMissing;
}

std::int64_t fileLocalCalendarTime(std::int64_t t) {
  // The engine keeps entry times as the local calendar time read back with
  // daylight saving time taken as not in effect.
  std::time_t tt = std::time_t(t);
  std::tm tmv;
  if (!::localtime_r(&tt, &tmv)) return t;
  // The wall-clock reading is kept but converted back as standard time. Where daylight saving adds
  // an hour, a summer time comes out 3600 seconds larger than `t`; a winter time is unchanged.
  tmv.tm_isdst = 0;
  return std::int64_t(std::mktime(&tmv));
}

bool fillFindEntry(const char* folder, const char* name, FindEntry& entry) {
  char full[kMaxPath * 2];
  std::snprintf(full, sizeof full, "%s/%s", folder, name);
  entry = FindEntry{};
  std::snprintf(entry.name, sizeof entry.name, "%s", name);
  struct stat st;
  // stat describes a link's target; lstat steps in for a link that leads nowhere. If both fail,
  // the entry is still reported, with its name and otherwise default fields.
  if (::stat(full, &st) != 0 && ::lstat(full, &st) != 0) return true;
  std::uint32_t attr = 0;
  if (S_ISDIR(st.st_mode)) {
    attr |= kAttrDirectory;
  } else if (S_ISREG(st.st_mode)) {
    entry.size = std::uint64_t(st.st_size);
  } else {
    attr |= kAttrSystem;
  }
  if (name[0] == '.' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) attr |= kAttrHidden;
  if (!(st.st_mode & S_IWUSR)) attr |= kAttrReadOnly;
  // kAttrNormal is used only when no other attribute applies.
  if (attr == 0) attr = kAttrNormal;
  entry.attr = attr;
  entry.creation = fileLocalCalendarTime(st.st_ctim.tv_sec);
  entry.lastAccess = fileLocalCalendarTime(st.st_atim.tv_sec);
  entry.lastWrite = fileLocalCalendarTime(st.st_mtim.tv_sec);
  return true;
}

}  // namespace

bool toNativePath(const char* path, char* out) {
  // A path that names nothing yet still counts as translated, so files and folders can be created
  // through it.
  return translatePath(path, out) != Translated::kRefused;
}

int fileOpen(const char* path, FileAccess access) {
  char native[kMaxPath];
  if (!toNativePath(path, native)) {
    tFileLastError = ENOENT;
    return -1;
  }
  // Both writing modes create the file or empty an existing one. A new file lands in the existing
  // folder even if the caller spelled that folder in another case.
  int flags = O_CLOEXEC;
  switch (access) {
    case FileAccess::kRead: flags |= O_RDONLY; break;
    case FileAccess::kWrite: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case FileAccess::kReadWrite: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
  }
  int fd = ::open(native, flags, 0644);
  if (fd < 0) return noteError();
  struct stat st;
  // Linux lets a folder be opened for reading, so it is turned away here instead of failing at the
  // first read.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    tFileLastError = EISDIR;
    return -1;
  }
  return fd;
}

void fileClose(int handle) {
  if (handle >= 0) ::close(handle);
}

std::int64_t fileRead(int handle, void* buffer, std::size_t n) {
  // Counts calls, not bytes or system calls: a read that takes several rounds below adds one.
  ++sFileReadCount;
  std::size_t done = 0;
  while (done < n) {
    ssize_t r = ::read(handle, static_cast<char*>(buffer) + done, n - done);
    if (r < 0) {
      // A signal that interrupts the call before any data moved is no failure, so the same piece
      // is tried again.
      if (errno == EINTR) continue;
      return noteError();
    }
    // End of file: the count returned is then smaller than `n`, and 0 when nothing was left.
    if (r == 0) break;
    done += std::size_t(r);
  }
  return std::int64_t(done);
}

std::int64_t fileReadAt(int handle, void* buffer, std::size_t n, std::uint64_t offset) {
  ++sFileReadCount;
  std::size_t done = 0;
  while (done < n) {
    // Leaves the descriptor's own position alone. If 100 bytes are wanted at offset 500 and 60
    // arrive, the next round asks for 40 at 560.
    ssize_t r = ::pread(handle, static_cast<char*>(buffer) + done, n - done, off_t(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return noteError();
    }
    if (r == 0) break;
    done += std::size_t(r);
  }
  return std::int64_t(done);
}

std::int64_t fileWrite(int handle, const void* buffer, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    ssize_t r = ::write(handle, static_cast<const char*>(buffer) + done, n - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      return noteError();
    }
    done += std::size_t(r);
  }
  return std::int64_t(done);
}

std::int64_t fileWriteAt(int handle, const void* buffer, std::size_t n, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < n) {
    ssize_t r = ::pwrite(handle, static_cast<const char*>(buffer) + done, n - done, off_t(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return noteError();
    }
    done += std::size_t(r);
  }
  return std::int64_t(done);
}

std::int64_t fileSeek(int handle, std::int64_t offset, int whence) {
  // 0 counts from the start, 1 from the current position, and every other value from the end.
  int w = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END;
  off_t r = ::lseek(handle, off_t(offset), w);
  return r < 0 ? noteError() : std::int64_t(r);
}

std::int64_t fileSize(int handle) {
  struct stat st;
  if (::fstat(handle, &st) != 0) return noteError();
  return std::int64_t(st.st_size);
}

bool fileTruncate(int handle, std::uint64_t size) {
  if (::ftruncate(handle, off_t(size)) != 0) return noteError(), false;
  return true;
}

bool fileSetTime(int handle, int which, std::int64_t time) {
  if (which != 1 && which != 2) return false;
  timespec times[2];
  // Both times start as "leave alone", then the chosen one is filled in: 1 is the last access, 2
  // the last modification.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_nsec = UTIME_OMIT;
  times[which - 1].tv_sec = time_t(time);
  times[which - 1].tv_nsec = 0;
  if (::futimens(handle, times) != 0) return noteError(), false;
  return true;
}

int lastError() { return tFileLastError; }

bool fileReadAsync(int handle, void* buffer, std::size_t n, std::uint64_t offset, AsyncRead& request) {
  // The read is finished before this returns; `pending` only marks that the result has not been
  // collected. A failed read is marked too, and waiting on it then yields -1.
  request.result = fileReadAt(handle, buffer, n, offset);
  request.pending = true;
  return request.result >= 0;
}

std::int64_t fileWaitAsync(AsyncRead& request) {
  request.pending = false;
  return request.result;
}

std::uint64_t fileReadCount() { return sFileReadCount.load(); }

std::uint32_t volumeSectorSize(const char* folder) {
  // An override of 0 means none, so setting 0 returns to asking the system.
  if (std::uint32_t forced = sSectorSizeOverride.load()) return forced;
  char native[kMaxPath];
  struct stat st;
  if (!toNativePath(folder, native) || ::stat(native, &st) != 0) return 512;
  unsigned maj = major(st.st_dev), min = minor(st.st_dev);
  // A partition keeps its queue limits on the whole disk, one level up.
  static const char* const kQueueForms[] = {"/sys/dev/block/%u:%u/queue/logical_block_size",
                                            "/sys/dev/block/%u:%u/../queue/logical_block_size"};
  for (const char* form : kQueueForms) {
    char sysPath[128];
    std::snprintf(sysPath, sizeof sysPath, form, maj, min);
    if (FILE* f = std::fopen(sysPath, "r")) {
      unsigned bytes = 0;
      int got = std::fscanf(f, "%u", &bytes);
      std::fclose(f);
      // A file system without a block device behind it has no such entry, so both forms fail and
      // 512 is the answer.
      if (got == 1 && bytes >= 512) return bytes;
    }
  }
  return 512;
}

void setVolumeSectorSizeOverride(std::uint32_t bytes) { sSectorSizeOverride = bytes; }

bool pathExists(const char* path) {
  char native[kMaxPath];
  struct stat st;
  // A part with no match at all needs no last look-up.
  return translatePath(path, native) == Translated::kFound && ::stat(native, &st) == 0;
}

// Works on the text alone: links are not followed, case is not matched and the folder need not
// exist. "/game/./data/../maps/" gives "/game/maps", without a closing slash.
bool absoluteFolder(const char* path, char* out, std::size_t size) {
  std::string full;
  if (path[0] != '/' && path[0] != '\\') {
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) return false;
    full = std::string(cwd) + "/";
  }
  full += path;
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The last part ends at full.size(), which moves `start` one past it and ends the loop; a
  // trailing slash only adds an empty part, which is skipped.
  while (start <= full.size()) {
    std::size_t end = full.find_first_of("/\\", start);
    if (end == std::string::npos) end = full.size();
    const std::string part = full.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // At the root there is nothing to drop, so extra ".." parts are ignored.
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string result;
  for (const std::string& part : parts) result += "/" + part;
  if (result.empty()) result.push_back('/');  // (an assignment here trips a false GCC 12 warning)
  if (result.size() + 1 > size) return false;
  std::memcpy(out, result.c_str(), result.size() + 1);
  return true;
}

bool makeDirectory(const char* path) {
  char native[kMaxPath];
  if (!toNativePath(path, native)) return false;
  return ::mkdir(native, 0755) == 0 || (noteError(), false);
}

bool setCurrentDirectory(const char* path) {
  char native[kMaxPath];
  if (!toNativePath(path, native)) return false;
  return ::chdir(native) == 0 || (noteError(), false);
}

bool getCurrentDirectory(char* out, std::size_t size) {
  if (!::getcwd(out, size)) return false;
  std::size_t len = std::strlen(out);
  if (len == 0 || out[len - 1] != '/') {
    // Room is needed for the slash and the terminator: "/home" has 5 characters and takes 7 bytes.
    if (len + 2 > size) return false;
    out[len] = '/';
    out[len + 1] = '\0';
  }
  return true;
}

bool FileFinder::start(const char* pattern, FindEntry& entry) {
  // A finder can be started again without closing it; the earlier search ends here, even if the
  // new pattern is then refused.
  close();
  if (!pattern || !*pattern) return false;
  // Resolve the folder part; the last part is the pattern.
  char converted[kMaxPath];
  std::size_t len = std::strlen(pattern);
  if (len >= kMaxPath) return false;
  for (std::size_t i = 0; i <= len; ++i) converted[i] = pattern[i] == '\\' ? '/' : pattern[i];
  char* slash = std::strrchr(converted, '/');
  if (slash) {
    *slash = '\0';
    const char* folder = converted[0] ? converted : "/";
    if (!toNativePath(folder, mFolder)) return false;
    std::snprintf(mPattern, sizeof mPattern, "%s", slash + 1);
  } else {
    std::strcpy(mFolder, ".");
    std::snprintf(mPattern, sizeof mPattern, "%s", converted);
  }
  // By Windows custom "*.*" means every name, but fnmatch would demand a dot and pass over names
  // without one.
  if (std::strcmp(mPattern, "*.*") == 0) std::strcpy(mPattern, "*");
  if (!mPattern[0]) return false;
  mpDir = ::opendir(mFolder);
  if (!mpDir) return noteError(), false;
  // The first match is delivered by the start itself, so the caller uses `entry` before asking for
  // the next. With no match the folder is closed at once.
  if (!next(entry)) {
    close();
    return false;
  }
  return true;
}

bool FileFinder::next(FindEntry& entry) {
  if (!mpDir) return false;
  while (dirent* e = ::readdir(static_cast<DIR*>(mpDir))) {
    // Entries come in the folder's own order, unsorted, and "*" also matches "." and "..".
    if (::fnmatch(mPattern, e->d_name, FNM_CASEFOLD) == 0)
      return fillFindEntry(mFolder, e->d_name, entry);
  }
  return false;
}

void FileFinder::close() {
  if (mpDir) ::closedir(static_cast<DIR*>(mpDir));
  // Clearing the handle makes a second close harmless and lets `next` answer false after it.
  mpDir = nullptr;
}

}  // namespace os
