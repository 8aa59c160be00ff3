// Writer of binary camera lists ("lcm", LCM version 1) in the layout the
// engine saves: header, slot offsets, the records of the non-empty slots,
// then slot by slot each record's four arrays (0 offsets for a track
// without frames).
#pragma once

#include <vector>

#include "core/ZeTypes.h"

struct LcmWriter {
  struct Track {
    u32 word = 0;
    u32 word2 = 0;
    std::vector<f32> positions;  // 3 per frame
    std::vector<f32> targets;    // 3 per frame
    std::vector<f32> rotations;  // 4 per frame
    std::vector<f32> fovs;       // 1 per frame
    u32 frameNum() const { return u32(fovs.size()); }
  };
  std::vector<bool> present;  // per slot
  std::vector<Track> slots;   // same size as present

  // A track of `frames` frames whose values count up from `seed`.
  static Track sampleTrack(u32 frames, f32 seed);
  std::vector<u8> build() const;
};
