// Display names for the debug tools' pages and menus.
#include "core/ZeDebug.h"

#include <cstring>

namespace {
bool zeDebugIsLower(char c) { return c >= 'a' && c <= 'z'; }
bool zeDebugIsUpper(char c) { return c >= 'A' && c <= 'Z'; }
}  // namespace

const char* ZeDebug::displayName(const char* name) {
  if (!name || !name[0] || !name[1] || !name[2]) return name;
  if (zeDebugIsLower(name[0]) && zeDebugIsUpper(name[1])) {
    // Class kinds (c, r, s, t, u) drop their outer class as well; members ("m") only the prefix.
    if (std::strchr("crstu", name[0])) {
      const char* colon = std::strrchr(name, ':');
      return colon ? colon + 1 : name + 1;
    }
    return name + 1;
  }
  if (name[0] == 'm' && name[1] == 'p' && zeDebugIsUpper(name[2])) return name + 2;
  return name;
}
