// Writer of shape weights ("shw", SHW version 2): header, id table, track
// headers, then each track's keys in track order.
#pragma once

#include <vector>

#include "core/ZeTypes.h"
#include "tools/formats/FcaWriter.h"

namespace shapeWeightWriter {

using Key = FcaWriter::Key;  // the same 36-byte weight key
struct Track {
  u32 word = 0;  // bytes 0-3 of the header, not interpreted
  f32 rest = 0;
  std::vector<Key> keys;
};
struct Weights {
  u32 frameNum = 0;
  u32 firstId = 0, lastId = 0;
  std::vector<s32> ids;  // lastId - firstId + 1 entries, -1 = none
  std::vector<Track> tracks;
};

std::vector<u8> build(const Weights& weights);
// A small sample (fuzz seeds, demo data): ids 2 to 5 over three tracks, one
// of them empty, with keys of every interpolation.
std::vector<u8> sample();

}  // namespace shapeWeightWriter
