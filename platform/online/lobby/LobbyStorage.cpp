// The lobby's files.
#include "platform/online/lobby/LobbyStorage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/online/net/Net.h"

namespace online::lobby {

namespace {

constexpr char kStorageContext[] = "gw5-lobby storage";
// A stored file is a 4-byte length, the bytes, then a 32-byte MAC: a 10-byte blob takes 46 bytes
// on disk. upload writes this layout and unpack takes it apart, so they must change together.
constexpr u32 kStoredHead = 4, kStoredMac = 32;

// A whole regular file of at most `most` bytes, never through a link.
bool readLobbyFile(const std::string& path, u32 most, std::vector<u8>* out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat st = {};
  // The size is checked before the buffer grows, so an oversized file costs no memory. O_NOFOLLOW
  // guards only the last part of the path.
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 && u64(st.st_size) <= most;
  if (ok) {
    out->resize(size_t(st.st_size));
    size_t done = 0;
    while (ok && done < out->size()) {
      const ssize_t n = ::read(fd, out->data() + done, out->size() - done);
      // A read may return less than asked, so the loop goes on from `done`. An error, or an end of
      // file before the size fstat gave, fails the whole read; `out` may then hold partial bytes.
      ok = n > 0;
      if (ok) done += size_t(n);
    }
  }
  ::close(fd);
  return ok;
}

// Makes each parent in turn, then the folder itself: "/a/b/c" makes "/a", "/a/b" and "/a/b/c". The
// search starts at 1 to skip a leading slash, and a folder already there counts as success.
bool makeLobbyFolders(const std::string& path) {
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
    if (::mkdir(path.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST) return false;
  return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// The name is looked up relative to the open folder, and a link is judged as itself, so a link to
// a regular file does not count.
bool lobbyFileIsRegular(int dir, const char* name) {
  struct stat st = {};
  return ::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

// What counts against a user's share: the stored files of a user folder, or
// the views of a clip folder that hold a clip. A temporary left by a write
// that never finished, or a view whose clip went, takes no room.
u32 countLiveLobbyEntries(const std::string& folder, bool clipViews) {
  DIR* dir = ::opendir(folder.c_str());
  // A user who has stored nothing has no folder yet, and counts as zero.
  if (!dir) return 0;
  u32 n = 0;
  while (const dirent* e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    if (!clipViews) {
      n += storageNameAllowed(e->d_name) && lobbyFileIsRegular(::dirfd(dir), e->d_name);
      continue;
    }
    // O_DIRECTORY makes the open fail for entries that are not folders, so stray files are passed
    // over.
    const int view = ::openat(::dirfd(dir), e->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (view < 0) continue;
    n += lobbyFileIsRegular(view, "clip");
    ::close(view);
  }
  ::closedir(dir);
  return n;
}

// lstat sees the entry itself, so even a link that points nowhere exists here.
bool lobbyPathExists(const std::string& path) {
  struct stat st = {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

bool Storage::open(const std::string& folder, std::string* error) {
  // Cleared first, so an open that fails leaves every request refused, even if an earlier one
  // succeeded.
  mbOpen = false;
  mFolder = folder;
  const std::string keyPath = folder + "/storage.key";
  std::vector<u8> key;
  // Any failed read leads to the branch that makes a key, including a file over 64 bytes. O_EXCL
  // there fails if the path exists, so an existing key is never overwritten: stored MACs depend on
  // it.
  if (readLobbyFile(keyPath, 64, &key)) {
    struct stat st = {};
    // The mask 077 covers all group and other permissions: mode 0600 passes, 0640 is refused.
    if (key.size() != sizeof mKey || ::lstat(keyPath.c_str(), &st) != 0 || (st.st_mode & 077)) {
      if (error) *error = keyPath + " is refused (not 32 bytes, or open to others)";
      return false;
    }
    std::memcpy(mKey, key.data(), sizeof mKey);
    sodium_memzero(key.data(), key.size());
  } else {
    net::randomBytes(mKey, sizeof mKey);
    const int fd = ::open(keyPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    const bool written = fd >= 0 && ::write(fd, mKey, sizeof mKey) == ssize_t(sizeof mKey) && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!written) {
      if (error) *error = "cannot make " + keyPath;
      return false;
    }
  }
  mbOpen = true;
  return true;
}

// Maps a request to its place under mFolder. Title files ignore owner and view; a clip ignores the
// name, as its view folder holds one file, "clip". User and clip names are only put in a path
// after storageNameAllowed or not at all.
bool Storage::pathOf(u32 facility, u64 owner, u32 view, const std::string& name, std::string* folder,
                     std::string* file) const {
  char id[24];
  // Sixteen hex digits with leading zeros, so owner 255 becomes "00000000000000ff" and each owner
  // has exactly one folder name.
  std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(owner));
  if (facility == kStorageTitle && storageNameAllowed(name)) {
    *folder = mFolder + "/title";
    *file = name;
  } else if (facility == kStorageUser && storageNameAllowed(name)) {
    *folder = mFolder + "/user/" + id;
    *file = name;
  } else if (facility == kStorageGameClip) {
    *folder = mFolder + "/clips/" + id + "/" + std::to_string(view);
    *file = "clip";
  } else {
    return false;
  }
  return true;
}

void Storage::mac(const std::string& file, const u8* bytes, u32 size, u8 out[32]) const {
  // The file's place is in the MAC: a blob moved to another user's folder
  // does not check.
  crypto_generichash_state s;
  crypto_generichash_init(&s, mKey, sizeof mKey, 32);
  // sizeof counts the closing zero byte, and the + 1 below takes in the string's own. These zeros
  // mark where context and place end, so bytes cannot shift from one field to the next and give
  // the same MAC.
  crypto_generichash_update(&s, reinterpret_cast<const u8*>(kStorageContext), sizeof kStorageContext);
  crypto_generichash_update(&s, reinterpret_cast<const u8*>(file.data()), file.size() + 1);
  crypto_generichash_update(&s, bytes, size);
  crypto_generichash_final(&s, out, 32);
}

u8 Storage::upload(u64 writer, u32 facility, u64 owner, u32 view, const std::string& name,
                   const std::vector<u8>& bytes) {
  std::string folder, file;
  if (!mbOpen || facility == kStorageTitle || owner != writer || !pathOf(facility, owner, view, name, &folder, &file))
    return kNotAllowed;
  if (bytes.size() > kStorageBlobMax) return kFull;
  // '~' is outside the stored names, so a temporary is never taken for one.
  const std::string path = folder + "/" + file, temporary = path + ".new~";
  // Each user's share of the disk is bounded: so many files, so many clip
  // views; a file already there may always be written again.
  if (!lobbyPathExists(path)) {
    const bool clip = facility == kStorageGameClip;
    // Cuts the view off a clip's folder, "/clips/<id>/7" to "/clips/<id>", so the count covers all
    // of the owner's views.
    const std::string counted = clip ? folder.substr(0, folder.rfind('/')) : folder;
    if (countLiveLobbyEntries(counted, clip) >= (clip ? kStorageClipViewsMax : kStorageUserFilesMax)) return kFull;
  }
  if (!makeLobbyFolders(folder)) return kNoSession;
  std::vector<u8> stored(kStoredHead);
  const u32 n = u32(bytes.size());
  std::memcpy(stored.data(), &n, 4);
  stored.insert(stored.end(), bytes.begin(), bytes.end());
  u8 tag[kStoredMac];
  // The place is the path without mFolder, so the whole storage folder can move and its files
  // still check. The MAC covers the length as well as the bytes.
  mac(path.substr(mFolder.size()), stored.data(), u32(stored.size()), tag);
  stored.insert(stored.end(), tag, tag + kStoredMac);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  // A short write counts as failure. fsync comes before the rename, so the final name is not given
  // to contents still unwritten.
  bool ok = fd >= 0 && ::write(fd, stored.data(), stored.size()) == ssize_t(stored.size()) && ::fsync(fd) == 0;
  if (fd >= 0) ok = ::close(fd) == 0 && ok;
  // rename replaces the old file in one step: a reader sees the old blob or the new one, and a
  // failure before this leaves the old one in place.
  ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok ? kOk : kNoSession;
}

u8 Storage::download(u64 reader, u32 facility, u64 owner, u32 view, const std::string& name,
                     std::vector<u8>* bytes) {
  std::string folder, file;
  if (!mbOpen || !pathOf(facility, owner, view, name, &folder, &file) ||
      (facility == kStorageUser && reader != owner))
    return kNotAllowed;
  const std::string path = folder + "/" + file;
  std::vector<u8> stored;
  // Title files are plain bytes with no length or MAC, so they are returned as read.
  if (facility == kStorageTitle) return readLobbyFile(path, kStorageBlobMax, bytes) ? kOk : kNoSession;
  if (!readLobbyFile(path, kStorageBlobMax + kStoredHead + kStoredMac, &stored)) return kNoSession;
  return unpack(path.substr(mFolder.size()), stored, bytes);
}

u8 Storage::unpack(const std::string& place, const std::vector<u8>& stored, std::vector<u8>* bytes) const {
  // The minimum of 36 bytes keeps the subtraction below from wrapping around. The stored length
  // must then match exactly: a 46-byte file must say 10.
  if (!mbOpen || stored.size() < kStoredHead + kStoredMac || stored.size() > kStorageBlobMax + kStoredHead + kStoredMac)
    return kNoSession;
  u32 n = 0;
  std::memcpy(&n, stored.data(), 4);
  if (n != stored.size() - kStoredHead - kStoredMac) return kNoSession;
  u8 tag[kStoredMac];
  mac(place, stored.data(), kStoredHead + n, tag);
  // `bytes` is filled only after the MAC matches, so a caller never gets unchecked contents.
  if (!net::secureEquals(tag, stored.data() + kStoredHead + n, kStoredMac)) return kBadSignature;
  bytes->assign(stored.begin() + kStoredHead, stored.begin() + kStoredHead + n);
  return kOk;
}

u8 Storage::remove(u64 writer, u32 facility, u64 owner, u32 view, const std::string& name) {
  std::string folder, file;
  if (!mbOpen || facility == kStorageTitle || owner != writer || !pathOf(facility, owner, view, name, &folder, &file))
    return kNotAllowed;
  if (::unlink((folder + "/" + file).c_str()) != 0) return kNoSession;
  // A clip's view folder goes with it (it stays if something else is there).
  if (facility == kStorageGameClip) ::rmdir(folder.c_str());
  return kOk;
}

u8 Storage::enumerate(const std::string& prefix, std::vector<StorageFile>* files) {
  files->clear();
  if (!mbOpen || (!prefix.empty() && !storageNameAllowed(prefix))) return kNotAllowed;
  DIR* dir = ::opendir((mFolder + "/title").c_str());
  // No title folder means no title files: an empty list, not an error.
  if (!dir) return kOk;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    // An empty prefix matches every allowed name; a name shorter than the prefix does not match.
    if (!storageNameAllowed(name) || name.compare(0, prefix.size(), prefix) != 0) continue;
    struct stat st = {};
    if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    files->push_back({name, u32(st.st_size)});
  }
  ::closedir(dir);
  // The first 64 in name order: a name comes before the longer ones it
  // begins, so an asked name that exists is always in the list.
  std::sort(files->begin(), files->end(), [](const StorageFile& a, const StorageFile& b) { return a.mName < b.mName; });
  // The cut comes after the sort because readdir gives no set order; cutting earlier would keep an
  // arbitrary set.
  if (files->size() > kStorageListMax) files->resize(kStorageListMax);
  return kOk;
}

}  // namespace online::lobby
