// Settings files in the INI form with the profile rules of the original
// platform: case-insensitive sections and keys, first match wins, blanks and
// enclosing quotes stripped from values, other lines kept on writing.
#pragma once

#include <string>
#include <vector>

#include "platform/os/OsTypes.h"

namespace platform::os {

// The OS layer's fixed-width names (the engine's own come from the same header).
using ::os::u8, ::os::u16, ::os::u32, ::os::u64, ::os::s8, ::os::s16, ::os::s32, ::os::s64, ::os::f32, ::os::f64;

class Profile {
public:
  static constexpr u32 kValueMax = 255;  // characters a read returns at most

  // Reads a file; a missing file gives an empty profile (and true). On false
  // `error` (when given) receives the system's error number.
  bool load(const char* path, int* error = nullptr);
  void loadText(const std::string& text);
  // Writes through a temporary file in the same folder, then renames it; the
  // file keeps its permissions. A file the user cannot write, or one that
  // has no write permission at all (a read-only mark even the superuser
  // honours), is left as it is: false with EACCES.
  bool save(const char* path, int* error = nullptr) const;
  std::string toText() const;

  // Lines that hold no setting: text outside any section, a line without
  // "=" inside one, a header without its "]", and lines with control bytes.
  // They are kept (and written back) all the same. Gives their count and the
  // 1-based number of the first.
  u32 countStrayLines(u32* firstLine = nullptr) const;

  // The key's value, or null when the section or the key is missing. A key
  // line without "=" is a key with an empty value.
  bool getString(const char* section, const char* key, std::string* out) const;
  // Replaces the first matching key's line, or appends the key at the end of
  // the first matching section, or appends the section at the end.
  void setString(const char* section, const char* key, const char* value);

private:
  // A NUL byte ends what the reader sees of a line, but the line is written
  // back as the file had it unless a value is set in it.
  struct Line {
    std::string mText;  // what the reader sees
    std::string mRaw;   // what the file holds
  };
  s32 findSection(const char* section) const;  // line index of the header, or -1 (-2: lines before any header)
  s32 findKey(s32 sectionLine, const char* key) const;
  std::vector<Line> mLines;
  bool mbCrLf = false;
};

// The documents folder: $XDG_DOCUMENTS_DIR, else $HOME/Documents (not created
// here), without a trailing "/". Empty when neither is set to an absolute path.
std::string getDocumentsFolder();
// Creates a folder and its parents (mode 0755 under the umask).
bool makeFolders(const std::string& path);
std::string getCurrentFolder();
// Case-insensitive comparison of ASCII texts.
bool equalNoCase(const char* a, const char* b);

}  // namespace platform::os
