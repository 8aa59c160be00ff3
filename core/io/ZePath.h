// Text operations on Windows-style paths (backslashes, drive letters, "\\" network
// paths): making a path absolute against a base folder and splitting it into
// parts. Mapping such a path onto the host's files is the file layer's job.
#pragma once

#include "core/ZeTypes.h"

struct ZePath {
  static constexpr u32 kFullPathSize = 260;
  static constexpr u32 kPartSize = 256;
  static constexpr u32 kDriveSize = 3;

  // Each part a NUL-terminated text within its field.
  struct Parts {
    char mFullPath[kFullPathSize];
    char mDirectory[kPartSize];
    char mDrive[kDriveSize];
    char mFileName[kPartSize];
    char mBaseName[kPartSize];
    char mExtension[kPartSize];
  };

  // Fills parts from the absolute form of path: a network path or one with a
  // colon is taken as it is, any other goes behind baseFolder and a backslash.
  // A null path answers false and leaves parts as they were; a path whose
  // absolute form or parts do not fit their fields answers false with every
  // part empty.
  static bool makeFullPath(Parts& parts, const char* path, const char* baseFolder);
  // In place: "/" becomes "\", and each backslash absorbs one backslash that
  // follows it. Leading backslashes stay; a byte of 0x80 or more starts a
  // two-byte character, which is passed over whole.
  static void normalizeSeparators(char* text);
  // Fills the other parts from mFullPath; false, with every part empty, when one
  // would not fit its field.
  static bool splitPath(Parts& parts);
};
