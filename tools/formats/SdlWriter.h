// Writer of scheduler timelines ("sdl", SDL version 17): header, track
// records, then each value track's key words and values, then the string pool.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "core/ZeTypes.h"

struct SdlWriter {
  struct Track {
    u8 type = 1;
    u8 propertyType = 0;
    u32 line = 0;          // unit: move line; object and value tracks: parent track
    std::string name;
    u32 classOrElement = 0;
    std::vector<u32> keys;  // frame | mode << 24
    std::vector<u8> values; // key count × element bytes; texts and resources as pool offsets
  };
  u32 frameWord = 0;  // frame count, floor-frames bit 24
  u32 markerTrack = 0;
  std::vector<Track> tracks;
  std::string pool = std::string(1, '\0');  // offset 0 reads as the empty text

  // Pool offset of a new text, or of {class id, path} for resource values.
  u32 addText(const std::string& text);
  u32 addResource(u32 classId, const std::string& path);
  template <class T>
  static void append(std::vector<u8>& values, T v) {
    // Grown, then copied into: GCC 12 misreads a range insert of a constant's
    // bytes into a fresh vector as an overflow.
    const size_t at = values.size();
    values.resize(at + sizeof v);
    std::memcpy(values.data() + at, &v, sizeof v);
  }
  std::vector<u8> build() const;
};
