// The mixer preset files of the sound system ("REV" reverb, "EQU" equaliser):
// a 12-byte header (magic, version 1, record count, a further word) and
// fixed-size records stored as the mixer takes them.
#pragma once

#include "core/ZeString.h"
#include "core/object/ZeArray.h"

class ZeStream;

struct cSoundPresetHeader {
  static constexpr u32 kSize = 12;
  static constexpr u16 kVersion = 1;
  u32 mMagic = 0;
  u16 mVersion = kVersion;
  u16 mCount = 0;
  u32 mWord = 0;  // kept as the file has it
};

namespace soundpreset {

// The file image of a preset file of `magic` whose records are `recordSize`
// bytes. False for an empty or short stream, another magic, or a count whose
// records pass the end of the file. The header is copied into `header` only
// for version 1; another version keeps the resource's defaults.
bool readImage(ZeStream* stream, u32 magic, u32 recordSize, cSoundPresetHeader& header, ZeArray& records,
               ZeObject* (*make)(const u8* bytes));

}  // namespace soundpreset
