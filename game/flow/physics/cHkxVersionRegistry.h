// Version updates of collision packfiles: for a contents version other than
// the current one, an update turns the file image into one of a later version.
// Updates chain until the current version is reached. The registry starts
// empty; tools and tests register the updates they provide.
#pragma once

#include "core/ZeTypes.h"

#include <vector>

struct cHkxVersionRegistry {
  // Writes the updated image to `out`; false when the image cannot be updated.
  using Update = bool (*)(const u8* image, u32 size, std::vector<u8>* out);
  static constexpr u32 kVersionSize = 16;  // the header's contents-version field
  static constexpr u32 kVersionOffset = 40;
  static constexpr u32 kMaxEntries = 32;

  // Registers (or replaces) the update for a version text of at most 15
  // characters; false for a bad text, a null update or a full registry.
  static bool add(const char* version, Update update);
  static void remove(const char* version);
  static void clear();
  static u32 count();

  // The current image for an image of another version, in `out`: updates are
  // applied while one is registered for the image's version, at most once
  // each. False when none applies, one fails or the chain ends elsewhere.
  static bool update(const u8* image, u32 size, std::vector<u8>* out);
  // The image's contents version is the current one (the text and its zero).
  static bool isCurrent(const u8* image, u32 size);
};
