// Writer of facial animations ("fca", FCA version 2): header, track records,
// then each track's keys in track order (an empty track's offset is where its
// keys would start).
#pragma once

#include <vector>

#include "core/ZeTypes.h"

struct FcaWriter {
  struct Key {
    s32 frame = 0;
    u32 interpolation = 2;
    f32 value = 0, tangentOut = 0, tangentIn = 0, valueOut = 0, valueIn = 0, framesOut = 0, framesIn = 0;
  };
  struct Track {
    f32 rest = 0;
    std::vector<Key> keys;
  };
  u32 frameNum = 0;
  u32 words[2] = {};
  std::vector<Track> tracks;

  std::vector<u8> build() const;
};
