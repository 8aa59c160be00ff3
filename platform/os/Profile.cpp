// INI profile reading and writing, the documents folder.
#include "platform/os/Profile.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::os {

namespace {

// Keeps an INI file as a list of lines, so that comments, blank lines and stray text survive a
// load and a save. load reads the bytes and passes them to loadText, which splits them; getString
// and setString find their line through findSection and then findKey; toText joins the raw lines
// again and save writes the result. There is no index: a lookup scans from the top and takes the
// first match. The folder helpers at the end work without a profile.
bool profileIsBlank(char c) { return c == ' ' || c == '\t'; }

std::string profileTrim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && profileIsBlank(s[b])) ++b;
  while (e > b && profileIsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The section name of a header line "[name]", or false for other lines.
bool profileHeaderName(const std::string& line, std::string* name) {
  const std::string t = profileTrim(line);
  if (t.empty() || t[0] != '[') return false;
  // Text after the bracket is ignored, and a missing bracket takes the rest of the line: "[ Video
  // ] x" and "[Video" both give "Video".
  const size_t close = t.find(']');
  *name = profileTrim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
  return true;
}

bool profileIsComment(const std::string& t) { return !t.empty() && t[0] == ';'; }

bool profileHasControlBytes(const std::string& raw) {
  // Tab is the one control byte let through. Without the cast, bytes from 0x80 up would be
  // negative where char is signed and would count as control bytes.
  for (char c : raw)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return true;
  return false;
}

// The key of a line inside a section: the text before "=", trimmed; a line
// without "=" is all key.
std::string profileKeyOf(const std::string& line) {
  const size_t eq = line.find('=');
  return profileTrim(eq == std::string::npos ? line : line.substr(0, eq));
}

}  // namespace

bool Profile::load(const char* path, int* error) {
  // Cleared before the file is opened, so a failed load leaves an empty profile and not the
  // earlier one.
  mLines.clear();
  mbCrLf = false;
  FILE* f = std::fopen(path, "rb");
  if (!f) {
    if (errno == ENOENT) return true;
    if (error) *error = errno;
    return false;
  }
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) text.append(buffer, n);
  // A folder opens but does not read.
  const bool failed = std::ferror(f) != 0;
  // Taken before fclose, which may change errno.
  const int readError = errno;
  std::fclose(f);
  if (failed) {
    if (error) *error = readError;
    return false;
  }
  loadText(text);
  return true;
}

void Profile::loadText(const std::string& text) {
  mLines.clear();
  // One CRLF anywhere makes toText end all lines with CRLF, so a file with mixed endings is
  // written back with a single kind.
  mbCrLf = text.find("\r\n") != std::string::npos;
  size_t start = 0;
  // A final line feed starts no further line: "a\nb\n" and "a\nb" both give two lines, and toText
  // ends the last one with a line break in either case.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    mLines.push_back(Line{line.substr(0, line.find('\0')), line});
    start = end + 1;
  }
}

std::string Profile::toText() const {
  std::string text;
  for (const Line& line : mLines) {
    text += line.mRaw;
    text += mbCrLf ? "\r\n" : "\n";
  }
  return text;
}

bool Profile::save(const char* path, int* error) const {
  // The rename would replace a file that may not be written: a read-only
  // file stays as the user left it.
  struct stat existing;
  const bool exists = ::stat(path, &existing) == 0;
  if (exists && S_ISREG(existing.st_mode) &&
      ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path, W_OK) != 0)) {
    if (error) *error = EACCES;
    return false;
  }
  const std::string tmp = std::string(path) + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = errno;
    return false;
  }
  // The replacement keeps the permissions the file had.
  if (exists && S_ISREG(existing.st_mode)) ::fchmod(fd, existing.st_mode & 07777);
  const std::string text = toText();
  size_t done = 0;
  // write may take fewer bytes than asked, so each round goes on from done. EINTR is retried; a
  // return of 0 sets no errno, hence EIO.
  while (done < text.size()) {
    const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
    if (w <= 0) {
      if (w < 0 && errno == EINTR) continue;
      if (error) *error = w < 0 ? errno : EIO;
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    done += size_t(w);
  }
  // close can report a late write error; the rename is then skipped and the old file stays. The
  // rename swaps the name in one step, so a reader finds either the old file or the new one.
  if (::close(fd) != 0 || ::rename(tmp.c_str(), path) != 0) {
    if (error) *error = errno;
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

u32 Profile::countStrayLines(u32* firstLine) const {
  u32 count = 0;
  if (firstLine) *firstLine = 0;
  bool inSection = false;
  std::string name;
  for (size_t i = 0; i < mLines.size(); ++i) {
    const std::string t = profileTrim(mLines[i].mText);
    bool stray = false;
    // Tested on the raw line and ahead of the other cases, because mText stops at a NUL and a
    // comment with a control byte counts as stray too.
    if (profileHasControlBytes(mLines[i].mRaw)) {
      stray = true;
    } else if (t.empty() || profileIsComment(t)) {
      continue;
    } else if (profileHeaderName(t, &name)) {
      inSection = true;
      stray = t.find(']') == std::string::npos;
    } else {
      stray = !inSection || t.find('=') == std::string::npos;
    }
    if (!stray) continue;
    if (count++ == 0 && firstLine) *firstLine = u32(i + 1);
  }
  return count;
}

s32 Profile::findSection(const char* section) const {
  std::string name;
  for (size_t i = 0; i < mLines.size(); ++i)
    if (profileHeaderName(mLines[i].mText, &name) && strcasecmp(name.c_str(), section) == 0) return s32(i);
  return -1;
}

s32 Profile::findKey(s32 sectionLine, const char* key) const {
  std::string name;
  for (size_t i = size_t(sectionLine) + 1; i < mLines.size(); ++i) {
    const std::string& text = mLines[i].mText;
    // The search ends at the next header, so keys under a second section of the same name are not
    // found.
    if (profileHeaderName(text, &name)) break;
    const std::string t = profileTrim(text);
    if (t.empty() || profileIsComment(t)) continue;
    if (strcasecmp(profileKeyOf(text).c_str(), key) == 0) return s32(i);
  }
  return -1;
}

bool Profile::getString(const char* section, const char* key, std::string* out) const {
  const s32 s = findSection(section);
  if (s < 0) return false;
  const s32 k = findKey(s, key);
  if (k < 0) return false;
  const std::string& text = mLines[size_t(k)].mText;
  const size_t eq = text.find('=');
  std::string value = eq == std::string::npos ? std::string() : profileTrim(text.substr(eq + 1));
  // One enclosing pair of equal quotes comes off after the trimming, so blanks inside the quotes
  // stay part of the value. A single quote character alone is left as it is.
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
    value = value.substr(1, value.size() - 2);
  // The cut comes after the quotes are gone, so they do not use up any of the 255 bytes.
  if (value.size() > kValueMax) value.resize(kValueMax);
  *out = value;
  return true;
}

// The value is written as given, without added quotes. Since getString trims, a caller who needs
// blanks kept at either end has to put the quotes into value.
void Profile::setString(const char* section, const char* key, const char* value) {
  const std::string line = std::string(key) + "=" + value;
  s32 s = findSection(section);
  if (s < 0) {
    const std::string header = std::string("[") + section + "]";
    mLines.push_back(Line{header, header});
    mLines.push_back(Line{line, line});
    return;
  }
  const s32 k = findKey(s, key);
  if (k >= 0) {
    // Keep the key's spelling as the file has it.
    Line& found = mLines[size_t(k)];
    found.mText = profileKeyOf(found.mText) + "=" + value;
    found.mRaw = found.mText;
    return;
  }
  // After the section's last non-blank line.
  size_t insert = size_t(s) + 1;
  std::string name;
  // Blank lines before the next header stay below the new key. With the header at index 3, a key
  // at 4, a blank at 5 and the next header at 6, the new line goes in at 5.
  for (size_t i = size_t(s) + 1; i < mLines.size() && !profileHeaderName(mLines[i].mText, &name); ++i)
    if (!profileTrim(mLines[i].mText).empty()) insert = i + 1;
  mLines.insert(mLines.begin() + std::ptrdiff_t(insert), Line{line, line});
}

bool makeFolders(const std::string& path) {
  if (path.empty()) return false;
  std::string part;
  // Runs one step past the last character so that the final part is made without a trailing slash:
  // "/a/b" makes "/a" and then "/a/b".
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!part.empty() && part != "/") {
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
      }
    }
    if (i < path.size()) part += path[i];
  }
  // EEXIST is also what mkdir gives for a plain file of that name, so the finished path is checked
  // to be a folder.
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string getDocumentsFolder() {
  auto withoutTrailingSlashes = [](std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
  };
  if (const char* xdg = std::getenv("XDG_DOCUMENTS_DIR"); xdg && xdg[0] == '/') return withoutTrailingSlashes(xdg);
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    const std::string folder = withoutTrailingSlashes(home);
    // A home of "/" becomes empty here, which gives "/Documents" and not "//Documents".
    return (folder == "/" ? "" : folder) + "/Documents";
  }
  return std::string();
}

bool equalNoCase(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

std::string getCurrentFolder() {
  char buffer[4096];
  return ::getcwd(buffer, sizeof(buffer)) ? std::string(buffer) : std::string(".");
}

}  // namespace platform::os
