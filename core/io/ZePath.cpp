// Path texts: absolute form, separator clean-up and the split into parts.
#include "core/io/ZePath.h"

#include <cstring>

namespace {

constexpr char kZePathSeparator = '\\';

// Length of the character at p: two for a lead byte followed by a trail byte.
u32 zePathCharLength(const char* p) {
  return (static_cast<u8>(p[0]) >= 0x80 && p[1] != '\0') ? 2 : 1;
}

bool zePathIsNetwork(const char* p) { return p[0] == kZePathSeparator && p[1] == kZePathSeparator; }

// Refusal leaves no stale part behind for a caller that ignores the result.
bool zePathRefuse(ZePath::Parts& parts) {
  parts.mFullPath[0] = parts.mDirectory[0] = parts.mDrive[0] = '\0';
  parts.mFileName[0] = parts.mBaseName[0] = parts.mExtension[0] = '\0';
  return false;
}

void zePathCopy(char* dst, const char* src, size_t n) {
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}

}  // namespace

bool ZePath::makeFullPath(Parts& parts, const char* path, const char* baseFolder) {
  if (!path) return false;
  const size_t pathLength = std::strlen(path);
  if (zePathIsNetwork(path) || std::strchr(path, ':')) {
    if (pathLength >= kFullPathSize) return zePathRefuse(parts);
    zePathCopy(parts.mFullPath, path, pathLength);
  } else {
    const char* base = baseFolder ? baseFolder : "";
    const size_t baseLength = std::strlen(base);
    if (baseLength + 1 + pathLength >= kFullPathSize) return zePathRefuse(parts);
    std::memcpy(parts.mFullPath, base, baseLength);
    parts.mFullPath[baseLength] = kZePathSeparator;
    zePathCopy(parts.mFullPath + baseLength + 1, path, pathLength);
  }
  normalizeSeparators(parts.mFullPath);
  return splitPath(parts);
}

void ZePath::normalizeSeparators(char* text) {
  char* p = text;
  while (*p == kZePathSeparator) ++p;
  while (*p) {
    const u32 length = zePathCharLength(p);
    if (length == 2) {
      p += 2;
      continue;
    }
    if (*p == '/') *p = kZePathSeparator;
    if (*p == kZePathSeparator && p[1] == kZePathSeparator) std::memmove(p + 1, p + 2, std::strlen(p + 2) + 1);
    ++p;
  }
}

bool ZePath::splitPath(Parts& parts) {
  const char* full = parts.mFullPath;
  const void* terminator = std::memchr(full, '\0', kFullPathSize);
  if (!terminator) return zePathRefuse(parts);
  const size_t end = static_cast<size_t>(static_cast<const char*>(terminator) - full);

  // Drive, and where the folder part starts.
  size_t start = 0;
  parts.mDrive[0] = '\0';
  if (zePathIsNetwork(full)) {
    zePathCopy(parts.mDrive, full, 2);
    start = 2;
  } else {
    for (size_t i = 0; full[i]; i += zePathCharLength(full + i)) {
      if (full[i] == ':') {
        zePathCopy(parts.mDrive, full, i < 2 ? i : 2);
        start = i + 1;
        break;
      }
    }
  }

  // Last backslash of the folder part; without one, the name starts right there.
  size_t nameStart = start, dirLength = start;
  for (size_t i = start; full[i]; i += zePathCharLength(full + i)) {
    if (full[i] == kZePathSeparator) {
      dirLength = i;
      nameStart = i + 1;
    }
  }
  const size_t nameLength = end - nameStart;
  if (dirLength >= kPartSize || nameLength >= kPartSize) return zePathRefuse(parts);

  zePathCopy(parts.mDirectory, full, dirLength);
  zePathCopy(parts.mFileName, full + nameStart, nameLength);
  const char* dot = std::strchr(parts.mFileName, '.');
  const size_t baseLength = dot ? static_cast<size_t>(dot - parts.mFileName) : nameLength;
  zePathCopy(parts.mBaseName, parts.mFileName, baseLength);
  if (dot) {
    zePathCopy(parts.mExtension, dot + 1, nameLength - baseLength - 1);
  } else {
    parts.mExtension[0] = '\0';
  }
  return true;
}
