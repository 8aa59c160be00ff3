// The local online service over the profile folder, with libsodium's
// XChaCha20-Poly1305 for the protected head of the save file.
#include "platform/online/LocalOnline.h"

#include <SDL.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <deque>
#include <fcntl.h>
#include <map>
#include <pwd.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/online/lobby/LobbyLink.h"
#include "platform/online/net/Net.h"
#include "platform/online/Voice.h"
#include "platform/os/Report.h"

namespace online {

namespace {

// Serves one local player, user 0, from a profile folder that holds the name, ids, settings,
// secret keys, friend and mute lists and achievements. Opening the folder loads or creates the
// profile, its key and its network identity, and most calls then refuse work unless that
// succeeded. Polling for notifications drives the rest: it watches the profile file, steps the
// lobby and compares controller counts, feeding one bounded queue. The protection key both
// encrypts save data and authenticates achievement records, so losing it loses both. The free
// functions at the end of the start-up part create the single service and link it to voice and
// lobby.
constexpr const char* kMaker = "ORVANE";
constexpr const char* kTitle = "GREYWARD 5";
constexpr const char* kProfileFolder = "profile";
constexpr const char* kProfileFile = "profile.ini";
constexpr const char* kProfileTemp = "profile.ini.tmp";
constexpr const char* kKeyFile = "key";
// The Ed25519 key that signs for the profile on the network (secret key with
// the public key behind it).
constexpr const char* kIdentityFile = "identity";
// The libsodium secret key is 64 bytes, a 32-byte seed followed by the 32-byte public key;
// getNetIdentity relies on that layout.
constexpr size_t kIdentityBytes = crypto_sign_SECRETKEYBYTES;
constexpr size_t kProfileMax = 4096;
constexpr size_t kNameMax = 64;
constexpr const char* kDefaultName = "Player";
// The settings a new profile starts with: vibration on, the y axis as it is,
// the middle sensitivity. Every other setting reads as not present.
constexpr struct {
  u32 mId;
  s64 mValue;
} kNewProfileSettings[] = {{0x10040003, 1}, {0x10040002, 0}, {0x10040018, 0}};

// Owns one descriptor and closes it on every way out of a scope. It cannot be copied, which would
// close the same number twice; a failed open is held as -1 and not closed.
struct Fd {
  int mFd = -1;
  explicit Fd(int fd) : mFd(fd) {}
  ~Fd() {
    if (mFd >= 0) ::close(mFd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

// A level that already exists is as good as one just made, so EEXIST is not an error. New levels
// are open to the owner alone.
int openLevel(int parent, const char* name) {
  if (::mkdirat(parent, name, 0700) != 0 && errno != EEXIST) return -1;
  return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Opens (making on the way) each level of an absolute path below the root;
// no level may be a symbolic link past the first existing home levels.
int openFolder(const std::string& path) {
  if (path.empty() || path[0] != '/') return -1;
  // The walk goes descriptor by descriptor, each level opened relative to the one before, and only
  // the last descriptor is returned for the caller to close.
  int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  size_t start = 1;
  while (fd >= 0 && start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    start = end + 1;
    // The doubled slash in "/a//b" gives an empty part between a and b, which is skipped.
    if (part.empty()) continue;
    if (part == "." || part == "..") {
      ::close(fd);
      return -1;
    }
    int next = openLevel(fd, part.c_str());
    // A home under a linked folder (/home -> /usr/home) is fine: only the
    // levels this service makes must not be links.
    if (next < 0 && errno == ELOOP) next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    // A level that failed leaves -1 here, which ends the loop and is the function's answer.
    fd = next;
  }
  return fd;
}

// Reads a whole regular file of at most limit bytes. The missing flag separates "not there", on
// which callers may create the file or take it as empty, from every other failure, on which they
// must not. After a failure out can hold part of the content.
bool readSmall(int dir, const char* name, size_t limit, std::string* out, bool* missing) {
  *missing = false;
  Fd fd(::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.mFd < 0) {
    *missing = errno == ENOENT;
    return false;
  }
  struct stat st {};
  // The check is made on the open descriptor, so it concerns the very file that is read next.
  if (::fstat(fd.mFd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  out->clear();
  char buffer[1024];
  for (;;) {
    const ssize_t got = ::read(fd.mFd, buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    // A file over the limit fails instead of being cut short; exactly limit bytes still pass.
    if (out->size() + size_t(got) > limit) return false;
    out->append(buffer, size_t(got));
  }
}

// A write may take only part of the data, so the loop goes on from where it stopped and repeats a
// call that a signal interrupted.
bool writeAll(int fd, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n) {
    const ssize_t put = ::write(fd, p, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    p += put;
    n -= size_t(put);
  }
  return true;
}

// Writes a new file under a temporary name and renames it into place.
bool writeFileAt(int dir, const char* name, const char* temp, const std::string& text) {
  ::unlinkat(dir, temp, 0);
  // The old temporary was removed above, so O_EXCL guarantees that this call made the file being
  // written.
  Fd fd(::openat(dir, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (fd.mFd < 0) return false;
  // The data is synced before the rename. After a crash the real name then refers to the old
  // content or the complete new content, not to a half-written file.
  if (!writeAll(fd.mFd, text.data(), text.size()) || ::fsync(fd.mFd) != 0 || ::renameat(dir, temp, dir, name) != 0) {
    ::unlinkat(dir, temp, 0);
    return false;
  }
  ::fsync(dir);
  return true;
}

// Tries the account database first, then the environment, and falls back to the default name, so
// the result is not empty.
std::string loginName() {
  struct passwd pw {};
  struct passwd* found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(::getuid(), &pw, buffer, sizeof(buffer), &found) == 0 && found && found->pw_name &&
      found->pw_name[0])
    return found->pw_name;
  for (const char* var : {"USER", "LOGNAME"})
    if (const char* v = std::getenv(var); v && v[0]) return v;
  return kDefaultName;
}

// Each digit shifts the value by four bits: "1f" gives 1 * 16 + 15 = 31. Callers pass at most 16
// digits, which is what fits u64. Nothing is stored on failure, and an "0x" prefix is not
// accepted.
bool parseHex(const std::string& text, u64* out, size_t maxDigits) {
  if (text.empty() || text.size() > maxDigits) return false;
  u64 v = 0;
  for (char c : text) {
    u32 d;
    if (c >= '0' && c <= '9') d = u32(c - '0');
    else if (c >= 'a' && c <= 'f') d = u32(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') d = u32(c - 'A' + 10);
    else return false;
    v = v << 4 | d;
  }
  *out = v;
  return true;
}

// Takes an optional minus and 1 to 18 digits. Eighteen nines still fit s64, so the sum cannot
// overflow; "-12" builds 12 and negates it, while a lone "-" is refused.
bool parseDecimal(const std::string& text, s64* out) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) i = 1;
  if (i >= text.size() || text.size() - i > 18) return false;
  s64 v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  *out = negative ? -v : v;
  return true;
}

bool hasControl(const std::string& text) {
  // The unsigned type matters: UTF-8 bytes from 0x80 up would be negative as signed char and count
  // as control characters.
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

}  // namespace

struct LocalOnline::State {
  // Holds a usable key only while mbKey is true; failure paths and sign-out wipe it.
  unsigned char mKey[kKeyBytes] = {};
  bool mbKey = false;
  unsigned char mIdentity[kIdentityBytes] = {};
  bool mbIdentity = false;
  std::map<u32, s64> mSettings;
  // Notification id and parameter, oldest first.
  std::deque<std::pair<u32, u64>> mQueue;
  std::map<u32, u32> mContext;
  bool mbListener = false;
};

LocalOnline::LocalOnline() : mpState(new State) {}

LocalOnline::~LocalOnline() {
  // Wiped before the memory is released; sodium_memzero is not optimised away as a plain memset
  // could be.
  sodium_memzero(mpState->mKey, sizeof(mpState->mKey));
  sodium_memzero(mpState->mIdentity, sizeof(mpState->mIdentity));
  delete mpState;
}

// Uses XDG_DATA_HOME if it is an absolute path, else .local/share under HOME. With neither, the
// result is empty and startLocalService gives up.
std::string LocalOnline::defaultFolder() {
  std::string base;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') {
    base = data;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    base = std::string(home) + "/.local/share";
  } else {
    return {};
  }
  return base + "/" + kMaker + "/" + kTitle + "/" + kProfileFolder;
}

bool LocalOnline::open(const std::string& folder) {
  mbOpen = false;
  mFolder = folder;
  const bool ok = openProfile(folder);
  // Taken after openProfile, which may have just created the file; recorded earlier, the next poll
  // would see that as a change and open the profile again.
  mbProfileSeen = profilePresent();
  return ok;
}

// Works in a fixed order: library, folder, profile text, key, identity. mbOpen is set only at the
// end, so a failure on the way leaves the player signed out. A refused identity is the one problem
// that does not stop the opening.
bool LocalOnline::openProfile(const std::string& folder) {
  mpState->mSettings.clear();
  sodium_memzero(mpState->mKey, sizeof(mpState->mKey));
  mpState->mbKey = false;
  if (sodium_init() < 0) {
    os::report(os::ReportKind::kError, "online: the cryptography library cannot start");
    return false;
  }
  Fd dir(openFolder(folder));
  if (dir.mFd < 0) {
    os::report(os::ReportKind::kError, "online: profile folder \"%s\" cannot be made (%s)", folder.c_str(),
               std::strerror(errno));
    return false;
  }
  std::string text;
  bool missing = false;
  if (!readSmall(dir.mFd, kProfileFile, kProfileMax, &text, &missing)) {
    if (!missing) {
      os::report(os::ReportKind::kError, "online: profile \"%s/%s\" cannot be read", folder.c_str(), kProfileFile);
      return false;
    }
    // A first start: a new profile named after the login.
    u64 id = 0;
    while (id == 0) randombytes_buf(&id, sizeof(id));
    // Cut to the length the parser below accepts, or the new profile would be refused by its own
    // reader.
    std::string name = loginName().substr(0, kNameMax);
    if (hasControl(name)) name = kDefaultName;
    // Sixteen hex digits and the closing zero.
    char idText[17];
    std::snprintf(idText, sizeof(idText), "%016llx", static_cast<unsigned long long>(id));
    text = "name=" + name + "\nid=" + idText + "\n";
    for (const auto& s : kNewProfileSettings) {
      char line[48];
      std::snprintf(line, sizeof(line), "0x%08x=%lld\n", s.mId, static_cast<long long>(s.mValue));
      text += line;
    }
    // The text just written then passes through the same parser as a stored profile.
    if (!writeFileAt(dir.mFd, kProfileFile, kProfileTemp, text)) {
      os::report(os::ReportKind::kError, "online: profile \"%s/%s\" cannot be written", folder.c_str(), kProfileFile);
      return false;
    }
  }
  // name=, id= and setting lines "0x<id>=<decimal>"; anything else refuses
  // the profile rather than guess.
  std::string name;
  u64 id = 0;
  size_t start = 0;
  u32 lineNo = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    if (line.empty()) continue;
    const size_t eq = line.find('=');
    // Control characters refuse the line, so a file with CR LF line ends is not accepted.
    bool ok = eq != std::string::npos && !hasControl(line);
    if (ok) {
      // Only the first equals sign splits the line, so a name may contain others.
      const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
      u64 settingId = 0;
      s64 number = 0;
      if (key == "name") {
        ok = !value.empty() && value.size() <= kNameMax;
        name = value;
      } else if (key == "id") {
        ok = parseHex(value, &id, 16) && id != 0;
      } else if (key.size() == 10 && key[0] == '0' && key[1] == 'x' && parseHex(key.substr(2), &settingId, 8) &&
                 parseDecimal(value, &number)) {
        // The line "0x10040003=1" has a key of 10 characters and stores 1 under 0x10040003. If an
        // id comes twice, the later line wins.
        mpState->mSettings[u32(settingId)] = number;
      } else {
        ok = false;
      }
    }
    if (!ok) {
      os::report(os::ReportKind::kError, "online: profile \"%s/%s\" line %u is not understood", folder.c_str(),
                 kProfileFile, lineNo);
      // Settings read from the earlier lines are dropped too, so a refused profile leaves none
      // behind.
      mpState->mSettings.clear();
      return false;
    }
  }
  if (name.empty() || id == 0) {
    os::report(os::ReportKind::kError, "online: profile \"%s/%s\" lacks its name or id", folder.c_str(), kProfileFile);
    mpState->mSettings.clear();
    return false;
  }

  // The key: 32 random bytes, readable by the owner alone. A missing key is
  // made anew (what it protected can no longer be opened); a key of another
  // size is refused rather than replaced.
  std::string key;
  // The extra byte of limit lets a key file one byte too long be read and reported as the wrong
  // size.
  if (!readSmall(dir.mFd, kKeyFile, kKeyBytes + 1, &key, &missing)) {
    if (!missing) {
      os::report(os::ReportKind::kError, "online: key file \"%s/%s\" cannot be read", folder.c_str(), kKeyFile);
      mpState->mSettings.clear();
      return false;
    }
    os::report(os::ReportKind::kWarning, "online: profile \"%s\" has no key; a new one is made", folder.c_str());
    randombytes_buf(mpState->mKey, kKeyBytes);
    // O_EXCL refuses a key file that appeared since the read, so an existing key is not
    // overwritten.
    Fd fd(::openat(dir.mFd, kKeyFile, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.mFd < 0 || !writeAll(fd.mFd, mpState->mKey, kKeyBytes) || ::fsync(fd.mFd) != 0) {
      os::report(os::ReportKind::kError, "online: key file \"%s/%s\" cannot be written", folder.c_str(), kKeyFile);
      // A key that was not stored must not be used: data protected with it could not be opened
      // after a restart.
      sodium_memzero(mpState->mKey, kKeyBytes);
      mpState->mSettings.clear();
      return false;
    }
    ::fsync(dir.mFd);
  } else {
    if (key.size() != kKeyBytes) {
      os::report(os::ReportKind::kError, "online: key file \"%s/%s\" has the wrong size", folder.c_str(), kKeyFile);
      sodium_memzero(key.data(), key.size());
      mpState->mSettings.clear();
      return false;
    }
    std::memcpy(mpState->mKey, key.data(), kKeyBytes);
    // The string's copy is wiped as soon as the key is in the state.
    sodium_memzero(key.data(), key.size());
    struct stat st {};
    // The mask 077 covers the group and other bits: 0644 leaves 044, so the mode is corrected.
    // Unlike the identity file, the key is still used.
    if (::fstatat(dir.mFd, kKeyFile, &st, AT_SYMLINK_NOFOLLOW) == 0 && (st.st_mode & 077) != 0) {
      os::report(os::ReportKind::kWarning, "online: key file \"%s/%s\" was open to others; now 0600", folder.c_str(),
                 kKeyFile);
      ::fchmodat(dir.mFd, kKeyFile, 0600, 0);
    }
  }
  mpState->mbKey = true;
  loadIdentity(dir.mFd, folder);
  mName = name;
  mOfflineId = id;
  mbOpen = true;
  return true;
}

// The network identity: made on first use; a file that is a link, open to
// others or of the wrong size is refused (the profile then plays offline
// only), never replaced, since another identity would be another player.
void LocalOnline::loadIdentity(int dirFd, const std::string& folder) {
  // Cleared first, so each early return below leaves the profile without a network identity.
  mpState->mbIdentity = false;
  std::string bytes;
  bool missing = false;
  if (!readSmall(dirFd, kIdentityFile, kIdentityBytes + 1, &bytes, &missing)) {
    if (!missing) {
      os::report(os::ReportKind::kError, "online: identity file \"%s/%s\" is refused (a link or unreadable)",
                 folder.c_str(), kIdentityFile);
      return;
    }
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    // The separate public key is not kept, since the secret key already ends with it.
    crypto_sign_keypair(publicKey, mpState->mIdentity);
    Fd fd(::openat(dirFd, kIdentityFile, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.mFd < 0 || !writeAll(fd.mFd, mpState->mIdentity, kIdentityBytes) || ::fsync(fd.mFd) != 0) {
      os::report(os::ReportKind::kError, "online: identity file \"%s/%s\" cannot be written", folder.c_str(),
                 kIdentityFile);
      sodium_memzero(mpState->mIdentity, kIdentityBytes);
      return;
    }
    mpState->mbIdentity = true;
    return;
  }
  struct stat st {};
  // Only group and other bits count, so a mode of 0400 passes as well as 0600.
  const bool private0600 = ::fstatat(dirFd, kIdentityFile, &st, AT_SYMLINK_NOFOLLOW) == 0 && (st.st_mode & 077) == 0;
  if (bytes.size() != kIdentityBytes || !private0600) {
    os::report(os::ReportKind::kError, "online: identity file \"%s/%s\" is refused (%s)", folder.c_str(),
               kIdentityFile, private0600 ? "wrong size" : "open to others");
    sodium_memzero(bytes.data(), bytes.size());
    return;
  }
  std::memcpy(mpState->mIdentity, bytes.data(), kIdentityBytes);
  sodium_memzero(bytes.data(), bytes.size());
  mpState->mbIdentity = true;
}

// Each output is optional. The user id is derived from the public key and so stays the same as
// long as the identity file does, while the offline id comes from the profile text.
bool LocalOnline::getNetIdentity(u32 user, u8* publicKey, u64* userId, u64* offlineId) {
  if (!isSignedIn(user) || !mpState->mbIdentity) return false;
  const unsigned char* pk = mpState->mIdentity + 32;
  if (publicKey) std::memcpy(publicKey, pk, 32);
  if (userId) *userId = userIdOf(pk);
  if (offlineId) *offlineId = mOfflineId;
  return true;
}

// Writes a detached Ed25519 signature, so signature must have room for 64 bytes.
bool LocalOnline::signForUser(u32 user, const u8* message, u32 size, u8* signature) {
  if (!isSignedIn(user) || !mpState->mbIdentity || !message || !signature) return false;
  return crypto_sign_detached(signature, nullptr, message, size, mpState->mIdentity) == 0;
}

// There is a single local player: only user 0 can be signed in, and only while the profile is
// open.
bool LocalOnline::isSignedIn(u32 user) { return user == 0 && mbOpen; }

bool LocalOnline::getUserName(u32 user, char* buffer, u32 size) {
  if (!isSignedIn(user) || !buffer || size == 0) return false;
  // A name that does not fit is cut to leave room for the closing zero: "Player" in a buffer of 4
  // becomes "Pla".
  const size_t n = std::min<size_t>(mName.size(), size - 1);
  std::memcpy(buffer, mName.data(), n);
  buffer[n] = '\0';
  return true;
}

// Meant to be called twice: without results it stores the bytes needed and reports an insufficient
// buffer, then it fills one answer per id in the order asked. Unknown ids are answered too,
// without being marked present.
u32 LocalOnline::readProfileSettings(u32 user, u32 count, const u32* ids, u32* resultsBytes,
                                     ProfileSetting* results) {
  // The cap on count also keeps the size computed below from overflowing u32.
  if (!isSignedIn(user) || !ids || !resultsBytes || count > 0x10000) return kResultFailure;
  const u32 needed = count * u32(sizeof(ProfileSetting));
  if (!results) {
    *resultsBytes = needed;
    return kResultInsufficientBuffer;
  }
  if (*resultsBytes < needed) return kResultInsufficientBuffer;
  for (u32 i = 0; i < count; ++i) {
    ProfileSetting answer;
    answer.mId = ids[i];
    if (auto found = mpState->mSettings.find(ids[i]); found != mpState->mSettings.end()) {
      // The type is part of the setting's id; the profile stores only whole numbers. Types other
      // than the four handled here stay not present even if the profile has a value.
      const u32 type = settingType(ids[i]);
      if (type == kSettingS32 || type == kSettingS64) {
        answer.mbPresent = true;
        // A 32-bit setting is cut to its low half with sign: a stored 4294967295 reads as -1.
        answer.mInteger = type == kSettingS32 ? s64(s32(found->second)) : found->second;
      } else if (type == kSettingF32 || type == kSettingF64) {
        answer.mbPresent = true;
        answer.mReal = f64(found->second);
      }
    }
    results[i] = answer;
  }
  return kResultSuccess;
}

bool LocalOnline::getSigninInfo(u32 user, u32 flag, u64* id) {
  // Cleared before the checks, so the caller reads 0 after a refusal.
  if (id) *id = 0;
  if (!id || !isSignedIn(user)) return false;
  // The online id is the lobby's user id, while signed in to it.
  if (flag == kSigninInfoOnline) return getSigninState(user) == kSigninOnline && getNetIdentity(user, nullptr, id, nullptr);
  *id = mOfflineId;
  return true;
}

// There is one listener, with handle 1; areas is only tested for zero and filters nothing. Old
// notifications are dropped and the controller count is taken afresh, so changes from before the
// listener are not reported.
u64 LocalOnline::createListener(u32 areas) {
  if (areas == 0) return 0;
  mpState->mbListener = true;
  mpState->mQueue.clear();
  if (mpDeviceCount) mDeviceCount = mpDeviceCount();
  return 1;
}

void LocalOnline::queue(u32 id, u64 parameter) {
  // A flood is not kept: a notification that nobody takes for 64 polls adds
  // nothing that the next one would not say.
  if (mpState->mQueue.size() < 64) mpState->mQueue.emplace_back(id, parameter);
}

bool LocalOnline::profilePresent() const {
  struct stat st {};
  const std::string path = mFolder + "/" + kProfileFile;
  // lstat does not follow a link, so a link in place of the profile counts as absent, matching
  // readSmall, which refuses links.
  return !mFolder.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Compares the present state with the remembered one and queues a notification per difference.
// nextNotification runs it on each valid call, so the lobby advances at the pace of the game's
// polling.
void LocalOnline::poll() {
  // The profile signs out when its file goes and in again when it is back
  // (and readable).
  if (const bool present = profilePresent(); present != mbProfileSeen) {
    const bool wasOpen = mbOpen;
    if (present) {
      // Opening can fail on a damaged file, and the player then stays signed out.
      open(mFolder);
    } else {
      mbOpen = false;
      // The key leaves memory with the sign-out; open() reads it again.
      sodium_memzero(mpState->mKey, sizeof(mpState->mKey));
      mpState->mbKey = false;
    }
    // Recorded even when the opening failed, so a bad profile is not retried at each poll but only
    // after the file has gone and come back.
    mbProfileSeen = present;
    if (wasOpen != mbOpen) queue(kNotifySigninChanged, 1);
  }
  stepLobby();
  if (mpDeviceCount) {
    const int now = mpDeviceCount();
    // A negative count means unknown and reports nothing. With counts 1, -1, 2 the 1 is remembered
    // across the gap, and the 2 then queues one notification.
    if (now >= 0 && mDeviceCount >= 0 && now != mDeviceCount) queue(kNotifyInputDevices, 0);
    if (now >= 0) mDeviceCount = now;
  }
}

// Polls first, then hands out the oldest entry, one per call; the caller repeats until it returns
// false.
bool LocalOnline::nextNotification(u64 listener, u32* id, u64* parameter) {
  if (listener != 1 || !mpState->mbListener || !id || !parameter) return false;
  poll();
  if (mpState->mQueue.empty()) return false;
  *id = mpState->mQueue.front().first;
  *parameter = mpState->mQueue.front().second;
  mpState->mQueue.pop_front();
  return true;
}

void LocalOnline::closeListener(u64 listener) {
  // Queued entries stay but cannot be fetched; createListener clears them.
  if (listener == 1) mpState->mbListener = false;
}

u32 LocalOnline::setContext(u32 user, u32 context, u32 value) {
  if (!isSignedIn(user)) return kResultFailure;
  mpState->mContext[context] = value;
  return kResultSuccess;
}

u32 LocalOnline::getContext(u32 context) const {
  auto found = mpState->mContext.find(context);
  // 0xFFFFFFFF is the answer for a context that was not set.
  return found == mpState->mContext.end() ? 0xFFFFFFFFu : found->second;
}

bool LocalOnline::writePresence(u32 user, u32 mode) {
  if (!isSignedIn(user)) return false;
  mPresenceMode = mode;
  return true;
}

void LocalOnline::setDeviceCountSource(DeviceCount source) {
  mpDeviceCount = source;
  // Taking the count now keeps controllers already attached from being reported as a change; -1
  // marks it unknown when there is no source.
  mDeviceCount = source ? source() : -1;
}

// The output is nonce, ciphertext, tag: 100 bytes become 24 + 100 + 16 = 140. The associated data
// is authenticated but not stored, so the same bytes must be given to unprotectData. A null target
// only asks for the size.
u32 LocalOnline::protectData(u32 flags, const void* source, u32 size, const void* associated, u32 associatedBytes,
                             void* target, u32* targetBytes) {
  if (!mbOpen || !mpState->mbKey || !source || !targetBytes || size > kMaxProtectBytes ||
      (associatedBytes && !associated))
    return kResultFailure;
  const u32 needed = kNonceBytes + size + kTagBytes;
  if (!target) {
    *targetBytes = needed;
    return kResultBufferTooSmall;
  }
  if (*targetBytes < needed) return kResultBufferTooSmall;
  unsigned char* out = static_cast<unsigned char*>(target);
  // A nonce must not repeat under one key. At 24 bytes a random one is enough, with no counter to
  // keep; it is stored in front because decryption needs it.
  randombytes_buf(out, kNonceBytes);
  unsigned long long written = 0;
  if (crypto_aead_xchacha20poly1305_ietf_encrypt(out + kNonceBytes, &written, static_cast<const unsigned char*>(source),
                                                 size, static_cast<const unsigned char*>(associated),
                                                 associatedBytes, nullptr, out, mpState->mKey) != 0 ||
      written != size + kTagBytes)
    return kResultFailure;
  *targetBytes = needed;
  return kResultSuccess;
}

u32 LocalOnline::unprotectData(const void* source, u32 size, const void* associated, u32 associatedBytes,
                               void* target, u32* targetBytes, u32* flags) {
  // The lower bound on size keeps the subtraction below from wrapping under zero.
  if (!mbOpen || !mpState->mbKey || !source || !targetBytes || size < kNonceBytes + kTagBytes ||
      size > kMaxProtectBytes || (associatedBytes && !associated))
    return kResultFailure;
  const u32 needed = size - kNonceBytes - kTagBytes;
  if (!target) {
    *targetBytes = needed;
    return kResultBufferTooSmall;
  }
  if (*targetBytes < needed) return kResultBufferTooSmall;
  const unsigned char* in = static_cast<const unsigned char*>(source);
  unsigned long long got = 0;
  // Decryption checks the tag: a changed byte, other associated data or another profile's key all
  // end in failure, with targetBytes left as it was.
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(static_cast<unsigned char*>(target), &got, nullptr, in + kNonceBytes,
                                                 size - kNonceBytes, static_cast<const unsigned char*>(associated),
                                                 associatedBytes, in, mpState->mKey) != 0)
    return kResultFailure;
  *targetBytes = u32(got);
  // A local profile has no online account: its data is always offline-bound.
  if (flags) *flags = kProtectOfflineOnly;
  return kResultSuccess;
}

namespace {
// SDL can count joysticks only once that subsystem runs; until then -1 tells poll that the count
// is unknown.
int attachedControllers() { return SDL_WasInit(SDL_INIT_JOYSTICK) ? SDL_NumJoysticks() : -1; }
}  // namespace

namespace {
// Null until startLocalService has opened the profile; localService and startLobbySignIn depend on
// that.
LocalOnline* sLocalService = nullptr;
}  // namespace

bool startLocalService() {
  // The voice chat talks and listens on the machine's own devices.
  voice::setDeviceFactory(&audio::getSdlVoiceFactory());
  // Static storage keeps the pointers handed out below valid after this function returns.
  static LocalOnline service;
  const std::string folder = LocalOnline::defaultFolder();
  // On failure the service is not registered, and a later call may try again on the same object.
  if (folder.empty() || !service.open(folder)) return false;
  service.setDeviceCountSource(attachedControllers);
  set(&service);
  sLocalService = &service;
  return true;
}

LocalOnline* localService() { return sLocalService; }

// Needs a successful startLocalService first. The session table is linked before the sign-in
// begins and stays linked whatever useLobby returns.
bool startLobbySignIn(const std::string& address, const std::string& keyText) {
  if (!sLocalService) return false;
  // The platform session table publishes and searches through this lobby.
  localSessions().setLobby(sLocalService);
  return sLocalService->useLobby(address, keyText);
}

// ---- Privileges, mute and friend lists, properties, achievements

namespace {
constexpr const char* kMuteFile = "mute";
constexpr const char* kFriendsFile = "friends";
constexpr const char* kAchievementFile = "achievements";
// A privilege's number is added to this base to find its setting: number 5 is looked up as
// 0x10050005.
constexpr u32 kPrivilegeSettingBase = 0x10050000u;
// A big-endian id of 4 bytes, then its 16-byte MAC.
constexpr size_t kAchievementRecord = 4 + 16;
constexpr size_t kAchievementMax = 4096;
// The closing zero is counted by sizeof and is part of the authenticated message. Changing the
// text would invalidate the records already stored.
constexpr unsigned char kAchievementContext[] = "greyward5 achievement";

// A file of the profile folder that is neither a link nor open to others.
bool readPrivate(const std::string& folder, const char* name, size_t limit, std::string* out, bool* missing) {
  Fd dir(openFolder(folder));
  if (dir.mFd < 0) return false;
  if (!readSmall(dir.mFd, name, limit, out, missing)) return false;
  struct stat st {};
  // The mode is checked after the read, so out may hold data although the answer is false; callers
  // must go by the result.
  return ::fstatat(dir.mFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && (st.st_mode & 077) == 0;
}

// A keyed BLAKE2b hash over the context text and the id, high byte first: 0x01020304 is hashed as
// 01 02 03 04. The key ties each record to its profile, and the context separates this use of the
// key from others.
void achievementMac(const unsigned char* key, u32 id, unsigned char mac[16]) {
  unsigned char message[sizeof kAchievementContext + 4];
  std::memcpy(message, kAchievementContext, sizeof kAchievementContext);
  for (u32 i = 0; i < 4; ++i) message[sizeof kAchievementContext + i] = u8(id >> (24 - 8 * i));
  crypto_generichash(mac, 16, message, sizeof message, key, LocalOnline::kKeyBytes);
}
}  // namespace

u32 LocalOnline::queryPrivilege(u32 user, u32 privilege, u32* answer) {
  if (answer) *answer = 0;
  if (user == kAnyUser) user = 0;
  // A signed-out user is no error: the query succeeds and the answer stays 0.
  if (!isSignedIn(user)) return kResultSuccess;
  u32 held = 0;
  const auto found = mpState->mSettings.find(kPrivilegeSettingBase + privilege);
  // The two communication privileges have opposite defaults: without a setting, open communication
  // is held and the friends-only form is not. A stored 0 takes the first away; another value
  // grants the second.
  if (privilege == kPrivilegeCommunications) held = found == mpState->mSettings.end() || found->second != 0;
  if (privilege == kPrivilegeCommunicationsFriendsOnly) held = found != mpState->mSettings.end() && found->second != 0;
  if (privilege == kPrivilegeMultiplayer) held = checkPrivilege(user, privilege);
  if (answer) *answer = held;
  return kResultSuccess;
}

// Reads one hexadecimal id per line and skips blank lines. A file that does not exist is an empty
// list and a success; one bad line or one id too many refuses the whole list, so a caller does not
// act on half of it.
bool LocalOnline::readIdList(const char* file, std::vector<u64>* ids) {
  ids->clear();
  std::string text;
  bool missing = false;
  // An id line takes at most 16 digits and a newline, 17 bytes, so a full list fits the limit.
  if (!readPrivate(mFolder, file, (kMuteListMax + 1) * 18, &text, &missing)) {
    if (missing) return true;
    os::report(os::ReportKind::kError, "online: list \"%s/%s\" is refused (a link, open to others or too long)",
               mFolder.c_str(), file);
    return false;
  }
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    u64 id = 0;
    if (!parseHex(line, &id, 16) || ids->size() >= kMuteListMax) {
      os::report(os::ReportKind::kError, "online: list \"%s/%s\" is refused (%s)", mFolder.c_str(), file,
                 ids->size() >= kMuteListMax ? "more than 256 ids" : "a line is not an id");
      ids->clear();
      return false;
    }
    ids->push_back(id);
  }
  return true;
}

// The file is read at each query, so an edited list takes effect without a restart. If it is
// refused, muted stays false and the result tells the failure.
u32 LocalOnline::queryMuteList(u32 user, u64 id, bool* muted) {
  if (muted) *muted = false;
  if (!isSignedIn(user)) return kResultNotLoggedOn;
  std::vector<u64> ids;
  if (!readIdList(kMuteFile, &ids)) return kResultFailure;
  if (muted) *muted = std::find(ids.begin(), ids.end(), id) != ids.end();
  return kResultSuccess;
}

// Signed out, refused and truly empty all look the same to the caller: no ids.
std::vector<u64> LocalOnline::getFriends() {
  std::vector<u64> ids;
  if (!isSignedIn(0) || !readIdList(kFriendsFile, &ids)) return {};
  return ids;
}

u32 LocalOnline::areUsersFriends(u32 user, const u64* list, u32 count, bool* friends) {
  if (friends) *friends = false;
  if (!isSignedIn(user)) return kResultNotLoggedOn;
  std::vector<u64> ids;
  if (!readIdList(kFriendsFile, &ids)) return kResultFailure;
  // True only if every id listed is a friend; a null or empty list gives false, still with
  // success.
  bool all = list && count > 0;
  for (u32 i = 0; all && i < count; ++i) all = std::find(ids.begin(), ids.end(), list[i]) != ids.end();
  if (friends) *friends = all;
  return kResultSuccess;
}

// Callers treat a nonzero result as the refusal to pass on, so kResultSuccess has to be zero.
u32 LocalOnline::checkDialog(u32 user) {
  if (!isSignedIn(user)) return kResultNotLoggedOn;
  return mbSigninDialog ? kResultFailure : kResultSuccess;
}

// No window is drawn, so the pair 1 and 0 is queued together, as if one had opened and closed at
// once; the order matters to whoever reads the queue.
void LocalOnline::showWindowlessDialog() {
  queue(kNotifySystemUi, 1);
  queue(kNotifySystemUi, 0);
}

u32 LocalOnline::showFriendsDialog(u32 user) {
  if (const u32 refused = checkDialog(user)) return refused;
  std::vector<u64> ids;
  // A refused list ends the call before anything is asked or queued.
  if (!readIdList(kFriendsFile, &ids)) return kResultFailure;
  if (mpLobby && mbLobbySignedIn)
    for (u64 id : ids) mpLobby->client().askFriend(id);
  showWindowlessDialog();
  return kResultSuccess;
}

u32 LocalOnline::showUserDialog(u32 user, u64 id, u32 argument) {
  if (const u32 refused = checkDialog(user)) return refused;
  if (id == 0) return kResultFailure;
  // Kept as the record of the request, since no window shows it.
  mLastUserDialog = {id, argument};
  showWindowlessDialog();
  return kResultSuccess;
}

u32 LocalOnline::setProperty(u32 user, u32 property, u32 bytes, const void* value) {
  if (!isSignedIn(user) || (!value && bytes) || bytes > 64) return kResultFailure;
  // Properties describe the user's published sessions.
  const u8* bytesOf = static_cast<const u8*>(value);
  // Replaces an earlier value of the same property; zero bytes store an empty value, which
  // describeSession skips.
  mProperties[property].assign(bytesOf, bytesOf + bytes);
  return kResultSuccess;
}

// Adds the stored properties and contexts to a session row, in ascending id order as the maps give
// them, and stops adding at the row's limits.
void LocalOnline::describeSession(lobby::SessionRow* row) {
  for (const auto& [id, bytes] : mProperties) {
    // The top four bits of the id give the type: 0x10000001 is type 1 with 4 bytes, 0x20000001 is
    // type 2 with 8. Other types, and values of another length, are left out, as is whatever would
    // take the last two places.
    const u32 type = id >> 28;
    const u32 width = type == 1 ? 4 : type == 2 ? 8 : 0;
    if (width == 0 || bytes.size() != width || row->mProperties.size() >= lobby::kPropertyMax - 2) continue;
    u64 v = 0;
    // The copy fills the low bytes of v on a little-endian host, which u32(v) below relies on for
    // the 4-byte case.
    std::memcpy(&v, bytes.data(), width);
    lobby::Writer w;
    width == 4 ? w.u32v(u32(v)) : w.u64v(v);
    row->mProperties.push_back({id, w.mBytes});
  }
  for (const auto& [id, value] : mpState->mContext)
    if (row->mContexts.size() < lobby::kContextMax) row->mContexts.push_back({id, value});
}

// The ids of the file's records whose MAC holds, each once, in their order.
std::vector<u32> LocalOnline::parseAchievements(const std::string& bytes) const {
  std::vector<u32> ids;
  // One warning per parse is enough, however many records fail.
  bool reported = false;
  for (size_t at = 0; at + kAchievementRecord <= bytes.size(); at += kAchievementRecord) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    const u32 id = u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3];
    unsigned char mac[16];
    // The MAC is computed again from the id and this profile's key, so records copied from another
    // profile or altered by hand do not match.
    achievementMac(mpState->mKey, id, mac);
    if (!net::secureEquals(mac, p + 4, 16)) {
      if (!reported)
        os::report(os::ReportKind::kWarning, "online: \"%s/%s\" holds a record that is not this profile's; skipped",
                   mFolder.c_str(), kAchievementFile);
      reported = true;
      continue;
    }
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  return ids;
}

// A missing file is a success with no bytes, as before the first achievement; a refused file is a
// failure, so writeAchievements does not append to it.
bool LocalOnline::readAchievementFile(std::string* bytes) const {
  bool missing = false;
  if (readPrivate(mFolder, kAchievementFile, kAchievementMax * kAchievementRecord, bytes, &missing)) return true;
  bytes->clear();
  if (missing) return true;
  os::report(os::ReportKind::kError, "online: \"%s/%s\" is refused (a link, open to others or too long)",
             mFolder.c_str(), kAchievementFile);
  return false;
}

// Gives an empty list when the profile is closed, has no key or the file is refused.
std::vector<u32> LocalOnline::readAchievements() {
  std::string bytes;
  if (!mbOpen || !mpState->mbKey || !readAchievementFile(&bytes)) return {};
  return parseAchievements(bytes);
}

// Does the work before returning but answers kResultPending as an asynchronous call would; the
// real outcome is in the completion. Refusals return kResultFailure directly and leave the
// completion untouched.
u32 LocalOnline::writeAchievements(u32 count, const Achievement* list, Completion* completion) {
  if (!completion || !list || !isSignedIn(0) || !mpState->mbKey) return kResultFailure;
  // One read: the ids held are those of the bytes the append follows.
  std::string existing;
  if (!readAchievementFile(&existing)) return kResultFailure;
  std::vector<u32> held = parseAchievements(existing);
  std::string records;
  for (u32 i = 0; i < count; ++i) {
    if (list[i].mUser != 0 || std::find(held.begin(), held.end(), list[i].mId) != held.end()) continue;
    // Counting the id as held at once also removes repeats within the list: 7, 7, 9 writes one
    // record for 7 and one for 9.
    held.push_back(list[i].mId);
    unsigned char r[kAchievementRecord];
    for (u32 k = 0; k < 4; ++k) r[k] = u8(list[i].mId >> (24 - 8 * k));
    achievementMac(mpState->mKey, list[i].mId, r + 4);
    records.append(reinterpret_cast<const char*>(r), sizeof r);
  }
  // A file grown past what a read takes would be refused whole, every
  // achievement with it: an append that would pass the limit is not made.
  if (existing.size() + records.size() > kAchievementMax * kAchievementRecord) {
    os::report(os::ReportKind::kError, "online: \"%s/%s\" is full (%u records); nothing appended", mFolder.c_str(),
               kAchievementFile, u32(kAchievementMax));
    return kResultFailure;
  }
  u32 result = kResultSuccess;
  // If everything was already held, the file is not touched and the result is success.
  if (!records.empty()) {
    Fd dir(openFolder(mFolder));
    // O_APPEND puts the new records behind the existing ones, which are not rewritten; the file is
    // created on the first award.
    Fd fd(dir.mFd < 0 ? -1
                      : ::openat(dir.mFd, kAchievementFile, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC,
                                 0600));
    if (fd.mFd < 0 || !writeAll(fd.mFd, records.data(), records.size()) || ::fsync(fd.mFd) != 0) result = kResultFailure;
  }
  // The result is stored before the pending flag is cleared, so a finished completion already has
  // its outcome.
  completion->mResult = result;
  completion->mbPending = false;
  return kResultPending;
}

}  // namespace online
