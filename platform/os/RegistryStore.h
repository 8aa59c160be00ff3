// The program's registry store: values kept per user (and per machine) in a
// small text file, and the save folder under the documents folder.
#pragma once

#include <string>

#include "platform/os/OsTypes.h"

namespace platform::os {

using ::os::u32;

// One stored value: "name=s:<text>" or "name=n:<decimal number>".
struct RegistryValue {
  enum Kind : u32 { kText, kNumber };
  Kind mKind = kText;
  std::string mText;
  u32 mNumber = 0;
};

enum class RegistryRead : u32 { kFound, kMissing, kGarbled };

// Reads `name` from "<maker>/<title>/registry.ini" under $XDG_CONFIG_HOME (the
// user's store, else ~/.config), and when the user's store is missing or has
// no such value, from the first store found under $XDG_CONFIG_DIRS. A store
// that breaks the line form (or is larger than 64 KiB) is garbled: the read
// stops there with kGarbled.
RegistryRead readRegistryValue(const char* maker, const char* title, const char* name, RegistryValue* out);

// The value `name` from the text of one store (a file's bytes): kGarbled for
// a text that breaks the line form anywhere, whether or not it holds `name`.
RegistryRead parseRegistryStore(const std::string& text, const char* name, RegistryValue* out);

// Makes the documents folder, "<maker>" and "<title>" below it one level at a
// time (mode 0700; an existing level is no error) without following a
// symbolic link at the maker or title level, and gives the folder's path.
bool makeSaveFolder(const char* maker, const char* title, std::string* out);

}  // namespace platform::os
