// Registry store files and the save folder over POSIX calls.
#include "platform/os/RegistryStore.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/Profile.h"

namespace platform::os {
namespace {

// Looks up one named value in a series of small text files, and separately makes the save folder.
// For a lookup, readRegistryValue builds each path, readStore loads the file whole through
// readSmallFile, and parseRegistryStore checks the text and picks the value. A user's store
// without the value sends the search on to the shared folders, while a garbled store ends it.
// makeSaveFolder walks down by folder descriptors instead of whole paths.
constexpr size_t kStoreMax = 64 * 1024;
constexpr const char* kStoreName = "registry.ini";

// kNoFile is the case RegistryRead has no word for: after it the search tries the next shared
// folder, whereas kMissing from a shared store ends the search.
enum class StoreRead { kNoFile, kFound, kMissing, kGarbled };

bool readSmallFile(const std::string& path, std::string* out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out->clear();
  char buffer[4096];
  bool ok = true;
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) { ok = got == 0; break; }
    // A lone NUL byte marks a file over the limit. The function then returns true, and readStore
    // turns the mark into kGarbled. A file that really holds one NUL byte is garbled too, so the
    // two need not be told apart.
    if (out->size() + size_t(got) > kStoreMax) { ok = false; out->clear(); out->push_back('\0'); break; }
    out->append(buffer, size_t(got));
  }
  ::close(fd);
  return ok || !out->empty();
}

bool parseValue(const std::string& text, RegistryValue* out) {
  if (text.size() < 2 || text[1] != ':') return false;
  if (text[0] == 's') {
    out->mKind = RegistryValue::kText;
    out->mText = text.substr(2);
    return true;
  }
  // The size includes the "n:" prefix, so one to ten digits pass.
  if (text[0] != 'n' || text.size() == 2 || text.size() > 12) return false;
  u32 value = 0;
  for (size_t i = 2; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    // Worked out in 64 bits so the range test sees the true result: "n:4294967295" passes and
    // "n:4294967296" is refused.
    const unsigned long long next = value * 10ull + u32(text[i] - '0');
    if (next > 0xFFFFFFFFull) return false;
    value = u32(next);
  }
  out->mKind = RegistryValue::kNumber;
  out->mNumber = value;
  return true;
}

StoreRead readStore(const std::string& path, const char* name, RegistryValue* out) {
  std::string text;
  if (!readSmallFile(path, &text)) return StoreRead::kNoFile;
  if (text.size() == 1 && text[0] == '\0') return StoreRead::kGarbled;  // over the size limit
  switch (parseRegistryStore(text, name, out)) {
    case RegistryRead::kFound: return StoreRead::kFound;
    case RegistryRead::kMissing: return StoreRead::kMissing;
    case RegistryRead::kGarbled: break;
  }
  return StoreRead::kGarbled;
}

std::string storePath(const std::string& base, const char* maker, const char* title) {
  return base + "/" + maker + "/" + title + "/" + kStoreName;
}

std::string userConfigBase() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') return xdg;
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return std::string(home) + "/.config";
  return std::string();
}

// Opens one level below `parent`, making it when missing; never through a link.
int openLevel(int parent, const char* name) {
  // EEXIST may also mean a file or a link of that name; the openat flags then refuse both.
  if (::mkdirat(parent, name, 0700) != 0 && errno != EEXIST) return -1;
  return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The names become path parts, so an empty name, a slash or a dot entry would lead to some other
// folder than the single level meant.
bool isPlainName(const char* name) {
  return name && name[0] && std::strchr(name, '/') == nullptr && std::strcmp(name, ".") != 0 &&
         std::strcmp(name, "..") != 0;
}

}  // namespace

RegistryRead parseRegistryStore(const std::string& text, const char* name, RegistryValue* out) {
  // The whole store is checked before a value is taken from it.
  bool found = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Nothing is trimmed here, unlike in a profile: a line of blanks alone is garbled, and a blank
    // before "=" belongs to the name.
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line.find('\0') != std::string::npos) return RegistryRead::kGarbled;
    const size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0) return RegistryRead::kGarbled;
    RegistryValue value;
    if (!parseValue(line.substr(eq + 1), &value)) return RegistryRead::kGarbled;
    // The first match wins, and case counts. The scan still goes on, because a bad line further
    // down makes the whole store garbled, so out is meaningful only with kFound.
    if (!found && line.compare(0, eq, name) == 0 && eq == std::strlen(name)) {
      *out = value;
      found = true;
    }
  }
  return found ? RegistryRead::kFound : RegistryRead::kMissing;
}

RegistryRead readRegistryValue(const char* maker, const char* title, const char* name, RegistryValue* out) {
  if (!isPlainName(maker) || !isPlainName(title) || !name || !out) return RegistryRead::kMissing;
  if (const std::string user = userConfigBase(); !user.empty()) {
    const StoreRead read = readStore(storePath(user, maker, title), name, out);
    if (read == StoreRead::kFound) return RegistryRead::kFound;
    if (read == StoreRead::kGarbled) return RegistryRead::kGarbled;
  }
  const char* dirs = std::getenv("XDG_CONFIG_DIRS");
  const std::string list = dirs && dirs[0] ? dirs : "/etc/xdg";
  size_t start = 0;
  // An empty or relative entry is skipped. After the last entry start lies past the size and ends
  // the loop: "/a:/b" is 5 long and gives starts 0, 3 and 6.
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    const std::string dir = list.substr(start, end - start);
    start = end + 1;
    if (dir.empty() || dir[0] != '/') continue;
    const StoreRead read = readStore(storePath(dir, maker, title), name, out);
    if (read == StoreRead::kFound) return RegistryRead::kFound;
    if (read == StoreRead::kGarbled) return RegistryRead::kGarbled;
    if (read == StoreRead::kMissing) break;  // the machine's store is the first one found
  }
  return RegistryRead::kMissing;
}

bool makeSaveFolder(const char* maker, const char* title, std::string* out) {
  if (!isPlainName(maker) || !isPlainName(title)) return false;
  const std::string documents = getDocumentsFolder();
  if (documents.empty()) return false;
  // Only the last level of the documents folder is made, so its parent has to exist.
  if (::mkdir(documents.c_str(), 0700) != 0 && errno != EEXIST) return false;
  const int docs = ::open(documents.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (docs < 0) return false;
  // Each level is opened relative to the descriptor above it, so renaming a folder meanwhile does
  // not send the walk elsewhere.
  const int makerFd = openLevel(docs, maker);
  ::close(docs);
  if (makerFd < 0) return false;
  const int titleFd = openLevel(makerFd, title);
  ::close(makerFd);
  if (titleFd < 0) return false;
  ::close(titleFd);
  if (out) *out = documents + "/" + maker + "/" + title;
  return true;
}

}  // namespace platform::os
